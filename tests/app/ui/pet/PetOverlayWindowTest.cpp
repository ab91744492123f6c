// The pet window on a private 1920 × 1080 X screen: placement, pixels, drag,
// wheel, close requests, the pose cycle and the context menu. Placement cases
// stop the window manager, so that nothing re-places the window.

#include "app/ui/pet/PetOverlayController.h"
#include "app/ui/pet/PetMenuWindow.h"
#include "app/ui/qml/VorlaneQmlImports.h"
#include "PetPreferences.h"
#include "support/PlacedItems.h"
#include "support/PrivateDesktop.h"
#include "support/TestSupport.h"
#include "support/XcbTestClient.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using vorlane::test::XcbTestClient;
using vorlane::ui::PetOverlayController;
using vorlane::test::storedUi;
using vorlane::test::storeUi;

namespace {

// Runs the PetOverlay QML window on a real X screen, sends it pointer and key input with xdotool,
// and checks the outcome in the window, the X server, the controller and the stored preferences. A
// case stores any settings it needs, builds a PetFixture, calls create() and then show(), and only
// then sends input. The helper programs block this thread until they exit, so their events are
// handled later, while qWaitFor or qWait runs the event loop; hence nearly every input is followed
// by a wait. Cases that check exact places first call stopWindowManager().
bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Changes properties on X windows, here those of the root window. It is true only if the program
// started, ended within ten seconds and returned 0.
bool xprop(const QStringList& arguments)
{
    QProcess process;
    process.start(u"xprop"_s, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Takes screen coordinates. With --sync xdotool returns only after the pointer has moved, so a
// button press sent next happens at the new place.
bool movePointer(QPoint p)
{
    return xdotool({ u"mousemove"_s, u"--sync"_s, QString::number(p.x()), QString::number(p.y()) });
}

// The main window stand-in, the controller and one PetOverlay over them.
class PetFixture {
public:
    PetFixture()
    {
        // Installed once per process, on first use, and owned by the application. The menu case
        // compares an English label, so it relies on this translation.
        static QTranslator* english = [] {
            auto* t = new QTranslator(QCoreApplication::instance());
            if (t->load(u":/i18n/en_US.qm"_s))
                QCoreApplication::installTranslator(t);
            return t;
        }();
        Q_UNUSED(english);
        // Needed for the see-through pixels around the fox; the pet window is created after this
        // call.
        QQuickWindow::setDefaultAlphaBuffer(true);
        m_engine.addImportPath(u"qrc:/"_s);
        // The host is given a place and size but is never shown, so the pet must manage with a
        // hidden host window.
        host.resize(800, 600);
        host.setPosition(100, 100);
        // Built together with the fixture, so settings that a case wants the pet to open with must
        // be stored before the fixture is declared.
        controller = std::make_unique<PetOverlayController>();
    }

    // Creates the pet window; it shows once the controller says so.
    bool create()
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Vorlane.UI\nPetOverlay {}", QUrl(u"qrc:/pet-test.qml"_s));
        if (!component.isReady()) {
            // ADD_FAILURE and EXPECT are used here because the ASSERT macros need a function that
            // returns void; the caller asserts on the result instead.
            ADD_FAILURE() << component.errorString().toStdString();
            return false;
        }
        // Passing both objects as initial properties makes them available before the component's
        // bindings are first evaluated.
        QObject* object = component.createWithInitialProperties(
            { { u"controller"_s, QVariant::fromValue<QObject*>(controller.get()) },
                { u"hostWindow"_s, QVariant::fromValue<QObject*>(&host) } });
        EXPECT_TRUE(object) << component.errorString().toStdString();
        // The caller owns the created object, and pet takes it over. A root object that is not a
        // window casts to null, and create() then returns false.
        pet.reset(qobject_cast<QQuickWindow*>(object));
        return pet != nullptr;
    }

    // Visibility goes through the controller and not through the window, which is the path the
    // application takes. False means that there is no pet or that it wasn't exposed in time.
    bool show()
    {
        controller->setVisible(true);
        return pet && QTest::qWaitForWindowExposed(pet.get(), vorlane::test::kWindowWaitMs);
    }

    // Names the animation being played; an empty string is the idle pose. The text for a missing
    // fox differs from both, so a wait for idle can't succeed by accident.
    QString clip() const
    {
        QObject* fox = pet->findChild<QObject*>(u"fox"_s);
        return fox ? fox->property("clip").toString() : u"<no fox>"_s;
    }

    // In screen coordinates, as movePointer expects: a pet of 220 at (1651, 787) gives (1761,
    // 897).
    QPoint centre() const { return pet->position() + QPoint(pet->width() / 2, pet->height() / 2); }

private:
    QQmlEngine m_engine; // outlives the pet window

public:
    // Members are destroyed from the last to the first, so the pet goes before the controller and
    // the host it holds pointers to. Keep this order.
    QQuickWindow host;
    std::unique_ptr<PetOverlayController> controller;
    std::unique_ptr<QQuickWindow> pet;
};

class PetOverlayWindowTest : public ::testing::Test {
protected:
    // A failed assertion here skips the case's body, so nothing runs without the private desktop.
    // The preferences are emptied because an earlier case of the same process may have left values
    // in them.
    void SetUp() override
    {
        ASSERT_NE(vorlane::test::PrivateDesktop::current(), nullptr);
        storeUi({});
    }
    // Runs after the case's body has ended, so its PetFixture and pet window are already gone when
    // the manager returns.
    void TearDown() override
    {
        // The next case of this process finds the manager running again.
        if (m_stoppedWindowManager)
            vorlane::test::PrivateDesktop::current()->startWindowManager();
    }
    // Also waits until the screen's available area no longer leaves room for
    // the manager's panels, so that no late change re-places the pet.
    void stopWindowManager()
    {
        vorlane::test::PrivateDesktop::current()->stopWindowManager();
        // Set before the wait, so that TearDown restarts the manager even if the area never
        // becomes the whole screen.
        m_stoppedWindowManager = true;
        QScreen* screen = QGuiApplication::primaryScreen();
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->availableGeometry() == screen->geometry(); }, 5000));
    }

    // A connection to the X server separate from Qt's own, so it reports what the server holds and
    // not what Qt believes.
    XcbTestClient x{ qEnvironmentVariable("DISPLAY") };

