#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringBuilder>
#include <QStringView>
#include <QtGlobal>

#include <compare>

// The kind of a parsed note. The numbers are the ones the timeline's render
// notes use; None is a note that names no kind.
enum class NoteKindCode : quint8 { None = 0, Tap, Hold, Slide, Wifi, Touch, TouchHold };

// A touch note's sensor area: None, A1..E8 as 1 + row * 8 + (number - 1) with
// rows A to E, then the centre "C".
enum class TouchAreaCode : quint8 { None = 0, A1 = 1, Centre = 41 };

// The area of letter A..E (and C for the centre) and number 1..8; None for
// anything else.
constexpr TouchAreaCode touchAreaCode(QChar letter, int number)
{
    if (letter == u'C' && number == 0)
        return TouchAreaCode::Centre;
    if (letter.unicode() < u'A' || letter.unicode() > u'E' || number < 1 || number > 8)
        return TouchAreaCode::None;
    return TouchAreaCode(1 + (letter.unicode() - u'A') * 8 + (number - 1));
}

// The texts of one field's codes: a fixed list (code order), and every other
// text in the order first stored, up to 255 codes in all.
struct NoteKindNames {
    using Code = NoteKindCode;
    static constexpr int fixedCount = 7;
    static const QString* fixedTexts();
    static quint8 code(QStringView text);
    static const QString& otherText(quint8 code);
};

struct TouchAreaNames {
    using Code = TouchAreaCode;
    static constexpr int fixedCount = 42;
    static const QString* fixedTexts();
    static quint8 code(QStringView text);
    static const QString& otherText(quint8 code);
};

// The fixed lists are literals, so that copies of them never touch a
// reference count that other threads share.
inline const QString* NoteKindNames::fixedTexts()
{
    using namespace Qt::StringLiterals;
    static const QString texts[fixedCount] { QString(), u"tap"_s, u"hold"_s, u"slide"_s, u"wifi"_s, u"touch"_s,
        u"touch_hold"_s };
    return texts;
}

inline const QString* TouchAreaNames::fixedTexts()
{
    using namespace Qt::StringLiterals;
    static const QString texts[fixedCount] { QString(), u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s, u"A5"_s, u"A6"_s, u"A7"_s,
        u"A8"_s, u"B1"_s, u"B2"_s, u"B3"_s, u"B4"_s, u"B5"_s, u"B6"_s, u"B7"_s, u"B8"_s, u"C1"_s, u"C2"_s, u"C3"_s,
        u"C4"_s, u"C5"_s, u"C6"_s, u"C7"_s, u"C8"_s, u"D1"_s, u"D2"_s, u"D3"_s, u"D4"_s, u"D5"_s, u"D6"_s, u"D7"_s,
        u"D8"_s, u"E1"_s, u"E2"_s, u"E3"_s, u"E4"_s, u"E5"_s, u"E6"_s, u"E7"_s, u"E8"_s, u"C"_s };
    return texts;
}

// A text field of a note stored as a one-byte code of its Names. It reads as
// the `const QString&` it was given (one shared copy per distinct text) and
// compares, hashes and concatenates like that text. Any text can be stored:
// those outside the fixed list get a code of their own on first use, and a
// process that stores more distinct texts than the codes hold fails loudly.
template <typename Names> class NoteNameCode {
public:
    using Code = typename Names::Code;

    constexpr NoteNameCode() = default;
    constexpr NoteNameCode(Code code)
        : m_code(quint8(code))
    {
    }
    explicit NoteNameCode(QStringView text)
        : m_code(Names::code(text))
    {
    }

    NoteNameCode& operator=(Code code)
    {
        m_code = quint8(code);
        return *this;
    }
    NoteNameCode& operator=(const QString& text) { return setText(text); }
    NoteNameCode& operator=(QStringView text) { return setText(text); }
    NoteNameCode& operator=(QLatin1StringView text) { return setText(QString(text)); }
    NoteNameCode& setText(QStringView text)
    {
        m_code = Names::code(text);
        return *this;
    }
    void clear() { m_code = 0; }

    Code code() const { return Code(m_code); }
    const QString& text() const
    {
        return m_code < Names::fixedCount ? Names::fixedTexts()[m_code] : Names::otherText(m_code);
    }
    operator const QString&() const { return text(); }
    bool isEmpty() const { return m_code == 0; } // only the empty text has code 0
    qsizetype size() const { return text().size(); }

    // One code per distinct text, so equal codes are equal texts.
    friend bool operator==(NoteNameCode a, NoteNameCode b) = default;
    friend bool operator==(NoteNameCode a, Code b) { return a.m_code == quint8(b); }
    friend bool operator==(NoteNameCode a, const QString& b) { return a.text() == b; }
    friend bool operator==(NoteNameCode a, QStringView b) { return a.text() == b; }
    friend bool operator==(NoteNameCode a, QLatin1StringView b) { return a.text() == b; }
    friend bool operator==(NoteNameCode a, const char* b) { return a.text() == QLatin1StringView(b); }
    // The texts' order.
    friend std::strong_ordering operator<=>(NoteNameCode a, NoteNameCode b)
    {
        const int c = a.m_code == b.m_code ? 0 : a.text().compare(b.text());
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }
    // The text's hash, so that it matches the same text held as a QString.
    friend size_t qHash(NoteNameCode name, size_t seed = 0) noexcept { return qHash(name.text(), seed); }

private:
    quint8 m_code = 0;
};

using NoteKindName = NoteNameCode<NoteKindNames>;
using TouchAreaName = NoteNameCode<TouchAreaNames>;

static_assert(sizeof(NoteKindName) == 1 && sizeof(TouchAreaName) == 1);

Q_DECLARE_TYPEINFO(NoteKindName, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(TouchAreaName, Q_PRIMITIVE_TYPE);

// Concatenation with QStringBuilder's `%` (and `+` where it is enabled): the text.
template <typename Names> struct QConcatenable<NoteNameCode<Names>> : QConcatenable<QString> {
    using type = NoteNameCode<Names>;
    static qsizetype size(const type& a) { return a.text().size(); }
    static void appendTo(const type& a, QChar*& out) { QConcatenable<QString>::appendTo(a.text(), out); }
};
