// The pet's lasting state in the real preferences document (each test process
// has its own configuration folder).

#include "app/ui/pet/PetOverlayController.h"
#include "PetPreferences.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::ui::PetOverlayController;
using vorlane::test::storedUi;
using vorlane::test::storeUi;


// Checks how the controller reads its settings from the stored preferences, and when and what it
// writes back. Each case first puts a known document in place with storeUi, then builds a
// controller, drives its setters and reads the document again with storedUi. The document is
// shared by the cases of a process, so a case that depends on its content has to store its own
// start before it builds the controller.
TEST(PetOverlayControllerTest, DefaultsAndStoredValuesAreReadStrictly)
{
    storeUi({});
    {
        PetOverlayController defaults;
        EXPECT_FALSE(defaults.isVisible());
        EXPECT_EQ(defaults.size(), 220);
        EXPECT_FALSE(defaults.cameraMirrored());
        EXPECT_FALSE(defaults.hasPosition());
    }
    // Whole numbers are clamped to 140–440, so 1000 gives 440 and 100 gives 140. A fraction, a
    // string or a bool is not converted but replaced by the default 220, while 300.0 counts as
    // whole.
    const struct {
        QJsonValue size;
        int expected;
    } sizes[] = { { 1000, 440 }, { 100, 140 }, { 300.5, 220 }, { u"300"_s, 220 }, { 300.0, 300 }, { true, 220 } };
    for (const auto& c : sizes) {
        storeUi({ { u"pet_overlay_size"_s, c.size } });
        EXPECT_EQ(PetOverlayController().size(), c.expected) << c.size.toVariant().toString().toStdString();
    }
    // Only a JSON true switches a flag on; 1, "true" and null all read as false, which is also the
    // default.
    const struct {
        QJsonValue value;
        bool expected;
    } flags[] = { { true, true }, { false, false }, { 1, false }, { u"true"_s, false }, { QJsonValue(), false } };
    for (const auto& c : flags) {
        storeUi({ { u"pet_overlay_visible"_s, c.value }, { u"pet_overlay_camera_mirrored"_s, c.value } });
        PetOverlayController controller;
        EXPECT_EQ(controller.isVisible(), c.expected);
        EXPECT_EQ(controller.cameraMirrored(), c.expected);
    }
    storeUi({ { u"pet_overlay_has_position"_s, true }, { u"pet_overlay_x"_s, 640 }, { u"pet_overlay_y"_s, 12.5 } });
    PetOverlayController placed;
    EXPECT_TRUE(placed.hasPosition());
    // Each coordinate is judged by itself: 640 is kept, and 12.5, not being whole, reads as 0
    // without cancelling the position.
    EXPECT_EQ(placed.rememberedPosition(), QPoint(640, 0));
}

TEST(PetOverlayControllerTest, ConstructionWritesNothingAndEveryWriteDropsTheCameraAngle)
{
    const QJsonObject start{ { u"pet_overlay_camera_angle"_s, 35 }, { u"theme"_s, u"dark"_s },
        { u"pet_overlay_x"_s, 77 } };
    storeUi(start);
    const QJsonObject before = storedUi(); // as the store normalised it
    PetOverlayController controller;
    EXPECT_EQ(storedUi(), before);
    // Had construction stored its defaults, this key would be in the document by now.
    EXPECT_FALSE(before.contains(u"pet_overlay_visible"_s));

    // One changed setting writes the controller's other settings too, so visibility, size and the
    // position flag appear with their default values.
    controller.setCameraMirrored(true);
    QJsonObject ui = storedUi();
    EXPECT_FALSE(ui.contains(u"pet_overlay_camera_angle"_s));
    EXPECT_EQ(ui.value(u"theme"_s), QJsonValue(u"dark"_s)); // other owners' keys survive
    EXPECT_EQ(ui.value(u"pet_overlay_camera_mirrored"_s), QJsonValue(true));
    EXPECT_EQ(ui.value(u"pet_overlay_visible"_s), QJsonValue(false));
    EXPECT_EQ(ui.value(u"pet_overlay_has_position"_s), QJsonValue(false));
    EXPECT_EQ(ui.value(u"pet_overlay_size"_s), QJsonValue(220));
    EXPECT_EQ(ui.value(u"pet_overlay_x"_s), QJsonValue(77)); // no position yet: left as it was

    // Another writer's key added since, and an angle put back, are met by the next write.
    ui.insert(u"pet_overlay_camera_angle"_s, 10);
    ui.insert(u"sidebar_width"_s, 300);
    storeUi(ui);
    // The write has to start from the document as it is now. Starting from a copy taken earlier
    // would lose sidebar_width, which was added behind the controller's back.
    controller.setVisible(true);
    ui = storedUi();
    EXPECT_FALSE(ui.contains(u"pet_overlay_camera_angle"_s));
    EXPECT_EQ(ui.value(u"sidebar_width"_s), QJsonValue(300));
    EXPECT_EQ(ui.value(u"pet_overlay_visible"_s), QJsonValue(true));
}

