/*
 * Drives the dialog of formatting choices in a QML window and checks what its combos show for
 * given values and what a caller reads after acceptance. The fixture wraps the dialog in an Item
 * whose handler counts acceptances and copies the three chosen properties, so the outcome is read
 * from the wrapper. A test seeds the properties, opens the dialog, waits for it and then leaves it
 * by Escape or by the accept button.
 */
#include "QmlHarness.h"

#include "ui/document/DocumentModelHarness.h"

#include <QQmlContext>
#include <QQuickWindow>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// The normalisation options over the real document model's option lists.
class NormalizeOptionsDialogTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(700, 600);
        // The context property has to be in place before the scene is created, because the scene
        // binds documentSession to it by name.
        qml.engine().rootContext()->setContextProperty(u"testDocument"_s, document.model.get());
        holder = qml.create("Item { anchors.fill: parent; property alias dialog: dialog\n"
                            "  property int accepts: 0; property var seen: []\n"
                            "  NormalizeOptionsDialog { id: dialog; documentSession: testDocument\n"
                            "    onAccepted: { accepts += 1\n"
                            "      seen = [reduceTo384Grid, sectionMeasureCount, syntax] } } }");
        ASSERT_TRUE(holder);
        dialog = holder->property("dialog").value<QObject*>();
    }

    // Seeds the three values before opening, since the combos are matched to them at each opening.
    void show(bool grid, int count, const QString& syntax)
    {
        dialog->setProperty("reduceTo384Grid", grid);
        dialog->setProperty("sectionMeasureCount", count);
        dialog->setProperty("syntax", syntax);
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opened").toBool(); }, 5000));
    }
    QQuickItem* combo(const char* name) const
    {
        return childItem(dialog->property("body").value<QQuickItem*>(), name);
    }
    QString shown(const char* name) const { return combo(name)->property("currentText").toString(); }

    vorlane::test::DocumentModelHarness document { false };
    QQuickItem* holder = nullptr;
    QObject* dialog = nullptr;
};

} // namespace

TEST_F(NormalizeOptionsDialogTest, EachOpeningShowsTheSeededValuesOrTheFirstEntry)
{
    // Before any seeding or opening the dialog holds its own defaults.
    EXPECT_TRUE(dialog->property("reduceTo384Grid").toBool());
    EXPECT_EQ(dialog->property("sectionMeasureCount").toInt(), 4);
    EXPECT_EQ(dialog->property("syntax").toString(), u"segment_preserving"_s);
    struct Case {
        bool grid;
        int count;
        const char* syntax;
        const char* gridShown;
        const char* countShown;
        const char* syntaxShown;
    };
    // The last row has no matching entry for 3 or for "something else", so both combos fall back
    // to their first entry.
    const Case cases[] = {
        { true, 4, "segment_preserving", "On", "Every 4 measures", "Preserve segments" },
        { false, 2, "compact_single_line", "Off", "Every 2 measures", "Compact format" },
        { false, 0, "segment_preserving", "Off", "Continuous", "Preserve segments" },
        { true, 3, "something else", "On", "Every 4 measures", "Preserve segments" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        show(c.grid, c.count, QString::fromLatin1(c.syntax));
        EXPECT_EQ(shown("normalizeReduce384Combo"), QLatin1String(c.gridShown));
        EXPECT_EQ(shown("normalizeSectionCombo"), QLatin1String(c.countShown));
        EXPECT_EQ(shown("normalizeSyntaxCombo"), QLatin1String(c.syntaxShown));
        qml.key(Qt::Key_Escape);
        ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000));
        // The fallback is display only: with a seed of 3 the combo shows "Every 4 measures", yet
        // after Escape the property is still 3.
        EXPECT_EQ(dialog->property("sectionMeasureCount").toInt(), c.count) << "cancel keeps the seed";
    }
    EXPECT_EQ(holder->property("accepts").toInt(), 0);
    EXPECT_EQ(dialog->property("title").toString(), u"Format Chart"_s);
    EXPECT_DOUBLE_EQ(dialog->property("width").toDouble(), 420);
}

TEST_F(NormalizeOptionsDialogTest, AcceptingHandsTheChosenValuesToTheCallersHandler)
{
    // Neither 3 nor "unknown" has an entry. The section combo falls back to 4, which acceptance
    // hands over in place of the seed.
    show(true, 3, u"unknown"_s);
    dialog->setProperty("selectionDescription", u"Range: selected text within lines 2–3"_s);
    EXPECT_EQ(childItem(dialog->property("body").value<QQuickItem*>(), "normalizeSelectionDescription")
                  ->property("text")
                  .toString(),
        u"Range: selected text within lines 2–3"_s);
    // Setting currentIndex from code emits no activated signal, so the dialog has to take the
    // syntax from the combo's current entry. Index 1 is compact_single_line.
    combo("normalizeSyntaxCombo")->setProperty("currentIndex", 1);
    QQuickItem* footer = dialog->property("footer").value<QQuickItem*>();
    QQuickItem* accept = childItem(footer, "dialogFooterAccept");
    ASSERT_TRUE(accept);
    EXPECT_EQ(accept->property("text").toString(), u"Format"_s);
    EXPECT_TRUE(accept->property("emphasized").toBool());
    qml.click(accept);
    ASSERT_TRUE(qml.waitUntil([&] { return holder->property("accepts").toInt() == 1; }, 5000));
    EXPECT_EQ(holder->property("seen").toList(), (QVariantList { true, 4, u"compact_single_line"_s }))
        << "the caller reads the chosen values";
}
