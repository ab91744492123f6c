#pragma once

#include <QString>

namespace vorlane::app::entry {

// One command-line video export, as the option parser fills it. The parser
// has validated every value; the defaults are those of an absent option.
struct CliVideoExportOptions {
    QString chartPath; // a chart file or a chart folder
    QString difficulty = QStringLiteral("MAS"); // short name, display name or 1..7
    QString output; // a file or a folder; empty: beside the chart
    int width = 1080;
    int height = 1080;
    int fps = 60;
    double startSeconds = 0.0;
    double durationSeconds = -1.0; // not positive: to the end of the content
    bool showTimestamp = true;
    bool showObjectStats = false;
    bool showChartInfo = false;
    bool intro = false;
    bool introCardShadow = false;
    bool introPvPreview = false;
    double introPvStartSeconds = 0.0;
    double previewSeconds = 0.0; // 0: the whole range
    bool smoothBrightness = false;
    double outerBrightness = 0.5;
    double innerBrightness = 0.2;
    double layoutSquareScale = 0.95;
    int backgroundScaleMode = 0; // 0 fill, 1 fit, 2 square_fit, 3 inner_circle_fit_outer_fill
    double tapFlowSpeed = 7.5;
    double touchFlowSpeed = 7.5;
    int skinWaitMs = 2000;
    int centerDisplayMode = 0;
    double fireworkBrightness = 1.0;
    int fireworkStyle = 0; // 0 standard, 1 modern
    int outlineVariant = 1; // 0 point, 1 line, 2 judge_area, 3 judge_area_labeled
    int tapJudgeTextDistance = 0; // 0 inner, 1 middle, 2 outer
    int judgeEffectStyle = 0; // 0 standard, 1 starry
};

} // namespace vorlane::app::entry
