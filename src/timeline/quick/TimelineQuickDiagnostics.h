#pragma once

#include "timeline/TimelineRenderState.h"
#include "timeline/TimelineSceneState.h"
#include "timeline/waveform/WaveformData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class QSGNode;

namespace vorlane::timeline {

// Scene rebuilds of up to 1 ms are summed over one-second windows; a slower
// one is logged alone. Times are handed in, so the rules can be checked
// without a clock.
class SceneRebuildWindow {
public:
    // The lines to write after one rebuild (summary first, then begin and end).
    QStringList record(std::int64_t nowMs, double elapsedMs, const QString& linesText);
    // The summary of a window still open, else nothing (at destruction).
    QStringList close();
    std::int64_t rebuildCount() const { return m_count; }

private:
    QString summary() const;
    void reset();

    std::int64_t m_windowStartMs = -1;
    std::int64_t m_windowCount = 0;
    double m_totalMs = 0.0;
    double m_maxMs = 0.0;
    QString m_lastLines;
    std::int64_t m_count = 0; // rebuilds so far
};

// Paint-pass durations, one line per second of passes.
class PaintPassStats {
public:
    // The statistics line when the pass closes a window of more than 999 ms, else empty.
    QString record(std::int64_t nowMs, std::int64_t passNs);

private:
    std::int64_t m_samples = 0;
    std::int64_t m_totalNs = 0;
    std::int64_t m_maxNs = 0;
    std::int64_t m_windowStartMs = -1;
};

// Nodes of a tree (its root included) and geometry bytes of its geometry nodes.
struct SceneTreeFigures {
    qint64 nodes = 0;
    qint64 geometryBytes = 0;
};
SceneTreeFigures measureSceneTree(const QSGNode* root);

struct LeakGaugeFigures {
    std::uint64_t transaction = 0;
    std::int64_t baselineBytes = -1;
    std::int64_t privateBytes = -1;
    std::int64_t gpuKb = -1;
    SceneTreeFigures tree;
    std::uint64_t geometriesCreated = 0;
    qint64 textures = 0;
    qint64 holdAtlases = 0;
    qint64 rotatedTextures = 0;
    qint64 texturesCreated = 0;
    std::array<SceneTreeFigures, 6> layers {};
};
QString formatLeakGaugeLine(const LeakGaugeFigures& figures);

// What the render-map lines describe: one scene with the bridge's figures.
struct RenderMapInput {
    const TimelineSceneState& scene;
    const TimelineRenderState& renderState;
    const waveform::WaveformData* waveform = nullptr;
    quint64 rebuildCount = 0;
    int bucket = 0;
    double presentationLead = 0.0;
    double playheadSecond = 0.0;
    double cursorSecond = 0.0;
    double entrySecond = 0.0;
};
// The state line (with its waveform, sprite and data texts) and the playhead,
// cursor and entry sample lines.
QStringList formatRenderMapLines(const RenderMapInput& input);

// The sampling period of the render-map lines: the switch's milliseconds, else 250.
int renderMapSamplePeriodMs();

} // namespace vorlane::timeline
