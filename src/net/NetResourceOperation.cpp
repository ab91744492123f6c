/*
 * Runs one preview or download task: for each chart it fetches the resources into a staging
 * folder, publishes that folder on the pool and registers the outcome with the provider. Control
 * passes from `start` to `beginNextChart`, then through the fetch callbacks to `publish` and
 * `onPublished`, which moves on to the next chart. Failures go through `abortChart`, which waits
 * for running transfers before the staging folder is removed. A block or a cancellation ends the
 * whole task, while another failure costs a download only the current chart. `m_onResult` doubles
 * as the sign that the task is still open: `finish` empties it, and late callbacks then do
 * nothing.
 */
#include "net/NetResourceOperation.h"

#include "common/Logging.h"
#include "common/SharedConstants.h"
#include "net/NetEndpoints.h"
#include "net/NetProvider.h"
#include "net/NetTransportPort.h"
#include "net/download/ChartDownloadHelpers.h"
#include "net/internal/PoolTask.h"

#include "app/services/jobs/JobIds.h"

#include <QDir>
#include <QJsonDocument>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

// These index both `shared::chartDownloadResources` and `m_fetches`, so they must match the order
// of that table. Video comes last so that a task without it can simply use a list of three.
constexpr int kTrack = 0;
constexpr int kImage = 1;
constexpr int kChart = 2;
constexpr int kVideo = 3;

// Byte counts travel as decimal strings, and a negative count, meaning unknown, as null: 2048
// becomes "2048" and -1 becomes null.
QJsonValue byteText(qint64 bytes)
{
    return bytes < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::number(bytes));
}

// These codes stop the whole task with a resumable result, instead of failing one chart and going
// on to the next.
bool isBlocking(const QString& code)
{
    return code == "upstream.blocked"_L1 || code == "upstream.rate_limited"_L1;
}

} // namespace

// One mutable set of values for all operations; a change through the returned reference also
// affects operations already running.
NetResourceOperation::Timing& NetResourceOperation::timing()
{
    static Timing values;
    return values;
}

// `m_isPreview` reads the member `m_request`, not the parameter that was moved from, so
// `m_request` has to be declared before it in the class.
NetResourceOperation::NetResourceOperation(
    NetProvider* provider, NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult)
    : QObject(provider)
    , m_provider(provider)
    , m_request(std::move(request))
    , m_onEvent(std::move(onEvent))
    , m_onResult(std::move(onResult))
    , m_isPreview(m_request.operation == "net.previews.prepare"_L1)
{
}

NetResourceOperation::~NetResourceOperation()
{
    // Emptied first, so that a transport callback set off by the cancellations below finds the
    // task closed and does nothing.
    m_onResult = {};
    m_cancelled->store(true);
    cancelTransfers();
    // The pool thread still owns the staging folder until it is done. Once the
    // value was taken the future reads as never started, so only while publishing.
    if (m_publishing)
        m_publishFuture.waitForFinished();
}

// Valid only while `m_chartIndex` points into `m_chartIds`, that is, after `beginNextChart` has
// picked a chart.
QString NetResourceOperation::chartIdText() const
{
    return m_chartIds.at(m_chartIndex).toString();
}

