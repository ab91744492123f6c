// What the editor makes of a worker's words: stage and remaining-time labels,
// failure messages, the bounded capture of its output and where its logs are.

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/export/ExportTexts.h"
#include "app/runtime/export/ExportWorker.h"
#include "app/runtime/export/ExportWorkerCapture.h"
#include "common/Logging.h"
#include "export/video_export/VideoExportSnapshot.h"

#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::runtime;
using vorlane::test::ScopedCatalogue;
using vorlane::test::ScopedEnv;

namespace {

// Turns a QString into UTF-8 that gtest can stream, so a failing table row prints the text that
// was tested.
std::string str(const QString& text)
{
    return text.toStdString();
}

} // namespace

TEST(ExportStageText, KnownStagesAreTranslatedAndOthersShownAsTheyCame)
{
    // The expected labels are English, and a label is put into words when toString() runs, so the
    // catalogue has to stay alive until the last comparison.
    ScopedCatalogue english;
    // The message is trimmed before it is compared with the known stages, and blanks before a
    // complete count are dropped, so "...   7/9" becomes "... 7/9". An incomplete count such as
    // "12/" is no match, and the whole message then passes through unchanged. Two different
    // messages may share one label, as the finalizing and repacking stages do. A blank message
    // gives an empty text.
    const struct {
        QString message;
        QString shown;
    } cases[] = {
        { u"Rendering frames and encoding... 120/3600"_s, u"Rendering frames... 120/3600"_s },
        { u"Rendering frames and encoding...   7/9"_s, u"Rendering frames... 7/9"_s },
        { u"Rendering frames and encoding..."_s, u"Rendering frames..."_s },
        { u"  Starting ffmpeg...\t"_s, u"Starting ffmpeg..."_s },
        { u"Preparing SFX track..."_s, u"Preparing audio..."_s },
        { u"Finalizing encoded video stream..."_s, u"Finalizing video..."_s },
        { u"Repacking MP4 for fast start..."_s, u"Finalizing video..."_s },
        { u"Finalizing WAV audio..."_s, u"Finalizing WAV audio…"_s },
        { u"Collecting export summary..."_s, u"Finishing up..."_s },
        { u"Export completed."_s, u"Done."_s },
        // Exact and case-sensitive: anything else is the worker's own text, untrimmed.
        { u"Preparing GIF palette..."_s, u"Preparing GIF palette..."_s },
        { u" starting ffmpeg... "_s, u" starting ffmpeg... "_s },
        { u"Rendering frames and encoding... 12/"_s, u"Rendering frames and encoding... 12/"_s },
        { u"   "_s, QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportStageText(c.message).toString(), c.shown) << str(c.message);

    // Being a finishing stage does not depend on having a translated label: the GIF palette
    // message is shown as it came above, yet it counts as finishing here. The leading blank shows
    // that this check trims too.
    EXPECT_TRUE(isExportFinishingStage(u" Preparing GIF palette... "_s));
    EXPECT_TRUE(isExportFinishingStage(u"Encoding GIF..."_s));
    EXPECT_TRUE(isExportFinishingStage(u"Export completed."_s));
    EXPECT_FALSE(isExportFinishingStage(u"Rendering frames and encoding..."_s));
    EXPECT_FALSE(isExportFinishingStage(u"Starting ffmpeg..."_s));
}

TEST(ExportStageText, ALabelBuiltOnceFollowsALanguageChange)
{
    // The optional lets one catalogue end and another begin while the label lives on. The label
    // therefore has to keep its message and its numbers, not a finished string.
    std::optional<ScopedCatalogue> catalogue(std::in_place, u"en_US"_s);
    // -1 stands for no earlier value, so the first result is taken as it is and not averaged. At
    // 50 % after 10000 ms the rest is projected as 10000 x 50 / 50 = 10 s.
    std::int64_t smoothed = -1;
    const LocalizedText label
        = exportProgressTextAt(u"Rendering frames and encoding... 120/3600"_s, 50, 10000, &smoothed, -1);
    EXPECT_EQ(label.toString(), u"Rendering frames... 120/3600\nAbout 10s remaining"_s);
    catalogue.reset();
    catalogue.emplace(u"ja_JP"_s);
    // The same object is read again without being rebuilt: the words change, while the frame count
    // 120/3600 and the 10 seconds stay.
    EXPECT_EQ(label.toString(), u"フレームをレンダリング中... 120/3600\n残り約 10秒"_s);
}

// The sentence of an ffmpeg the export stopped comes in English from the
// export and is shown in the interface language, with its limit.
TEST(ExportFailureText, AStoppedFfmpegIsToldInTheInterfaceLanguage)
{
    // The limit appears twice, as 1.5 seconds here and as quietMs=1500 in the details passed
    // below. Keep the two equal when changing either one.
    const QString sentence = u"ffmpeg stopped responding: it did no work for 1.5 seconds and was stopped."_s;
    const ScopedCatalogue japanese(u"ja_JP"_s);
    EXPECT_EQ(exportFailureText(sentence, u"stage=ffmpeg_remux_wait quietMs=1500"_s, u"/out/x.mp4"_s).toString(),
        u"ffmpeg が応答しなくなりました。1.5 秒間まったく処理が進まなかったため、停止しました。"_s);
}

// The time left comes from up to two sources: a projection, elapsed x (100 - percent) / percent,
// and the estimate minus the elapsed time. The result is smoothed against the previous value,
// rounded to whole seconds and stored back for the next call.
TEST(ExportProgressText, RemainingTimeBlendsTheEstimateAndSmoothsIt)
{
    ScopedCatalogue english;
    const QString rendering = u"Rendering frames and encoding..."_s;
    const struct {
        int percent;
        std::int64_t elapsedMs;
        // The expected length of the whole export, not of what is left: 60000 with 1000 elapsed
        // leaves 59 s. -1 means that there is no estimate.
        std::int64_t estimateMs;
        // The smoothing state before the call, in seconds, with -1 for none.
        std::int64_t previous;
        QString shown;
        // The smoothing state after the call. It equals the seconds shown, or the previous value
        // when no time line is shown. For the blended row the projection says 10 s and the
        // estimate 20 s, and 10 x 45/55 + 20 x 10/55 = 11.8, stored as 12. At 5 % the projection
        // says 190 s and the estimate 90 s, and 190 x 0.15 + 90 x 0.85 = 105.
        std::int64_t stored;
    } cases[] = {
        // Early phase: the estimate alone.
        { 50, 1000, 60000, -1, u"Rendering frames...\nAbout 59s remaining"_s, 59 },
        { 3, 20000, 80000, -1, u"Rendering frames...\nAbout 1m 0s remaining"_s, 60 },
        // Early phase without an estimate: no line, state unchanged.
        { 3, 20000, -1, 7, u"Rendering frames..."_s, 7 },
        // Projection from the percent alone, and blended with an estimate (weight 45/55).
        { 50, 10000, -1, -1, u"Rendering frames...\nAbout 10s remaining"_s, 10 },
        { 50, 10000, 30000, -1, u"Rendering frames...\nAbout 12s remaining"_s, 12 },
        // The weight stays within 0.15..0.9: at 5 % the estimate counts 0.85.
        { 5, 10000, 100000, -1, u"Rendering frames...\nAbout 1m 45s remaining"_s, 105 },
        // Smoothing: (2 x 30 + 12) / 3.
        { 50, 10000, 30000, 30, u"Rendering frames...\nAbout 24s remaining"_s, 24 },
        // 400 ms rounds to 0 s: no line, the smoothing state stays.
        { 99, 39600, -1, 30, u"Rendering frames..."_s, 30 },
        // An estimate the export already ran past is not blended in.
        { 50, 10000, 9000, -1, u"Rendering frames...\nAbout 10s remaining"_s, 10 },
    };
    for (const auto& c : cases) {
        // A fresh copy for each row, because the call writes through the pointer and one row's
        // result must not smooth the next.
        std::int64_t smoothed = c.previous;
        EXPECT_EQ(exportProgressTextAt(rendering, c.percent, c.elapsedMs, &smoothed, c.estimateMs).toString(), c.shown)
            << c.percent << "% " << c.elapsedMs << " ms estimate " << c.estimateMs;
        // Checked in rows without a time line as well, where a changed state would go unseen until
        // a later call showed a wrong time.
        EXPECT_EQ(smoothed, c.stored) << c.percent << "% " << c.elapsedMs << " ms";
    }

    // A finishing stage resets the smoothing and shows no time; no timer, no time.
    std::int64_t smoothed = 40;
    // Percent, elapsed time and estimate would all allow a time here, so it is the stage alone
    // that suppresses it.
    EXPECT_EQ(exportProgressTextAt(u"Repacking MP4 for fast start..."_s, 90, 10000, &smoothed, 60000).toString(),
        u"Finalizing video..."_s);
    // Back to the value for no earlier result, so 40 s from the rendering stage cannot leak into a
    // time shown later.
    EXPECT_EQ(smoothed, -1);
    // A default-constructed QElapsedTimer is not valid until it is started. Without an elapsed
    // time even the given estimate of 60000 ms is not shown.
    EXPECT_EQ(exportProgressText(rendering, 50, QElapsedTimer(), nullptr, 60000).toString(), u"Rendering frames..."_s);
    // An empty message falls back to the generic stage; no smoothing state is fine.
    EXPECT_EQ(exportProgressTextAt(u"  "_s, 50, 10000, nullptr, -1).toString(),
        u"Exporting...\nAbout 10s remaining"_s);
}

TEST(ExportProgressText, RemainingTimeIsWrittenInTheLargestTwoUnits)
{
    ScopedCatalogue english;
    // The smaller unit is written even when it is zero, and what lies below it is cut, not
    // rounded: 7325 s is 2 h 2 m 5 s and shows as "2h 2m". 3599 s is still below an hour and stays
    // in minutes and seconds. Negative input is shown as zero.
    const struct {
        std::int64_t seconds;
        QString shown;
    } cases[] = { { 3599, u"59m 59s"_s }, { 3600, u"1h 0m"_s }, { 7325, u"2h 2m"_s }, { 60, u"1m 0s"_s },
        { 59, u"59s"_s }, { 0, u"0s"_s }, { -4, u"0s"_s } };
    for (const auto& c : cases)
        EXPECT_EQ(remainingTimeText(c.seconds).toString(), c.shown) << c.seconds;
}

TEST(ExportFailureText, NamesTheCauseOrGivesTheWorkersText)
{
    ScopedCatalogue english;
    QTemporaryDir dir;
    // Two dots in the name show that just the last suffix is exchanged for a WAV message:
    // song.final.mp4 becomes song.final.wav, not song.wav.
    const QString output = dir.filePath(u"song.final.mp4"_s);
    // The volume's name differs between machines, so the expected text is built from the volume
    // the test really runs on.
    const QString disk = volumeLabel(QStorageInfo(dir.path())).toString();
    const QString temp = QDir::toNativeSeparators(QDir::tempPath());
    // The disk-full rows expect the output's volume to be named, which holds here because
    // QTemporaryDir creates its folder below the system temp path. If the two were on different
    // volumes those rows would mean something else, so the test stops at once.
    ASSERT_EQ(QStorageInfo(dir.path()).rootPath(), QStorageInfo(QDir::tempPath()).rootPath());
    const QString full = u"write: No space left on device"_s;

    // A disk-full phrase is found in any letter case and wins over the error text. Known error
    // sentences are trimmed but compared with their case, which is why "audio encoding failed."
    // comes back as it is while the capitalised one is replaced. Unknown text is shown trimmed.
    const struct {
        QString error;
        // Holds fields such as tag=, path= and reason= that refine the message. From
        // "path=/charts/Song/track.mp3 err=41" the name track.mp3 is shown, without its folder or
        // the number. tag=bgm selects the message about the track, and another tag leaves the
        // general audio message. For a background, reason= selects the explanation, and a picture
        // size in the error text is carried into it.
        QString details;
        // When this is empty there is no output volume to name, and a full disk is reported as
        // "The disk".
        QString output;
        QString shown;
    } cases[] = {
        // A disk-full phrase in the details alone is enough; temp and output share a volume here.
        { u"Render frame failed."_s, full, output,
            disk + u" is out of space, so the exported file could not be written."_s },
        { u"THE DISK IS FULL"_s, QString(), output,
            disk + u" is out of space, so the exported file could not be written."_s },
        { u"Render frame failed."_s, full, QString(),
            u"The disk is out of space, so the exported file could not be written."_s },
        { u"Unable to create temporary directory."_s, QString(), output,
            u"Could not create files in the system temp folder (%1)."_s.arg(temp) },
        { u"Failed to finalize WAV output file."_s, QString(), output,
            u"Could not write song.final.wav. Another app may be using the file."_s },
        { u"Failed to stage WAV output file."_s, QString(), output,
            u"Could not write song.final.wav. Another app may be using the file."_s },
        { u" Failed to finalize output file. "_s, QString(), output,
            u"Could not write song.final.mp4. Another app may be using the file."_s },
        { u"  Audio encoding failed.  "_s, QString(), output, u"Could not generate the export audio track."_s },
        { u"audio encoding failed."_s, QString(), output, u"audio encoding failed."_s },
        { u"ffmpeg executable was not found."_s, QString(), output,
            u"The ffmpeg component is missing. Reinstall Vorlane and try again."_s },
        { u"Failed to load export skin assets."_s, QString(), output, u"Preview skin assets were not found."_s },
        { u"Unable to create inner media mask image."_s, QString(), output, u"Rendering the export frames failed."_s },
        { u"The size limit cannot hold the audio of this export."_s, QString(), output,
            u"The size limit cannot hold this export's audio. Raise the limit or lower the audio bitrate."_s },
        { u"VAAPI encoder selected but no DRM render node was found."_s, QString(), output,
            u"Video encoding failed."_s },
        { u"Content duration is invalid."_s, QString(), output,
            u"The export did not finish. See the details below."_s },
        { u"Output file name is too long."_s, u"/out/x.mp4: 300 bytes in its name, at most 255"_s, output,
            u"The output file name is longer than the 255 bytes a file name may have. Choose a shorter name."_s },
        { u"  Something new broke.  "_s, QString(), output, u"Something new broke."_s },
        // The track the mixer could not open is named; an intro sound that fails is not the track.
        { u"Unable to generate mixed export audio track."_s,
            u"BASS_StreamCreateFile failed tag=bgm path=/charts/Song/track.mp3 err=41\nExport log: /x.log"_s, output,
            u"The track track.mp3 could not be read as audio. Replace it with an MP3, WAV, FLAC or OGG file that "
            u"plays, "
            u"then export again."_s },
        { u"Unable to generate mixed export audio track."_s,
            u"BASS_StreamCreateFile failed tag=track_start path=/assets/start.wav err=2"_s, output,
            u"Could not generate the export audio track."_s },
        // A track that cannot be read at all, and the system's reason.
        { u"Unable to generate mixed export audio track."_s,
            u"failed to read audio source tag=bgm path=/charts/Song/track.ogg error=Permission denied\nExport log: /x"_s,
            output, u"The track track.ogg cannot be read: Permission denied"_s },
        // A background that cannot be opened is named with what is wrong with it.
        { u"Failed to load export background media."_s,
            u"background=/charts/Song/bg.png reason=image_damaged error=Unable to read image data\nExport log: /x"_s,
            output, u"The background bg.png cannot be used: its picture data is damaged or incomplete."_s },
        { u"Failed to load export background media."_s,
            u"background=/charts/Song/bg.png reason=image_too_large error=picture of 30000x20000 pixels is beyond "
            u"the 256 MB allocation limit\nExport log: /x"_s,
            output,
            u"The background bg.png cannot be used: its picture is too large to load: 30000 × 20000 pixels."_s },
        { u"Failed to load export background media."_s,
            u"background=/charts/Song/bg.jpg reason=unrecognized error=open export video: Invalid argument"_s, output,
            u"The background bg.jpg cannot be used: it is not a picture or video this program can read."_s },
        { u"Failed to load export background media."_s,
            u"background=/charts/Song/pv.mp4 reason=video_undecodable error=open export video: x"_s, output,
            u"The background pv.mp4 cannot be used: its video cannot be decoded."_s },
        { u"Failed to load export background media."_s,
            u"background=/charts/Song/pv.mp4 reason=unreadable error=open export video: Permission denied"_s, output,
            u"The background pv.mp4 cannot be used: the file cannot be opened."_s },
        { u"Failed to load export background media."_s, QString(), output,
            u"The chart's background picture or video could not be loaded."_s },
        { u"Unable to generate mixed export audio track."_s, u"export audio is too long for a WAV file"_s, output,
            u"The export is too long: its sound holds at most 3 hours. Export a shorter range."_s },
        // The export's own file in the temporary folder filled it: that folder is named, on any volume.
        { u"Unable to generate mixed export audio track."_s,
            u"failed to write rendered audio block path=%1/vorlane-video-export-1/task-x/export_audio.wav "
            "error=No space left on device"_s.arg(QDir::tempPath()),
            output,
            u"%1 is out of space. Export writes the video to the system temp folder (%2) first."_s.arg(
                volumeLabel(QStorageInfo(QDir::tempPath())).toString(), temp) },
    };
    // Several rows share one error text, so a failure is told apart by the expected text that
    // gtest prints beside it.
    for (const auto& c : cases)
        EXPECT_EQ(exportFailureText(c.error, c.details, c.output).toString(), c.shown) << str(c.error);

    // The command line says the same as the window, and its details name no function of the audio library.
    EXPECT_EQ(exportResourceFailureText(u"Unable to generate mixed export audio track."_s,
                  u"BASS_StreamCreateFile failed tag=bgm path=/charts/Song/track.mp3 err=7"_s, output)
                  .toString(),
        u"The track track.mp3 could not be read as audio. Replace it with an MP3, WAV, FLAC or OGG file that plays, "
        u"then export again."_s);
    // Both library function names are replaced by the same neutral words, line by line. The tag,
    // path and error number stay, because they are what a report needs, and the log line is
    // untouched.
    EXPECT_EQ(readableExportDetails(u"BASS_StreamCreateFile failed tag=bgm path=/a/track.mp3 err=7\n"
                                    u"BASS_Mixer_StreamAddChannelEx failed tag=sfx err=5\nExport log: /x.log"_s),
        u"audio decoding failed tag=bgm path=/a/track.mp3 err=7\naudio decoding failed tag=sfx err=5\n"
        u"Export log: /x.log"_s);

    EXPECT_TRUE(isOutputFinalizeFailure(u"WAV finalization failed."_s));
    EXPECT_FALSE(isOutputFinalizeFailure(u"Render frame failed."_s));
    // A default-constructed QStorageInfo describes no volume, so the label falls back to the
    // general word instead of showing empty quotes.
    EXPECT_EQ(volumeLabel(QStorageInfo()).toString(), u"The disk"_s);
    EXPECT_EQ(volumeLabel(QStorageInfo(u"/"_s)).toString(), u"Disk “%1”"_s.arg(QStorageInfo(u"/"_s).displayName()));
}

// What keeps a chart folder's track from being read, found and said in words.
TEST(ChartTrackProblem, TrackNamesTakenByWhatIsNoAudioFileAreFoundAndNamed)
{
    ScopedCatalogue english;
    QTemporaryDir dir;
    // Lies beside the folders of the cases and not inside one, so a search of a case's folder can
    // reach it only through a link.
    const QString elsewhere = dir.filePath(u"elsewhere.mp3"_s);
    // Three bytes are enough for a file to count as the track: the search judges what kind of
    // entry it is and does not decode it.
    test::writeFileBytes(elsewhere, "ID3");
    const struct {
        // Also the name of the case's folder under the temporary directory, so it must be unique
        // and valid as a file name.
        const char* name;
        QString entry; // the track name taken
        // Creates the entry at the given path and returns false if the system refuses. It is left
        // empty in the last row, where the folder stays empty.
        std::function<bool(const QString&)> make;
        ChartTrackProblem::Kind kind;
        QString shown;
    } cases[] = {
        { "a FIFO", u"track.mp3"_s,
            [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
            ChartTrackProblem::Fifo,
            u"The track track.mp3 cannot be read: it is a named pipe (FIFO), not an audio file."_s },
        // A link to a regular file is the track itself; one to a FIFO is judged as the FIFO.
        { "a link, in another letter case", u"Track.OGG"_s, [&](const QString& p) { return QFile::link(elsewhere, p); },
            ChartTrackProblem::None, QString() },
        { "a link to a FIFO", u"track.mp3"_s,
            [&](const QString& p) {
                // The pipe itself is kept outside the case's folder, so the link is the one entry
                // found there.
                const QString fifo = dir.filePath(u"fifo"_s);
                // The existence check comes first because mkfifo fails on a path that is already
                // taken.
                return (QFileInfo::exists(fifo) || ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0)
                    && QFile::link(fifo, p);
            },
            ChartTrackProblem::Fifo,
            u"The track track.mp3 cannot be read: it is a named pipe (FIFO), not an audio file."_s },
        { "a dangling link", u"track.wav"_s, [&](const QString& p) { return QFile::link(dir.filePath(u"gone"_s), p); },
            ChartTrackProblem::Link,
            u"The track track.wav cannot be read: it is a symbolic link to %1, which does not exist."_s.arg(
                dir.filePath(u"gone"_s)) },
        { "a folder", u"track.flac"_s, [](const QString& p) { return QDir().mkpath(p); }, ChartTrackProblem::Folder,
            u"The track track.flac cannot be read: it is a folder, not an audio file."_s },
        { "an audio file", u"track.mp3"_s,
            [](const QString& p) {
                test::writeFileBytes(p, "ID3");
                return true;
            },
            ChartTrackProblem::None, QString() },
        { "nothing", QString(), {}, ChartTrackProblem::None, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One folder per case, so a track name made by one row is never found by another.
        const QString folder = dir.filePath(QString::fromLatin1(c.name));
        QDir().mkpath(folder);
        // In the row without an entry this is just the folder with a slash, and it is not used as
        // an expected value there.
        const QString path = folder + u'/' + c.entry;
        // Calling an empty std::function throws, so the row that creates nothing has to be passed
        // over here.
        if (c.make) {
            // Fatal, since the checks below would otherwise judge an entry that was never made.
            ASSERT_TRUE(c.make(path));
        }
        // The second argument is the track file an export would read. Left empty, the answer rests
        // on the folder's entries alone.
        const ChartTrackProblem problem = findChartTrackProblem(folder, QString());
        EXPECT_EQ(problem.kind, c.kind);
        // What has a problem is no track to read; what has none and is there is the track.
        EXPECT_EQ(findChartTrackFile(folder), c.kind == ChartTrackProblem::None && c.make ? path : QString());
        // Without a problem there is no path and no sentence to compare.
        if (c.kind == ChartTrackProblem::None)
            continue;
        // The path is that of the entry in the chart folder, even for a link. For the link to the
        // pipe the message names track.mp3, not fifo, which is the name the user sees in the
        // folder.
        EXPECT_EQ(problem.path, path);
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(chartTrackProblemText(problem).toString(), c.shown);
        }
    }
    // The track an export would read is opened: one that cannot be is named with the system's reason.
    const QString gone = dir.filePath(u"song/track.mp3"_s);
    const ChartTrackProblem unreadable = findChartTrackProblem(dir.filePath(u"song"_s), gone);
    EXPECT_EQ(unreadable.kind, ChartTrackProblem::Unreadable);
    EXPECT_EQ(unreadable.systemError, ENOENT);
    EXPECT_EQ(chartTrackProblemText(unreadable).toString(),
        u"The track track.mp3 cannot be read: No such file or directory"_s);
    // A problem converts to false when there is none. No folder is given, and the file opens, so
    // its name not being "track" does not matter.
    EXPECT_FALSE(findChartTrackProblem(QString(), elsewhere));
}

TEST(ExportFailureText, ATempFolderOnAnotherVolumeIsNamedUnlessTheOutputWasBeingFinalized)
{
    ScopedCatalogue english;
    // Created before TMPDIR is changed, so it lies in the usual temp folder and not in the one
    // made below.
    QTemporaryDir outputDir;
    const QString shm = u"/dev/shm"_s;
    // The test needs two volumes to tell them apart. Where /dev/shm is missing, or is on the same
    // volume as the output, both messages would name the same disk and prove nothing.
    if (!QDir(shm).exists() || QStorageInfo(shm).rootPath() == QStorageInfo(outputDir.path()).rootPath())
        GTEST_SKIP() << "no second volume for the temp folder";
    // The process id keeps test runs that go on at the same time from sharing, and then removing,
    // one folder.
    const QString tempFolder = shm + u"/vorlane-export-texts-%1"_s.arg(QCoreApplication::applicationPid());
    // The folder must exist before it is used below: QStorageInfo gives no valid volume for a path
    // that does not exist.
    QDir().mkpath(tempFolder);
    // QDir::tempPath() reads TMPDIR on Unix, so from here on the code under test sees the new
    // folder as the system temp folder.
    ScopedEnv tmp("TMPDIR", tempFolder.toUtf8());
    const QString output = outputDir.filePath(u"clip.mp4"_s);
    const QString full = u"No space left on device"_s;

    // The details and the output are the same in both calls, so the error text alone decides which
    // volume is named: a frame that failed points to the temp folder, a failed remux to the
    // output.
    EXPECT_EQ(exportFailureText(u"Render frame failed."_s, full, output).toString(),
        u"%1 is out of space. Export writes the video to the system temp folder (%2) first."_s.arg(
            volumeLabel(QStorageInfo(tempFolder)).toString(), QDir::toNativeSeparators(tempFolder)));
    EXPECT_EQ(exportFailureText(u"ffmpeg remux failed."_s, full, output).toString(),
        u"%1 is out of space, so the exported file could not be written."_s.arg(
            volumeLabel(QStorageInfo(outputDir.path())).toString()));
    // This folder is no QTemporaryDir and has to be removed by hand. The EXPECT checks above do
    // not leave the test when they fail, so this line is still reached.
    QDir(tempFolder).removeRecursively();
}

TEST(WorkerCapture, TailsKeepOneMarkerAndClipsCutTheEnd)
{
    const QString marker = kOutputTruncatedMarker;
    // The numbers below are built on this length: a tail of 24000 has room for 24000 - 33 = 23967
    // characters of text. If the marker changes, they change too.
    ASSERT_EQ(marker.size(), 33);

    QString captured(24000, u'a');
    // The text is trimmed and joined with a line break, which gives 24000 + 1 + 9 = 24010
    // characters. After the cut 23957 of the a's and the 10 new characters remain behind the
    // marker.
    appendWorkerOutput(&captured, u"  last line  "_s, 24000);
    ASSERT_EQ(captured.size(), 24000);
    EXPECT_TRUE(captured.startsWith(marker));
    EXPECT_TRUE(captured.endsWith(u"a\nlast line"_s));
    EXPECT_EQ(captured.mid(33), (QString(24000, u'a') + u"\nlast line"_s).right(23967));
    // The text already begins with a marker. The second cut has to replace it, or markers would
    // pile up and eat the space meant for output.
    appendWorkerOutput(&captured, u"one more"_s, 24000);
    EXPECT_EQ(captured.size(), 24000);
    EXPECT_EQ(captured.count(marker), 1);
    EXPECT_TRUE(captured.endsWith(u"last line\none more"_s));
    // Blank output adds nothing, not even the line break.
    appendWorkerOutput(&captured, u"   "_s, 24000);
    EXPECT_TRUE(captured.endsWith(u"one more"_s));
    // A null target is allowed and ignored.
    appendWorkerOutput(nullptr, u"ignored"_s, 10);

    // A tail never starts on the second half of a surrogate pair.
    QString emoji = u"a"_s;
    // With the leading letter this makes 81 UTF-16 units. A limit of 40 leaves 40 - 33 = 7 units
    // behind the marker, an odd number, so a plain cut would keep three whole pairs and the second
    // half of a fourth.
    for (int i = 0; i < 40; ++i)
        emoji += u"😀"_s;
    keepOutputTail(&emoji, 40);
    EXPECT_TRUE(emoji.startsWith(marker));
    EXPECT_FALSE(emoji.at(33).isLowSurrogate());
    QString shortText = u"short"_s;
    // A limit of 0 leaves the text alone; it does not empty it.
    keepOutputTail(&shortText, 0);
    EXPECT_EQ(shortText, u"short"_s);

    QByteArray stderrTail;
    // Here the limit counts bytes. Of 30003 bytes the last 24576 - 33 = 24543 stay, which are
    // 24540 times "e" and then "END".
    appendWorkerBytes(&stderrTail, QByteArray(30000, 'e') + "END", 24576);
    ASSERT_EQ(stderrTail.size(), 24576);
    EXPECT_TRUE(stderrTail.startsWith(QByteArray(kOutputTruncatedMarker.data(), 33)));
    EXPECT_TRUE(stderrTail.endsWith("eeeEND"));
    appendWorkerBytes(&stderrTail, QByteArray(100, 'f'), 24576);
    EXPECT_EQ(stderrTail.size(), 24576);
    EXPECT_EQ(stderrTail.count(QByteArray(kOutputTruncatedMarker.data(), 33)), 1);

    // The blanks are trimmed first and do not use up the limit. The limit counts the kept text
    // alone, and the note comes on top, so the result is 2015 characters long.
    EXPECT_EQ(clipDetail(u"  "_s + QString(2500, u'x'), 2000), QString(2000, u'x') + u" ...<truncated>"_s);
    EXPECT_EQ(clipDetail(u" fits "_s, 2000), u"fits"_s);
    // The emoji takes units 4 and 5, so a cut after five units would split it. The lone first half
    // is dropped as well and four characters remain.
    const QString pairAtCut = QString(4, u'x') + u"😀tail"_s;
    EXPECT_EQ(clipDetail(pairAtCut, 5), QString(4, u'x') + u" ...<truncated>"_s);

    // Parts are trimmed before they are joined, and a blank part leaves no empty lines behind.
    EXPECT_EQ(joinDetails(u"  "_s, u"\n"_s), QString());
    EXPECT_EQ(joinDetails(u" first "_s, u"  "_s), u"first"_s);
    EXPECT_EQ(joinDetails(u"first"_s, u" second"_s), u"first\n\nsecond"_s);
    // Parts that are equal after trimming are written once, so the same message arriving by two
    // ways is not shown twice.
    EXPECT_EQ(mergeWorkerDetails(u" same "_s, u"same"_s), u"same"_s);
    EXPECT_EQ(mergeWorkerDetails(QString(), u" b "_s), u"b"_s);
    EXPECT_EQ(mergeWorkerDetails(u"a"_s, u"b"_s), u"a\n\nb"_s);
    // A heading whose text is blank is left out together with it, so "Final:" never stands over
    // nothing.
    EXPECT_EQ(composeRetryDiagnostics(u"Note "_s, u" First"_s, u" one "_s, u"Final"_s, u"  "_s), u"Note\n\nFirst:\none"_s);
    EXPECT_EQ(composeRetryDiagnostics(QString(), u"First"_s, u"one"_s, u"Final"_s, u"two"_s),
        u"First:\none\n\nFinal:\ntwo"_s);
}

TEST(WorkerCapture, TheExitBlockNamesStatusOutputsAndLogs)
{
    ScopedCatalogue english;
    // 0 and 1 are the values of QProcess::NormalExit and QProcess::CrashExit. Another number is
    // kept in the name so that it is not lost from the report.
    EXPECT_EQ(exitStatusName(0), u"NormalExit"_s);
    EXPECT_EQ(exitStatusName(1), u"CrashExit"_s);
    EXPECT_EQ(exitStatusName(7), u"Unknown(7)"_s);

    // The process error is trimmed and stderr is clipped to 2000 characters. The log path is
    // written as it was given, which is why its leading blank shows up as two blanks in the
    // expected text.
    EXPECT_EQ(buildWorkerExitDetails(11, 1, u" Process crashed "_s, QString(2500, u'e'), u"{\"event\":"_s,
                  u" /logs/export.log"_s, u"/logs/fatal.log"_s),
        u"Worker exitCode=11 exitStatus=CrashExit\nProcess error: Process crashed\nstderr: "_s + QString(2000, u'e')
            + u" ...<truncated>\nstdout_tail: {\"event\":\nExport log:  /logs/export.log\nError log: /logs/fatal.log"_s);
    // Lines with blank values are left out. The line with the exit code and status remains even
    // when nothing else is known.
    EXPECT_EQ(buildWorkerExitDetails(3, 0, u" "_s, QString(), QString(), QString(), u"  "_s),
        u"Worker exitCode=3 exitStatus=NormalExit"_s);
}

TEST(WorkerCapture, LogPathsFollowTheWorkersOwnOrder)
{
    QTemporaryDir dir;
    const QString existingFile = dir.filePath(u"mine.log"_s);
    test::writeFileBytes(existingFile, "x");
    // An override may name a file or a folder. An existing entry is taken as what it is, and a
    // trailing slash or backslash means a folder. Of the two paths that do not exist, new.log is
    // taken as a file and newfolder as a folder that gets the default file name. A blank value
    // gives an empty result, which lets the caller go on to its next source.
    const struct {
        QString value;
        QString expected;
    } overrides[] = {
        { dir.path() + u"/folder\\"_s, dir.path() + u"/folder\\/vorlane_video_export.log"_s },
        { dir.path() + u"/folder/"_s, dir.path() + u"/folder/vorlane_video_export.log"_s },
        { u"  "_s + existingFile + u" "_s, existingFile },
        { dir.path() + u"/newfolder"_s, dir.path() + u"/newfolder/vorlane_video_export.log"_s },
        { dir.path() + u"/new.log"_s, dir.path() + u"/new.log"_s },
        { dir.path(), dir.path() + u"/vorlane_video_export.log"_s },
        { u"   "_s, QString() },
    };
    for (const auto& c : overrides)
        EXPECT_EQ(logFileFromOverride(c.value, u"vorlane_video_export.log"_s), c.expected) << str(c.value);

    // Both places are set at first, so the checks below show which one comes first as they are
    // taken away one by one.
    video_export::VideoExportSnapshot snapshot;
    snapshot.originalChartPath = dir.filePath(u"song/maidata.txt"_s);
    snapshot.projectDir = dir.filePath(u"project"_s);
    // The log folder sits beside the chart file, so song/maidata.txt leads to song/.vorlane/logs.
    const QString chartLogs = dir.filePath(u"song/.vorlane/logs"_s);
    {
        ScopedEnv exportPath("VORLANE_EXPORT_LOG_PATH", dir.filePath(u"over/"_s).toUtf8());
        ScopedEnv fatalPath("VORLANE_FATAL_LOG_PATH", QByteArray("   "));
        // Blanks around the value are trimmed and the double slash is reduced to one. The override
        // for the export log still wins over this folder.
        ScopedEnv logDir("VORLANE_LOG_DIR", (u" "_s + dir.filePath(u"all//logs"_s) + u" "_s).toUtf8());
        EXPECT_EQ(exportLogFile(snapshot), dir.filePath(u"over/vorlane_video_export.log"_s));
        // A blank override falls through to the log folder, cleaned.
        EXPECT_EQ(exportFatalLogFile(snapshot), dir.filePath(u"all/logs/vorlane_fatal.log"_s));
    }
    {
        // The three variables are unset explicitly, because values in the environment of the test
        // run would otherwise hide the paths taken from the snapshot.
        ScopedEnv exportPath("VORLANE_EXPORT_LOG_PATH", std::nullopt);
        ScopedEnv fatalPath("VORLANE_FATAL_LOG_PATH", std::nullopt);
        ScopedEnv logDir("VORLANE_LOG_DIR", std::nullopt);
        EXPECT_EQ(exportLogFile(snapshot), chartLogs + u"/vorlane_video_export.log"_s);
        EXPECT_EQ(exportFatalLogFile(snapshot), chartLogs + u"/vorlane_fatal.log"_s);
        // Without a chart path the project folder is next in line.
        snapshot.originalChartPath.clear();
        EXPECT_EQ(exportLogFile(snapshot), dir.filePath(u"project/.vorlane/logs/vorlane_video_export.log"_s));
        // A project folder of blanks counts as none. With nothing left in the snapshot, the
        // program's own log paths are used.
        snapshot.projectDir = u"  "_s;
        EXPECT_EQ(exportLogFile(snapshot), logging::exportLogPath());
        EXPECT_EQ(exportFatalLogFile(snapshot), logging::fatalLogPath());
    }
}

TEST(WorkerCapture, FailureMessagesOfTheSynchronousRun)
{
    ScopedCatalogue english;
    video_export::VideoExportSnapshot snapshot;
    snapshot.outputPath = u"/tmp/out/clip.mp4"_s;
    // With a blank message the first line of the second argument that is not blank is used,
    // trimmed, and the lines after it are dropped.
    EXPECT_EQ(workerFailureMessage(u" "_s, u"\n  \n  first line \nsecond"_s, QString(), snapshot), u"first line"_s);
    EXPECT_EQ(workerFailureMessage(QString(), QString(), QString(), snapshot), u"Export failed."_s);
    // A known error is told in the interface language with the worker's own sentence in brackets
    // behind it.
    EXPECT_EQ(workerFailureMessage(u" Render frame failed. "_s, QString(), QString(), snapshot),
        u"Rendering the export frames failed. (Render frame failed.)"_s);
    // An unknown error is already its own message, so it is not repeated in brackets, and the
    // second argument is not consulted.
    EXPECT_EQ(workerFailureMessage(u"Odd failure"_s, u"stderr"_s, QString(), snapshot), u"Odd failure"_s);
}

TEST(WorkerCapture, OffscreenReadbackFollowsTheTwoSwitches)
{
    // Safe mode turns the readback off. Otherwise it is on unless the disable switch is true or
    // the enable switch is false, so disable wins when both are set to true, and a disable of "0"
    // does not undo an enable of "off". Values are trimmed, and blank or unknown words such as
    // "maybe" count as not set.
    const struct {
        bool safeMode;
        // nullopt removes the variable, which is a different input from the blank and empty values
        // in the last row.
        std::optional<QByteArray> enable;
        std::optional<QByteArray> disable;
        bool expected;
    } cases[] = {
        { true, std::nullopt, std::nullopt, false },
        { false, std::nullopt, std::nullopt, true },
        { false, std::nullopt, QByteArray(" yes "), false },
        { false, QByteArray("1"), QByteArray("on"), false },
        { false, QByteArray("off"), std::nullopt, false },
        { false, QByteArray("off"), QByteArray("0"), false },
        { false, QByteArray("true"), QByteArray("false"), true },
        { false, QByteArray("maybe"), QByteArray("perhaps"), true },
        { false, QByteArray("  "), QByteArray(""), true },
    };
    for (const auto& c : cases) {
        // Both variables are set or removed anew in each round, so neither an earlier row nor the
        // surrounding environment affects the result.
        ScopedEnv enable("VORLANE_EXPORT_ENABLE_OFFSCREEN_PBO", c.enable);
        ScopedEnv disable("VORLANE_EXPORT_DISABLE_OFFSCREEN_PBO", c.disable);
        EXPECT_EQ(offscreenPboReadbackEnabled(c.safeMode), c.expected)
            << c.safeMode << " " << c.enable.value_or("-").constData() << " " << c.disable.value_or("-").constData();
    }
}
