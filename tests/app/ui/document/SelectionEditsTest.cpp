/*
 * Checks how the document model turns an editor selection into a replacement and how the edited
 * text comes back as a workspace change. The model's apply calls take a text with an anchor and a
 * caret and answer with a SelectionEditResult, which appliedTo plays back as the editor would.
 * Only the later setChartText call changes the chart. A fake transform set logs its calls and
 * returns recognisable text, while one test uses the transforms a new model already has.
 * Normalisation options travel through a RecordingBridge published in the harness's slot, and the
 * last test pins the members visible to QML.
 */
#include "DocumentModelHarness.h"
#include "RecordingBridge.h"
#include "support/TestSupport.h"
#include "ui/commands/FakeChartTransforms.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::chart_transform::ChartNormalizationSyntax;
using vorlane::test::DocumentModelHarness;
using vorlane::test::FakeChartTransforms;
using vorlane::test::RecordingBridge;
using vorlane::ui::DocumentModel;
using vorlane::ui::SelectionEditResult;

namespace {

// Difficulty 5 is the one the tests edit, and the 3/4 signature is the value the timing checks
// look for.
const QString chart = u"&title=Song\n&whole_time_signature=3/4\n&lv_5=13\n&inote_5=(120){4}1,2,3,4,\n5,6,7,8,\nE\n"_s;

// What the editor does with an answer: replace the range in its own text.
QString appliedTo(const QString& text, const SelectionEditResult& result)
{
    // A refusal, or an answer without a replacement, leaves the text as it was.
    if (!result.applied || !result.hasReplacement)
        return text;
    // Both offsets refer to the text before the edit. Replacing 5..10 keeps the first five
    // characters and everything from index 10 on.
    return text.left(result.replaceStart) + result.replacement + text.mid(result.replaceEnd);
}

// A model over an open chart with the test transforms installed.
struct OpenChart {
    // A constructor cannot use a fatal ASSERT, so the result of opening is kept in opened and each
    // test asserts it before going on.
    OpenChart()
    {
        const QString file = h.writeChart(u"song/maidata.txt"_s, chart);
        opened = h.model->openFile(QUrl::fromLocalFile(file));
        h.model->setChartTransforms(&transforms);
    }
    QString workspaceChart() const { return h.workspace.document().difficulty(5)->chart; }

    DocumentModelHarness h;
    FakeChartTransforms transforms;
    bool opened = false;
};

} // namespace

