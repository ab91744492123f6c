/*
 * Runs optional checks on exported frames: it looks for consecutive frames that repeat, traces the
 * objects on screen and copies the raw pixels to a file. Switches taken from the environment
 * overrides decide what runs, and every check except the dump also needs the repeat switch. The
 * dump and the reference renderer are set up once; then each frame passes through the key, hash,
 * dump and repeat steps, and writeSummaries() reports the collected counters. Only a failed copy
 * of the scene inputs or a failed dump write is returned as an error; the rest goes to the log.
 */
#include "export/video_export/frames/FrameDiagnostics.h"

#include "export/video_export/ExportLog.h"
#include "export/video_export/ExportMediaFiles.h"
#include "export/video_export/ExportProcess.h"
#include "export/video_export/render/ExportRenderContext.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <limits>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

constexpr int kTraceObjectsLimit = 16000;

QString hex(std::uint64_t value)
{
    // Lower-case digits without a prefix; the log formats add the 0x.
    return QString::number(value, 16);
}

QString seconds6(double value)
{
    return QString::number(value, 'f', 6);
}

int coreCount(const SceneObjectCounts& c)
{
    // The parked and track counts are left out, so a frame showing nothing else does not count as
    // having objects.
    return c.tap + c.hold + c.slide + c.wifi + c.touch + c.touchHold;
}

int effectCount(const SceneObjectCounts& c)
{
    return c.sustain + c.judgeTap + c.judgeTouch + c.judgeFirework;
}

} // namespace

// Compares each signature with the one before. Signatures 7 7 7 9 9 on frames 10 to 14 give 3
// repeats in 2 runs, the longest being 3 frames from frame 10. Returns true only for a frame that
// repeats its predecessor.
bool RepeatTracker::update(std::uint64_t signature, std::int32_t frame, bool zeroNeverRepeats)
{
    bool repeated = false;
    if (hasPrevious) {
        // With zeroNeverRepeats a signature of 0 ends the current run, so a stretch of zeros is
        // never counted.
        if (signature == previous && !(zeroNeverRepeats && signature == 0)) {
            repeated = true;
            ++repeatedAdj;
            // A run is recognised at its second frame, so its start is the frame before. This
            // relies on being called once per frame with consecutive numbers.
            if (runLength == 1)
                runStart = frame - 1;
            ++runLength;
            // Counted when the length reaches 2, so a longer run still counts once.
            if (runLength == 2)
                ++repeatedRuns;
            // Strictly longer, so the earliest of several equally long runs is the one reported.
            if (runLength > longestRun) {
                longestRun = runLength;
                longestRunStart = runStart;
            }
        } else {
            runLength = 1;
        }
    } else {
        runStart = frame;
        runLength = 1;
    }
    // Stored on every call, including after a zero, so the next frame is always compared with its
    // direct neighbour.
    previous = signature;
    hasPrevious = true;
    return repeated;
}

QString describeSceneObjectKey(const SceneObjectKey& key)
{
    // The texts are filled in by a single arg() call, so a percent sign inside a key is not taken
    // for another placeholder.
    const QString text = u"%1:%2@(%3,%4)"_s.arg(
        key.kind, key.key, QString::number(key.position.x(), 'f', 2), QString::number(key.position.y(), 'f', 2));
    return key.detail.isEmpty() ? text : u"%1{%2}"_s.arg(text, key.detail);
}

QString formatSceneObjectCounts(const SceneObjectCounts& c)
{
    const QList<std::pair<const char*, int>> fields = { { "tap", c.tap }, { "parked", c.parked }, { "hold", c.hold },
        { "slide", c.slide }, { "wifi", c.wifi }, { "trackS", c.trackS }, { "trackW", c.trackW }, { "touch", c.touch },
        { "touchHold", c.touchHold }, { "sustain", c.sustain }, { "judgeTap", c.judgeTap },
        { "judgeTouch", c.judgeTouch }, { "judgeFirework", c.judgeFirework } };
    QStringList parts;
    for (const auto& [name, value] : fields)
        parts << u"%1=%2"_s.arg(QLatin1String(name)).arg(value);
    return parts.join(u' ');
}

FrameDiagnosticSwitches FrameDiagnosticSwitches::fromOverrides(const ExportEnvironmentOverrides& overrides)
{
    FrameDiagnosticSwitches s;
    s.repeat = overrides.diagRepeat;
    // The repeat switch is the master for this and the next three: without it they stay off
    // whatever their own overrides say. The dump path below does not depend on it.
    s.objectHash = s.repeat && overrides.diagObjectHash;
    s.objectTrace = s.repeat && overrides.diagObjectTrace;
    s.compareRenderPaths = s.repeat && overrides.diagCompareRenderPaths;
    s.pipeHash = s.repeat && overrides.diagPipeHash;
    s.rawDumpPath = cleanPathOrEmpty(overrides.diagRawDumpPath.trimmed());
    return s;
}

