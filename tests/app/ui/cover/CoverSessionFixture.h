#pragma once

// The cover session over a scripted export engine that hands out real export
// tasks for chart folders in a temporary folder, the real request service
// answered by a recorder, the real preferences document of the test's private
// configuration folder and the real chart folder preferences.

#include "app/ui/cover/CoverExportSession.h"

#include "app/services/requests/UiRequestService.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/settings/ChartFolderPreferences.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "core/chart/parser/SimaiParser.h"
#include "export/cover/CoverLayoutModel.h"
#include "export/video_export/VideoExportTask.h"
#include "support/QStringPrinting.h"
#include "support/ScriptedExportEngine.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace vorlane::test {

using namespace Qt::StringLiterals;

// Keeps every file request and notice the session posts, and answers them.
class RequestRecorder {
public:
    explicit RequestRecorder(UiRequestService& service)
        : m_service(service)
    {
        QObject::connect(&service, &UiRequestService::fileRequested, &service,
            [this](const QString& id, const QVariantMap& request) { fileRequests.append({ id, request }); });
        QObject::connect(&service, &UiRequestService::noticeRequested, &service,
            [this](const QString& id, const QVariantMap& notice) { notices.append({ id, notice }); });
    }

    QList<QPair<QString, QVariantMap>> fileRequests;
    QList<QPair<QString, QVariantMap>> notices;

    QVariantMap lastFileRequest() const { return fileRequests.isEmpty() ? QVariantMap() : fileRequests.last().second; }
    // Answers the newest file request with `path`.
    void answerFile(const QString& path)
    {
        ASSERT_FALSE(fileRequests.isEmpty());
        m_service.submitFileResult(fileRequests.last().first, QUrl::fromLocalFile(path));
    }
    void answerFile(const QString& requestId, const QString& path)
    {
        m_service.submitFileResult(requestId, QUrl::fromLocalFile(path));
    }
    void answerConfirmation(bool yes)
    {
        ASSERT_FALSE(notices.isEmpty());
        m_service.submitNoticeResult(notices.last().first, yes);
    }
    // "title|text" of every notice, in order.
    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const auto& notice : notices)
            texts.append(notice.second.value(u"title"_s).toString() + u'|' + notice.second.value(u"text"_s).toString());
        return texts;
    }

private:
    UiRequestService& m_service;
};

// The demo chart's Master notes.
inline QList<TimelineNoteMarker> demoNotes()
{
    QFile chart(QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt"));
    EXPECT_TRUE(chart.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(chart.readAll());
    const qsizetype start = text.indexOf(u"&inote_2="_s) + 9;
    return SimaiParser::parseForTimeline(text.mid(start, text.indexOf(u"&lv_4"_s) - start)).notes;
}

inline QJsonObject readJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// One session with its engine, request service and chart folders "A" and "B".
class CoverSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
        LocaleService::instance()->loadLanguage(u"en"_s);
        ASSERT_TRUE(root.isValid());
        for (const char* name : { "A", "B" }) {
            const QString folder = root.filePath(QString::fromLatin1(name));
            QDir().mkpath(folder);
            writeFile(folder + u"/maidata.txt"_s, "&title=Demo\n");
        }
    }

    void TearDown() override { session.reset(); }

    QString chartPath(const char* folder) const { return root.filePath(QString::fromLatin1(folder)) + u"/maidata.txt"_s; }

    // A task of the chart in `folder` for difficulty `id`; with notes its chart
    // frames can be rendered.
    video_export::VideoExportTask task(const char* folder, int id, bool withNotes = false) const
    {
        video_export::VideoExportTask task;
        task.chartPath = chartPath(folder);
        task.skinDirectory = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
        task.durationSeconds = 30.0;
        task.intro.title = u"Title %1"_s.arg(id);
        task.intro.artist = u"Artist"_s;
        task.intro.level = u"13"_s;
        task.intro.mode = u"standard"_s;
        if (withNotes)
            task.notes = demoNotes();
        return task;
    }

    void useChart(const char* folder, const QList<int>& ids, bool withNotes = false)
    {
        engine.tasks.clear();
        for (const int id : ids)
            engine.tasks.insert(id, task(folder, id, withNotes));
    }

    // Difficulty `id` of `folder`, notes and all, over the background video `video`.
    void useChartOverVideo(const char* folder, int id, const QString& video)
    {
        video_export::VideoExportTask withVideo = task(folder, id, true);
        withVideo.mediaPath = video;
        engine.tasks.insert(id, withVideo);
    }

    ui::CoverExportSession& make()
    {
        session = std::make_unique<ui::CoverExportSession>(&engine, &requests, &playbackSlot);
        return *session;
    }

    QJsonObject globalSection() const
    {
        return readJsonFile(app_preferences::preferencesFilePath()).value("app"_L1).toObject().value("cover_export"_L1).toObject();
    }
    QJsonObject chartCover(const char* folder) const
    {
        return readJsonFile(chartFolderPreferencesPath(chartPath(folder))).value("coverExport"_L1).toObject();
    }

    QTemporaryDir root;
    ScriptedExportEngine engine;
    UiRequestService requests;
    RequestRecorder recorder { requests };
    PlaybackControl* playbackSlot = nullptr;
    std::unique_ptr<ui::CoverExportSession> session;
};

} // namespace vorlane::test
