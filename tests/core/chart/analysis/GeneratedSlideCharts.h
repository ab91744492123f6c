#pragma once

// Generated charts of slides for the analysis tests.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <random>

namespace vorlane::test {

// Slides of many shapes and lengths, some long and slow, some sharing heads
// and paths, between taps, holds and touches; the same seed, the same chart.
// A quarter of the slides last 20 to 140 seconds times `stretch`.
inline QString generatedSlideChart(unsigned seed, int notes, int stretch = 1)
{
    using namespace Qt::StringLiterals;
    static const QStringList shapes = { u"1-5"_s, u"8-4"_s, u"1-4"_s, u"1>5"_s, u"1<5"_s, u"1^4"_s, u"1v5"_s, u"1p5"_s,
        u"1q5"_s, u"1pp5"_s, u"1qq5"_s, u"1s5"_s, u"1z5"_s, u"1V35"_s, u"1w5"_s, u"1-5-1"_s, u"1>5<1"_s };
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    QString text = u"(150){8}"_s;
    for (int i = 0; i < notes; ++i) {
        QStringList each;
        const int parts = 1 + pick(3);
        for (int p = 0; p < parts; ++p) {
            switch (pick(6)) {
            case 0:
            case 1: {
                const int rotate = pick(8);
                QString shape = shapes.at(pick(int(shapes.size())));
                for (QChar& ch : shape) {
                    if (ch.isDigit() && ch != u'0')
                        ch = QChar(u'1' + (ch.digitValue() - 1 + rotate) % 8);
                }
                const QString length
                    = pick(4) == 0 ? u"[31#%1]"_s.arg((20 + pick(120)) * stretch) : u"[%1:1]"_s.arg(1 + pick(8));
                if (pick(4) == 0)
                    shape += length + u"*"_s + shape.mid(1);
                each.append(shape + length);
                break;
            }
            case 2:
                each.append(u"%1h[%2:1]"_s.arg(1 + pick(8)).arg(1 + pick(4)));
                break;
            case 3:
                each.append(u"%1%2"_s.arg(QChar(u"ABDE"[pick(4)])).arg(1 + pick(8)));
                break;
            default:
                each.append(QString::number(1 + pick(8)));
            }
        }
        text += each.join(u'/') + (pick(3) == 0 ? u","_s : u",,"_s);
    }
    return text + u"E"_s;
}

// `count` slides of `shape` (a wifi or an arc from button 1) from one head
// on one beat, lasting 1 to `count` seconds, or from 10^4 seconds to 5 x
// 10^12 in even steps of their logarithm when `far`.
inline QString slidesFromOneHead(const QString& shape, int count, bool far = false)
{
    using namespace Qt::StringLiterals;
    QStringList slides;
    for (int i = 0; i < count; ++i) {
        const QString seconds = far
            ? QString::number(1e4 * std::pow(5e8, double(i) / double(std::max(1, count - 1))), 'g', 2)
            : QString::number(i + 1);
        slides.append(shape + u"[1#%1]"_s.arg(seconds));
    }
    return u"(120){4}"_s + slides.join(u'/') + u",E"_s;
}

} // namespace vorlane::test
