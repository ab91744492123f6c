/*
 * Measures how far a video's sound is shifted against a separate track and re-encodes the video so
 * that both line up. ffmpeg runs as a child process to print the stream banner, to decode sound
 * into mono floats and to write the corrected video. Decoded sound is reduced to a coarse
 * envelope; two envelopes are slid against each other, and the sign of the resulting offset
 * selects cutting or padding. The encode needs the probe's duration and bitrates and the matched
 * offset, so it comes last. The long steps poll the shared control and return false once it is
 * cancelled.
 */
#include "app/runtime/media/alignment/AudioAlignmentSignal.h"

#include "app/runtime/media/ffmpeg/ChartMediaInput.h"
#include "app/runtime/media/ffmpeg/FfmpegProgressRunner.h"
#include "app/runtime/media/ffmpeg/FfmpegStallWatch.h"
#include "app/runtime/media/ffmpeg/MediaProcess.h"
#include "common/Logging.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

namespace vorlane::media {
namespace {

constexpr int kProbeTimeoutMs = 30000;
constexpr qint64 kReadChunk = 65536;
constexpr int kSampleRate = 12000;
// Envelope values per second. Lags and overlaps are counted in these values, so one step of lag is
// 20 ms, and 750 steps are 15 seconds.
constexpr int kEnvelopeRate = 50;
constexpr qsizetype kCancelCheckElements = 4096;
constexpr qsizetype kCrossBlock = 4096;
// Lowest correlation accepted as a match, on a scale from -1 to 1.
constexpr double kMinimumScore = 0.35;
const QString kLogTag = QStringLiteral("media/audio_alignment");

bool debugOutput()
{
    // Relaxed order is enough because the switch only decides whether a line is logged; no other
    // data is published through it.
    return logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed);
}

void logDebug(const QString& line)
{
    logging::writeLogLine(logging::LogChannel::Runtime, kLogTag, line);
}

// The wait after the kill lets the child really end before the caller returns, and its limit keeps
// a child that does not end from blocking forever.
void killAndWait(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(kMediaProcessKillWaitMs);
    }
}

struct BannerPatterns {
    QRegularExpression duration { QStringLiteral("Duration:\\s*(\\d+):(\\d+):(\\d+(?:\\.\\d+)?)") };
    // The multiline option lets ^ match at each line of the banner, not just at its start.
    QRegularExpression videoLine { QStringLiteral("^\\s*Stream #0:\\d+[^\\r\\n]*?: Video:([^\\r\\n]*)"),
        QRegularExpression::MultilineOption };
    // Needs a space in front and a space or comma behind. In "(avc1 / 0x31637661), yuv420p,
    // 1920x1080 [SAR" the codec tag is followed by a bracket and is passed over, leaving 1920 and
    // 1080.
    QRegularExpression frameSize { QStringLiteral("\\s(\\d+)x(\\d+)(?:[\\s,])") };
    QRegularExpression audioLine { QStringLiteral("^\\s*Stream #0:\\d+[^\\r\\n]*?: Audio:([^\\r\\n]*)"),
        QRegularExpression::MultilineOption };
    QRegularExpression bitrate { QStringLiteral("(\\d+(?:\\.\\d+)?)\\s+kb/s") };
};

// Built at the first call and kept, so the expressions are not set up again for each probe.
const BannerPatterns& bannerPatterns()
{
    static const BannerPatterns patterns;
    return patterns;
}

// Takes the first rate on the line: "1205 kb/s" gives 1205000. 0 means that ffmpeg printed none,
// and encodeAlignedVideo then estimates one.
qint64 bitsPerSecond(const QString& streamLine)
{
    const QRegularExpressionMatch match = bannerPatterns().bitrate.match(streamLine);
    return match.hasMatch() ? qint64(std::round(match.captured(1).toDouble() * 1000.0)) : 0;
}

