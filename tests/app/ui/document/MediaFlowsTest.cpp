/*
 * Each test drives a document model through a harness without a real user interface. A model call
 * that needs the user leaves an entry in `fileRequests`, `confirmations` or `choices`; the test
 * answers that entry by its id through `requests`, then checks the notices, the model's metadata
 * and the bytes on disk. An answer has to follow its request, so tests assert the count before
 * they rely on the newest entry. Pictures and tagged mp3 files are built in memory from plain
 * colours, so a pixel or a byte comparison tells which picture ended up where. The last test may
 * run itself a second time in a child process, which finds its role in an environment variable.
 */
#include "DocumentModelHarness.h"
#include "ScriptedPreviewSurface.h"
#include "app/ui/document/ChartDialogDirectories.h"
#include "services/workspace/FaultyFileOps.h"
#include "support/FullDisk.h"
#include "support/UnprivilegedUser.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;
using vorlane::test::DocumentModelHarness;
using vorlane::test::ScriptedPreviewSurface;
using vorlane::test::readFileBytes;
using vorlane::test::writeFileBytes;

namespace {

// Title and artist differ from those in the tags, so a test can tell which source won. There is no
// video field, and the text ends in a newline so that a test can append `&video=...` as a line of
// its own.
const QString chart = u"&title=Song\n&artist=Band\n&des=Me\n&lv_5=13\n&inote_5=1,\n"_s;

// A 4 x 4 picture of one colour in `format` ("PNG", "JPG").
QByteArray imageBytes(QColor colour, const char* format = "PNG")
{
    // Tests compare files with the result of a second call, which relies on the same colour and
    // format encoding to the same bytes.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A version 3 tag with a title and an artist frame (none where null) and an
// embedded picture (none where empty).
QByteArray mp3WithCover(const QByteArray& picture, const char* title = "  Tag title ", const char* artist = "Tag artist")
{
    // A frame is a four-letter id, its data size, two zero flag bytes and the data. In version 3
    // the frame size is a plain big-endian number with 8 bits to a byte: 300 bytes of data give 00
    // 00 01 2c. The tag's own size below is packed differently.
    const auto frame = [](const char* id, const QByteArray& data) {
        QByteArray size(4, '\0');
        for (int i = 0; i < 4; ++i)
            size[i] = char((data.size() >> (8 * (3 - i))) & 0xff);
        return QByteArray(id, 4) + size + QByteArray(2, '\0') + data;
    };
    QByteArray body;
    // Null leaves the frame out, while a blank string still writes a frame holding only blanks;
    // the two cases are tested apart. The zero byte in front of the text is the frame's encoding
    // mark. The default title has blanks around it, so a test that expects "Tag title" also checks
    // that they are trimmed.
    if (title)
        body += frame("TIT2", QByteArray(1, '\0') + title);
    if (artist)
        body += frame("TPE1", QByteArray(1, '\0') + artist);
    // In order: encoding byte, MIME type closed by a zero, picture type 3 (front cover), an empty
    // description closed by a zero, then the picture. The type is image/png whatever bytes are
    // passed in, which the test with a picture that is no image relies on.
    if (!picture.isEmpty())
        body += frame("APIC", QByteArray(1, '\0') + "image/png" + '\0' + char(3) + '\0' + picture);
    QByteArray size(4, '\0');
    // The tag size uses only the low 7 bits of each byte, so 300 becomes 00 00 02 2c (2 * 128 +
    // 44). It counts the frames alone, neither the ten header bytes nor the 0xff bytes that follow
    // the tag.
    for (int i = 0; i < 4; ++i)
        size[i] = char((body.size() >> (7 * (3 - i))) & 0x7f);
    // The explicit length 6 is needed because the literal holds zero bytes; without it the array
    // would end after the version byte and the header would be too short.
    return QByteArray("ID3\x03\x00\x00", 6) + size + body + QByteArray(32, char(0xff));
}

// A chart in `folder` with a red bg.png, and beside it `audioFolder`/song.mp3
// whose tag embeds a blue cover; answers the audio's path.
QString writeChartWithCoverAudio(DocumentModelHarness& h, const QString& folder, const QString& audioFolder)
{
    h.writeChart(folder + u"/maidata.txt"_s, chart);
    writeFileBytes(h.path(folder + u"/bg.png"_s), imageBytes(Qt::red));
    QDir().mkpath(h.path(audioFolder));
    const QString audio = h.path(audioFolder + u"/song.mp3"_s);
    // Blue in the tag against red in the folder shows later which of the two pictures is the
    // background.
    writeFileBytes(audio, mp3WithCover(imageBytes(Qt::blue)));
    return audio;
}

} // namespace

// The same audio file is picked twice, with the overwrite first declined and then accepted, so the
// second round also shows that declining left everything ready for another try.
TEST(MediaFlows, AudioTagsFillMetadataAndCover)
{
    DocumentModelHarness h;
    const QString audio = writeChartWithCoverAudio(h, u"m"_s, u"audio"_s);
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(h.path(u"m/maidata.txt"_s))));
    EXPECT_EQ(h.model->metadataCoverPath(), h.path(u"m/bg.png"_s));

    // Declining the overwrite keeps the old image and the applied tags.
    h.model->loadAudioInfoFromFile();
    // The call only asks for a file; the tag is read once the request is answered below.
    ASSERT_EQ(h.fileRequests.size(), 1);
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(audio));
    // Title and artist are already in place while the question about the picture is still open, so
    // they do not depend on its answer.
    EXPECT_EQ(h.model->metadataTitle(), u"Tag title"_s);
    EXPECT_EQ(h.model->metadataArtist(), u"Tag artist"_s);
    ASSERT_EQ(h.confirmations.size(), 1);
    // No catalogue is loaded in this test, so messages appear as their keys. Tests that hold a
    // `ScopedCatalogue` compare the English sentences instead.
    EXPECT_EQ(h.confirmations.last().text, u"track_metadata.background_image_exists_overwrite"_s);
    h.requests.submitNoticeResult(h.confirmations.last().id, false);
    EXPECT_FALSE(QFile::exists(h.path(u"m/bg.jpg"_s)));

    // The picked folder is remembered for the next pick.
    h.model->loadAudioInfoFromFile();
    // For a file request, `text` is where the dialog starts. The folder was remembered although
    // the overwrite was declined.
    EXPECT_EQ(h.fileRequests.last().text, h.path(u"audio"_s));
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(audio));
    h.requests.submitNoticeResult(h.confirmations.last().id, true);
    const QImage written(h.path(u"m/bg.jpg"_s));
    ASSERT_FALSE(written.isNull());
    // JPEG is lossy, so the blue channel is held against a threshold rather than the file against
    // exact bytes.
    EXPECT_GT(qBlue(written.pixel(1, 1)), 200);
    // The old background is moved, not deleted: its bytes live on as bg_bak.png. The name bg.png
    // has to be free afterwards, so that only the new bg.jpg is left as the background.
    EXPECT_EQ(readFileBytes(h.path(u"m/bg_bak.png"_s)), imageBytes(Qt::red));
    EXPECT_FALSE(QFile::exists(h.path(u"m/bg.png"_s)));
    EXPECT_EQ(h.model->metadataCoverPath(), h.path(u"m/bg.jpg"_s));
    EXPECT_EQ(h.notices.last(), u"track_metadata.overwrote_bg_jpg_with_embedded"_s);

    // A file without a tag changes nothing.
    const QString plain = h.writeChart(u"audio/plain.mp3"_s, u"no tag"_s);
    h.model->loadAudioInfoFromFile();
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(plain));
    EXPECT_EQ(h.notices.last(), u"track_metadata.no_id3v2_tag_was_found"_s);
}

