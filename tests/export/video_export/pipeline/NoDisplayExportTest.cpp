// An export on a machine without any display: the offscreen renderer cannot get
// an OpenGL context, so the run ends with its text instead of a crash. The case
// runs itself again as a child with the display taken away.
#include "export/video_export/VideoExportController.h"

#include "app/entry/WindowlessMode.h"
#include "app/ui/assets/AssetPaths.h"
#include "core/chart/parser/SimaiParser.h"
#include "support/AudioFixtures.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

// The parent starts this same binary with a filter for this suite and judges its exit; the child
// runs the export and checks the result. A crash therefore ends the child process, not the test
// run.
TEST(ExportWithoutDisplay, EndsWithTheRendererTextAndNoCrash)
{
    // The variable tells the child apart. Without it each child would start another one.
    if (!qEnvironmentVariableIsSet("VORLANE_NO_DISPLAY_CHILD")) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With both display variables gone there is no X or Wayland server to reach. The offscreen
        // platform still lets the Qt application start, so the failure comes from the renderer.
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"VORLANE_NO_DISPLAY_CHILD"_s, u"1"_s);
        QProcess child;
        child.setProcessEnvironment(environment);
        // Merged channels put the child's failed expectations and Qt's warnings into the one text
        // printed on a failure.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), { u"--gtest_filter=ExportWithoutDisplay.*"_s });
        ASSERT_TRUE(child.waitForFinished(240000));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // A filter that matches nothing also exits with 0, so the summary line is needed as proof
        // that the case ran.
        EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
        return;
    }
    app::entry::useRhiSceneGraph();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    qputenv("VORLANE_EXPORT_FORCE_ENCODER", "libx264");
    QTemporaryDir dir;
    // The track, skin and notes are all valid, which leaves the renderer as the step that fails.
    test::writeFileBytes(
        dir.filePath(u"track.wav"_s), test::pcm16WaveBytes(test::sineSamples(440.0, 1.0, 48000), 1, 48000));
    VideoExportTask task;
    task.trackPath = dir.filePath(u"track.wav"_s);
    task.skinDirectory = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
    task.notes = SimaiParser::parseForTimeline(u"(120){4}1,E"_s).notes;
    task.outputPath = dir.filePath(u"clip.mp4"_s);
    task.outputWidth = 64;
    task.outputHeight = 48;
    task.fps = 30;
    task.durationSeconds = 0.5;
    const VideoExportResult result = VideoExportController::exportPreparedTask(task, {});
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, u"Failed to initialize Quick export renderer."_s);
    EXPECT_FALSE(QFile::exists(task.outputPath));
}
