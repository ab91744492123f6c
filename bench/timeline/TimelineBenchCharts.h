#pragma once

#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include "timeline/waveform/WaveformData.h"

#include <QString>

namespace vorlane::bench {

struct BenchChart {
    QString name;
    QString text;
    simai::SimaiTimingMetadata timing;
    int notes = 0;
};

// The community difficulty whose note count is nearest to the target
// (VORLANE_CHARTS_DIR, else the charts folder beside the clone); the demo
// chart's longest difficulty when the charts are missing.
BenchChart communityChartNear(int targetNotes);

// The chart repeated until it holds at least the target number of notes.
BenchChart repeatedChart(const BenchChart& chart, int targetNotes);

// A made-up track of the given length, so scenes carry wave rects.
std::shared_ptr<const waveform::WaveformData> syntheticWaveform(double seconds);

// A folder of plain painted note pictures (tap, hold, star, slide, touch)
// that lives as long as the program; needs a GUI application.
QString paintedBenchSkin();

} // namespace vorlane::bench