// A tag's title or artist that is blank or absent leaves the chart's own.
TEST(MediaFlows, ABlankOrAbsentTagTitleOrArtistKeepsTheChartsOwn)
{
    // A null pointer leaves the frame out of the tag and a string of blanks writes one without
    // content. Title and artist are judged separately: with a blank title the chart keeps "Song"
    // but still takes "Tag artist".
    const struct {
        const char* name;
        const char* title;
        const char* artist;
        QString expectedTitle, expectedArtist;
    } cases[] = {
        { "blank title", " \t ", "Tag artist", u"Song"_s, u"Tag artist"_s },
        { "blank artist", "Tag title", "  ", u"Tag title"_s, u"Band"_s },
        { "no title frame", nullptr, "Tag artist", u"Song"_s, u"Tag artist"_s },
        { "no artist frame", "Tag title", nullptr, u"Tag title"_s, u"Band"_s },
        { "neither", nullptr, nullptr, u"Song"_s, u"Band"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, so that a title applied by one case cannot pass for the
        // chart's own in the next.
        DocumentModelHarness h;
        h.writeChart(u"t/maidata.txt"_s, chart);
        const QString audio = h.path(u"t/song.mp3"_s);
        // The empty picture leaves the cover frame out, so no overwrite question comes up and the
        // last notice is the one about the loaded tags.
        writeFileBytes(audio, mp3WithCover({}, c.title, c.artist));
        ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(h.path(u"t/maidata.txt"_s))));
        h.model->loadAudioInfoFromFile();
        ASSERT_EQ(h.fileRequests.size(), 1);
        h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(audio));
        EXPECT_EQ(h.notices.last(), u"metadata.audio_tags_loaded"_s);
        EXPECT_EQ(h.model->metadataTitle(), c.expectedTitle);
        EXPECT_EQ(h.model->metadataArtist(), c.expectedArtist);
    }
}

// The embedded cover goes to bg.jpg whole or not at all: a full disk leaves the
// old background where it was and no empty or temporary file beside it.
TEST(MediaFlows, AFullDiskKeepsTheOldBackgroundAndWritesNoCover)
{
    DocumentModelHarness h;
    const QString audio = writeChartWithCoverAudio(h, u"f"_s, u"f-audio"_s);
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(h.path(u"f/maidata.txt"_s))));
    // Hidden files are listed too, so a temporary file left behind under a dotted name would show
    // up in the comparison below.
    const QStringList before = QDir(h.path(u"f"_s)).entryList(QDir::Files | QDir::Hidden);

    h.model->loadAudioInfoFromFile();
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(audio));
    ASSERT_EQ(h.confirmations.size(), 1);
    const qsizetype noticesBefore = h.notices.size();
    {
        // The disk is full only while the answer is handled, which is when the cover gets written.
        // Setup and the checks below run outside this scope.
        const vorlane::test::ScopedFullDisk full;
        h.requests.submitNoticeResult(h.confirmations.last().id, true);
    }
    EXPECT_EQ(readFileBytes(h.path(u"f/bg.png"_s)), imageBytes(Qt::red));
    EXPECT_EQ(QDir(h.path(u"f"_s)).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_EQ(h.model->metadataCoverPath(), h.path(u"f/bg.png"_s));
    // Exactly one notice for the failure, and not the one that reports success; its wording is
    // left open here.
    ASSERT_EQ(h.notices.size(), noticesBefore + 1);
    EXPECT_NE(h.notices.last(), u"track_metadata.overwrote_bg_jpg_with_embedded"_s);
}

