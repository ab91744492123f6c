/*
 * Judges raw note tokens character by character and words the message for what is wrong with them,
 * keeping no state between calls. classifyFullwidth sorts one character into a class,
 * fullwidthCharacterMessage turns the first class it meets into a message, and invalidNoteMessage
 * prefers that message to its own general one. An empty string from the full-width and slide head
 * checks means nothing to report. The slide head check relies on isSlideShapeChar to find where
 * the head ends.
 */
#include "core/chart/parser/NoteTokenChecks.h"

#include "common/TextExcerpt.h"
#include "core/chart/parser/document/SimaiMessageCatalogue.h"
#include "task/CancellationScope.h"

using namespace Qt::StringLiterals;

namespace vorlane::simai {

namespace {

// None is the class of characters such as kanji, which lie in the scanned range but get no
// message.
enum class FullwidthClass { None, Digit, TouchRegion, Modifier, Bracket, Separator, SlideSymbol, Latin };

FullwidthClass classifyFullwidth(char16_t c)
{
    if (c >= 0xFF10 && c <= 0xFF19)
        return FullwidthClass::Digit;
    if ((c >= 0xFF21 && c <= 0xFF25) || (c >= 0xFF41 && c <= 0xFF45))
        return FullwidthClass::TouchRegion;
    switch (c) {
    case u'ｂ':
    case u'ｘ':
    case u'ｈ':
    case u'ｆ':
    case u'ｍ':
    case u'Ｂ':
    case u'Ｘ':
    case u'Ｈ':
    case u'Ｆ':
    case u'Ｍ':
        return FullwidthClass::Modifier;
    case u'（':
    case u'）':
    case u'［':
    case u'］':
    case u'｛':
    case u'｝':
    case u'【':
    case u'】':
        return FullwidthClass::Bracket;
    case u'，':
    case u'：':
    case u'／':
    case u'；':
    case u'＃':
        return FullwidthClass::Separator;
    case u'－':
    case u'＜':
    case u'＞':
    case u'＾':
    case u'ｖ':
    case u'Ｖ':
    case u'ｐ':
    case u'ｑ':
    case u'ｓ':
    case u'ｚ':
    case u'ｗ':
    case u'＊':
    case u'？':
    case u'！':
        return FullwidthClass::SlideSymbol;
    default:
        break;
    }
    // Has to come after the switch, since these ranges also hold letters it sorts more finely: ｘ
    // is a Modifier and ｖ a SlideSymbol, while ｋ gets this far and is Latin.
    if ((c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A))
        return FullwidthClass::Latin;
    return FullwidthClass::None;
}

} // namespace

QString fullwidthCharacterMessage(const QString& token)
{
    for (const QChar c : token) {
        task::pollCancellation();
        // Every full-width character lies at U+3010 or above; skip plain text fast.
        if (c.unicode() < 0x3010)
            continue;
        // The first character with a class decides the message, though the whole token is quoted:
        // "1－5" gives the slide symbol message, "１－５" the digit one.
        switch (classifyFullwidth(c.unicode())) {
        case FullwidthClass::None:
            continue;
        case FullwidthClass::Digit:
            return messages::fullwidthDigitPrefix() + textExcerpt(token);
        case FullwidthClass::TouchRegion:
            return messages::fullwidthTouchRegionLetterPrefix() + textExcerpt(token);
        case FullwidthClass::Modifier:
            return messages::fullwidthModifierPrefix() + textExcerpt(token);
        case FullwidthClass::Bracket:
            return messages::fullwidthBracketPrefix() + textExcerpt(token);
        case FullwidthClass::Separator:
            return messages::fullwidthSeparatorPrefix() + textExcerpt(token);
        case FullwidthClass::SlideSymbol:
            return messages::fullwidthSlideSymbolPrefix() + textExcerpt(token);
        case FullwidthClass::Latin:
            return messages::fullwidthLatinLetterPrefix() + textExcerpt(token);
        }
    }
    return {};
}

QString invalidNoteMessage(const QString& token)
{
    // Compared without trimming, so just a bare "E" or "e" gets the message about the marker's
    // placement.
    if (token.compare(u"E"_s, Qt::CaseInsensitive) == 0)
        return messages::terminalMarkerPlacementPrefix() + textExcerpt(token);
    QString fullwidth = fullwidthCharacterMessage(token);
    if (!fullwidth.isEmpty())
        return fullwidth;
    return messages::invalidNotePrefix() + textExcerpt(token);
}

// Passes "1!-5", where the mark stands between button and shape, and reports "1-5!", "!1-5" and
// "1!", the last because it has no shape character.
QString slideHeadModifierMessage(const QString& token)
{
    const auto isHeadModifier = [](QChar c) { return c == u'!' || c == u'?' || c == u'@'; };
    bool any = false;
    for (const QChar c : token) {
        task::pollCancellation();
        if (isHeadModifier(c)) {
            any = true;
            break;
        }
    }
    if (!any)
        return {};
    qsizetype shape = -1;
    // Starts at 1 because index 0 is the head button's place.
    for (qsizetype i = 1; i < token.size(); ++i) {
        task::pollCancellation();
        if (isSlideShapeChar(token.at(i))) {
            shape = i;
            break;
        }
    }
    // From the shape on no head modifier may stand, so the loop checks the rest of the token. With
    // shape at -1 misplaced is already true and the loop never runs.
    bool misplaced = shape < 0 || isHeadModifier(token.at(0));
    for (qsizetype i = shape; !misplaced && i >= 0 && i < token.size(); ++i) {
        task::pollCancellation();
        misplaced = isHeadModifier(token.at(i));
    }
    return misplaced ? messages::slideHeadModifierPrefix() + textExcerpt(token) : QString();
}

bool isSlideShapeChar(QChar c)
{
    switch (c.unicode()) {
    case u'-':
    case u'^':
    case u'v':
    case u'<':
    case u'>':
    case u'V':
    case u'p':
    case u'q':
    case u's':
    case u'z':
    case u'w':
    case u'W':
        return true;
    default:
        return false;
    }
}

// The size test comes first, so at(0) is not reached for empty or blank text.
bool isEndMarker(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    return trimmed.size() == 1 && (trimmed.at(0) == u'E' || trimmed.at(0) == u'e');
}

qint32 lastButtonDigit(const QString& token, qint32 fallback)
{
    // Digits inside the bracket belong to the duration: "1-5[8:1]" is cut to "1-5" and gives 5,
    // not 1 or 8. Digits 0 and 9 are passed over, as they are no buttons.
    qsizetype end = token.indexOf(u'[');
    if (end < 0)
        end = token.size();
    for (qsizetype i = end - 1; i >= 0; --i) {
        task::pollCancellation();
        if (isButtonDigit(token.at(i)))
            return token.at(i).unicode() - u'0';
    }
    return fallback;
}

} // namespace vorlane::simai
