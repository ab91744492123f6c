/*
 * Turns a granted folder into an upload plan: start checks the grant and any earlier plan on the
 * GUI thread, then a pool thread runs scanFolder, and onScanFinished merges, registers and
 * reports. The worker shares nothing with the object but the cancel flag, so it needs no lock.
 * Kept items of the earlier plan wait in m_items while the scan runs. Each outcome goes through
 * finish, which delivers at most one result.
 */
#include "net/NetScanOperation.h"

#include "app/services/jobs/JobIds.h"
#include "net/NetAccountOperation.h"
#include "net/NetFileDigest.h"
#include "net/NetProvider.h"
#include "net/chartlist/ChartSummary.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace vorlane::net {

// Lists an item's files as kind and path. The video is optional, so a plan item has three or four
// entries. The scan hashes in this order and an upload adds its form parts in the same order.
QList<QPair<QString, QString>> uploadMaterials(const UploadPlanItem& item)
{
    QList<QPair<QString, QString>> files { { u"chart"_s, item.entry.chartPath }, { u"image"_s, item.entry.imagePath },
        { u"track"_s, item.entry.trackPath } };
    if (!item.entry.videoPath.isEmpty())
        files.append({ u"video"_s, item.entry.videoPath });
    return files;
}

NetScanOperation::NetScanOperation(NetProvider* provider, NetTaskRequest request, NetTaskResultCallback onResult)
    : QObject(provider)
    , m_provider(provider)
    , m_request(std::move(request))
    , m_onResult(std::move(onResult))
{
    // Connected before start hands over a future, so the finished signal can't be missed even if
    // the scan ends at once.
    connect(&m_scanWatcher, &QFutureWatcherBase::finished, this, &NetScanOperation::onScanFinished);
}

NetScanOperation::~NetScanOperation()
{
    // Emptying the callback turns finish into a no-op. The flag is set before the wait, which
    // would otherwise last as long as the whole remaining scan.
    m_onResult = {};
    m_cancelFlag->store(true);
    m_scanWatcher.waitForFinished();
}

void NetScanOperation::start()
{
    if (!m_onResult)
        return;
    const QJsonObject& payload = m_request.payload;
    const NetProvider::DirectoryGrant* grant = m_provider->directoryGrant(payload.value("rootGrantRef"_L1).toString());
    if (!grant || grant->owner != m_request.principal)
        return finish(QJsonValue::Null, makeUploadError(u"permission.denied"_s));
    const QString planRef = payload.value("uploadPlanRef"_L1).toString();
    if (!planRef.isEmpty()) {
        const NetProvider::UploadPlan* plan = m_provider->uploadPlan(planRef);
        // An unknown plan, another owner's plan and an outdated one give the same error. A plan is
        // already expired at the exact millisecond of expiresAtMs.
        if (!plan || plan->owner != m_request.principal || m_provider->nowMs() >= plan->expiresAtMs)
            return finish(QJsonValue::Null, makeUploadError(u"query.expired"_s));
        // Without retainedItemIds the whole earlier plan is carried over, while a present but
        // empty array keeps nothing.
        const bool keepAll = !payload.contains("retainedItemIds"_L1);
        const QJsonArray retained = payload.value("retainedItemIds"_L1).toArray();
        for (const UploadPlanItem& item : plan->items) {
            if (keepAll || retained.contains(item.item.value("itemId"_L1)))
                m_items.append(item);
        }
    }
    // The path is copied and the flag shared, so the worker depends neither on the provider's
    // grant entry nor on this object.
    m_scanWatcher.setFuture(
        QtConcurrent::run([root = grant->path, flag = m_cancelFlag] { return scanFolder(root, flag); }));
}

