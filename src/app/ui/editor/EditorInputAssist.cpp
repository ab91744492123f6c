/*
 * Turns one key press into an edit description and builds the completion lists that go with it.
 * processKeyInput first corrects the typed text, then tries its rules in a fixed order: line feed,
 * bracket pair deletion, stepping over brackets, pairing, the hold letter h, and last a plain
 * insertion. A press that no rule takes comes back with applied unset. Rules that change text or
 * caret settle the caret first and only then call requestCompletion, which copies it as the
 * completion anchor. Nothing is kept between calls except constant tables and a compiled pattern.
 */
#include "app/ui/editor/EditorInputAssist.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::editor_assist {
namespace {

// Shift and the keypad flag are left out, so shifted and keypad typing still counts as text.
constexpr int commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

const QString& correctedLetters()
{
    // Only these letters are corrected from full width: U+FF21 becomes A, while the full-width G
    // (U+FF27) is not listed and stays as typed.
    static const QString letters = u"ABCDEabcdexhfmXHFMvVpqszw"_s;
    return letters;
}

const QString& correctedPunctuation()
{
    // Not the whole ASCII punctuation: plus, equals, quotes and percent, for instance, are absent,
    // so their full-width forms are kept.
    static const QString punctuation = u"!#$()*,-./:;<>?@[]^`{|}~"_s;
    return punctuation;
}

bool isLineFeedKey(int key, int modifiers)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if ((modifiers & commandModifiers) == 0)
        return true;
    // Control+Return is a line feed too, with or without Shift; adding Alt or Meta makes it a
    // command again.
    return (modifiers & Qt::ControlModifier) && !(modifiers & (Qt::AltModifier | Qt::MetaModifier));
}

bool isPrintableStart(QChar c)
{
    // Tab and format characters such as the zero-width joiner need their own tests because
    // isPrint() rejects both.
    return c == u'\t' || c.category() == QChar::Other_Format || c.isPrint();
}

} // namespace

QChar closingBracketFor(QChar opener)
{
    switch (opener.unicode()) {
    case u'(':
        return u')';
    case u'[':
        return u']';
    case u'{':
        return u'}';
    default:
        // The null character means "no partner"; callers check isOpeningBracket first, so they do
        // not pair with it.
        return QChar();
    }
}

bool isOpeningBracket(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{';
}

bool isClosingBracket(QChar c)
{
    return c == u')' || c == u']' || c == u'}';
}

bool startsWithPrintable(const QString& text)
{
    return !text.isEmpty() && isPrintableStart(text.front());
}

QChar toHalfWidthChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u == 0x3000)
        return u' ';
    // Digits must be tested before the wider range below. They are in neither correction list, so
    // there U+FF13 would stay unchanged instead of becoming 3.
    if (u >= 0xFF10 && u <= 0xFF19)
        return QChar(char16_t(u - 0xFEE0));
    if (u >= 0xFF01 && u <= 0xFF5E) {
        const QChar ascii(char16_t(u - 0xFEE0));
        if (correctedLetters().contains(ascii) || correctedPunctuation().contains(ascii))
            return ascii;
        return c;
    }
    // These marks lie outside the full-width ASCII block, so no offset applies and each is mapped
    // by hand. One character always gives one character, which keeps the length.
    switch (u) {
    case 0x00A5:
    case 0xFFE5:
        return u'$';
    case 0x00B7:
        return u'`';
    case 0x3001:
        return u'/';
    case 0x3002:
        return u'.';
    case 0x300A:
        return u'<';
    case 0x300B:
        return u'>';
    case 0x300C:
        return u'{';
    case 0x300D:
        return u'}';
    case 0x3010:
        return u'[';
    case 0x3011:
        return u']';
    default:
        return c;
    }
}

QString convertTypedText(const EditorKeyInput& input)
{
    if (!input.halfWidthInputEnabled)
        return input.typedText;
    QString text = input.typedText;
    // Pairs go first: two ellipses give one caret sign. With the single replacement first they
    // would give two. Three ellipses end as two signs, one from the pair and one from the rest.
    text.replace(u"\u2026\u2026"_s, u"^"_s);
    text.replace(QChar(0x2026), u'^');
    for (QChar& c : text)
        c = toHalfWidthChar(c);
    return text;
}

QString toHalfWidthText(const QString& text)
{
    EditorKeyInput input;
    input.typedText = text;
    input.halfWidthInputEnabled = true;
    return convertTypedText(input);
}