// A chart without a file path has no folder to put a background in. The tag's text is applied all
// the same, its picture is passed over without a question, and the calls that change the folder's
// media end in a notice.
TEST(MediaFlows, TagsOfAnUnsavedChartIgnoreThePicture)
{
    DocumentModelHarness h;
    // The empty path is what makes this chart an unsaved one.
    h.workspace.loadDocument(chart, QString(), 0, vorlane::ChartDocumentOrigin::LocalFile);
    const QString audio = h.path(u"song.mp3"_s);
    writeFileBytes(audio, mp3WithCover(imageBytes(Qt::blue)));
    h.model->loadAudioInfoFromFile();
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(audio));
    EXPECT_EQ(h.model->metadataTitle(), u"Tag title"_s);
    EXPECT_EQ(h.notices.last(), u"metadata.audio_tags_loaded"_s);
    EXPECT_TRUE(h.confirmations.isEmpty());

    h.model->removeChartPv();
    h.model->importChartBackgroundImage();
    // Both calls above must refuse, so the last two notices are compared together; a single
    // refusal would not fill the list.
    EXPECT_EQ(h.notices.mid(h.notices.size() - 2),
        QStringList(2, u"media_tools.open_or_save_a_chart"_s));
    EXPECT_TRUE(h.confirmations.isEmpty());
}

// The video field may lead out of the chart folder, and playback follows it there, but removal
// must not: it deletes the folder's own pv.mp4, clears the field and leaves the file outside
// untouched.
TEST(MediaFlows, RemovingVideosTouchesOnlyTheChartFolder)
{
    DocumentModelHarness h;
    writeFileBytes(h.path(u"outside.mp4"_s), "keep me");
    const QString file = h.writeChart(u"v/maidata.txt"_s, chart);
    h.writeChart(u"v/pv.mp4"_s, u"video"_s);
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
    h.model->setMetadataVideoPath(u"../outside.mp4"_s);
    // The field is resolved against the chart's folder: `v/../outside.mp4` comes out as
    // `outside.mp4` in the harness folder.
    EXPECT_EQ(h.model->metadataResolvedVideoPath(), QDir::cleanPath(h.path(u"outside.mp4"_s)));

    h.model->removeChartPv();
    ASSERT_EQ(h.confirmations.size(), 1);
    h.requests.submitNoticeResult(h.confirmations.first().id, true);
    EXPECT_EQ(h.notices.last(), u"track_metadata.deleted_pv"_s);
    EXPECT_EQ(readFileBytes(h.path(u"outside.mp4"_s)), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(h.path(u"v/pv.mp4"_s)));
    // The field is emptied although the file it named still exists; otherwise the removed video
    // would keep resolving to it.
    EXPECT_TRUE(h.model->metadataVideoPath().isEmpty());
    EXPECT_TRUE(h.model->metadataResolvedVideoPath().isEmpty());
}

// A video that cannot be moved aside stays, and the stage gets its media
// back; removed with the video field already empty, the view still follows.
TEST(MediaFlows, RemovingVideosFailsWholeOrRefreshesTheView)
{
    const vorlane::test::ScopedCatalogue english;
    // Declared before the harness, so it is destroyed after it and the file operations stay valid
    // for as long as the model may use them.
    vorlane::test::FaultyFileOps faults;
    bool inUse = true;
    // The lambda reads `inUse` by reference at each rename, so setting it to false further down
    // lets the second attempt through without building a new harness.
    faults.failRename = [&](const QString&, const QString&) { return inUse; };
    DocumentModelHarness h(true, faults.ops());
    ScriptedPreviewSurface surface;
    h.previewSlot = &surface;
    const QString file = h.writeChart(u"v/maidata.txt"_s, chart);
    const QString video = h.writeChart(u"v/pv.mp4"_s, u"video"_s);
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
    // With the field empty, the video is found by its name beside the chart. Removing it therefore
    // changes what the view shows without changing the field.
    ASSERT_TRUE(h.model->metadataVideoPath().isEmpty());
    ASSERT_EQ(h.model->metadataResolvedVideoPath(), video);

    h.model->removeChartPv();
    h.requests.submitNoticeResult(h.confirmations.last().id, true);
    // The stage has to let go of its media before the files are touched and load it again
    // afterwards, on failure as well; without the reload the preview would stay without a video
    // that still exists.
    EXPECT_EQ(surface.stageMedia, (QStringList{u"release"_s, u"reload"_s}));
    EXPECT_EQ(h.notices.last(), u"Could not remove the PV.\n\nError: backup_failed"_s);
    EXPECT_EQ(readFileBytes(video), QByteArray("video"));
    EXPECT_EQ(h.model->metadataResolvedVideoPath(), video);

    inUse = false;
    surface.stageMedia.clear();
    // The spy starts after the failed attempt, so it counts only the signals of the successful
    // one.
    QSignalSpy media(h.model.get(), &vorlane::ui::DocumentModel::metadataMediaChanged);
    h.model->removeChartPv();
    h.requests.submitNoticeResult(h.confirmations.last().id, true);
    EXPECT_EQ(h.notices.last(), u"PV removed; the old file was kept as a backup."_s);
    EXPECT_FALSE(QFile::exists(video));
    EXPECT_TRUE(h.model->metadataResolvedVideoPath().isEmpty());
    // The field was empty before and after, so a signal tied to a change of the field would not
    // come. The removal has to announce the change itself, and only once.
    EXPECT_EQ(media.size(), 1);
    EXPECT_EQ(surface.stageMedia, (QStringList{u"release"_s, u"reload"_s}));
}