QString shortest(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// Runs ffmpeg with an input and no output, which makes it print the stream details and quit. The
// probe is filled only after all checks have passed, so a failed call leaves it as it was.
bool probeMediaStreams(
    const AlignmentRequest& request, MediaStreamProbe& probe, VideoAlignmentControl& control, LocalizedText& error)
{
    control.reportStage(VideoAudioAlignmentStage::Probe, -1);
    QElapsedTimer timer;
    timer.start();
    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin") };
    arguments << chartMediaInput(request.videoPath, ChartMediaKind::Video);
    QProcess process;
    // ffmpeg writes its banner to standard error; merging the channels lets one reader receive
    // everything.
    process.setProcessChannelMode(QProcess::MergedChannels);
    prepareMediaProcess(process, QFileInfo(request.videoPath).absolutePath());
    if (!startMediaProcess(process, request.ffmpegProgram, arguments, control, error))
        return false;
    QString banner;
    // Only the timeout gets its text here; any other unfinished read returns with error as the
    // call left it.
    const BannerRead read = readProcessBanner(process, control, banner, kProbeTimeoutMs, false);
    if (read == BannerRead::TimedOut)
        error = LocalizedText::translated("media_tools.duration_probe_timeout");
    if (read != BannerRead::Finished)
        return false;

    const BannerPatterns& patterns = bannerPatterns();
    const QRegularExpressionMatch duration = patterns.duration.match(banner);
    const QRegularExpressionMatch videoLine = patterns.videoLine.match(banner);
    const QRegularExpressionMatch frameSize
        = videoLine.hasMatch() ? patterns.frameSize.match(videoLine.captured(1)) : QRegularExpressionMatch();
    // The exit code is not tested: without an output file ffmpeg ends with an error code even when
    // the banner is complete. A duration of "N/A" does not match the pattern and counts as a
    // failure.
    if (process.exitStatus() != QProcess::NormalExit || !duration.hasMatch() || !frameSize.hasMatch()) {
        const QString trimmed = banner.trimmed();
        // The end of the output is kept because ffmpeg prints the cause of a failure last.
        error = trimmed.isEmpty() ? LocalizedText::translated("media_tools.duration_read_failed")
                                  : LocalizedText(trimmed.right(kMediaProcessErrorExcerpt));
        return false;
    }
    // "00:03:25.40" gives 0 + 180 + 25.4 = 205.4 seconds.
    const double seconds = duration.captured(1).toDouble() * 3600.0 + duration.captured(2).toDouble() * 60.0
        + duration.captured(3).toDouble();
    // A zero length is refused because encodeAlignedVideo divides by it.
    if (!(seconds > 0.0) || frameSize.captured(1).toInt() < 0 || frameSize.captured(2).toInt() < 0) {
        error = LocalizedText::translated("media_tools.duration_read_failed");
        return false;
    }
    probe.durationSeconds = seconds;
    probe.videoBitrate = bitsPerSecond(videoLine.captured(1));
    const QRegularExpressionMatch audioLine = patterns.audioLine.match(banner);
    // A video without sound still passes the probe; the caller learns of it from this flag.
    probe.hasAudio = audioLine.hasMatch();
    probe.audioBitrate = probe.hasAudio ? bitsPerSecond(audioLine.captured(1)) : 0;
    if (debugOutput())
        logDebug(QStringLiteral("probed file=%1 seconds=%2 video_bps=%3 audio_bps=%4 has_audio=%5 elapsed_ms=%6")
                     .arg(QFileInfo(request.videoPath).fileName(), QString::number(seconds, 'f', 3),
                         QString::number(probe.videoBitrate), QString::number(probe.audioBitrate),
                         QString::number(probe.hasAudio ? 1 : 0), QString::number(timer.elapsed())));
    return true;
}

// Moves whatever has arrived into the accumulator and the error tail without waiting for more.
// False means that the run was cancelled or the accumulator stopped, and the caller must then end
// the process.
bool drainEnvelopeOutput(
    QProcess& process, EnvelopeAccumulator& accumulator, QString& errorTail, VideoAlignmentControl& control)
{
    process.setReadChannel(QProcess::StandardOutput);
    const auto cancelled = [&control] { return control.isCancelled(); };
    while (process.bytesAvailable() > 0) {
        const QByteArray chunk = process.read(kReadChunk);
        if (!accumulator.addBytes(chunk.constData(), chunk.size(), cancelled))
            return false;
        if (control.isCancelled())
            return false;
    }
    appendProcessErrorTail(errorTail, process.readAllStandardError());
    return !control.isCancelled();
}

// Decodes the first audio stream of a track or video into an envelope. The envelope is assigned
// only on success. Cancel and sound that is too short return false without setting error.
bool decodeAudioEnvelope(const QString& ffmpegPath, const QString& inputPath, AudioEnvelope& envelope,
    VideoAlignmentControl& control, LocalizedText& error, double expectedSeconds)
{
    control.reportStage(VideoAudioAlignmentStage::DecodeAudio, -1);
    if (control.isCancelled())
        return false;
    QElapsedTimer timer;
    timer.start();
    // Both sides of the comparison come through here, so the suffix decides how the input is
    // opened.
    const ChartMediaKind kind = QFileInfo(inputPath).suffix().compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0
        ? ChartMediaKind::Video
        : ChartMediaKind::Track;
    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
        QStringLiteral("error") };
    arguments << chartMediaInput(inputPath, kind);
    // Raw 32-bit floats without a header, one channel at 12000 Hz: a second of sound is 48000
    // bytes on standard output.
    arguments << QStringLiteral("-map") << QStringLiteral("0:a:0") << QStringLiteral("-vn") << QStringLiteral("-sn")
              << QStringLiteral("-dn") << QStringLiteral("-ac") << QStringLiteral("1") << QStringLiteral("-ar")
              << QString::number(kSampleRate) << QStringLiteral("-f") << QStringLiteral("f32le")
              << QStringLiteral("pipe:1");
    QProcess process;
    // Standard output carries samples here, so message text mixed into it would be read as sound.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    prepareMediaProcess(process, QFileInfo(inputPath).absolutePath());
    if (!startMediaProcess(process, ffmpegPath, arguments, control, error))
        return false;
    EnvelopeAccumulator accumulator(expectedSeconds);
    QString errorTail;
    FfmpegStallWatch watch(process);
    while (process.state() != QProcess::NotRunning) {
        // The short wait returns even when ffmpeg is silent, so that cancel and stall are still
        // checked.
        process.waitForReadyRead(kMediaProcessPollMs);
        if (!drainEnvelopeOutput(process, accumulator, errorTail, control)) {
            killAndWait(process);
            return false;
        }
        if (watch.stalled()) {
            killAndWait(process);
            error = ffmpegStalledText(watch.quietLimitMs());
            return false;
        }
    }
    // Output may arrive between the last pass of the loop and the exit; without this call the end
    // of the sound would be lost.
    if (!drainEnvelopeOutput(process, accumulator, errorTail, control))
        return false;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString trimmed = errorTail.trimmed();
        if (!trimmed.isEmpty())
            error = LocalizedText(trimmed.right(kMediaProcessErrorExcerpt));
        return false;
    }
    // Less than one second of sound is too little to match; findAudioOffsetByCorrelation has the
    // same lower limit.
    if (accumulator.totalSamples < kSampleRate)
        return false;
    // Must come before the move, which takes the values out of the accumulator. totalSamples stays
    // readable for the log line.
    accumulator.closeWindow();
    envelope = std::move(accumulator.values);
    if (debugOutput())
        logDebug(QStringLiteral("decoded_envelope file=%1 seconds=%2 envelope_samples=%3 elapsed_ms=%4")
                     .arg(QFileInfo(inputPath).fileName(),
                         QString::number(double(accumulator.totalSamples) / kSampleRate, 'f', 3),
                         QString::number(envelope.size()), QString::number(timer.elapsed())));
    return true;
}

