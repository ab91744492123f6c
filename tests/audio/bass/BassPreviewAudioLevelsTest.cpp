#include "OfflineBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace vorlane::test::offline_backend;

// A track normalised by 4 plays at its level times 4, but never louder than
// twice its own loudness.
TEST_F(OfflineBackend, ANormalisedTrackPlaysAtMostAtTwiceItsLoudness)
{
    load(std::vector<float>(kRate * 4, 0.1f));
    ASSERT_DOUBLE_EQ(backend->trackGain(), 4.0);
    const struct {
        double trackVolume;
        double heard;
    } cases[] = {
        { 1.0, 0.2 },
        { 0.4, 0.16 },
        { 0.25, 0.1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trackVolume);
        PreviewAudioSettings settings = levels;
        settings.track_volume = c.trackVolume;
        backend->applyLevels(settings);
        EXPECT_DOUBLE_EQ(backend->sampleLevel(u"bgm"_s), float(c.trackVolume));
        start(0.5, false, 1.0);
        const std::vector<float> out = render(0.5);
        EXPECT_NEAR(meanLevel(out, kRate / 10, kRate * 4 / 10), c.heard, 1e-3);
        backend->stopAll();
    }
}

// Switching mine sounds off while playing rebuilds the sounds from the stored
// notes: the mine tap ahead is silent, the plain tap after it still sounds,
// and the touch-hold voice of the span being played sounds on.
TEST_F(OfflineBackend, SwitchingMineSoundsWhilePlayingRebuildsTheSoundsAndKeepsTheTouchHoldVoice)
{
    load(std::vector<float>(kRate * 10, 0.0f));
    TimelineNoteMarker mineTap = tap(2.0);
    mineTap.mine = true;
    backend->configureTimeline({ touchHold(1.0, 3.0), mineTap, tap(2.5) }, 1.0, {});
    const qsizetype groupsWithMine = backend->schedule().size();
    start(0.5, false, 1.0);
    render(1.0); // to chart second 1.5, inside the touch hold
    ASSERT_EQ(backend->touchholdOwner(), 0);

    PreviewAudioSettings noMines = levels;
    noMines.mine_sfx_enabled = false;
    backend->applyLevels(noMines);
    EXPECT_EQ(backend->schedule().size(), groupsWithMine - 1);
    EXPECT_EQ(backend->touchholdOwner(), 0);
    const std::vector<int> heard = onsets(render(1.2));
    ASSERT_EQ(heard.size(), 1u) << "the mine tap at 2.0 s is silent now";
    EXPECT_NEAR(heard[0], (2.5 - F - 1.5) * kRate, 1);
    render(0.5); // past the touch hold's end at 3.0
    EXPECT_EQ(backend->touchholdOwner(), -1);
}

// With no notes stored, switching mine sounds only sets the levels anew.
TEST_F(OfflineBackend, SwitchingMineSoundsWithoutNotesOnlySetsTheLevels)
{
    AudioLogTail log;
    load(std::vector<float>(kRate * 10, 0.0f));
    start(0.5, false, 1.0);
    render(0.2);
    PreviewAudioSettings noMines = levels;
    noMines.mine_sfx_enabled = false;
    noMines.tap_volume = 0.5;
    backend->applyLevels(noMines);
    EXPECT_DOUBLE_EQ(backend->sampleLevel(u"judge"_s), 0.5);
    EXPECT_TRUE(backend->schedule().isEmpty());
    EXPECT_TRUE(log.lines(u"bass_timeline_built "_s).isEmpty());
}

// Muting the tail cheer while playing leaves it out of every later break
// slide end; the end played before the switch had it.
TEST_F(OfflineBackend, MutingTheTailCheerWhilePlayingSilencesTheLaterCheers)
{
    AudioLogTail log;
    load(std::vector<float>(kRate * 10, 0.0f));
    const auto breakSlide = [](double moves, double ends) {
        TimelineNoteMarker slide;
        slide.kind = u"slide"_s;
        slide.time = 0.2;
        slide.slideStartTime = moves;
        slide.endTime = ends;
        slide.breakBody = true;
        slide.hasStarHead = false;
        return slide;
    };
    backend->configureTimeline({ breakSlide(0.5, 1.0), breakSlide(1.5, 2.0), breakSlide(2.2, 2.5) }, 1.0, {});
    start(0.2, false, 1.0);
    render(1.2); // to chart second 1.4
    PreviewAudioSettings muted = levels;
    muted.break_slide_tail_cheer_muted = true;
    backend->applyLevels(muted);
    render(1.4);
    backend->drainSchedulerEvents(2.8);

    QStringList played;
    for (const QString& line : log.lines(u"bass_sfx_mixer_trigger "_s))
        played.append(field(line, u"played"_s));
    EXPECT_EQ(played,
        (QStringList { u"break_slide_start:1.00"_s, u"break_slide_tail_break:1.00,judge_break_slide:1.00"_s,
            u"break_slide_start:1.00"_s, u"judge_break_slide:1.00"_s, u"break_slide_start:1.00"_s,
            u"judge_break_slide:1.00"_s }));
}

} // namespace
