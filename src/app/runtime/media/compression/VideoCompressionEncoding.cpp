/*
 * Works out the bitrate, builds the x264 command lines and runs ffmpeg, once to read the duration
 * and then once per pass. The probed duration feeds both the bitrate and the percent shown while
 * encoding. A pass is a polling loop: it drains both pipes, reports progress, then looks for a
 * cancel and for a stall. Failures return false with a text, while a cancel seen during a pass
 * returns false and leaves the text alone, so callers must not set one themselves.
 */
#include "app/runtime/media/compression/VideoCompressionEncoding.h"

#include "app/runtime/media/ffmpeg/ChartMediaInput.h"
#include "app/runtime/media/ffmpeg/FfmpegProgressRunner.h"
#include "app/runtime/media/ffmpeg/FfmpegStallWatch.h"
#include "app/runtime/media/ffmpeg/MediaProcess.h"
#include "app/runtime/media/probes/MediaProbes.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <limits>

namespace vorlane::media {
namespace {

// The wait after the kill gives the child time to go before the caller moves on to remove the
// staging folder it writes to. It is bounded, so a child that will not die cannot block the thread
// forever.
void killAndWait(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(kMediaProcessKillWaitMs);
    }
}

} // namespace

BitrateBudget bitrateBudgetForSize(qint64 targetBytes, double durationSeconds)
{
    BitrateBudget budget;
    budget.targetBytes = qBound<qint64>(1, targetBytes, kVideoBudgetCapBytes);
    if (durationSeconds > 0.0) {
        // Bytes to kilobits per second: 19,500,000 bytes over 240 s give 156,000,000 / 240 / 1000
        // = 650.
        const double kbps = std::floor(double(budget.targetBytes) * 8.0 / durationSeconds / 1000.0);
        // Bounded while still a double, since converting a value outside the qint32 range is
        // undefined. A duration of 0.00001 s would give about 15.6 billion; a very long one would
        // round down to 0 and is raised to 1.
        budget.kbps = qint32(qBound(1.0, kbps, double(std::numeric_limits<qint32>::max())));
    }
    return budget;
}

BitrateBudget shrinkBitrateBudget(const BitrateBudget& budget, qint64 producedBytes)
{
    if (budget.kbps <= 0 || producedBytes <= 0)
        return budget;
    BitrateBudget shrunk = budget;
    // Scales the bitrate by how far the attempt missed the target and takes another 2% off. With a
    // target of 19,500,000 at 1560 kbit/s and 20,500,000 bytes produced, 1483.9 × 0.98 gives 1454.
    const double kbps = std::floor(double(budget.targetBytes) * double(budget.kbps) / double(producedBytes) * 0.98);
    shrunk.kbps = qint32(qBound(1.0, kbps, double(std::numeric_limits<qint32>::max())));
    return shrunk;
}

bool isCompressedSizeAcceptable(qint64 sourceBytes, qint64 producedBytes)
{
    if (producedBytes < 1 || producedBytes >= kVideoSizeLimitBytes)
        return false;
    return sourceBytes <= 0 || producedBytes < sourceBytes;
}

QStringList videoCompressionArguments(const QString& inputPath, const QString& outputPath,
    const QString& passLogPrefix, const BitrateBudget& budget, int pass)
{
    // The empty list is passed on as a refusal, which runFfmpegPass turns into its message without
    // starting ffmpeg.
    const QStringList input = chartMediaInput(inputPath, ChartMediaKind::Video);
    if (input.isEmpty())
        return {};
    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-nostdin"), QStringLiteral("-y") };
    arguments << input;
    // Both passes get the same video options, as pass 2 relies on the statistics of pass 1. The
    // scale filter narrows but never widens: 1920x1080 becomes 1280x720, while a width of 1000
    // stays. The -2 keeps the aspect ratio with an even height, which yuv420p needs, and the inner
    // quotes keep the comma from ending the filter.
    arguments << QStringLiteral("-map") << QStringLiteral("0:v:0") << QStringLiteral("-map_metadata")
              << QStringLiteral("-1") << QStringLiteral("-c:v") << QStringLiteral("libx264")
              << QStringLiteral("-preset") << QStringLiteral("slow") << QStringLiteral("-b:v")
              << QStringLiteral("%1k").arg(budget.kbps) << QStringLiteral("-vf")
              << QStringLiteral("scale='min(1280,iw)':-2") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
              << QStringLiteral("-fps_mode") << QStringLiteral("passthrough") << QStringLiteral("-an")
              << QStringLiteral("-pass") << QString::number(pass) << QStringLiteral("-passlogfile") << passLogPrefix;
    // Pass 1 matters only for its statistics, so its frames are dropped; the format is named
    // because the null device has no extension to derive it from. In pass 2 +faststart moves the
    // index to the front of the file.
    if (pass == 1)
        arguments << QStringLiteral("-f") << QStringLiteral("null") << QProcess::nullDevice();
    else
        arguments << QStringLiteral("-movflags") << QStringLiteral("+faststart") << outputPath;
    return arguments;
}

