#pragma once

#include "export/video_export/VideoExportTask.h"
#include "export/video_export/encode/ExportEnvironmentOverrides.h"
#include "export/video_export/render/SceneObjectSignatures.h"

#include <QFile>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QSurfaceFormat>

#include <cstdint>
#include <memory>

// The switchable checks of the frame loop for exports whose frames freeze,
// repeat or reach the encoder wrong: hashes over whole frames, over the pixels
// where the chart's objects are, over the bytes put into the pipe, a trace of
// the expected scene objects and a raw dump of the piped bytes. They never
// change a frame. The export's thread only.
namespace vorlane::video_export {

class ExportRenderContext;

// Adjacent repeats of a frame signature.
struct RepeatTracker {
    bool hasPrevious = false;
    std::uint64_t previous = 0;
    std::int32_t runLength = 1;
    std::int32_t runStart = 0;
    std::int32_t repeatedAdj = 0;
    std::int32_t repeatedRuns = 0;
    std::int32_t longestRun = 1;
    std::int32_t longestRunStart = -1;

    // Feeds the signature of frame `frame`; true when it repeats the previous one.
    // With `zeroNeverRepeats` a zero signature breaks a run like a new value.
    bool update(std::uint64_t signature, std::int32_t frame, bool zeroNeverRepeats = false);
};

// "%1:%2@(%3,%4)" (kind, key, x, y with 2 decimals), "{detail}" appended when set.
QString describeSceneObjectKey(const SceneObjectKey& key);
// "tap=… parked=… … judgeFirework=…", the thirteen counts in order.
QString formatSceneObjectCounts(const SceneObjectCounts& counts);

// The switches of one export, from its environment overrides.
struct FrameDiagnosticSwitches {
    bool repeat = false;
    bool objectHash = false;
    bool objectTrace = false;
    bool compareRenderPaths = false;
    bool pipeHash = false;
    QString rawDumpPath; // cleaned; empty without a dump

    static FrameDiagnosticSwitches fromOverrides(const ExportEnvironmentOverrides& overrides);
    bool buildsKeys() const { return objectHash || objectTrace; }
};

class FrameDiagnostics {
public:
    FrameDiagnostics(const ExportEnvironmentOverrides& overrides, const VideoExportTask& task,
        const QList<TimelineNoteMarker>& notes, QSize frameSize);
    ~FrameDiagnostics();
    FrameDiagnostics(const FrameDiagnostics&) = delete;
    FrameDiagnostics& operator=(const FrameDiagnostics&) = delete;

    const FrameDiagnosticSwitches& switches() const { return m_switches; }

    // Opens the raw dump when one is asked for; a file that cannot be opened is
    // logged and the export goes on without it.
    void openRawDump();
    // The object-hash reference renderer and the render-path request. False with
    // the error text when the reference cannot take the export's scene inputs.
    bool setUpReference(
        const ExportRenderContext& exportContext, bool rendersOnGpu, const QSurfaceFormat& format, QString* error);

    // The expected scene objects of a frame (empty unless the trace or the object
    // hash is on), with the trace line.
    QList<SceneObjectKey> frameKeys(int frame, double chartSeconds);

    // Hooks of the frame emission, in the order the loop calls them.
    void objectHash(int frame, double chartSeconds, const QImage& image, const QList<SceneObjectKey>& keys);
    // The hash of the piped bytes, 0 when the pipe hash is off or there are none.
    std::uint64_t pipeHash(
        int frame, double chartSeconds, const char* data, std::int64_t bytes, const QList<SceneObjectKey>& keys);
    // False with the file's error string when the dump cannot be written.
    bool rawDump(const char* data, std::int64_t bytes, QString* error);
    void rawRepeat(int frame, double chartSeconds, const QImage& image);

    void writeSummaries();
    QString rawDumpFileName() const { return m_dump.fileName(); }

private:
    struct RepeatDetails {
        RepeatTracker tracker;
        std::int32_t withObjects = 0;
        std::int32_t withEffects = 0;
        std::int32_t logged = 0;
        std::int32_t activeFrames = 0;
    };
    // Counts a repeat's objects and effects and says whether a detail line is due.
    bool countRepeat(RepeatDetails& details, double chartSeconds, SceneObjectCounts* counts, int* core, int* fx);

    ExportEnvironmentOverrides m_overrides;
    FrameDiagnosticSwitches m_switches;
    const VideoExportTask& m_task;
    const QList<TimelineNoteMarker>& m_notes;
    QSize m_frameSize;

    RepeatDetails m_raw;
    RepeatDetails m_object;
    std::int32_t m_traceLogged = 0;
    std::int32_t m_pipeObjectFrames = 0;
    std::int32_t m_pipeRepeats = 0;
    std::int32_t m_pipeLogged = 0;
    std::uint64_t m_pipePrevious = 0;
    bool m_pipeHasPrevious = false;
    QFile m_dump;
    bool m_dumpOpen = false;
    std::int32_t m_dumpFrames = 0;
    std::int64_t m_dumpBytes = 0;

    std::unique_ptr<ExportRenderContext> m_reference;
    bool m_referenceReady = false;
    bool m_referenceGpuReady = false;
};

} // namespace vorlane::video_export
