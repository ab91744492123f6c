#include "net/NetAccountOperation.h"

#include "app/services/jobs/JobIds.h"
#include "net/NetEndpoints.h"
#include "net/NetProvider.h"
#include "net/NetTransportPort.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

constexpr qint64 kHourMs = 3600000;
constexpr qint64 kDefaultRetryMs = 60000;

} // namespace

QJsonObject makeUploadError(const QString& code)
{
    return { { u"code"_s, code }, { u"message"_s, code }, { u"retryable"_s, false } };
}

qint64 uploadRetryDelayMs(const NetHttpResponse& response)
{
    const QString text = QString::fromLatin1(response.retryAfter).trimmed();
    bool isNumber = false;
    qint64 seconds = text.toLongLong(&isNumber, 10);
    if (!isNumber) {
        const QDateTime at = parseHttpDate(text);
        seconds = at.isValid() ? QDateTime::currentDateTimeUtc().secsTo(at) : 0;
    }
    if (seconds <= 0)
        return kDefaultRetryMs;
    return seconds <= kHourMs / 1000 ? seconds * 1000 : kRetryTooLongMs;
}

HttpFailureDiagnosis describeUploadReply(const NetHttpResponse& response)
{
    HttpReplyFacts facts;
    facts.statusCode = response.status;
    facts.body = response.body;
    facts.contentType = QString::fromLatin1(response.contentType);
    facts.retryAfter = QString::fromLatin1(response.retryAfter);
    return describeHttpFailure(facts);
}

NetAccountOperation::NetAccountOperation(
    NetProvider* provider, NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult)
    : QObject(provider)
    , m_provider(provider)
    , m_request(std::move(request))
    , m_onEvent(std::move(onEvent))
    , m_onResult(std::move(onResult))
    , m_accountRef(makePrefixedId(u"account_"_s))
{
}

NetAccountOperation::~NetAccountOperation()
{
    m_onResult = {};
    if (auto cancelRequest = std::exchange(m_cancelRequest, {}))
        cancelRequest();
}

void NetAccountOperation::start()
{
    if (!m_onResult)
        return;
    const QJsonObject& payload = m_request.payload;
    if (payload.value("providerId"_L1) != QJsonValue(u"taviro"_s))
        return finish(QJsonValue::Null, makeUploadError(u"capability.unavailable"_s));
    QString base = m_provider->baseUrl().toString();
    m_signInRequest.url = QUrl(base + "/account/Login"_L1);
    m_signInRequest.method = "POST";
    m_signInRequest.sessionKey = m_accountRef;
    m_signInRequest.timeoutMs = 90000;
    m_signInRequest.requireBody = false;
    m_signInRequest.headers = { { QByteArray("Referer"), (netSiteAddress(m_provider->baseUrl()) + "login"_L1).toUtf8() } };
    QByteArray password = payload.value("password"_L1).toString().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(password, QCryptographicHash::Md5).toHex();
    password.fill('\0');
    NetHttpFormPart user;
    user.name = "username";
    user.body = payload.value("username"_L1).toString().toUtf8();
    NetHttpFormPart secret;
    secret.name = "password";
    secret.body = digest;
    NetHttpFormPart remember;
    remember.name = "rememberMe";
    remember.body = "false";
    m_signInRequest.formParts = { user, secret, remember };
    // The password lives on only as the form part's digest, until the attempt ends.
    m_request.payload.remove(u"password"_s);
    m_provider->setAccountTask(m_accountRef, m_request.principal, [guard = QPointer<NetAccountOperation>(this)] {
        if (guard)
            guard->cancel();
    });
    send();
}

void NetAccountOperation::send()
{
    if (!m_onResult)
        return;
    const qint64 wait = m_provider->rateLimitedUntilMs() - m_provider->nowMs();
    if (wait > kHourMs)
        return finish(QJsonValue::Null, makeUploadError(u"upstream.rate_limited"_s));
    if (wait > 0) {
        QTimer::singleShot(std::chrono::milliseconds(wait), this, [this] { send(); });
        return;
    }
    if (m_onEvent)
        m_onEvent({ -1, u"running"_s, u"login"_s, {}, {}, {} });
    const QPointer<NetAccountOperation> self(this);
    m_cancelRequest = m_provider->transport().request(
        m_signInRequest,
        [self](NetHttpResponse response) {
            if (self)
                self->onReply(std::move(response));
        },
        {});
}

void NetAccountOperation::onReply(NetHttpResponse response)
{
    if (!m_onResult)
        return;
    m_cancelRequest = {};
    const QString code = response.error.value("code"_L1).toString();
    if (code == "upstream.rate_limited"_L1 && m_rateLimitHits++ == 0) {
        const qint64 delay = uploadRetryDelayMs(response);
        m_provider->setRateLimitedUntilMs(m_provider->nowMs() + delay);
        if (delay > kHourMs)
            return finish(QJsonValue::Null, response.error);
        if (m_onEvent)
            m_onEvent({ -1, u"retry_wait"_s, u"login_retry"_s, response.error, {}, {} });
        const QPointer<NetAccountOperation> self(this);
        QTimer::singleShot(std::chrono::milliseconds(delay), this, [self] {
            if (self && self->m_onResult)
                self->send();
        });
        return;
    }
    const HttpFailureDiagnosis description = describeUploadReply(response);
    if (!response.error.isEmpty() || description.reportedFailure || description.html || response.status != 200)
        return finish(
            QJsonValue::Null, response.error.isEmpty() ? makeUploadError(u"upstream.auth_required"_s) : response.error);
    const QJsonObject descriptor {
        { u"accountRef"_s, m_accountRef },
        { u"providerId"_s, u"taviro"_s },
        { u"displayName"_s, m_request.payload.value("username"_L1).toString() },
        { u"authenticated"_s, true },
        { u"expiresAt"_s, QJsonValue::Null },
        { u"remembered"_s, false },
    };
    m_provider->registerAccount(m_accountRef, m_request.principal, descriptor);
    finish(descriptor, {});
}

void NetAccountOperation::finish(QJsonValue result, QJsonObject error)
{
    if (!m_onResult)
        return;
    m_provider->clearAccountTask(m_accountRef);
    if (!error.isEmpty())
        m_provider->transport().releaseSession(m_accountRef);
    NetTaskResultCallback onResult = std::exchange(m_onResult, {});
    for (NetHttpFormPart& part : m_signInRequest.formParts)
        part.body.fill('\0');
    m_signInRequest.formParts.clear();
    m_cancelRequest = {};
    onResult({ std::move(result), std::move(error), false });
    deleteLater();
}

void NetAccountOperation::cancel()
{
    if (!m_onResult)
        return;
    if (auto cancelRequest = std::exchange(m_cancelRequest, {}))
        cancelRequest();
    finish(QJsonValue::Null, makeUploadError(u"job.cancelled"_s));
}

} // namespace vorlane::net
