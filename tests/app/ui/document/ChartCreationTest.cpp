/*
 * Drives DocumentModel through making a chart from an audio file, then checks the files left on
 * disk, the notices shown and the document that is open. Audio arrives by picking, dropping or a
 * direct call; in the successful flows it ends up as the folder's track, with a maidata.txt
 * written beside it and opened. Where the model has to ask, the harness records the question and
 * the test answers it by id, so the steps that depend on the answer wait for that call. The
 * recorded lists grow through a test, so their sizes are running totals. Tests that hold a
 * ScopedCatalogue compare English text, the others message keys.
 */
#include "DocumentModelHarness.h"
#include "services/workspace/FaultyFileOps.h"
#include "support/FullDisk.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::DocumentModelHarness;
using vorlane::test::readFileBytes;
using vorlane::test::writeFileBytes;
using vorlane::ui::DocumentModel;

namespace {

// Builds the smallest tagged file these tests need: a 10-byte ID3v2.3 header, one TIT2 title frame
// and 16 filler bytes instead of real audio. Both sizes are written as a single low byte, and the
// header's size holds seven bits per byte, so the frame must stay under 128 bytes: titles of up to
// 116 characters. "Fresh" gives 6 bytes of text and a 16-byte frame.
QByteArray titledMp3(const QByteArray& title)
{
    // The leading zero byte is the frame's text encoding, Latin-1, so titles passed in should be
    // plain ASCII or Latin-1. It counts towards the frame size.
    const QByteArray text = QByteArray(1, '\0') + title;
    QByteArray frame = "TIT2" + QByteArray(3, '\0') + char(text.size()) + QByteArray(2, '\0') + text;
    // The length 9 is passed because the literal holds zero bytes; without it QByteArray would
    // stop at the first one and the header would be cut short.
    return QByteArray("ID3\x03\x00\x00\x00\x00\x00", 9) + char(frame.size()) + frame + QByteArray(16, char(0xff));
}

} // namespace

