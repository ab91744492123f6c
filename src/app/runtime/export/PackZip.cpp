/*
 * Packs the open chart into a zip on a pool thread while the UI thread shows progress and can stop
 * it. onPackAsZip checks the chart and asks for a path, packChartToZipAtPath starts the job, and
 * the watcher's finished signal leads to showZipPackResult. The two threads meet in ZipPackRun:
 * before an entry the worker posts an update and blocks until that update releases the entry or
 * halts the run. The job token tells whether the progress service still serves this run, so
 * another task's progress is left alone.
 */
#include "app/runtime/export/VideoExportHost.h"

#include "app/runtime/media/zip/ChartZipWriter.h"
#include "app/runtime/media/zip/SanitizeFileName.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/services/ApplicationServices.h"
#include "common/OperationScope.h"
#include "core/chart/parser/document/SimaiDocument.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace vorlane::runtime {

// One pack on the thread pool. Before each entry the worker waits until this
// thread has shown the entry's progress and let it go on; a cancel or a run
// taken over by another task stops it, inside a large file too.
class ZipPackRun : public QObject {
public:
    ~ZipPackRun() override
    {
        // Halting must come first: a worker blocked in waitForRelease would otherwise never finish
        // and the wait would hang. The wait itself is needed because the worker uses this object
        // through a plain pointer.
        halt();
        watcher.waitForFinished();
    }

    void halt()
    {
        {
            // The flag is atomic but still set under the mutex. Without the lock the worker could
            // test it, miss the change and go to sleep just after the notification.
            std::lock_guard lock(mutex);
            stop = true;
        }
        released.notify_all();
    }

    void release(int index)
    {
        {
            std::lock_guard lock(mutex);
            answered = index;
        }
        released.notify_all();
    }

    // On the worker: true once entry `index` may be read.
    bool waitForRelease(int index)
    {
        std::unique_lock lock(mutex);
        // A halt wins over a release: an entry already let through still gets false once the run
        // is stopped.
        released.wait(lock, [&] { return stop || answered >= index; });
        return !stop;
    }

    // Reads the flag without the mutex, so the writer can poll it cheaply while it copies.
    bool stopped() const { return stop.load(); }

    QFutureWatcher<media::ChartZipResult> watcher;

private:
    std::mutex mutex;
    std::condition_variable released;
    // The last entry let through. Entries count from 1, so starting at 0 makes the first one wait
    // as well.
    int answered = 0;
    std::atomic_bool stop = false;
};

namespace {

constexpr qsizetype kDetailsLimit = 3000;

bool rejectedAsBusy(const JobProgressService& progress, UiRequestService& requests)
{
    if (!progress.active())
        return false;
    requests.showToast(UiRequestService::Information, LocalizedText::translated("job_progress.busy"));
    return true;
}

// All three at once, so a "%2" inside a path or name stays as it is.
LocalizedText withThreeArgs(const char* id, const QString& first, const QString& second, const QString& third)
{
    // The id is kept as a bare pointer and read when the text is rendered, so it must be a string
    // literal or live as long.
    return LocalizedText::fromRenderer(
        [id, first, second, third] { return LocalizedText::translated(id).toString().arg(first, second, third); });
}

int entryPercent(int index, int total)
{
    // Counts the entries already done: with four entries, the first shows 0, the third 50 and the
    // last 75. The lower bound of 1 avoids a division by zero.
    return static_cast<int>(std::lround((index - 1) * 100.0 / std::max(total, 1)));
}

} // namespace

QString zipNoticeDetails(const QStringList& archiveNames)
{
    const QString list = archiveNames.join(u'\n');
    if (list.size() <= kDetailsLimit)
        return list;
    qsizetype cut = kDetailsLimit;
    // If the last kept unit is the first half of a surrogate pair, the cut moves from 3000 to
    // 2999.
    if (list.at(cut - 1).isHighSurrogate())
        --cut;
    return list.left(cut) + QStringLiteral("\n...");
}

void VideoExportHost::onPackAsZip()
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::onPackAsZip");
    UiRequestService* requests = m_session.uiRequestService();
    if (!requests) {
        scope.fail(QStringLiteral("ui request service unavailable"));
        return;
    }
    if (JobProgressService* progress = m_session.jobProgressService(); progress && rejectedAsBusy(*progress, *requests))
        return;

    const LocalizedText title = LocalizedText::translated("export.export_as_zip");
    const simai::SimaiDocument& document = m_session.services().workspace.document();
    // The text is taken before the dialog opens, and this copy is what gets packed, whatever is
    // edited in the meantime.
    const QString chartText = document.toText();
    // A document with nothing in it still writes its default fields.
    if (chartText.isEmpty() || chartText == simai::SimaiDocument().toText()) {
        scope.fail(QStringLiteral("empty chart"));
        requests->showNotice(
            UiRequestService::Warning, title, LocalizedText::translated("export.the_chart_is_empty_there"));
        return;
    }

    const QString chartFilePath = m_context.chartFilePath;
    const QString folder
        = chartFilePath.isEmpty() ? m_session.defaultDialogFolder() : QFileInfo(chartFilePath).absolutePath();
    const QString fileName = sanitizeFileName(document.title) + QStringLiteral(".zip");

    FileRequest request;
    request.title = title;
    // With no folder known, the bare file name is the suggestion.
    request.startPath = folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
    request.nameFilters = { LocalizedText::translated("file_filter.zip") };
    request.saveMode = true;
    request.selectFolder = false;
    requests->requestFile(
        request, [this, alive = std::weak_ptr<bool>(m_alive), chartText, chartFilePath, title](const QString& path) {
            // The answer may arrive after this host is gone, so the weak pointer is tested before
            // `this` is used. An empty path ends the request quietly.
            if (!path.isEmpty() && !alive.expired())
                packChartToZipAtPath(chartText, chartFilePath, title, path);
        });
}

