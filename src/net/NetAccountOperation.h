#pragma once

#include "app/services/net/NetTaskCallbacks.h"
#include "net/HttpFailureDiagnostics.h"
#include "net/NetHttpRequest.h"
#include "net/NetHttpResponse.h"

#include <QObject>

#include <functional>

namespace vorlane::net {

class NetProvider;

// {"code", "message": the code, "retryable": false}: the errors the account,
// scan and upload operations make themselves.
QJsonObject makeUploadError(const QString& code);

// The wait a reply's Retry-After asks for: whole seconds, or an HTTP date from
// now; 60 s when it is missing, unreadable, zero or negative. Over an hour is
// "too long", `kRetryTooLongMs`, which no clock comparison with an hour passes.
inline constexpr qint64 kRetryTooLongMs = (qint64(1) << 62) - 1;
qint64 uploadRetryDelayMs(const NetHttpResponse& response);

// The failure diagnosis of a reply from its status, body, content type and Retry-After only.
HttpFailureDiagnosis describeUploadReply(const NetHttpResponse& response);

// One "net.accounts.login": the user name and the MD5 of the password posted
// under a fresh "account_…" session, one delayed retry after a first rate
// limit, the account registered with the provider on success. A child of the
// provider; deletes itself after its one result. GUI thread.
class NetAccountOperation : public QObject {
public:
    NetAccountOperation(
        NetProvider* provider, NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult);
    // Delivers nothing any more, then cancels the request in flight.
    ~NetAccountOperation() override;

    void start();
    // Ends the sign-in with "job.cancelled" unless it already ended.
    void cancel();

    const QString& accountRef() const { return m_accountRef; }

private:
    void send();
    void onReply(NetHttpResponse response);
    void finish(QJsonValue result, QJsonObject error);

    NetProvider* m_provider;
    NetTaskRequest m_request;
    NetTaskEventCallback m_onEvent;
    NetTaskResultCallback m_onResult;
    QString m_accountRef;
    NetHttpRequest m_signInRequest;
    std::function<void()> m_cancelRequest;
    int m_rateLimitHits = 0;
};

} // namespace vorlane::net
