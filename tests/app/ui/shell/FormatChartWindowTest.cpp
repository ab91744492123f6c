#include "MainWindowFixture.h"

using namespace Qt::StringLiterals;
using vorlane::test::MainWindowTest;

// "Format Chart" through the main view with the real source editor: the dialog
// opens on the stored choice (a count of 3 shows the first entry), the accepted
// choice is stored for the next time, and the text is rewritten, the selected
// lines only when there is a selection. Cancelling stores and rewrites nothing.
TEST_F(MainWindowTest, FormatChartAsksStoresTheChoiceAndRewritesTheRange)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QObject* view = item("mainView");
    QObject* dialog = lateObject("shellNormalizeOptionsDialog");
    QQuickItem* area = item("sourceArea");
    ASSERT_TRUE(view && dialog && area);
    QMetaObject::invokeMethod(document(), "setNormalizeOptions",
        Q_ARG(QVariantMap, (QVariantMap { { u"reduceTo384Grid"_s, false }, { u"sectionMeasureCount"_s, 3 },
                               { u"syntax"_s, u"segment_preserving"_s } })));
    const auto open = [&] {
        QMetaObject::invokeMethod(view, "openNormalizeDialog");
        return QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000);
    };
    const auto body = [&] { return dialog->property("body").value<QQuickItem*>(); };
    const auto shown = [&](const char* name) {
        return vorlane::test::findItem(body(), QLatin1String(name))->property("currentText").toString();
    };

    // Cancel: nothing stored, nothing rewritten.
    const QString before = area->property("text").toString();
    ASSERT_TRUE(open());
    EXPECT_EQ(shown("normalizeSectionCombo"), u"Every 4 measures"_s);
    EXPECT_EQ(shown("normalizeReduce384Combo"), u"Off"_s);
    EXPECT_EQ(vorlane::test::findItem(body(), u"normalizeSelectionDescription"_s)->property("text").toString(),
        u"Range: entire chart source"_s);
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 5000));
    QVariantMap stored;
    QMetaObject::invokeMethod(document(), "normalizeOptions", Q_RETURN_ARG(QVariantMap, stored));
    EXPECT_EQ(stored.value(u"sectionMeasureCount"_s).toInt(), 3);
    EXPECT_EQ(area->property("text").toString(), before);

    // A selection of two lines: only they are rewritten, and the description names them.
    const QString row = u"1/5,,2/6,,3/7,,4/8,,"_s;
    const int start = before.indexOf(row);
    ASSERT_GE(start, 0);
    const int end = before.indexOf(u'\n', before.indexOf(u'\n', start) + 1);
    QMetaObject::invokeMethod(area, "select", Q_ARG(int, start), Q_ARG(int, end));
    ASSERT_TRUE(open());
    EXPECT_TRUE(vorlane::test::findItem(body(), u"normalizeSelectionDescription"_s)
                    ->property("text")
                    .toString()
                    .startsWith(u"Range: selected text within lines 3"_s));
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->property("text").toString() != before; }, 5000));
    const QString after = area->property("text").toString();
    EXPECT_EQ(after.left(start), before.left(start)) << "the lines above the selection stay";
    EXPECT_EQ(after.right(before.size() - end - 1).right(40), before.right(40)) << "the end of the chart stays";
    QMetaObject::invokeMethod(document(), "normalizeOptions", Q_RETURN_ARG(QVariantMap, stored));
    EXPECT_EQ(stored.value(u"sectionMeasureCount"_s).toInt(), 4) << "the count shown is the count stored";
    EXPECT_FALSE(stored.value(u"reduceTo384Grid"_s).toBool());
}

// When the chart goes away under an open "Format Chart", the dialog closes by
// itself and nothing is applied: the file and the stored choice stay as they
// were, though the dialog showed another choice.
TEST_F(MainWindowTest, FormatChartClosesWithoutApplyingWhenTheChartGoesAway)
{
    const QString chart = demoChartCopy();
    QQuickWindow* window = start(chart);
    ASSERT_NE(window, nullptr);
    QObject* view = item("mainView");
    QObject* dialog = lateObject("shellNormalizeOptionsDialog");
    ASSERT_TRUE(view && dialog);
    const QVariantMap choice { { u"reduceTo384Grid"_s, false }, { u"sectionMeasureCount"_s, 3 },
        { u"syntax"_s, u"segment_preserving"_s } };
    QMetaObject::invokeMethod(document(), "setNormalizeOptions", Q_ARG(QVariantMap, choice));
    const QByteArray before = vorlane::test::readFileBytes(chart);
    QMetaObject::invokeMethod(view, "openNormalizeDialog");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    dialog->setProperty("sectionMeasureCount", 8);
    dialog->setProperty("reduceTo384Grid", true);
    QSignalSpy accepted(dialog, SIGNAL(accepted()));

    QMetaObject::invokeMethod(m_bootstrap->context()->commands(), "closeDocument");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document()->property("hasDocument").toBool(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 5000)) << "still open";
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(vorlane::test::readFileBytes(chart), before);
    QVariantMap stored;
    QMetaObject::invokeMethod(document(), "normalizeOptions", Q_RETURN_ARG(QVariantMap, stored));
    EXPECT_EQ(stored.value(u"sectionMeasureCount"_s).toInt(), 3);
    EXPECT_FALSE(stored.value(u"reduceTo384Grid"_s).toBool());
}