void replaceSelection(ui::SelectionEditResult& result, const QString& text)
{
    // The anchor may lie on either side of the caret. Anchor 7, caret 4 and text "1" replace 4 to
    // 7 and leave the caret at 5. The range counts in the old text, the new caret in the edited
    // one; an empty selection makes a pure insertion.
    const int lo = std::min(result.anchor, result.caret);
    const int hi = std::max(result.anchor, result.caret);
    result.hasReplacement = true;
    result.replaceStart = lo;
    result.replaceEnd = hi;
    result.replacement = text;
    result.anchor = result.caret = lo + int(text.size());
}

void requestCompletion(
    ui::SelectionEditResult& result, QChar opener, bool closingPresent, const QStringList& candidates)
{
    if (candidates.isEmpty())
        return;
    result.openCompletion = true;
    result.completionOpener = opener;
    result.closingPresent = closingPresent;
    // Copies the caret as it stands, so any caret move must come before this call.
    result.completionAnchor = result.caret;
    result.completionCandidates = candidates;
}

ui::SelectionEditResult processKeyInput(const EditorKeyInput& input)
{
    ui::SelectionEditResult result;
    const int length = int(input.text.size());
    // Stale positions are clamped, so the at() calls below stay within the text.
    const int anchor = std::clamp(input.anchor, 0, length);
    const int caret = std::clamp(input.caret, 0, length);
    result.anchor = anchor;
    result.caret = caret;
    const bool pairing = input.autoCompletionEnabled && !input.overwriteMode;
    const bool command = (input.modifiers & commandModifiers) != 0;

    // Meta with printable text is marked consumed, yet inserts nothing: the command test below
    // returns before any edit.
    if ((input.modifiers & Qt::MetaModifier) && !(input.modifiers & Qt::ControlModifier))
        result.consumed = startsWithPrintable(input.typedText);

    const QString converted = convertTypedText(input);

    // Comes before the overwrite exit, so Return inserts a line feed in overwrite mode as well.
    if (isLineFeedKey(input.key, input.modifiers)) {
        replaceSelection(result, u"\n"_s);
        result.applied = true;
        return result;
    }

    // Removes an empty pair as one unit: with "()" and the caret at 1, the range 0 to 2 goes and
    // the caret lands on 0. Both neighbours are read, hence the strict bounds at either end.
    if (input.key == Qt::Key_Backspace && pairing && anchor == caret && !command && caret > 0 && caret < length) {
        const QChar before = input.text.at(caret - 1);
        if (isOpeningBracket(before) && input.text.at(caret) == closingBracketFor(before)) {
            result.hasReplacement = true;
            result.replaceStart = caret - 1;
            result.replaceEnd = caret + 1;
            result.anchor = result.caret = caret - 1;
            result.applied = true;
            return result;
        }
    }

    if (input.key == Qt::Key_Backspace || input.key == Qt::Key_Delete || input.overwriteMode || converted.isEmpty())
        return result;
    if (!isPrintableStart(converted.front()) || command)
        return result;

    // Pairing looks at single characters only; a longer commit from an input method is inserted
    // whole.
    if (pairing && converted.size() == 1) {
        const QChar c = converted.front();
        if (anchor == caret && caret < length) {
            const QChar next = input.text.at(caret);
            // Typing [ in front of an existing [ moves the caret inside it and offers durations,
            // without a second bracket.
            if (c == u'[' && next == u'[') {
                result.anchor = result.caret = caret + 1;
                result.applied = true;
                requestCompletion(result, u'[', false,
                    completionCandidatesForOpener(u'[', input.wholeBpm, input.text, input.candidates));
                return result;
            }
            // Steps over the same closer, whether pairing inserted it or the user typed it.
            if (isClosingBracket(c) && next == c) {
                result.anchor = result.caret = caret + 1;
                result.applied = true;
                return result;
            }
        }
        if (isOpeningBracket(c)) {
            const QString pair = QString(c) + closingBracketFor(c);
            replaceSelection(result, pair);
            // replaceSelection leaves the caret behind both brackets; one step back puts it
            // between them. Typing ( at 2 gives 4, then 3.
            result.anchor = result.caret = result.caret - 1;
            result.applied = true;
            // The BPM search must see the text after the edit: a BPM inside the replaced selection
            // is gone and should not be offered. The other openers ignore the text.
            QString scanned = input.text;
            if (c == u'(')
                scanned.replace(result.replaceStart, result.replaceEnd - result.replaceStart, pair);
            requestCompletion(
                result, c, true, completionCandidatesForOpener(c, input.wholeBpm, scanned, input.candidates));
            return result;
        }
        if (!input.completionActive && converted == u"h"_s) {
            replaceSelection(result, converted);
            result.applied = true;
            // The right end of the old selection is where the following character stood. A [ there
            // means the duration already exists, so no list opens.
            const int after = std::max(input.anchor, input.caret);
            if (after >= 0 && after < length && input.text.at(after) == u'[')
                return result;
            // No bracket was typed, so the entries bring both brackets along, though the opener is
            // reported as [.
            requestCompletion(result, u'[', false, bracketedDurationCandidates(input.candidates));
            return result;
        }
    }

    replaceSelection(result, converted);
    result.applied = true;
    return result;
}

