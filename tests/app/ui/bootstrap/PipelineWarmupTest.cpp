// The start's off-screen shader warm-up with the program's own sampler, on the
// test's X screen with Mesa's OpenGL.
#include "app/ui/bootstrap/PipelineWarmup.h"
#include "app/ui/qml/VorlaneQmlImports.h"
#include "compat/QmlModuleLoading.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using vorlane::ui::PipelineWarmup;

namespace {

// Turns of this thread's loop, and what the sampler's probes saw of them.
std::atomic<int> g_turns { 0 };
std::atomic<int> g_probesTaken { 0 };
std::atomic<int> g_probesWhileTurning { 0 };

// An item whose scene is taken on a warm-up thread: it notes whether the
// interface thread turned while the scene was being taken.
class SyncProbe : public QQuickItem {
public:
    SyncProbe() { setFlag(ItemHasContents); }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        const int before = g_turns.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (g_turns.load() != before)
            ++g_probesWhileTurning;
        ++g_probesTaken;
        return old;
    }
};

class PipelineWarmupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
            GTEST_SKIP() << "the scene graph does not render with OpenGL here";
        ASSERT_TRUE(m_folder.isValid());
        vorlane::compat::addProgramImportPaths(m_engine);
        QObject::connect(&m_engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
            for (const QQmlError& warning : warnings)
                m_warnings.append(warning.toString());
        });
    }

    static QUrl sampler() { return vorlane::compat::moduleTypeUrl(u"Vorlane.UI"_s, u"PipelineSampler"_s); }
    QString donePath() const { return m_folder.filePath(u"cache/pipeline_warmup"_s); }

    QTemporaryDir m_folder;
    QQmlEngine m_engine;
    QStringList m_warnings;
};

} // namespace

// Every share of the sampler is drawn on its own thread while this one goes on,
// then everything is released and the profile's note written; a later start
// with that note draws nothing.
TEST_F(PipelineWarmupTest, DrawsTheSamplerOnceAndLaterStartsDrawNothing)
{
    {
        PipelineWarmup warmup(m_engine, sampler(), donePath(), true);
        ASSERT_TRUE(warmup.isDrawing());
        EXPECT_FALSE(QFileInfo::exists(donePath()));
        QSignalSpy finished(&warmup, &PipelineWarmup::finished);
        ASSERT_TRUE(finished.wait(60000)) << "the shares were never drawn";
        EXPECT_TRUE(warmup.isFinished());
        EXPECT_FALSE(warmup.isDrawing());
        EXPECT_GE(warmup.drawMs(), 0);
        EXPECT_TRUE(m_warnings.isEmpty()) << m_warnings.join(u'\n').toStdString();
    }
    const QByteArray note = vorlane::test::readFileBytes(donePath());
    EXPECT_TRUE(note.contains(qVersion())) << note.toStdString();

    PipelineWarmup again(m_engine, sampler(), donePath(), true);
    QSignalSpy finished(&again, &PipelineWarmup::finished);
    EXPECT_FALSE(again.isDrawing()) << "the driver's cache has the shaders already";
    EXPECT_TRUE(again.isFinished());
    EXPECT_EQ(again.drawMs(), -1);
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 0);
}

// Another program version's note does not count: its sampler may have differed.
TEST_F(PipelineWarmupTest, AnotherVersionsNoteDrawsAgain)
{
    vorlane::test::writeFileBytes(donePath(), "0.0.1 6.0.0\n");
    PipelineWarmup warmup(m_engine, sampler(), donePath(), true);
    EXPECT_TRUE(warmup.isDrawing());
}

// A program that ends while the shares are being drawn waits for them and
// releases every thread and graphics device, and notes nothing.
TEST_F(PipelineWarmupTest, EndingWhileDrawingReleasesEverything)
{
    for (int i = 0; i < 3; ++i) {
        auto warmup = std::make_unique<PipelineWarmup>(m_engine, sampler(), donePath(), true);
        ASSERT_TRUE(warmup->isDrawing());
        warmup.reset();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(donePath()));
    EXPECT_TRUE(m_warnings.isEmpty()) << m_warnings.join(u'\n').toStdString();
}

// Each share's scene is taken while this thread waits: the items' properties
// live in its QML engine, which this thread goes on using meanwhile.
TEST_F(PipelineWarmupTest, EachSceneIsTakenWhileThisThreadWaits)
{
    qmlRegisterType<SyncProbe>("WarmupProbe", 1, 0, "SyncProbe");
    const QString path = m_folder.filePath(u"Sampler.qml"_s);
    vorlane::test::writeFileBytes(path,
        "import QtQuick\nimport WarmupProbe\n"
        "Item { required property int part; width: 64; height: 64; SyncProbe { width: 8; height: 8 } }\n");
    g_probesTaken = 0;
    g_probesWhileTurning = 0;
    PipelineWarmup warmup(m_engine, QUrl::fromLocalFile(path), donePath(), true);
    ASSERT_TRUE(warmup.isDrawing());
    QSignalSpy finished(&warmup, &PipelineWarmup::finished);
    QElapsedTimer clock;
    clock.start();
    while (finished.isEmpty() && clock.elapsed() < 60000) {
        ++g_turns;
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(finished.count(), 1) << "the shares were never drawn";
    EXPECT_EQ(g_probesTaken.load(), PipelineWarmup::kShares);
    EXPECT_EQ(g_probesWhileTurning.load(), 0) << "scenes were taken while this thread ran on";
    EXPECT_TRUE(m_warnings.isEmpty()) << m_warnings.join(u'\n').toStdString();
}

// A machine with no core to spare draws nothing and notes nothing: the next
// start, maybe on an idle machine, still warms up.
TEST_F(PipelineWarmupTest, NoCoreToSpareDrawsNothing)
{
    PipelineWarmup warmup(m_engine, sampler(), donePath(), false);
    EXPECT_FALSE(warmup.isDrawing());
    EXPECT_TRUE(warmup.isFinished());
    EXPECT_FALSE(QFileInfo::exists(donePath()));
}

// A sampler that does not load, as on an installation without the program's
// QML modules, draws nothing and notes nothing; the start goes on to report
// the broken installation.
TEST_F(PipelineWarmupTest, ASamplerThatDoesNotLoadDrawsNothing)
{
    PipelineWarmup warmup(m_engine, QUrl::fromLocalFile(m_folder.filePath(u"missing/Sampler.qml"_s)), donePath(), true);
    EXPECT_FALSE(warmup.isDrawing());
    EXPECT_TRUE(warmup.isFinished());
    EXPECT_FALSE(QFileInfo::exists(donePath()));
}