FrameDiagnostics::FrameDiagnostics(const ExportEnvironmentOverrides& overrides, const VideoExportTask& task,
    const QList<TimelineNoteMarker>& notes, QSize frameSize)
    : m_overrides(overrides)
    , m_switches(FrameDiagnosticSwitches::fromOverrides(overrides))
    , m_task(task)
    , m_notes(notes)
    , m_frameSize(frameSize)
{
}

FrameDiagnostics::~FrameDiagnostics() = default;

// A dump that cannot be opened is logged and does not fail the export: m_dumpOpen stays false and
// rawDump() then has nothing to do.
void FrameDiagnostics::openRawDump()
{
    if (m_switches.rawDumpPath.isEmpty())
        return;
    const QFileInfo info(m_switches.rawDumpPath);
    // The result is not checked here, because a missing folder shows up as a failure to open the
    // file.
    QDir().mkpath(info.absolutePath());
    m_dump.setFileName(m_switches.rawDumpPath);
    // Opening a FIFO for writing waits for a reader that may never come.
    if (!platform::nonRegularFileKind(m_switches.rawDumpPath).isEmpty()) {
        logExportEvent(u"raw_dump_open_failed"_s,
            u"path=%1 error=%2"_s.arg(m_switches.rawDumpPath, platform::notRegularFileText(m_switches.rawDumpPath)));
        return;
    }
    // Truncating replaces the contents of an earlier dump at the same path.
    if (m_dump.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_dumpOpen = true;
        logExportEvent(u"raw_dump_open"_s, u"path=%1"_s.arg(m_switches.rawDumpPath));
    } else {
        logExportEvent(
            u"raw_dump_open_failed"_s, u"path=%1 error=%2"_s.arg(m_switches.rawDumpPath, m_dump.errorString()));
    }
}

// Prepares a second renderer that draws the same scene without notes. objectHash() compares each
// exported image with it, so that what differs comes from the notes.
bool FrameDiagnostics::setUpReference(
    const ExportRenderContext& exportContext, bool rendersOnGpu, const QSurfaceFormat& format, QString* error)
{
    if (m_switches.objectHash) {
        m_reference = std::make_unique<ExportRenderContext>();
        QString copyError;
        // Has to come first: the settings and the empty note list below are applied on top of what
        // was copied. This is the only step that returns false.
        if (!m_reference->copySceneInputsFrom(exportContext, &copyError)) {
            if (error)
                *error = copyError;
            return false;
        }
        // The stage, background and HUD of the moment, without the chart's notes.
        m_reference->setBrightnessOuter(m_task.backgroundBrightnessOuter);
        m_reference->setBrightnessInner(m_task.backgroundBrightnessInner);
        m_reference->setLayoutSquareScale(m_task.layoutSquareScale);
        m_reference->setFireworkBrightness(m_task.fireworkBrightness);
        m_reference->setFireworkStyle(m_task.fireworkStyle);
        m_reference->setSmoothBrightness(m_task.smoothBrightness);
        m_reference->setScaleMode(m_task.backgroundScaleMode);
        m_reference->setTapFlowSpeed(m_task.tapFlowSpeed);
        m_reference->setTouchFlowSpeed(m_task.touchFlowSpeed);
        m_reference->setTapJudgeTextDistance(m_task.tapJudgeTextDistance);
        m_reference->setShowDebugInfo(false);
        m_reference->setTimelineNotes({});
        if (rendersOnGpu) {
            QString initError;
            // A failed GPU start is only logged; the reference is then drawn by the CPU and still
            // counts as ready.
            if (m_reference->initializeActiveBackend(format, nullptr, &initError)) {
                m_referenceGpuReady = true;
                logExportEvent(u"object_hash_ref_backend"_s,
                    u"offscreenInit=1 gpuReady=%1"_s.arg(m_reference->isRendererInitialized() ? 1 : 0));
            } else {
                logExportEvent(
                    u"object_hash_ref_backend"_s, u"offscreenInit=0 initError=%1 fallback=cpu"_s.arg(initError));
            }
        }
        // Set last, since objectHash() skips its work until the reference is complete.
        m_referenceReady = true;
    }
    if (m_switches.compareRenderPaths)
        logExportEvent(u"render_path_compare_backend"_s, u"ignored=1 reason=legacy_path_removed"_s);
    return true;
}

