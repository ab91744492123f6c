#pragma once

// A real editor session over a chart folder in a temporary directory, with the
// media jobs host its factories build, a recorder of every notice and toast
// (confirmations answered as the test says) and a "file" URL handler.

#include "app/runtime/Session.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/media/MediaJobsHost.h"
#include "app/services/ApplicationServices.h"
#include "app/services/progress/JobProgressService.h"
#include "app/ui/settings/PreferencesDocument.h"

#include "../FfmpegTestTools.h"
#include "support/OpenedUrls.h"
#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace vorlane::test::media {

struct RecordedNotice {
    QString id;
    bool confirmation = false;
    QString severity;
    QString title;
    QString text;
    QString details;
    QString actionLabel;
};

class MediaHostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = QDir::cleanPath(dir.filePath(QStringLiteral("song")));
        chart = folder + QStringLiteral("/maidata.txt");
        QDir().mkpath(folder);
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        QObject::connect(&services.uiRequests, &UiRequestService::noticeRequested,
            [this](const QString& id, const QVariantMap& notice) {
                RecordedNotice recorded { id, notice.value(QStringLiteral("confirmation")).toBool(),
                    notice.value(QStringLiteral("severity")).toString(), notice.value(QStringLiteral("title")).toString(),
                    notice.value(QStringLiteral("text")).toString(), notice.value(QStringLiteral("details")).toString(),
                    notice.value(QStringLiteral("actionLabel")).toString() };
                notices.append(recorded);
                if (recorded.confirmation && confirmAnswer) {
                    const bool answer = *confirmAnswer;
                    QTimer::singleShot(0, &services.uiRequests,
                        [this, id, answer] { services.uiRequests.submitNoticeResult(id, answer); });
                }
            });
        QObject::connect(&services.uiRequests, &UiRequestService::toastRequested,
            [this](const QString& severity, const QString& text) { toasts.append({ severity, text }); });
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    }

    void TearDown() override
    {
        session.reset();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    // Writes the chart, builds the session on first use and opens the chart in it.
    void openChart(const QString& text)
    {
        writeFile(chart, text.toUtf8());
        if (!session)
            session = runtime::makeEditorSession(services);
        ASSERT_TRUE(
            services.workspace.loadDocument(text, chart, 5, ChartDocumentOrigin::LocalFile).applied);
        ASSERT_EQ(session->runtimeContext().chartFilePath, chart);
    }

    runtime::MediaJobsHost& host()
    {
        auto* jobs = dynamic_cast<runtime::MediaJobsHost*>(services.mediaToolsEngine);
        EXPECT_NE(jobs, nullptr);
        return *jobs;
    }

    // Notices that are not confirmations, and confirmations, in order.
    QList<RecordedNotice> outcomeNotices() const
    {
        QList<RecordedNotice> out;
        for (const RecordedNotice& notice : notices) {
            if (!notice.confirmation)
                out << notice;
        }
        return out;
    }
    QList<RecordedNotice> confirmations() const
    {
        QList<RecordedNotice> out;
        for (const RecordedNotice& notice : notices) {
            if (notice.confirmation)
                out << notice;
        }
        return out;
    }

    // Spins the event loop until a notice (not a confirmation) or a toast came, or the time is up.
    bool waitForOutcome(int timeoutMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (outcomeNotices().isEmpty() && toasts.isEmpty() && timer.elapsed() < timeoutMs)
            QTest::qWait(20);
        return !outcomeNotices().isEmpty() || !toasts.isEmpty();
    }

    // Chooses the Open Folder action of the notice.
    void chooseAction(const RecordedNotice& notice) { services.uiRequests.submitNoticeResult(notice.id, true); }

    // Asks the job to stop as soon as its progress overlay opens; disconnect when done.
    QMetaObject::Connection cancelWhenTheOverlayOpens()
    {
        return QObject::connect(&services.jobProgress, &JobProgressService::changed, [this] {
            if (services.jobProgress.active() && !services.jobProgress.cancelRequested())
                services.jobProgress.requestCancel();
        });
    }

    // The one outcome notice of a job: its severity, title and, unless empty, its text.
    void expectOneOutcome(const QString& severity, const QString& title, const QString& text)
    {
        ASSERT_EQ(outcomeNotices().size(), 1);
        const RecordedNotice told = outcomeNotices().first();
        EXPECT_EQ(told.severity, severity) << told.text.toStdString();
        EXPECT_EQ(told.title, title);
        if (text.isEmpty())
            EXPECT_FALSE(told.text.isEmpty()) << "a failure names its reason";
        else
            EXPECT_EQ(told.text, text);
    }

    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }

    // The chart folder's names without the waveform cache folder the session keeps there.
    QStringList chartFiles() const
    {
        QStringList names = folderNames(folder);
        names.removeAll(QStringLiteral(".vorlane"));
        return names;
    }

    ScopedCatalogue english;
    QTemporaryDir dir;
    QString folder;
    QString chart;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    QList<RecordedNotice> notices;
    QList<QPair<QString, QString>> toasts;
    std::optional<bool> confirmAnswer = true;
    vorlane::test::OpenedUrls opened;
};

// The stand-in ffmpeg in the real one's place while this lives, each run's
// arguments written to `log`.
struct ScopedFakeFfmpeg {
    explicit ScopedFakeFfmpeg(const QString& log)
        : stub("VORLANE_FFMPEG_PATH", fakeFfmpeg().toUtf8())
        , logVariable("FAKE_FFMPEG_LOG", log.toUtf8())
    {
    }
    ScopedEnv stub;
    ScopedEnv logVariable;
};

// The stand-in over a ten-second video, sleeping half a minute in the pass
// `sleepVariable` names: a compression that stays there until it is stopped.
struct ScopedStalledCompression : ScopedFakeFfmpeg {
    ScopedStalledCompression(const QString& log, const char* sleepVariable)
        : ScopedFakeFfmpeg(log)
        , report("FAKE_FFMPEG_PROBE_STDERR", QByteArray("  Duration: 00:00:10.00\n"))
        , sleep(sleepVariable, QByteArray("30000"))
    {
    }
    ScopedEnv report;
    ScopedEnv sleep;
};

inline QString chartText(const QString& extra = QString(), const QString& notes = QStringLiteral("(150){4}1,2,3,4,"))
{
    return QStringLiteral("&title=Song\n%1&lv_5=12\n&inote_5=%2\nE\n").arg(extra, notes);
}

} // namespace vorlane::test::media