private:
    bool m_stoppedWindowManager = false;
};

} // namespace

TEST_F(PetOverlayWindowTest, OpensAtTheLowerRightAsATransparentSquareWithTheFox)
{
    stopWindowManager();
    PetFixture f;
    ASSERT_TRUE(f.create());
    EXPECT_FALSE(f.pet->isVisible()); // hidden until the controller shows it
    ASSERT_TRUE(f.show());
    std::uint32_t id = 0;
    // The id stays 0 until a window with this title exists, so the lambda both stores it and tests
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (id = x.findWindowByTitle(u"Vorlane Desktop Pet"_s)) != 0; }, 10000));
    // The default square leaves 1920 − 1651 − 220 = 49 pixels at the right and 1080 − 787 − 220 =
    // 73 below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.windowGeometry(id) == QRect(1651, 787, 220, 220); }, 10000))
        << x.windowGeometry(id).x() << "," << x.windowGeometry(id).y();
    EXPECT_TRUE(f.pet->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(f.pet->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(f.pet->flags().testFlag(Qt::FramelessWindowHint));
    // Without a transient parent the pet isn't tied to the host window's stacking or minimising.
    EXPECT_EQ(f.pet->transientParent(), nullptr);
    QObject* host = f.pet->findChild<QObject*>(u"spriteHost"_s);
    ASSERT_NE(host, nullptr);

    // Transparent around the fox, opaque on it.
    QImage frame;
    // Looks at every second pixel of the 80 × 80 square around the centre at 110. The grab is
    // repeated until the fox has been drawn, and the last frame is kept for the corner check
    // below. The inner x is a column, not the X client.
    const auto opaqueNearCentre = [&] {
        frame = f.pet->grabWindow();
        for (int y = 70; y < 150; y += 2)
            for (int x = 70; x < 150; x += 2)
                if (qAlpha(frame.pixel(x, y)) == 255)
                    return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(opaqueNearCentre, 10000));
    EXPECT_EQ(qAlpha(frame.pixel(2, 2)), 0);
    // Nothing was remembered by showing it.
    EXPECT_FALSE(f.controller->hasPosition());
}

TEST_F(PetOverlayWindowTest, ADragSnapsToTheMarginAndIsRemembered)
{
    stopWindowManager();
    PetFixture f;
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(f.show());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.pet->position() == QPoint(1651, 787); }, 10000));
    const QPoint start = f.centre();
    // The pointer must be over the pet before the button goes down, or the press would reach
    // another window.
    ASSERT_TRUE(movePointer(start));
    ASSERT_TRUE(xdotool({ u"mousedown"_s, u"1"_s }));
    // The press reads the pointer's place when it is handled: let it be handled first.
    auto* area = f.pet->findChild<QQuickItem*>(u"petPointerArea"_s);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->property("pressed").toBool(); }, vorlane::test::kWindowWaitMs));
    // In steps, as a hand moves, until the window's left edge is at x = 20.
    const int dx = 20 - 1651;
    for (int step = 1; step <= 8; ++step) {
        // Multiplying before dividing makes the last step exact: −1631 × 8 / 8 = −1631, whereas
        // −1631 / 8 would first be cut to −203 and end at −1624.
        ASSERT_TRUE(movePointer(start + QPoint(dx * step / 8, -100 * step / 8)));
        QTest::qWait(30);
    }
    // While the button is held the window follows the pointer without snapping, so it must be seen
    // at 20 first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.pet->x() == 20; }, 5000)) << f.pet->x();
    ASSERT_TRUE(xdotool({ u"mouseup"_s, u"1"_s }));
    // The release pulls the left edge from 20 to the margin at 8. The top, at 787 − 100 = 687, is
    // far from any edge and stays.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.pet->x() == 8; }, 5000)) << f.pet->x();
    EXPECT_EQ(f.pet->y(), 687);
    const QJsonObject ui = storedUi();
    EXPECT_EQ(ui.value(u"pet_overlay_has_position"_s), QJsonValue(true));
    EXPECT_EQ(ui.value(u"pet_overlay_x"_s), QJsonValue(8));
    EXPECT_EQ(ui.value(u"pet_overlay_y"_s), QJsonValue(687));
    // A drag is no click: the fox did not wiggle.
    EXPECT_NE(f.clip(), u"animation.fox.wiggle"_s);
}