void NetResourceOperation::start()
{
    if (!m_onResult)
        return;
    if (m_cancelled->load())
        return finish(makeProviderError(u"job.cancelled"_s), QJsonValue::Null);
    const QJsonObject& payload = m_request.payload;
    // A resumed task carries on from its earlier result: lists and counters start with those
    // values, so the final summary covers both runs. Without a previous result they start empty
    // and at 0.
    const QJsonObject previous = payload.value("previousResult"_L1).toObject();
    m_manifests = previous.value("manifests"_L1).toArray();
    m_directoryArtifacts = previous.value("directoryArtifacts"_L1).toArray();
    m_zipArtifacts = previous.value("zipArtifacts"_L1).toArray();
    const QJsonObject counts = previous.value("counts"_L1).toObject();
    m_succeeded = counts.value("succeeded"_L1).toInt();
    m_failed = counts.value("failed"_L1).toInt();
    if (payload.value("providerId"_L1) != QJsonValue(u"taviro"_s))
        return finish(makeProviderError(u"capability.unavailable"_s), QJsonValue::Null);

    if (m_isPreview) {
        m_chartIds = QJsonArray { payload.value("chartId"_L1) };
        // The null characters keep neighbouring fields apart; without them chart "12" with version
        // "3" and chart "1" with version "23" would share a key. The principal is part of the key,
        // so previews are not shared between principals.
        m_previewKey = m_request.principal + QChar(u'\0') + payload.value("chartId"_L1).toString() + QChar(u'\0')
            + payload.value("remoteVersion"_L1).toString() + QChar(u'\0')
            + (payload.value("includeVideo"_L1).toBool(true) ? "video"_L1 : "audio"_L1);
        // A hit ends the task here, before a staging folder is made or a request is sent.
        if (const std::optional<QJsonObject> cached
            = m_provider->cachedPreview(m_previewKey, payload.value("forceRefresh"_L1).toBool(false)))
            return finish({}, *cached);
        m_destinationRoot = m_provider->previewRoot().isValid() ? m_provider->previewRoot().path() : QString();
    } else {
        m_chartIds = payload.value("chartIds"_L1).toArray();
        const QJsonObject destination = payload.value("destination"_L1).toObject();
        if (destination.value("kind"_L1).toString() == "managed"_L1) {
            m_destinationRoot = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                + "/net-downloads"_L1;
        } else {
            const NetProvider::DirectoryGrant* grant
                = m_provider->directoryGrant(destination.value("grantRef"_L1).toString());
            // A grant held by another principal gets the same answer as an unknown one.
            if (!grant || grant->owner != m_request.principal)
                return finish(makeProviderError(u"permission.denied"_s), QJsonValue::Null);
            m_destinationRoot = grant->path;
        }
    }
    // The empty root also covers a preview folder that could not be created.
    if (m_destinationRoot.isEmpty() || !QDir().mkpath(m_destinationRoot))
        return finish(makeProviderError(u"file.write_failed"_s), QJsonValue::Null);
    beginNextChart();
}

// Picks the next chart, resets the state kept per chart and starts its fetches. It is entered
// again after each published or failed chart, and ends the task when the list is used up.
void NetResourceOperation::beginNextChart()
{
    if (!m_onResult)
        return;
    // When `pendingIndices` is an array, only charts whose zero-based index it holds are run: [1,
    // 3] skips charts 0 and 2. Without an array all charts run.
    const QJsonValue pending = m_request.payload.value("pendingIndices"_L1);
    while (true) {
        if (m_cancelled->load())
            return finish(makeProviderError(u"job.cancelled"_s), QJsonValue::Null);
        ++m_chartIndex;
        if (m_chartIndex >= m_chartIds.size())
            return finish({}, summary(0));
        if (!pending.isArray() || pending.toArray().contains(QJsonValue(m_chartIndex)))
            break;
    }
    const QString id = chartIdText();
    m_chart = m_provider->chartDescriptor(m_request.principal, id);
    // The version asked for replaces the one in the descriptor, and so ends up in the preview's
    // manifest.
    if (m_isPreview && m_request.payload.contains("remoteVersion"_L1))
        m_chart.insert(u"remoteVersion"_s, m_request.payload.value("remoteVersion"_L1));

    // Shared ownership, because the publication task holds the folder too while it runs on the
    // pool.
    m_stagingDir = std::make_shared<QTemporaryDir>(QDir(m_destinationRoot).filePath(u".vorlane-net-XXXXXX"_s));
    if (!m_stagingDir->isValid()) {
        m_stagingDir.reset();
        // `m_fetches` may still belong to the previous chart here, which is harmless to
        // `failChart`, as it only reports, counts and moves on.
        return failChart(makeProviderError(u"file.write_failed"_s));
    }
    const bool video = m_request.payload.value("includeVideo"_L1).toBool(true);
    m_fetches = QList<ResourceFetch>(video ? 4 : 3);
    // After a failed chart `m_aborting` is still set; without this reset `dispatchFetches` would
    // start nothing for the new one.
    m_aborting = false;
    m_abortReady = false;
    m_abortError = {};
    m_abortPhase.clear();
    m_nextFetch = 0;
    m_completedFetches = 0;
    m_progressFetch = -1;
    m_activeFetches = 0;
    m_lastProgressState.clear();
    m_lastProgressPhase.clear();
    emitItemEvent(u"running"_s, u"download"_s);
    dispatchFetches();
}

