#pragma once

#include <QChar>
#include <QString>

// Writing a touch-sensor pad's note into the beat at the caret. Positions are
// UTF-16 offsets into the chart text.
namespace vorlane::editor_assist {

struct TouchPadEdit {
    int beatStart = 0; // one past the separator before the caret's beat
    int start = 0;
    int length = 0;
    QString replacement;
    bool valid = false;
};

// ',' writes the pad as a new beat at the caret; '/' and '`' join it to the
// caret's beat, or remove it when the beat already holds it (a firework mark
// included).
TouchPadEdit touchPadNoteEdit(const QString& text, int caret, const QString& pad, QChar separator);

// Where a note goes in a beat that holds no note yet: on its last line, after
// the groups that may open a beat.
int emptyBeatInsertPosition(const QString& text, int begin, int end);

// position moved over blanks and closed "(...)", "{...}" and "<HS*...>" groups before limit.
int skipBeatPrefixes(const QString& text, int position, int limit);

} // namespace vorlane::editor_assist