TEST_F(PetOverlayWindowTest, TheWheelResizesInStepsUpToTheLargestSize)
{
    stopWindowManager();
    PetFixture f;
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(f.show());
    ASSERT_TRUE(movePointer(f.centre()));
    for (int i = 0; i < 20; ++i) {
        // X reports a wheel notch upwards as a click of button 4. Twenty of them reach 440 from
        // 220 if each adds at least 11; any beyond that must change nothing.
        ASSERT_TRUE(xdotool({ u"click"_s, u"4"_s }));
        QTest::qWait(10);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.controller->size() == 440; }, 10000)) << f.controller->size();
    // The window takes its size from the controller and the X server has to carry it out, so this
    // is waited for separately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.pet->width() == 440 && f.pet->height() == 440; }, 10000));
    EXPECT_EQ(storedUi().value(u"pet_overlay_size"_s), QJsonValue(440));
    // The lower edge stayed; growing towards the right edge, it met the margin line.
    EXPECT_EQ(f.pet->y() + f.pet->height(), 787 + 220);
    // Growth about the centre alone would put the left edge at 1651 − 110 = 1541 and the right one
    // at 1981, off the screen. The limit is 1920 − 8 = 1912, hence 1472.
    EXPECT_EQ(f.pet->x(), 1920 - 8 - 440);
}

