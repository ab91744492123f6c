/*
 * Uploads the chosen items of a plan one after another, as one batch per provider and account. For
 * each item, next freezes the files on the pool, onFrozen takes the outcome, send waits for its
 * turn and posts, and onReply decides whether to go on, retry or stop. The provider holds the
 * state shared between batches: the upload lock, the spacing time and the rate-limit time. The
 * steps run on the GUI thread, and an empty m_onResult marks the batch as over, which late timers
 * and callbacks check first.
 */
#include "net/NetUploadOperation.h"

#include "common/Logging.h"
#include "net/NetAccountOperation.h"
#include "net/NetEndpoints.h"
#include "net/NetProvider.h"
#include "net/NetTransportPort.h"
#include "net/chartlist/ChartSummary.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

// The longest wait a batch sits through; beyond it the batch ends as resumable.
constexpr qint64 kHourMs = 3600000;

// The file name sent depends on the kind, not on the local name. An image keeps just its last
// suffix in lower case, so "Cover.Final.PNG" becomes "bg.png". Any kind not tested here gets the
// video name.
QString uploadFileName(const QString& kind, const QString& path)
{
    if (kind == "chart"_L1)
        return u"maidata.txt"_s;
    if (kind == "track"_L1)
        return u"track.mp3"_s;
    if (kind == "image"_L1)
        return "bg."_L1 + QFileInfo(path).suffix().toLower();
    return u"pv.mp4"_s;
}

} // namespace

// m_accountRef is read from the m_request member, since the parameter has been moved from by then;
// m_request must therefore be declared before it.
NetUploadOperation::NetUploadOperation(
    NetProvider* provider, NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult)
    : QObject(provider)
    , m_provider(provider)
    , m_request(std::move(request))
    , m_onEvent(std::move(onEvent))
    , m_onResult(std::move(onResult))
    , m_accountRef(m_request.payload.value("accountRef"_L1).toString())
{
}

NetUploadOperation::~NetUploadOperation()
{
    // With the callback gone, no step can report or go on. The provider is still told that the
    // batch is over, or the account and the upload lock would stay taken.
    m_onResult = {};
    m_cancelFlag->store(true);
    if (auto cancelRequest = std::exchange(m_cancelRequest, {}))
        cancelRequest();
    m_freezeWatcher.disconnect(this);
    m_freezeWatcher.waitForFinished();
    if (m_registered) {
        m_provider->clearAccountTask(m_accountRef);
        m_provider->setUploadActive(false);
    }
}

QString NetUploadOperation::currentItemId() const
{
    // The index walks m_queue but the id comes from the request's itemIds, so both must have the
    // same order. Before the first item and after the last the id is empty, as in the
    // "queue_start" line.
    return m_currentIndex >= 0 && m_currentIndex < m_request.itemIds.size() ? m_request.itemIds.at(m_currentIndex)
                                                                            : QString();
}

bool NetUploadOperation::logLine(const QString& phase, int status, const QString& code) const
{
    // The result tells whether the line was written, and callers stop uploading when it wasn't.
    // All values go into one arg call, so a "%4" inside an item id isn't taken for a placeholder.
    return logging::appendNetUploadLogLine(
        u"phase=%1 item=%2 status=%3 code=%4"_s.arg(phase, currentItemId(), QString::number(status), code));
}

void NetUploadOperation::itemEvent(
    const QString& state, const QString& phase, const QJsonObject& error, const QJsonObject& details)
{
    if (m_onEvent)
        m_onEvent({ m_currentIndex, state, phase, error, details, {} });
}

void NetUploadOperation::retryWaitEvent(const QString& phase, const QJsonObject& error, qint64 waitMs)
{
    itemEvent(u"retry_wait"_s, phase, error,
        { { u"retryAt"_s, utcMillisecondText(QDateTime::currentDateTimeUtc().addMSecs(waitMs)) } });
}

