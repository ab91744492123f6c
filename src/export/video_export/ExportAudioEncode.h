#pragma once

#include "export/video_export/VideoExportTask.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The mixed soundtrack turned into what the outputs need with one ffmpeg run:
// AAC for the video's mux, or the final WAV, with the intro jingle mixed in at
// the start. Every output here is 48000 Hz stereo.
namespace vorlane::video_export {

// One ffmpeg audio step: its progress text and percents, and its failure texts.
struct AudioRenderStage {
    QString progressText;
    int startPercent = 0;
    int waitPercent = 0;
    QString startFailureMessage;
    QString exitFailureMessage;
};

// "Preparing SFX track..." at 4 and 4, with the audio encoding texts.
AudioRenderStage aacEncodeStage();
// "Finalizing WAV audio..." at the caller's percents, with the WAV texts.
AudioRenderStage wavFinalizeStage(int startPercent, int waitPercent);
// "-c:a aac -b:a <kbps>k".
QStringList aacCodecArguments(int audioKbps);
// "-c:a pcm_s16le -ar 48000 -ac 2 -f wav".
QStringList wavCodecArguments();

// The filter chains, to be joined with ";": the main input cut to `lengthSeconds`
// and re-timed from 0, and with an intro input (index ≥ 0) the intro at the
// volume (clamped to 0..2, NaN as 0) added without normalisation.
QStringList buildAudioFilterGraph(int mainInput, int introInput, double lengthSeconds, double introVolume);

// Runs ffmpeg on the mixed WAV (and the intro sound when given) into `outputPath`,
// reporting the stage's progress and stopping on a cancel. On failure the result
// holds the error and details, and nothing is left at the output path.
bool renderExportAudioFile(const QString& ffmpegPath, const QString& mainInput, const QString& introInput,
    const QStringList& codecArguments, const QString& outputPath, const AudioRenderStage& stage,
    const ExportProgressCallback& progress, VideoExportResult* result, double lengthSeconds, double introVolume,
    std::int64_t* elapsedMs);

// The WAV output: with an intro sound, the mix rendered as 16-bit PCM; without
// one, a copy of the mixed WAV (ffmpeg never starts).
bool finalizeWavOutput(const QString& ffmpegPath, const QString& mixedWavPath, const QString& introInput,
    const QString& outputPath, int startPercent, int waitPercent, const ExportProgressCallback& progress,
    VideoExportResult* result, double lengthSeconds, double introVolume, std::int64_t* elapsedMs);

} // namespace vorlane::video_export