TEST_F(PetOverlayWindowTest, AStoredOversizeOpensAtTheLargestSize)
{
    stopWindowManager();
    storeUi({ { u"pet_overlay_size"_s, 1000 } });
    PetFixture f;
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(f.show());
    std::uint32_t id = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (id = x.findWindowByTitle(u"Vorlane Desktop Pet"_s)) != 0; }, 10000));
    // The size is read from the X server, which shows that the clamped value reached the real
    // window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.windowGeometry(id).size() == QSize(440, 440); }, 10000));
}

TEST_F(PetOverlayWindowTest, ResizingKeepsTheCentreAndTheLowerEdge)
{
    stopWindowManager();
    // The remembered place (600, 400) lies well away from the margins, so no snapping mixes into
    // the results. The odd size gives an odd first difference, and the lower edge at 400 + 301 =
    // 701 holds for all steps.
    storeUi({ { u"pet_overlay_size"_s, 301 }, { u"pet_overlay_has_position"_s, true }, { u"pet_overlay_x"_s, 600 },
        { u"pet_overlay_y"_s, 400 } });
    PetFixture f;
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(f.show());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.pet->position() == QPoint(600, 400); }, 10000));
    // Each step starts from the place the one before it left. From 200 to 440 the left edge moves
    // by half of 240, 650 − 120 = 530, and the top is 701 − 440 = 261. The last step asks for the
    // current size and must move nothing.
    const struct {
        int size;
        QPoint at;
    } steps[] = {
        { 220, { 640, 481 } }, // −81: the half pixel is dropped (40 right), 81 down
        { 200, { 650, 501 } },
        { 460, { 530, 261 } }, // clamped to 440: +240
        { 440, { 530, 261 } },
    };
    for (const auto& s : steps) {
        // A QML function called in its own thread runs before invokeMethod returns, so the place
        // can be checked without waiting. Its argument has to be passed as a QVariant.
        QMetaObject::invokeMethod(f.pet.get(), "resizePet", Q_ARG(QVariant, s.size));
        EXPECT_EQ(f.pet->position(), s.at) << s.size;
        // A resize moves the window, so the new place must be remembered just as after a drag.
        EXPECT_EQ(f.controller->rememberedPosition(), s.at) << s.size;
    }
}

TEST_F(PetOverlayWindowTest, ACloseRequestOnlyHidesThePet)
{
    PetFixture f;
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(f.show());
    std::uint32_t id = 0;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (id = x.findWindowByTitle(u"Vorlane Desktop Pet"_s)) != 0; }, 10000));
    // The request comes from the other X client, as it would from a window manager, and not from a
    // call to the window's close().
    ASSERT_TRUE(x.requestClose(id));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.pet->isVisible(); }, 10000));
    // The controller has to learn of the closing. If it still held true, the setVisible(true) in
    // show() would be no change and the pet would stay hidden.
    EXPECT_FALSE(f.controller->isVisible());
    EXPECT_EQ(storedUi().value(u"pet_overlay_visible"_s), QJsonValue(false));
    // Shown again from the main menu, it comes back.
    ASSERT_TRUE(f.show());
    EXPECT_TRUE(f.pet->isVisible());
}

