#pragma once

// The generated charts of the memory bench: one difficulty of a repeated run of
// notes, grown to a given size.

#include <QList>
#include <QString>
#include <QStringList>

namespace vorlane::bench {

struct MemoryShape {
    const char* name;
    QStringList tokens; // one note group each, written one to a beat
    bool oneLine = false; // the first token repeated on one line, without separators
};

inline const QList<MemoryShape>& memoryShapes()
{
    using namespace Qt::StringLiterals;
    static const QList<MemoryShape> list = {
        { "taps", { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s } },
        { "mixed",
            { u"1"_s, u"2/7"_s, u"3h[4:1]"_s, u"C"_s, u"4b"_s, u"B2/E6"_s, u"1-5[8:1]"_s, u"6h[8:3]"_s, u"A3f"_s,
                u"3>7[4:1]"_s, u"8$"_s, u"5w1[4:1]"_s, u"D4"_s, u"2-6-8[4:1]"_s } },
        { "slides", { u"1-5[8:1]"_s, u"3>7[4:1]"_s, u"4q8[8:3]"_s, u"6V82[4:1]"_s, u"8^2[8:1]*-4[8:1]"_s } },
    };
    return list;
}

// One line of an invalid token repeated: the shapes that once kept a finding,
// a squiggle or a copied state for each token.
inline const QList<MemoryShape>& invalidLineShapes()
{
    using namespace Qt::StringLiterals;
    static const QList<MemoryShape> list = {
        { "braces", { u"{"_s }, true },
        { "brackets", { u"["_s }, true },
        { "dashes", { u"-5"_s }, true },
    };
    return list;
}

// A chart file of about `bytes` bytes: one difficulty of the shape's notes.
inline QString generatedFile(const MemoryShape& shape, qint64 bytes)
{
    using namespace Qt::StringLiterals;
    if (shape.oneLine) {
        const QString& token = shape.tokens.constFirst();
        return u"&title=Memory\n&lv_5=13\n&inote_5="_s + token.repeated(qMax<qint64>(1, bytes / token.size()))
            + u"\n"_s;
    }
    QString notes = u"(180){8}\n"_s;
    notes.reserve(bytes + 64);
    qsizetype index = 0;
    while (notes.size() < bytes) {
        for (int beat = 0; beat < 8; ++beat, ++index)
            notes += shape.tokens.at(index % shape.tokens.size()) + u',';
        notes += u'\n';
    }
    return u"&title=Memory\n&lv_5=13\n&inote_5="_s + notes + u"E\n"_s;
}

} // namespace vorlane::bench
