/*
 * Measures a track's loudness with ffmpeg, derives one gain in decibels from it and, when that
 * gain is not zero, re-encodes the track and saves it over the original. The measurement comes
 * back through ffmpeg's error stream, from which both the loudnorm report and the sample rate are
 * parsed. The encoded result goes first to a temporary folder, then in chunks into an atomic
 * writer; the backup is made just before the commit. The shared cancel flag is polled during each
 * ffmpeg run and between the later steps.
 */
#include "app/runtime/media/tools/VolumeBalance.h"

#include "app/runtime/media/ffmpeg/ChartMediaInput.h"
#include "app/runtime/media/ffmpeg/FfmpegStallWatch.h"
#include "app/runtime/media/ffmpeg/MediaProcess.h"
#include "app/runtime/media/files/MediaFileReplacement.h"
#include "app/runtime/media/tools/AudioEncoderArguments.h"
#include "common/FileWriteErrorText.h"
#include "platform/AtomicFileWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <memory>

namespace vorlane::media {
namespace {

// Limits the wait for ffmpeg to start and, separately, the wait for it to end after a kill.
constexpr int kCaptureWaitMs = 30000;
// The head keeps the stream description that sampleRateOf() needs, the tail keeps the loudnorm
// report printed at the end. Shrinking either can lose its part on a run with long output.
constexpr qsizetype kHeadBytes = 8192;
constexpr qsizetype kTailBytes = 32768;
constexpr qint64 kCopyChunkBytes = 1048576;

// Bounds the memory for an error stream of unknown length. Short output sits in both parts, so
// joined() repeats it; the parsers cope, as one takes the first match and the other searches from
// the end.
struct ErrorCapture {
    QByteArray head;
    QByteArray tail;

