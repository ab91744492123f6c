// The start's shader warm-up on the offscreen platform, which draws windows
// with the software scene graph whatever graphics API the scene graph names.
#include "app/ui/bootstrap/PipelineWarmup.h"
#include "compat/QmlModuleLoading.h"

#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The shares would warm shaders no window asks for, and would make their
// off-screen surfaces, hidden windows on this platform, on their own threads.
TEST(PipelineWarmupSoftware, WindowsDrawnInSoftwareGetNothingDrawn)
{
    ASSERT_EQ(QQuickWindow::graphicsApi(), QSGRendererInterface::OpenGL);
    QQuickWindow window;
    window.resize(64, 64);
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.show();
    ASSERT_TRUE(swapped.wait(10000));
    ASSERT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QQmlEngine engine;
    vorlane::compat::addProgramImportPaths(engine);
    const QString donePath = folder.filePath(u"cache/pipeline_warmup"_s);
    vorlane::ui::PipelineWarmup warmup(
        engine, vorlane::compat::moduleTypeUrl(u"Vorlane.UI"_s, u"PipelineSampler"_s), donePath, true);
    EXPECT_FALSE(warmup.isDrawing());
    EXPECT_TRUE(warmup.isFinished());
    EXPECT_FALSE(QFileInfo::exists(donePath));
}