void NetUploadOperation::start()
{
    // A batch cancelled before it started has already delivered its result.
    if (!m_onResult)
        return;
    const NetProvider::AccountEntry* account = m_provider->account(m_accountRef);
    const NetProvider::UploadPlan* plan = m_provider->uploadPlan(m_request.payload.value("uploadPlanRef"_L1).toString());
    if (!account || !plan || account->owner != m_request.principal || plan->owner != m_request.principal)
        return finish(makeUploadError(u"permission.denied"_s), false);
    if (m_provider->nowMs() >= plan->expiresAtMs)
        return finish(makeUploadError(u"query.expired"_s), false);
    // These checks come before m_registered is set, so finishing here leaves the lock of the
    // other, running batch alone.
    if (m_provider->uploadActive() || m_provider->hasAccountTask(m_accountRef))
        return finish(makeUploadError(u"job.invalid_state"_s), false);
    // The payload's order becomes the upload order. One id missing from the plan refuses the whole
    // batch before anything is sent. Items are copied, so the queue doesn't depend on the plan
    // living on.
    for (const QJsonValue& id : m_request.payload.value("orderedItemIds"_L1).toArray()) {
        const auto found = std::find_if(plan->items.cbegin(), plan->items.cend(),
            [&id](const UploadPlanItem& item) { return item.item.value("itemId"_L1) == id; });
        if (found == plan->items.cend())
            return finish(makeUploadError(u"request.invalid"_s), false);
        m_queue.append(*found);
    }
    if (!logLine(u"queue_start"_s, 0, {}))
        return finish(makeUploadError(u"diagnostic.unavailable"_s), false);
    m_provider->setAccountTask(m_accountRef, m_request.principal, [guard = QPointer<NetUploadOperation>(this)] {
        if (guard)
            guard->cancel();
    });
    m_registered = true;
    m_provider->setUploadActive(true);
    next();
}

void NetUploadOperation::next()
{
    if (!m_onResult || m_cancelFlag->load())
        return finish(makeUploadError(u"job.cancelled"_s), false);
    ++m_currentIndex;
    // The retry count starts again for each item, so every item gets its own single retry after a
    // rate limit.
    m_rateLimitRetries = 0;
    m_frozen = {};
    // The end of the queue is reported without an error even if items failed; the counts in the
    // result show those.
    if (m_currentIndex == m_queue.size())
        return finish({}, false);
    itemEvent(u"running"_s, u"validate"_s);
    // Connected anew for each item and disconnected in onFrozen. Without the disconnect, the
    // second item would run onFrozen twice, the third three times.
    connect(&m_freezeWatcher, &QFutureWatcherBase::finished, this, &NetUploadOperation::onFrozen);
    m_freezeWatcher.setFuture(QtConcurrent::run(
        [item = m_queue.at(m_currentIndex), flag = m_cancelFlag] { return freezeUploadItem(item, flag); }));
}

void NetUploadOperation::onFrozen()
{
    m_freezeWatcher.disconnect(this);
    if (!m_onResult)
        return;
    if (m_cancelFlag->load())
        return finish(makeUploadError(u"job.cancelled"_s), false);
    m_frozen = m_freezeWatcher.future().result();
    if (m_frozen.frozen)
        return send();
    itemEvent(u"failed"_s, u"validate"_s, makeUploadError(u"file.changed"_s));
    ++m_failedCount;
    // A failed freeze costs just this item. The zero timer lets the watcher's signal return before
    // the watcher gets its next future.
    QTimer::singleShot(0, this, [this] { next(); });
}

