/*
 * Produces the audio file of an export by running ffmpeg, or by a plain copy when a mixed WAV
 * needs no intro sound. renderExportAudioFile builds the command from a filter graph, a set of
 * codec arguments and a stage, which holds the progress and error texts, and then waits for the
 * process. finalizeWavOutput chooses between that run and the copy. Cancelling goes through the
 * progress callback, and failures are written to the result and to the export log.
 */
#include "export/video_export/ExportAudioEncode.h"

#include "app/runtime/media/ffmpeg/ChartMediaInput.h"
#include "export/video_export/ExportLog.h"
#include "export/video_export/ExportProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cmath>

namespace vorlane::video_export {
namespace {

// wavCodecArguments spells the same rate out as text, so a change has to be made in both places.
constexpr int kSampleRate = 48000;
constexpr int kStartTimeoutMs = 5000;

// Fixed notation with a '.' in every locale, as a filter graph needs: 12.5 gives "12.500000", and
// tiny values do not turn into an exponent.
QString sixDecimals(double value)
{
    return QString::number(value, 'f', 6);
}

// True means that the user wants to stop; an empty callback never cancels.
bool askCancel(const ExportProgressCallback& progress, int percent, const QString& text)
{
    return progress && progress(percent, text);
}

// Always returns false, so that a caller can report the cancel and leave in one statement.
// `result` must not be null.
bool cancelBeforeStart(VideoExportResult* result, const char* stage)
{
    result->error = QStringLiteral("canceled");
    result->details = appendLogPathsToError(result->details);
    logExportEvent(QStringLiteral("canceled"), QString::fromLatin1(stage));
    return false;
}

} // namespace

// The stage is filled by position: progress text, start percent, wait percent, then the messages
// for a failed start and a failed run.
AudioRenderStage aacEncodeStage()
{
    return { QStringLiteral("Preparing SFX track..."), 4, 4, QStringLiteral("Failed to start audio encoding."),
        QStringLiteral("Audio encoding failed.") };
}

AudioRenderStage wavFinalizeStage(int startPercent, int waitPercent)
{
    return { QStringLiteral("Finalizing WAV audio..."), startPercent, waitPercent,
        QStringLiteral("Failed to start WAV finalization."), QStringLiteral("WAV finalization failed.") };
}

QStringList aacCodecArguments(int audioKbps)
{
    return { QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
        QStringLiteral("%1k").arg(audioKbps) };
}

// The explicit "-f wav" keeps the container independent of the output file's suffix.
QStringList wavCodecArguments()
{
    return { QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-ar"), QStringLiteral("48000"),
        QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-f"), QStringLiteral("wav") };
}

// Takes ffmpeg input indexes; a negative introInput means no intro. Either way the last chain ends
// in [aout], the label that renderExportAudioFile maps. With input 0 and 12.5 seconds the main
// chain starts with "[0:a]atrim=0:12.500000".
QStringList buildAudioFilterGraph(int mainInput, int introInput, double lengthSeconds, double introVolume)
{
    const QString length = sixDecimals(lengthSeconds);
    const QString mainChain
        = QStringLiteral("[%1:a]atrim=0:%2,asetpts=PTS-STARTPTS,aresample=%3,aformat=channel_layouts=stereo[%4]");
    if (introInput < 0)
        return { mainChain.arg(mainInput).arg(length).arg(kSampleRate).arg(QStringLiteral("aout")) };
    // std::clamp would let NaN through, so it is turned into silence first. A volume of 3.5
    // becomes 2.
    const double volume = std::isnan(introVolume) ? 0.0 : std::clamp(introVolume, 0.0, 2.0);
    // normalize=0 adds the two sounds without lowering either. duration=first ends the mix with
    // the main sound, so a longer intro is cut off there.
    return {
        mainChain.arg(mainInput).arg(length).arg(kSampleRate).arg(QStringLiteral("mainaud")),
        QStringLiteral("[%1:a]aresample=%2,aformat=channel_layouts=stereo,volume=%3[introaud]")
            .arg(introInput)
            .arg(kSampleRate)
            .arg(sixDecimals(volume)),
        QStringLiteral("[mainaud][introaud]amix=inputs=2:normalize=0:duration=first[aout]"),
    };
}

// Without a result object or an output path it returns false and reports nothing. elapsedMs is
// written only on success and includes the time to start the process.
bool renderExportAudioFile(const QString& ffmpegPath, const QString& mainInput, const QString& introInput,
    const QStringList& codecArguments, const QString& outputPath, const AudioRenderStage& stage,
    const ExportProgressCallback& progress, VideoExportResult* result, double lengthSeconds, double introVolume,
    std::int64_t* elapsedMs)
{
    if (!result || outputPath.isEmpty())
        return false;
    if (askCancel(progress, stage.startPercent, stage.progressText))
        return cancelBeforeStart(result, "stage=audio_render_prepare");
    QElapsedTimer timer;
    timer.start();
    // Removed although "-y" would overwrite it, so that a run which fails to start leaves no older
    // file that looks like its output.
    QFile::remove(outputPath);

    QStringList arguments = { QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
        QStringLiteral("error"), QStringLiteral("-i"), mainInput };
    const bool withIntro = !introInput.isEmpty();
    if (withIntro) {
        // The intro sound is a file the user picked by name; ffmpeg reads it only
        // as a local file of a sound format, never as a playlist naming others.
        arguments += media::chartMediaInput(QFileInfo(introInput).absoluteFilePath(), media::ChartMediaKind::Track);
    }
    // The main sound is input 0 because its "-i" comes first, which makes the intro input 1. Codec
    // options apply to the output named after them, so they stand just before outputPath.
    arguments << QStringLiteral("-filter_complex")
              << buildAudioFilterGraph(0, withIntro ? 1 : -1, lengthSeconds, introVolume).join(QLatin1Char(';'))
              << QStringLiteral("-map") << QStringLiteral("[aout]");
    arguments += codecArguments;
    arguments << outputPath;
    logExportEvent(QStringLiteral("ffmpeg_audio_args"), truncateForLog(formatCommandLine(ffmpegPath, arguments), 8000));

    QProcess process;
    // ffmpeg writes its messages to standard error; merging the channels puts them into the output
    // collected below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ffmpegPath, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kStartTimeoutMs)) {
        result->error = stage.startFailureMessage;
        result->details = appendLogPathsToError(process.errorString());
        logExportEvent(QStringLiteral("fail_audio_render_start"), process.errorString());
        return false;
    }
    // False covers a cancel as well as a failed wait; the partly written file is removed in both
    // cases.
    if (!waitForProcessOrCancel(
            process, QStringLiteral("ffmpeg_audio_wait_begin"), QStringLiteral("ffmpeg_audio_wait_done"),
            stage.progressText, stage.waitPercent,
            [&progress](int percent, const QString& text) { return askCancel(progress, percent, text); },
            QStringLiteral("stage=audio_render_wait"), result)) {
        QFile::remove(outputPath);
        return false;
    }
    const QString output = collectProcessOutput(process, 2000);
    // After a crash the exit code means nothing, so the exit status is checked first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result->error = stage.exitFailureMessage;
        result->details = appendLogPathsToError(output);
        logExportEvent(QStringLiteral("fail_audio_render_exit"),
            QStringLiteral("%1 output=%2").arg(describeProcessState(process), truncateForLog(output, 1000)));
        QFile::remove(outputPath);
        return false;
    }
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    return true;
}

