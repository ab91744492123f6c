#pragma once

#include <QString>

// Small token predicates and message makers shared by the parse driver, the
// note parsers and other users of chart text (normaliser, editor). They judge a
// token and return a message or a truth value; recording is the caller's job.
namespace vorlane::simai {

// Message for the first full-width character of the token, or empty.
QString fullwidthCharacterMessage(const QString& token);

// Message for a token that is no valid note; never empty.
QString invalidNoteMessage(const QString& token);

// Message when "?", "!" or "@" stand anywhere but between the head button and
// the first shape character; empty otherwise.
QString slideHeadModifierMessage(const QString& token);

inline bool isButtonDigit(QChar c)
{
    return c >= u'1' && c <= u'8';
}

// A character that inside a run of note text only extends the run: none of
// those a line scan handles apart (a space, a separator, a block or comment
// opening, a pseudo-each mark).
inline bool extendsNoteText(QChar c)
{
    switch (c.unicode()) {
    case u'|':
    case u'(':
    case u'{':
    case u'<':
    case u'/':
    case u'`':
    case u',':
        return false;
    default:
        return !c.isSpace();
    }
}

// One of "-^v<>VpqszwW", exact case.
bool isSlideShapeChar(QChar c);

// The trimmed text equals "E" ignoring case.
bool isEndMarker(QStringView text);

// Value of the last button digit before the first "[", else fallback.
qint32 lastButtonDigit(const QString& token, qint32 fallback);

} // namespace vorlane::simai
