// The stage's overlay records filled from a real playability analysis.
#include "app/services/analysis/AnalysisOverlayFill.h"

#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/parser/SimaiParser.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

// Parses the text itself. Its notes come in the same order as those of a separate parse of the
// same text, which lets the test index its own list with the positions held by the result's rows.
muri::MuriAnalysisResult analyse(const QString& chart)
{
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(chart).notes;
    return muri::analyzeChart(notes, {}, nullptr, 0.2);
}

} // namespace

// At 120 BPM a {4} comma lasts 0.5 s and a {16} comma 0.125 s, so the lone tap on button 1 comes
// 0.625 s after the slide's note. The slide waits one beat and sets off at 0.5 s, 0.125 s before
// that tap.
TEST(AnalysisOverlayFill, PressesTrailsAndOffWindowJudgements)
{
    // The slide's jump-start judges the tap on its button early, outside the tap's window.
    const QString chart = u"(120){4}1-5[4:1],{16},1,,,,{4}B2,C,E"_s;
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(chart).notes;
    const muri::MuriAnalysisResult result = analyse(chart);
    ASSERT_FALSE(result.timingRows.isEmpty());
    ASSERT_FALSE(result.handPathRows.isEmpty());
    // The three guards keep the later loops from passing over empty lists with nothing checked.
    ASSERT_FALSE(result.actionRows.isEmpty()) << "the fixture must give off-window judgements";

    vorlane::AnalysisOverlayData overlay;
    // Text and revision are set beforehand to show that the fill writes only its own fields of the
    // overlay.
    overlay.text = u"kept"_s;
    overlay.revision = 7;
    vorlane::fillAnalysisOverlay(result, overlay);
    EXPECT_EQ(overlay.text, u"kept"_s);
    EXPECT_EQ(overlay.revision, 7u);

    // The presses and trails are the result's own rows, shared, not a copy.
    EXPECT_TRUE(overlay.padPresses.isSharedWith(result.timingRows));
    // The sharing check has to come before this loop: a range-for over the non-const overlay calls
    // the non-const begin(), which detaches a shared Qt list. After the loop the two lists are
    // equal but no longer shared.
    for (const auto& press : overlay.padPresses) {
        EXPECT_FALSE(press.area().isEmpty());
        EXPECT_LE(press.start, press.end);
        // A row names its note by position: the key is that note's, and so is the kind.
        ASSERT_GE(press.note, 0);
        // Both bounds are asserted, not expected, because the position is used as an index right
        // below.
        ASSERT_LT(press.note, notes.size());
        EXPECT_EQ(result.noteKey(press), muri::noteIdentityKey(notes.at(press.note)));
        EXPECT_EQ(press.kind(), notes.at(press.note).kind);
    }
    EXPECT_TRUE(overlay.touchTrails.isSharedWith(result.handPathRows));
    for (const auto& trail : overlay.touchTrails) {
        EXPECT_FALSE(trail.points().isEmpty());
        ASSERT_GE(trail.note, 0);
        ASSERT_LT(trail.note, notes.size());
        EXPECT_EQ(result.noteKey(trail), muri::noteIdentityKey(notes.at(trail.note)));
        EXPECT_GT(trail.radius(), 0.0);
        // Points measured from the stage centre would have negative x values on the left half, so
        // the lower bound tells the two systems apart.
        for (const QPointF& p : trail.points()) {
            EXPECT_GE(p.x(), 0.0) << "absolute stage coordinates";
            EXPECT_LE(p.x(), 540.0);
        }
    }
    // Event i is compared with row i, so equal sizes are a precondition of the loop.
    ASSERT_EQ(overlay.judgeEvents.size(), result.actionRows.size());
    for (qsizetype i = 0; i < overlay.judgeEvents.size(); ++i) {
        const auto& row = result.actionRows[i];
        const auto& event = overlay.judgeEvents[i];
        EXPECT_EQ(event.type, row.shape);
        EXPECT_NE(event.grade, 1) << "an off-window judgement is never the top grade";
        EXPECT_DOUBLE_EQ(event.startSeconds, row.start);
        EXPECT_DOUBLE_EQ(event.visibleFromSeconds, row.start);
        EXPECT_EQ(event.noteKey, row.noteKey);
        // Type 0 names a touch area by text; the other types carry a button number, converted to
        // the event's unsigned type for the comparison.
        if (event.type == 0)
            EXPECT_FALSE(event.areaName.isEmpty());
        else
            EXPECT_EQ(event.button, quint32(row.button));
    }

    // Filling again replaces rather than appends.
    vorlane::fillAnalysisOverlay(result, overlay);
    EXPECT_EQ(overlay.padPresses.size(), result.timingRows.size());
    // A default result has no rows, so filling from it must clear what the earlier fills left.
    vorlane::fillAnalysisOverlay({}, overlay);
    EXPECT_TRUE(overlay.padPresses.isEmpty());
    EXPECT_TRUE(overlay.touchTrails.isEmpty());
    EXPECT_TRUE(overlay.judgeEvents.isEmpty());
}