TEST_F(PetOverlayWindowTest, LeftAloneThePetSitsThenSleepsAndAClickWigglesIt)
{
    // QML timers run on animation time. Xvfb presents frames without vsync, so
    // the threaded render loop's driver, which counts one refresh interval per
    // frame, runs ahead of the clock; the basic loop keeps animation time on
    // the wall clock, as a vsynced display does.
    qputenv("QSG_RENDER_LOOP", "basic");
    // Qt Quick picks its render loop when the first one is needed, so the variable is set before
    // the fixture creates its windows.
    PetFixture f;
    ASSERT_TRUE(f.create());
    QElapsedTimer shown;
    // Started before the pet is shown, so the measured time can only be longer than the pet's own.
    // The limits below allow 100 ms less than 8 and 20 seconds, and sleep therefore follows about
    // 12 seconds after sitting.
    shown.start();
    ASSERT_TRUE(f.show());
    EXPECT_EQ(f.clip(), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.clip() == u"animation.fox.sit"_s; }, 15000));
    EXPECT_GE(shown.elapsed(), 7900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.clip() == u"animation.fox.sleep"_s; }, 20000));
    EXPECT_GE(shown.elapsed(), 19900);

    ASSERT_TRUE(movePointer(f.centre()));
    QElapsedTimer wiggling;
    // Started before the click for the same reason: the wiggle must last for at least about 1.8
    // seconds and then give way to the idle pose.
    wiggling.start();
    ASSERT_TRUE(xdotool({ u"click"_s, u"1"_s }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.clip() == u"animation.fox.wiggle"_s; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.clip().isEmpty(); }, 10000));
    EXPECT_GE(wiggling.elapsed(), 1800);
    // The frames advance the clock while shown.
    EXPECT_GT(f.pet->property("lifeTime").toDouble(), 20.0);
}

TEST_F(PetOverlayWindowTest, TheContextMenuOffersItsEntriesAndClosesOnAPressOutside)
{
    PetFixture f;
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(f.show());
    auto* menu = f.pet->findChild<vorlane::ui::PetMenuWindow*>(u"petContextMenu"_s);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(movePointer(f.centre()));
    // Button 3 is the right button.
    ASSERT_TRUE(xdotool({ u"click"_s, u"3"_s }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isExposed(); }, 10000));
    // At the pointer, on the screen.
    EXPECT_TRUE(QRect(0, 0, 1920, 1080).contains(menu->geometry()));
    const char* entries[] = { "petMenuMirror", "petMenuEnlarge", "petMenuShrink", "petMenuReset", "petMenuHide" };
    // Starting at −1 lets the first entry lie at y = 0. Each further one must lie strictly lower,
    // which checks the order from top to bottom.
    qreal lastY = -1;
    for (const char* name : entries) {
        auto* item = vorlane::test::placed(menu->findChild<QQuickItem*>(QString::fromLatin1(name)));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_GT(item->y(), lastY) << name;
        lastY = item->y();
    }
    EXPECT_EQ(menu->findChild<QQuickItem*>(u"petMenuMirror"_s)->property("text").toString(), u"Mirror Camera"_s);
    EXPECT_TRUE(menu->findChild<QQuickItem*>(u"petMenuMirror"_s)->property("checkable").toBool());

    // A press far away from the menu and the pet closes it.
    QTest::qWait(200);
    // The menu must notice a press that lands outside all of the program's visible windows. The
    // pet is not affected by it.
    ASSERT_TRUE(movePointer(QPoint(200, 200)));
    ASSERT_TRUE(xdotool({ u"click"_s, u"1"_s }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 10000));
    EXPECT_TRUE(f.pet->isVisible());

    // Reopened, a choice acts and closes it.
    ASSERT_TRUE(movePointer(f.centre()));
    ASSERT_TRUE(xdotool({ u"click"_s, u"3"_s }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isExposed(); }, 10000));
    auto* mirror = vorlane::test::placed(menu->findChild<QQuickItem*>(u"petMenuMirror"_s));
    ASSERT_NE(mirror, nullptr);
    // From the entry to the menu window and on to the screen: a point 20 pixels in from the left
    // and at half the entry's height.
    const QPoint onMirror = menu->mapToGlobal(mirror->mapToScene(QPointF(20, mirror->height() / 2)).toPoint());
    QTest::qWait(200);
    ASSERT_TRUE(movePointer(onMirror));
    ASSERT_TRUE(xdotool({ u"click"_s, u"1"_s }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.controller->cameraMirrored(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 10000));
    // The choice has to reach the drawn scene as well as the controller.
    EXPECT_EQ(f.pet->findChild<QObject*>(u"petScene"_s)->property("cameraMirrored").toBool(), true);

    // Escape closes it too; Enlarge is off at the largest size.
    f.controller->setSize(440);
    ASSERT_TRUE(movePointer(f.centre()));
    ASSERT_TRUE(xdotool({ u"click"_s, u"3"_s }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isExposed(); }, 10000));
    EXPECT_FALSE(menu->findChild<QQuickItem*>(u"petMenuEnlarge"_s)->isEnabled());
    EXPECT_TRUE(menu->findChild<QQuickItem*>(u"petMenuShrink"_s)->isEnabled());
    QTest::qWait(200);
    // The key goes to whichever window has the keyboard focus, so the menu must hold it; the pet
    // itself never accepts focus.
    ASSERT_TRUE(xdotool({ u"key"_s, u"Escape"_s }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, 10000));
}