// Fills the free slots, one for a preview and two for a download. It is called at the start of a
// chart and after each finished resource. The conditions are tested again on every round because
// `fetchResource` sends an event whose receiver may cancel the task.
void NetResourceOperation::dispatchFetches()
{
    const int limit = m_isPreview ? 1 : 2;
    // With all four resources a download starts the two large ones first.
    static constexpr int withVideoFirst[] = { kTrack, kVideo, kImage, kChart };
    const bool largeFirst = !m_isPreview && m_fetches.size() == 4;
    while (!m_aborting && !m_cancelled->load() && m_activeFetches < limit && m_nextFetch < m_fetches.size()) {
        // `m_nextFetch` is a position in the starting order, not a resource index. With four
        // resources the order is 0, 3, 1, 2; with three it is simply 0, 1, 2.
        const int index = largeFirst ? withVideoFirst[m_nextFetch] : m_nextFetch;
        ++m_nextFetch;
        ++m_activeFetches;
        fetchResource(index);
    }
}

// Starts one attempt for a resource, the first or a retry. A retry reuses the slot its first
// attempt took, so `m_activeFetches` is not touched here.
void NetResourceOperation::fetchResource(int index)
{
    ResourceFetch& fetch = m_fetches[index];
    const shared::ChartDownloadResource& kind = shared::chartDownloadResources.at(index);
    NetHttpRequest request;
    request.url = netResourceUrl(m_provider->baseUrl(), chartIdText(), kind.pathSegment);
    request.headers.append({ QByteArray("Referer"), netSiteAddress(m_provider->baseUrl()).toUtf8() });
    request.downloadPath = QDir(m_stagingDir->path()).filePath(kind.localFileName);
    request.timeoutMs = m_isPreview ? timing().previewTimeoutMs : timing().downloadTimeoutMs;
    request.initialTimeoutMs = m_isPreview ? 0 : timing().downloadFirstTimeoutMs;
    request.maxBytes = index == kChart ? qint64(16777216) : qint64(4294967296);
    request.requireBody = true;
    request.allowDeclaredEmpty
        = index == kChart && m_request.payload.value("emptyChartPolicy"_L1).toString() == "allow_declared_empty"_L1;
    // Read before `lastError` is cleared below. A retry after a timeout or network error asks for
    // a fresh connection; one after a server error does not.
    const QString lastCode = fetch.lastError.value("code"_L1).toString();
    request.freshConnection = !m_isPreview && (lastCode == "upstream.timeout"_L1 || lastCode == "upstream.network"_L1);

    ++fetch.attempt;
    fetch.lastError = {};
    // Progress starts over with each attempt, so the sum shown for the chart can go down after a
    // retry.
    fetch.bytesReceived = 0;
    fetch.bytesTotal = -1;
    fetch.lastProgressLogMs = -1;
    emitItemProgress(false);
    // The event just sent may have led its receiver to cancel the task, and then no transfer may
    // start.
    if (m_aborting || m_cancelled->load())
        return;
    logLine(u"request_started"_s,
        { { u"resource"_s, kind.key }, { u"attempt"_s, fetch.attempt },
            { u"freshConnection"_s, request.freshConnection } });
    // Counts open transfers, unlike `m_activeFetches`, which also includes resources waiting for a
    // retry. `completeAbort` needs this number at 0.
    ++m_transfersInFlight;
    // The callbacks may come after the operation is gone, so they hold a guarded pointer instead
    // of `this`.
    const QPointer<NetResourceOperation> self(this);
    fetch.cancelTransfer = m_provider->transport().request(
        std::move(request),
        [self, index](NetHttpResponse response) {
            if (self && self->m_onResult)
                self->onFetchFinished(index, std::move(response));
        },
        [self, index](qint64 received, qint64 total) {
            if (self && self->m_onResult)
                self->onFetchProgress(index, received, total);
        });
}

