#pragma once

#include "core/chart/transform/ChartBatchTransform.h"

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

// Building blocks of the chart text transforms, open for tests.
namespace vorlane::chart_transform::detail {

// Position maps. Numbers outside 1..8 and ops outside the enum map to themselves.
int mapButton(ChartTransformOp op, int n);
// One note token moved; `changed` grows by the rewritten digits and shapes.
QString mapPositionToken(const QString& token, ChartTransformOp op, int* changed);
QString mapTouchToken(const QString& token, ChartTransformOp op, int* changed);
QString mapSlideToken(const QString& token, ChartTransformOp op, int* changed);
// The position transform of the selection's body, each note token moved only
// when it lies wholly inside the selection.
QString transformSelectionInPlace(
    const QString& text, const SelectionContext& context, ChartTransformOp op, int* changed);
// A slide path (no durations) whose head is `start`, written for the mapped head.
QString mapSlidePath(const QString& path, int start, int mappedStart, ChartTransformOp op, int* changed);

// A tap or hold on a button.
struct TapToken {
    QChar button;
    QString bracket; // from the first "[" to the end
    bool hold = false;
    bool isBreak = false;
    bool ex = false;
    bool mine = false;
    bool star = false;
    bool doubleStar = false;
    bool valid = false;
};

// One "*"-separated piece of a slide body, its "b" letters taken out.
struct SlideSegment {
    QString text;
    bool isBreak = false;
};

struct SlideToken {
    QChar start;
    bool isBreak = false;
    bool ex = false;
    bool hasAt = false;
    QChar headMark; // "?" or "!", null when none
    QList<SlideSegment> segments;
    bool valid = false;
};

struct TouchToken {
    QString area; // as written: "C", "C1", "C2" or A/B/D/E with a digit
    QString bracket;
    bool hold = false;
    bool isBreak = false;
    bool ex = false;
    bool firework = false;
    bool valid = false;
};

// True when the token reads as the record; the record is reset first.
bool parseTapToken(const QString& token, TapToken* out);
bool parseSlideToken(const QString& token, SlideToken* out);
bool parseTouchToken(const QString& token, TouchToken* out);
// Written back in a fixed letter order.
QString formatTapToken(const TapToken& tap, bool isBreak, bool ex);
QString formatSlideToken(const SlideToken& slide);
QString formatTouchToken(const TouchToken& touch, bool isBreak, bool ex, bool firework);

ToggleStats collectBreakStats(const QString& text);
ToggleStats collectExStats(const QString& text);
ToggleStats collectFireworkStats(const QString& text);

// `steps` of 45° clockwise (any sign); characters outside "1".."8" stay.
QChar rotateButtonChar(QChar c, int steps);

// Subdivision pieces.
std::optional<qint32> parseDivisor(QStringView group);
// "{#s}": an absolute step of s seconds per comma; never scaled.
bool isAbsoluteStep(QStringView group);
// The last divisor or absolute step of the text is an absolute step.
bool lastStepIsAbsolute(const QString& text);
std::optional<qint32> lastDivisorValue(const QString& text);
qsizetype divisorInsertPosition(const QString& prefix, const QString& body);
QString restoreDivisorAfter(
    const QString& result, const QString& selected, const QString& after, int changedCount, qint32 restoreValue);
QStringList splitAtDivisors(const QString& text);
// Start of the last step of the text when it holds notes but no comma of its
// own (the text ends inside that step); the text's length otherwise.
qsizetype trailingStepStart(const QString& body);
bool hasContentFrom(const QString& text, qsizetype from);
bool hasCommaRun(const QString& text, int length);
bool canHalve(const QString& segment);
bool canScaleTwoThirds(const QString& segment);
bool canScaleThreeHalves(const QString& segment);
// One mapper per step; `record` is null when no skips are kept.
QString subdivideUp(const QString& body, int* changed, SubdivisionTransformResult* record);
QString subdivideDown(const QString& body, int* changed, SubdivisionTransformResult* record);
QString subdivideHalfUp(const QString& body, int* changed, SubdivisionTransformResult* record);
QString subdivideHalfDown(const QString& body, int* changed, SubdivisionTransformResult* record);

// Element rewrites.
qsizetype commentStartIn(const QString& text, qsizetype from, qsizetype to);
// Process the element [s, c) whose comma is at c, appending to `out`; true when it changed.
bool clearElement(const QString& text, qsizetype s, qsizetype c, QString& out);
bool resetElement(const QString& text, qsizetype s, qsizetype c, QString& out);

} // namespace vorlane::chart_transform::detail