QList<SceneObjectKey> FrameDiagnostics::frameKeys(int frame, double chartSeconds)
{
    // Callers get an empty list when no switch needs keys, which the later steps treat like a
    // frame without objects.
    if (!m_switches.buildsKeys())
        return {};
    QList<SceneObjectKey> keys = buildSceneObjectKeys(
        m_notes, m_frameSize.width(), m_frameSize.height(), chartSeconds, m_task.layoutSquareScale);
    // Frames without objects do not use up the limit on trace lines.
    if (m_switches.objectTrace && !keys.isEmpty() && m_traceLogged < m_overrides.diagObjectTraceMaxLines) {
        QStringList described;
        described.reserve(keys.size());
        for (const SceneObjectKey& key : keys)
            described << describeSceneObjectKey(key);
        // The object text goes in with the last arg(), so percent signs in it cannot swallow
        // another value.
        logExportEvent(u"object_frame_trace"_s,
            u"frame=%1 t=%2 count=%3 objects=%4"_s.arg(frame)
                .arg(seconds6(chartSeconds))
                .arg(keys.size())
                .arg(truncateForLog(described.join(u';'), kTraceObjectsLimit)));
        ++m_traceLogged;
    }
    return keys;
}

// Fills the three outputs and the tallies in any case; the return value only says whether to write
// a detail line. The line limit applies to each kind of repeat separately, as each has its own
// RepeatDetails.
bool FrameDiagnostics::countRepeat(
    RepeatDetails& details, double chartSeconds, SceneObjectCounts* counts, int* core, int* fx)
{
    *counts = countSceneObjects(m_notes, chartSeconds);
    *core = coreCount(*counts);
    *fx = effectCount(*counts);
    if (*core > 0)
        ++details.withObjects;
    if (*fx > 0)
        ++details.withEffects;
    // A repeat with neither objects nor effects is usually just a still picture, so it gets a line
    // only when all repeats are asked for.
    const bool wanted = *fx > 0 || m_overrides.diagLogAllRepeats || *core > 0;
    if (!wanted || details.logged >= m_overrides.diagMaxLines)
        return false;
    ++details.logged;
    return true;
}

void FrameDiagnostics::objectHash(
    int frame, double chartSeconds, const QImage& image, const QList<SceneObjectKey>& keys)
{
    if (!m_switches.objectHash || !m_referenceReady)
        return;
    const double noHold = std::numeric_limits<double>::quiet_NaN();
    QImage reference = renderExportFrame(
        m_reference.get(), m_frameSize, m_task.showTimestamp, m_task.showObjectStatsHud, chartSeconds, noHold);
    // A null image is given one more try before the comparison.
    if (reference.isNull())
        reference = renderExportFrame(
            m_reference.get(), m_frameSize, m_task.showTimestamp, m_task.showObjectStatsHud, chartSeconds, noHold);
    int pixels = 0;
    const std::uint64_t signature = hashImageDifference(image, reference, m_overrides.diagObjectDiffThreshold, &pixels);
    // Counted for each frame with objects, before the repeat test can return early.
    if (!keys.isEmpty())
        ++m_object.activeFrames;
    // Passing true keeps frames with a signature of 0 from being reported as repeats of each
    // other.
    if (!m_object.tracker.update(signature, frame, true))
        return;
    SceneObjectCounts counts;
    int core = 0;
    int fx = 0;
    if (countRepeat(m_object, chartSeconds, &counts, &core, &fx))
        logExportEvent(u"object_repeat_detail"_s,
            u"frame=%1 t=%2 sig=0x%3 pixels=%4 core=%5 fx=%6 %7"_s.arg(frame)
                .arg(seconds6(chartSeconds), hex(signature))
                .arg(pixels)
                .arg(core)
                .arg(fx)
                .arg(formatSceneObjectCounts(counts)));
}

// Returns the hash so that the caller can name it in an error; 0 means that the check is off or
// there were no bytes.
std::uint64_t FrameDiagnostics::pipeHash(
    int frame, double chartSeconds, const char* data, std::int64_t bytes, const QList<SceneObjectKey>& keys)
{
    if (!m_switches.pipeHash)
        return 0;
    const std::uint64_t hash = bytes > 0 ? hashBytes(data, bytes) : 0;
    // Frames without objects are hashed but leave the counters and the remembered hash alone. The
    // next comparison is therefore with the last frame that had objects, which need not be the one
    // directly before.
    if (keys.isEmpty())
        return hash;
    ++m_pipeObjectFrames;
    if (m_pipeHasPrevious && m_pipePrevious == hash)
        ++m_pipeRepeats;
    m_pipePrevious = hash;
    m_pipeHasPrevious = true;
    if (m_pipeLogged < m_overrides.diagPipeHashMaxLines) {
        logExportEvent(u"pipe_frame_hash"_s,
            u"frame=%1 t=%2 bytes=%3 hash=0x%4 objects=%5"_s.arg(frame)
                .arg(seconds6(chartSeconds))
                .arg(bytes)
                .arg(hex(hash))
                .arg(keys.size()));
        ++m_pipeLogged;
    }
    return hash;
}

