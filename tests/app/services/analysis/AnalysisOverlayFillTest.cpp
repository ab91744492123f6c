// The stage's overlay records filled from a real playability analysis.
#include "app/services/analysis/AnalysisOverlayFill.h"

#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/parser/SimaiParser.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;

namespace {

muri::MuriAnalysisResult analyse(const QString& chart)
{
    const QList<TimelineNoteMarker> notes = SimaiParser::parseForTimeline(chart).notes;
    return muri::analyzeChart(notes, {}, nullptr, 0.2);
}

} // namespace

TEST(AnalysisOverlayFill, PressesTrailsAndOffWindowJudgements)
{
    // The slide's jump-start judges the tap on its button early, outside the tap's window.
    const muri::MuriAnalysisResult result = analyse(u"(120){4}1-5[4:1],{16},1,,,,{4}B2,C,E"_s);
    ASSERT_FALSE(result.timingRows.isEmpty());
    ASSERT_FALSE(result.handPathRows.isEmpty());
    ASSERT_FALSE(result.actionRows.isEmpty()) << "the fixture must give off-window judgements";

    vorlane::AnalysisOverlayData overlay;
    overlay.text = u"kept"_s;
    overlay.revision = 7;
    vorlane::fillAnalysisOverlay(result, overlay);
    EXPECT_EQ(overlay.text, u"kept"_s);
    EXPECT_EQ(overlay.revision, 7u);

    ASSERT_EQ(overlay.padPresses.size(), result.timingRows.size());
    for (qsizetype i = 0; i < overlay.padPresses.size(); ++i) {
        const auto& row = result.timingRows[i];
        const auto& press = overlay.padPresses[i];
        EXPECT_EQ(press.areaName, row.area);
        EXPECT_DOUBLE_EQ(press.startSeconds, row.start);
        EXPECT_DOUBLE_EQ(press.endSeconds, row.end);
        EXPECT_LE(press.startSeconds, press.endSeconds);
    }
    ASSERT_EQ(overlay.touchTrails.size(), result.handPathRows.size());
    for (qsizetype i = 0; i < overlay.touchTrails.size(); ++i) {
        const auto& trail = overlay.touchTrails[i];
        EXPECT_EQ(trail.path, result.handPathRows[i].points);
        EXPECT_EQ(trail.kind, result.handPathRows[i].kind);
        EXPECT_GT(trail.radius, 0.0);
        for (const QPointF& p : trail.path) {
            EXPECT_GE(p.x(), 0.0) << "absolute stage coordinates";
            EXPECT_LE(p.x(), 540.0);
        }
    }
    ASSERT_EQ(overlay.judgeEvents.size(), result.actionRows.size());
    for (qsizetype i = 0; i < overlay.judgeEvents.size(); ++i) {
        const auto& row = result.actionRows[i];
        const auto& event = overlay.judgeEvents[i];
        EXPECT_EQ(event.type, row.shape);
        EXPECT_NE(event.grade, 1) << "an off-window judgement is never the top grade";
        EXPECT_DOUBLE_EQ(event.startSeconds, row.start);
        EXPECT_DOUBLE_EQ(event.visibleFromSeconds, row.start);
        EXPECT_EQ(event.noteKey, row.noteKey);
        if (event.type == 0)
            EXPECT_FALSE(event.areaName.isEmpty());
        else
            EXPECT_EQ(event.button, quint32(row.button));
    }

    // Filling again replaces rather than appends.
    vorlane::fillAnalysisOverlay(result, overlay);
    EXPECT_EQ(overlay.padPresses.size(), result.timingRows.size());
    vorlane::fillAnalysisOverlay({}, overlay);
    EXPECT_TRUE(overlay.padPresses.isEmpty());
    EXPECT_TRUE(overlay.touchTrails.isEmpty());
    EXPECT_TRUE(overlay.judgeEvents.isEmpty());
}
