#pragma once

#include <QString>
#include <QtGlobal>

// Records exchanged with the chart transforms.
namespace vorlane::chart_transform {

enum class ChartTransformOp : qint32 {
    MirrorLr = 0,
    MirrorUd = 1,
    Rotate180 = 2,
    RotateCcw45 = 3,
    RotateCw45 = 4,
};

// The chart text around a selection.
struct SelectionContext {
    QString before;
    QString after;
};

enum class SubdivisionStep : qint32 {
    Up = 0,
    Down = 1,
    HalfUp = 2,
    HalfDown = 3,
};

struct SubdivisionTransformResult {
    QString text;
    qint32 changedCount = 0;
    qint32 skippedCount = 0;
    qint32 skipReason = 0; // 0 none, 1 incompatible, 2 subdivision limit
};

enum class ChartNormalizationSyntax : qint32 {
    SegmentPreserving = 0,
    CompactSingleLine = 1,
};

struct ChartNormalizationOptions {
    bool startAtNewMeasure = true;
    bool reduceTo384Grid = false;
    bool splitEveryFourMeasures = true;
    ChartNormalizationSyntax syntax = ChartNormalizationSyntax::SegmentPreserving;
    qint32 sectionMeasureCount = 4;

    friend bool operator==(const ChartNormalizationOptions&, const ChartNormalizationOptions&) = default;
};

struct ChartNormalizationResult {
    bool ok = false;
    QString text; // the normalised range
    QString error;
    quint32 changedMeasureCount = 0;
    quint32 measureCount = 0;
    // The range that text replaces: the one asked for, grown where it cut a step.
    qint32 start = 0;
    qint32 end = 0;
};

} // namespace vorlane::chart_transform