bool finalizeWavOutput(const QString& ffmpegPath, const QString& mixedWavPath, const QString& introInput,
    const QString& outputPath, int startPercent, int waitPercent, const ExportProgressCallback& progress,
    VideoExportResult* result, double lengthSeconds, double introVolume, std::int64_t* elapsedMs)
{
    if (!result || outputPath.isEmpty())
        return false;
    // Only an intro needs a new mix. Otherwise the WAV is copied as it is, and ffmpegPath,
    // lengthSeconds and introVolume have no effect.
    if (!introInput.isEmpty())
        return renderExportAudioFile(ffmpegPath, mixedWavPath, introInput, wavCodecArguments(), outputPath,
            wavFinalizeStage(startPercent, waitPercent), progress, result, lengthSeconds, introVolume, elapsedMs);

    if (askCancel(progress, startPercent, QStringLiteral("Finalizing WAV audio...")))
        return cancelBeforeStart(result, "stage=wav_prepare");
    QElapsedTimer timer;
    timer.start();
    // QFile::copy does not overwrite, so a file left from an earlier run would make it fail.
    QFile::remove(outputPath);
    if (!QFile::copy(mixedWavPath, outputPath)) {
        result->error = QStringLiteral("Failed to stage WAV output file.");
        result->details
            = appendLogPathsToError(QStringLiteral("Source: %1\nStaged file: %2").arg(mixedWavPath, outputPath));
        logExportEvent(
            QStringLiteral("fail_wav_stage_copy"), QStringLiteral("source=%1 staged=%2").arg(mixedWavPath, outputPath));
        return false;
    }
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    return true;
}

} // namespace vorlane::video_export
