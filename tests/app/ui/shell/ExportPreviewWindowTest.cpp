// The export preview in the editor window on a private X screen: the stage
// takes the output's shape, the chart-info line and the program's image
// behind a chart without a background, and gives them back.
#include "MainWindowFixture.h"

#include "app/runtime/playback/ports/ExportEngine.h"
#include "export/video_export/VideoExportTask.h"

using namespace vorlane;
using namespace Qt::StringLiterals;
using vorlane::test::MainWindowTest;

namespace {

double aspect(const QQuickItem* frame)
{
    return frame->height() > 0.0 ? frame->width() / frame->height() : 0.0;
}

// The stage's pixels: the dark backdrop of the editor preview, or a lit picture.
double meanBrightness(const QImage& image, const QRect& area)
{
    double sum = 0.0;
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            sum += qGray(image.pixel(x, y));
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

} // namespace

TEST_F(MainWindowTest, TheExportPreviewShapesTheStageAndGivesItBack)
{
    QQuickWindow* window = start(demoChartCopy());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(resizeWindow(1400, 900));
    QQuickItem* frame = item("previewSurfaceLoader");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(aspect(frame) - 1.0) < 0.01; }, 5000)) << aspect(frame);

    ExportEngine* engine = m_bootstrap->services()->exportEngine;
    ASSERT_NE(engine, nullptr);
    video_export::VideoExportTask task;
    task.outputWidth = 1920;
    task.outputHeight = 1080;
    task.chartTitle = u"Vorlane Demo Beat"_s;
    task.chartArtist = u"Vorlane"_s;
    task.difficultyLabel = u"EXPERT 9"_s;
    task.chartDesigner = u"Vorlane"_s;
    task.showChartInfoHud = true;
    task.backgroundBrightnessOuter = 0.9;
    task.backgroundBrightnessInner = 0.9;
    ASSERT_TRUE(engine->enterExportPreview(4, task));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(aspect(frame) - 1920.0 / 1080.0) < 0.01; }, 5000))
        << aspect(frame);
    const QRectF stage = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    const QRect inner = stage.toRect().adjusted(int(stage.width() * 0.35), int(stage.height() * 0.35),
        -int(stage.width() * 0.35), -int(stage.height() * 0.35));
    double lit = 0.0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (lit = meanBrightness(window->grabWindow(), inner)) > 40.0; }, 5000))
        << "the program's image shows behind a chart without a background: " << lit;

    engine->leaveExportPreview();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(aspect(frame) - 1.0) < 0.01; }, 5000)) << aspect(frame);
}
