/*
 * Routes the operations of the chart-sharing client: execute starts long-running ones as child
 * objects that report through callbacks, while call answers short ones at once. Both refuse with
 * "capability.unavailable" when the base address is not usable. The provider holds the state that
 * outlasts an operation, such as the tables of previews and granted directories, whose entries are
 * tied to the principal they belong to. It also owns a locked preview folder for this run and
 * clears away those that earlier runs left behind.
 */
#include "net/NetProvider.h"

#include "app/services/jobs/JobIds.h"
#include "common/ProcessFolderLock.h"
#include "net/NetAccountOperation.h"
#include "net/NetEndpoints.h"
#include "net/NetQueryOperation.h"
#include "net/NetScanOperation.h"
#include "net/NetUploadOperation.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

// The ids supportsOperation accepts. The list in providerDescriptor is written out separately and
// leaves out "net.providers.list", the call that returns it, so a new operation has to be entered
// in both.
const QStringList& supportedIds()
{
    static const QStringList ids { u"net.queries.create"_s, u"net.probes.create"_s, u"net.queries.results"_s,
        u"net.providers.list"_s, u"net.downloads.create"_s, u"net.previews.prepare"_s, u"net.previews.release"_s,
        u"net.uploads.scan"_s, u"net.uploads.create"_s, u"net.accounts.login"_s, u"net.accounts.list"_s,
        u"net.accounts.logout"_s };
    return ids;
}

const QString kPreviewFolderPrefix = u"net-preview-"_s;
const QString kPreviewLockName = u"owner.lock"_s;
// A preview folder without a lock is taken for one still being made unless it
// is at least this old (folders of versions before the lock have none).
constexpr qint64 kLocklessFolderAgeMs = 60 * 60 * 1000;

// Preview folders of runs that ended without removing theirs (a crash, a kill):
// each run holds a lock in its own, so one whose lock a dead process left is
// no one's any more.
void removeAbandonedPreviewFolders(const QString& cache, const QString& own)
{
    const QString ownPath = QFileInfo(own).absoluteFilePath();
    const auto lockless = [](const QString& path) { return !QFileInfo::exists(QDir(path).filePath(kPreviewLockName)); };
    const QDir folder(cache);
    const QStringList names
        = folder.entryList({ kPreviewFolderPrefix + u'*' }, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        // Skips this run's own folder and the locked ones, which are handled after the loop by the
        // state of their lock.
        if (QFileInfo(path).absoluteFilePath() == ownPath || !lockless(path))
            continue;
        // The limit is 3600000 ms: a lockless folder changed 59 minutes ago stays, one changed 61
        // minutes ago goes. A time that cannot be read, or one in the future, which gives a
        // negative age, keeps the folder.
        const QDateTime changed = QFileInfo(path).lastModified();
        if (changed.isValid() && changed.msecsTo(QDateTime::currentDateTime()) >= kLocklessFolderAgeMs)
            QDir(path).removeRecursively();
    }
    // The predicate is true for the run's own folder and for lockless ones. The latter may belong
    // to another process that has made its folder but not yet its lock, so age alone decides about
    // them.
    removeFoldersOfGoneProcesses(cache, kPreviewFolderPrefix + u'*', kPreviewLockName,
        [&](const QString& path) { return QFileInfo(path).absoluteFilePath() == ownPath || lockless(path); });
}

} // namespace

// The message repeats the code, and only "upstream.network" is marked retryable:
// "permission.denied", for example, gives false.
QJsonObject makeProviderError(const QString& code)
{
    return QJsonObject {
        { u"code"_s, code },
        { u"message"_s, code },
        { u"retryable"_s, code == "upstream.network"_L1 },
    };
}

