// The export range lane on a screen scaled by 1.25: the playhead is two device
// pixels wide and starts on a device pixel wherever the lane and the playhead lie.
#include "QmlHarness.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// Loads an export range lane over stub session and preview objects, then moves the lane and the
// preview position through fifteen combinations. After each move it measures the playhead in scene
// coordinates, so the offset of the lane counts as well as the playhead's place inside it.
class ExportRangeScaledTest : public QmlTest {};

TEST_F(ExportRangeScaledTest, ThePlayheadSitsOnDevicePixels)
{
    // Stops the test at any other ratio, because the 1.6 and 0.8 below hold only for 1.25.
    ASSERT_DOUBLE_EQ(qml.window().devicePixelRatio(), 1.25) << "run with QT_SCALE_FACTOR=1.25";
    QQuickItem* root = qml.create(R"(Item {
        width: 600; height: 120
        property alias selector: selector
        property alias preview: preview
        QtObject {
            id: session
            property real contentDurationSeconds: 97
            property real minimumExportRangeSeconds: 5
            property real exportStartSeconds: 10
            property real exportEndSeconds: 60
            property bool introEnabled: false
            property bool fullRangeExport: false
            function setExportRangeSeconds(start, end) { exportStartSeconds = start; exportEndSeconds = end }
        }
        QtObject {
            id: preview
            property real positionSeconds: 0
            property real lowerBoundSeconds: 0
            function beginScrub() {}
            function updateScrub(second) {}
            function endScrub(second) {}
        }
        ExportRangeSelector {
            id: selector
            x: 13.3; y: 40; width: 517.7
            exportSession: session
            previewSession: preview
        }
    })");
    ASSERT_NE(root, nullptr);
    QQuickItem* selector = root->property("selector").value<QQuickItem*>();
    QObject* preview = root->property("preview").value<QObject*>();
    QQuickItem* playhead = childItem(selector, "exportRangePlayhead");
    ASSERT_NE(playhead, nullptr);
    EXPECT_DOUBLE_EQ(selector->property("renderDpr").toDouble(), 1.25);
    // None of these is a whole device pixel: 13.3 * 1.25 is 16.625, so rounding within the lane
    // alone would not pass.
    const double selectorXs[] = { 13.3, 20.1, 7.77 };
    const double positions[] = { 0, 1.234, 33.3, 50.05, 96.99 };
    for (double selectorX : selectorXs) {
        selector->setX(selectorX);
        for (double position : positions) {
            preview->setProperty("positionSeconds", position);
            // Both changes must have taken effect before the geometry is read.
            qml.settle();
            SCOPED_TRACE(testing::Message() << "lane at " << selectorX << ", playhead at " << position);
            // Two device pixels are 2 / 1.25 = 1.6 logical ones.
            EXPECT_NEAR(playhead->width(), 1.6, 1e-9);
            const double sceneLeft = playhead->mapToScene(QPointF(0, 0)).x();
            // One device pixel is 0.8 logical: a left edge at 13.6 gives 17 and passes, while 13.3
            // gives 16.625 and fails.
            const double devicePixels = sceneLeft / 0.8;
            EXPECT_NEAR(devicePixels, std::round(devicePixels), 1e-6) << sceneLeft;
        }
    }
}

} // namespace
