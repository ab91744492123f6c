#pragma once

#include <QChar>
#include <QString>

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

SelectionSplit splitSelectionText(const QString& text);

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