// The usability check reads the member m_baseUrl, as the parameter has been moved from by then.
// Members are initialised in the order of their declaration, so m_baseUrl has to stay declared
// before m_baseUsable.
NetProvider::NetProvider(NetTransportPort& transport, QObject* parent, QUrl baseUrl, Clock clock)
    : QObject(parent)
    , m_transport(transport)
    , m_baseUrl(std::move(baseUrl))
    , m_baseUsable(isSecureOrLoopbackUrl(m_baseUrl))
    , m_clock(std::move(clock))
    , m_chartListCache([this] { return nowMs(); })
{
    // Without a clock passed in, nowMs counts from here, and the chart list cache takes its time
    // from nowMs.
    m_elapsed.start();
    // The base carries a password equivalent and the sign-in cookies: never in the clear.
    if (!m_baseUsable)
        qWarning("net: the chart-sharing base address is neither https nor loopback http; chart sharing is off");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // QTemporaryDir does not create missing parent folders, so the cache folder has to exist
    // before the preview root is made in it.
    QDir().mkpath(cache);
    m_previewRoot = std::make_unique<QTemporaryDir>(QDir(cache).filePath(kPreviewFolderPrefix + u"XXXXXX"_s));
    if (m_previewRoot->isValid()) {
        m_previewLock = takeProcessFolderLock(m_previewRoot->filePath(kPreviewLockName));
    }
    // Runs after the own folder is made and locked, because its path is what exempts it from the
    // removal.
    removeAbandonedPreviewFolders(cache, m_previewRoot->path());
}

NetProvider::~NetProvider()
{
    // The running operations go first, while the tables and the transport are still there.
    const QObjectList operations = children();
    // Works on a copy of the child list, since each deleted child takes itself out of the parent's
    // own list.
    qDeleteAll(operations);
}

// A clock passed to the constructor takes precedence. Otherwise the value is the milliseconds
// since construction, so it is good for measuring spans but is no time of day.
qint64 NetProvider::nowMs() const
{
    return m_clock ? m_clock() : m_elapsed.elapsed();
}

bool NetProvider::supportsOperation(const QString& operation) const
{
    return supportedIds().contains(operation);
}

// "available" can be a constant because call returns this descriptor only after its check of the
// base address. The byte limit is a decimal string and equals the default of
// NetHttpRequest::maxBytes, so the two should change together.
QJsonArray NetProvider::providerDescriptor()
{
    return QJsonArray { QJsonObject {
        { u"providerId"_s, u"taviro"_s },
        { u"protocolVersion"_s, u"api3"_s },
        { u"available"_s, true },
        { u"supportedOperations"_s,
            QJsonArray { u"net.queries.create"_s, u"net.queries.results"_s, u"net.probes.create"_s,
                u"net.downloads.create"_s, u"net.previews.prepare"_s, u"net.previews.release"_s,
                u"net.accounts.login"_s, u"net.accounts.list"_s, u"net.accounts.logout"_s, u"net.uploads.scan"_s,
                u"net.uploads.create"_s } },
        { u"resources"_s, QJsonArray { u"chart"_s, u"track"_s, u"image"_s, u"video"_s } },
        { u"requiresAccount"_s, false },
        { u"limits"_s, QJsonObject { { u"queryResponseBytes"_s, u"16777216"_s } } },
    } };
}

// Reports a failure through the event loop, so the caller has the return value of execute before
// its callback runs. The provider is the timer's context: if it is destroyed first, the callback
// is not called. The returned cancel function is empty and cannot stop the report.
NetTaskCancelFunction NetProvider::deliverLater(NetTaskResultCallback onResult, const QString& code)
{
    QTimer::singleShot(0, this, [onResult = std::move(onResult), code] {
        if (onResult)
            onResult({ QJsonValue::Null, makeProviderError(code), false });
    });
    return {};
}

NetTaskCancelFunction NetProvider::execute(
    NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult)
{
    if (!m_baseUsable)
        return deliverLater(std::move(onResult), u"capability.unavailable"_s);
    // Refers into request, so it must not be read after the request has been moved on; each branch
    // below returns right after its move.
    const QString& operation = request.operation;
    // The prefix sends every "net.uploads." id this way, not just the listed ones.
    if (operation == "net.accounts.login"_L1 || operation.startsWith("net.uploads."_L1))
        return executeUploadOperation(std::move(request), std::move(onEvent), std::move(onResult));
    if (operation == "net.downloads.create"_L1 || operation == "net.previews.prepare"_L1)
        return executeResources(std::move(request), std::move(onEvent), std::move(onResult));
    if (operation == "net.queries.create"_L1 || operation == "net.probes.create"_L1
        || operation == "net.queries.suggest"_L1)
        return executeQuery(std::move(request), std::move(onEvent), std::move(onResult));
    // Ids that only call answers, such as "net.queries.results", end here as well.
    return deliverLater(std::move(onResult), u"capability.unavailable"_s);
}