void NetResourceOperation::onFetchProgress(int index, qint64 received, qint64 total)
{
    if (m_aborting)
        return;
    ResourceFetch& fetch = m_fetches[index];
    fetch.bytesReceived = received;
    fetch.bytesTotal = total;
    if (!m_isPreview && logging::LogSwitches::runtimeDebugOutput.load()) {
        const qint64 now = m_provider->nowMs();
        // The -1 set at the start of an attempt lets its first progress line through at once;
        // later ones keep 5000 ms apart for each resource.
        if (fetch.lastProgressLogMs < 0 || now - fetch.lastProgressLogMs >= 5000) {
            fetch.lastProgressLogMs = now;
            logLine(u"request_progress"_s,
                { { u"resource"_s, shared::chartDownloadResources.at(index).key }, { u"attempt"_s, fetch.attempt },
                    { u"bytes"_s, received }, { u"bytesTotal"_s, total } });
        }
    }
    emitItemProgress(true);
}

// Settles one attempt. While aborting it only reports the end of the transfer; otherwise it stores
// an entry, plans a retry or aborts the chart, and after a stored entry it publishes or fills the
// free slot.
void NetResourceOperation::onFetchFinished(int index, NetHttpResponse response)
{
    ResourceFetch& fetch = m_fetches[index];
    const QString name = shared::chartDownloadResources.at(index).key;
    fetch.cancelTransfer = {};
    --m_transfersInFlight;
    const QString code = response.error.value("code"_L1).toString();
    logLine(u"request_finished"_s,
        { { u"resource"_s, name }, { u"attempt"_s, fetch.attempt }, { u"status"_s, response.status },
            { u"error"_s, code }, { u"bytes"_s, response.bytesReceived }, { u"elapsedMs"_s, response.elapsedMs },
            { u"http2"_s, response.http2 } });
    const bool blocking = isBlocking(code);
    if (m_aborting) {
        // A block seen while aborting makes the abort a block.
        if (blocking && m_abortPhase.isEmpty()) {
            m_abortError = response.error;
            m_abortPhase = name;
        }
        return completeAbort();
    }
    if (response.cancelled)
        return cancel();
    if (blocking)
        return abortChart(response.error, name);
    // Tested before the general error branch, because a missing video is a valid outcome. It
    // counts as a finished resource of 0 bytes, which keeps the chart's total known.
    if (index == kVideo && response.status == 404) {
        fetch.entry = { { u"kind"_s, u"video"_s }, { u"state"_s, u"absent"_s } };
        fetch.bytesReceived = 0;
        fetch.bytesTotal = 0;
    } else if (response.error.isEmpty()) {
        fetch.entry = {
            { u"kind"_s, name },
            { u"state"_s, u"present"_s },
            { u"relativeName"_s, shared::chartDownloadResources.at(index).localFileName },
            { u"bytes"_s, QString::number(response.bytesReceived) },
            { u"contentType"_s,
                response.contentType.isEmpty() ? u"application/octet-stream"_s
                                               : QString::fromLatin1(response.contentType) },
            { u"acceptedDeclaredEmpty"_s, response.declaredEmpty },
        };
        fetch.bytesReceived = response.bytesReceived;
        fetch.bytesTotal = response.bytesReceived;
    } else {
        // A download gives up after its second attempt if that one timed out, while network and
        // server errors allow three. A first timeout gives 1 < 2 and a retry; the next gives 2 <
        // 2, which is false, and the chart fails.
        const int limit = (!m_isPreview && code == "upstream.timeout"_L1) ? 2 : 3;
        const bool retryable
            = code == "upstream.timeout"_L1 || code == "upstream.network"_L1 || response.status >= 500;
        if (fetch.attempt < limit && retryable) {
            fetch.lastError = response.error;
            emitItemProgress(false);
            // The timer can outlive the chart it was set for. Comparing the index keeps an old
            // retry from fetching into the staging folder of a later chart.
            const int chart = m_chartIndex;
            QTimer::singleShot(timing().retryDelayMs, this, [this, index, chart] {
                if (m_onResult && !m_aborting && !m_cancelled->load() && m_chartIndex == chart)
                    fetchResource(index);
            });
        } else {
            // The empty phase marks an ordinary failure for `completeAbort`, whereas a block
            // passes the resource name.
            abortChart(response.error, {});
        }
        return;
    }
    --m_activeFetches;
    // Counts the unbroken run of finished resources from index 0. If video (3) ends first, nothing
    // moves; track (0) raises the count to 1 and image (1) to 2. Then chart (2) takes it past
    // video to 4, and the chart is published.
    if (index == m_completedFetches) {
        while (m_completedFetches < m_fetches.size() && !m_fetches[m_completedFetches].entry.isEmpty())
            ++m_completedFetches;
        if (m_completedFetches == m_fetches.size())
            return publish();
    }
    emitItemProgress(false);
    dispatchFetches();
}