// A tag whose picture is no image: title and artist still come in, the user
// is told the picture's type, and no background is written.
TEST(MediaFlows, AnEmbeddedPictureThatIsNoImageIsTold)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(h.writeChart(u"e/maidata.txt"_s, chart))));
    const QString audio = h.path(u"e/song.mp3"_s);
    // The frame claims image/png but holds plain text. The notice expected below quotes the type
    // from the tag, not one found in the bytes.
    writeFileBytes(audio, mp3WithCover("not an image at all"));
    h.model->loadAudioInfoFromFile();
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(audio));
    EXPECT_EQ(h.model->metadataTitle(), u"Tag title"_s);
    EXPECT_EQ(h.notices.last(), u"Failed to decode embedded cover (MIME=image/png)."_s);
    EXPECT_TRUE(h.confirmations.isEmpty());
    EXPECT_FALSE(QFile::exists(h.path(u"e/bg.jpg"_s)));
}

// An import the disk refuses changes nothing and gives the stage its media
// back; an imported video becomes the chart's "pv.mp4", and the view shows it
// also when the field named it already.
TEST(MediaFlows, ImportedBackgroundMediaOrTheReasonItIsNot)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    ScriptedPreviewSurface surface;
    h.previewSlot = &surface;
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(h.writeChart(u"i/maidata.txt"_s, chart))));
    const QString picture = h.path(u"src/cover.png"_s);
    QDir().mkpath(h.path(u"src"_s));
    writeFileBytes(picture, imageBytes(Qt::green));
    const QString clip = h.writeChart(u"src/clip.mp4"_s, u"clip"_s);

    h.model->importChartBackgroundImage();
    {
        const vorlane::test::ScopedFullDisk full;
        // Answering the file request does the copying, so the disk has to be full at this point
        // and not when the dialog is asked for.
        h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(picture));
    }
    EXPECT_EQ(surface.stageMedia, (QStringList{u"release"_s, u"reload"_s}));
    EXPECT_EQ(h.notices.last(), u"Could not import the media.\n\nError: copy_failed"_s);
    // Only the chart is left, so a partly copied picture would fail here.
    EXPECT_EQ(QDir(h.path(u"i"_s)).entryList(QDir::Files), QStringList{u"maidata.txt"_s});
    EXPECT_TRUE(h.model->metadataCoverPath().isEmpty());

    // Emptied so that the next release and reload are those of the video import alone.
    surface.stageMedia.clear();
    h.model->importChartBackgroundVideo();
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(clip));
    // The copy is named pv.mp4 whatever the picked file was called, and the field is set to that
    // name.
    EXPECT_EQ(h.model->metadataVideoPath(), u"pv.mp4"_s);
    EXPECT_EQ(readFileBytes(h.path(u"i/pv.mp4"_s)), QByteArray("clip"));
    EXPECT_EQ(h.model->metadataResolvedVideoPath(), h.path(u"i/pv.mp4"_s));
    EXPECT_EQ(h.notices.last(), u"PV imported to %1."_s.arg(QDir::toNativeSeparators(h.path(u"i/pv.mp4"_s))));
    EXPECT_EQ(surface.stageMedia, (QStringList{u"release"_s, u"reload"_s}));

    // This chart names pv.mp4 in its field, but the file is not there yet, so nothing resolves.
    // The import leaves the field's value as it was, and the view still has to pick up the new
    // file.
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(h.writeChart(u"n/maidata.txt"_s, chart + u"&video=pv.mp4\n"_s))));
    ASSERT_EQ(h.model->metadataVideoPath(), u"pv.mp4"_s);
    ASSERT_TRUE(h.model->metadataResolvedVideoPath().isEmpty());
    h.model->importChartBackgroundVideo();
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(clip));
    EXPECT_EQ(h.model->metadataResolvedVideoPath(), h.path(u"n/pv.mp4"_s));
}

// A picture or a video picked for a chart folder that holds another one asks
// first, once: No keeps the folder's file, Yes replaces it. Picking the
// folder's own file asks nothing.
TEST(MediaFlows, ImportingOverAnotherBackgroundAsksFirst)
{
    // In both cases the existing file has the name that the import writes to: cover.png would
    // become bg.png, and clip.mp4 would become pv.mp4.
    const struct {
        const char* name;
        bool video;
        QString existing;
        QByteArray oldBytes;
        QString picked;
        QByteArray newBytes;
        QString question;
    } cases[] = {
        { "picture", false, u"bg.png"_s, imageBytes(Qt::red), u"cover.png"_s, imageBytes(Qt::green),
            u"track_metadata.background_image_exists_overwrite"_s },
        { "video", true, u"pv.mp4"_s, "old clip", u"clip.mp4"_s, "new clip",
            u"track_metadata.background_video_exists_overwrite"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentModelHarness h;
        ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(h.writeChart(u"c/maidata.txt"_s, chart))));
        const QString existing = h.path(u"c/"_s + c.existing);
        writeFileBytes(existing, c.oldBytes);
        QDir().mkpath(h.path(u"src"_s));
        const QString picked = h.path(u"src/"_s + c.picked);
        writeFileBytes(picked, c.newBytes);
        // An ASSERT in here leaves only the lambda, not the test; the checks after each call
        // notice when no request was made.
        const auto pick = [&](const QString& path) {
            if (c.video)
                h.model->importChartBackgroundVideo();
            else
                h.model->importChartBackgroundImage();
            ASSERT_FALSE(h.fileRequests.isEmpty());
            h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(path));
        };

        // No has to come before Yes. Each round expects the old bytes until the question is
        // answered, and after a Yes they are gone.
        for (const bool yes : { false, true }) {
            const qsizetype asked = h.confirmations.size();
            pick(picked);
            // One more question than before, so a second one for the same pick would fail as well.
            ASSERT_EQ(h.confirmations.size(), asked + 1);
            EXPECT_EQ(h.confirmations.last().text, c.question);
            EXPECT_EQ(readFileBytes(existing), c.oldBytes) << "copied before the answer";
            h.requests.submitNoticeResult(h.confirmations.last().id, yes);
            EXPECT_EQ(readFileBytes(existing), yes ? c.newBytes : c.oldBytes);
        }

        const qsizetype asked = h.confirmations.size();
        const qsizetype told = h.notices.size();
        // The folder's file now holds the new bytes and is picked as its own source. A copy that
        // cleared the target first would lose them, so the bytes are checked again after the pick.
        pick(existing);
        EXPECT_EQ(h.confirmations.size(), asked) << "the folder's own file was asked about";
        EXPECT_GT(h.notices.size(), told);
        EXPECT_EQ(readFileBytes(existing), c.newBytes);
    }
}