void NetUploadOperation::send()
{
    // No finish is needed here: a cancel during the wait has already ended the batch, as no freeze
    // was running.
    if (!m_onResult || m_cancelFlag->load())
        return;
    // The later of the two times counts: with spacing over in 20 s and the rate limit in 50 s, the
    // wait is 50 s. send starts afresh after the wait, so times moved in the meantime are
    // respected.
    const qint64 wait
        = std::max(m_provider->nextUploadAtMs(), m_provider->rateLimitedUntilMs()) - m_provider->nowMs();
    if (wait > kHourMs) {
        itemEvent(u"blocked"_s, u"upload"_s, makeUploadError(u"upstream.rate_limited"_s));
        return finish(makeUploadError(u"upstream.rate_limited"_s), true);
    }
    if (wait > 0) {
        retryWaitEvent(m_rateLimitRetries == 0 ? u"upload_spacing"_s : u"upload_retry"_s, {}, wait);
        QTimer::singleShot(std::chrono::milliseconds(wait), this, [this] { send(); });
        return;
    }
    // The account may have been forgotten while the files were being frozen or the batch was
    // waiting.
    if (!m_provider->account(m_accountRef))
        return finish(makeUploadError(u"upstream.auth_required"_s), false);
    // Written before the request, so nothing is sent without a log line. The item stays pending
    // and the batch can be resumed.
    if (!logLine(u"send"_s, 0, {})) {
        itemEvent(u"blocked"_s, u"upload"_s, makeUploadError(u"diagnostic.unavailable"_s));
        return finish(makeUploadError(u"diagnostic.unavailable"_s), true);
    }
    NetHttpRequest request;
    request.url = QUrl(m_provider->baseUrl().toString() + "/maichart/upload"_L1);
    request.method = "POST";
    request.sessionKey = m_accountRef;
    request.timeoutMs = 90000;
    request.requireBody = false;
    request.headers = { { QByteArray("Referer"), (netSiteAddress(m_provider->baseUrl()) + "user/charts"_L1).toUtf8() } };
    // The paths come from the frozen entry, not from the queued item, and a retry sends the same
    // ones without another freeze. The JSON part can stay empty, as uploadMaterials reads just the
    // entry.
    UploadPlanItem frozenItem { m_frozen.entry, {} };
    for (const auto& [kind, path] : uploadMaterials(frozenItem)) {
        NetHttpFormPart part;
        // All parts share this field name; the file name is what tells them apart.
        part.name = "formfiles";
        part.filePath = path;
        part.fileName = uploadFileName(kind, path);
        part.contentType = "application/octet-stream";
        request.formParts.append(part);
    }
    itemEvent(u"running"_s, u"upload"_s);
    const QPointer<NetUploadOperation> self(this);
    // The transport reports the end on a later turn of the event loop, so this assignment can't
    // overwrite the reset in onReply. The guarded pointer covers a reply that arrives after this
    // object is gone.
    m_cancelRequest = m_provider->transport().request(
        std::move(request),
        [self](NetHttpResponse response) {
            if (self)
                self->onReply(std::move(response));
        },
        [self](qint64 sent, qint64 total) {
            if (self)
                self->onProgress(sent, total);
        });
}

void NetUploadOperation::onProgress(qint64 sent, qint64 total)
{
    if (!m_onResult)
        return;
    // For an upload, bytesReceived carries the bytes sent. An unknown total becomes null, and
    // attempt is 1 at first and 2 after a rate limit.
    itemEvent(u"running"_s, u"upload"_s, {},
        { { u"bytesReceived"_s, QString::number(sent) },
            { u"bytesTotal"_s, total < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(QString::number(total)) },
            { u"attempt"_s, m_rateLimitRetries + 1 } });
}