void NetResourceOperation::emitItemProgress(bool throttled)
{
    if (m_isPreview || m_fetches.isEmpty())
        return;
    // Stays with the resource shown last for as long as it is in progress, so two parallel
    // transfers do not make the phase jump back and forth. Otherwise the loop below picks the
    // first one in progress.
    int current = (m_progressFetch >= 0 && m_fetches[m_progressFetch].inProgress()) ? m_progressFetch
                                                                                     : m_completedFetches;
    qint64 received = 0;
    qint64 total = 0;
    for (int i = 0; i < m_fetches.size(); ++i) {
        const ResourceFetch& walked = m_fetches[i];
        const bool currentBusy = current < m_fetches.size() && m_fetches[current].inProgress();
        if (!currentBusy && walked.inProgress())
            current = i;
        received += walked.bytesReceived;
        // One unknown length makes the whole total unknown, and it stays so: lengths of 500, -1
        // and 300 give 500, then -1, then -1.
        if (total >= 0)
            total = walked.bytesTotal < 0 ? -1 : total + walked.bytesTotal;
    }
    current = std::min(current, int(m_fetches.size()) - 1);
    m_progressFetch = current;
    const ResourceFetch& shown = m_fetches[current];
    const QString state = shown.lastError.isEmpty() ? u"running"_s : u"retry_wait"_s;
    const QString phase = shared::chartDownloadResources.at(current).key;
    // Plain byte counts at most every 100 ms; a change of state or phase goes at once.
    if (throttled && state == m_lastProgressState && phase == m_lastProgressPhase && m_sinceProgressEvent.isValid()
        && m_sinceProgressEvent.elapsed() < timing().progressIntervalMs)
        return;
    // Restarted by events that skipped the throttle as well, so plain byte counts wait a full
    // interval after any progress event.
    m_sinceProgressEvent.start();
    m_lastProgressState = state;
    m_lastProgressPhase = phase;
    QJsonObject details {
        { u"bytesReceived"_s, byteText(received) },
        { u"bytesTotal"_s, byteText(total) },
        { u"attempt"_s, shown.attempt },
    };
    if (shown.inProgress())
        details.insert(u"fileProgress"_s,
            QJsonObject { { u"bytesReceived"_s, byteText(shown.bytesReceived) },
                { u"bytesTotal"_s, byteText(shown.bytesTotal) } });
    emitItemEvent(state, phase, shown.lastError, details);
}

// Stops new fetches, progress and retries at once, but cancels the transfers from the event loop,
// because the caller may be inside a transport callback. The first error wins, except that a block
// seen later can replace an ordinary failure.
void NetResourceOperation::abortChart(const QJsonObject& error, const QString& phase)
{
    if (m_aborting)
        return;
    m_aborting = true;
    m_abortError = error;
    m_abortPhase = phase;
    QTimer::singleShot(0, this, [this] {
        cancelTransfers();
        m_abortReady = true;
        completeAbort();
    });
}