// The slide is followed by four commas of 0.5 s, so the wifi starts 2 s after it. The test walks
// both records down to the single checkpoint and works out the earliest hit on its own to check
// the flash time.
TEST(AnalysisOverlayFill, SlideAndWifiJudgingByTheAreasReached)
{
    // The analysis gets this very list, so a position in it is also the position the timings refer
    // to.
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(u"(120){4}1-5[4:1],,,,2w6[4:1],,,,E"_s).notes;
    const muri::MuriAnalysisResult result = muri::analyzeChart(notes, {}, nullptr, 0.2);
    vorlane::AnalysisOverlayData overlay;
    vorlane::fillAnalysisOverlay(result, overlay);
    // Records are held by key, so two timings with the same key would leave fewer records than
    // timings.
    ASSERT_EQ(overlay.slideJudgeRecords.size(), result.slideTimings.size());

    int slides = 0;
    int wifis = 0;
    for (qsizetype n = 0; n < notes.size(); ++n) {
        const TimelineNoteMarker& note = notes.at(n);
        if (note.kind != u"slide" && note.kind != u"wifi")
            continue;
        // The stage finds the record by the note's identity key.
        const QString key = muri::noteIdentityKey(note);
        ASSERT_TRUE(overlay.slideJudgeRecords.contains(key)) << qPrintable(key);
        // The lookup comes after the contains() assertion because operator[] on a non-const Qt map
        // or hash inserts a default record for a missing key.
        const vorlane::SlideJudgeRecord& record = overlay.slideJudgeRecords[key];
        const muri::MuriSlideTiming* found = muri::findSlideTiming(result.slideTimings, qint32(n));
        ASSERT_NE(found, nullptr) << qPrintable(key);
        const muri::MuriSlideTiming& timing = *found;
        EXPECT_EQ(result.noteKeys.at(timing.note), key);
        EXPECT_EQ(record.kind, timing.kind());
        double first = -1.0;
        // Keeps the smallest time that is not negative; a negative one means no hit. Hits of -1,
        // 1.2 and 0.9 leave first at 0.9.
        const auto noteHit = [&](double at) {
            if (at >= 0.0 && (first < 0.0 || at < first))
                first = at;
        };
        if (timing.kind() == u"wifi") {
            ++wifis;
            // Hits are nested as lane, group, checkpoint. The sizes are asserted at each level
            // before they serve as bounds for the level below.
            ASSERT_EQ(record.laneAreaHits.size(), timing.pathCheckpointGroups.size());
            ASSERT_FALSE(record.laneAreaHits.isEmpty());
            for (qsizetype lane = 0; lane < record.laneAreaHits.size(); ++lane) {
                ASSERT_EQ(record.laneAreaHits[lane].size(), timing.pathCheckpointGroups[lane].size());
                for (qsizetype g = 0; g < record.laneAreaHits[lane].size(); ++g) {
                    const auto& hits = record.laneAreaHits[lane][g];
                    const auto& checkpoints = timing.pathCheckpointGroups[lane][g];
                    ASSERT_EQ(hits.size(), checkpoints.size());
                    for (qsizetype c = 0; c < hits.size(); ++c) {
                        EXPECT_DOUBLE_EQ(hits[c].seconds, checkpoints[c].judgedAt);
                        noteHit(hits[c].seconds);
                    }
                }
            }
            EXPECT_TRUE(record.segments.isEmpty());
            EXPECT_DOUBLE_EQ(record.completedSeconds, timing.wifiJudgedAt);
            EXPECT_GE(record.completedSeconds, note.time) << "a judged wifi";
        } else {
            ++slides;
            ASSERT_EQ(record.segments.size(), timing.segments.size());
            ASSERT_FALSE(record.segments.isEmpty());
            for (qsizetype s = 0; s < record.segments.size(); ++s) {
                const auto& segment = record.segments[s];
                EXPECT_DOUBLE_EQ(segment.judgedSeconds, timing.segments[s].judgedAt);
                ASSERT_EQ(segment.groupAreaHits.size(), timing.segments[s].checkpointGroups.size());
                for (qsizetype g = 0; g < segment.groupAreaHits.size(); ++g) {
                    const auto& checkpoints = timing.segments[s].checkpointGroups[g];
                    ASSERT_EQ(segment.groupAreaHits[g].size(), checkpoints.size());
                    for (qsizetype c = 0; c < checkpoints.size(); ++c)
                        EXPECT_DOUBLE_EQ(segment.groupAreaHits[g][c].seconds, checkpoints[c].judgedAt);
                }
                // A segment without a hit has a negative first time, and then there is no order to
                // check.
                if (segment.firstHitSeconds >= 0.0) {
                    EXPECT_LE(segment.firstHitSeconds, segment.lastHitSeconds);
                }
                noteHit(segment.firstHitSeconds);
            }
            // The tail's judgement completes the slide when there is one. With a tail at -1 and
            // the last segment judged at 1.0 the expected time is 1.0; with a tail at 1.3 it is
            // 1.3.
            EXPECT_DOUBLE_EQ(record.completedSeconds,
                timing.tailJudgedAt >= 0.0 ? timing.tailJudgedAt : timing.segments.constLast().judgedAt);
            EXPECT_GE(record.completedSeconds, note.time) << "a judged slide";
        }
        // This also fails when no hit was found, since first is then still -1.
        EXPECT_GE(first, note.time) << "the hand reached an area";
        EXPECT_DOUBLE_EQ(record.flashSeconds, first) << "the flash at the first area reached";
    }
    // The counts prove that the loop went through both branches once.
    EXPECT_EQ(slides, 1);
    EXPECT_EQ(wifis, 1);

    vorlane::fillAnalysisOverlay({}, overlay);
    EXPECT_TRUE(overlay.slideJudgeRecords.isEmpty());
}