// Computes the normalized correlation of both envelopes at each lag and keeps the best. Track
// value j is paired with video value j + lag, so a positive lag means that the video's sound comes
// late. A best lag of 60 gives an offset of 1.2 seconds.
bool findAudioOffsetByCorrelation(const AudioEnvelope& track, const AudioEnvelope& video, double& offsetSeconds,
    VideoAlignmentControl& control)
{
    control.reportStage(VideoAudioAlignmentStage::Match, 0);
    if (control.isCancelled())
        return false;
    QElapsedTimer timer;
    timer.start();
    const qsizetype n = track.size();
    const qsizetype m = video.size();
    if (n < kEnvelopeRate || m < kEnvelopeRate || n >= 2147483647 || m >= 2147483647)
        return false;
    // Half of the shorter envelope, held between 1 and 3 seconds: 200 and 5000 values need 100 in
    // common. Very short overlaps could score high by chance.
    const qsizetype minimumOverlap = std::clamp<qsizetype>(std::min(n, m) / 2, 50, 150);
    const qsizetype longest = std::max(n, m);
    // Cannot go below 0, because both envelopes have at least 50 values and the overlap never
    // exceeds the shorter one. Two envelopes of 50 values leave lag 0 as the only candidate.
    const qsizetype maxLag = std::min<qsizetype>(longest - minimumOverlap, 750);

    // Running totals with a leading 0: the sum over [a, b) is total[b] - total[a]. Each lag then
    // gets its sums and squares without another pass over the values.
    QVector<double> trackSums(n + 1, 0.0);
    QVector<double> trackSquares(n + 1, 0.0);
    QVector<double> videoSums(m + 1, 0.0);
    QVector<double> videoSquares(m + 1, 0.0);
    for (qsizetype i = 0; i < std::max(n, m); ++i) {
        if (i % kCancelCheckElements == 0 && control.isCancelled())
            return false;
        if (i < n) {
            trackSums[i + 1] = trackSums[i] + track[i];
            trackSquares[i + 1] = trackSquares[i] + track[i] * track[i];
        }
        if (i < m) {
            videoSums[i + 1] = videoSums[i] + video[i];
            videoSquares[i + 1] = videoSquares[i] + video[i] * video[i];
        }
    }

    // Indexed by lag + maxLag. Lags that are skipped keep -1, which the refinement below relies
    // on.
    QVector<double> scores(2 * maxLag + 1, -1.0);
    double bestScore = -1.0;
    qsizetype bestLag = 0;
    qsizetype bestOverlap = 0;
    for (qsizetype lag = -maxLag; lag <= maxLag; ++lag) {
        control.reportStage(VideoAudioAlignmentStage::Match, int((lag + maxLag) * 100 / (2 * maxLag + 1)));
        if (control.isCancelled())
            return false;
        // Range of j for which j lies in the track and j + lag in the video. With 1000 track and
        // 1200 video values, lag -300 gives 300 to 1000, an overlap of 700; lag 300 gives 0 to
        // 900.
        const qsizetype j0 = std::max<qsizetype>(0, -lag);
        const qsizetype j1 = std::min(n, m - lag);
        const qsizetype overlap = j1 - j0;
        if (overlap < minimumOverlap)
            continue;
        const double sx = trackSums[j1] - trackSums[j0];
        const double sxx = trackSquares[j1] - trackSquares[j0];
        const double sy = videoSums[j1 + lag] - videoSums[j0 + lag];
        const double syy = videoSquares[j1 + lag] - videoSquares[j0 + lag];
        const double vx = sxx - sx * sx / double(overlap);
        const double vy = syy - sy * sy / double(overlap);
        // A flat stretch, such as silence, has no variance, and the score would divide by almost
        // zero.
        if (vx <= 1e-12 || vy <= 1e-12)
            continue;
        double cross = 0.0;
        // Summed in blocks so that cancel is also noticed within one long lag.
        for (qsizetype block = j0; block < j1; block += kCrossBlock) {
            const qsizetype end = std::min(j1, block + kCrossBlock);
            for (qsizetype j = block; j < end; ++j)
                cross += track[j] * video[j + lag];
            if (control.isCancelled())
                return false;
        }
        // Dividing by both variances takes the level out, so a quieter copy of the same sound
        // scores just as high.
        const double score = (cross - sy * sx / double(overlap)) / std::sqrt(vy * vx);
        scores[lag + maxLag] = score;
        // Equal scores keep the earlier, more negative lag.
        if (score > bestScore) {
            bestScore = score;
            bestLag = lag;
            bestOverlap = overlap;
        }
    }
    if (control.isCancelled())
        return false;
    // Also covers the case that no lag could be scored, where bestScore is still -1.
    if (bestScore < kMinimumScore) {
        if (debugOutput())
            logDebug(QStringLiteral("match_rejected score=%1 overlap_seconds=%2 elapsed_ms=%3")
                         .arg(QString::number(bestScore, 'f', 4), shortest(double(bestOverlap) / kEnvelopeRate),
                             QString::number(timer.elapsed())));
        return false;
    }
    double lag = double(bestLag);
    const qsizetype i = bestLag + maxLag;
    // Lays a parabola through the best score and its neighbours to get below the 20 ms step.
    // Scores 0.6, 0.9 and 0.8 give a curvature of -0.4 and a shift of 0.25, so lag 60 becomes
    // 60.25, or 1.205 seconds. The first and last lag, and neighbours that are negative or
    // unscored, keep the whole step.
    if (i > 0 && i + 1 < scores.size() && scores[i - 1] >= 0.0 && scores[i + 1] >= 0.0) {
        const double curvature = scores[i - 1] - 2.0 * scores[i] + scores[i + 1];
        if (curvature < -1e-9)
            lag += std::clamp(0.5 * (scores[i - 1] - scores[i + 1]) / curvature, -0.5, 0.5);
    }
    offsetSeconds = lag / kEnvelopeRate;
    control.reportStage(VideoAudioAlignmentStage::Match, 100);
    if (debugOutput())
        logDebug(QStringLiteral("matched offset_seconds=%1 score=%2 overlap_seconds=%3 max_lag_seconds=%4 elapsed_ms=%5")
                     .arg(QString::number(offsetSeconds, 'f', 6), QString::number(bestScore, 'f', 4),
                         shortest(double(bestOverlap) / kEnvelopeRate), shortest(double(maxLag) / kEnvelopeRate),
                         QString::number(timer.elapsed())));
    return !control.isCancelled();
}