// With no background in the folder, an import asks nothing and copies the picture byte for byte
// under the name bg.png. A pick that is no image is refused, yet its folder is still remembered
// for the next dialog.
TEST(MediaFlows, ImportedBackgroundImage)
{
    DocumentModelHarness h;
    const QString file = h.writeChart(u"i/maidata.txt"_s, chart);
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
    const QString source = h.path(u"pictures/cover.png"_s);
    QDir().mkpath(h.path(u"pictures"_s));
    writeFileBytes(source, imageBytes(Qt::green));
    h.writeChart(u"pictures/notes.txt"_s, u"x"_s);

    h.model->importChartBackgroundImage();
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(h.path(u"pictures/notes.txt"_s)));
    EXPECT_EQ(h.notices.last(), u"track_metadata.failed_to_read_image"_s);

    h.model->importChartBackgroundImage();
    // The folder comes from the refused notes.txt, since no other file has been picked so far.
    EXPECT_EQ(h.fileRequests.last().text, h.path(u"pictures"_s));
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(source));
    EXPECT_TRUE(h.confirmations.isEmpty());
    EXPECT_EQ(h.notices.last(), u"track_metadata.imported_background_image"_s);
    EXPECT_EQ(readFileBytes(h.path(u"i/bg.png"_s)), imageBytes(Qt::green));
    EXPECT_EQ(h.model->metadataCoverPath(), h.path(u"i/bg.png"_s));
}

// The remembered folders are kept in a preferences file inside the chart's folder. A bad dialog
// number or a relative path is refused, and a folder that no longer exists falls back to the
// chart's folder, or to the home folder when there is no chart.
TEST(MediaFlows, ChartDialogFolders)
{
    DocumentModelHarness h;
    const QString chartPath = h.writeChart(u"c/maidata.txt"_s, chart);
    const QString picked = h.writeChart(u"picked/a.mp3"_s, u"x"_s);
    EXPECT_FALSE(vorlane::ui::rememberChartDialogDirectory(2, chartPath, u"relative/a.mp3"_s));
    // The path is the one accepted on the next line, so the refusal can only come from the dialog
    // number.
    EXPECT_FALSE(vorlane::ui::rememberChartDialogDirectory(7, chartPath, picked));
    // A file's path goes in, but its folder is what gets remembered, as the start directory below
    // shows.
    EXPECT_TRUE(vorlane::ui::rememberChartDialogDirectory(2, chartPath, picked));
    const QString preferences = h.path(u"c/.vorlane/preferences.json"_s);
    const QByteArray stored = readFileBytes(preferences);
    // With the file gone, remembering the same folder again still has to succeed.
    QFile::remove(preferences);
    EXPECT_TRUE(vorlane::ui::rememberChartDialogDirectory(2, chartPath, picked)) << "same folder again";
    // The stored bytes are put back, so the next call meets a file that already names this folder
    // and has to leave it as it is.
    writeFileBytes(preferences, stored);
    EXPECT_TRUE(vorlane::ui::rememberChartDialogDirectory(2, chartPath, picked));
    EXPECT_EQ(readFileBytes(preferences), stored);
    EXPECT_EQ(vorlane::ui::chartDialogStartDirectory(2, chartPath), h.path(u"picked"_s));

    // The entry is still stored, but its folder is gone, so it counts as not remembered.
    QDir(h.path(u"picked"_s)).removeRecursively();
    EXPECT_TRUE(vorlane::ui::rememberedChartDialogDirectory(2, chartPath).isEmpty());
    EXPECT_EQ(vorlane::ui::chartDialogStartDirectory(2, chartPath), h.path(u"c"_s));
    EXPECT_EQ(vorlane::ui::chartDialogStartDirectory(2, QString()), QDir::homePath());
}

