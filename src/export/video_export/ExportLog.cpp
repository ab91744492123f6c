/*
 * Decides which export events reach the export log and in what form, and builds the texts that
 * show a failure to the user. The debug switch lets every event through unchanged; without it an
 * event must pass isLoggedExportEvent and is squeezed onto one line. Failures also go to the fatal
 * log, whichever way the switch stands.
 */
#include "export/video_export/ExportLog.h"

#include "common/Logging.h"

#include <QSet>
#include <QStringList>

namespace vorlane::video_export {
namespace {

constexpr int kQuietDetailLimit = 1200;

const QSet<QString>& milestoneEvents()
{
    // Built on the first call; C++ makes the initialisation of a local static thread-safe, and the
    // set is only read afterwards.
    static const QSet<QString> events = [] {
        QSet<QString> set;
        for (const char* name : { "export_begin", "resolve_ffmpeg", "resolve_ffprobe", "output_staging",
                 "audio_backend_select", "audio_mix_ok", "encoder_select", "encoding_parameters", "skin_bootstrap",
                 "render_backend", "d3d11_readback_pipeline", "frame_composition", "offscreen_warmup",
                 "render_backend_fallback", "frame_conservation", "frame_timing_summary", "render_stage_timing_summary",
                 "raw_pipe_summary", "encode_output_file", "ffmpeg_encode_started", "ffmpeg_remux_started",
                 "export_file", "ffprobe_summary", "stage_timing_summary", "export_success" })
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return events;
}

bool isFailureEvent(const QString& event)
{
    return event.startsWith(QLatin1String("fail_"));
}

} // namespace

void logExportEvent(const QString& event, const QString& detail)
{
    using namespace vorlane::logging;
    // Relaxed order is enough, since the flag picks a format and no other data depends on it.
    if (LogSwitches::exportDebugOutput.load(std::memory_order_relaxed)) {
        writeLogLine(LogChannel::Export, event, detail, LogFlag::None, LogLevel::Info);
    } else if (isLoggedExportEvent(event)) {
        QString line = detail.trimmed();
        if (!line.isEmpty()) {
            line.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // Runs of whitespace are collapsed before the cut, so they don't use up the limit. The
            // truncation marker comes on top of the 1200 characters.
            line = truncateForLog(line.simplified(), kQuietDetailLimit);
        }
        writeLogLine(LogChannel::Export, event, line, LogFlag::Force, LogLevel::Info);
    }
    // Stands outside the branches above, so the fatal line gets the detail uncut, with its line
    // breaks, in both modes.
    if (isFailureEvent(event))
        writeFatalLine(QStringLiteral("export/%1").arg(event),
            detail.isEmpty() ? QStringLiteral("See export log for details.") : detail);
}

bool isLoggedExportEvent(const QString& event)
{
    return isFailureEvent(event) || event == QLatin1String("canceled") || milestoneEvents().contains(event);
}

QString truncateForLog(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    return text.left(limit) + QStringLiteral(" ...<truncated>");
}

QString joinNonBlankLines(const QStringList& lines)
{
    QStringList kept;
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            kept << line;
    return kept.join(QLatin1Char('\n'));
}

QString appendLogPathsToError(const QString& text)
{
    QStringList lines;
    if (!text.trimmed().isEmpty())
        lines << text;
    lines << QStringLiteral("Export log: %1").arg(logging::exportLogPath())
          << QStringLiteral("Error log: %1").arg(logging::fatalLogPath());
    return lines.join(QLatin1Char('\n'));
}

} // namespace vorlane::video_export