TEST(PetOverlayControllerTest, SizesAreClampedAndEqualValuesWriteNothing)
{
    storeUi({});
    PetOverlayController controller;
    QSignalSpy sizeChanged(&controller, &PetOverlayController::sizeChanged);
    // From the default 220, both calls change the size, to 140 and then to 440, hence two signals.
    controller.setSize(100);
    EXPECT_EQ(controller.size(), 140);
    controller.setSize(460);
    EXPECT_EQ(controller.size(), 440);
    EXPECT_EQ(sizeChanged.count(), 2);
    EXPECT_EQ(storedUi().value(u"pet_overlay_size"_s), QJsonValue(440));

    // A marker that any write would remove shows that none happened.
    QJsonObject ui = storedUi();
    ui.insert(u"pet_overlay_camera_angle"_s, 1);
    storeUi(ui);
    // The request is clamped before it is compared: 460 becomes 440, equals the current size, and
    // so neither signals nor writes.
    controller.setSize(460);
    controller.setSize(440);
    controller.setVisible(false);
    controller.setCameraMirrored(false);
    EXPECT_EQ(sizeChanged.count(), 2);
    EXPECT_TRUE(storedUi().contains(u"pet_overlay_camera_angle"_s));
}

// The setter must store first and signal afterwards. The handlers run inside the emit and read the
// document there, so the opposite order would show them the old value. Three entries also mean one
// signal for each change.
TEST(PetOverlayControllerTest, HandlersSeeTheStoredValue)
{
    storeUi({});
    PetOverlayController controller;
    QList<QJsonValue> seen;
    QObject::connect(&controller, &PetOverlayController::visibleChanged,
        [&] { seen.append(storedUi().value(u"pet_overlay_visible"_s)); });
    QObject::connect(&controller, &PetOverlayController::sizeChanged,
        [&] { seen.append(storedUi().value(u"pet_overlay_size"_s)); });
    QObject::connect(&controller, &PetOverlayController::cameraMirroredChanged,
        [&] { seen.append(storedUi().value(u"pet_overlay_camera_mirrored"_s)); });
    controller.setVisible(true);
    controller.setSize(300);
    controller.setCameraMirrored(true);
    EXPECT_EQ(seen, (QList<QJsonValue>{ true, 300, true }));
}

TEST(PetOverlayControllerTest, SavePositionStoresTheCorrectedPlace)
{
    storeUi({});
    PetOverlayController controller;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The left edge lies 20 from the area's edge and is pulled to the margin at 8; the top, 100
    // down, is left alone. The expected values are relative to the available area, which need not
    // begin at 0, 0.
    controller.savePosition(area.left() + 20, area.top() + 100, 220, 220);
    EXPECT_TRUE(controller.hasPosition());
    EXPECT_EQ(controller.rememberedPosition(), QPoint(area.left() + 8, area.top() + 100));
    const QJsonObject ui = storedUi();
    EXPECT_EQ(ui.value(u"pet_overlay_has_position"_s), QJsonValue(true));
    EXPECT_EQ(ui.value(u"pet_overlay_x"_s), QJsonValue(area.left() + 8));
    EXPECT_EQ(ui.value(u"pet_overlay_y"_s), QJsonValue(area.top() + 100));
    // A later start opens there; the map results carry ints.
    PetOverlayController reopened;
    const QVariantMap at = reopened.initialPosition(220, 220, 0, 0, 100, 100);
    EXPECT_EQ(at.value(u"x"_s).toInt(), area.left() + 8);
    // toInt would accept a double as well, so the stored type is checked by itself.
    EXPECT_EQ(at.value(u"y"_s).userType(), QMetaType::Int);
}

// Both settings are needed for different moments: the flag keeps the window from accepting focus,
// and the dynamic property, which Qt's platform code reads, keeps it from being activated when
// shown.
TEST(PetOverlayControllerTest, PreparedWindowsShowWithoutTakingTheFocus)
{
    PetOverlayController controller;
    QWindow window;
    controller.prepareWindow(&window);
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(window.property("_q_showWithoutActivating").toBool());
    // A null window must be tolerated; the case passes if the call simply returns.
    controller.prepareWindow(nullptr);
}
