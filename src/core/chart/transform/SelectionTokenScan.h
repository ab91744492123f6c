#pragma once

#include "core/chart/transform/selection/ChartTransformRecords.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <functional>

// Text-level pieces shared by the selection transforms: the split of a
// selection into the part that may be rewritten and the partial groups around
// it, and the scanner that finds note tokens between separators.
namespace vorlane::chart_transform::detail {

// A selection cut in three; head + body + tail is the selected text.
struct SelectionSplit {
    QString head; // rest of a bracket group opened before the selection; kept
    QString body; // the part a transform rewrites
    QString tail; // an unclosed bracket group or the end marker at the end; kept
};

// Token in, replacement out.
using TokenMapper = std::function<QString(const QString&)>;
using TokenVisitor = std::function<void(const QString&)>;

// One piece of a line as a scanner reads it: [from, to), a note token or text
// copied as it is (separators, comments, groups).
using LinePieceVisitor = std::function<void(qsizetype from, qsizetype to, bool token)>;
// Cuts one line (no "\n") into pieces, in text order.
using LineWalker = std::function<void(QStringView line, const LinePieceVisitor& piece)>;

SelectionSplit splitSelectionText(const QString& text);

// The shared scanner of note tokens, one line at a time.
void walkNoteTokens(QStringView line, const LinePieceVisitor& piece);

// The selected text with every note token that lies wholly inside it replaced
// by the mapper. The lines the selection shares with the text around it are
// read with it, so a token, group or comment that one of its ends cuts is
// kept as written.
QString mapTokensInPlace(
    const QString& selected, const SelectionContext& context, const LineWalker& walk, const TokenMapper& mapper);

// mapTokensInPlace on the body of the selection's split; head and tail are
// kept. `split` receives the split when not null.
QString applyInPlace(const QString& text, const SelectionContext& context, const LineWalker& walk,
    const TokenMapper& mapper, SelectionSplit* split = nullptr);

// head + mapper(body) + tail of the text's split. The mapper is called once,
// also on an empty body; an empty mapper leaves the text unchanged.
QString applyToSelection(const QString& text, const TokenMapper& mapper);
QString applyToSplit(const SelectionSplit& split, const TokenMapper& mapper);

// The text with every note token replaced by the mapper's answer; separators,
// comments, BPM marks, divisors and hi-speed directives are copied.
QString mapNoteTokens(const QString& text, const TokenMapper& mapper);

// Every note token of the text in order, scanned like mapNoteTokens.
void forEachNoteToken(const QString& text, const TokenVisitor& visitor);

// Two or more characters, all button digits ("18": taps written together).
bool isButtonDigitGroup(const QString& token);

// One of "-^v<>Vpqszw", exact case.
bool isSlideShapeChar(QChar c);
bool containsSlideShape(const QString& token);

} // namespace vorlane::chart_transform::detail
