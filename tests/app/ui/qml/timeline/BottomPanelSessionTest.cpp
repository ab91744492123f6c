#include "QmlHarness.h"

#include "app/runtime/composition/EditorSession.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/analysis/AnalysisModel.h"
#include "app/ui/document/DocumentModel.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/workbench/PreviewModel.h"
#include "app/ui/workbench/TimelineModel.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include "support/TestSupport.h"

#include <QQmlContext>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorlane;
using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::childProperty;
using vorlane::test::toColor;

namespace {

// The bottom panel over the real view models of an editor session on a copy
// of the demo chart.
class BottomPanelSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocaleService::instance()->setLanguage(u"en"_s);
        ASSERT_TRUE(dir.isValid());
        chart = dir.filePath(u"demo/maidata.txt"_s);
        test::writeFileBytes(chart, test::readFileBytes(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt")));
        test::writeFileBytes(dir.filePath(u"demo/track.wav"_s), test::silentWaveBytes(60.0));
        session = runtime::makeEditorSession(services);
        document = std::make_unique<ui::DocumentModel>(&services.shell, &services.workspace, &services.fileService,
            &services.analysis, &services.uiRequests, &services.documentBridge, &services.previewSurface);
        analysis = std::make_unique<ui::AnalysisModel>(&services.workspace, &services.analysis);
        timeline = std::make_unique<ui::TimelineModel>(&services.shell, &services.timelineSurface);
        preview = std::make_unique<ui::PreviewModel>(&services.shell, &services.previewSurface, &services.playbackControl);
        ASSERT_TRUE(document->openFile(QUrl::fromLocalFile(chart)));
        document->selectDifficulty(2);

        QQmlContext* context = qml.engine().rootContext();
        context->setContextProperty(u"testDocument"_s, document.get());
        context->setContextProperty(u"testAnalysis"_s, analysis.get());
        context->setContextProperty(u"testTimeline"_s, timeline.get());
        context->setContextProperty(u"testPreview"_s, preview.get());
        context->setContextProperty(u"testSettings"_s, &settings);
        panel = qml.create("BottomPanel { width: 640; height: 300\n"
                           "  documentSession: testDocument; analysisSession: testAnalysis; preferences: testSettings\n"
                           "  timelineSession: testTimeline; previewSession: testPreview }");
        ASSERT_TRUE(panel);
        qml.settle();
    }

    void TearDown() override
    {
        EXPECT_TRUE(qml.warnings().isEmpty()) << qml.warnings().join(u'\n').toStdString();
    }

    QTemporaryDir dir;
    QString chart;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    std::unique_ptr<ui::DocumentModel> document;
    std::unique_ptr<ui::AnalysisModel> analysis;
    std::unique_ptr<ui::TimelineModel> timeline;
    std::unique_ptr<ui::PreviewModel> preview;
    ui::WorkbenchSettings settings;
    vorlane::test::QmlHarness qml { QSize(640, 300) };
    QQuickItem* panel = nullptr;
};

} // namespace

TEST_F(BottomPanelSessionTest, ATypedSyntaxErrorShowsTheDangerBadgeAndARowThatRevealsItsPlace)
{
    QQuickItem* tabs = childItem(panel, "bottomTabBar");
    qml.click(childItem(tabs, "validationTab"));
    EXPECT_EQ(timeline->currentTabId(), u"validation"_s);
    ASSERT_TRUE(childItem(panel, "validationPage")->isVisible());

    document->setChartText(document->chartText() + u"\n1,zz9,"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return childItem(childItem(tabs, "validationTab"), "countBadge") != nullptr; },
        10000));
    QQuickItem* badge = childItem(childItem(tabs, "validationTab"), "countBadge");
    EXPECT_EQ(toColor(badge->property("color")), toColor(qml.evaluate("Theme.colors.danger.primary")));
    EXPECT_EQ(childProperty(badge, "countLabel", "text").toString(), QString::number(document->syntaxErrorCount()));

    QQuickItem* list = childItem(panel, "validationList");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->property("count").toInt() > 0; }, 5000));
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
    ASSERT_TRUE(row);
    EXPECT_EQ(childProperty(row, "issueHeading", "text").toString(), u"Errors"_s);
    const QVariantMap finding = row->property("modelData").toMap();

    QSignalSpy revealed(panel, SIGNAL(analysisRowActivated(int, QVariant, int, int, int, double)));
    qml.click(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return revealed.count() == 1; }, 5000));
    EXPECT_EQ(revealed.first().at(0).toInt(), 2);
    EXPECT_EQ(revealed.first().at(2).toInt(), finding.value(u"line"_s).toInt());
    EXPECT_EQ(revealed.first().at(3).toInt(), finding.value(u"column"_s).toInt());
    EXPECT_EQ(revealed.first().at(1).toULongLong(), analysis->revision());
}

TEST_F(BottomPanelSessionTest, TheZoomFieldReachesTheSessionsBridge)
{
    QObject* bridge = timeline->stateBridge();
    ASSERT_TRUE(bridge);
    QQuickItem* zoom = childItem(panel, "timelineZoomControl");
    ASSERT_TRUE(zoom->isEnabled());
    const double before = bridge->property("zoomScale").toDouble();
    qml.click(childItem(zoom, "timelineZoomIncreaseButton"));
    EXPECT_GT(bridge->property("zoomScale").toDouble(), before);
    EXPECT_EQ(childProperty(zoom, "timelineZoomLabel", "text").toString(),
        u"%1%"_s.arg(qRound(bridge->property("zoomScale").toDouble() * 100)));
}
