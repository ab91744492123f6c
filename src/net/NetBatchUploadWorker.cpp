#include "net/NetBatchUploadWorker.h"

#include "net/BatchTransferTiming.h"
#include "net/internal/ReplyBuffer.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

constexpr int kStepsPerSecond = 10;
// The largest answer to a sign-in or an upload that is read, as for the transport.
constexpr qint64 kMaxBatchReplyBytes = 16777216;

QString text(const char* id)
{
    return qtTrId(id);
}

QString attemptHeading(int attempt)
{
    return text("net.upload_detail_attempt_1").arg(QString::number(attempt));
}

QNetworkRequest batchRequest(const QUrl& base, const QString& path, const QString& refererPage)
{
    QNetworkRequest request(netEndpointUrl(base, path));
    // A POST is never sent on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("User-Agent", "Vorlane/net-batch-uploader");
    request.setRawHeader("Accept", "application/json, text/plain, */*");
    request.setRawHeader("Referer", (netSiteAddress(base) + refererPage).toUtf8());
    return request;
}

QHttpPart textPart(const QByteArray& name, const QByteArray& value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=\"" + name + '"');
    part.setBody(value);
    return part;
}

bool failed(const HttpFailureDiagnosis& diagnosis)
{
    return diagnosis.cloudflareChallenge || diagnosis.rateLimited || diagnosis.reportedFailure;
}

} // namespace

HttpReplyFacts awaitBatchReply(QNetworkReply* reply, const std::atomic<bool>* cancelFlag)
{
    HttpReplyFacts facts;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QTimer poll;
    poll.setInterval(batchTransferTiming().uploadPollMs);
    // The answer is read as it comes, up to its limit; a larger one is not kept.
    limitReplyBuffer(reply);
    bool tooLarge = false;
    const auto readBody = [&] {
        if (tooLarge || !reply->isOpen())
            return;
        facts.body += reply->read(kMaxBatchReplyBytes + 1 - facts.body.size());
        if (facts.body.size() > kMaxBatchReplyBytes) {
            tooLarge = true;
            facts.body.clear();
            reply->abort();
            loop.quit();
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, readBody);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        facts.timedOut = true;
        reply->abort();
        loop.quit();
    });
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cancelFlag && cancelFlag->load()) {
            reply->abort();
            loop.quit();
        }
    });
    if (!reply->isFinished()) {
        limit.start(batchTransferTiming().uploadReplyLimitMs);
        poll.start();
        loop.exec();
    }
    limit.stop();
    poll.stop();

    facts.url = reply->url();
    facts.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    facts.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    readBody();
    facts.contentType = QString::fromLatin1(reply->rawHeader("Content-Type"));
    facts.server = QString::fromLatin1(reply->rawHeader("Server"));
    facts.cfRay = QString::fromLatin1(reply->rawHeader("CF-Ray"));
    facts.retryAfter = QString::fromLatin1(reply->rawHeader("Retry-After"));
    if (tooLarge)
        facts.networkError = text("net.upload_reply_too_large");
    else if (reply->error() != QNetworkReply::NoError)
        facts.networkError = reply->errorString();
    facts.cancelled = cancelFlag && cancelFlag->load();
    reply->disconnect(&loop);
    reply->deleteLater();
    return facts;
}

QString describeUploadFailureMessage(const HttpReplyFacts& facts, const HttpFailureDiagnosis& diagnosis)
{
    if (facts.timedOut)
        return text("net.upload_request_timed_out");
    if (diagnosis.rateLimited)
        return text("net.upload_rate_limited");
    if (diagnosis.payloadTooLarge)
        return text("net.upload_payload_too_large");
    if (diagnosis.cloudflareChallenge)
        return text("net.upload_cloudflare_challenge");
    const QString reason = diagnosis.message.isEmpty() ? facts.networkError : diagnosis.message;
    if (facts.statusCode < 1)
        return reason.isEmpty() ? text("net.upload_network_error") : reason;
    if (reason.isEmpty())
        return u"HTTP %1 %2"_s.arg(QString::number(facts.statusCode), facts.reasonPhrase).trimmed();
    return u"HTTP %1: %2"_s.arg(QString::number(facts.statusCode), reason);
}

