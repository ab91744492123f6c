#pragma once

#include <QDebug>
#include <QList>
#include <QtGlobal>

namespace vorlane::timeline {

enum class TimelineNoteKind : int {
    Tap = 1,
    Hold = 2,
    Slide = 3,
    Wifi = 4,
    Touch = 5,
    TouchHold = 6,
};

// Bits of TimelineRenderNote::flags.
enum TimelineNoteFlag : int {
    Each = 0x1,
    Break = 0x2,
    Ex = 0x4,
    Firework = 0x8,
    MultiSlideGroup = 0x10,
    SharedSlideStart = 0x20,
    EachSlide = 0x40,
    BreakHead = 0x80,
    ExHead = 0x100,
    BreakSlideBody = 0x200,
    StarHead = 0x400,
    StarTap = 0x800,
    DoubleStarTap = 0x1000,
    AtHead = 0x2000,
    BangHead = 0x4000,
    Mine = 0x8000,
    MineSlideBody = 0x10000,
};

// One comma of a line; times are relative to the line's start.
struct TimelineRenderTick {
    double second = 0.0;
    int column = 1;
    int divisor = 1;
    int tickIndex = 0;
    bool flag = false;
};

// One note of a line; times are relative to the line's start, -1 for "none".
// Buttons are 1 to 8, 9 for a touch; the kind is a TimelineNoteKind.
struct TimelineRenderNote {
    double second = 0.0;
    double endSecond = -1.0;
    double moveStartSecond = -1.0;
    double hiSpeed = 1.0;
    int column = 1;
    int groupId = -1;
    int flags = 0;
    qint8 kind = qint8(TimelineNoteKind::Tap);
    qint8 startButton = 1;
    qint8 endButton = 1;

    bool isSlide() const { return kind == int(TimelineNoteKind::Slide) || kind == int(TimelineNoteKind::Wifi); }
    bool isTouch() const { return kind == int(TimelineNoteKind::Touch) || kind == int(TimelineNoteKind::TouchHold); }
    bool has(TimelineNoteFlag flag) const { return (flags & flag) != 0; }
};

// A bar line beginning on a line: its second relative to the line's start,
// its signature and the length of one beat.
struct TimelineBarLine {
    double second = 0.0;
    double beatSeconds = 0.0;
    int numerator = 4;
    int denominator = 4;
};

// The drawable reduction of one line of note text.
struct TimelineRenderLine {
    int lineId = 0;
    int lineNumber = 1;
    int startOffset = 0;
    double startSecond = 0.0;
    double endSecond = 0.0;
    QList<TimelineBarLine> bars;
    QList<TimelineRenderTick> ticks;
    QList<TimelineRenderNote> notes;
};

// What the timeline draws: a value of implicitly shared lists, never changed
// once handed out. Whole-chart times are absolute, line-level ones relative.
struct TimelineRenderState {
    QList<TimelineRenderLine> lines;
    // A chart without an end marker closes with one more tick, one column past
    // the last line's text at the time it ends: drawn after that line's ticks.
    TimelineRenderTick tailTick;
    bool hasTailTick = false;
    QList<double> measureSeconds;
    QList<int> measureNumerators;
    QList<int> measureDenominators;
    QList<double> measureBeatSeconds;
    // Running maxima of the latest second any note of lines 0..i is drawn at;
    // minus infinity while no line so far has notes. The hold list leaves out slide ends.
    QList<double> lineReachSeconds;
    QList<double> lineHoldReachSeconds;
    double tailMeasureStartSecond = 0.0;
    double tailMeasureSeconds = 0.0;
    int tailNumerator = 4;
    int tailDenominator = 4;
    double chartEndSecond = 0.0;
    double contentStartSecond = -0.5;
    double contentEndSecond = 1.0;
};

// Calls f(tick) for each tick line `index` of the state draws: its own, then
// the tail tick after the last line's.
template <typename F>
void forEachDrawnTick(const TimelineRenderState& state, qsizetype index, F&& f)
{
    for (const TimelineRenderTick& tick : state.lines.at(index).ticks)
        f(tick);
    if (state.hasTailTick && index == state.lines.size() - 1)
        f(state.tailTick);
}

// Latest second a note is still drawn at, with or without slide ends.
double timelineNoteReach(const TimelineRenderNote& note, double lineStartSecond, bool withSlides);

QDebug operator<<(QDebug debug, const TimelineRenderTick& tick);
QDebug operator<<(QDebug debug, const TimelineRenderNote& note);

} // namespace vorlane::timeline

Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineRenderTick, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineRenderNote, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineBarLine, Q_PRIMITIVE_TYPE);
Q_DECLARE_TYPEINFO(vorlane::timeline::TimelineRenderLine, Q_RELOCATABLE_TYPE);
