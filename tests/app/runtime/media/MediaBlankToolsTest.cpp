// The prepend flows' arguments, budget, encoder table and backup restore.

#include "app/runtime/media/ChartBpmMarker.h"
#include "app/runtime/media/compression/VideoCompressionEncoding.h"
#include "app/runtime/media/files/MediaFileFaults.h"
#include "app/runtime/media/tools/AudioEncoderArguments.h"
#include "app/runtime/media/tools/MediaBlank.h"

#include "MediaTestFiles.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;
using namespace vorlane::test::media;
using vorlane::LocalizedText;

namespace {

// ffmpeg applies these options to the next -i only, so the expected list places them right before
// the track's path. They limit that input to local files and the named container formats; the
// lavfi silence source in front of them is not covered.
const QStringList kTrackWhitelist = { u"-protocol_whitelist"_s, u"file"_s, u"-format_whitelist"_s,
    u"mp3,wav,w64,flac,ogg,aac,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm"_s };
// Shorter than the track list: the video input may only be of the MP4 and QuickTime family.
const QStringList kVideoWhitelist
    = { u"-protocol_whitelist"_s, u"file"_s, u"-format_whitelist"_s, u"mov,mp4,m4a,3gp,3g2,mj2"_s };

TEST(MediaBlankArguments, SilenceBeforeTheTrackInItsOwnFormat)
{
    // Both branches of the filter graph end in this same format, so the silence and the track
    // reach concat with equal sample format, rate and channel layout.
    const QString format = u"aformat=sample_fmts=fltp:sample_rates=44100:channel_layouts=stereo"_s;
    QStringList expected = { u"-hide_banner"_s, u"-nostdin"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
        u"anullsrc=channel_layout=stereo:sample_rate=44100:d=0.333333"_s };
    // Input order matters here: [0:a] is the generated silence and [1:a] the track, and concat
    // joins them in the order [s][a]. asetpts restarts each segment at zero, which concat expects
    // of its inputs.
    expected << kTrackWhitelist << u"-i"_s << u"/c/s/track_bak.ogg"_s << u"-filter_complex"_s
             << u"[0:a]atrim=duration=0.333333,"_s + format + u",asetpts=PTS-STARTPTS[s];[1:a]aresample=44100,"_s
            + format + u",asetpts=PTS-STARTPTS[a];[s][a]concat=n=2:v=0:a=1[out]"_s
             << u"-map"_s << u"[out]"_s << u"-c:a"_s << u"libvorbis"_s << u"-q:a"_s << u"6"_s
             << u"/c/s/.vorlane_track_prepend_tmp.ogg"_s;
    // 60 / 180 is 0.3333… seconds, and it must appear with six decimals in both the anullsrc and
    // the atrim part.
    EXPECT_EQ(vorlane::media::prependSilenceArguments(
                  u"/c/s/track_bak.ogg"_s, u"/c/s/.vorlane_track_prepend_tmp.ogg"_s, u"ogg"_s, 60.0 / 180.0),
        expected);
    // A negative length is clamped to zero, not passed on. Index 6 is the anullsrc source, after
    // three general options and "-f lavfi -i".
    const QStringList negative = vorlane::media::prependSilenceArguments(u"/a.wav"_s, u"/o.wav"_s, u"wav"_s, -2.0);
    EXPECT_EQ(negative.at(6), u"anullsrc=channel_layout=stereo:sample_rate=44100:d=0.000000"_s);
    EXPECT_EQ(negative.mid(negative.size() - 3), (QStringList { u"-c:a"_s, u"pcm_s16le"_s, u"/o.wav"_s }));
}

TEST(MediaBlankArguments, BlackFramesBothPasses)
{
    const vorlane::media::BitrateBudget budget { 10540000, 1360 };
    QStringList common = { u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-nostdin"_s, u"-y"_s };
    // tpad puts 2 s of black before the first frame, passthrough leaves the frame timestamps
    // alone, -an drops the sound and "-map_metadata -1" the tags. The list stops at "-pass"
    // because the two passes differ only from there on.
    common << kVideoWhitelist << u"-i"_s << u"/c/s/pv_bak.mp4"_s << u"-map"_s << u"0:v:0"_s << u"-map_metadata"_s
           << u"-1"_s << u"-c:v"_s << u"libx264"_s << u"-preset"_s << u"veryfast"_s << u"-b:v"_s << u"1360k"_s
           << u"-vf"_s << u"tpad=start_duration=2.000000:start_mode=add:color=black,format=yuv420p"_s
           << u"-pix_fmt"_s << u"yuv420p"_s << u"-fps_mode"_s << u"passthrough"_s << u"-an"_s << u"-pass"_s;
    // Pass 1 only gathers statistics under the passlogfile prefix, so its video goes to the null
    // muxer and the output path must not appear.
    EXPECT_EQ(vorlane::media::prependBlackScreenArguments(
                  u"/c/s/pv_bak.mp4"_s, u"/c/s/.vorlane_pv_prepend_tmp.mp4"_s, u"/tmp/l/x264-prepend-attempt-0"_s, budget, 1, 2.0),
        QStringList(common) << u"1"_s << u"-passlogfile"_s << u"/tmp/l/x264-prepend-attempt-0"_s << u"-f"_s
                            << u"null"_s << u"/dev/null"_s);
    // Pass 2 must name the same prefix to find those statistics; only this pass writes the output
    // file.
    EXPECT_EQ(vorlane::media::prependBlackScreenArguments(
                  u"/c/s/pv_bak.mp4"_s, u"/c/s/.vorlane_pv_prepend_tmp.mp4"_s, u"/tmp/l/x264-prepend-attempt-0"_s, budget, 2, 2.0),
        QStringList(common) << u"2"_s << u"-passlogfile"_s << u"/tmp/l/x264-prepend-attempt-0"_s << u"-movflags"_s
                            << u"+faststart"_s << u"/c/s/.vorlane_pv_prepend_tmp.mp4"_s);
}

TEST(MediaBlankBudget, WorkedExampleAndLimits)
{
    // 10,000,000 bytes for 60 s become 10,333,333 for 62 s, and 2 % on top gives 10,540,000.
    // Spread over 62 s, that is 84,320,000 bits, or 1360 kbps.
    const vorlane::media::BitrateBudget budget = vorlane::media::prependBitrateBudget(10000000, 60.0, 2.0);
    EXPECT_EQ(budget.targetBytes, 10540000);
    EXPECT_EQ(budget.kbps, 1360);
    // The limit is the target plus 2 %, inclusive: 10,540,000 × 1.02 = 10,750,800.
    EXPECT_TRUE(vorlane::media::isPrependedSizeAcceptable(budget, 10750800));
    EXPECT_FALSE(vorlane::media::isPrependedSizeAcceptable(budget, 10750801));
    // An empty result is refused although it is below the limit.
    EXPECT_FALSE(vorlane::media::isPrependedSizeAcceptable(budget, 0));
    // 1360 × 10,540,000 / 11,500,000 is about 1246; 2 % less is 1221.5, cut to 1221.
    EXPECT_EQ(vorlane::media::shrinkBitrateBudget(budget, 11500000).kbps, 1221);

    // Without a known size and duration there is nothing to scale, so the target falls back to
    // 19,500,000 bytes. The 2 % margin then ends at 19,890,000.
    const vorlane::media::BitrateBudget unknown = vorlane::media::prependBitrateBudget(0, 0.0, 2.0);
    EXPECT_EQ(unknown.targetBytes, 19500000);
    EXPECT_TRUE(vorlane::media::isPrependedSizeAcceptable(unknown, 19890000));
    EXPECT_FALSE(vorlane::media::isPrependedSizeAcceptable(unknown, 19890001));
    // With 2 % this target would allow 20,298,000 bytes, so here the fixed ceiling decides instead
    // of the margin.
    const vorlane::media::BitrateBudget large { 19900000, 1000 };
    EXPECT_TRUE(vorlane::media::isPrependedSizeAcceptable(large, 19999999));
    EXPECT_FALSE(vorlane::media::isPrependedSizeAcceptable(large, 20000000)) << "never 20 MB or more";
    // Doubling the length would ask for about 60,000,000 bytes.
    EXPECT_EQ(vorlane::media::prependBitrateBudget(30000000, 10.0, 10.0).targetBytes, 19500000) << "capped";
}

TEST(AudioEncoderArguments, BySuffix)
{
    using vorlane::media::audioEncoderArguments;
    // The suffix is matched without regard to case, and the flag changes nothing for MP3.
    EXPECT_EQ(audioEncoderArguments(u"MP3"_s, false), (QStringList { u"-c:a"_s, u"libmp3lame"_s, u"-q:a"_s, u"2"_s }));
    EXPECT_EQ(audioEncoderArguments(u"mp3"_s, true), (QStringList { u"-c:a"_s, u"libmp3lame"_s, u"-q:a"_s, u"2"_s }));
    EXPECT_EQ(audioEncoderArguments(u"wav"_s, false), (QStringList { u"-c:a"_s, u"pcm_s16le"_s }));
    // The flag selects 24-bit samples for WAV. "-rf64 auto" lets ffmpeg switch to the RF64 header
    // when the file outgrows the plain WAV size fields.
    EXPECT_EQ(audioEncoderArguments(u"wav"_s, true),
        (QStringList { u"-c:a"_s, u"pcm_s24le"_s, u"-rf64"_s, u"auto"_s }));
    EXPECT_EQ(audioEncoderArguments(u"flac"_s, false), (QStringList { u"-c:a"_s, u"flac"_s }));
    // ffmpeg's FLAC encoder takes samples deeper than 16 bits in the s32 format.
    EXPECT_EQ(audioEncoderArguments(u"flac"_s, true),
        (QStringList { u"-c:a"_s, u"flac"_s, u"-sample_fmt"_s, u"s32"_s }));
    EXPECT_EQ(audioEncoderArguments(u"ogg"_s, true), (QStringList { u"-c:a"_s, u"libvorbis"_s, u"-q:a"_s, u"6"_s }));
    // An empty list, not a default encoder, is the answer for this suffix.
    EXPECT_TRUE(audioEncoderArguments(u"aac"_s, true).isEmpty());
}

TEST(ChartTempoFields, ClockCountAndFirstTempoMark)
{
    using vorlane::media::clockCountFromExtraFields;
    // Both spellings of the key are accepted, and blanks around the number are trimmed.
    EXPECT_EQ(clockCountFromExtraFields({ { u"ClockCount"_s, u" 3 "_s } }), 3);
    EXPECT_EQ(clockCountFromExtraFields({ { u"clock_count"_s, u"0"_s } }), 0);
    EXPECT_EQ(clockCountFromExtraFields({ { u"clock_count"_s, u"-2"_s } }), 0);
    // The search stops at the first matching key even when its value is no number, so the 6 is
    // never reached.
    EXPECT_EQ(clockCountFromExtraFields({ { u"clock_count"_s, u"four"_s }, { u"clock_count"_s, u"6"_s } }), 0)
        << "the first field decides";
    EXPECT_EQ(clockCountFromExtraFields({ { u"wholebpm"_s, u"120"_s } }), 0);

    using vorlane::media::firstChartBpm;
    EXPECT_EQ(firstChartBpm(u"(120){4}1,2,"_s), 120.0);
    // A zero tempo is skipped and the search goes on to the next parentheses.
    EXPECT_EQ(firstChartBpm(u"(0)(150.5){8}1,"_s), 150.5);
    EXPECT_EQ(firstChartBpm(u"( 98 )1,"_s), 98.0);
    // Signs and exponents do not count as numbers, nor does the trailing dot below; 0 means that
    // no usable tempo was found.
    EXPECT_EQ(firstChartBpm(u"(-5)(1e2)1,"_s), 0.0);
    EXPECT_EQ(firstChartBpm(u"(+5)(120.)1,"_s), 0.0);

    // The beats a detected meter suggests.
    using vorlane::media::beatsOfMeter;
    // The beats are the number before the slash. A missing, unreadable, zero or negative one falls
    // back to 4, as "x/4" and "-3/4" show.
    const QList<QPair<QString, int>> meters = { { u"6/8"_s, 6 }, { u"4/4"_s, 4 }, { u"3/4"_s, 3 }, { u"7/4"_s, 7 },
        { u"4"_s, 4 }, { u"/4"_s, 4 }, { u"x/4"_s, 4 }, { u"0/4"_s, 4 }, { u"-3/4"_s, 4 } };
    for (const auto& [meter, beats] : meters)
        EXPECT_EQ(beatsOfMeter(meter), beats) << meter.toStdString();
}

class BackupRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        track = dir.filePath(u"track.mp3"_s);
        backup = dir.filePath(u"track_bak.mp3"_s);
    }
    // The tests compare complete English messages, so the catalogue has to be in place for the
    // whole test.
    vorlane::test::ScopedCatalogue english;
    QTemporaryDir dir;
    QString track;
    QString backup;
};