    void append(const QByteArray& bytes)
    {
        if (head.size() < kHeadBytes)
            head.append(bytes.left(kHeadBytes - head.size()));
        tail.append(bytes);
        if (tail.size() > kTailBytes)
            tail.remove(0, tail.size() - kTailBytes);
    }
    QByteArray joined() const { return head + tail; }
};

void drainFfmpegErrorOutput(QProcess& process, ErrorCapture& capture)
{
    capture.append(process.readAllStandardError());
}

bool cancelled(const std::atomic_bool& flag)
{
    return flag.load(std::memory_order_acquire);
}

// A default-constructed result already has the status Canceled.
AudioVolumeBalanceResult canceledResult()
{
    return {};
}

// A step the disk stopped, as its error text or errno tells.
bool diskFull(const QString& errorText, int systemError = 0)
{
    // An exhausted quota counts as a full disk too. The error number defaults to 0, for callers
    // that have only a text.
    return systemError == ENOSPC || systemError == EDQUOT || isDiskFullErrorText(errorText);
}

// A failed replacement step: the disk is full, which the sentence says whole
// (the track is untouched), else the generic failure with what went wrong.
AudioVolumeBalanceResult replacementFailure(const QString& trackName, const QByteArray& detail, bool fullDisk)
{
    if (fullDisk)
        return volumeBalanceFailure(
            LocalizedText::translated("media_tools.volume_balance_disk_full").arg(trackName), {});
    return volumeBalanceFailure(LocalizedText::translated("media_tools.replace_failed").arg(trackName), detail);
}

AudioVolumeBalanceResult stalledFailure(const CapturedFfmpegRun& run)
{
    return volumeBalanceFailure(ffmpegStalledText(run.stalledAfterMs), run.errorOutput);
}

bool parseFinite(const QString& text, double* value)
{
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

// A zero gain is a valid plan with an empty filter, which is how the caller learns to leave the
// track alone. 2.5 gives "volume=2.5dB", with as many digits as the number needs to read back the
// same.
VolumeGainPlan gainPlan(double gain)
{
    VolumeGainPlan plan;
    plan.ok = true;
    if (gain != 0.0)
        plan.filter = QStringLiteral("volume=%1dB").arg(QString::number(gain, 'g', QLocale::FloatingPointShortest));
    return plan;
}

// The loudnorm report: the bytes from the last "{" to the last "}".
QJsonObject loudnormReport(const QByteArray& output)
{
    const qsizetype close = output.lastIndexOf('}');
    const qsizetype open = output.lastIndexOf('{');
    // Without a complete report this yields an empty object, which planVolumeGain() turns into a
    // plan that is not ok. Starting at the last "{" requires the report to have no nested objects.
    if (open < 0 || close < open)
        return {};
    return QJsonDocument::fromJson(output.mid(open, close - open + 1)).object();
}

QString sampleRateOf(const QByteArray& output)
{
    // The lazy part stops at the first number followed by " Hz" on the line: "Stream #0:0: Audio:
    // mp3, 44100 Hz, stereo" gives "44100". The first match is the input's stream, which ffmpeg
    // lists before its outputs.
    static const QRegularExpression pattern(QStringLiteral("Stream #.*Audio:[^\\r\\n]*?([0-9]+) Hz"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(output));
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

AudioVolumeBalanceResult volumeBalanceFailure(const LocalizedText& message, const QByteArray& detail)
{
    AudioVolumeBalanceResult result;
    result.status = AudioVolumeBalanceResult::Failed;
    result.message = message;
    result.detail = QString::fromUtf8(detail).trimmed();
    return result;
}

// A cancelled run returns the same empty result as one with no arguments, so callers must look at
// the cancel flag themselves before they treat `ok` being false as a failure.
CapturedFfmpegRun runFfmpegCapturingErrors(
    const QString& ffmpegPath, const QStringList& arguments, const std::atomic_bool& cancelRequested)
{
    CapturedFfmpegRun run;
    if (cancelled(cancelRequested) || arguments.isEmpty())
        return run;
    QProcess process;
    // Makes waitForReadyRead() below wake on the error stream; standard output is discarded.
    process.setReadChannel(QProcess::StandardError);
    process.setStandardOutputFile(QProcess::nullDevice());
    prepareMediaProcess(process, mediaWorkingFolder(arguments));
    process.start(ffmpegPath, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kCaptureWaitMs)) {
        run.errorOutput = process.errorString().toUtf8();
        return run;
    }
    ErrorCapture capture;
    FfmpegStallWatch watch(process);
    while (process.state() != QProcess::NotRunning) {
        if (cancelled(cancelRequested)) {
            process.kill();
            process.waitForFinished(kCaptureWaitMs);
            return {};
        }
        // A bounded wait, so the cancel flag and the stall watch are checked again even when
        // ffmpeg prints nothing.
        process.waitForReadyRead(kMediaProcessPollMs);
        drainFfmpegErrorOutput(process, capture);
        if (watch.stalled()) {
            process.kill();
            process.waitForFinished(kCaptureWaitMs);
            run.stalledAfterMs = watch.quietLimitMs();
            run.errorOutput = capture.joined();
            return run;
        }
    }
    // Collects what arrived between the last read in the loop and the exit, which can include the
    // loudnorm report.
    drainFfmpegErrorOutput(process, capture);
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    run.errorOutput = capture.joined();
    return run;
}

// Runs at ffmpeg's default log level, because the report and the stream line are informational
// output that "-loglevel error" would suppress.
CapturedFfmpegRun measureLoudness(
    const QString& ffmpegPath, const QString& trackPath, const std::atomic_bool& cancelRequested)
{
    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
        QStringLiteral("-xerror") };
    const QStringList input = chartMediaInput(trackPath, ChartMediaKind::Track);
    if (input.isEmpty())
        return {};
    arguments << input << QStringLiteral("-map") << QStringLiteral("0:a:0") << QStringLiteral("-af")
              << QStringLiteral("loudnorm=print_format=json") << QStringLiteral("-f") << QStringLiteral("null")
              << QStringLiteral("-");
    return runFfmpegCapturingErrors(ffmpegPath, arguments, cancelRequested);
}

// Takes the smaller of the gain that reaches the loudness goal and the headroom up to a peak of
// -1.5. Loudness -14 with peak -12 gives min(10.5, 8) = 8 dB; with peak -3 the headroom of 1.5 dB
// wins. Missing or unreadable values give a plan that is not ok.
VolumeGainPlan planVolumeGain(const QJsonObject& measurement)
{
    const QString peakText = measurement.value(QStringLiteral("input_tp")).toString();
    const QString loudnessText = measurement.value(QStringLiteral("input_i")).toString();
    const QString silence = QStringLiteral("-inf");
    // Complete silence has nothing to scale and counts as unchanged.
    if (peakText == silence && loudnessText == silence)
        return gainPlan(0.0);
    double peak = 0.0;
    if (!parseFinite(peakText, &peak))
        return {};
    const double headroom = -1.5 - peak;
    if (loudnessText == silence) {
        // With a peak but no measurable loudness, the peak alone is moved to -1.5, raised by at
        // most 72 dB: peak -80 has a headroom of 78.5 and gets 72, peak -0.5 gets -1.
        const double gain = peak <= -1.5 ? std::clamp(headroom, 0.0, 72.0) : headroom;
        return gainPlan(gain);
    }
    double loudness = 0.0;
    if (!parseFinite(loudnessText, &loudness))
        return {};
    if (loudness >= -6.1 && loudness <= -5.0)
        return gainPlan(0.0);
    // Too loud, so the gain is negative: loudness -3 asks for -2.5 dB, and a peak of 2 lowers that
    // to -3.5.
    if (loudness > -5.0)
        return gainPlan(std::min(headroom, -5.5 - loudness));
    const double gain = std::min(headroom, -6.0 - loudness);
    // A quiet track is never turned down here: when the peak leaves less than 0.1 dB of room, the
    // track stays as it is.
    return gain < 0.1 ? gainPlan(0.0) : gainPlan(gain);
}

AudioVolumeBalanceResult balanceAudioVolumeFile(const QString& ffmpegPath, const QString& trackPath,
    const QString& backupPath, const std::atomic_bool& cancelRequested)
{
    const QFileInfo track(trackPath);
    const QString suffix = track.suffix().toLower();
    const QStringList encoder = audioEncoderArguments(suffix, true);
    const LocalizedText analyzeFailed = LocalizedText::translated("media_tools.volume_balance_analyze_failed");
    if (encoder.isEmpty() || !track.isFile() || track.isSymLink())
        return volumeBalanceFailure(analyzeFailed, {});
    // Size and time are remembered before the analysis and compared again before the commit, to
    // notice a track changed in the meantime.
    const qint64 size = track.size();
    const QDateTime modified = track.lastModified();
    const QString name = track.fileName();

    const CapturedFfmpegRun analysis = measureLoudness(ffmpegPath, trackPath, cancelRequested);
    // Asked before the run's result, since a killed ffmpeg would otherwise be reported as a failed
    // analysis.
    if (cancelled(cancelRequested))
        return canceledResult();
    if (analysis.stalledAfterMs > 0)
        return stalledFailure(analysis);
    const VolumeGainPlan plan = planVolumeGain(loudnormReport(analysis.errorOutput));
    if (!analysis.ok || !plan.ok)
        return volumeBalanceFailure(analyzeFailed, analysis.errorOutput);
    if (plan.filter.isEmpty()) {
        AudioVolumeBalanceResult unchanged;
        unchanged.status = AudioVolumeBalanceResult::Unchanged;
        return unchanged;
    }
    const QString sampleRate = sampleRateOf(analysis.errorOutput);
    if (sampleRate.isEmpty())
        return volumeBalanceFailure(analyzeFailed, analysis.errorOutput);

    // Lies in the track's folder and is removed with its contents when this function returns, on
    // whichever path.
    QTemporaryDir work(QDir(track.absolutePath()).filePath(QStringLiteral(".vorlane-audio-XXXXXX")));
    if (!work.isValid())
        return replacementFailure(name, work.errorString().toUtf8(), diskFull(work.errorString()));
    const QString output = work.filePath(QStringLiteral("audio.") + suffix);
    QStringList arguments { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-nostats"),
        QStringLiteral("-xerror") };
    arguments << chartMediaInput(trackPath, ChartMediaKind::Track);
    // Here only errors are logged, so the captured text can serve directly as the failure detail
    // and for the full-disk test.
    arguments << QStringLiteral("-map") << QStringLiteral("0:a:0") << QStringLiteral("-loglevel")
              << QStringLiteral("error") << QStringLiteral("-af") << plan.filter << QStringLiteral("-ar") << sampleRate;
    arguments << encoder << output;
    const CapturedFfmpegRun encode = runFfmpegCapturingErrors(ffmpegPath, arguments, cancelRequested);
    if (cancelled(cancelRequested))
        return canceledResult();
    if (encode.stalledAfterMs > 0)
        return stalledFailure(encode);
    if (!encode.ok || QFileInfo(output).size() < 1)
        return replacementFailure(name, encode.errorOutput, diskFull(QString::fromUtf8(encode.errorOutput)));

    QFile source(output);
    // A full disk at the commit fails it instead of leaving a short track.
    const std::unique_ptr<platform::AtomicFileWriter> writer = platform::makeSaveFileWriter(trackPath);
    platform::AtomicFileWriter& target = *writer;
    // Reads the writer's error at the moment of the call; the copy loop therefore builds the
    // failure before it cancels the writer.
    const auto targetFailure = [&] {
        return replacementFailure(
            name, target.errorString().toUtf8(), diskFull(target.errorString(), target.systemError()));
    };
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return targetFailure();
    while (!source.atEnd()) {
        if (cancelled(cancelRequested)) {
            target.cancelWriting();
            return canceledResult();
        }
        const QByteArray chunk = source.read(kCopyChunkBytes);
        // An empty chunk before the end of the source means the read failed; without this test the
        // loop would not advance.
        if (chunk.isEmpty() || target.device().write(chunk) != chunk.size()) {
            const AudioVolumeBalanceResult failure = targetFailure();
            target.cancelWriting();
            return failure;
        }
    }

    const QFileInfo now(trackPath);
    if (now.size() != size || now.lastModified() != modified || now.isSymLink()) {
        target.cancelWriting();
        return volumeBalanceFailure(LocalizedText::translated("media_tools.volume_balance_track_changed"), {});
    }
    const QFileInfo backup(backupPath);
    // The first backup is the original; it is never overwritten.
    int backupError = 0;
    // An existing regular file is accepted as it is, a link or a folder is refused, and only a
    // missing backup is copied. This has to precede the commit, after which the track no longer
    // holds the old audio.
    const bool backupUsable = !backup.isSymLink()
        && (backup.exists() ? backup.isFile() : copyFileWithRetry(trackPath, backupPath, nullptr, &backupError));
    if (!backupUsable) {
        target.cancelWriting();
        if (diskFull(QString(), backupError))
            return replacementFailure(name, {}, true);
        return volumeBalanceFailure(
            LocalizedText::translated("media_tools.failed_to_write_file_1").arg(backup.fileName()), {});
    }
    // The last point at which a cancel is honoured; the commit that follows replaces the track.
    if (cancelled(cancelRequested)) {
        target.cancelWriting();
        return canceledResult();
    }
    if (!target.commit())
        return targetFailure();
    AudioVolumeBalanceResult saved;
    saved.status = AudioVolumeBalanceResult::Saved;
    return saved;
}

} // namespace vorlane::media