TEST(ChartCreation, SanitizedFolderNames)
{
    // A reserved Windows device name is recognised by the part before the dot, so AUX.remix gets
    // an underscore in front, while COM0 is not treated as reserved. Outer spaces go before that
    // check: "LPT9 " becomes LPT9 and then _LPT9. Forbidden characters and tabs each turn into one
    // underscore, so ">:" gives two, and a trailing dot is dropped. A name made of dots alone
    // comes out empty, which callers must handle, and 100 characters are cut to 80.
    const QList<QPair<QString, QString>> cases = {
        {u"AUX.remix"_s, u"_AUX.remix"_s},
        {u"COM0"_s, u"COM0"_s},
        {u"LPT9 "_s, u"_LPT9"_s},
        {u"a<b>:c."_s, u"a_b__c"_s},
        {u"..."_s, QString()},
        {u"  Song  "_s, u"Song"_s},
        {u"a\tb"_s, u"a_b"_s},
        {QString(100, u'x'), QString(80, u'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentModel::sanitizedFolderName(c.first), c.second) << c.first.toStdString();
}

TEST(ChartCreation, NewFolderPathsAvoidExistingNames)
{
    DocumentModelHarness h;
    // The content is plain text without a title tag, so the folder is named after the file. With
    // song and song (2) both taken, the first free number is 3.
    const QString flac = h.writeChart(u"drop/song.flac"_s, u"audio"_s);
    QDir().mkpath(h.path(u"drop/song"_s));
    QDir().mkpath(h.path(u"drop/song (2)"_s));
    EXPECT_EQ(DocumentModel::newChartFolderPath(flac), h.path(u"drop/song (3)"_s));
    // The name holds "%2", which QString::arg would read as a place marker if the name were used
    // as part of a pattern. It must come through unchanged, with and without a number added.
    const QString percent = h.path(u"drop/100%2.flac"_s);
    writeFileBytes(percent, "x");
    QDir().mkpath(h.path(u"drop/100%2"_s));
    EXPECT_EQ(DocumentModel::newChartFolderPath(percent), h.path(u"drop/100%2 (2)"_s));

    const QString mp3 = h.path(u"drop/x.mp3"_s);
    // A title tag wins over the file name x, and is cleaned like any other folder name: outer
    // spaces go and the colon becomes an underscore.
    writeFileBytes(mp3, titledMp3("  My: Title "));
    EXPECT_EQ(DocumentModel::newChartFolderPath(mp3), h.path(u"drop/My_ Title"_s));
    // This title is cleaned down to nothing, and the fallback is then Untitled, not the file's own
    // name.
    writeFileBytes(mp3, titledMp3("..."));
    EXPECT_EQ(DocumentModel::newChartFolderPath(mp3), h.path(u"drop/Untitled"_s));
}

TEST(ChartCreation, PickedAudioBecomesTrackAndChart)
{
    DocumentModelHarness h;
    const QString audio = h.path(u"new/Song.MP3"_s);
    QDir().mkpath(h.path(u"new"_s));
    writeFileBytes(audio, titledMp3("Tagged"));
    // Picking copies instead of renaming: the source must still be there afterwards, with the copy
    // under the lower-case extension. The chart's title comes from the tag.
    h.model->acceptPickedNewChartAudio(audio);
    EXPECT_TRUE(QFile::exists(audio));
    EXPECT_EQ(readFileBytes(h.path(u"new/track.mp3"_s)), readFileBytes(audio));
    EXPECT_EQ(h.model->currentFilePath(), h.path(u"new/maidata.txt"_s));
    EXPECT_EQ(h.model->metadataTitle(), u"Tagged"_s);

    // An unsupported type is refused with a notice, even though this folder already holds a usable
    // track and chart.
    h.model->acceptPickedNewChartAudio(h.writeChart(u"new/a.m4a"_s, u"x"_s));
    EXPECT_EQ(h.notices.last(), u"track_metadata.unsupported_media_file"_s);
}

TEST(ChartCreation, ExistingTrackOfAnotherTypeIsPreferredWithWarning)
{
    DocumentModelHarness h;
    h.writeChart(u"f/track.mp3"_s, u"old"_s);
    const QString flac = h.writeChart(u"f/Song.flac"_s, u"flac"_s);
    // The new track differs from the old one in extension, so track.flac can be made without
    // replacing track.mp3. The user is warned that two tracks now stand side by side, and the
    // chart is still created.
    h.model->acceptPickedNewChartAudio(flac);
    EXPECT_EQ(readFileBytes(h.path(u"f/track.flac"_s)), QByteArray("flac"));
    EXPECT_TRUE(h.notices.contains(u"document.existing_track_preferred"_s));
    EXPECT_TRUE(QFile::exists(h.path(u"f/maidata.txt"_s)));
}

TEST(ChartCreation, ReplacingATrackNeverLeavesTheChartWithoutOne)
{
    DocumentModelHarness h;
    const QString track = h.writeChart(u"r/track.ogg"_s, u"old track"_s);
    const QString song = h.writeChart(u"r/Song.Ogg"_s, u"new track"_s);

    // A copy that cannot be made leaves the old track as it was.
    EXPECT_FALSE(h.model->copyAudioAsTrack(h.path(u"r/missing.ogg"_s), track, h.path(u"r/maidata.txt"_s)));
    EXPECT_EQ(readFileBytes(track), QByteArray("old track"));
    // Two files are the old track and the song. Hidden files are listed as well, so a leftover
    // staging file with a dot name would be counted.
    EXPECT_EQ(QDir(h.path(u"r"_s)).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_FALSE(QFile::exists(h.path(u"r/maidata.txt"_s)));

    // The extension is compared in lower case: Song.Ogg maps to track.ogg, which exists, so the
    // model must ask before replacing it.
    h.model->acceptPickedNewChartAudio(song);
    ASSERT_EQ(h.confirmations.size(), 1);
    EXPECT_EQ(h.confirmations.first().text, u"document.replace_existing_confirm"_s);
    h.requests.submitNoticeResult(h.confirmations.first().id, true);
    EXPECT_EQ(readFileBytes(track), QByteArray("new track"));
    EXPECT_TRUE(QFile::exists(song));
    EXPECT_EQ(h.model->currentFilePath(), h.path(u"r/maidata.txt"_s));
    // The three are the song, the replaced track and the new chart.
    EXPECT_EQ(QDir(h.path(u"r"_s)).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no staging file left";
}

TEST(ChartCreation, OverwritingAChartKeepsTheOldOneAside)
{
    DocumentModelHarness h;
    h.writeChart(u"o/maidata.txt"_s, u"&title=Old\n&inote_5=1,\n"_s);
    const QString track = h.path(u"o/track.mp3"_s);
    writeFileBytes(track, titledMp3("Fresh"));

    // With false the model asks before touching an existing chart, and a refusal leaves it as it
    // was. With true, below, it overwrites at once.
    h.model->createChartForAudio(track, false);
    ASSERT_EQ(h.confirmations.size(), 1);
    EXPECT_EQ(h.confirmations.first().text, u"document.maidata_txt_already_exists_in"_s);
    h.requests.submitNoticeResult(h.confirmations.first().id, false);
    EXPECT_TRUE(h.fileText(u"o/maidata.txt"_s).contains(u"&title=Old"_s));

    h.model->createChartForAudio(track, true);
    EXPECT_TRUE(h.fileText(u"o/maidata.txt"_s).contains(u"&title=Fresh"_s));
    // The old chart must survive under the _bak name, since its text exists nowhere else once
    // maidata.txt is rewritten.
    EXPECT_TRUE(h.fileText(u"o/maidata_bak.txt"_s).contains(u"&title=Old"_s));
    EXPECT_EQ(h.model->metadataTitle(), u"Fresh"_s);
}

TEST(ChartCreation, DroppedFiles)
{
    DocumentModelHarness h;
    int done = 0;
    // Counts the completion callback, which must run exactly once per drop, whether the drop is
    // ignored, answered or cancelled. A missing call would leave the caller waiting.
    const auto count = [&] { ++done; };

    // A file that is neither audio nor a chart ends at once, without a question.
    h.model->handleDroppedFile(h.writeChart(u"d/bg.png"_s, u"x"_s), count);
    EXPECT_EQ(done, 1);

    // A track-named file in a folder without a chart: created in place, not renamed.
    const QString track = h.writeChart(u"d/track.MP3"_s, u"audio"_s);
    h.model->handleDroppedFile(track, count);
    ASSERT_EQ(h.choices.size(), 1);
    EXPECT_EQ(h.choices.first().text, u"drop_chart.preview.create_here"_s);
    h.requests.submitChoiceResult(h.choices.first().id, u"create"_s);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(QFile::exists(track));
    EXPECT_EQ(h.model->currentFilePath(), h.path(u"d/maidata.txt"_s));

    // An audio file beside another track gets a folder of its own.
    h.writeChart(u"e/track.mp3"_s, u"mp3"_s);
    const QString flac = h.writeChart(u"e/song.flac"_s, u"flac"_s);
    h.model->handleDroppedFile(flac, count);
    ASSERT_EQ(h.choices.size(), 2);
    EXPECT_TRUE(h.choices.last().text.startsWith(u"drop_chart.preview.single_track"_s));
    // The folder takes the name of the audio file, and the copy inside it is called track, so the
    // neighbouring track.mp3 is not involved.
    h.requests.submitChoiceResult(h.choices.last().id, u"create_folder"_s);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(readFileBytes(h.path(u"e/song/track.flac"_s)), QByteArray("flac"));
    EXPECT_EQ(h.model->currentFilePath(), h.path(u"e/song/maidata.txt"_s));

    // A chart file opens after the leave check.
    h.model->handleDroppedFile(h.path(u"d/maidata.txt"_s), count);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(h.model->currentFilePath(), h.path(u"d/maidata.txt"_s));
}

// The chart that is open, dropped again: the unsaved-changes question comes
// first, then the file is read again, so what is on disk shows.
TEST(ChartCreation, DroppingTheOpenChartReloadsItAfterTheQuestion)
{
    DocumentModelHarness h;
    const QString file = h.writeChart(u"open/maidata.txt"_s, u"&title=Disk\n&inote_5=1,\n"_s);
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
    int done = 0;
    const auto count = [&] { ++done; };

    h.writeChart(u"open/maidata.txt"_s, u"&title=Changed\n&inote_5=2,\n"_s);
    // The "./" spells the same file differently, so the reload must not depend on the path
    // matching letter for letter.
    h.model->handleDroppedFile(h.path(u"open/./maidata.txt"_s), count);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(h.choices.isEmpty()) << "nothing unsaved, nothing asked";
    EXPECT_EQ(h.model->metadataTitle(), u"Changed"_s);

    h.model->setChartText(u"3,\n"_s);
    // The counter tells a real reopening from an unchanged document: it must stay equal after
    // cancel and differ after discard.
    const quint64 generation = h.model->documentOpenGeneration();
    h.model->handleDroppedFile(file, count);
    ASSERT_EQ(h.choices.size(), 1);
    EXPECT_EQ(h.choices.last().text, u"dialog.unsaved_changes.message"_s);
    EXPECT_EQ(done, 1) << "done waits for the answer";
    h.requests.submitChoiceResult(h.choices.last().id, u"cancel"_s);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(h.model->chartText(), u"3,\n"_s) << "cancel keeps the edit";
    EXPECT_EQ(h.model->documentOpenGeneration(), generation);

    h.model->handleDroppedFile(file, count);
    ASSERT_EQ(h.choices.size(), 2);
    h.requests.submitChoiceResult(h.choices.last().id, u"discard"_s);
    EXPECT_EQ(done, 3);
    // The line break that ends the file's last field is not part of the chart text read back.
    EXPECT_EQ(h.model->chartText(), u"2,"_s);
    EXPECT_FALSE(h.model->dirty());
    EXPECT_NE(h.model->documentOpenGeneration(), generation) << "read again from disk";
}

TEST(ChartCreation, RenamingRefusesToReplaceAnotherTrack)
{
    DocumentModelHarness h;
    const QString song = h.writeChart(u"n/Song.ogg"_s, u"song"_s);
    const QString track = h.writeChart(u"n/track.ogg"_s, u"other"_s);
    bool finished = false;
    // The callback must run on a refusal too, or a caller waiting for it would never go on. Both
    // files are then read to show that neither was moved or overwritten.
    h.model->renameAudioToTrack(song, false, true, [&] { finished = true; });
    EXPECT_TRUE(finished);
    EXPECT_EQ(h.notices.last(), u"document.cannot_replace"_s);
    EXPECT_EQ(readFileBytes(song), QByteArray("song"));
    EXPECT_EQ(readFileBytes(track), QByteArray("other"));
}

// An audio file dropped into a folder of its own: renamed to its track name,
// and the chart made beside it; an audio file gone before the answer leaves
// the folder as it was.
TEST(ChartCreation, ADroppedAudioFileBecomesTheTrackOfItsFolder)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    int done = 0;
    const auto count = [&] { ++done; };
    const QString song = h.writeChart(u"s/Song.OGG"_s, u"ogg"_s);
    h.model->handleDroppedFile(song, count);
    ASSERT_EQ(h.choices.size(), 1);
    // Alone in its folder, the audio needs no separate folder, so creating in place is the one way
    // offered besides cancel.
    EXPECT_EQ(h.choices.last().choiceIds, (QStringList{u"create"_s, u"cancel"_s}));
    h.requests.submitChoiceResult(h.choices.last().id, u"create"_s);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(QFile::exists(song));
    EXPECT_EQ(readFileBytes(h.path(u"s/track.ogg"_s)), QByteArray("ogg"));
    EXPECT_EQ(h.model->currentFilePath(), h.path(u"s/maidata.txt"_s));

    const QString gone = h.writeChart(u"g/Song.wav"_s, u"wav"_s);
    h.model->handleDroppedFile(gone, count);
    ASSERT_EQ(h.choices.size(), 2);
    // The file vanishes while the question is up, so the rename can fail only when the answer is
    // carried out. The notice names the target track.wav, not the missing source, and no chart may
    // be made without its track.
    QFile::remove(gone);
    h.requests.submitChoiceResult(h.choices.last().id, u"create"_s);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(h.notices.last(), u"Cannot write:\n%1"_s.arg(QDir::toNativeSeparators(h.path(u"g/track.wav"_s))));
    EXPECT_TRUE(QDir(h.path(u"g"_s)).isEmpty());
    EXPECT_EQ(h.model->currentFilePath(), h.path(u"s/maidata.txt"_s)) << "the open chart stays";
}

// A track dropped beside a chart: open it, write a new one over it (the old
// one kept aside), or leave both as they are.
TEST(ChartCreation, ATrackDroppedBesideAChartOffersOpenOverwriteOrCancel)
{
    DocumentModelHarness h;
    int done = 0;
    const auto count = [&] { ++done; };
    h.writeChart(u"o/maidata.txt"_s, u"&title=Old\n&inote_5=1,\n"_s);
    const QString track = h.path(u"o/track.mp3"_s);
    writeFileBytes(track, titledMp3("Fresh"));
    // A different chart is open first, so the current path shows whether an answer switched
    // documents.
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(h.writeChart(u"other/maidata.txt"_s, u"&inote_5=1,\n"_s))));

    h.model->handleDroppedFile(track, count);
    ASSERT_EQ(h.choices.size(), 1);
    EXPECT_EQ(h.choices.last().title, u"drop_chart.preview.title"_s);
    EXPECT_EQ(h.choices.last().text, u"drop_chart.preview.existing_project"_s);
    EXPECT_EQ(h.choices.last().choiceIds, (QStringList{u"open"_s, u"overwrite"_s, u"cancel"_s}));
    h.requests.submitChoiceResult(h.choices.last().id, u"cancel"_s);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(h.model->currentFilePath(), h.path(u"other/maidata.txt"_s));

    // Open asks about the unsaved edit first.
    h.model->setChartText(u"2,\n"_s);
    h.model->handleDroppedFile(track, count);
    h.requests.submitChoiceResult(h.choices.last().id, u"open"_s);
    // The three are the cancelled drop, the second drop and the unsaved-changes question that
    // choosing open leads to. The callback still waits for that last answer.
    ASSERT_EQ(h.choices.size(), 3);
    EXPECT_EQ(h.choices.last().text, u"dialog.unsaved_changes.message"_s);
    EXPECT_EQ(done, 1);
    h.requests.submitChoiceResult(h.choices.last().id, u"discard"_s);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(h.model->currentFilePath(), h.path(u"o/maidata.txt"_s));
    EXPECT_EQ(h.model->metadataTitle(), u"Old"_s);

    h.model->handleDroppedFile(track, count);
    h.requests.submitChoiceResult(h.choices.last().id, u"overwrite"_s);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(h.model->metadataTitle(), u"Fresh"_s);
    EXPECT_TRUE(h.fileText(u"o/maidata.txt"_s).contains(u"&title=Fresh"_s));
    EXPECT_TRUE(h.fileText(u"o/maidata_bak.txt"_s).contains(u"&title=Old"_s));
}

// The new chart file cannot be written: the user is told which, nothing is
// opened, and a chart that was there before stays as it was.
TEST(ChartCreation, ANewChartFileThatCannotBeWrittenIsNotOpened)
{
    const vorlane::test::ScopedCatalogue english;
    vorlane::test::FaultyFileOps faults;
    // The fault hits paths ending in maidata.txt and no others. The backup name maidata_bak.txt
    // does not match, so it is the new chart's own write that fails.
    faults.writerFault = [](const QString& path, int) {
        return path.endsWith(u"maidata.txt"_s) ? vorlane::test::WriterFault::Write : vorlane::test::WriterFault::None;
    };
    DocumentModelHarness h(true, faults.ops());
    const QString track = h.path(u"w/track.mp3"_s);
    QDir().mkpath(h.path(u"w"_s));
    writeFileBytes(track, titledMp3("Fresh"));
    const QString chartFile = h.path(u"w/maidata.txt"_s);
    const QString told = u"Cannot write file:\n%1"_s.arg(QDir::toNativeSeparators(chartFile));

    EXPECT_FALSE(h.model->writeNewChartFile(chartFile, track));
    EXPECT_EQ(h.notices.last(), told);
    EXPECT_FALSE(QFile::exists(chartFile));
    EXPECT_FALSE(h.model->hasDocument());

    h.writeChart(u"w/maidata.txt"_s, u"&title=Old\n"_s);
    // True skips the question, so this goes straight to the failing write over an existing chart.
    h.model->createChartForAudio(track, true);
    EXPECT_EQ(h.notices.last(), told);
    EXPECT_EQ(h.fileText(u"w/maidata.txt"_s), u"&title=Old\n"_s);
    // The exact list shows that a failed overwrite leaves neither a backup nor a temporary file
    // behind.
    EXPECT_EQ(QDir(h.path(u"w"_s)).entryList(QDir::Files | QDir::Hidden), (QStringList{u"maidata.txt"_s, u"track.mp3"_s}));
    EXPECT_FALSE(h.model->hasDocument());
}

// A separate chart folder that cannot be made, or a track that cannot be
// copied into it: told with the track's path, and nothing is created.
TEST(ChartCreation, ANewChartFolderThatCannotBeMadeOrFilledCreatesNothing)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    int done = 0;
    const auto count = [&] { ++done; };
    const QString flac = h.writeChart(u"x/song.flac"_s, u"flac bytes"_s);
    h.writeChart(u"x/blocked"_s, u"a file where the folder should go"_s);
    const auto cannotWrite = [&](const QString& target) {
        return u"Cannot write:\n%1"_s.arg(QDir::toNativeSeparators(h.path(target)));
    };

    // The parent "blocked" is a file, so no folder can be made under it. The callback still runs,
    // and the notice names the track that would have been written.
    h.model->copyTrackIntoNewFolder(flac, h.path(u"x/blocked/song"_s), count);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(h.notices.last(), cannotWrite(u"x/blocked/song/track.flac"_s));

    {
        // The full disk lasts for this block alone, so the checks after it run under normal
        // conditions.
        const vorlane::test::ScopedFullDisk full;
        h.model->copyTrackIntoNewFolder(flac, h.path(u"x/song"_s), count);
    }
    EXPECT_EQ(done, 2);
    EXPECT_EQ(h.notices.last(), cannotWrite(u"x/song/track.flac"_s));
    // An absent folder also gives an empty list, so this checks that no partly copied track
    // remains, not whether the folder itself exists.
    EXPECT_TRUE(QDir(h.path(u"x/song"_s)).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(h.model->hasDocument());
}
