// The export range lane in the real module, over a fake export session and a
// preview object that records every scrub and seek.
#include "QmlHarness.h"

#include <QSignalSpy>
#include <QTest>

using vorlane::test::childItem;
using vorlane::test::QmlTest;

using namespace Qt::StringLiterals;

namespace {

// A 100 s chart, the 5 s minimum; applyRange lands on the session as given.
constexpr char kScene[] = R"(Item {
    width: 620; height: 120
    property alias selector: selector
    property alias session: session
    property alias preview: preview
    QtObject {
        id: session
        property real contentDurationSeconds: 100
        property real minimumExportRangeSeconds: 5
        property real exportStartSeconds: 20
        property real exportEndSeconds: 60
        property bool introEnabled: false
        property bool fullRangeExport: false
        function setExportRangeSeconds(start, end) { exportStartSeconds = start; exportEndSeconds = end }
    }
    QtObject {
        id: preview
        property real positionSeconds: 30
        property real lowerBoundSeconds: -4
        property int begins: 0
        property int ends: 0
        property var updates: []
        property real lastEnd: -1
        property int seeks: 0
        onPositionSecondsChanged: seeks++
        function beginScrub() { begins++ }
        function updateScrub(second) { updates = updates.concat([second]) }
        function endScrub(second) { ends++; lastEnd = second }
    }
    ExportRangeSelector {
        id: selector
        x: 10; y: 40; width: 600
        exportSession: session
        previewSession: preview
    }
})";

class ExportRangeSelectorTest : public QmlTest {
protected:
    void SetUp() override
    {
        root = qml.create(kScene);
        ASSERT_NE(root, nullptr);
        selector = root->property("selector").value<QQuickItem*>();
        session = root->property("session").value<QObject*>();
        preview = root->property("preview").value<QObject*>();
        lane = childItem(selector, "exportRangeLane");
        ASSERT_NE(lane, nullptr);
    }

    double laneValue(const char* name) const { return lane->property(name).toDouble(); }
    // The time the timestamp above the lane reads, empty while it is hidden.
    QString timestampText() const
    {
        QQuickItem* stamp = childItem(selector, "exportRangeTimestamp");
        for (QQuickItem* child : stamp && stamp->isVisible() ? stamp->childItems() : QList<QQuickItem*>()) {
            if (child->inherits("QQuickText"))
                return child->property("text").toString();
        }
        return QString();
    }
    void press(double x, double y = 8) { QTest::mousePress(&qml.window(), Qt::LeftButton, {}, at(x, y)); }
    void move(double x, double y = 8) { QTest::mouseMove(&qml.window(), at(x, y)); }
    void release(double x, double y = 8) { QTest::mouseRelease(&qml.window(), Qt::LeftButton, {}, at(x, y)); }
    QPoint at(double x, double y) const { return lane->mapToScene(QPointF(x, y)).toPoint(); }
    void resetSession(double start, double end)
    {
        session->setProperty("exportStartSeconds", start);
        session->setProperty("exportEndSeconds", end);
        preview->setProperty("begins", 0);
        preview->setProperty("ends", 0);
        preview->setProperty("updates", QVariantList());
    }

    QQuickItem* root = nullptr;
    QQuickItem* selector = nullptr;
    QObject* session = nullptr;
    QObject* preview = nullptr;
    QQuickItem* lane = nullptr;
};

TEST_F(ExportRangeSelectorTest, TimesReadAsMinutesSecondsAndMillis)
{
    const struct {
        double second;
        const char* text;
    } cases[] = { { 0, "00:00.000" }, { -3, "00:00.000" }, { 0.0005, "00:00.001" }, { 59.9995, "01:00.000" },
        { 125.25, "02:05.250" }, { 6000, "100:00.000" } };
    for (const auto& c : cases) {
        QVariant text;
        QMetaObject::invokeMethod(selector, "formatSecond", Q_RETURN_ARG(QVariant, text), Q_ARG(QVariant, c.second));
        EXPECT_EQ(text.toString(), QString::fromLatin1(c.text)) << c.second;
    }
}