TEST_F(BackupRestore, RestoresAndKeepsTheBackup)
{
    writeFile(track, "prepended");
    LocalizedText error;
    // Only the track exists at this point, so the restore has no source and must name the missing
    // backup.
    EXPECT_FALSE(vorlane::media::restoreMediaBackupFile(backup, track, &error));
    EXPECT_EQ(error.toString(), u"Backup file was not found: "_s + backup);

    writeFile(backup, "original");
    ASSERT_TRUE(vorlane::media::restoreMediaBackupFile(backup, track, &error));
    EXPECT_EQ(readFile(track), "original");
    // The restore copies and does not move, so the same backup can be restored again.
    EXPECT_EQ(readFile(backup), "original");
}

TEST_F(BackupRestore, FailedCopyLeavesTheTrackAsItWas)
{
    writeFile(track, "prepended");
    writeFile(backup, "original");
    int attempts = 0;
    // The hook returns an errno value to make an operation fail, or 0 to let it run. Only copies
    // fail here.
    vorlane::media::setMediaFileFaultHook([&](vorlane::media::MediaFileOp op, const QString&, const QString&) {
        if (op != vorlane::media::MediaFileOp::Copy)
            return 0;
        ++attempts;
        return EIO;
    });
    LocalizedText error;
    const bool restored = vorlane::media::restoreMediaBackupFile(backup, track, &error);
    // The lambda refers to the local counter, so it must be removed before this function returns.
    vorlane::media::setMediaFileFaultHook({});
    EXPECT_FALSE(restored);
    // A copy that keeps failing is tried 40 times before the restore gives up.
    EXPECT_EQ(attempts, 40);
    EXPECT_EQ(readFile(track), "prepended");
    EXPECT_TRUE(error.toString().startsWith(u"Failed to restore backup to: "_s + track)) << error.toString().toStdString();
}

} // namespace
