#pragma once

#include <QList>
#include <QString>

namespace vorlane::bench {

using namespace Qt::StringLiterals;

// A difficulty of about noteCount notes in lines of one bar each: taps, each
// pairs, holds, touches and touch holds, with tempo and divisor changes.
inline QString generatedChart(int noteCount, bool withSlides)
{
    static const QList<QString> tokens = {
        u"1"_s,
        u"2/7"_s,
        u"3h[4:1]"_s,
        u"C"_s,
        u"4b"_s,
        u"B2/E6"_s,
        u"5x"_s,
        u"6h[8:3]"_s,
        u"A3f"_s,
        u"Ch[2:1]"_s,
        u"8$"_s,
        u"1`2"_s,
        u"D4"_s,
        u"7bx"_s,
    };
    static const QList<QString> slideTokens = {
        u"1-5[8:1]"_s,
        u"3>7[4:1]"_s,
        u"5w1[4:1]"_s,
        u"2-6-8[4:1]"_s,
        u"4q8[8:3]"_s,
        u"6V82[4:1]"_s,
        u"8^2[8:1]*-4[8:1]"_s,
    };
    QString text = u"(180){8}\n"_s;
    int notes = 0;
    int index = 0;
    int bar = 0;
    while (notes < noteCount) {
        if (bar % 16 == 15)
            text += u"(175.5){16}"_s;
        for (int beat = 0; beat < 8 && notes < noteCount; ++beat, ++index) {
            if (withSlides && index % 3 == 0) {
                text += slideTokens.at(index % slideTokens.size());
                notes += 1;
            } else {
                const QString& token = tokens.at(index % tokens.size());
                text += token;
                notes += token.count(u'/') + token.count(u'`') + 1;
            }
            text += u',';
        }
        text += u'\n';
        ++bar;
    }
    text += u"E\n"_s;
    return text;
}

} // namespace vorlane::bench
