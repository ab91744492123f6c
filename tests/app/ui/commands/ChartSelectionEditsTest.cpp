/*
 * Drives the selection edits with a fake set of transforms, so the checks cover what surrounds a
 * transform and not the rewriting of notes itself. A test hands in the text, an anchor, a caret
 * and an id or options. It then reads the returned result, the calls the fake recorded and the
 * toasts sent through the request service. The fake hands back results prepared by the test, so
 * they must be set before the edit is run. Timing and stored options live in the fixture and are
 * reached through callbacks.
 */
#include "app/ui/commands/ChartSelectionEdits.h"

#include "FakeChartTransforms.h"
#include "app/services/requests/UiRequestService.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using vorlane::chart_transform::ChartNormalizationOptions;
using vorlane::chart_transform::ChartNormalizationSyntax;
using vorlane::ui::ChartSelectionEdits;
using vorlane::ui::SelectionEditResult;

namespace {

// Gives each test its own fake, request service, timing and option store, so recorded calls and
// stored options never carry over from one test to the next.
class ChartSelectionEditsTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture and not its values. A test can therefore change the timing
    // after construction and the next edit sees it, and options written by the edits land in the
    // fixture where the test can read them.
    ChartSelectionEditsTest()
        : edits(&transforms, &requests, [this] { return timing; },
            { [this] { return stored; }, [this](const ChartNormalizationOptions& o) { stored = o; } })
    {
    }

    vorlane::test::FakeChartTransforms transforms;
    vorlane::UiRequestService requests;
    vorlane::simai::SimaiTimingMetadata timing;
    // Empty until options are written, which lets a test tell "never stored" from "stored with
    // defaults".
    std::optional<ChartNormalizationOptions> stored;
    // Declared last because members are built in order and destroyed in reverse: the objects it
    // points to exist before it and outlive it.
    ChartSelectionEdits edits;
};

// One row of the transform table. The anchor may lie after the position, which stands for a
// selection dragged backwards; the expected new values keep that direction.
struct TransformCase {
    QString id;
    int anchor;
    int position;
    QString replacement;
    int newAnchor;
    int newPosition;
    QString call;
};

TEST_F(ChartSelectionEditsTest, TransformRowsReplaceTheSelection)
{
    const QString text = u"1,2,3,4,"_s;
    // The new end is the start plus the replacement length. In the first row "2,3," becomes the 10
    // characters "<op0:2,3,>", so a selection of 2 to 6 ends at 2 + 10 = 12. The second row
    // selects the same text backwards: the anchor moves to 12 and the caret stays at 2.
    const QList<TransformCase> cases = {
        { u"transform.mirror_lr"_s, 2, 6, u"<op0:2,3,>"_s, 2, 12, u"op0"_s },
        { u"transform.rotate_cw_45"_s, 6, 2, u"<op4:2,3,>"_s, 12, 2, u"op4"_s },
        { u"transform.toggle_firework"_s, 0, 2, u"1,f"_s, 0, 3, u"firework"_s },
        // Whole-text operations: the replacement is the rewritten range.
        { u"transform.clear_complete_elements"_s, 2, 6, u"CLEARED"_s, 2, 9, u"clear"_s },
        { u"transform.reset_tap_notes"_s, 4, 8, u"T"_s, 4, 5, u"reset"_s },
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        // The fake is shared by all rows, so its log is emptied to let the check below prove
        // exactly one call for this row.
        transforms.calls.clear();
        const SelectionEditResult r = edits.applyChartTransform(text, c.anchor, c.position, c.id);
        EXPECT_TRUE(r.applied);
        EXPECT_TRUE(r.hasReplacement);
        EXPECT_EQ(r.message, QString());
        EXPECT_EQ(r.replacement, c.replacement);
        // The replaced range is in the old text and ordered, whichever way the selection was
        // dragged; anchor and caret refer to the text after the edit.
        EXPECT_EQ(r.replaceStart, std::min(c.anchor, c.position));
        EXPECT_EQ(r.replaceEnd, std::max(c.anchor, c.position));
        EXPECT_EQ(r.anchor, c.newAnchor);
        EXPECT_EQ(r.caret, c.newPosition);
        EXPECT_EQ(transforms.calls, QStringList { c.call });
        // Members the model never sets keep their start values.
        EXPECT_EQ(r.followPosition, -1);
        EXPECT_EQ(r.completionAnchor, -1);
        EXPECT_TRUE(r.completionOpener.isNull());
    }
}