// A positive offset cuts that much from the start of picture and sound; otherwise black frames and
// silence are put in front. An offset of 0 takes the padding branch with a length of 0.
QString alignedVideoFilterGraph(double offsetSeconds)
{
    const QString seconds = QString::number(std::abs(offsetSeconds), 'f', 6);
    // yuv420p stores colour at half the width and height, so libx264 needs even sizes: 853x481
    // becomes 852x480.
    const QString evenSize = QStringLiteral("scale=trunc(iw/2)*2:trunc(ih/2)*2,format=yuv420p");
    QString picture;
    QString sound;
    if (offsetSeconds > 0.0) {
        // trim keeps the old timestamps; setpts moves them back so that the output starts at 0.
        // The sound gets the same treatment.
        picture = QStringLiteral("trim=start=%1,setpts=PTS-%1/TB,").arg(seconds) + evenSize;
        sound = QStringLiteral("atrim=start=%1,asetpts=PTS-%1/TB").arg(seconds);
    } else {
        picture = QStringLiteral("tpad=start_mode=add:start_duration=%1:color=black,").arg(seconds) + evenSize;
        // adelay counts in milliseconds while tpad takes seconds: -0.25 gives 250 here and
        // 0.250000 above. all=1 delays each channel, not just the first.
        sound = QStringLiteral("adelay=%1:all=1").arg(qint64(std::round(std::abs(offsetSeconds) * 1000.0)));
    }
    return QStringLiteral("[0:v:0]%1[v];[0:a:0]%2[a]").arg(picture, sound);
}