void NetResourceOperation::completeAbort()
{
    // Called by the timer in `abortChart` and by each transfer that ends during the abort;
    // whichever comes last gets through. Waiting for all transfers matters because they write into
    // the staging folder that is removed next. Clearing the flag makes sure this runs once.
    if (!m_abortReady || m_transfersInFlight > 0)
        return;
    m_abortReady = false;
    // Tested first, so a cancellation that arrives during an abort overrides the failure or block
    // that began it.
    if (m_cancelled->load())
        return discardStaging([this] { finish(makeProviderError(u"job.cancelled"_s), QJsonValue::Null); });
    if (m_abortPhase.isEmpty())
        return failChart(m_abortError);
    discardStaging([this] {
        emitItemEvent(u"blocked"_s, m_abortPhase, m_abortError);
        finish(m_abortError, QJsonValue::Null, true);
    });
}

void NetResourceOperation::failChart(const QJsonObject& error)
{
    emitItemEvent(u"failed"_s, u"download"_s, error);
    ++m_failed;
    discardStaging([this, error] {
        if (m_isPreview)
            return finish(error, QJsonValue::Null);
        beginNextChart();
    });
}

// Removes the staging folder on the pool and then runs `next`. With no folder left `next` still
// runs from the event loop, so a series of charts that cannot get a staging folder does not nest
// calls ever deeper.
void NetResourceOperation::discardStaging(std::function<void()> next)
{
    std::shared_ptr<QTemporaryDir> staging = std::exchange(m_stagingDir, nullptr);
    if (!staging) {
        QTimer::singleShot(0, this, std::move(next));
        return;
    }
    runOnPool(
        this,
        [staging = std::move(staging)]() mutable {
            staging.reset();
            return true;
        },
        [next = std::move(next)](bool) { next(); });
}

void NetResourceOperation::cancelTransfers()
{
    for (ResourceFetch& fetch : m_fetches) {
        // Each function is taken out before it is called, so it runs once even if the call leads
        // back here.
        if (auto cancelTransfer = std::exchange(fetch.cancelTransfer, {}))
            cancelTransfer();
    }
}

void NetResourceOperation::cancel()
{
    if (!m_onResult)
        return;
    m_cancelled->store(true);
    // A publication in progress sees the flag itself.
    if (!m_publishing)
        abortChart(makeProviderError(u"job.cancelled"_s), {});
}

// Hands the finished resources to the pool. The task gets its own copies of the payload and
// manifest, but shares the staging folder and the cancel flag with this object, so a later
// `cancel` reaches it.
void NetResourceOperation::publish()
{
    m_publishing = true;
    logLine(u"save_started"_s, {});
    emitItemEvent(u"running"_s, u"publish"_s);
    const QString id = chartIdText();
    PublicationTask task;
    task.stagingDir = m_stagingDir;
    task.cancelled = m_cancelled;
    task.payload = m_request.payload;
    task.targetPath = m_isPreview
        ? QDir(m_destinationRoot).filePath(makePrefixedId(u"preview_"_s))
        : chartDownloadFolderPath(m_destinationRoot, m_chart.value("title"_L1).toString(), id);
    QJsonArray resources;
    // In index order, whatever order the transfers ended in.
    for (const ResourceFetch& fetch : std::as_const(m_fetches))
        resources.append(fetch.entry);
    task.manifest = {
        { u"providerId"_s, u"taviro"_s },
        { u"chartId"_s, m_chartIds.at(m_chartIndex) },
        { u"remoteVersion"_s, m_chart.value("remoteVersion"_L1) },
        { u"resources"_s, resources },
    };
    task.createZip = !m_isPreview && m_request.payload.value("createZip"_L1).toBool(false);
    m_publishFuture = runOnPool(
        this, [task = std::move(task)]() mutable { return runPublication(std::move(task)); },
        [this](Publication publication) { onPublished(std::move(publication)); });
}

