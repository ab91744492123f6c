/*
 * Gathers a worker process's output under size limits, finds the two log files of a run and words
 * the report on how the worker ended. Captured text grows through appendWorkerOutput, which leaves
 * the cap to keepOutputTail, while raw bytes take their own path through appendWorkerBytes.
 * buildWorkerExitDetails then clips each text again for display and leaves out the blank ones.
 * Nothing is stored here: the buffers belong to the caller, who passes the limit with each call.
 */
#include "app/runtime/export/ExportWorkerCapture.h"

#include "app/entry/ExportProjectLogDir.h"
#include "common/Logging.h"
#include "export/video_export/VideoExportSnapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace vorlane::runtime {
namespace {

// Each clip bounds one section of the exit block, in UTF-16 units, and is far tighter than the
// capture limits in the header.
constexpr int kProcessErrorClip = 500;
constexpr int kStderrClip = 2000;
constexpr int kStdoutTailClip = 1000;

QString trimmedEnvironment(const char* name)
{
    // An unset variable and one holding only blanks both come out empty, so resolveExportLogFile
    // moves on to its next source.
    return qEnvironmentVariable(name).trimmed();
}

QString line(const char* id)
{
    // qtTrId hands back the id itself when no translation is loaded, so the wording of the exit
    // block depends on the installed translator.
    return qtTrId(id);
}

} // namespace

QString logFileFromOverride(const QString& value, const QString& fileName)
{
    return logging::overrideLogFile(value, fileName);
}

QString resolveExportLogFile(const video_export::VideoExportSnapshot& snapshot, const QString& overrideValue,
    const QString& fileName, const QString& channelDefault)
{
    const QString overridden = logFileFromOverride(overrideValue, fileName);
    if (!overridden.isEmpty())
        return overridden;
    const QString logDir = logging::logDirectoryOverride();
    if (!logDir.isEmpty())
        return QDir(logDir).filePath(fileName);
    const QString projectDir = app::entry::exportProjectLogDir(snapshot);
    if (!projectDir.isEmpty())
        return QDir(projectDir).filePath(fileName);
    return channelDefault;
}

QString exportLogFile(const video_export::VideoExportSnapshot& snapshot)
{
    return resolveExportLogFile(snapshot, trimmedEnvironment("VORLANE_EXPORT_LOG_PATH"),
        QStringLiteral("vorlane_video_export.log"), logging::exportLogPath());
}

QString exportFatalLogFile(const video_export::VideoExportSnapshot& snapshot)
{
    return resolveExportLogFile(snapshot, trimmedEnvironment("VORLANE_FATAL_LOG_PATH"),
        QStringLiteral("vorlane_fatal.log"), logging::fatalLogPath());
}

void keepOutputTail(QString* text, int limit)
{
    // A limit of zero or less means no cap here, not an empty text.
    if (!text || limit <= 0 || text->size() <= limit)
        return;
    // The marker of an earlier cut comes off before measuring; otherwise markers would pile up and
    // count as output.
    const QString marker = kOutputTruncatedMarker;
    if (text->startsWith(marker))
        text->remove(0, marker.size());
    // The marker is 33 characters long, so a limit of 24000 keeps the last 23967 characters of
    // output.
    const qsizetype keep = limit - marker.size();
    // With a limit of 33 or less no output fits, and the whole marker stands alone even if it is
    // longer than the limit.
    if (keep < 1) {
        *text = marker;
        return;
    }
    qsizetype from = text->size() - keep;
    // A tail that would start on the second half of a pair starts after it.
    if (from > 0 && from < text->size() && text->at(from).isLowSurrogate())
        ++from;
    *text = marker + text->mid(from);
}

void appendWorkerOutput(QString* captured, const QString& text, int limit)
{
    if (!captured)
        return;
    const QString trimmed = text.trimmed();
    // Blank output returns before the line feed is added, so it leaves no empty line in the
    // capture.
    if (trimmed.isEmpty())
        return;
    if (!captured->isEmpty())
        captured->append(u'\n');
    captured->append(trimmed);
    keepOutputTail(captured, limit);
}

void appendWorkerBytes(QByteArray* buffer, const QByteArray& bytes, int limit)
{
    if (!buffer || bytes.isEmpty())
        return;
    buffer->append(bytes);
    if (limit <= 0 || buffer->size() <= limit)
        return;
    // The marker is plain ASCII, so its length in bytes equals its length in characters.
    const QByteArray marker(kOutputTruncatedMarker.data(), kOutputTruncatedMarker.size());
    if (buffer->startsWith(marker))
        buffer->remove(0, marker.size());
    const qsizetype keep = limit - marker.size();
    if (keep < 1) {
        *buffer = marker;
        return;
    }
    *buffer = marker + buffer->right(keep);
}

QString clipDetail(const QString& text, int limit)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() <= limit)
        return trimmed;
    // A negative limit counts as 0 and leaves just the suffix. The suffix comes on top of the
    // limit: a 600-character text clipped at 500 ends up 515 long.
    qsizetype cut = std::max(limit, 0);
    // A cut after the first half of a pair moves before it.
    if (cut > 0 && trimmed.at(cut - 1).isHighSurrogate())
        --cut;
    return trimmed.left(cut) + QStringLiteral(" ...<truncated>");
}

QString joinDetails(const QString& first, const QString& second)
{
    const QString a = first.trimmed();
    const QString b = second.trimmed();
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral("\n\n") + b;
}

QString exitStatusName(int exitStatus)
{
    // The numbers are those of QProcess::ExitStatus, passed as a plain int.
    switch (exitStatus) {
    case 0:
        return QStringLiteral("NormalExit");
    case 1:
        return QStringLiteral("CrashExit");
    default:
        return QStringLiteral("Unknown(%1)").arg(exitStatus);
    }
}

QString buildWorkerExitDetails(int exitCode, int exitStatus, const QString& processError, const QString& stderrText,
    const QString& stdoutTail, const QString& exportLogPath, const QString& fatalLogPath)
{
    QStringList lines;
    lines << line("video_export.worker_exit_details").arg(QString::number(exitCode), exitStatusName(exitStatus));
    if (!processError.trimmed().isEmpty())
        lines << line("video_export.process_error_details").arg(clipDetail(processError, kProcessErrorClip));
    if (!stderrText.trimmed().isEmpty())
        lines << line("video_export.stderr_details").arg(clipDetail(stderrText, kStderrClip));
    if (!stdoutTail.trimmed().isEmpty())
        lines << line("video_export.stdout_tail_details").arg(clipDetail(stdoutTail, kStdoutTailClip));
    // The two paths go in unclipped, since a shortened path would no longer lead to the file.
    if (!exportLogPath.trimmed().isEmpty())
        lines << line("video_export.export_log_path").arg(exportLogPath);
    if (!fatalLogPath.trimmed().isEmpty())
        lines << line("video_export.error_log_path").arg(fatalLogPath);
    return lines.join(u'\n');
}

} // namespace vorlane::runtime