TEST_F(PetOverlayWindowTest, HidingFromTheMenuThenShowingAgainStartsIdleAtPhaseZero)
{
    PetFixture f;
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(f.show());
    QObject* timer = f.pet->findChild<QObject*>(u"stateTimer"_s);
    ASSERT_NE(timer, nullptr);
    // The idle time runs out at once; the pet sits and its phase runs on.
    timer->setProperty("interval", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.clip() == u"animation.fox.sit"_s; }, vorlane::test::kWindowWaitMs));
    // The phase has to be clearly above 0 before hiding, or a reset to 0 couldn't be told from a
    // phase that was kept.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.pet->property("animationPhase").toDouble() > 0.05; }, vorlane::test::kWindowWaitMs));

    auto* menu = f.pet->findChild<vorlane::ui::PetMenuWindow*>(u"petContextMenu"_s);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(movePointer(f.centre()));
    ASSERT_TRUE(xdotool({ u"click"_s, u"3"_s }));
    // Waits for the menu to be active as well as exposed, so that the click meets a menu that is
    // ready for input.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isExposed() && menu->isActive(); }, vorlane::test::kWindowWaitMs));
    auto* hide = menu->findChild<QQuickItem*>(u"petMenuHide"_s);
    ASSERT_NE(hide, nullptr);
    ASSERT_TRUE(movePointer(menu->mapToGlobal(hide->mapToScene(QPointF(20, hide->height() / 2)).toPoint())));
    ASSERT_TRUE(xdotool({ u"click"_s, u"1"_s }));
    // Hidden, the pet keeps its state and phase, and its timer stops.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !f.pet->isVisible() && !timer->property("running").toBool(); }, vorlane::test::kWindowWaitMs));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(f.controller->isVisible());
    EXPECT_EQ(storedUi().value(u"pet_overlay_visible"_s), QJsonValue(false));
    EXPECT_EQ(f.clip(), u"animation.fox.sit"_s);
    // Read after the timer has stopped, so these values are the ones from which a phase that
    // wasn't reset would go on.
    const double hiddenPhase = f.pet->property("animationPhase").toDouble();
    const double hiddenLifeTime = f.pet->property("lifeTime").toDouble();
    ASSERT_GT(hiddenPhase, 0.05);

    // Shown again, as the main menu's entry does it: idle, with the idle time, and
    // the phase counted from 0. Frames add the same time to the phase and the
    // clock, and none run while hidden.
    f.controller->setVisible(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return f.pet->isExposed() && timer->property("running").toBool(); }, vorlane::test::kWindowWaitMs));
    EXPECT_EQ(f.pet->property("animationState").toString(), u"idle"_s);
    EXPECT_EQ(f.clip(), QString());
    // The case had set the interval to 1, so 8000 shows that the pet put its own idle time back.
    EXPECT_EQ(timer->property("interval").toInt(), 8000);
    const double phase = f.pet->property("animationPhase").toDouble();
    const double lifeTime = f.pet->property("lifeTime").toDouble();
    EXPECT_GE(lifeTime, hiddenLifeTime) << "the clock goes on";
    // Say the pet was hidden at clock 3.0 with phase 0.4 and the clock is now 3.1. A phase
    // restarted at 0 is at most 0.1, while one that went on would be 0.5. The 1e-9 covers rounding
    // in the sums.
    EXPECT_LE(phase, lifeTime - hiddenLifeTime + 1e-9) << "the phase went on from " << hiddenPhase;
}

