// The beginner guide in the editor window on a 1280 × 720 private X screen at a
// large interface scale, where the window is smaller than the workbench's
// baseline layout.
#include "MainWindowFixture.h"

#include <QJSValue>
#include <QtQuickTest/quicktest.h>

using namespace vorlane;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

namespace {

class BeginnerGuideSmallScreenTest : public MainWindowTest {
protected:
    QQuickItem* popupPart(QObject* popup, const char* name)
    {
        return findItem(popup->property("contentItem").value<QQuickItem*>(), QLatin1String(name));
    }
};

} // namespace

// With no chart open at 180 %, each step spotlights the control its card
// names (the file actions while no chart is open, the tool bar's sidebar and
// panel toggles while the sidebar and the timeline are out of sight), and each
// card shows its whole body, hint included, without scrolling.
TEST_F(BeginnerGuideSmallScreenTest, EveryStepShowsWholeAtALargeScale)
{
    for (const bool classic : { false, true }) {
        SCOPED_TRACE(classic ? "classic sidebar" : "standard sidebar");
        app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
            QJsonObject ui = document.value("ui"_L1).toObject();
            ui.insert("efficient_sidebar_enabled"_L1, classic);
            ui.insert("ui_scale_percent"_L1, 180);
            document.insert("ui"_L1, ui);
        });
        QQuickWindow* window = start();
        ASSERT_NE(window, nullptr);
        window->setGeometry(0, 0, 1280, 720);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(1280, 720); }, test::loadScaledMs(10000)))
            << window->width() << "x" << window->height();
        QObject* guide = lateObject("beginnerGuideOverlay");
        ASSERT_NE(guide, nullptr);
        QMetaObject::invokeMethod(guide, "open");
        ASSERT_TRUE(QTest::qWaitFor([&] { return guide->property("opened").toBool(); }, test::loadScaledMs(10000)));
        // The surface read below follows the new size at the next layout.
        ASSERT_TRUE(QQuickTest::qWaitForPolish(window, test::loadScaledMs(5000)));

        QQuickItem* toolBar = item("mainToolBar");
        QQuickItem* split = item("mainSplitView");
        ASSERT_TRUE(toolBar && split);
        const auto part
            = [](QQuickItem* owner, const char* name) { return owner->property(name).value<QQuickItem*>(); };
        // Each step, the item it spotlights here and whether that is its fallback.
        struct Step {
            const char* id;
            QQuickItem* target;
            bool fallback;
        };
        QList<Step> steps { { "document-actions", part(toolBar, "documentActionsItem"), false },
            { "navigation", part(toolBar, "sidebarToggleItem"), true } };
        if (!classic)
            steps.append({ "chart-sidebar", part(toolBar, "sidebarToggleItem"), true });
        steps.append({ "workspace-actions", part(toolBar, "workspaceActionsItem"), false });
        steps.append({ "source-editor", part(toolBar, "documentActionsItem"), true });
        steps.append({ "preview-transport", part(split, "transportItem"), false });
        steps.append({ "timeline-options", part(toolBar, "workspaceActionsItem"), true });
        ASSERT_EQ(guide->property("sections").value<QJSValue>().property("length"_L1).toInt(), steps.size());

        QQuickItem* surface = popupPart(guide, "guideSurface");
        ASSERT_NE(surface, nullptr);
        const QRectF whole(0, 0, surface->width(), surface->height());
        for (int index = 0; index < steps.size(); ++index) {
            const Step& step = steps.at(index);
            SCOPED_TRACE(step.id);
            guide->setProperty("selectedIndex", index);
            // The step's body is made with the step and laid out a frame later.
            QQuickItem* hint = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                hint = popupPart(guide, "guideHint");
                return hint && hint->parentItem()->property("modelData").value<QJSValue>().property(u"id"_s).toString()
                    == QLatin1String(step.id);
            }, test::loadScaledMs(5000)));
            ASSERT_TRUE(QQuickTest::qWaitForPolish(window, test::loadScaledMs(5000)));
            QQuickItem* body = popupPart(guide, "guideBody");
            QQuickItem* card = popupPart(guide, "guideCard");
            QQuickItem* bar = popupPart(guide, "guideBodyScrollBar");
            ASSERT_TRUE(body && card && bar && step.target);
            const QRectF target
                = step.target->mapRectToItem(surface, QRectF(0, 0, step.target->width(), step.target->height()));
            EXPECT_TRUE(guide->property("spotlight").toRectF().contains(target));
            EXPECT_EQ(guide->property("usingFallback").toBool(), step.fallback);
            EXPECT_EQ(hint->isVisible(), step.fallback);
            const double shown = body->property("availableHeight").toDouble();
            const double needed = body->property("contentHeight").toDouble();
            EXPECT_GE(shown, needed) << "the body scrolls: " << needed << " in " << shown << " at scale "
                                     << card->scale();
            EXPECT_GE(bar->property("size").toDouble(), 1.0);
            EXPECT_TRUE(whole.contains(card->mapRectToItem(surface, QRectF(0, 0, card->width(), card->height()))));
        }
        QMetaObject::invokeMethod(guide, "close");
        m_bootstrap.reset();
    }
}
