// The provider's resource queue, artifacts and previews.
#include "net/NetProvider.h"

#include "app/services/jobs/JobIds.h"
#include "net/NetResourceOperation.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

// Wall-clock text for the descriptors handed to callers; the expiry that is enforced for previews
// is kept apart, on the provider clock.
QString expiresInAnHour()
{
    return QDateTime::currentDateTimeUtc().addSecs(NetProvider::kPreviewLifetimeMs / 1000).toString(Qt::ISODateWithMs);
}

// The prepared files are still there, with the sizes they were fetched with.
bool isPreviewEntryIntact(const NetProvider::PreviewEntry& entry)
{
    const QDir folder = QFileInfo(entry.maidataPath).dir();
    const QJsonArray resources = entry.handle.value("manifest"_L1).toObject().value("resources"_L1).toArray();
    for (const QJsonValue& value : resources) {
        const QJsonObject resource = value.toObject();
        // Only resources marked "present" have a file to compare; the others don't count against
        // the preview.
        if (resource.value("state"_L1).toString() != "present"_L1)
            continue;
        const QFileInfo file(folder.filePath(resource.value("relativeName"_L1).toString()));
        bool ok = false;
        // The size is decimal text: "2048" matches a file of 2048 bytes. Text that is not a
        // number, or a JSON number in its place, leaves ok false and the preview counts as
        // damaged.
        const qint64 bytes = resource.value("bytes"_L1).toString().toLongLong(&ok);
        if (!file.isFile() || !ok || file.size() != bytes)
            return false;
    }
    return QFileInfo::exists(entry.maidataPath);
}

} // namespace

// Resource tasks run one at a time. The operation is created at once but started from the queue,
// so it can be cancelled while it waits. The flags are shared by the result callback and the queue
// entry: started says that this task holds the busy slot, done that its result was already given.
NetTaskCancelFunction NetProvider::executeResources(
    NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult)
{
    auto started = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    const QPointer<NetProvider> provider(this);
    // Only a started task frees the slot. One that ends while still queued must leave
    // m_resourceBusy alone, because another task may be running; its queue entry passes the turn
    // on later. The provider is checked after onResult, as that call may destroy it.
    NetTaskResultCallback wrapped = [provider, started, done, onResult = std::move(onResult)](NetTaskResult result) {
        *done = true;
        onResult(std::move(result));
        if (*started && provider) {
            provider->m_resourceBusy = false;
            provider->startNextResourceTask();
        }
    };
    auto* operation = new NetResourceOperation(this, std::move(request), std::move(onEvent), std::move(wrapped));
    const QPointer<NetResourceOperation> guard(operation);
    m_resourceQueue.append([this, guard, started, done] {
        // An operation that has ended or been deleted is skipped, and the slot taken for it is
        // given back at once, else the queue would stall.
        if (!*done && guard) {
            *started = true;
            guard->start();
        } else {
            m_resourceBusy = false;
            startNextResourceTask();
        }
    });
    startNextResourceTask();
    return [guard] {
        if (guard)
            guard->cancel();
    };
}

void NetProvider::startNextResourceTask()
{
    if (m_resourceBusy || m_resourceQueue.isEmpty())
        return;
    // Taken before the timer fires, so a second call in the same turn can't schedule another task.
    // The zero delay lets execute return its cancel function before the task starts, and the timer
    // is dropped if the provider is destroyed first.
    m_resourceBusy = true;
    QTimer::singleShot(0, this, [this, next = m_resourceQueue.takeFirst()] { next(); });
}

// The owner is left for the caller to check. The pointer is valid until m_directories changes.
const NetProvider::DirectoryGrant* NetProvider::directoryGrant(const QString& ref) const
{
    const auto it = m_directories.constFind(ref);
    return it == m_directories.constEnd() ? nullptr : &*it;
}

// Searches each row of the principal's snapshots in turn. When several hold the chart, the first
// met in hash order wins, which need not be the newest.
QJsonObject NetProvider::chartDescriptor(const QString& principal, const QString& chartId) const
{
    for (const QuerySnapshot& snapshot : m_querySnapshots) {
        if (snapshot.owner != principal)
            continue;
        for (const QJsonValue& row : snapshot.rows) {
            if (row.toObject().value("chartId"_L1).toString() == chartId)
                return row.toObject();
        }
    }
    return { { u"chartId"_s, chartId }, { u"title"_s, chartId }, { u"remoteVersion"_s, QJsonValue::Null } };
}

// A zip's size is read from disk now and given as decimal text, as in the preview manifests; a
// folder has neither size nor content type.
QJsonObject NetProvider::registerArtifact(const QString& principal, const QString& path, bool isDirectory)
{
    const QString ref = makePrefixedId(u"artifact_"_s);
    m_artifacts.insert(ref, { principal, path, isDirectory });
    return {
        { u"artifactRef"_s, ref },
        { u"kind"_s, isDirectory ? u"directory"_s : u"file"_s },
        { u"displayName"_s, QFileInfo(path).fileName() },
        { u"contentType"_s, isDirectory ? QJsonValue(QJsonValue::Null) : QJsonValue(u"application/zip"_s) },
        { u"bytes"_s,
            isDirectory ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::number(QFileInfo(path).size())) },
        { u"expiresAt"_s, expiresInAnHour() },
    };
}

// The handle is stored with its own reference inside, so cachedPreview can return it unchanged. A
// new preview under the same key takes over the key, while the entry of the earlier reference is
// left in place here.
QJsonObject NetProvider::registerPreview(
    const QString& principal, const QString& key, const QString& maidataPath, const QJsonObject& manifest)
{
    const QString ref = makePrefixedId(u"preview_"_s);
    const QJsonObject handle {
        { u"previewRef"_s, ref },
        { u"manifest"_s, manifest },
        { u"expiresAt"_s, expiresInAnHour() },
    };
    m_previews.insert(ref, { principal, maidataPath, handle, nowMs() + kPreviewLifetimeMs });
    m_previewsByChart.insert(key, ref);
    return handle;
}

// The tests run from cheap to costly: the entry is dereferenced only once found, and the disk is
// read only for an unexpired preview.
std::optional<QJsonObject> NetProvider::cachedPreview(const QString& key, bool forceRefresh) const
{
    const auto it = m_previews.constFind(m_previewsByChart.value(key));
    if (forceRefresh || it == m_previews.constEnd() || nowMs() >= it->expiresAt || !isPreviewEntryIntact(*it))
        return std::nullopt;
    return it->handle;
}

// Does not look at the files, unlike cachedPreview. An unknown, foreign or expired reference gives
// an empty path.
QString NetProvider::resolvePreviewRef(const QString& principal, const QString& previewRef)
{
    const auto it = m_previews.constFind(previewRef);
    if (it == m_previews.constEnd() || it->owner != principal || nowMs() >= it->expiresAt)
        return {};
    return it->maidataPath;
}

// Resolves folders only: a zip's reference gives an empty path, just like an unknown or foreign
// one.
QString NetProvider::resolveArtifactRef(const QString& principal, const QString& artifactRef)
{
    const auto it = m_artifacts.constFind(artifactRef);
    if (it == m_artifacts.constEnd() || !it->isDirectory || it->owner != principal)
        return {};
    return it->path;
}

} // namespace vorlane::net