// A handled command and an edit are separate answers: applied is true while no replacement is
// offered, and the selection comes back as it was passed in, 0 to 4.
TEST_F(ChartSelectionEditsTest, UnchangedSelectionIsHandledWithoutAnEdit)
{
    const SelectionEditResult r = edits.applyChartTransform(u"1,2,"_s, 0, 4, u"transform.random_rotate"_s);
    EXPECT_TRUE(r.applied);
    EXPECT_FALSE(r.hasReplacement);
    EXPECT_EQ(r.anchor, 0);
    EXPECT_EQ(r.caret, 4);
    EXPECT_EQ(r.replacement, QString());
}

TEST_F(ChartSelectionEditsTest, EmptySelectionsAndUnknownIds)
{
    // Toast texts are compared word for word in English, so this object has to live until the end
    // of the test.
    const vorlane::test::ScopedCatalogue english;
    QSignalSpy toasts(&requests, &vorlane::UiRequestService::toastRequested);
    SelectionEditResult r = edits.applyChartTransform(u"1,2,"_s, 2, 2, u"transform.mirror_lr"_s);
    EXPECT_EQ(r.message, u"no_selection"_s);
    EXPECT_FALSE(r.applied);
    EXPECT_EQ(toasts.size(), 0); // toasts only for subdivision rows
    r = edits.applyChartTransform(u"1,2,"_s, 3, 3, u"transform.subdivision_up"_s);
    EXPECT_EQ(r.message, u"no_selection"_s);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().at(0).toString(), u"error"_s);
    EXPECT_EQ(toasts.first().at(1).toString(), u"Subdivision +1 failed: select part of the chart first"_s);
    // The selection is valid here, so the id alone causes the refusal. It adds no toast, and the
    // count stays at 1.
    r = edits.applyChartTransform(u"1,2,"_s, 0, 4, u"transform.nothing"_s);
    EXPECT_EQ(r.message, u"unknown_transform"_s);
    EXPECT_FALSE(r.applied);
    EXPECT_EQ(toasts.size(), 1);
    // Covers all three attempts: each is refused before a transform is called.
    EXPECT_TRUE(transforms.calls.isEmpty());
}

TEST_F(ChartSelectionEditsTest, SubdivisionPassesContextAndReportsSkippedItems)
{
    const vorlane::test::ScopedCatalogue english;
    QSignalSpy toasts(&requests, &vorlane::UiRequestService::toastRequested);
    // The prefix "(120){4}" is 8 characters long, so the range 8 to 12 used below selects "1,2,"
    // and leaves "3,4," behind it.
    const QString text = u"(120){4}1,2,3,4,"_s;
    // A changed text together with a skipped item is a partial success: the edit is made and a
    // toast still tells why the rest was left.
    transforms.subdivisionResult = { u"{8}1,,2,,"_s, 2, 1, 2 };
    SelectionEditResult r = edits.applyChartTransform(text, 8, 12, u"transform.subdivision_half_down"_s);
    EXPECT_EQ(transforms.calls, QStringList { u"subdivision3"_s });
    // The transform gets the text on both sides of the selection, since a BPM mark or divisor that
    // governs the selected notes may stand before it.
    EXPECT_EQ(transforms.lastContext.before, u"(120){4}"_s);
    EXPECT_EQ(transforms.lastContext.after, u"3,4,"_s);
    EXPECT_TRUE(r.hasReplacement);
    EXPECT_EQ(r.replacement, u"{8}1,,2,,"_s);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().at(1).toString(),
        u"Subdivision -1/2 was applied only in part: the subdivision is already at its limit"_s);

    // Nothing could be changed: a plain failure toast and no edit.
    transforms.subdivisionResult = { QString(), 0, 3, 1 };
    r = edits.applyChartTransform(text, 8, 12, u"transform.subdivision_up"_s);
    EXPECT_TRUE(r.applied);
    EXPECT_FALSE(r.hasReplacement);
    ASSERT_EQ(toasts.size(), 2);
    EXPECT_EQ(toasts.last().at(1).toString(), u"Subdivision +1 failed: the selected beats do not fit that subdivision"_s);

    // Without skipped items no toast.
    transforms.subdivisionResult = { u"x"_s, 1, 0, 0 };
    edits.applyChartTransform(text, 8, 12, u"transform.subdivision_up"_s);
    EXPECT_EQ(toasts.size(), 2);
}

