// The beginner guide in the editor window on a private X screen, as a first
// start reaches it: through the setup wizard, whose choices remake the sidebar
// and the theme under it, then every step forward with real clicks.
#include "MainWindowFixture.h"
#include "support/PlacedItems.h"

#include <QJSValue>

#include <ostream>

using namespace vorlane;
using namespace Qt::StringLiterals;
using vorlane::test::findItem;
using vorlane::test::MainWindowTest;

namespace {

struct SidebarCase {
    const char* name;
    bool classic;
};

void PrintTo(const SidebarCase& c, std::ostream* out) { *out << c.name; }

class BeginnerGuideWindowTest : public MainWindowTest, public ::testing::WithParamInterface<SidebarCase> {
protected:
    QQuickItem* popupPart(QObject* popup, const char* name)
    {
        return findItem(popup->property("contentItem").value<QQuickItem*>(), QLatin1String(name));
    }
    QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

    // A real click in the middle of a visible item, once it is laid out: a
    // page's controls are laid out a frame after they are shown.
    void clickItem(QQuickItem* target)
    {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return target->isVisible() && target->isEnabled(); }, 60000));
        ASSERT_NE(test::placed(target), nullptr);
        QTest::mouseClick(
            m_bootstrap->rootWindow(), Qt::LeftButton, Qt::NoModifier, sceneRect(target).center().toPoint());
        QCoreApplication::processEvents();
    }

    // Every step forward with the Next button to Finish: each shows its own
    // title, counter and tiles, with its spotlight and card inside the window.
    void walkGuide(QObject* guide, int steps)
    {
        QQuickWindow* window = m_bootstrap->rootWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return guide->property("opened").toBool(); }, 60000));
        ASSERT_EQ(guide->property("sections").value<QJSValue>().property("length"_L1).toInt(), steps);
        const QRectF windowRect(0, 0, window->width(), window->height());
        QStringList titles;
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(QTest::qWaitFor([&] { return guide->property("selectedIndex").toInt() == step; }, 60000));
            // The step's body is made with the step and laid out a frame later.
            QQuickItem* card = popupPart(guide, "guideCard");
            ASSERT_NE(card, nullptr);
            const auto shownTiles = [&] {
                QQuickItem* tiles = popupPart(guide, "guideTiles");
                int shown = 0;
                for (QQuickItem* tile : tiles ? tiles->childItems() : QList<QQuickItem*>())
                    shown += tile->isVisible() && tile->width() > 0 && tile->height() > 0 ? 1 : 0;
                return shown;
            };
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownTiles() > 0; }, 60000));
            ASSERT_TRUE(QQuickTest::qWaitForPolish(window, test::loadScaledMs(10000))) << "the step is laid out";
            EXPECT_EQ(popupPart(guide, "guideCounter")->property("text").toString(),
                u"%1 / %2"_s.arg(step + 1).arg(steps));
            const QRectF spotlight = guide->property("spotlight").toRectF();
            EXPECT_FALSE(spotlight.isEmpty());
            EXPECT_TRUE(windowRect.contains(spotlight));
            EXPECT_GT(card->height(), 0.0);
            EXPECT_TRUE(windowRect.contains(sceneRect(card)));
            titles.append(popupPart(guide, "guideTitle")->property("text").toString());
            clickItem(popupPart(guide, "guideForwardButton"));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !guide->property("visible").toBool(); }, 60000));
        titles.removeDuplicates();
        EXPECT_EQ(titles.size(), steps);
    }
};

const SidebarCase kSidebars[] = { { "Standard", false }, { "Classic", true } };

} // namespace

// The first walk comes from a fresh profile's wizard set to the light theme
// at 200 %, Preview | Editor and the sidebar mode; the guide is then walked
// again in each other theme and scale.
TEST_P(BeginnerGuideWindowTest, WalksEveryStepInBothThemesAndScales)
{
    const SidebarCase& c = GetParam();
    app_preferences::updatePreferencesDocument([](QJsonObject& document) {
        QJsonObject ui = document.value("ui"_L1).toObject();
        ui.remove("setup_completed"_L1);
        ui.insert("efficient_sidebar_enabled"_L1, false);
        ui.insert("ui_scale_percent"_L1, 100);
        document.insert("ui"_L1, ui);
    });
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    QObject* wizard = lateObject("setupWizard");
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->property("opened").toBool(); }, 60000));

    // The wizard's choices, each on its own page as a user makes them.
    QQuickItem* next = item("setupNext");
    clickItem(next);
    ASSERT_EQ(wizard->property("step").toInt(), 1);
    settings().setThemeModeToken(u"light"_s);
    settings().setUiScalePercent(200);
    clickItem(next);
    ASSERT_EQ(wizard->property("step").toInt(), 2);
    clickItem(item("setupPreviewLeftCard"));
    clickItem(next);
    clickItem(item(c.classic ? "setupSidebarClassicCard" : "setupSidebarStandardCard"));
    ASSERT_EQ(settings().efficientSidebarEnabled(), c.classic);
    clickItem(next);
    ASSERT_EQ(wizard->property("step").toInt(), 4);
    clickItem(next);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wizard->property("visible").toBool(); }, 60000));
    EXPECT_FALSE(settings().darkTheme());

    const int steps = c.classic ? 6 : 7;
    QObject* guide = lateObject("beginnerGuideOverlay");
    ASSERT_NE(guide, nullptr);
    walkGuide(guide, steps);

    struct Look {
        const char* theme;
        int scale;
    };
    for (const Look& look : { Look { "dark", 200 }, Look { "dark", 100 }, Look { "light", 100 } }) {
        SCOPED_TRACE(look.theme);
        SCOPED_TRACE(look.scale);
        settings().setThemeModeToken(QString::fromLatin1(look.theme));
        settings().setUiScalePercent(look.scale);
        EXPECT_EQ(settings().darkTheme(), QByteArray(look.theme) == "dark");
        QMetaObject::invokeMethod(guide, "open");
        walkGuide(guide, steps);
    }
    // The window is still the editor's, with its chart.
    EXPECT_TRUE(document()->property("hasDocument").toBool());
    EXPECT_TRUE(window->isExposed());
}

INSTANTIATE_TEST_SUITE_P(SidebarModes, BeginnerGuideWindowTest, ::testing::ValuesIn(kSidebars),
    [](const ::testing::TestParamInfo<SidebarCase>& info) { return std::string(info.param.name); });