void NetUploadOperation::onReply(NetHttpResponse response)
{
    // After a cancel the result is already out, so the aborted request's reply must not change
    // counts or events.
    if (!m_onResult || m_requestAbandoned)
        return;
    m_cancelRequest = {};
    // Spacing runs from the reply, not from the start of the sending, and applies after failures
    // too.
    m_provider->setNextUploadAtMs(m_provider->nowMs() + kSpacingMs);
    const QString code = response.error.value("code"_L1).toString();
    const bool logged = logLine(u"response"_s, response.status, code);
    // Once the request has gone out, a missing answer doesn't show whether the site stored the
    // chart. The item is neither retried, which could upload it twice, nor counted as failed, and
    // the batch stops.
    if (response.requestSent
        && (response.status == 0 || code == "upstream.timeout"_L1 || code == "upstream.network"_L1
            || response.cancelled)) {
        itemEvent(u"outcome_unknown"_s, u"upload"_s, makeUploadError(u"upload.outcome_unknown"_s));
        m_unknownItemIds.append(currentItemId());
        return finish(makeUploadError(u"upload.outcome_unknown"_s), false);
    }
    if (m_cancelFlag->load())
        return finish(makeUploadError(u"job.cancelled"_s), false);
    const HttpFailureDiagnosis description = describeUploadReply(response);
    // A reply without a transport error can still be a failure: an HTML page with status 200 gives
    // "upstream.invalid_payload", and a failure reported in the reply gives "upstream.validation".
    const bool failed = !response.error.isEmpty() || description.reportedFailure || description.html;
    const QJsonObject failure = !response.error.isEmpty()
        ? response.error
        : makeUploadError(description.html ? u"upstream.invalid_payload"_s : u"upstream.validation"_s);
    const auto succeed = [this, &response] {
        itemEvent(u"succeeded"_s, u"complete"_s);
        m_completedItemIds.append(currentItemId());
        m_receipts.append(QJsonObject { { u"itemId"_s, currentItemId() }, { u"status"_s, response.status } });
    };
    const auto fail = [this, &failure] {
        itemEvent(u"failed"_s, u"upload"_s, failure);
        ++m_failedCount;
    };
    // The item's real outcome is recorded first, so an upload that succeeded isn't shown as
    // pending; then the batch stops, as it can't log any further.
    if (!logged) {
        if (failed)
            fail();
        else
            succeed();
        return finish(makeUploadError(u"diagnostic.unavailable"_s), false);
    }
    bool parked = code == "upstream.blocked"_L1;
    if (code == "upstream.rate_limited"_L1) {
        // The first rate limit sets a time shared through the provider, which later batches also
        // wait for. A delay of 10 minutes is waited out and the item sent again; one of 2 hours,
        // or a second rate limit, parks the batch.
        if (m_rateLimitRetries++ == 0) {
            const qint64 delay = uploadRetryDelayMs(response);
            m_provider->setRateLimitedUntilMs(m_provider->nowMs() + delay);
            if (delay <= kHourMs) {
                retryWaitEvent(u"upload_retry"_s, response.error, delay);
                const QPointer<NetUploadOperation> self(this);
                QTimer::singleShot(std::chrono::milliseconds(delay), this, [self] {
                    if (self)
                        self->send();
                });
                return;
            }
        }
        parked = true;
    }
    if (parked) {
        // A blocked item isn't counted as failed, so it remains pending in the resumable result.
        itemEvent(u"blocked"_s, u"upload"_s, response.error);
        return finish(response.error, true);
    }
    if (failed) {
        fail();
        // The remaining items use the same account and would be refused too, so it is forgotten
        // and the batch ends.
        if (code == "upstream.auth_required"_L1) {
            m_provider->forgetAccount(m_accountRef);
            return finish(response.error, false);
        }
    } else {
        succeed();
    }
    QTimer::singleShot(0, this, [this] { next(); });
}

QJsonObject NetUploadOperation::batchResult() const
{
    QJsonArray itemIds;
    for (const QString& id : m_request.itemIds)
        itemIds.append(id);
    const int total = int(m_queue.size());
    const int succeeded = int(m_completedItemIds.size());
    const int unknown = int(m_unknownItemIds.size());
    return {
        { u"accountRef"_s, m_accountRef },
        { u"completedItemIds"_s, m_completedItemIds },
        { u"unknownItemIds"_s, m_unknownItemIds },
        { u"itemIds"_s, itemIds },
        { u"counts"_s,
            QJsonObject {
                { u"total"_s, total },
                { u"succeeded"_s, succeeded },
                { u"failed"_s, m_failedCount },
                { u"pending"_s, std::max(0, total - unknown - m_failedCount - succeeded) },
                { u"cancelled"_s, 0 },
                { u"skipped"_s, 0 },
                { u"unknown"_s, unknown },
            } },
        { u"receipts"_s, m_receipts },
    };
}

void NetUploadOperation::finish(const QJsonObject& error, bool resumable)
{
    if (!m_onResult)
        return;
    // The lock is released before the result goes out, so the callback can start another batch at
    // once. Clearing m_registered keeps the destructor from releasing a lock that a newer batch
    // may hold by then.
    if (std::exchange(m_registered, false)) {
        m_provider->clearAccountTask(m_accountRef);
        m_provider->setUploadActive(false);
    }
    NetTaskResultCallback onResult = std::exchange(m_onResult, {});
    m_cancelRequest = {};
    onResult({ batchResult(), error, resumable });
    deleteLater();
}

void NetUploadOperation::cancel()
{
    m_cancelFlag->store(true);
    if (auto cancelRequest = std::exchange(m_cancelRequest, {})) {
        // A batch cancelled with a request in flight ends as cancelled, not
        // as an upload whose outcome is unknown.
        m_requestAbandoned = true;
        cancelRequest();
    }
    // While a freeze runs, onFrozen ends the batch once the worker returns. In a wait or between
    // items no such step would follow soon, so it ends here, and the pending timer later finds
    // m_onResult empty.
    if (m_onResult && !m_freezeWatcher.isRunning())
        finish(makeUploadError(u"job.cancelled"_s), false);
}

} // namespace vorlane::net