TEST_F(PetOverlayWindowTest, ARightButtonDragLeavesThePetInPlaceAndOpensTheMenu)
{
    stopWindowManager();
    PetFixture f;
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(f.show());
    const QPoint place(1651, 787);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.pet->position() == place; }, 10000));
    auto* area = f.pet->findChild<QQuickItem*>(u"petPointerArea"_s);
    auto* menu = f.pet->findChild<vorlane::ui::PetMenuWindow*>(u"petContextMenu"_s);
    ASSERT_TRUE(area && menu);

    const QPoint start = f.centre();
    ASSERT_TRUE(movePointer(start));
    ASSERT_TRUE(xdotool({ u"mousedown"_s, u"3"_s }));
    // Makes sure that the press has been handled before the pointer moves; otherwise a pet that
    // stays put would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->property("pressed").toBool(); }, vorlane::test::kWindowWaitMs));
    for (int step = 1; step <= 8; ++step) {
        ASSERT_TRUE(movePointer(start + QPoint(-400 * step / 8, -300 * step / 8)));
        QTest::qWait(30);
    }
    // Checked while the button is still down, since a wrong move might be undone on release.
    EXPECT_EQ(f.pet->position(), place) << "held with the right button, the pet stays";
    ASSERT_TRUE(xdotool({ u"mouseup"_s, u"3"_s }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isExposed(); }, vorlane::test::kWindowWaitMs));
    EXPECT_EQ(f.pet->position(), place);
    // Neither the press nor the release may store a place when the pet hasn't moved.
    EXPECT_FALSE(f.controller->hasPosition()) << "nothing to remember";
    EXPECT_NE(f.clip(), u"animation.fox.wiggle"_s);
    menu->close();
}

TEST_F(PetOverlayWindowTest, AWorkAreaThatShrinksPullsThePetInside)
{
    stopWindowManager();
    PetFixture f;
    ASSERT_TRUE(f.create());
    ASSERT_TRUE(f.show());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.pet->position() == QPoint(1651, 787); }, 10000));

    // The area a panel along the right and the bottom would leave, as a window manager announces it.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area(0, 0, 1200, 700);
    // Set up before the property is changed, so that a failed assertion below also restores the
    // screen. It runs while the fixture still exists and before TearDown starts the manager again.
    const auto restore = qScopeGuard([&] {
        xprop({ u"-root"_s, u"-remove"_s, u"_NET_WORKAREA"_s });
        if (!QTest::qWaitFor([&] { return screen->availableGeometry() == screen->geometry(); }, 5000))
            ADD_FAILURE() << "the whole screen did not come back";
    });
    // The four numbers are x, y, width and height, written as 32-bit cardinals. With the window
    // manager stopped, no one else overwrites them.
    ASSERT_TRUE(xprop({ u"-root"_s, u"-format"_s, u"_NET_WORKAREA"_s, u"32c"_s, u"-set"_s, u"_NET_WORKAREA"_s,
        u"0, 0, 1200, 700"_s }));
    // Qt learns of the new area through an event, so the pet can only be judged once the screen
    // reports it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->availableGeometry() == area; }, vorlane::test::kWindowWaitMs))
        << screen->availableGeometry().width() << "x" << screen->availableGeometry().height();
    // The pet's right edge was at 1651 + 220 = 1871 and its lower one at 1007, both outside 1200 ×
    // 700. The whole window must come inside, not just its corner.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(f.pet->geometry()); }, vorlane::test::kWindowWaitMs))
        << f.pet->x() << "," << f.pet->y();
    // A move forced by the screen is remembered like a drag, and the stored place must match where
    // the window really is.
    EXPECT_TRUE(f.controller->hasPosition());
    EXPECT_EQ(f.controller->rememberedPosition(), f.pet->position());
}
