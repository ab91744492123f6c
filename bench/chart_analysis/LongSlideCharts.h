#pragma once

// Charts whose slides last from seconds to far past the chart and overlap
// by the hundred, for the analysis bench and the analysis dump.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>

namespace vorlane::bench {

// A slide of `seconds` from button 8 to 4 and three taps, `repeats` times at
// 155 BPM: slides of thousands of seconds next to the same chart with
// one-minute ones.
inline QString longSlideChart(int repeats, int seconds)
{
    using namespace Qt::StringLiterals;
    return u"(155){4}"_s + u"8-4[31#%1],1,2,3,"_s.arg(seconds - 2).repeated(repeats) + u"E"_s;
}

// A slide shape's buttons turned `rotate` steps clockwise.
inline QString rotatedShape(QString shape, int rotate)
{
    for (QChar& ch : shape) {
        if (ch.isDigit() && ch != u'0')
            ch = QChar(u'1' + (ch.digitValue() - 1 + rotate) % 8);
    }
    return shape;
}

// Slides and wifis of many shapes lasting up to 60 units of `unit` seconds
// (minutes to an hour by default), many at once, among taps, holds, touches
// and short slides; the same seed, the same chart but for the lengths.
inline QString tangledLongSlideChart(unsigned seed, int notes, int unit = 60)
{
    using namespace Qt::StringLiterals;
    static const QStringList shapes = { u"1-5"_s, u"8-4"_s, u"1-4"_s, u"1>5"_s, u"1<5"_s, u"1^4"_s, u"1v5"_s, u"1p5"_s,
        u"1q5"_s, u"1pp5"_s, u"1qq5"_s, u"1s5"_s, u"1z5"_s, u"1V35"_s, u"1w5"_s, u"1-5-1"_s };
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    QString text = u"(150){4}"_s;
    for (int i = 0; i < notes; ++i) {
        QStringList each;
        for (int p = 0, parts = 1 + pick(2); p < parts; ++p) {
            const int kind = pick(8);
            if (kind < 3) {
                const int rotate = pick(8);
                const QString shape = rotatedShape(shapes.at(pick(int(shapes.size()))), rotate);
                const int seconds = kind == 0 ? 1 + pick(4) : unit * (1 + pick(60));
                each.append(shape + u"[31#%1]"_s.arg(seconds));
            } else if (kind == 3) {
                each.append(u"%1h[%2:1]"_s.arg(1 + pick(8)).arg(1 + pick(4)));
            } else if (kind == 4) {
                each.append(u"%1%2"_s.arg(QChar(u"ABDE"[pick(4)])).arg(1 + pick(8)));
            } else {
                each.append(QString::number(1 + pick(8)));
            }
        }
        text += each.join(u'/') + u","_s;
    }
    return text + u"E"_s;
}

// About `bytes` of chart text at 150 BPM, every note a slide of three
// shapes along the stage's lines and arcs, lasting 2.5 to 60 seconds, dozens
// at once and many running together; the body `copies` times over.
inline QString minuteSlideChart(unsigned seed, int bytes, int copies = 1)
{
    using namespace Qt::StringLiterals;
    static const QStringList shapes = { u"1-5"_s, u"1>5"_s, u"1-4"_s };
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    QString body;
    while (body.size() < bytes) {
        const QString shape = rotatedShape(shapes.at(pick(int(shapes.size()))), pick(4));
        body += shape + u"[31#%1],"_s.arg(0.5 + 0.5 * pick(117));
    }
    return u"(150){4}"_s + body.repeated(copies) + u"E"_s;
}

// Arcs from button 1 to 5 from one head, one lasting m x 10^e seconds for
// each e from `first` to `last` and each m of `leads`.
inline QString arcsFromOneHead(int first, int last, std::initializer_list<int> leads)
{
    using namespace Qt::StringLiterals;
    QStringList arcs;
    for (int e = first; e <= last; ++e) {
        for (const int m : leads)
            arcs.append(u"1>5[1#%1E%2]"_s.arg(m).arg(e));
    }
    return arcs.join(u'/');
}

// `count` such arcs lasting 2 seconds.
inline QString shortArcsFromOneHead(int count)
{
    using namespace Qt::StringLiterals;
    return QStringList(count, u"1>5[1#2]"_s).join(u'/');
}

// Groups of the 16 arcs from button 1 to 5 lasting 1, 2, 4 and 7 x 10^9
// to 10^12 seconds, from one head, one group a beat for `groups` beats: a
// hundred paths and more on one track, near each other for ages.
inline QString farArcGroupChart(int groups)
{
    using namespace Qt::StringLiterals;
    return u"(120){4}"_s + (arcsFromOneHead(9, 12, { 1, 2, 4, 7 }) + u","_s).repeated(groups) + u"E"_s;
}

// Slides lasting from a day to far past the judge clock's end (11 bytes
// each), alone, at once, two a beat apart that crawl about the distance at
// which they run together, two on one track of which one lasts far longer,
// or 7 to 36 arcs from one head parting pair by pair at 1e-13 to 1e-12 stage
// units a second; and the same slides cut to seconds, in the same order.
inline const QStringList& farSlides()
{
    using namespace Qt::StringLiterals;
    static const QStringList slides = { u"1-5[1#1E9]"_s, u"1-5[1#1E10]"_s, u"1-5[1#1E12]"_s, u"5-1[124#1E61]"_s,
        u"4p8[4:77777777771]"_s, u"1w5[1#4E13]/1-5[1#4E13]/2pp6[1#4E13]"_s, u"4-1[1#1E12],4p8[1#1E12]"_s,
        u"1>3[1#1E13],8>4[1#1E13]"_s, u"1-5[4#1E61]/1-5[1#4E13]"_s, u"1-5[1#1E61]/1-5[1#1E14]"_s,
        u"1>5[1#4e+14]/1>5[1#7e+14]/1>5[1#1e+15]/1>5[1#2e+15]/1>5[1#4e+15]/1>5[1#7e+15]/1>5[1#5e+15]"_s,
        arcsFromOneHead(9, 15, { 1, 2, 4, 7 }), arcsFromOneHead(3, 20, { 1, 3 }) };
    return slides;
}
inline const QStringList& cutSlides()
{
    using namespace Qt::StringLiterals;
    static const QStringList slides = { u"1-5[1#2]"_s, u"1-5[1#2]"_s, u"1-5[1#2]"_s, u"5-1[124#2]"_s, u"4p8[4:1]"_s,
        u"1w5[1#2]/1-5[1#2]/2pp6[1#2]"_s, u"4-1[1#2],4p8[1#2]"_s, u"1>3[1#2],8>4[1#2]"_s, u"1-5[4#2]/1-5[1#2]"_s,
        u"1-5[1#2]/1-5[1#2]"_s, shortArcsFromOneHead(7), shortArcsFromOneHead(28), shortArcsFromOneHead(36) };
    return slides;
}

} // namespace vorlane::bench
