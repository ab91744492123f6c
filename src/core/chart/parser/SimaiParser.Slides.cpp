#include "core/chart/parser/SimaiParser.h"

#include "core/chart/parser/NoteTokenChecks.h"

void SimaiParser::parseSlide(SimaiParseState& state, const QString& text, qint32 line, qint32 column,
                             QList<qint32>* groupIndices)
{
    // Slides are not read yet: report them rather than drop them silently.
    state.addError(line, column, vorlane::simai::invalidNoteMessage(text));
}
