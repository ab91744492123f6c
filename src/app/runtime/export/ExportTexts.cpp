/*
 * Turns the export worker's English stage and error sentences, and the problems found with a
 * chart's files or export folders, into text for the user. Stage messages go through
 * exportStageText, and exportProgressTextAt adds the time left, smoothed through a value that the
 * caller keeps between calls. Errors go through exportFailureText, which asks
 * exportResourceFailureText for an outside cause before it tries its own known sentences. A
 * message that nothing here recognises is shown as it came. The functions hold no state between
 * calls beyond tables and patterns built on first use.
 */
#include "app/runtime/export/ExportTexts.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "common/FileWriteErrorText.h"
#include "export/video_export/ExportFolderCheck.h"
#include "export/video_export/ExportLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStorageInfo>

#include <array>
#include <cmath>
#include <utility>

namespace vorlane::runtime {
namespace {

// Pairs a worker message with the translation id shown for it. Both are pointers to string
// literals, so an entry owns nothing.
struct StageEntry {
    const char* message;
    const char* id;
};

// The rendering entry matches only the bare sentence; with a frame count behind it, the message is
// caught by renderingCountPattern first. The two GIF stages have no entry, so exportStageText
// returns them untranslated.
constexpr std::array<StageEntry, 8> kStages { {
    { "Preparing SFX track...", "dialog.video_export.progress.preparing_audio" },
    { "Starting ffmpeg...", "dialog.video_export.progress.starting_ffmpeg" },
    { "Rendering frames and encoding...", "dialog.video_export.progress.rendering" },
    { "Finalizing encoded video stream...", "dialog.video_export.progress.finalizing_encode" },
    { "Repacking MP4 for fast start...", "dialog.video_export.progress.repacking" },
    { "Finalizing WAV audio...", "dialog.video_export.progress.finalizing_wav" },
    { "Collecting export summary...", "dialog.video_export.progress.finishing" },
    { "Export completed.", "dialog.video_export.progress.done" },
} };

// Kept apart from kStages because it also holds the GIF stages and leaves out preparing, starting
// and rendering. A new closing stage has to be entered here as well, or it is shown with a
// remaining time.
constexpr std::array<const char*, 7> kFinishingStages { "Preparing GIF palette...", "Encoding GIF...",
    "Finalizing encoded video stream...", "Repacking MP4 for fast start...", "Finalizing WAV audio...",
    "Collecting export summary...", "Export completed." };

// With a full disk, one of these sentences puts the blame on the output volume even if the
// temporary folder is on another one, unless the details name a file inside the temporary folder.
constexpr std::array<const char*, 7> kFinalizeFailures { "ffmpeg remux failed.", "Failed to start ffmpeg remux stage.",
    "Failed to finalize output file.", "Failed to finalize WAV output file.", "Failed to stage WAV output file.",
    "Failed to start WAV finalization.", "WAV finalization failed." };

const QRegularExpression& renderingCountPattern()
{
    // Captures the frame reached and the total: "Rendering frames and encoding... 120/3600" gives
    // 120 and 3600. The anchors reject any text around them, so the message must be trimmed first.
    static const QRegularExpression pattern(QStringLiteral("^Rendering frames and encoding\\.\\.\\.\\s+(\\d+)/(\\d+)$"));
    return pattern;
}

const QHash<QString, const char*>& failureTable()
{
    // Built on the first call and only read afterwards; C++ runs this initialisation once even
    // when several threads arrive together.
    static const QHash<QString, const char*> table = [] {
        // Several sentences share one id, so different internal causes read the same to the user.
        // The lookup is exact, so a key must equal the worker's sentence down to the full stop.
        const std::pair<const char*, const char*> entries[] = {
            { "ffmpeg executable was not found.", "dialog.video_export.error.ffmpeg_missing" },
            { "Skin directory is empty.", "dialog.video_export.error.skin_missing" },
            { "Failed to load export skin assets.", "dialog.video_export.error.skin_missing" },
            { "Failed to load export background media.", "dialog.video_export.error.background_failed" },
            { "Render frame failed.", "dialog.video_export.error.render_failed" },
            { "Failed to initialize Quick export renderer.", "dialog.video_export.error.render_failed" },
            { "Failed to pack RGBA frame.", "dialog.video_export.error.render_failed" },
            { "Unable to create dim mask image.", "dialog.video_export.error.render_failed" },
            { "Unable to create inner media mask image.", "dialog.video_export.error.render_failed" },
            { "Unable to generate mixed export audio track.", "dialog.video_export.error.audio_failed" },
            { "Unable to select export audio backend.", "dialog.video_export.error.audio_failed" },
            { "Unable to build export audio render plan.", "dialog.video_export.error.audio_failed" },
            { "Failed to start WAV finalization.", "dialog.video_export.error.audio_failed" },
            { "WAV finalization failed.", "dialog.video_export.error.audio_failed" },
            { "Failed to start audio encoding.", "dialog.video_export.error.audio_failed" },
            { "Audio encoding failed.", "dialog.video_export.error.audio_failed" },
            { "The size limit cannot hold the audio of this export.",
                "dialog.video_export.error.size_limit_too_small" },
            { "Unable to select video encoder.", "dialog.video_export.error.encode_failed" },
            { "ffmpeg encode failed.", "dialog.video_export.error.encode_failed" },
            { "ffmpeg process failed.", "dialog.video_export.error.encode_failed" },
            { "ffmpeg exited unexpectedly during frame piping.", "dialog.video_export.error.encode_failed" },
            { "Failed to start ffmpeg.", "dialog.video_export.error.encode_failed" },
            { "Failed to queue frame data for ffmpeg.", "dialog.video_export.error.encode_failed" },
            { "Failed to finalize raw pipe stream.", "dialog.video_export.error.encode_failed" },
            { "Failed to start raw pipe writer.", "dialog.video_export.error.encode_failed" },
            { "Failed to create raw video pipe.", "dialog.video_export.error.encode_failed" },
            { "Failed to write raw dump frame.", "dialog.video_export.error.encode_failed" },
            { "ffmpeg remux failed.", "dialog.video_export.error.encode_failed" },
            { "Failed to start ffmpeg remux stage.", "dialog.video_export.error.encode_failed" },
            { "VAAPI encoder selected but no DRM render node was found.", "dialog.video_export.error.encode_failed" },
            { "Output path is empty.", "dialog.video_export.error.unknown" },
            { "Output file name is too long.", "dialog.video_export.error.output_name_too_long" },
            { "Export parameters are invalid.", "dialog.video_export.error.unknown" },
            { "Output size currently requires width >= height.", "dialog.video_export.error.unknown" },
            { "Output width and height must be even.", "dialog.video_export.error.odd_size" },
            { "Content duration is invalid.", "dialog.video_export.error.unknown" },
        };
        // The keys are QString because the lookup uses the trimmed error as it is; the ids stay
        // pointers to literals.
        QHash<QString, const char*> hash;
        for (const auto& [text, id] : entries)
            hash.insert(QString::fromLatin1(text), id);
        return hash;
    }();
    return table;
}

// The reason of a background's token; a picture too large is given with the
// size its open failure names ("picture of <w>x<h> pixels ...").
LocalizedText backgroundReasonText(const QString& token, const QString& failure)
{
    if (token == u"unreadable")
        return LocalizedText::translated("export.background_reason.unreadable");
    if (token == u"image_damaged")
        return LocalizedText::translated("export.background_reason.image_damaged");
    static const QRegularExpression pictureSize(QStringLiteral("picture of (\\d+)x(\\d+) pixels"));
    // The picture's size is found in the failure text, not in the token. If the token says
    // image_too_large but the text holds no "picture of 20000x9000 pixels", the code goes on to
    // the unrecognized reason, since the translated sentence needs both numbers.
    if (const QRegularExpressionMatch size = pictureSize.match(failure); token == u"image_too_large" && size.hasMatch())
        return LocalizedText::translated("export.background_reason.image_too_large")
            .args(size.captured(1), size.captured(2));
    if (token == u"video_undecodable")
        return LocalizedText::translated("export.background_reason.video_undecodable");
    return LocalizedText::translated("export.background_reason.unrecognized");
}

// The length is deduced from the array, so one function serves lists of any size. The caller trims
// the text beforehand; case and punctuation must agree.
template <std::size_t N> bool isOneOf(const QString& text, const std::array<const char*, N>& list)
{
    for (const char* entry : list) {
        if (text == QLatin1StringView(entry))
            return true;
    }
    return false;
}

std::int64_t roundedSeconds(double milliseconds)
{
    // Rounds to the nearest second, with halves away from zero: 1500 ms gives 2 and 1499 ms gives
    // 1. The -1 that stands for no estimate becomes 0, which exportProgressTextAt treats as
    // nothing to show.
    return static_cast<std::int64_t>(std::llround(milliseconds / 1000.0));
}

} // namespace

LocalizedText exportStageText(const QString& message)
{
    const QString trimmed = message.trimmed();
    if (trimmed.isEmpty())
        return LocalizedText(QString());
    const QRegularExpressionMatch match = renderingCountPattern().match(trimmed);
    if (match.hasMatch())
        return LocalizedText::translated("dialog.video_export.progress.rendering_count")
            .arg(match.captured(1), match.captured(2));
    for (const StageEntry& entry : kStages) {
        if (trimmed == QLatin1StringView(entry.message))
            return LocalizedText::translated(entry.id);
    }
    // Only the comparisons use the trimmed copy, so an unknown message keeps the spaces around it.
    return LocalizedText(message);
}

QString batchStageText(const QString& message)
{
    // The comparison ignores surrounding spaces, but the message is handed back unchanged. Other
    // stages are rendered at once, in the language in force now, because the result is a plain
    // QString.
    if (message.trimmed() == u"Finalizing WAV audio...")
        return message;
    return exportStageText(message).toString();
}

bool isExportFinishingStage(const QString& message)
{
    return isOneOf(message.trimmed(), kFinishingStages);
}

LocalizedText remainingTimeText(std::int64_t seconds)
{
    // A negative time counts as 0. For 3725 seconds h is 1 and m is 2, and the last 5 seconds are
    // dropped; 125 seconds give 2 minutes and 5 seconds.
    const std::int64_t s = std::max<std::int64_t>(0, seconds);
    const std::int64_t h = s / 3600;
    const std::int64_t m = (s % 3600) / 60;
    const auto number = [](std::int64_t value) { return QString::number(value); };
    if (h >= 1)
        return LocalizedText::translated("video_export.remaining_hours_minutes").arg(number(h), number(m));
    if (m > 0)
        return LocalizedText::translated("video_export.remaining_minutes_seconds").arg(number(m), number(s % 60));
    return LocalizedText::translated("video_export.remaining_seconds").arg(number(s % 60));
}

LocalizedText exportProgressText(const QString& message, int percent, const QElapsedTimer& elapsed,
    std::int64_t* smoothed, std::int64_t estimatedTotalMs)
{
    // QElapsedTimer gives no defined result before it has been started, so that case is passed on
    // as -1.
    return exportProgressTextAt(message, percent, elapsed.isValid() ? elapsed.elapsed() : -1, smoothed, estimatedTotalMs);
}

LocalizedText exportProgressTextAt(const QString& message, int percent, std::int64_t elapsedMs,
    std::int64_t* smoothed, std::int64_t estimatedTotalMs)
{
    LocalizedText stage = exportStageText(message.trimmed());
    if (stage.isEmpty())
        stage = LocalizedText::translated("dialog.video_export.progress.generic");
    // The stored value is dropped here, so an estimate shown after this stage starts afresh and is
    // not averaged with one from before it.
    if (isExportFinishingStage(message)) {
        if (smoothed)
            *smoothed = -1;
        return stage;
    }
    if (elapsedMs < 0)
        return stage;

    const double d = static_cast<double>(elapsedMs);
    const double p = percent;
    const double e = static_cast<double>(estimatedTotalMs);
    double remaining = -1.0;
    // Early on, a projection from the percentage would jump about, so below 1.5 seconds or 5
    // percent only the estimated total counts. This branch also keeps a percentage of 0 away from
    // the division below. If the estimate is used up or is -1, `remaining` stays -1 and no time is
    // shown.
    if (d < 1500.0 || p < 5.0) {
        if (e > d)
            remaining = e - d;
    } else {
        double projected = d * 100.0 / p;
        // The projection gains weight as the percentage grows, within 0.15 and 0.9. At 30 s
        // elapsed, 60 percent and an estimate of 40 s, it is 50 s with weight 0.9, so the total
        // becomes 0.1 * 40 + 0.9 * 50 = 49 s and 19 s remain. Once the elapsed time has passed the
        // estimate, the projection stands alone.
        if (e > d) {
            const double weight = std::max(std::min((p - 5.0) / 55.0, 0.9), 0.15);
            projected = (1.0 - weight) * e + weight * projected;
        }
        remaining = std::max(projected - d, 0.0);
    }
    // Less than half a second rounds to 0; the stage is then shown alone and `smoothed` keeps its
    // earlier value.
    std::int64_t seconds = roundedSeconds(remaining);
    if (seconds <= 0)
        return stage;
    // Takes two parts of the last shown value and one part of the new one: 25 stored and 19
    // computed give (50 + 19) / 3 = 23. A negative stored value means there is nothing to average,
    // so the new one is taken whole.
    if (smoothed) {
        if (*smoothed >= 0)
            seconds = static_cast<std::int64_t>(std::llround((2.0 * static_cast<double>(*smoothed) + seconds) / 3.0));
        *smoothed = seconds;
    }
    return LocalizedText(QStringLiteral("%1\n%2"))
        .arg(stage, LocalizedText::translated("dialog.video_export.progress.remaining").arg(remainingTimeText(seconds)));
}

QString readableExportDetails(const QString& details)
{
    // Only the function name and the word "failed" are replaced; whatever follows them, such as a
    // path or an error number, stays in the text.
    static const QRegularExpression libraryCall(QStringLiteral("\\bBASS_[A-Za-z0-9_]+ failed"));
    QString readable = details;
    readable.replace(libraryCall, QStringLiteral("audio decoding failed"));
    return readable;
}

bool isOutputFinalizeFailure(const QString& trimmedError)
{
    return isOneOf(trimmedError, kFinalizeFailures);
}

LocalizedText volumeLabel(const QStorageInfo& volume)
{
    if (!volume.isValid())
        return LocalizedText::translated("dialog.video_export.volume.unknown");
    const QString root = volume.rootPath();
    // A root such as "C:/" is named by its letter, even if the volume has a name. The size test
    // keeps at(1) in range for the one-character root "/".
    if (root.size() > 1 && root.at(1) == u':')
        return LocalizedText::translated("dialog.video_export.volume.drive").arg(root.left(1).toUpper());
    const QString name = volume.displayName().trimmed();
    if (name.isEmpty())
        return LocalizedText::translated("dialog.video_export.volume.unknown");
    return LocalizedText::translated("dialog.video_export.volume.named").arg(name);
}

LocalizedText exportResourceFailureText(const QString& error, const QString& details, const QString& outputPath)
{
    const QString trimmed = error.trimmed();
    // The telling words may be in the error or in the details, so both are searched as one text,
    // with a line break between them.
    const QString both = trimmed + u'\n' + details;
    if (isDiskFullErrorText(both)) {
        // Stays invalid when there is no output path; volumeLabel then gives its wording for an
        // unknown disk.
        QStorageInfo outputVolume;
        if (!outputPath.isEmpty())
            outputVolume = QStorageInfo(QFileInfo(outputPath).absolutePath());
        const QString tempFolder = QDir::tempPath();
        const QStorageInfo tempVolume(tempFolder);
        // A file the export wrote in the temporary folder when the space ran out.
        static const QRegularExpression fullFile(QStringLiteral("path=(.+?) error=[^\\n]*"));
        // With "/tmp" as the temporary folder, "path=/tmp/job/a.raw error=..." counts as inside
        // it. The slash at the end of the prefix keeps a neighbour such as "/tmpfiles/a.raw" from
        // matching.
        const QRegularExpressionMatch full = fullFile.match(details);
        const QString tempPrefix = QDir::cleanPath(tempFolder) + u'/';
        const bool inTemp = full.hasMatch() && QDir::cleanPath(full.captured(1)).startsWith(tempPrefix);
        // A file known to be in the temporary folder settles the matter. Without one, the
        // temporary volume is blamed only if it differs from the output volume and the failure did
        // not come while the output was being put in place.
        if (inTemp
            || (outputVolume.isValid() && tempVolume.isValid() && outputVolume.rootPath() != tempVolume.rootPath()
                && !isOutputFinalizeFailure(trimmed)))
            return LocalizedText::translated("dialog.video_export.error.disk_full_temp")
                .arg(volumeLabel(tempVolume), QDir::toNativeSeparators(tempFolder));
        return LocalizedText::translated("dialog.video_export.error.disk_full_output").arg(volumeLabel(outputVolume));
    }
    // The track could not be read at all: the system says why.
    static const QRegularExpression trackRead(
        QStringLiteral("failed to read audio source tag=bgm(?:_intro)? path=(.+?) error=([^\\n]+)"));
    // The path runs up to the first " error=", so spaces inside it are kept, and the reason runs
    // to the end of the line. Only the file name is shown.
    if (const QRegularExpressionMatch read = trackRead.match(both); read.hasMatch())
        return LocalizedText::translated("export.track_unusable")
            .args(QFileInfo(read.captured(1)).fileName(), read.captured(2).trimmed());
    // The mixer could not decode the track: a file that is no audio it can read.
    static const QRegularExpression trackStream(
        QStringLiteral("BASS_StreamCreateFile failed tag=bgm(?:_intro)? path=(.+?) err=\\d+"));
    if (const QRegularExpressionMatch track = trackStream.match(both); track.hasMatch())
        return LocalizedText::translated("dialog.video_export.error.track_not_audio")
            .arg(QFileInfo(track.captured(1)).fileName());
    // The chart's background picture or video could not be opened.
    static const QRegularExpression background(QStringLiteral("background=(.+?) reason=([a-z_]+) error=([^\\n]*)"));
    if (const QRegularExpressionMatch media = background.match(both); media.hasMatch())
        return LocalizedText::translated("export.background_unusable")
            .args(QFileInfo(media.captured(1)).fileName(), backgroundReasonText(media.captured(2), media.captured(3)));
    // The limit is held in seconds, and the sentence takes it in whole hours.
    if (both.contains(u"export audio is too long for a WAV file"))
        return LocalizedText::translated("dialog.video_export.error.audio_too_long")
            .arg(video_export::kMaxExportSeconds / 3600);
    // The empty text tells exportFailureText to go on with its own sentences.
    return {};
}

LocalizedText exportFailureText(const QString& error, const QString& details, const QString& outputPath)
{
    const QString trimmed = error.trimmed();
    const QString tempFolder = QDir::tempPath();
    // Asked first because a general sentence can hide the real cause: "Audio encoding failed."
    // with a full disk in the details has to be reported as the full disk.
    if (const LocalizedText resource = exportResourceFailureText(error, details, outputPath); !resource.isEmpty())
        return resource;
    if (trimmed == u"Unable to create temporary directory.")
        return LocalizedText::translated("dialog.video_export.error.temp_dir_failed")
            .arg(QDir::toNativeSeparators(tempFolder));
    if (trimmed == u"Failed to finalize output file." || trimmed == u"Failed to finalize WAV output file."
        || trimmed == u"Failed to stage WAV output file.") {
        // completeBaseName drops only the last suffix, so for "song.v2.mp4" a WAV failure names
        // "song.v2.wav".
        const QString extension = trimmed.contains(QStringLiteral("WAV")) ? QStringLiteral("wav") : QStringLiteral("mp4");
        return LocalizedText::translated("dialog.video_export.error.output_write_failed")
            .arg(QFileInfo(outputPath).completeBaseName() + u'.' + extension);
    }
    // The table comes after the cases above because its texts take no arguments, while those need
    // a folder or a file name.
    if (const auto found = failureTable().constFind(trimmed); found != failureTable().constEnd())
        return LocalizedText::translated(found.value());
    // A hung ffmpeg that the export stopped: the sentence with its limit.
    static const QRegularExpression stalled(
        QStringLiteral("^ffmpeg stopped responding: it did no work for ([0-9.]+) seconds and was stopped\\.$"));
    // The number of seconds is passed on as the worker wrote it, so a limit like "2.5" keeps its
    // form.
    if (const QRegularExpressionMatch match = stalled.match(trimmed); match.hasMatch())
        return LocalizedText::translated("media_tools.ffmpeg_stopped_responding").arg(match.captured(1));
    return LocalizedText(trimmed);
}

LocalizedText chartTrackProblemText(const ChartTrackProblem& problem)
{
    LocalizedText why;
    switch (problem.kind) {
    case ChartTrackProblem::Link:
        why = LocalizedText::translated("export.track_reason.link").arg(QDir::toNativeSeparators(problem.linkTarget));
        break;
    case ChartTrackProblem::Fifo:
        why = LocalizedText::translated("export.track_reason.fifo");
        break;
    case ChartTrackProblem::Device:
        why = LocalizedText::translated("export.track_reason.device");
        break;
    case ChartTrackProblem::Socket:
        why = LocalizedText::translated("export.track_reason.socket");
        break;
    case ChartTrackProblem::Folder:
        why = LocalizedText::translated("export.track_reason.folder");
        break;
    // For a track these three kinds share the general reason. chartVideoProblemText differs for
    // LinkedFile, where it names the link's target.
    case ChartTrackProblem::OtherKind:
    case ChartTrackProblem::LinkedFile:
    case ChartTrackProblem::None:
        why = LocalizedText::translated("export.track_reason.other");
        break;
    case ChartTrackProblem::Unreadable:
        // This reason is the system's own error text, so it goes in as plain text and not as a
        // translation id.
        why = LocalizedText(video_export::systemErrorText(problem.systemError));
        break;
    }
    return LocalizedText::translated("export.track_unusable").args(QFileInfo(problem.path).fileName(), why);
}

LocalizedText chartVideoProblemText(const ChartTrackProblem& problem)
{
    LocalizedText why;
    switch (problem.kind) {
    case ChartTrackProblem::Link:
        why = LocalizedText::translated("export.track_reason.link").arg(QDir::toNativeSeparators(problem.linkTarget));
        break;
    // Unlike the track's version, this one has a sentence for a linked file, which also needs the
    // link's target.
    case ChartTrackProblem::LinkedFile:
        why = LocalizedText::translated("export.background_reason.linked_file")
                  .arg(QDir::toNativeSeparators(problem.linkTarget));
        break;
    case ChartTrackProblem::Fifo:
        why = LocalizedText::translated("export.background_reason.fifo");
        break;
    case ChartTrackProblem::Device:
        why = LocalizedText::translated("export.background_reason.device");
        break;
    case ChartTrackProblem::Socket:
        why = LocalizedText::translated("export.background_reason.socket");
        break;
    case ChartTrackProblem::Folder:
        why = LocalizedText::translated("export.background_reason.folder");
        break;
    case ChartTrackProblem::Unreadable:
        why = LocalizedText(video_export::systemErrorText(problem.systemError));
        break;
    case ChartTrackProblem::OtherKind:
    case ChartTrackProblem::None:
        why = LocalizedText::translated("export.track_reason.other");
        break;
    }
    return LocalizedText::translated("export.background_unusable").args(QFileInfo(problem.path).fileName(), why);
}

QString exportFolderProblemText(const video_export::ExportFolderProblem& problem)
{
    // Any kind other than OutputFolder is worded as the temporary folder, so a new kind of problem
    // would need a case of its own here.
    const char* id = problem.kind == video_export::ExportFolderProblem::OutputFolder
        ? "dialog.video_export.error.output_dir_unwritable"
        : "dialog.video_export.error.temp_dir_failed";
    return qtTrId(id).arg(QDir::toNativeSeparators(problem.folder)) + u'\n'
        + video_export::systemErrorText(problem.systemError);
}

QString readableSeconds(double seconds)
{
    // Infinity and NaN fail the finite test and take the fixed form below. The limit applies to
    // the size, so -2e9 gives "-2e+09", while 12.5 gives "12.500".
    if (std::isfinite(seconds) && std::abs(seconds) >= 1e9)
        return QString::number(seconds, 'g', 6);
    return QString::number(seconds, 'f', 3);
}

} // namespace vorlane::runtime
