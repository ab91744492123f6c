#pragma once

#include "timeline/TimelineChartIndex.h"

#include <QString>
#include <QStringList>

namespace vorlane::test {

// "Tap@0 b1 c1 Each|Break", one per note of a line, joined by "; ".
QString describeNotes(const QList<timeline::TimelineRenderNote>& notes);

// "Ncol@second 1/divisor #index", one per tick of a line, joined by "; ".
QString describeTicks(const QList<timeline::TimelineRenderTick>& ticks);

// Empty when the two render states agree in everything but line and group
// ids (times within 1e-6 s); otherwise the first difference.
QString renderStateDifference(
    const timeline::TimelineRenderState& expected, const timeline::TimelineRenderState& actual);

// Empty when two indexes hold the same lines, states, anchors and segments
// (identities aside); otherwise the first difference.
QString indexDifference(const TimelineChartIndex& expected, const TimelineChartIndex& actual);

// A line record with the render line the scanner wrote beside it.
struct ScannedLine : timeline::TimelineIndexLine {
    timeline::TimelineRenderLine renderLine;
};

// The single line text scanned from the chart start (120 BPM, 1/4, 4/4, offset 0).
ScannedLine scanSingleLine(const QString& text);

} // namespace vorlane::test