void NetResourceOperation::onPublished(Publication publication)
{
    m_publishing = false;
    const QString code = publication.error.value("code"_L1).toString();
    QJsonObject saved;
    if (!code.isEmpty())
        saved.insert(u"error"_s, code);
    logLine(u"save_finished"_s, saved);
    if (!m_onResult)
        return;
    // Kept apart from other errors, since `failChart` would count the chart as failed and go on to
    // the next one.
    if (code == "job.cancelled"_L1)
        return discardStaging([this, error = publication.error] { finish(error, QJsonValue::Null); });
    if (!code.isEmpty())
        return failChart(publication.error);
    if (m_isPreview) {
        const QString maidata = QDir(publication.directory).filePath(u"maidata.txt"_s);
        m_stagingDir.reset();
        return finish({},
            m_provider->registerPreview(m_request.principal, m_previewKey, maidata, publication.manifest));
    }
    const QJsonObject folder = m_provider->registerArtifact(m_request.principal, publication.directory, true);
    m_directoryArtifacts.append(folder);
    QJsonArray artifacts { folder };
    if (!publication.zipPath.isEmpty()) {
        const QJsonObject zip = m_provider->registerArtifact(m_request.principal, publication.zipPath, false);
        artifacts.append(zip);
        m_zipArtifacts.append(zip);
    }
    m_manifests.append(publication.manifest);
    ++m_succeeded;
    emitItemEvent(u"succeeded"_s, u"complete"_s, {}, {}, artifacts);
    m_stagingDir.reset();
    // A chart whose publication succeeded is registered and counted before the cancellation is
    // honoured, so the final summary includes it.
    if (m_cancelled->load())
        return finish(makeProviderError(u"job.cancelled"_s), QJsonValue::Null);
    QTimer::singleShot(timing().nextChartDelayMs, this, [this] { beginNextChart(); });
}

void NetResourceOperation::emitItemEvent(const QString& state, const QString& phase, const QJsonObject& error,
    const QJsonObject& details, const QJsonArray& artifacts)
{
    if (m_isPreview || !m_onEvent)
        return;
    m_onEvent({ m_chartIndex, state, phase, error, details, artifacts });
}

// The total covers the full list, including charts a resumed task skips, and the success and
// failure counts include those of the previous result.
QJsonObject NetResourceOperation::summary(int pending) const
{
    QJsonArray itemIds;
    for (const QString& id : m_request.itemIds)
        itemIds.append(id);
    return {
        { u"itemIds"_s, itemIds },
        { u"counts"_s,
            QJsonObject {
                { u"total"_s, m_chartIds.size() },
                { u"succeeded"_s, m_succeeded },
                { u"failed"_s, m_failed },
                { u"pending"_s, pending },
                { u"cancelled"_s, 0 },
                { u"skipped"_s, 0 },
                { u"unknown"_s, 0 },
            } },
        { u"manifests"_s, m_manifests },
        { u"directoryArtifacts"_s, m_directoryArtifacts },
        { u"zipArtifacts"_s, m_zipArtifacts },
    };
}

void NetResourceOperation::finish(const QJsonObject& error, QJsonValue result, bool resumable)
{
    if (!m_onResult)
        return;
    // A download that ends early still reports what it achieved. With 10 charts, 6 succeeded and 1
    // failed, 3 are given as pending.
    if (!m_isPreview && result.isNull())
        result = summary(int(m_chartIds.size()) - m_failed - m_succeeded);
    // Taken out before the call, so a second `finish` has no effect even when it comes from within
    // the callback. The callback may also destroy this object, which is why the guarded pointer is
    // checked before `deleteLater`.
    NetTaskResultCallback onResult = std::exchange(m_onResult, {});
    const QPointer<NetResourceOperation> self(this);
    onResult({ std::move(result), error, resumable });
    if (self)
        deleteLater();
}

// Needs a current chart, as it looks up the chart's id by index. The logged item number starts at
// 1, while events and `pendingIndices` count from 0.
void NetResourceOperation::logLine(const QString& event, QJsonObject fields) const
{
    if (m_isPreview || !logging::LogSwitches::runtimeDebugOutput.load())
        return;
    fields.insert(u"event"_s, event);
    fields.insert(u"chartId"_s, m_chartIds.at(m_chartIndex));
    fields.insert(u"item"_s, m_chartIndex + 1);
    fields.insert(u"total"_s, m_chartIds.size());
    logging::writeLogLine(logging::LogChannel::Runtime, u"net/download"_s,
        QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
}

} // namespace vorlane::net
