/*
 * Tests how a split pane snaps to target sizes while it is resized. A ResizeSnapState is fed raw
 * sizes directly and picks the target that holds, a SplitHandle is put through its looks by
 * writing its flags, and the last test wires a SplitHandle and a SplitSnapController into a live
 * SplitView and drags with mouse events. There the release travels from the handle's released
 * signal to finishDrag, then through finished back to the page that stores the size.
 */
#include "QmlHarness.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

using vorlane::test::childItem;
using vorlane::test::QmlTest;
using vorlane::test::toColor;

namespace {

class SplitTest : public QmlTest {
protected:
    // `targets` is QML source, pasted into the object literal as it stands, so a case can pass
    // Infinity, NaN or optional fields such as leaveDistance just as QML code would write them.
    QObject* makeState(const QByteArray& targets, double minimum = 100, double maximum = 400)
    {
        return qml.createObject("ResizeSnapState { minimumSize: " + QByteArray::number(minimum)
            + "; maximumSize: " + QByteArray::number(maximum) + "; targets: " + targets + " }");
    }
    // The size travels as a QVariant, the parameter type of an untyped QML function. The result of
    // invokeMethod is dropped, so a misspelt method name shows up only in the property checks that
    // follow.
    static void call(QObject* state, const char* method, double size)
    {
        QMetaObject::invokeMethod(state, method, Q_ARG(QVariant, size));
    }
};

// --- Snap state -------------------------------------------------------------

TEST_F(SplitTest, SnapStateEngagesHoldsReleasesAndReengages)
{
    // The steps run in order on one state object, so each row depends on the lock and size left by
    // the rows before it. The size in an "end" row is not passed on; the size expected there is
    // that of the last update, such as 248 after the lock on 240 is dropped.
    struct Step {
        const char* action; // "begin", "update" or "end"
        double size;
        int selected;
        double targetSize;
    };
    const Step steps[] = {
        { "begin", 240.3, 0, 240 },  // resting within the tolerance: locked at press
        { "update", 254, 0, 240 },   // up to 14 away keeps the lock
        { "update", 226, 0, 240 },
        { "update", 254.01, -1, 254.01 }, // beyond 14 lets go
        { "update", 249, -1, 249 },  // 9 away: not yet back
        { "update", 248, 0, 240 },   // within 8 again
        { "end", 0, -1, 248 },
        { "begin", 243, -1, 243 },   // 3 off at press: no jump
        { "update", 244, 0, 240 },   // the first move within 8 locks
        { "end", 0, -1, 244 },
    };
    // This target names no distances, so the rows probe the defaults. The gap between entering at
    // 8 and leaving at 14 keeps the lock from flickering near one limit: 249 is free after 254.01,
    // but would have stayed locked coming from 240.
    QObject* state = makeState("[{ size: 240 }]");
    ASSERT_TRUE(state);
    for (const Step& s : steps) {
        if (QByteArray(s.action) == "end")
            QMetaObject::invokeMethod(state, "end");
        else
            call(state, s.action, s.size);
        EXPECT_EQ(state->property("selectedIndex").toInt(), s.selected) << s.action << " " << s.size;
        EXPECT_DOUBLE_EQ(state->property("targetSize").toDouble(), s.targetSize) << s.action << " " << s.size;
        EXPECT_EQ(state->property("snapped").toBool(), s.selected >= 0);
    }
    EXPECT_FALSE(state->property("active").toBool());
}

TEST_F(SplitTest, SnapStateTargetsOutsideTheBoundsOrNotFiniteNeverLock)
{
    // Each row gets a fresh state and a single press. Where a finite target is listed the press is
    // exactly on it, so the distance is zero and the bounds alone decide.
    struct Case {
        const char* targets;
        double min, max, size;
        int selected;
    };
    const Case cases[] = {
        { "[{ size: 90 }]", 100, 400, 90, -1 },       // below the minimum, even at press
        { "[{ size: 410 }]", 100, 400, 410, -1 },
        { "[{ size: Infinity }]", 100, 400, 300, -1 },
        { "[{ size: NaN }]", 100, 400, 300, -1 },
        { "[{ size: 100 }]", 100, 400, 100, 0 },      // the bounds are inclusive
        { "[{ size: 200 }]", 300, 100, 200, -1 },     // crossed bounds: nothing reachable
        { "[]", 100, 400, 200, -1 },
        { "[{ size: 200 }, { size: 200 }]", 100, 400, 200, 0 }, // ties go to the first listed
    };
    for (const Case& c : cases) {
        QObject* state = makeState(c.targets, c.min, c.max);
        ASSERT_TRUE(state);
        call(state, "begin", c.size);
        EXPECT_EQ(state->property("selectedIndex").toInt(), c.selected) << c.targets;
        EXPECT_DOUBLE_EQ(state->property("targetSize").toDouble(), c.selected >= 0 ? c.size : c.size);
        delete state;
    }
}

TEST_F(SplitTest, SnapStateNearestTargetOwnDistancesAndReleaseSize)
{
    QObject* state = makeState("[{ size: 200 }, { size: 210, enterDistance: 4, leaveDistance: 7, releaseSize: 211 }]");
    ASSERT_TRUE(state);
    call(state, "begin", 150);
    call(state, "update", 206); // 6 from the first (within 8), 4 from the second (within its own 4): nearest wins
    EXPECT_EQ(state->property("selectedIndex").toInt(), 1);
    EXPECT_DOUBLE_EQ(state->property("targetSize").toDouble(), 210);
    EXPECT_DOUBLE_EQ(state->property("releaseSize").toDouble(), 211);
    EXPECT_TRUE(state->property("releaseReachable").toBool());
    call(state, "update", 217); // its own leave distance of 7 holds
    EXPECT_EQ(state->property("selectedIndex").toInt(), 1);
    // 7.5 is past the second target's leave distance of 7. With nothing locked, releaseSize
    // follows the raw size.
    call(state, "update", 217.5); // let go; 17.5 from the first: free
    EXPECT_EQ(state->property("selectedIndex").toInt(), -1);
    EXPECT_DOUBLE_EQ(state->property("releaseSize").toDouble(), 217.5);
    // 203 is 3 from the first target and 7 from the second, whose enter distance is 4. The first
    // names no release size, so its own size of 200 is used.
    call(state, "update", 203);
    EXPECT_EQ(state->property("selectedIndex").toInt(), 0);
    EXPECT_DOUBLE_EQ(state->property("releaseSize").toDouble(), 200);

    // A bound change drops a target that became unreachable.
    state->setProperty("maximumSize", 150);
    // No update is called here: changing the bound is enough to drop the lock. The size then
    // reported is the last raw one, 203, not clamped to the new maximum of 150.
    EXPECT_EQ(state->property("selectedIndex").toInt(), -1);
    EXPECT_DOUBLE_EQ(state->property("targetSize").toDouble(), 203);

    // A zero release size counts as supplied.
    QObject* zero = makeState("[{ size: 200, releaseSize: 0 }]", 0, 400);
    call(zero, "begin", 200);
    EXPECT_DOUBLE_EQ(zero->property("releaseSize").toDouble(), 0);
    EXPECT_TRUE(zero->property("releaseReachable").toBool());
}

// --- Split handle -----------------------------------------------------------

TEST_F(SplitTest, HandleLineThicknessAndOffsetByState)
{
    QQuickItem* handle = qml.create("SplitHandle { x: 100; width: 1; height: 200; verticalDivider: true\n"
                                    "handlePressed: false; handleHovered: false }");
    ASSERT_TRUE(handle);
    const double dpr = qml.window().devicePixelRatio();
    QQuickItem* line = childItem(handle, "handleLine");
    struct Case {
        bool hovered, pressed, snapped;
        double thickness;
        const char* colour;
    };
    // At rest the line is one physical pixel, 1 / dpr; the other thicknesses are in logical units.
    // A null colour stands for the separator colour.
    const Case cases[] = {
        { false, false, false, 1 / dpr, nullptr },
        { true, false, false, 3, "accent.focus" },
        { false, true, false, 3, "accent.focus" },
        { true, true, true, 5, "accent.focus" },
    };
    for (const Case& c : cases) {
        handle->setProperty("handleHovered", c.hovered);
        handle->setProperty("handlePressed", c.pressed);
        handle->setProperty("snapped", c.snapped);
        EXPECT_DOUBLE_EQ(handle->property("lineThickness").toDouble(), c.thickness);
        EXPECT_DOUBLE_EQ(line->width(), c.thickness);
        EXPECT_DOUBLE_EQ(line->height(), 200);
        // The line is centred on the handle's width of 1, then floored to a whole device pixel so
        // that it stays sharp. For a thickness of 3, a ratio of 1 gives -1, and a ratio of 1.5
        // gives floor(-1.5) / 1.5, about -1.33.
        EXPECT_DOUBLE_EQ(line->x(), std::floor((1 - c.thickness) * dpr / 2) / dpr);
        const QColor expected = c.colour ? toColor(qml.evaluate(QByteArray("Theme.colors.") + c.colour))
                                         : toColor(qml.evaluate("Theme.separatorColor"));
        EXPECT_EQ(toColor(line->property("color")), expected);
    }
    // `snapped` is still true from the last row, so the next check also shows that snapping alone
    // does not bring back a hidden divider, while hovering does.
    handle->setProperty("handlePressed", false);
    handle->setProperty("handleHovered", false);
    handle->setProperty("showDivider", false);
    EXPECT_FALSE(line->isVisible());
    handle->setProperty("handleHovered", true);
    EXPECT_TRUE(line->isVisible());
}

TEST_F(SplitTest, HandleCatchesThePointerFourUnitsAside)
{
    // The catching area reaches 4 units past both edges, from -4 to 5 for a width of 1. The
    // implicit width stays 1, so the wider grip takes no room in a layout.
    QQuickItem* holder = qml.create("Item { width: 300; height: 200\nproperty alias handle: handle\n"
                                    "SplitHandle { id: handle; x: 100; width: 1; height: 200; verticalDivider: true\n"
                                    "handlePressed: false; handleHovered: false } }");
    ASSERT_TRUE(holder);
    auto* handle = holder->property("handle").value<QQuickItem*>();
    EXPECT_DOUBLE_EQ(handle->implicitWidth(), 1);
    EXPECT_TRUE(handle->contains(QPointF(-4, 50)));
    EXPECT_TRUE(handle->contains(QPointF(4.5, 50)));
    EXPECT_FALSE(handle->contains(QPointF(-5, 50)));
    EXPECT_FALSE(handle->contains(QPointF(6, 50)));
    handle->setProperty("verticalDivider", false);
    handle->setSize(QSizeF(300, 1));
    EXPECT_TRUE(handle->contains(QPointF(150, -4)));
    EXPECT_FALSE(handle->contains(QPointF(150, 6)));
}

TEST_F(SplitTest, HandleReleasedOnlyForAPressThatEndsWhileShown)
{
    QQuickItem* handle = qml.create("SplitHandle { width: 1; height: 100; handlePressed: false; handleHovered: false }");
    ASSERT_TRUE(handle);
    QSignalSpy released(handle, SIGNAL(released()));
    handle->setProperty("handlePressed", true);
    handle->setProperty("handlePressed", false);
    EXPECT_EQ(released.count(), 1);
    handle->setProperty("handlePressed", true);
    // The handle disappears in mid-press. The flag dropping afterwards must not emit released,
    // because a host that ties the signal to finishDrag would then finish a drag on a hidden
    // handle.
    handle->setVisible(false);
    handle->setProperty("handlePressed", false);
    EXPECT_EQ(released.count(), 1);
}

// --- Controller over a real split view --------------------------------------

TEST_F(SplitTest, ControllerLocksADragOnTheTargetWithoutSettingSizes)
{
    // While constrained, the minimum and maximum width are both bound to targetSize, which leaves
    // the SplitView one possible width: the pane is pinned although nothing writes its size.
    // Outside a resize the preferred width follows `stored`, which changes in onFinished.
    QQuickItem* page = qml.create(R"(
Item {
    id: page
    width: 600; height: 300
    property alias split: split
    property alias controller: controller
    property real stored: 150
    property var results: []
    SplitView {
        id: split
        anchors.fill: parent
        orientation: Qt.Horizontal
        handle: SplitHandle {
            snapped: controller.constrained
            onReleased: controller.finishDrag(true)
        }
        Rectangle {
            id: pane
            SplitView.preferredWidth: split.resizing ? 150 : page.stored
            SplitView.minimumWidth: controller.constrained ? controller.targetSize : 100
            SplitView.maximumWidth: controller.constrained ? controller.targetSize : 400
            color: "red"
        }
        Rectangle { color: "blue" }
    }
    SplitSnapController {
        id: controller
        splitView: split
        resizedItem: pane
        resizeDirection: 1
        minimumSize: 100
        maximumSize: 400
        targets: [{ size: 200 }]
        onFinished: (finalSize, sizeAtPress) => {
            page.results = page.results.concat([finalSize, sizeAtPress])
            page.stored = finalSize
        }
    }
})");
    ASSERT_TRUE(page);
    qml.settle(50);
    auto* controller = page->property("controller").value<QQuickItem*>();
    ASSERT_TRUE(controller->property("dragAvailable").toBool());
    const int y = 150;
    QPoint at(150, y); // the handle right of the 150-wide pane
    QTest::mouseMove(&qml.window(), at);
    QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, at);
    qml.settle();
    // The last move, to 196, is 4 short of the target and so inside the enter distance of 8.
    for (int x = 152; x <= 196; x += 4) {
        QTest::mouseMove(&qml.window(), QPoint(x, y));
        qml.settle();
    }
    ASSERT_TRUE(controller->property("tracking").toBool());
    EXPECT_TRUE(controller->property("constrained").toBool());
    EXPECT_DOUBLE_EQ(controller->property("targetSize").toDouble(), 200);
    // Further than 8 past the target but within 14: still locked, the pane pinned.
    QTest::mouseMove(&qml.window(), QPoint(212, y));
    qml.settle();
    EXPECT_TRUE(controller->property("constrained").toBool());
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, QPoint(212, y));
    qml.settle(50);
    EXPECT_FALSE(controller->property("tracking").toBool());
    const QVariantList results = page->property("results").toList();
    // concat flattens the pair, so two entries mean that finished fired once; a second firing
    // would make four. The final size is the target's 200 although the pointer let go at 212.
    ASSERT_EQ(results.size(), 2);
    EXPECT_DOUBLE_EQ(results[0].toDouble(), 200);
    EXPECT_DOUBLE_EQ(results[1].toDouble(), 150);
}

} // namespace
