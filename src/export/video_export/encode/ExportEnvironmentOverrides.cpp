/*
 * Reads the export's environment variables into one plain struct, so that later code takes its
 * switches from there. Small helpers trim the text and parse it as a flag or a decimal number, and
 * give none when it cannot be read, which lets each switch apply its own default. Some defaults
 * depend on fields filled in earlier, so the order of the assignments matters.
 */
#include "export/video_export/encode/ExportEnvironmentOverrides.h"

#include "common/FlagText.h"
#include "export/video_export/ExportRetryPolicy.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using vorlane::app::entry::isFalsyFlagText;
using vorlane::app::entry::isTruthyFlagText;

namespace vorlane::video_export {
namespace {

QString text(const char* name)
{
    return qEnvironmentVariable(name).trimmed();
}

bool truthy(const char* name)
{
    return isTruthyFlagText(text(name));
}

// True or false when the text says so; none when it is neither.
std::optional<bool> flag(const char* name)
{
    const QString value = text(name);
    if (isTruthyFlagText(value))
        return true;
    if (isFalsyFlagText(value))
        return false;
    return std::nullopt;
}

std::optional<int> integer(const char* name)
{
    bool ok = false;
    const int value = text(name).toInt(&ok, 10);
    // An unset or empty variable fails the conversion too, so it counts as no value, just like
    // "abc" or "4x".
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

ExportEnvironmentOverrides readExportEnvironmentOverrides()
{
    ExportEnvironmentOverrides o;
    o.forceEncoder = text("VORLANE_EXPORT_FORCE_ENCODER");
    o.skipEncoderRuntimeProbe = truthy("VORLANE_EXPORT_SKIP_ENCODER_RUNTIME_PROBE");
    // Here -1 means no override; planExportThreads ignores any value that is not above 0.
    o.encoderThreads = integer("VORLANE_EXPORT_ENCODER_THREADS").value_or(-1);
    o.filterThreads = integer("VORLANE_EXPORT_FILTER_THREADS").value_or(-1);

    const std::optional<bool> pboEnable = flag("VORLANE_EXPORT_ENABLE_OFFSCREEN_PBO");
    const std::optional<bool> pboDisable = flag("VORLANE_EXPORT_DISABLE_OFFSCREEN_PBO");
    // Asking for the PBO also asks for GPU rendering: with the PBO switch on, even an explicit
    // "off" for GPU rendering has no effect.
    o.gpuRenderRequested = pboEnable.value_or(false) || flag("VORLANE_EXPORT_ENABLE_GPU_RENDER").value_or(true);
    o.offscreenPbo = resolveEnableDisableOverride(pboEnable, pboDisable);

    o.diagRepeat = truthy("VORLANE_EXPORT_DIAG_REPEAT");
    o.diagCropBottom = std::max(0, integer("VORLANE_EXPORT_DIAG_CROP_BOTTOM").value_or(0));
    o.diagMaxLines = std::max(0, integer("VORLANE_EXPORT_DIAG_MAX_LINES").value_or(400));
    o.diagLogAllRepeats = truthy("VORLANE_EXPORT_DIAG_LOG_ALL_REPEATS");
    o.diagObjectHash = flag("VORLANE_EXPORT_DIAG_OBJECT_HASH").value_or(true);
    o.diagObjectTrace = truthy("VORLANE_EXPORT_DIAG_OBJECT_TRACE");
    const std::optional<int> traceLines = integer("VORLANE_EXPORT_DIAG_OBJECT_TRACE_MAX_LINES");
    // Needs diagMaxLines already set. Without a limit of its own the trace gets at least 5000
    // lines: 400 gives 5000 and 8000 gives 8000, while an explicit 100 stays 100.
    o.diagObjectTraceMaxLines = traceLines ? std::max(0, *traceLines) : std::max(o.diagMaxLines, 5000);
    const std::optional<int> threshold = integer("VORLANE_EXPORT_DIAG_OBJECT_DIFF_THRESHOLD");
    o.diagObjectDiffThreshold = threshold ? std::clamp(*threshold, 0, 1020) : 8;
    o.diagCompareRenderPaths = truthy("VORLANE_EXPORT_DIAG_COMPARE_RENDER_PATHS");
    o.diagPipeHash = truthy("VORLANE_EXPORT_DIAG_PIPE_HASH");
    // Follows the general line limit unless it is given its own.
    o.diagPipeHashMaxLines = std::max(0, integer("VORLANE_EXPORT_DIAG_PIPE_HASH_MAX_LINES").value_or(o.diagMaxLines));
    o.diagRawDumpPath = text("VORLANE_EXPORT_DIAG_RAW_DUMP_PATH");
    return o;
}

} // namespace vorlane::video_export