TEST(SelectionEdits, NormalisationUsesTheStoredOptionsAndTheChartTiming)
{
    // Published for the model's whole life, as the session publishes its host.
    RecordingBridge bridge;
    // Declared after the bridge, so it is destroyed first and the slot does not point at a dead
    // bridge while the model is torn down.
    OpenChart c;
    ASSERT_TRUE(c.opened);
    c.h.bridgeSlot = &bridge;
    // The syntax name is given with outer spaces and capitals on purpose: it must still be
    // recognised. In the expected options the 2 is the section measure count and the final 1 the
    // compact syntax.
    c.h.model->setNormalizeOptions({ { u"syntax"_s, u" Compact_Single_Line "_s }, { u"sectionMeasureCount"_s, 2 },
        { u"reduceTo384Grid"_s, false } });
    EXPECT_EQ(bridge.options, (vorlane::NormalizeOptions { true, false, false, 2, 1 }));

    // Caret only: the whole chart text is normalised with the options in force.
    const QString text = c.h.model->chartText();
    c.transforms.normalizationResult = { true, u"(120){4}1,2,3,4,5,6,7,8,\nE\n"_s, QString(), 1, 2 };
    // Anchor and caret are both 5, which is an empty selection, so the range handed to the
    // transforms is 0 to the text's size.
    SelectionEditResult r = c.h.model->applyNormalization(text, 5, 5, c.h.model->normalizeOptions());
    EXPECT_EQ(c.transforms.calls, QStringList { u"normalize 0..%1"_s.arg(text.size()) });
    EXPECT_EQ(c.transforms.lastOptions.syntax, ChartNormalizationSyntax::CompactSingleLine);
    EXPECT_EQ(c.transforms.lastOptions.sectionMeasureCount, 2);
    EXPECT_FALSE(c.transforms.lastOptions.reduceTo384Grid);
    // The timing comes from the chart's &whole_time_signature field, not from the text passed in.
    EXPECT_EQ(c.transforms.lastTiming.signature, u"3/4"_s);
    EXPECT_EQ(c.transforms.lastTiming.numerator, 3);
    ASSERT_TRUE(r.applied);
    ASSERT_TRUE(r.hasReplacement);
    // The new selection covers the whole replacement, running forwards.
    EXPECT_EQ(r.anchor, 0);
    EXPECT_EQ(r.caret, int(r.replacement.size()));

    // The editor hands the edited text back: one chart-text edit of the workspace.
    QSignalSpy chartTextChanged(c.h.model.get(), &DocumentModel::chartTextChanged);
    // Until this call the workspace is unchanged; the result alone only describes the edit.
    c.h.model->setChartText(appliedTo(text, r));
    EXPECT_EQ(c.workspaceChart(), u"(120){4}1,2,3,4,5,6,7,8,\nE\n"_s);
    EXPECT_EQ(chartTextChanged.size(), 1);
    EXPECT_TRUE(c.h.model->dirty());

    // A backwards selection of the second line keeps its direction.
    const QString two = u"1,2,\n3,4,\n5,6,\n"_s;
    c.transforms.normalizationResult = { true, u"3,4,,\n"_s, QString(), 1, 1 };
    // The anchor lies after the caret. The replacement has six characters, so the anchor moves to
    // 5 + 6 = 11 and the caret stays at 5.
    r = c.h.model->applyNormalization(two, 10, 5, c.h.model->normalizeOptions());
    EXPECT_EQ(c.transforms.calls.last(), u"normalize 5..10"_s);
    EXPECT_EQ(r.replacement, u"3,4,,\n"_s); // starts and ends at line breaks: nothing fitted
    EXPECT_EQ(r.anchor, 11);
    EXPECT_EQ(r.caret, 5);
    EXPECT_EQ(appliedTo(two, r), u"1,2,\n3,4,,\n5,6,\n"_s);
}

TEST(SelectionEdits, TransformAnswerBecomesAWorkspaceEditWithTheSelectionOnTheReplacement)
{
    OpenChart c;
    ASSERT_TRUE(c.opened);
    const QString text = c.h.model->chartText();
    // All positions are taken relative to the found text; start + 4 ends just after "5,6,".
    const int start = int(text.indexOf(u"5,6"_s));
    const SelectionEditResult r = c.h.model->applyChartTransform(text, start + 4, start, u"transform.mirror_lr"_s);
    ASSERT_TRUE(r.applied);
    ASSERT_TRUE(r.hasReplacement);
    // The fake wraps the selected text in a marker instead of mirroring it, which shows exactly
    // what it was given. The marker form has ten characters, hence the anchor at start + 10.
    EXPECT_EQ(r.replacement, u"<op0:5,6,>"_s);
    EXPECT_EQ(r.replaceStart, start);
    EXPECT_EQ(r.replaceEnd, start + 4);
    EXPECT_EQ(r.anchor, start + 10); // backwards, as selected
    EXPECT_EQ(r.caret, start);

    c.h.model->setChartText(appliedTo(text, r));
    // The original line "5,6,7,8," is eight characters long. The expected text spells out its
    // untouched second half, so the tail resumes at start + 8.
    EXPECT_EQ(c.workspaceChart(), text.left(start) + u"<op0:5,6,>7,8,"_s + text.mid(start + 8));
    EXPECT_TRUE(c.h.model->dirtyEditorKeys().contains(u"difficulty:5"_s));
    DocumentModelHarness::turn();
    EXPECT_TRUE(c.h.fileText(u"song/maidata.txt"_s).contains(u"5,6,7,8,"_s)) << "chart text waits for a save";
}