QString describeUploadFailureDetails(const QString& stage, const QString& chart, const QString& directory,
    const HttpReplyFacts& facts, const HttpFailureDiagnosis& diagnosis)
{
    QStringList lines;
    lines << text("net.upload_detail_stage_1").arg(stage);
    if (!chart.isEmpty())
        lines << text("net.upload_detail_chart_1").arg(chart);
    if (!directory.isEmpty())
        lines << text("net.upload_detail_directory_1").arg(directory);
    lines << text("net.upload_detail_url_1").arg(facts.url.toString());
    if (facts.statusCode > 0)
        lines << text("net.upload_detail_http_1_2").arg(QString::number(facts.statusCode), facts.reasonPhrase);
    if (!facts.networkError.isEmpty())
        lines << text("net.upload_detail_network_1").arg(facts.networkError);
    const std::pair<QLatin1StringView, const QString*> headers[] = {
        { "Content-Type: %1"_L1, &facts.contentType },
        { "Server: %1"_L1, &facts.server },
        { "CF-Ray: %1"_L1, &facts.cfRay },
        { "Retry-After: %1"_L1, &facts.retryAfter },
    };
    for (const auto& [form, value] : headers) {
        if (!value->isEmpty())
            lines << QString(form).arg(*value);
    }
    if (diagnosis.payloadTooLarge)
        lines << text("net.upload_detail_payload_too_large");
    else if (diagnosis.cloudflareChallenge)
        lines << text("net.upload_detail_cloudflare_challenge");
    else if (diagnosis.rateLimited)
        lines << text("net.upload_detail_rate_limited");
    if (!diagnosis.bodyText.isEmpty())
        lines << QString() << text("net.upload_detail_response_body") << diagnosis.bodyText;
    return lines.join(u'\n');
}

NetBatchUploadWorker::NetBatchUploadWorker(QObject* parent)
    : QObject(parent)
{
}

NetBatchUploadWorker::~NetBatchUploadWorker()
{
    clearPassword();
}

bool NetBatchUploadWorker::cancelled() const
{
    return m_cancelFlag && m_cancelFlag->load();
}

void NetBatchUploadWorker::clearPassword()
{
    m_password.fill(QChar(0));
    m_password.clear();
}

bool NetBatchUploadWorker::countDown(int seconds, const char* textId, int row)
{
    for (int left = seconds; left >= 1 && !cancelled(); --left) {
        const QString message = text(textId).arg(QString::number(left));
        emit summary(message);
        if (row >= 0)
            emit rowStatus(row, message);
        for (int step = 0; step < kStepsPerSecond && !cancelled(); ++step)
            QThread::msleep(batchTransferTiming().uploadPollMs);
    }
    return !cancelled();
}

void NetBatchUploadWorker::run()
{
    const auto manager = std::make_unique<QNetworkAccessManager>();
    m_manager = manager.get();
    const int defaultRetry = batchTransferTiming().defaultRetryAfterSeconds;
    QString fatalError;
    emit summary(text("net.upload_logging_in"));

    BatchRequestOutcome outcome = signIn();
    QString signInDetails = outcome.details;
    if (outcome.rateLimited && !cancelled()) {
        signInDetails = attemptHeading(1) + u'\n' + outcome.details;
        const int wait = outcome.retryAfterSeconds > 0 ? outcome.retryAfterSeconds : defaultRetry;
        if (countDown(wait, "net.upload_rate_limited_retrying_1", -1)) {
            outcome = signIn();
            if (!outcome.ok && !outcome.details.isEmpty())
                signInDetails += "\n\n"_L1 + attemptHeading(2) + u'\n' + outcome.details;
            if (outcome.rateLimited)
                outcome.summary = text("net.upload_rate_limit_retry_exhausted");
        }
    }
    if (!outcome.ok) {
        if (!cancelled()) {
            fatalError = outcome.summary;
            emit failureDetail(-1, outcome.summary, signInDetails);
        }
        m_manager = nullptr;
        emit finished(0, 0, cancelled(), fatalError);
        return;
    }

    // Signed in: the session's cookies stand for the password from here on.
    clearPassword();
    const auto laterRowSelected = [this](int row) {
        for (int later = row + 1; later < m_rows.size(); ++later) {
            if (m_rows.at(later).selected)
                return true;
        }
        return false;
    };
    int succeeded = 0;
    int failedCount = 0;
    int completed = 0;
    for (int row = 0; row < m_rows.size() && !cancelled(); ++row) {
        const ChartFolderEntry& entry = m_rows.at(row);
        if (!entry.selected)
            continue;
        emit rowStatus(row, text("net.upload_uploading"));
        emit summary(text("net.upload_uploading_1").arg(entry.displayName));
        outcome = uploadFolder(entry);
        QString details = outcome.details;
        if (outcome.rateLimited && !cancelled()) {
            details = attemptHeading(1) + u'\n' + outcome.details;
            const int wait = outcome.retryAfterSeconds > 0 ? outcome.retryAfterSeconds : defaultRetry;
            if (!countDown(wait, "net.upload_rate_limited_retrying_1", row))
                break;
            emit rowStatus(row, text("net.upload_uploading"));
            outcome = uploadFolder(entry);
            if (!outcome.ok && !outcome.details.isEmpty())
                details += "\n\n"_L1 + attemptHeading(2) + u'\n' + outcome.details;
            if (outcome.rateLimited) {
                outcome.stopBatch = true;
                outcome.summary = text("net.upload_rate_limit_retry_exhausted");
            }
        }
        if (outcome.ok) {
            emit rowStatus(row, text("net.upload_done"));
            emit rowOutcome(row, true);
            ++succeeded;
        } else if (!cancelled()) {
            ++failedCount;
            const QString message = text("net.failed_1").arg(outcome.summary);
            emit rowStatus(row, message);
            emit rowOutcome(row, false);
            emit failureDetail(row, message, details);
        }
        ++completed;
        emit progress(completed);
        if (!outcome.ok && outcome.stopBatch && !cancelled()) {
            fatalError = text("net.upload_batch_stopped_1").arg(outcome.summary);
            for (int later = row + 1; later < m_rows.size(); ++later) {
                if (m_rows.at(later).selected)
                    emit rowStatus(later, text("net.upload_not_uploaded_batch_stopped"));
            }
            break;
        }
        if (!outcome.stopBatch && laterRowSelected(row)
            && !countDown(batchTransferTiming().uploadSpacingSeconds, "net.upload_waiting_before_next_1", -1))
            break;
    }
    m_manager = nullptr;
    emit finished(succeeded, failedCount, cancelled(), fatalError);
}