void VideoExportHost::packChartToZipAtPath(
    const QString& chartText, const QString& chartFilePath, const LocalizedText& title, const QString& outputPath)
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::packChartToZipAtPath");
    UiRequestService* requests = m_session.uiRequestService();
    JobProgressService* progress = m_session.jobProgressService();
    if (!requests || !progress || outputPath.isEmpty())
        return;
    // Asked again because another job may have started while the file dialog was open.
    if (rejectedAsBusy(*progress, *requests))
        return;

    QString path = outputPath;
    // "song" becomes "song.zip", while "song.ZIP" stays as it is.
    if (!path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        path += QStringLiteral(".zip");
    scope.addNote(QStringLiteral("out=%1").arg(path));

    const qulonglong token = progress->begin(title, LocalizedText::translated("export.preparing_package"), true,
        JobProgressService::Generic, JobProgressService::Dialog);
    const QPointer<JobProgressService> service(progress);
    // The service may be destroyed or taken over while the pack runs, so each use of it goes
    // through this test first.
    const auto ours = [service, token] { return service && service->active() && service->token() == token; };

    // Deleted on a later turn: the end below runs inside the watcher's signal.
    std::shared_ptr<ZipPackRun> run(new ZipPackRun, [ours, service, token](ZipPackRun* pack) {
        // Order matters: the halt frees a waiting worker, the wait lets it leave this object, and
        // the disconnect keeps a late finished signal from reporting a run that was dropped. The
        // progress is closed here only if the normal end has not already done so.
        pack->halt();
        pack->watcher.waitForFinished();
        pack->watcher.disconnect();
        pack->deleteLater();
        if (ours())
            service->finish(token);
    });
    // The member holds the lasting reference. The callbacks below take a plain pointer, since a
    // shared one stored inside the run's own connections would keep it alive forever.
    m_zipPack = run;
    ZipPackRun* pack = run.get();
    QObject::connect(progress, &JobProgressService::changed, pack, [pack, service, ours] {
        if (!ours() || service->cancelRequested())
            pack->halt();
    });

    media::ChartZipRequest zipRequest;
    zipRequest.chartText = chartText;
    zipRequest.chartPath = chartFilePath;
    zipRequest.videoField = m_session.services().workspace.document().video;
    zipRequest.outputPath = path;
    zipRequest.stopRequested = [pack] { return pack->stopped(); };
    // Runs on the worker; the progress is shown on this thread.
    const auto entryStart = [pack, service, ours](int index, int total, const QString& archiveName) {
        // A stopped run posts no further update and tells the writer to end.
        if (pack->stopped())
            return false;
        // With the run as context, the call executes on the thread the run lives on and is dropped
        // if the run is destroyed first.
        QMetaObject::invokeMethod(
            pack,
            [pack, service, ours, index, total, archiveName] {
                if (ours() && !service->cancelRequested())
                    service->setProgress(entryPercent(index, total),
                        withThreeArgs(
                            "export.packaging_1_2_3", QString::number(index), QString::number(total), archiveName));
                // Tested again because showing the progress can itself bring in a cancel or a
                // takeover.
                if (!ours() || service->cancelRequested())
                    pack->halt();
                else
                    pack->release(index);
            },
            Qt::QueuedConnection);
        // Blocks the pool thread until the update above has run, which is why the UI thread must
        // halt the run before it waits for it.
        return pack->waitForRelease(index);
    };

    QObject::connect(
        &pack->watcher, &QFutureWatcherBase::finished, pack, [this, pack, ours, service, token, title, path] {
            // Moving the reference out empties the member before anything else runs, so a new pack
            // can take its place. The local one keeps the watcher alive until its result has been
            // shown.
            const std::shared_ptr<ZipPackRun> done = std::move(m_zipPack);
            if (ours())
                service->finish(token);
            showZipPackResult(pack->watcher.future().result(), title, path);
        });
    // The future is set after the connections, so even a pack that ends at once is reported.
    pack->watcher.setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
        [zipRequest, entryStart] { return media::writeChartZip(zipRequest, entryStart); }));
}

void VideoExportHost::showZipPackResult(
    const media::ChartZipResult& result, const LocalizedText& title, const QString& path)
{
    logging::OperationScope scope("vorlane::runtime::VideoExportHost::showZipPackResult");
    scope.addNote(QStringLiteral("out=%1").arg(path));
    UiRequestService* requests = m_session.uiRequestService();
    if (!requests)
        return;
    // Tested before success, so a canceled pack is reported as information and not as an error.
    if (result.canceled) {
        scope.addNote(QStringLiteral("canceled"));
        requests->showNotice(
            UiRequestService::Information, title, LocalizedText::translated("export.packaging_canceled"));
        return;
    }
    if (!result.ok) {
        scope.fail(result.error);
        requests->showNotice(
            UiRequestService::Error, title, LocalizedText::translated("export.packaging_failed_1").arg(result.error));
        return;
    }
    // The callback owns its copy of the path, as it can run after this function has returned.
    const QString archive = path;
    requests->requestNotice(UiRequestService::Information, title,
        withThreeArgs("export.exported_to_1_2_file", QDir::toNativeSeparators(path),
            QString::number(result.entries.size()), QString()),
        zipNoticeDetails(result.entries), LocalizedText::translated("action.open_folder"),
        [archive](bool actionChosen) {
            if (actionChosen)
                QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(archive).absolutePath()));
        });
}

} // namespace vorlane::runtime