TEST(SelectionEdits, WithoutInstalledTransformsNothingIsApplied)
{
    DocumentModelHarness h;
    const QString file = h.writeChart(u"song/maidata.txt"_s, chart);
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
    const QString text = h.model->chartText();
    // A refusal must hand back the anchor and caret as they were passed, including their
    // direction, so that the editor's selection does not jump.
    const auto expectRefused = [&](const SelectionEditResult& r, int anchor, int caret) {
        EXPECT_FALSE(r.applied);
        EXPECT_FALSE(r.hasReplacement);
        EXPECT_EQ(r.message, u"transforms_unavailable"_s);
        EXPECT_EQ(r.anchor, anchor);
        EXPECT_EQ(r.caret, caret);
    };
    // Needed because a new model already has working transforms; null takes them away.
    h.model->setChartTransforms(nullptr);
    {
        SCOPED_TRACE("withdrawn before use");
        expectRefused(h.model->applyChartTransform(text, 2, 8, u"transform.toggle_break"_s), 2, 8);
        expectRefused(h.model->applyChartTransform(text, 8, 2, u"transform.subdivision_up"_s), 8, 2);
        expectRefused(h.model->applyChartTransform(text, 2, 8, u"transform.reset_tap_notes"_s), 2, 8);
        // A caret alone is valid for normalisation, so this is refused for the missing transforms
        // and not for the empty selection.
        expectRefused(h.model->applyNormalization(text, 3, 3, {}), 3, 3);
    }
    // The selection and id checks still answer first.
    EXPECT_EQ(h.model->applyChartTransform(text, 4, 4, u"transform.toggle_break"_s).message, u"no_selection"_s);
    EXPECT_EQ(h.model->applyChartTransform(text, 0, 4, u"transform.none"_s).message, u"unknown_transform"_s);

    FakeChartTransforms transforms;
    h.model->setChartTransforms(&transforms);
    EXPECT_TRUE(h.model->applyChartTransform(text, 2, 8, u"transform.toggle_break"_s).applied);
    h.model->setChartTransforms(nullptr);
    {
        SCOPED_TRACE("withdrawn");
        expectRefused(h.model->applyChartTransform(text, 2, 8, u"transform.toggle_break"_s), 2, 8);
    }
    // One call above did succeed, but its replacement was not handed back through setChartText, so
    // the model must still be clean.
    EXPECT_EQ(h.model->chartText(), text);
    EXPECT_FALSE(h.model->dirty());
}

// Nothing is installed here, so the results come from the model's own transforms and are real
// chart text rather than the fake's marker.
TEST(SelectionEdits, ANewModelRunsTheChartCoreTransforms)
{
    DocumentModelHarness h;
    const QString file = h.writeChart(u"song/maidata.txt"_s, chart);
    ASSERT_TRUE(h.model->openFile(QUrl::fromLocalFile(file)));
    const QString text = h.model->chartText();
    const int start = int(text.indexOf(u"5,6"_s));
    const SelectionEditResult mirrored = h.model->applyChartTransform(text, start, start + 4, u"transform.mirror_lr"_s);
    ASSERT_TRUE(mirrored.hasReplacement);
    // Left-right mirroring sends button n to 9 - n: 5 becomes 4 and 6 becomes 3.
    EXPECT_EQ(mirrored.replacement, u"4,3,"_s);
    const SelectionEditResult up = h.model->applyChartTransform(text, start, start + 4, u"transform.subdivision_up"_s);
    ASSERT_TRUE(up.hasReplacement);
    // Doubling the division from 4 to 8 halves each step, so every note gets a second comma to
    // keep its length. The closing {4} restores the old division for the text after the selection.
    EXPECT_EQ(up.replacement, u"{8}5,,6,,{4}"_s);
}

TEST(SelectionEdits, BeatSummaryOfTheSelection)
{
    DocumentModelHarness h;
    EXPECT_EQ(h.model->selectionBeatSummary(u"1,2,"_s, 2, 2),
        (QVariantMap { { u"totalCommaCount"_s, 0 }, { u"parts"_s, QVariantList() }, { u"exact"_s, true } }));
    // The selection runs backwards over all 11 characters. The first two commas come before any
    // division mark and count as quarters; the two after {8} count as eighths, giving 4 in total.
    const QVariantMap summary = h.model->selectionBeatSummary(u"1,2,{8}3,4,"_s, 11, 0);
    EXPECT_EQ(summary.value(u"totalCommaCount"_s).toInt(), 4);
    EXPECT_TRUE(summary.value(u"exact"_s).toBool());
    EXPECT_EQ(summary.value(u"parts"_s).toList(),
        (QVariantList { QVariantMap { { u"count"_s, 2 }, { u"denominator"_s, 4 } },
            QVariantMap { { u"count"_s, 2 }, { u"denominator"_s, 8 } } }));
    // Starting between the button and the h of a hold.
    EXPECT_FALSE(h.model->selectionBeatSummary(u"1h[4:1],2,"_s, 1, 10).value(u"exact"_s).toBool());
}