// Each operation is a child of the provider and starts from a zero timer, after this method has
// returned. The operation is also the timer's context, so deleting it earlier drops the start. The
// cancel function holds a QPointer and does nothing once the operation is gone.
NetTaskCancelFunction NetProvider::executeUploadOperation(
    NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult)
{
    if (request.operation == "net.uploads.scan"_L1) {
        auto* operation = new NetScanOperation(this, std::move(request), std::move(onResult));
        QTimer::singleShot(0, operation, [operation] { operation->start(); });
        return [guard = QPointer<NetScanOperation>(operation)] {
            if (guard)
                guard->cancel();
        };
    }
    if (request.operation == "net.accounts.login"_L1) {
        auto* operation = new NetAccountOperation(this, std::move(request), std::move(onEvent), std::move(onResult));
        QTimer::singleShot(0, operation, [operation] { operation->start(); });
        return [guard = QPointer<NetAccountOperation>(operation)] {
            if (guard)
                guard->cancel();
        };
    }
    // Whatever is neither a scan nor a login becomes an upload, including an unlisted id with the
    // "net.uploads." prefix.
    auto* operation = new NetUploadOperation(this, std::move(request), std::move(onEvent), std::move(onResult));
    QTimer::singleShot(0, operation, [operation] { operation->start(); });
    return [guard = QPointer<NetUploadOperation>(operation)] {
        if (guard)
            guard->cancel();
    };
}

// One operation class serves queries, probes and suggestions; the request it receives still
// carries the id that tells them apart. Start and cancel work as in executeUploadOperation.
NetTaskCancelFunction NetProvider::executeQuery(
    NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult)
{
    auto* operation = new NetQueryOperation(this, std::move(request), std::move(onEvent), std::move(onResult));
    QTimer::singleShot(0, operation, [operation] { operation->start(); });
    return [guard = QPointer<NetQueryOperation>(operation)] {
        if (guard)
            guard->cancel();
    };
}

// Returns its result directly, without callbacks or a cancel function. The error object stays
// empty on success, and a failure carries a null value beside its error.
NetCallResult NetProvider::call(const QString& principal, const QString& operation, const QJsonObject& payload)
{
    if (!m_baseUsable)
        return { QJsonValue::Null, makeProviderError(u"capability.unavailable"_s) };
    if (operation.startsWith("net.accounts."_L1))
        return handleAccountCall(principal, operation, payload);
    if (operation == "net.previews.release"_L1)
        return releasePreview(principal, payload);
    if (operation == "net.queries.results"_L1)
        return queryResultsPage(principal, payload);
    if (operation == "net.providers.list"_L1)
        return { providerDescriptor(), {} };
    return { QJsonValue::Null, makeProviderError(u"capability.unavailable"_s) };
}

NetCallResult NetProvider::releasePreview(const QString& principal, const QJsonObject& payload)
{
    const QString ref = payload.value("previewRef"_L1).toString();
    // An unknown reference and one of another principal get the same answer, so a caller cannot
    // learn that a foreign preview exists. A payload without "previewRef" gives an empty string
    // and is looked up like any other reference.
    const auto it = m_previews.constFind(ref);
    // The expiry does not matter here: a stale entry is released like a live one.
    if (it == m_previews.constEnd() || it->owner != principal)
        return { QJsonValue::Null, makeProviderError(u"permission.denied"_s) };
    // The entry is gone after this, so releasing the same reference again is denied.
    m_previews.remove(ref);
    return { QJsonObject { { u"released"_s, true } }, {} };
}

// The caller has to fill in the entry's owner beforehand, because releasePreview compares it with
// the principal.
QString NetProvider::rememberPreview(PreviewEntry entry)
{
    const QString ref = makePrefixedId(u"preview_"_s);
    m_previews.insert(ref, std::move(entry));
    return ref;
}

// Exchanges a folder path for a reference bound to the principal; an empty result means refusal.
QString NetProvider::grantDirectory(const QString& principal, const QString& path)
{
    const QString folder = QDir::fromNativeSeparators(path.trimmed());
    const QFileInfo info(folder);
    // A relative path is refused because its meaning would depend on the working directory. A file
    // or a missing folder fails isDir.
    if (principal.isEmpty() || folder.isEmpty() || info.isRelative() || !info.isDir())
        return {};
    const QString ref = makePrefixedId(u"directory_"_s);
    // Stores the path with symbolic links resolved, so a link that is redirected later does not
    // change which folder the reference names.
    m_directories.insert(ref, { principal, info.canonicalFilePath() });
    return ref;
}

} // namespace vorlane::net
