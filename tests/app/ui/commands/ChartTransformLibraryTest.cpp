#include "app/ui/commands/ChartTransformLibrary.h"

#include "app/services/requests/UiRequestService.h"
#include "app/ui/commands/ChartSelectionEdits.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::ui::ChartSelectionEdits;
using vorlane::ui::SelectionEditResult;

namespace {

struct RowCase {
    QString id;
    QString text;
    int start;
    int end;
    QString replacement; // empty: the selection stays as it is
};

// Every row of the command table reaches the chart core through the library.
TEST(ChartTransformLibrary, EveryCommandRowRewritesTheSelection)
{
    vorlane::UiRequestService requests;
    ChartSelectionEdits edits(&vorlane::ui::chartTransformLibrary(), &requests, {}, {});
    const QString chart = u"(120){4}1,2,3-7[4:1],B2,\n5,6,E"_s;
    const int from = 8;
    const int to = 24; // "1,2,3-7[4:1],B2,"
    const QList<RowCase> cases = {
        { u"transform.mirror_lr"_s, chart, from, to, u"8,7,6-2[4:1],B7,"_s },
        { u"transform.mirror_ud"_s, chart, from, to, u"4,3,2-6[4:1],B3,"_s },
        { u"transform.rotate_180"_s, chart, from, to, u"5,6,7-3[4:1],B6,"_s },
        { u"transform.rotate_ccw_45"_s, chart, from, to, u"8,1,2-6[4:1],B1,"_s },
        { u"transform.rotate_cw_45"_s, chart, from, to, u"2,3,4-8[4:1],B3,"_s },
        { u"transform.subdivision_up"_s, chart, from, to, u"{8}1,,2,,3-7[4:1],,B2,,{4}"_s },
        { u"transform.subdivision_down"_s, u"{8}1,,2,,3,"_s, 3, 9, u"{4}1,2,{8}"_s },
        { u"transform.subdivision_half_up"_s, u"{4}1,,2,,"_s, 0, 9, u"{6}1,,,2,,,"_s },
        { u"transform.subdivision_half_down"_s, u"{12}1,,,2,,,"_s, 0, 12, u"{8}1,,2,,"_s },
        // "1" follows a BPM mark and a divisor, so it is not known to start its element
        { u"transform.clear_complete_elements"_s, chart, from, to, u"1,,,,"_s },
        { u"transform.reset_tap_notes"_s, chart, from, to, u"1,1,1,1,"_s },
        { u"transform.toggle_break"_s, chart, from, to, u"1b,2b,3b-7b[4:1],B2b,"_s },
        { u"transform.toggle_ex"_s, chart, from, to, u"1x,2x,3x-7[4:1],B2,"_s },
        { u"transform.toggle_firework"_s, chart, from, to, u"1,2,3-7[4:1],B2f,"_s },
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const SelectionEditResult r = edits.applyChartTransform(c.text, c.start, c.end, c.id);
        EXPECT_TRUE(r.applied) << r.message.toStdString();
        ASSERT_TRUE(r.hasReplacement);
        EXPECT_EQ(r.replacement, c.replacement);
        EXPECT_EQ(r.replaceStart, c.start);
        EXPECT_EQ(r.replaceEnd, c.end);
    }

    // Random rotation keeps the shape of the text and the notes on the ring.
    const SelectionEditResult rotated = edits.applyChartTransform(chart, from, to, u"transform.random_rotate"_s);
    EXPECT_TRUE(rotated.applied);
    const QString result = rotated.hasReplacement ? rotated.replacement : chart.mid(from, to - from);
    ASSERT_EQ(result.size(), to - from);
    EXPECT_EQ(result.at(1), u',');
    EXPECT_TRUE(result.endsWith(u"],B"_s + result.at(result.size() - 2) + u","_s));
}

TEST(ChartTransformLibrary, SubdivisionSkipsAndNormalisationGoThroughTheLibrary)
{
    const vorlane::ui::ChartTransformPort& library = vorlane::ui::chartTransformLibrary();
    const auto skipped
        = library.transformSubdivisionSelection(u"{8}1,2,"_s, {}, vorlane::chart_transform::SubdivisionStep::Down);
    EXPECT_EQ(skipped.text, u"{8}1,2,"_s);
    EXPECT_EQ(skipped.skippedCount, 1);
    EXPECT_EQ(skipped.skipReason, 1);

    vorlane::UiRequestService requests;
    ChartSelectionEdits edits(&library, &requests, {}, {});
    const QString text = u"(120){4}1,2,3,4,5,6,7,8,\nE\n"_s;
    const SelectionEditResult normalized = edits.applyNormalization(text, 0, 0, {});
    EXPECT_TRUE(normalized.applied) << normalized.message.toStdString();
    EXPECT_NE(normalized.message, QString::fromLatin1(ChartSelectionEdits::TransformsUnavailable));

    // A selection that starts between a note and its comma: the whole step is replaced.
    const SelectionEditResult grown = edits.applyNormalization(u"1,2,\n3,4,"_s, 1, 4, {});
    EXPECT_TRUE(grown.applied) << grown.message.toStdString();
    ASSERT_TRUE(grown.hasReplacement);
    EXPECT_EQ(grown.replaceStart, 0);
    EXPECT_EQ(grown.replaceEnd, 4);
    EXPECT_EQ(grown.replacement, u"{16}1,,,, 2,,,,\n{4}"_s);
}

// The selection transforms see the text around the selection: a selection
// inside a BPM mark, divisor or duration holds no note and stays.
TEST(ChartTransformLibrary, SelectionInsideAGroupIsNoNote)
{
    vorlane::UiRequestService requests;
    ChartSelectionEdits edits(&vorlane::ui::chartTransformLibrary(), &requests, {}, {});
    const QString chart = u"(120){8}1h[4:1],2,"_s;
    for (const QString& id : { u"transform.mirror_lr"_s, u"transform.rotate_180"_s, u"transform.toggle_break"_s,
             u"transform.random_rotate"_s }) {
        for (const int at : { 1, 6, 11 }) { // "1" of 120, "8" of {8}, "4" of [4:1]
            SCOPED_TRACE(id.toStdString() + " at " + std::to_string(at));
            const SelectionEditResult r = edits.applyChartTransform(chart, at, at + 1, id);
            EXPECT_TRUE(r.applied);
            EXPECT_FALSE(r.hasReplacement) << r.replacement.toStdString();
        }
    }
}

} // namespace