// A preview open carries the workspace, open generation and revision that its sender last saw, and
// it goes ahead only if they still match. The test counts replies after each step, because a
// request has to be answered exactly once.
TEST(MediaFlows, ChartSharingPreviewOpen)
{
    DocumentModelHarness h;
    const QString preview = h.writeChart(u"preview/maidata.txt"_s, chart);
    QJsonObject request = h.model->documentStateJson();
    // The new object is built in full before it is assigned, so the calls to `request.value` still
    // read the document state fetched on the line above.
    request = {{u"previewRef"_s, u"ref-1"_s}, {u"expectedWorkspaceId"_s, request.value(u"workspaceId"_s)},
        {u"expectedDocumentOpenGeneration"_s, request.value(u"documentOpenGeneration"_s)},
        {u"expectedRevision"_s, request.value(u"revision"_s)}};

    QList<vorlane::net::NetTaskResult> replies;
    const auto collect = [&](vorlane::net::NetTaskResult result) { replies.append(result); };

    QJsonObject numeric = request;
    // The revision is the right one but sent as a JSON number instead of a string, and that is
    // enough for the request to count as stale.
    numeric.insert(u"expectedRevision"_s, request.value(u"expectedRevision"_s).toString().toInt());
    h.model->beginChartSharingPreviewOpen(preview, numeric, collect);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.last().error.value(u"code"_s).toString(), u"document.stale"_s);
    EXPECT_TRUE(replies.last().result.isNull());

    // The refused request changed nothing, so the original one still matches and is answered
    // before the call returns.
    h.model->beginChartSharingPreviewOpen(preview, request, collect);
    ASSERT_EQ(replies.size(), 2);
    EXPECT_TRUE(replies.last().error.isEmpty());
    const QJsonObject result = replies.last().result.toObject();
    EXPECT_EQ(result.value(u"previewRef"_s).toString(), u"ref-1"_s);
    EXPECT_EQ(result.value(u"document"_s).toObject().value(u"origin"_s).toString(), u"net_preview"_s);
    EXPECT_EQ(h.model->currentFilePath(), preview);

    // With unsaved changes the prompt opens; cancelling first answers once.
    h.model->setChartText(u"2,\n"_s);
    const QJsonObject state = h.model->documentStateJson();
    // The open raised the generation and the edit changed the revision; with the old values the
    // request would be refused as stale and never reach the prompt.
    request.insert(u"expectedDocumentOpenGeneration"_s, state.value(u"documentOpenGeneration"_s));
    request.insert(u"expectedRevision"_s, state.value(u"revision"_s));
    const auto cancel = h.model->beginChartSharingPreviewOpen(preview, request, collect);
    // Still two replies: while the prompt is open, the third request waits.
    ASSERT_EQ(replies.size(), 2);
    ASSERT_EQ(h.choices.size(), 1);
    cancel();
    // The prompt is answered after the cancel, with the choice that would otherwise let the open
    // go on. It must not add a fourth reply.
    h.requests.submitChoiceResult(h.choices.last().id, u"discard"_s);
    ASSERT_EQ(replies.size(), 3);
    EXPECT_EQ(replies.last().error.value(u"code"_s).toString(), u"job.cancelled"_s);
    EXPECT_FALSE(replies.last().paused);
}

// A preview open that the user refuses at the prompt, or whose file cannot be
// opened, answers once with its reason and leaves the open chart as it was.
TEST(MediaFlows, ChartSharingPreviewOpenRefusals)
{
    DocumentModelHarness h;
    const QString open = h.writeChart(u"open/maidata.txt"_s, chart);
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(open)));
    const QString preview = h.writeChart(u"preview/maidata.txt"_s, chart);
    // Reads the document state anew at each call. The edit and the discard below both come between
    // the requests, and one fixed request could be refused as stale before it got to the case
    // under test.
    const auto requestFor = [&h] {
        const QJsonObject state = h.model->documentStateJson();
        return QJsonObject { { u"previewRef"_s, u"ref-2"_s },
            { u"expectedWorkspaceId"_s, state.value(u"workspaceId"_s) },
            { u"expectedDocumentOpenGeneration"_s, state.value(u"documentOpenGeneration"_s) },
            { u"expectedRevision"_s, state.value(u"revision"_s) } };
    };
    QList<vorlane::net::NetTaskResult> replies;
    const auto collect = [&](vorlane::net::NetTaskResult result) { replies.append(result); };

    // Unsaved changes, and the user cancels the prompt.
    h.model->setChartText(u"2,\n"_s);
    h.model->beginChartSharingPreviewOpen(preview, requestFor(), collect);
    ASSERT_EQ(h.choices.size(), 1);
    EXPECT_TRUE(replies.isEmpty()) << "the prompt answers, not the request";
    h.requests.submitChoiceResult(h.choices.last().id, u"cancel"_s);
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.last().error.value(u"code"_s).toString(), u"job.cancelled"_s);
    EXPECT_EQ(h.model->currentFilePath(), open);
    EXPECT_EQ(h.model->chartText(), u"2,\n"_s);

    // Nothing to keep, but the preview's file is gone.
    h.model->discardChanges();
    // Emptied so that the count below covers the failed open alone.
    h.notices.clear();
    const auto cancel = h.model->beginChartSharingPreviewOpen(h.path(u"gone/maidata.txt"_s), requestFor(), collect);
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(replies.last().error.value(u"code"_s).toString(), u"file.read_failed"_s);
    EXPECT_TRUE(replies.last().result.isNull());
    EXPECT_EQ(h.notices.size(), 1) << "the open says why in its own notice";
    EXPECT_EQ(h.model->currentFilePath(), open);
    cancel();
    EXPECT_EQ(replies.size(), 2) << "an answered request is not answered again";
}