void pollCompressionPassProgress(QProcess& process, QString& outputBuffer, QString& errorTail,
    double durationSeconds, VideoCompressionControl& control, int basePercent)
{
    // Latin-1 maps each byte to one character, so a read that ends anywhere cannot garble the
    // text.
    outputBuffer += QString::fromLatin1(process.readAllStandardOutput());
    const int percent = ffmpegProgressPercent(takeLastOutTimeMicroseconds(outputBuffer), durationSeconds, 50);
    // A negative percent means there is nothing to report yet, and the last reported value stands.
    if (percent >= 0)
        control.reportStage(VideoCompressionStage::Encode, basePercent + percent);
    // The end is kept because a line cut off by this read is completed by the next one.
    if (outputBuffer.size() > kMediaProcessErrorTail)
        outputBuffer = outputBuffer.right(kMediaProcessErrorTail);
    appendProcessErrorTail(errorTail, process.readAllStandardError());
}

bool runFfmpegPass(const VideoCompressionRequest& request, const QStringList& arguments, int pass,
    VideoCompressionControl& control, LocalizedText& error, double durationSeconds)
{
    const int base = pass == 1 ? 0 : 50;
    control.reportStage(VideoCompressionStage::Encode, base);
    if (arguments.isEmpty()) {
        error = LocalizedText::translated("media_tools.media_path_not_absolute");
        return false;
    }
    QStringList childArguments { QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-nostats") };
    childArguments += arguments;
    QProcess process;
    // Progress arrives on standard output and errors on standard error; merged, progress lines
    // would crowd the error excerpt.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    prepareMediaProcess(process, mediaWorkingFolder(arguments));
    if (!startMediaProcess(process, request.ffmpegProgram, childArguments, control, error))
        return false;
    QString output;
    QString errors;
    FfmpegStallWatch watch(process);
    while (process.state() != QProcess::NotRunning) {
        // Returns after one poll interval even when ffmpeg is silent, so the cancel and stall
        // checks below keep running.
        process.waitForReadyRead(kMediaProcessPollMs);
        pollCompressionPassProgress(process, output, errors, durationSeconds, control, base);
        if (control.isCancelled()) {
            killAndWait(process);
            return false;
        }
        if (watch.stalled()) {
            killAndWait(process);
            error = ffmpegStalledText(watch.quietLimitMs());
            return false;
        }
    }
    // Reads what arrived between the last poll and the exit, which is often the very line that
    // explains a failure.
    pollCompressionPassProgress(process, output, errors, durationSeconds, control, base);
    // A cancel wins even over a pass that has just ended well.
    if (control.isCancelled())
        return false;
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    error = ffmpegFailureText(errors, process.exitCode());
    return false;
}

bool probeVideoDuration(const VideoCompressionRequest& request, const QString& path, double& durationSeconds,
    VideoCompressionControl& control, LocalizedText& error)
{
    control.reportStage(VideoCompressionStage::Probe, -1);
    const QStringList input = chartMediaInput(path, ChartMediaKind::Video);
    if (input.isEmpty()) {
        error = LocalizedText::translated("media_tools.duration_read_failed");
        return false;
    }
    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin") };
    arguments << input;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    prepareMediaProcess(process, QFileInfo(path).absolutePath());
    if (!startMediaProcess(process, request.ffmpegProgram, arguments, control, error))
        return false;
    QString banner;
    const BannerRead read = readProcessBanner(process, control, banner, request.probeTimeoutMs, true);
    if (read == BannerRead::TimedOut)
        error = LocalizedText::translated("media_tools.duration_probe_timeout");
    if (read != BannerRead::Finished)
        return false;
    // ffmpeg is given no output file and therefore exits with an error code even after a good
    // report, so only a crash is ruled out and the code is ignored.
    const double duration = process.exitStatus() == QProcess::NormalExit ? parseFfmpegDuration(banner) : -1.0;
    // A negative value means no duration was found and leads to the banner text below; 0 or
    // infinity was read but cannot be used to divide by.
    if (duration >= 0.0) {
        if (duration > 0.0 && std::isfinite(duration)) {
            durationSeconds = duration;
            return true;
        }
        error = LocalizedText::translated("media_tools.duration_invalid");
        return false;
    }
    // The end of the banner is shown, since ffmpeg prints its complaint after the version and
    // build lines.
    const QString trimmed = banner.trimmed();
    error = trimmed.isEmpty() ? LocalizedText::translated("media_tools.duration_read_failed")
                              : LocalizedText(trimmed.right(kMediaProcessErrorExcerpt));
    return false;
}

} // namespace vorlane::media