QStringList completionCandidatesForOpener(
    QChar opener, const QString& wholeBpm, const QString& text, const EditorCompletionCandidates& candidates)
{
    switch (opener.unicode()) {
    case u'(':
        return bpmCompletionCandidates(wholeBpm, text);
    case u'[':
        return durationCompletionCandidates(candidates);
    case u'{':
        return divisionCompletionCandidates(candidates);
    default:
        return {};
    }
}

QString normalizeBpmText(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // Written as a negated comparison so that NaN fails as well.
    if (!ok || !(value > 0.0))
        return trimmed;
    // Three decimals are always printed and then cut back: 120 becomes "120.000", then "120." and
    // finally "120"; 150.50 ends as "150.5". The dot test keeps the zeros of whole numbers.
    QString printed = QString::number(value, 'f', 3);
    while (printed.contains(u'.') && printed.endsWith(u'0'))
        printed.chop(1);
    if (printed.endsWith(u'.'))
        printed.chop(1);
    return printed;
}

void addBpmCandidate(QStringList& seen, QStringList& result, const QString& bpm)
{
    const QString normalized = normalizeBpmText(bpm);
    // Compares the normalised number without its bracket, so 120 and 120.0 count as one.
    if (normalized.isEmpty() || seen.contains(normalized))
        return;
    seen.append(normalized);
    result.append(normalized + u')');
}

QStringList collectBpmValues(const QString& text)
{
    // Accepts unsigned decimals with optional spaces inside the parentheses. "(120)1,( 150.50
    // )2,(120.0)3" yields 120 and 150.5, in order of first appearance.
    static const QRegularExpression group(u"\\(\\s*([0-9]+(?:\\.[0-9]+)?)\\s*\\)"_s);
    QStringList values;
    for (auto it = group.globalMatch(text); it.hasNext();) {
        const QString value = normalizeBpmText(it.next().captured(1));
        if (!value.isEmpty() && !values.contains(value))
            values.append(value);
    }
    return values;
}

QStringList bpmCompletionCandidates(const QString& wholeBpm, const QString& text)
{
    QStringList seen;
    QStringList result;
    if (!wholeBpm.trimmed().isEmpty())
        addBpmCandidate(seen, result, wholeBpm);
    // The values are already distinct among themselves; seen is still needed to drop one equal to
    // the whole BPM.
    for (const QString& value : collectBpmValues(text))
        addBpmCandidate(seen, result, value);
    return result;
}

QStringList durationCompletionCandidates(const EditorCompletionCandidates& candidates)
{
    QStringList result;
    result.reserve(candidates.durations.size());
    // The closer is part of each entry, so accepting one completes the group.
    for (const QString& duration : candidates.durations)
        result.append(duration + u']');
    return result;
}

QStringList bracketedDurationCandidates(const EditorCompletionCandidates& candidates)
{
    QStringList result;
    result.reserve(candidates.durations.size());
    for (const QString& duration : candidates.durations)
        result.append(u'[' + duration + u']');
    return result;
}

QStringList divisionCompletionCandidates(const EditorCompletionCandidates& candidates)
{
    QStringList result;
    result.reserve(candidates.divisions.size());
    for (const QString& division : candidates.divisions)
        result.append(division + u'}');
    return result;
}

QStringList filterCompletionCandidates(
    const QStringList& source, const QString& prefix, const EditorCompletionCandidates& candidates, bool allowDigits)
{
    QStringList result;
    // An empty prefix matches every entry and returns the source unchanged. Matching is
    // case-sensitive.
    for (const QString& entry : source) {
        if (entry.startsWith(prefix))
            result.append(entry);
    }
    if (!result.isEmpty() || !allowDigits)
        return result;
    qsizetype digits = 0;
    while (digits < prefix.size() && prefix.at(digits) >= u'0' && prefix.at(digits) <= u'9')
        ++digits;
    if (digits == 0)
        return result;
    // Builds entries for counts the list lacks: prefix "12" with suffix ":1" gives "12:1]". Once
    // more than the digits is typed, the startsWith test keeps only suffixes that continue it.
    const QString count = prefix.left(digits);
    for (const QString& suffix : candidates.durationSuffixes) {
        const QString candidate = count + suffix + u']';
        if (candidate.startsWith(prefix))
            result.append(candidate);
    }
    return result;
}

} // namespace vorlane::editor_assist