bool FrameDiagnostics::rawDump(const char* data, std::int64_t bytes, QString* error)
{
    // Reports success when no dump is open, so the caller can call this for every frame without
    // asking first.
    if (!m_dumpOpen || bytes <= 0)
        return true;
    if (!writeAll(&m_dump, data, bytes)) {
        if (error)
            *error = m_dump.errorString();
        return false;
    }
    // Counted only after a complete write, so the summary leaves out a frame that failed halfway.
    m_dumpBytes += bytes;
    ++m_dumpFrames;
    return true;
}

void FrameDiagnostics::rawRepeat(int frame, double chartSeconds, const QImage& image)
{
    if (!m_switches.repeat)
        return;
    // Works on the image as the caller passes it, including a pause badge already drawn on it.
    const std::uint64_t signature = hashImageRows(image, m_overrides.diagCropBottom);
    if (!m_raw.tracker.update(signature, frame))
        return;
    SceneObjectCounts counts;
    int core = 0;
    int fx = 0;
    if (countRepeat(m_raw, chartSeconds, &counts, &core, &fx))
        logExportEvent(u"raw_repeat_detail"_s,
            u"frame=%1 t=%2 sig=0x%3 core=%4 fx=%5 %6"_s.arg(frame)
                .arg(seconds6(chartSeconds), hex(signature))
                .arg(core)
                .arg(fx)
                .arg(formatSceneObjectCounts(counts)));
}

void FrameDiagnostics::writeSummaries()
{
    if (m_switches.repeat) {
        const RepeatTracker& raw = m_raw.tracker;
        logExportEvent(u"raw_repeat_summary"_s,
            u"cropBottom=%1 repeatedAdj=%2 repeatedRuns=%3 longestRun=%4@%5 repeatWithObjects=%6 "
            u"repeatWithEffects=%7 logged=%8"_s.arg(m_overrides.diagCropBottom)
                .arg(raw.repeatedAdj)
                .arg(raw.repeatedRuns)
                .arg(raw.longestRun)
                .arg(raw.longestRunStart)
                .arg(m_raw.withObjects)
                .arg(m_raw.withEffects)
                .arg(m_raw.logged));
        // The object and trace summaries sit inside the repeat block because neither switch can be
        // on without it.
        if (m_switches.objectHash) {
            const RepeatTracker& object = m_object.tracker;
            logExportEvent(u"object_repeat_summary"_s,
                u"diffThreshold=%1 repeatedAdj=%2 repeatedRuns=%3 longestRun=%4@%5 repeatWithObjects=%6 "
                u"repeatWithEffects=%7 activeFrames=%8 logged=%9"_s.arg(m_overrides.diagObjectDiffThreshold)
                    .arg(object.repeatedAdj)
                    .arg(object.repeatedRuns)
                    .arg(object.longestRun)
                    .arg(object.longestRunStart)
                    .arg(m_object.withObjects)
                    .arg(m_object.withEffects)
                    .arg(m_object.activeFrames)
                    .arg(m_object.logged));
        }
        if (m_switches.objectTrace)
            logExportEvent(u"object_trace_summary"_s,
                u"logged=%1 max=%2"_s.arg(m_traceLogged).arg(m_overrides.diagObjectTraceMaxLines));
    }
    if (m_switches.compareRenderPaths)
        logExportEvent(u"render_path_compare_summary"_s, u"ignored=1 reason=legacy_path_removed"_s);
    if (m_switches.pipeHash)
        logExportEvent(u"pipe_hash_summary"_s,
            u"objectFrames=%1 repeatedAdj=%2 logged=%3"_s.arg(m_pipeObjectFrames).arg(m_pipeRepeats).arg(m_pipeLogged));
    // Flushes and closes the file before logging its totals. Clearing the flag turns later
    // rawDump() calls into no-ops and keeps a second call from logging the dump again.
    if (m_dumpOpen) {
        m_dump.flush();
        m_dump.close();
        m_dumpOpen = false;
        logExportEvent(u"raw_dump_summary"_s,
            u"path=%1 frames=%2 bytes=%3"_s.arg(
                m_dump.fileName(), QString::number(m_dumpFrames), QString::number(m_dumpBytes)));
    }
}

} // namespace vorlane::video_export
