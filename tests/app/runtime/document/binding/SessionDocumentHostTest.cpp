#include "app/runtime/document/binding/SessionDocumentHost.h"
#include "app/runtime/document/AutosaveFiles.h"
#include "app/services/ApplicationServices.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

TEST(SessionDocumentHost, TheSessionPublishesTheHostsAndSharesTheDocumentState)
{
    QTemporaryDir dir;
    const QString chart = dir.filePath(QStringLiteral("song/maidata.txt"));
    QDir().mkpath(QFileInfo(chart).absolutePath());
    {
        QFile file(chart);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("&title=A\n&des=M\n&lv_4=9\n&inote_4=1,2,\nE\n&lv_5=12\n&inote_5=3,4,\nE\n");
    }
    ApplicationServices services;
    Session::HostFactories factories;
    factories.documentSessionHost = documentSessionHostBuilder(services);
    factories.validationHost = validationHostBuilder(services);
    Session session(services, factories);
    ASSERT_NE(services.documentBridge, nullptr);
    ASSERT_NE(services.editorPageRouter, nullptr);
    RuntimeContext& runtime = session.runtimeContext();
    runtime.shellAllTabsSelectable = true;

    services.workspace.loadDocument(
        QStringLiteral("&title=A\n&des=M\n&lv_4=9\n&inote_4=1,2,\nE\n&lv_5=12\n&inote_5=3,4,\nE\n"), chart, 4,
        ChartDocumentOrigin::LocalFile);
    EXPECT_EQ(runtime.chartFilePath, chart);
    EXPECT_EQ(runtime.recentFiles.value(0), chart);
    EXPECT_EQ(runtime.currentDifficulty, 4);
    EXPECT_EQ(runtime.activePageId, QStringLiteral("chart"));
    EXPECT_EQ(services.documentBridge->currentFilePath(), chart);

    services.editorPageRouter->selectDifficulty(5);
    EXPECT_EQ(runtime.currentDifficulty, 5);
    EXPECT_EQ(runtime.lastOpenedDifficulty, 5);
    EXPECT_TRUE(services.editorPageRouter->isChartPageActive());

    services.workspace.setSelectedChartText(QStringLiteral("5,6,\nE"));
    EXPECT_TRUE(runtime.chartModified);
    std::optional<bool> mayLeave;
    services.documentBridge->requestLeaveDocument([&](bool ok) { mayLeave = ok; });
    EXPECT_EQ(mayLeave, false);
    EXPECT_TRUE(QFileInfo::exists(autosaveLatestFile(autosaveDirectoryFor(chart))));
    EXPECT_EQ(services.documentBridge->backupDocuments().size(), 1);
}

TEST(SessionDocumentHost, StartUpReopensTheLastSessionChart)
{
    QTemporaryDir dir;
    const QString chart = dir.filePath(QStringLiteral("song/maidata.txt"));
    QDir().mkpath(QFileInfo(chart).absolutePath());
    {
        QFile file(chart);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("&title=A\n&lv_5=12\n&inote_5=3,4,\nE\n");
    }
    ApplicationServices services;
    Session::HostFactories factories;
    factories.documentSessionHost = documentSessionHostBuilder(services);
    Session session(services, factories);
    auto* host = dynamic_cast<SessionDocumentHost*>(services.documentBridge);
    ASSERT_NE(host, nullptr);
    session.runtimeContext().lastOpenFile = chart;
    ASSERT_TRUE(host->restoreLastSessionFile());
    EXPECT_EQ(session.runtimeContext().chartFilePath, chart);
    EXPECT_EQ(services.workspace.document().title, QStringLiteral("A"));
    EXPECT_EQ(session.runtimeContext().currentDifficulty, 5);

    session.runtimeContext().lastOpenFile = dir.filePath(QStringLiteral("gone/maidata.txt"));
    EXPECT_FALSE(host->restoreLastSessionFile());
    EXPECT_TRUE(session.runtimeContext().lastOpenFile.isEmpty()) << "a missing file is not tried again";
}

} // namespace