// Each gesture moves the span from the range at its press, with exactly one
// begin and one end of the scrub.
TEST_F(ExportRangeSelectorTest, RangeGesturesStopAtTheLaneAndTheMinimum)
{
    const double track = lane->width() - 20;
    const double perSecond = track / 100.0;
    const struct {
        const char* name;
        double pressSecond; // where on the lane the press lands
        double pressOffset; // pixels beside that second
        double toX; // lane x of the last move
        double start, end; // the span afterwards
        double lastScrub; // the edge the preview follows
    } cases[] = {
        { "start past the left end, pressed beside its centre", 20, 6, -30, 0, 60, 0 },
        { "end past the right end", 60, -6, 700, 20, 100, 100 },
        { "start stops at end minus the minimum", 20, 0, 10 + 58 * perSecond, 55, 60, 55 },
        { "end stops at start plus the minimum", 60, 0, 10 + 21 * perSecond, 20, 25, 25 },
        { "body drag stops at 0", 40, 0, 10 + 5 * perSecond, 0, 40, 0 },
        { "body drag stops at the total", 40, 0, 10 + 95 * perSecond, 60, 100, 60 },
        { "body drag by 10 s keeps the length", 40, 0, 10 + 50 * perSecond, 30, 70, 30 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetSession(20, 60);
        qml.settle();
        const double pressX = 10 + c.pressSecond * perSecond + c.pressOffset;
        press(pressX);
        move((pressX + c.toX) / 2);
        move(c.toX);
        // While dragging, the time shown is the moved edge's: the start for the body.
        qml.settle();
        EXPECT_NEAR(selector->property("displaySecond").toDouble(), c.lastScrub, 1e-9);
        QVariant shown;
        QMetaObject::invokeMethod(selector, "formatSecond", Q_RETURN_ARG(QVariant, shown), Q_ARG(QVariant, c.lastScrub));
        EXPECT_EQ(timestampText(), shown.toString());
        release(c.toX);
        qml.settle();
        EXPECT_NEAR(session->property("exportStartSeconds").toDouble(), c.start, 1e-9);
        EXPECT_NEAR(session->property("exportEndSeconds").toDouble(), c.end, 1e-9);
        EXPECT_EQ(preview->property("begins").toInt(), 1);
        EXPECT_EQ(preview->property("ends").toInt(), 1);
        const QVariantList updates = preview->property("updates").toList();
        ASSERT_FALSE(updates.isEmpty());
        EXPECT_NEAR(updates.last().toDouble(), c.lastScrub, 1e-9);
        EXPECT_NEAR(preview->property("lastEnd").toDouble(), c.lastScrub, 1e-9);
        EXPECT_TRUE(selector->property("draggingTarget").toString().isEmpty());
    }
    // A span over the whole content: the body does not react, the handles do.
    resetSession(0, 100);
    qml.settle();
    press(10 + 50 * perSecond);
    release(10 + 50 * perSecond);
    EXPECT_EQ(preview->property("begins").toInt(), 0);
    press(10 + 100 * perSecond);
    move(10 + 80 * perSecond);
    release(10 + 80 * perSecond);
    EXPECT_NEAR(session->property("exportEndSeconds").toDouble(), 80, 1e-9);
}

// A short span is drawn 42 wide around its centre and kept inside the track;
// a zero-length lane draws it at the track's start.
TEST_F(ExportRangeSelectorTest, AShortSpanKeepsTwoGrabbableHandles)
{
    resetSession(99, 100);
    qml.settle();
    EXPECT_NEAR(laneValue("visualEndX") - laneValue("visualStartX"), 42, 1e-9);
    EXPECT_NEAR(laneValue("visualEndX"), lane->width() - 10, 1e-9) << "pushed back inside the track";
    session->setProperty("contentDurationSeconds", 0);
    qml.settle();
    EXPECT_NEAR(laneValue("visualStartX"), 10, 1e-9);
    EXPECT_FALSE(lane->property("rangeCanShift").toBool());
}

// A click on the start at 0 with the intro on and the whole content exported
// previews the intro's first second; the selected start is sought plainly.
TEST_F(ExportRangeSelectorTest, AStartAtZeroIsPreviewedFromTheIntro)
{
    session->setProperty("introEnabled", true);
    session->setProperty("fullRangeExport", true);
    resetSession(0, 100);
    qml.settle();
    press(10);
    release(10);
    EXPECT_DOUBLE_EQ(preview->property("lastEnd").toDouble(), -4);
    const int seeks = preview->property("seeks").toInt();
    QMetaObject::invokeMethod(selector, "seekToSelectedStart");
    EXPECT_DOUBLE_EQ(preview->property("positionSeconds").toDouble(), -4);
    EXPECT_EQ(preview->property("seeks").toInt(), seeks + 1);
    EXPECT_EQ(preview->property("begins").toInt(), 1) << "the seek is no scrub";
}

// Fixed-length mode: a click inside seeks in the window, a move of 3 or more
// moves it, a press outside centres it there, and Left/Right nudge it.
TEST_F(ExportRangeSelectorTest, AFixedWindowSeeksMovesAndNudges)
{
    selector->setProperty("fixedLength", true);
    session->setProperty("minimumExportRangeSeconds", 10);
    resetSession(20, 30);
    qml.settle();
    const double perSecond = (lane->width() - 20) / 100.0;
    QSignalSpy seeked(selector, SIGNAL(windowSeeked()));
    // A click without moving: a seek into the window, no move.
    const double inside = laneValue("visualStartX") + 2;
    press(inside);
    move(inside + 2);
    release(inside + 2);
    EXPECT_EQ(seeked.count(), 1);
    EXPECT_NEAR(session->property("exportStartSeconds").toDouble(), 20, 1e-9);
    // A drag of 3 or more moves it.
    press(inside);
    move(inside + 10 * perSecond);
    EXPECT_TRUE(selector->property("windowMoving").toBool());
    release(inside + 10 * perSecond);
    EXPECT_FALSE(selector->property("windowMoving").toBool());
    EXPECT_EQ(seeked.count(), 1);
    EXPECT_NEAR(session->property("exportStartSeconds").toDouble(), 30, 1e-6);
    // A press far out centres the window there, clamped to the lane.
    press(10 + 99 * perSecond);
    release(10 + 99 * perSecond);
    EXPECT_NEAR(session->property("exportStartSeconds").toDouble(), 90, 1e-6);
    // Keys.
    selector->forceActiveFocus();
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        double start;
    } keys[] = { { Qt::Key_Left, Qt::NoModifier, 89.9 }, { Qt::Key_Left, Qt::ShiftModifier, 88.9 },
        { Qt::Key_Right, Qt::ShiftModifier, 89.9 }, { Qt::Key_Right, Qt::ShiftModifier, 90 } };
    for (const auto& k : keys) {
        QTest::keyClick(&qml.window(), Qt::Key(k.key), k.modifiers);
        EXPECT_NEAR(session->property("exportStartSeconds").toDouble(), k.start, 1e-6);
    }
    EXPECT_NEAR(preview->property("positionSeconds").toDouble(), 90, 1e-6) << "each nudge seeks the preview";
    selector->setProperty("fixedLength", false);
    QTest::keyClick(&qml.window(), Qt::Key_Left);
    EXPECT_NEAR(session->property("exportStartSeconds").toDouble(), 90, 1e-6) << "range mode ignores the keys";
}