namespace {

// Sets a file's modification time, for which Qt needs the file to be open. A failed ASSERT in here
// ends this helper and marks the test as failed, but the test itself runs on.
void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

// The cover's address changes with its file, so that the page shows a
// replaced bg.jpg and not the picture it cached; a bg.jpg that is no image
// is no cover.
TEST(MediaFlows, TheCoverFollowsItsFile)
{
    DocumentModelHarness h;
    const QString file = h.writeChart(u"c/maidata.txt"_s, chart);
    const QString cover = h.path(u"c/bg.jpg"_s);
    // Saved as bg.jpg, the name the tag's picture is written to, so the path stays the same across
    // the replacement and only the query can tell the two apart.
    writeFileBytes(cover, imageBytes(Qt::red, "JPG"));
    // A time far in the past makes sure that the replacement gets a different one; two writes in
    // quick succession could otherwise share a timestamp and give equal addresses.
    setModified(cover, QDateTime(QDate(2020, 1, 1), QTime(12, 0)));
    const QString audio = h.path(u"audio/song.mp3"_s);
    writeFileBytes(audio, mp3WithCover(imageBytes(Qt::blue)));
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
    ASSERT_EQ(h.model->metadataCoverPath(), cover);
    const QUrl before = h.model->metadataCoverSource();
    EXPECT_EQ(before.toLocalFile(), cover);
    // The query is the file's modification time in milliseconds, which is what makes a page treat
    // a replaced file as a new address.
    EXPECT_EQ(before.query(), QString::number(QFileInfo(cover).lastModified().toMSecsSinceEpoch()));

    // The tag's picture replaces bg.jpg under the same name.
    h.model->loadAudioInfoFromFile();
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(audio));
    ASSERT_EQ(h.confirmations.size(), 1);
    // Created after the tags were applied, so it counts only what the replacement of the picture
    // sends.
    QSignalSpy media(h.model.get(), &vorlane::ui::DocumentModel::metadataMediaChanged);
    h.requests.submitNoticeResult(h.confirmations.last().id, true);
    ASSERT_GT(qBlue(QImage(cover).pixel(1, 1)), 200);
    EXPECT_EQ(h.model->metadataCoverPath(), cover);
    const QUrl after = h.model->metadataCoverSource();
    EXPECT_EQ(after.toLocalFile(), cover);
    EXPECT_EQ(after.query(), QString::number(QFileInfo(cover).lastModified().toMSecsSinceEpoch()));
    EXPECT_NE(after.toString(), before.toString());
    // The cover's path did not change, so the signal has to come from the replaced file, and just
    // once.
    EXPECT_EQ(media.size(), 1);

    const QString broken = h.writeChart(u"broken/maidata.txt"_s, chart);
    writeFileBytes(h.path(u"broken/bg.jpg"_s), "not a picture");
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(broken)));
    EXPECT_TRUE(h.model->metadataCoverPath().isEmpty());
    EXPECT_TRUE(h.model->metadataCoverSource().isEmpty());
}

// The background video is an mp4: a background that resolves to a picture
// gives way to bg.mp4 or pv.mp4 beside the chart, or to no video.
TEST(MediaFlows, ABackgroundPictureIsNoVideo)
{
    // The expected video is empty where none may be shown. The third case lists pv.mp4 before
    // bg.mp4 to show that the order in which the files are written does not decide; the fourth
    // shows that a field naming an mp4 wins over both.
    const struct {
        const char* name;
        QString videoField;
        QStringList files;
        QString video;
    } cases[] = {
        { "only bg.png", QString(), { u"bg.png"_s }, QString() },
        { "the field names the picture", u"bg.png"_s, { u"bg.png"_s, u"pv.mp4"_s }, u"pv.mp4"_s },
        { "bg.mp4 before pv.mp4", u"bg.png"_s, { u"bg.png"_s, u"pv.mp4"_s, u"bg.mp4"_s }, u"bg.mp4"_s },
        { "the field names a video", u"clip.mp4"_s, { u"bg.png"_s, u"pv.mp4"_s, u"clip.mp4"_s }, u"clip.mp4"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentModelHarness h;
        // The chart text ends in a newline, so the field gets its own line; in the first case it
        // is there but empty.
        const QString file = h.writeChart(u"v/maidata.txt"_s, chart + u"&video="_s + c.videoField + u'\n');
        for (const QString& name : c.files)
            writeFileBytes(h.path(u"v/"_s + name), name.endsWith(u".png"_s) ? imageBytes(Qt::red) : "video");
        ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
        EXPECT_EQ(h.model->metadataResolvedVideoPath(), c.video.isEmpty() ? QString() : h.path(u"v/"_s + c.video));
        EXPECT_EQ(h.model->metadataHasVideo(), !c.video.isEmpty());
    }
}

// The tag dialog opens on the chart's own track.mp3, selected, until another
// folder was used for it.
TEST(MediaFlows, TheTagDialogOpensOnTheChartsMp3Track)
{
    // With track.mp3 the start is the file itself, which selects it in the dialog. With another
    // format or no track it is only the chart's folder, and a remembered folder comes before both.
    const struct {
        const char* name;
        QString track;
        bool rememberOther;
        QString start; // relative to the harness folder
    } cases[] = {
        { "track.mp3", u"track.mp3"_s, false, u"t/track.mp3"_s },
        { "track.ogg", u"track.ogg"_s, false, u"t"_s },
        { "no track", QString(), false, u"t"_s },
        { "track.mp3, another folder used before", u"track.mp3"_s, true, u"other"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentModelHarness h;
        const QString file = h.writeChart(u"t/maidata.txt"_s, chart);
        if (!c.track.isEmpty())
            writeFileBytes(h.path(u"t/"_s + c.track), "audio");
        if (c.rememberOther) {
            // Stored before the dialog is asked for, under the number whose folder
            // `loadAudioInfoFromFile` starts in.
            ASSERT_TRUE(vorlane::ui::rememberChartDialogDirectory(2, file, h.writeChart(u"other/a.mp3"_s, u"x"_s)));
        }
        ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
        h.model->loadAudioInfoFromFile();
        ASSERT_EQ(h.fileRequests.size(), 1);
        EXPECT_EQ(h.fileRequests.last().text, h.path(c.start));
    }
}

namespace {

// When set, it tells the test below that it is the child process, and its value is the folder the
// parent has prepared.
constexpr char kReadOnlyChartVariable[] = "VORLANE_READ_ONLY_CHART_DIR";

// The user's side: the chart's folder under `root` is read-only to them.
void replaceTheBackgroundOfAReadOnlyChart(const QString& root)
{
    // Root ignores folder permissions, so the write would succeed and the test would prove
    // nothing.
    ASSERT_NE(::geteuid(), 0u) << "root writes into any folder";
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    ScriptedPreviewSurface surface;
    h.previewSlot = &surface;
    const QString folder = root + u"/chart"_s;
    const QString background = folder + u"/bg.png"_s;
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(folder + u"/maidata.txt"_s)));
    ASSERT_EQ(h.model->metadataCoverPath(), background);

    h.model->loadAudioInfoFromFile();
    // The audio lies outside the read-only folder, so the tag can be read and only the change of
    // the background fails.
    h.requests.submitFileResult(h.fileRequests.last().id, QUrl::fromLocalFile(root + u"/audio/song.mp3"_s));
    ASSERT_EQ(h.confirmations.size(), 1) << h.notices.join(u", "_s).toStdString();
    const qsizetype noticesBefore = h.notices.size();
    // Drops whatever opening the chart recorded, so that only the answer's release and reload are
    // compared.
    surface.stageMedia.clear();
    h.requests.submitNoticeResult(h.confirmations.last().id, true);

    EXPECT_EQ(surface.stageMedia, (QStringList { u"release"_s, u"reload"_s }));
    ASSERT_EQ(h.notices.size(), noticesBefore + 1);
    EXPECT_EQ(h.notices.last(), u"Couldn't write bg.png: permission denied."_s);
    // The notice gives just the file name; the full path goes into its details.
    EXPECT_EQ(h.noticeDetails.last(), QDir::toNativeSeparators(background));
    EXPECT_EQ(readFileBytes(background), imageBytes(Qt::red));
    // Hidden entries and folders count as well, so a backup, a new bg.jpg or a temporary file
    // would all be noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { u"bg.png"_s, u"maidata.txt"_s }));
    EXPECT_EQ(h.model->metadataCoverPath(), background);
}

} // namespace