TEST_F(ChartSelectionEditsTest, NormalisationRangeAndSelection)
{
    // Lines: 10 characters, then a 30-character range of two lines, then the rest.
    const QString head = u"(120){4}\n\n"_s;
    const QString body = u"1,2,3,4,5,6,7,\n8,1,2,3,4,5,6,7"_s;
    const QString text = head + body + u"\nE"_s;
    ASSERT_EQ(head.size(), 10);
    ASSERT_EQ(body.size(), 30);
    // The prepared text is 26 characters long and is cut to 25, so that its length differs from
    // the 30 selected ones and a wrongly computed selection end would show.
    transforms.normalizationResult = { true, u"1,2,3,4,\n5,6,7,8,\n1,2,3,4,"_s.left(25), QString(), 1, 2 };
    // The selection runs backwards from 40 to 10. The transform is given the ordered range 10..40,
    // and afterwards the anchor is 10 + 25 = 35 while the caret stays at 10. The range already
    // begins and ends at line breaks, so none are added to the 25 characters.
    SelectionEditResult r = edits.applyNormalization(text, 40, 10, {});
    EXPECT_EQ(transforms.calls, QStringList { u"normalize 10..40"_s });
    EXPECT_TRUE(r.applied);
    EXPECT_TRUE(r.hasReplacement);
    EXPECT_EQ(r.replacement.size(), 25);
    EXPECT_EQ(r.anchor, 35);
    EXPECT_EQ(r.caret, 10);

    // Caret only: the whole text.
    transforms.calls.clear();
    edits.applyNormalization(text, 5, 5, {});
    EXPECT_EQ(transforms.calls, QStringList { u"normalize 0..%1"_s.arg(text.size()) });

    // A range that starts and ends mid-line is fitted with line breaks.
    transforms.normalizationResult = { true, u"N"_s, QString(), 1, 1 };
    // The range 3 to 5 is "cd", with text on the same line before and after it. Two breaks go in
    // front and one behind, which makes 4 characters and puts the caret at 3 + 4 = 7.
    r = edits.applyNormalization(u"ab,cd,ef"_s, 3, 5, {});
    EXPECT_EQ(r.replacement, u"\n\nN\n"_s);
    EXPECT_EQ(r.caret, 3 + 4);

    // Already normalised.
    transforms.normalizationResult = { true, QString(), QString(), 0, 1 };
    r = edits.applyNormalization(text, 10, 40, {});
    EXPECT_TRUE(r.applied);
    EXPECT_FALSE(r.hasReplacement);

    // A failed normalisation passes its own message on and is not applied, unlike the case above,
    // where there was merely nothing to change.
    transforms.normalizationResult = { false, QString(), u"measure overflow"_s, 0, 0 };
    r = edits.applyNormalization(text, 10, 40, {});
    EXPECT_FALSE(r.applied);
    EXPECT_EQ(r.message, u"measure overflow"_s);
}

TEST_F(ChartSelectionEditsTest, NormalisationGetsTheChartTimingAndOptions)
{
    timing.signature = u"3/4"_s;
    timing.numerator = 3;
    timing.present = true;
    // The syntax name is matched without regard to case or surrounding blanks. Keys that are left
    // out take their defaults, so the 384 grid stays on.
    edits.applyNormalization(
        u"1,"_s, 0, 0, { { u"syntax"_s, u"  Compact_Single_Line "_s }, { u"sectionMeasureCount"_s, 2 } });
    EXPECT_EQ(transforms.lastTiming, timing);
    EXPECT_EQ(transforms.lastOptions.syntax, ChartNormalizationSyntax::CompactSingleLine);
    EXPECT_EQ(transforms.lastOptions.sectionMeasureCount, 2);
    // Follows from the measure count: 2 turns it off, while the default of 4 in the next test goes
    // with true.
    EXPECT_FALSE(transforms.lastOptions.splitEveryFourMeasures);
    EXPECT_TRUE(transforms.lastOptions.reduceTo384Grid);
}