// pending carries text over between polls, as a read can end in the middle of a progress line. A
// negative percentage means that there is nothing new to report.
void pollAlignedEncodeProgress(QProcess& process, QString& pending, QString& errorTail, double expectedSeconds,
    VideoAlignmentControl& control)
{
    pending += QString::fromLatin1(process.readAllStandardOutput());
    const int percent = ffmpegProgressPercent(takeLastOutTimeMicroseconds(pending), expectedSeconds, 100);
    if (percent >= 0)
        control.reportStage(VideoAudioAlignmentStage::Encode, percent);
    appendProcessErrorTail(errorTail, process.readAllStandardError());
}

// Writes the shifted video to outputPath at about the bitrates of the source. A run that is
// cancelled, stalls or fails may leave a partial file there; nothing here deletes it.
bool encodeAlignedVideo(const AlignmentRequest& request, const MediaStreamProbe& probe, const QString& outputPath,
    VideoAlignmentControl& control, LocalizedText& error, double offsetSeconds)
{
    control.reportStage(VideoAudioAlignmentStage::Encode, 0);
    const qint64 inputBytes = QFileInfo(request.videoPath).size();
    // Average rate of the whole input, less 2 percent: 30000000 bytes over 200 seconds give
    // 1176000 bits per second.
    const qint64 total = qint64(double(inputBytes) * 8.0 / probe.durationSeconds * 0.98);
    qint64 audio = probe.audioBitrate;
    // With no printed audio rate, it is what the video leaves of the total, or a tenth if that is
    // unknown too. From a total of 1176000, a video rate of 1000000 leaves 176000, limited to
    // 128000; without a video rate the result is 117600.
    if (audio <= 0)
        audio = std::clamp<qint64>(probe.videoBitrate > 0 ? total - probe.videoBitrate : total / 10, 16000, 128000);
    // A known rate is kept. Otherwise the rest goes to the picture, here 1176000 - 117600 =
    // 1058400; the lower limit also catches a total smaller than the audio rate.
    const qint64 videoRate = probe.videoBitrate > 0 ? probe.videoBitrate : std::max<qint64>(total - audio, 32000);
    if (debugOutput())
        logDebug(QStringLiteral("encoding file=%1 offset_seconds=%2 source_video_bps=%3 source_audio_bps=%4 "
                                "target_video_bps=%5 target_audio_bps=%6 input_bytes=%7")
                     .arg(QFileInfo(request.videoPath).fileName(), QString::number(offsetSeconds, 'f', 3),
                         QString::number(probe.videoBitrate), QString::number(probe.audioBitrate),
                         QString::number(videoRate), QString::number(audio), QString::number(inputBytes)));

    // Progress goes to standard output as plain key=value lines, which is why the channels are
    // kept separate below. -y lets ffmpeg overwrite an existing outputPath without asking.
    QStringList arguments { QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-nostats"),
        QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y") };
    arguments << chartMediaInput(request.videoPath, ChartMediaKind::Video);
    arguments << QStringLiteral("-filter_complex") << alignedVideoFilterGraph(offsetSeconds) << QStringLiteral("-map")
              << QStringLiteral("[v]") << QStringLiteral("-map") << QStringLiteral("[a]") << QStringLiteral("-c:v")
              << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("veryfast")
              << QStringLiteral("-b:v") << QString::number(videoRate) << QStringLiteral("-pix_fmt")
              << QStringLiteral("yuv420p") << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
              << QString::number(audio) << QStringLiteral("-movflags") << QStringLiteral("+faststart") << outputPath;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    prepareMediaProcess(process, QFileInfo(request.videoPath).absolutePath());
    if (!startMediaProcess(process, request.ffmpegProgram, arguments, control, error))
        return false;
    // Length of the result, the base for the percentage: a 200 second video becomes 198.8 with an
    // offset of 1.2 and 201.2 with -1.2.
    const double expected = std::max(probe.durationSeconds - offsetSeconds, 0.0);
    QString pending;
    QString errorTail;
    FfmpegStallWatch watch(process);
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(kMediaProcessPollMs);
        pollAlignedEncodeProgress(process, pending, errorTail, expected, control);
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
    // Collects what came just before the exit, above all the last error lines that
    // ffmpegFailureText needs.
    pollAlignedEncodeProgress(process, pending, errorTail, expected, control);
    // Tested before the exit code, so that a cancel arriving at the very end is not reported as
    // success.
    if (control.isCancelled())
        return false;
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        if (debugOutput())
            logDebug(QStringLiteral("encoded file=%1 input_bytes=%2 output_bytes=%3 offset_seconds=%4")
                         .arg(QFileInfo(request.videoPath).fileName(), QString::number(inputBytes),
                             QString::number(QFileInfo(outputPath).size()), QString::number(offsetSeconds, 'f', 6)));
        return true;
    }
    error = ffmpegFailureText(errorTail, process.exitCode());
    return false;
}

} // namespace vorlane::media