NetScanOperation::ScanResult NetScanOperation::scanFolder(
    const QString& root, const std::shared_ptr<std::atomic<bool>>& cancelFlag)
{
    ScanResult result;
    QList<ChartFolderIssue> issues;
    const QList<ChartFolderEntry> entries = findChartFolders(root, &issues);
    // Rejected folders count towards the limit too: 300 usable and 201 rejected ones make 501 and
    // refuse the scan before any file is hashed.
    if (entries.size() + issues.size() > kMaxFolders) {
        result.tooMany = true;
        return result;
    }
    for (const ChartFolderIssue& issue : std::as_const(issues)) {
        QJsonObject rejected { { u"displayName"_s, issue.displayName }, { u"reason"_s, issue.reason } };
        if (!issue.missing.isEmpty())
            rejected.insert(u"missingFiles"_s, QJsonArray::fromStringList(issue.missing));
        result.rejectedEntries.append(rejected);
    }
    const QDir rootDir(root);
    for (const ChartFolderEntry& entry : entries) {
        // The partial result left by a cancelled scan is dropped, as onScanFinished looks at the
        // same flag before reading it.
        if (cancelFlag->load())
            break;
        UploadPlanItem planItem { entry, {} };
        QJsonArray files;
        QString reason;
        for (const auto& [kind, path] : uploadMaterials(planItem)) {
            // The file's path is resolved through links but `root` is used as given, so `root`
            // must itself be canonical. With root /a/charts, a link to /a/other/track.mp3 gives
            // "../other/track.mp3" and is refused. A file that doesn't exist has an empty
            // canonical path, and one on another Windows drive stays absolute; both are refused as
            // well.
            const QString relative = rootDir.relativeFilePath(QFileInfo(path).canonicalFilePath());
            // Outside the grant, through a link for instance.
            if (QFileInfo(path).canonicalFilePath().isEmpty() || relative.startsWith("../"_L1)
                || !QDir::isRelativePath(relative) || relative == ".."_L1) {
                reason = u"permission.denied"_s;
                break;
            }
            const QFileInfo before(path);
            const FileDigest digest = sha256OfFile(path, cancelFlag.get());
            if (digest.sha256.isEmpty()) {
                reason = u"file.unreadable"_s;
                break;
            }
            const QFileInfo after(path);
            if (before.size() != after.size() || before.lastModified() != after.lastModified()) {
                reason = u"file.changed"_s;
                break;
            }
            files.append(QJsonObject {
                { u"kind"_s, kind },
                { u"displayName"_s, before.fileName() },
                { u"bytes"_s, QString::number(before.size()) },
                { u"modifiedAt"_s, utcMillisecondText(before.lastModified()) },
                { u"sha256"_s, digest.sha256 },
            });
        }
        // One bad file rejects its whole folder: the entries gathered in `files` are dropped and
        // the first reason found is reported.
        if (reason.isEmpty()) {
            planItem.item = {
                { u"itemId"_s, makePrefixedId(u"material_"_s) },
                { u"materialRef"_s, makePrefixedId(u"material_"_s) },
                { u"displayName"_s, entry.displayName },
                { u"files"_s, files },
            };
            result.items.append(planItem);
        } else {
            result.rejectedEntries.append(QJsonObject { { u"displayName"_s, entry.displayName }, { u"reason"_s, reason } });
        }
    }
    return result;
}

void NetScanOperation::onScanFinished()
{
    if (!m_onResult)
        return;
    // cancel() merely sets the flag, so the cancelled result is delivered here, once the worker
    // has returned.
    if (m_cancelFlag->load())
        return finish(QJsonValue::Null, makeUploadError(u"job.cancelled"_s));
    const ScanResult scanned = m_scanWatcher.future().result();
    if (scanned.tooMany)
        return finish(QJsonValue::Null, makeUploadError(u"request.too_large"_s));
    for (const UploadPlanItem& item : scanned.items) {
        const QString folder = QFileInfo(item.entry.folderPath).canonicalFilePath();
        // Folders are compared by canonical path, so two spellings of one folder match. The
        // carried-over item wins and keeps its itemId and digests, and the newly scanned one is
        // discarded.
        const bool known = std::any_of(m_items.cbegin(), m_items.cend(), [&folder](const UploadPlanItem& kept) {
            return QFileInfo(kept.entry.folderPath).canonicalFilePath() == folder;
        });
        if (!known)
            m_items.append(item);
    }
    // Checked again after merging, because 400 scanned folders and 150 other kept items each pass
    // alone but make 550.
    if (m_items.size() > kMaxItems)
        return finish(QJsonValue::Null, makeUploadError(u"request.too_large"_s));
    // The provider keeps the full items with their local paths. The result carries just the JSON
    // part, and an upload finds the paths again through planRef.
    const QString planRef = m_provider->registerUploadPlan(m_request.principal, m_items);
    QJsonArray items;
    for (const UploadPlanItem& item : std::as_const(m_items))
        items.append(item.item);
    // This expiry text is worked out apart from the plan's own expiresAtMs, which is what later
    // checks compare, so the two lifetimes have to change together.
    finish(QJsonObject {
               { u"uploadPlanRef"_s, planRef },
               { u"items"_s, items },
               { u"rejectedEntries"_s, scanned.rejectedEntries },
               { u"expiresAt"_s, utcMillisecondText(QDateTime::currentDateTimeUtc().addSecs(3600)) },
           },
        {});
}

void NetScanOperation::finish(QJsonValue result, QJsonObject error)
{
    if (!m_onResult)
        return;
    // The callback is taken out before it is called, so a second finish from within it does
    // nothing. Deletion is deferred because this can run inside a signal of m_scanWatcher, a
    // member.
    NetTaskResultCallback onResult = std::exchange(m_onResult, {});
    onResult({ std::move(result), std::move(error), false });
    deleteLater();
}

} // namespace vorlane::net