TEST_F(ChartSelectionEditsTest, NormaliseOptionsRoundTripThroughTheStore)
{
    EXPECT_EQ(edits.normalizeOptions(), QVariantMap()); // nothing stored yet
    // An empty map is not a no-op: it stores a complete set of defaults.
    edits.setNormalizeOptions({});
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->startAtNewMeasure);
    EXPECT_TRUE(stored->reduceTo384Grid);
    EXPECT_EQ(stored->sectionMeasureCount, 4);
    EXPECT_TRUE(stored->splitEveryFourMeasures);
    EXPECT_EQ(stored->syntax, ChartNormalizationSyntax::SegmentPreserving);
    edits.setNormalizeOptions({ { u"reduceTo384Grid"_s, false }, { u"sectionMeasureCount"_s, 0 },
        { u"syntax"_s, u"compact_single_line"_s } });
    // The map holds just these three keys, so the start-at-new-measure option is stored but not
    // reported. A count of 0 is kept and not replaced by the default.
    EXPECT_EQ(edits.normalizeOptions(),
        (QVariantMap { { u"reduceTo384Grid"_s, false }, { u"sectionMeasureCount"_s, 0 },
            { u"syntax"_s, u"compact_single_line"_s } }));
    // An unknown name falls back to segment preserving; the compact syntax stored just before does
    // not survive.
    edits.setNormalizeOptions({ { u"syntax"_s, u"something else"_s } });
    EXPECT_EQ(edits.normalizeOptions().value(u"syntax"_s).toString(), u"segment_preserving"_s);

    vorlane::test::FakeChartTransforms other;
    // Built with empty callbacks and no request service, so reading gives an empty map and writing
    // must not call the missing store.
    ChartSelectionEdits detached(&other, nullptr, {}, {});
    EXPECT_EQ(detached.normalizeOptions(), QVariantMap());
    detached.setNormalizeOptions({}); // no store: nothing happens
}

TEST_F(ChartSelectionEditsTest, OptionListsAndTransformMenu)
{
    const vorlane::test::ScopedCatalogue english;
    const QVariantList sections = ChartSelectionEdits::normalizeSectionOptions();
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[1].toMap().value(u"value"_s), QVariant(2));
    EXPECT_EQ(sections[2].toMap().value(u"label"_s).toString(), u"Continuous"_s);
    EXPECT_EQ(ChartSelectionEdits::normalizeGridOptions()[0].toMap().value(u"value"_s), QVariant(true));
    EXPECT_EQ(ChartSelectionEdits::normalizeSyntaxOptions()[1].toMap().value(u"value"_s).toString(),
        u"compact_single_line"_s);

    // The checks on single rows pin the order of the table, so inserting or moving a command
    // shifts these indexes.
    const QStringList ids = ChartSelectionEdits::chartTransformIds();
    ASSERT_EQ(ids.size(), 15);
    EXPECT_EQ(ids.first(), u"transform.mirror_lr"_s);
    EXPECT_EQ(ids[9], u"transform.clear_complete_elements"_s);
    EXPECT_EQ(ids.last(), u"transform.random_rotate"_s);
    const QVariantList menu = ChartSelectionEdits::chartTransformMenu();
    ASSERT_EQ(menu.size(), 15);
    EXPECT_EQ(menu[5].toMap().value(u"labelKey"_s).toString(), u"document.subdivision_plus_1"_s);
    EXPECT_EQ(menu[5].toMap().value(u"section"_s).toInt(), 1);
    EXPECT_EQ(menu[10].toMap().value(u"label"_s).toString(), u"Reset Tap Notes"_s);
    EXPECT_EQ(ChartSelectionEdits::chartTransformMoreLabel(), u"More..."_s);
}

TEST_F(ChartSelectionEditsTest, SelectionBeatSummaryMap)
{
    // An empty selection counts as exact: there is nothing in it that could be cut.
    EXPECT_EQ(edits.selectionBeatSummary(u"1,2,"_s, 3, 3),
        (QVariantMap { { u"totalCommaCount"_s, 0 }, { u"parts"_s, QVariantList() }, { u"exact"_s, true } }));
    // The first two commas have no divisor before them and count as quarters; {8} then opens a
    // second part, giving 2 of 4 and 2 of 8, 4 commas in total.
    const QVariantMap summary = edits.selectionBeatSummary(u"1,2,{8}3,4,"_s, 0, 11);
    EXPECT_EQ(summary.value(u"totalCommaCount"_s).toInt(), 4);
    EXPECT_TRUE(summary.value(u"exact"_s).toBool());
    const QVariantList parts = summary.value(u"parts"_s).toList();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toMap(), (QVariantMap { { u"count"_s, 2 }, { u"denominator"_s, 4 } }));
    EXPECT_EQ(parts[1].toMap(), (QVariantMap { { u"count"_s, 2 }, { u"denominator"_s, 8 } }));
    // The range 1 to 8 leaves out the leading "1" and so starts inside the hold note, which makes
    // the summary inexact.
    EXPECT_FALSE(edits.selectionBeatSummary(u"1h[4:1],"_s, 1, 8).value(u"exact"_s).toBool());
}

} // namespace