// A background that cannot be moved aside for the tag's picture stays as it
// was, the stage gets its media back, and the notice names the file. Under
// root the user's side runs in a child as an unprivileged user.
TEST(MediaFlows, ABackgroundInAReadOnlyChartFolderStays)
{
    // The child stops after its part; going on would prepare a second folder and start another
    // child.
    const QString given = qEnvironmentVariable(kReadOnlyChartVariable);
    if (!given.isEmpty()) {
        replaceTheBackgroundOfAReadOnlyChart(given);
        return;
    }
    const bool asRoot = ::geteuid() == 0;
    // Root needs a base folder that the unprivileged user can enter as well; any other user runs
    // the test in place and can take the usual one.
    const QString base = asRoot ? vorlane::test::reachableTemporaryBase() : QDir::tempPath();
    if (base.isEmpty())
        GTEST_SKIP() << "no temporary folder that an unprivileged user may enter, and root writes anywhere";
    QTemporaryDir dir(base + u"/vorlane-read-only-chart-XXXXXX"_s);
    ASSERT_TRUE(dir.isValid()) << base.toStdString();
    const QFile::Permissions readable
        = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // A `QTemporaryDir` is open to its owner alone, so the child's user could not get in without
    // these rights.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readable | QFile::WriteOwner));
    const QString root = dir.filePath(u"files"_s);
    writeFileBytes(root + u"/chart/maidata.txt"_s, chart.toUtf8());
    writeFileBytes(root + u"/chart/bg.png"_s, imageBytes(Qt::red));
    writeFileBytes(root + u"/audio/song.mp3"_s, mp3WithCover(imageBytes(Qt::blue)));
    // Comes after the files are written, because from here on an ordinary owner can create nothing
    // in the folder.
    ASSERT_TRUE(QFile::setPermissions(root + u"/chart"_s, readable));

    if (!asRoot) {
        replaceTheBackgroundOfAReadOnlyChart(root);
    } else {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kReadOnlyChartVariable), root);
        // The child is told to run this very test by its full name, so renaming the test means
        // changing the string too.
        const vorlane::test::UnprivilegedRun child = vorlane::test::runAsUnprivilegedUser(
            dir.path(), u"MediaFlows.ABackgroundInAReadOnlyChartFolderStays"_s, environment);
        if (child.unavailable)
            GTEST_SKIP() << "the unprivileged child could not start: " << child.output.toStdString();
        EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
        // The exit code is not enough: a run whose filter matches no test can end with 0 as well.
        // This line shows that one test ran and passed.
        EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
    }
    // Without write permission an ordinary user could not delete the files in here, and the
    // temporary folder would stay behind. A failed ASSERT in the helper returns only from the
    // helper, so this still runs.
    QFile::setPermissions(root + u"/chart"_s, readable | QFile::WriteOwner);
}