TEST(SelectionEdits, NormaliseOptionsRoundTripThroughTheDocumentSession)
{
    DocumentModelHarness h;
    EXPECT_EQ(h.model->normalizeOptions(), QVariantMap()); // no session published
    h.model->setNormalizeOptions({ { u"sectionMeasureCount"_s, 0 } }); // dropped

    RecordingBridge bridge;
    bridge.options = { true, false, false, 0, 1 };
    h.bridgeSlot = &bridge;
    EXPECT_EQ(h.model->normalizeOptions(),
        (QVariantMap { { u"reduceTo384Grid"_s, false }, { u"sectionMeasureCount"_s, 0 },
            { u"syntax"_s, u"compact_single_line"_s } }));
    // Missing keys take their default values instead of keeping what the bridge held: the section
    // count goes from 0 to 4 and the syntax back to segment_preserving.
    h.model->setNormalizeOptions({});
    EXPECT_EQ(bridge.options, (vorlane::NormalizeOptions { true, true, true, 4, 0 }));
    EXPECT_EQ(h.model->normalizeOptions(),
        (QVariantMap { { u"reduceTo384Grid"_s, true }, { u"sectionMeasureCount"_s, 4 },
            { u"syntax"_s, u"segment_preserving"_s } }));
    // The model follows the slot at the time of the call, so clearing it empties the options again
    // although they were just read.
    h.bridgeSlot = nullptr;
    EXPECT_EQ(h.model->normalizeOptions(), QVariantMap());
}

TEST(SelectionEdits, OptionListsAndTransformMenuAreQmlMembers)
{
    // The labels below are compared as English text, so the catalogue must stay in force for the
    // whole test.
    const vorlane::test::ScopedCatalogue english;
    DocumentModelHarness h;
    const QMetaObject* meta = h.model->metaObject();
    const struct {
        const char* property;
        QVariantList list;
    } lists[] = {
        { "normalizationGridOptions", h.model->normalizeGridOptions() },
        { "normalizationSectionOptions", h.model->normalizeSectionOptions() },
        { "normalizationSyntaxOptions", h.model->normalizeSyntaxOptions() },
    };
    for (const auto& entry : lists) {
        SCOPED_TRACE(entry.property);
        // An unknown name gives index -1 and an invalid property, which the ASSERT catches before
        // it is used.
        const QMetaProperty property = meta->property(meta->indexOfProperty(entry.property));
        ASSERT_TRUE(property.isValid());
        // The lists contain translated labels, so QML must read them again when the language
        // changes.
        EXPECT_EQ(property.notifySignal().name(), QByteArray("localeLabelsChanged"));
        EXPECT_EQ(h.model->property(entry.property).toList(), entry.list);
        EXPECT_FALSE(entry.list.isEmpty());
    }
    EXPECT_EQ(h.model->normalizeSectionOptions().at(2).toMap(),
        (QVariantMap { { u"value"_s, 0 }, { u"label"_s, u"Continuous"_s } }));

    QStringList ids;
    // Calling by name checks both that QML can reach the method and that its return type is a
    // QStringList.
    ASSERT_TRUE(QMetaObject::invokeMethod(h.model.get(), "chartTransformIds", Q_RETURN_ARG(QStringList, ids)));
    EXPECT_EQ(ids.size(), 15);
    EXPECT_EQ(h.model->chartTransformMenu().size(), 15);
    EXPECT_EQ(h.model->chartTransformMoreLabel(), u"More..."_s);

    // The whole QML surface: properties, signals and invokables.
    int signalCount = 0;
    int invokableCount = 0;
    // Starting at the offset leaves out what is inherited from the base class. A plain slot falls
    // into neither count, and a method with default arguments is listed once for each form it can
    // be called in.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        signalCount += method.methodType() == QMetaMethod::Signal;
        invokableCount += method.methodType() == QMetaMethod::Method;
    }
    // Exact totals: adding or removing a property, signal or invokable on the model means changing
    // the matching number here.
    EXPECT_EQ(meta->propertyCount() - meta->propertyOffset(), 48);
    EXPECT_EQ(signalCount, 20);
    EXPECT_EQ(invokableCount, 41);
}