BatchRequestOutcome NetBatchUploadWorker::signIn()
{
    BatchRequestOutcome outcome;
    if (!isSecureOrLoopbackUrl(m_baseUrl)) {
        // The password's digest and the session never travel in the clear.
        outcome.stopBatch = true;
        outcome.summary = text("net.upload_login_failed_1")
                              .arg(u"The service address is neither https nor loopback http."_s);
        return outcome;
    }
    QByteArray password = m_password.toUtf8();
    QByteArray digest = QCryptographicHash::hash(password, QCryptographicHash::Md5).toHex();
    password.fill('\0');
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    multipart->append(textPart("username", m_username.toUtf8()));
    multipart->append(textPart("password", digest));
    multipart->append(textPart("rememberMe", "false"));
    digest.fill('\0');
    QNetworkReply* reply = m_manager->post(batchRequest(m_baseUrl, u"/account/Login"_s, u"login"_s), multipart);
    multipart->setParent(reply);
    const HttpReplyFacts facts = awaitBatchReply(reply, m_cancelFlag);
    if (facts.cancelled)
        return {};
    const HttpFailureDiagnosis diagnosis = describeHttpFailure(facts);
    if (facts.statusCode == 200 && facts.networkError.isEmpty() && !failed(diagnosis)) {
        outcome.ok = true;
        return outcome;
    }
    outcome.rateLimited = diagnosis.rateLimited;
    outcome.stopBatch = true;
    outcome.retryAfterSeconds = diagnosis.retryAfterSeconds;
    outcome.summary = text("net.upload_login_failed_1").arg(describeUploadFailureMessage(facts, diagnosis));
    outcome.details = describeUploadFailureDetails(text("net.upload_stage_login"), {}, {}, facts, diagnosis);
    return outcome;
}

BatchRequestOutcome NetBatchUploadWorker::uploadFolder(const ChartFolderEntry& entry)
{
    BatchRequestOutcome outcome;
    const QString imageName = u"bg."_s + QFileInfo(entry.imagePath).suffix().toLower();
    QList<std::pair<QString, QString>> files = {
        { u"maidata.txt"_s, entry.chartPath },
        { imageName, entry.imagePath },
        { u"track.mp3"_s, entry.trackPath },
    };
    if (!entry.videoPath.isEmpty())
        files.append({ u"pv.mp4"_s, entry.videoPath });

    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto& [fileName, path] : std::as_const(files)) {
        auto* file = new QFile(path, multipart.get());
        if (!file->open(QIODevice::ReadOnly)) {
            outcome.summary = text("net.upload_could_not_open_file_1_2").arg(path, file->errorString());
            outcome.details = QStringList {
                text("net.upload_detail_stage_1").arg(text("net.upload_stage_local_file")),
                text("net.upload_detail_chart_1").arg(entry.displayName),
                text("net.upload_detail_directory_1").arg(entry.folderPath),
                text("net.upload_detail_local_error_1").arg(outcome.summary),
            }.join(u'\n');
            return outcome;
        }
        QHttpPart part;
        part.setRawHeader(
            "Content-Disposition", "form-data; name=\"formfiles\"; filename=\"" + fileName.toUtf8() + '"');
        part.setBodyDevice(file);
        multipart->append(part);
    }
    QNetworkReply* reply
        = m_manager->post(batchRequest(m_baseUrl, u"/maichart/upload"_s, u"user/charts"_s), multipart.get());
    multipart.release()->setParent(reply);
    const HttpReplyFacts facts = awaitBatchReply(reply, m_cancelFlag);
    if (facts.cancelled)
        return {};
    const HttpFailureDiagnosis diagnosis = describeHttpFailure(facts);
    if (facts.statusCode >= 200 && facts.statusCode <= 299 && facts.networkError.isEmpty() && !failed(diagnosis)) {
        outcome.ok = true;
        return outcome;
    }
    outcome.rateLimited = diagnosis.rateLimited;
    outcome.stopBatch = diagnosis.accessDenied;
    outcome.retryAfterSeconds = diagnosis.retryAfterSeconds;
    outcome.summary = describeUploadFailureMessage(facts, diagnosis);
    outcome.details = describeUploadFailureDetails(
        text("net.upload_stage_upload"), entry.displayName, entry.folderPath, facts, diagnosis);
    return outcome;
}

} // namespace vorlane::net