// The fixed window's lane has no playhead while the preview stands before the
// chart (in the intro) and has no playhead of its own; a range lane always shows one.
TEST_F(ExportRangeSelectorTest, AFixedWindowHidesThePlayheadBeforeTheChart)
{
    QQuickItem* playhead = childItem(selector, "exportRangePlayhead");
    ASSERT_NE(playhead, nullptr);
    const struct {
        bool fixed;
        double windowPlayhead;
        double position;
        bool shown;
    } cases[] = {
        { true, -1, -2, false },
        { true, -1, 0, true },
        { true, -1, 25, true },
        { true, 3, -2, true },
        { false, -1, -2, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixed " << c.fixed << " window " << c.windowPlayhead << " at " << c.position);
        selector->setProperty("fixedLength", c.fixed);
        selector->setProperty("windowPlayheadSeconds", c.windowPlayhead);
        preview->setProperty("positionSeconds", c.position);
        qml.settle();
        EXPECT_EQ(playhead->isVisible(), c.shown);
    }
}

// With a playhead inside the window it can be grabbed: the drag scrubs
// through the window, clamped to it, and leaves the window where it was.
TEST_F(ExportRangeSelectorTest, AFixedWindowsPlayheadCanBeGrabbed)
{
    selector->setProperty("fixedLength", true);
    session->setProperty("minimumExportRangeSeconds", 10);
    resetSession(20, 30);
    selector->setProperty("windowPlayheadSeconds", 2);
    qml.settle();
    QSignalSpy seeked(selector, SIGNAL(windowSeeked()));
    const double left = laneValue("visualStartX"), right = laneValue("visualEndX");
    const double playheadX = left + 0.2 * (right - left);
    press(playheadX + 3);
    EXPECT_EQ(selector->property("draggingTarget").toString(), u"playhead"_s);
    move(left + 0.5 * (right - left));
    EXPECT_NEAR(preview->property("updates").toList().last().toDouble(), 25, 1e-6);
    move(right + 40);
    release(right + 40);
    EXPECT_NEAR(preview->property("lastEnd").toDouble(), 30 - 0.001, 1e-6) << "kept inside the window";
    EXPECT_EQ(preview->property("begins").toInt(), 1);
    EXPECT_EQ(preview->property("ends").toInt(), 1);
    EXPECT_EQ(seeked.count(), 1);
    EXPECT_NEAR(session->property("exportStartSeconds").toDouble(), 20, 1e-9) << "the window stays";
    EXPECT_FALSE(selector->property("windowMoving").toBool());

    // Without a window playhead the same press is a seek of the window.
    selector->setProperty("windowPlayheadSeconds", -1);
    qml.settle();
    press(playheadX + 3);
    EXPECT_EQ(selector->property("draggingTarget").toString(), u"range"_s);
    release(playheadX + 3);
    EXPECT_EQ(seeked.count(), 2);
}

// The timestamp follows the pointer while hovering, centred on it and kept
// inside the component, and goes away when the pointer leaves.
TEST_F(ExportRangeSelectorTest, TheTimestampFollowsTheHoverInsideTheComponent)
{
    QQuickItem* stamp = childItem(selector, "exportRangeTimestamp");
    ASSERT_NE(stamp, nullptr);
    EXPECT_FALSE(stamp->isVisible());
    const double perSecond = (lane->width() - 20) / 100.0;
    const double width = stamp->width();
    EXPECT_GE(width, 1);
    const struct {
        double x;
        double second;
        double stampX;
    } cases[] = {
        { 10 + 50 * perSecond, 50, 10 + 50 * perSecond - width / 2 },
        { 1, 0, 0 },
        { lane->width() - 1, 100, selector->width() - width },
    };
    for (const auto& c : cases) {
        move(c.x - 1, 12);
        move(c.x, 12);
        qml.settle();
        EXPECT_TRUE(stamp->isVisible()) << c.x;
        EXPECT_NEAR(selector->property("displaySecond").toDouble(), c.second, 0.2) << c.x;
        EXPECT_NEAR(stamp->x(), c.stampX, 0.6) << c.x;
    }
    QTest::mouseMove(&qml.window(), QPoint(5, 5));
    qml.settle();
    EXPECT_FALSE(stamp->isVisible());
}

} // namespace
