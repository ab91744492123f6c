/*
 * Learns a media file's length or frame size by running ffmpeg on it and reading the text it
 * prints. Both probes get their input arguments from chartMediaInput, run ffmpeg through runProbe
 * and search the report with a regular expression. The exit code is not looked at: a probe
 * succeeds when its report holds a usable value. Output values are written only on success.
 */
#include "app/runtime/media/probes/MediaProbes.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/media/ffmpeg/ChartMediaInput.h"
#include "app/runtime/media/ffmpeg/MediaProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace vorlane::media {
namespace {

constexpr int kProbeKillWaitMs = 3000;

const QRegularExpression& durationPattern()
{
    // Needs digits in all three places, so a report with "Duration: N/A" does not match and counts
    // as having no duration.
    static const QRegularExpression pattern(QStringLiteral("Duration:\\s*(\\d+):(\\d+):(\\d+(?:\\.\\d+)?)"));
    return pattern;
}

const QRegularExpression& geometryPattern()
{
    // The dot does not match a line break, so the size must stand on the same line as "Video:". It
    // must follow white space and be followed by white space or a comma, as in " 1920x1080,".
    static const QRegularExpression pattern(QStringLiteral("Video:.*?\\s(\\d{2,})x(\\d{2,})(?:[\\s,])"));
    return pattern;
}

void setError(LocalizedText* error, const LocalizedText& text)
{
    if (error)
        *error = text;
}

// Runs one probe, killed after `timeLimitMs`; true with the report when it ended in time.
bool runProbe(const QString& ffmpegPath, const QStringList& arguments, const QString& inputPath,
    const LocalizedText& timeoutText, int timeLimitMs, QString* report, LocalizedText* error)
{
    QProcess process;
    // ffmpeg prints its report on standard error; merging the channels lets the readAll below
    // receive it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    prepareMediaProcess(process, QFileInfo(inputPath).absolutePath());
    process.start(ffmpegPath, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kMediaProcessStartMs)) {
        setError(error, LocalizedText(process.errorString()));
        return false;
    }
    // On the GUI thread the event loop keeps turning (without user input) while
    // ffmpeg decodes, as the runner does, so the window repaints during a long probe.
    const bool guiThread = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    QElapsedTimer timer;
    timer.start();
    // The GUI thread waits in short slices so that it can handle events in between; another thread
    // waits for the whole limit at once.
    while (!process.waitForFinished(guiThread ? kMediaProcessPollMs : timeLimitMs)) {
        // waitForFinished also returns false when the process has already ended, for instance
        // while events were handled. The state tells that case from a wait that ran out.
        if (process.state() == QProcess::NotRunning)
            break;
        if (guiThread)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (timer.elapsed() >= timeLimitMs) {
            process.kill();
            // The kill takes effect a little later, so this gives the process a bounded time to
            // end before the QProcess is destroyed.
            process.waitForFinished(kProbeKillWaitMs);
            setError(error, timeoutText);
            return false;
        }
    }
    *report = QString::fromLocal8Bit(process.readAll());
    // Means only that ffmpeg ended in time, even if it reported an error; the caller decides from
    // the report.
    return true;
}

// A track may come in any of the track formats; an .mp4 is read as a video.
ChartMediaKind probeKind(const QString& inputPath)
{
    return hasMp4Suffix(inputPath) ? ChartMediaKind::Video : ChartMediaKind::Track;
}

} // namespace

double parseFfmpegDuration(const QString& report)
{
    const QRegularExpressionMatch match = durationPattern().match(report);
    if (!match.hasMatch())
        return -1.0;
    // "00:03:25.50" gives 0 x 3600 + 3 x 60 + 25.5 = 205.5 seconds.
    return match.captured(1).toDouble() * 3600.0 + match.captured(2).toDouble() * 60.0 + match.captured(3).toDouble();
}

QSize parseFfmpegVideoGeometry(const QString& report)
{
    const QRegularExpressionMatch match = geometryPattern().match(report);
    if (!match.hasMatch())
        return {};
    return QSize(match.captured(1).toInt(nullptr, 10), match.captured(2).toInt(nullptr, 10));
}

bool probeMediaDuration(
    const QString& ffmpegPath, const QString& inputPath, double* seconds, LocalizedText* error, int timeLimitMs)
{
    const QStringList input = chartMediaInput(inputPath, probeKind(inputPath));
    // An empty argument list means there is no input to probe, so ffmpeg is not started.
    if (input.isEmpty()) {
        setError(error, LocalizedText::translated("media_tools.duration_read_failed"));
        return false;
    }
    QStringList arguments { QStringLiteral("-hide_banner") };
    // The null output makes ffmpeg decode the input and throw the result away, so no file is
    // written.
    arguments << input << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    QString report;
    if (!runProbe(ffmpegPath, arguments, inputPath, LocalizedText::translated("media_tools.duration_probe_timeout"),
            timeLimitMs, &report, error))
        return false;
    const double duration = parseFfmpegDuration(report);
    // The parser's -1 (no duration found) and 0 (a duration of all zeros) fail with different
    // messages.
    if (duration < 0.0) {
        setError(error, LocalizedText::translated("media_tools.duration_read_failed"));
        return false;
    }
    if (!(duration > 0.0)) {
        setError(error, LocalizedText::translated("media_tools.duration_invalid"));
        return false;
    }
    if (seconds)
        *seconds = duration;
    return true;
}

bool probeVideoGeometry(
    const QString& ffmpegPath, const QString& inputPath, QSize* size, LocalizedText* error, int timeLimitMs)
{
    const QStringList input = chartMediaInput(inputPath, ChartMediaKind::Video);
    if (input.isEmpty()) {
        setError(error, LocalizedText::translated("media_tools.pv_geometry_probe_failed"));
        return false;
    }
    // No output is named, so ffmpeg prints the stream details and exits with an error without
    // decoding the whole file. That exit is expected here.
    QStringList arguments { QStringLiteral("-hide_banner") };
    arguments << input;
    QString report;
    if (!runProbe(ffmpegPath, arguments, inputPath, LocalizedText::translated("media_tools.geometry_probe_timeout"),
            timeLimitMs, &report, error))
        return false;
    const QSize geometry = parseFfmpegVideoGeometry(report);
    // True when either side is zero or less, which covers the default QSize of a report without a
    // match as well as a size such as "00x00".
    if (geometry.isEmpty()) {
        setError(error, LocalizedText::translated("media_tools.pv_geometry_probe_failed"));
        return false;
    }
    if (size)
        *size = geometry;
    return true;
}

} // namespace vorlane::media
