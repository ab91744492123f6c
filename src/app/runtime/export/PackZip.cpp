#include "app/runtime/export/VideoExportHost.h"

#include "app/runtime/media/zip/ChartZipWriter.h"
#include "app/runtime/media/zip/SanitizeFileName.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/services/ApplicationServices.h"
#include "common/OperationScope.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cmath>

namespace vorlane::runtime {
namespace {

constexpr int kEventPassMs = 50;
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
    return LocalizedText::fromRenderer([id, first, second, third] {
        return LocalizedText::translated(id).toString().arg(first, second, third);
    });
}

int entryPercent(int index, int total)
{
    return static_cast<int>(std::lround((index - 1) * 100.0 / std::max(total, 1)));
}

} // namespace

QString zipNoticeDetails(const QStringList& archiveNames)
{
    const QString list = archiveNames.join(u'\n');
    if (list.size() <= kDetailsLimit)
        return list;
    qsizetype cut = kDetailsLimit;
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
    const QString chartText = document.toText();
    if (chartText.isEmpty()) {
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
    request.startPath = folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
    request.nameFilters = { LocalizedText::translated("file_filter.zip") };
    request.saveMode = true;
    request.selectFolder = false;
    requests->requestFile(request, [this, alive = std::weak_ptr<bool>(m_alive), chartText, chartFilePath, title](
                                       const QString& path) {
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
    if (rejectedAsBusy(*progress, *requests))
        return;

    QString path = outputPath;
    if (!path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        path += QStringLiteral(".zip");
    scope.addNote(QStringLiteral("out=%1").arg(path));

    media::ChartZipRequest zipRequest;
    zipRequest.chartText = chartText;
    zipRequest.chartPath = chartFilePath;
    zipRequest.videoField = m_session.services().workspace.document().video;
    zipRequest.outputPath = path;

    const qulonglong token = progress->begin(title, LocalizedText::translated("export.preparing_package"), true,
        JobProgressService::Generic, JobProgressService::Dialog);
    const auto ours = [progress, token] { return progress->active() && progress->token() == token; };

    const media::ChartZipResult result
        = media::writeChartZip(zipRequest, [&](int index, int total, const QString& archiveName) {
              if (!ours())
                  return false;
              progress->setProgress(entryPercent(index, total),
                  withThreeArgs("export.packaging_1_2_3", QString::number(index), QString::number(total), archiveName));
              QCoreApplication::processEvents(QEventLoop::AllEvents, kEventPassMs);
              return ours() && !progress->cancelRequested();
          });

    if (ours())
        progress->finish(token);

    if (result.canceled) {
        scope.addNote(QStringLiteral("canceled"));
        requests->showNotice(UiRequestService::Information, title, LocalizedText::translated("export.packaging_canceled"));
        return;
    }
    if (!result.ok) {
        scope.fail(result.error);
        requests->showNotice(
            UiRequestService::Error, title, LocalizedText::translated("export.packaging_failed_1").arg(result.error));
        return;
    }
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
