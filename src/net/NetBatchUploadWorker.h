#pragma once

#include "net/ChartFolderLookup.h"
#include "net/HttpFailureDiagnostics.h"
#include "net/NetEndpoints.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>

class QNetworkAccessManager;
class QNetworkReply;

namespace vorlane::net {

// The outcome of one sign-in or upload request; a cancelled one stays empty.
struct BatchRequestOutcome {
    bool ok = false;
    bool rateLimited = false;
    bool stopBatch = false;
    int retryAfterSeconds = 0;
    QString summary; // one line
    QString details; // several lines
};

// Waits for `reply` in a local event loop, aborting it at the reply limit or
// when the cancel flag is set, and collects every fact of it. The reply is
// deleted later.
HttpReplyFacts awaitBatchReply(QNetworkReply* reply, const std::atomic<bool>* cancelFlag);

// The one-line reason of a failed sign-in or upload.
QString describeUploadFailureMessage(const HttpReplyFacts& facts, const HttpFailureDiagnosis& diagnosis);
// The lines a user reads about a failed request: stage, chart and folder when
// given, URL, status, network error, the telling headers, one diagnosis line
// and the service's answer.
QString describeUploadFailureDetails(const QString& stage, const QString& chart, const QString& directory,
    const HttpReplyFacts& facts, const HttpFailureDiagnosis& diagnosis);

// Signs in to the service and uploads a queue of chart folders one after the
// other: one delayed retry after a rate limit, a five-second countdown between
// uploads, and a stop of the whole batch on failures that would only repeat.
// `run` works on the thread that calls it, blocking it, with a network access
// manager of its own, so the sign-in's cookies live only while it runs. The
// password is cleared once the sign-in succeeds; a failed one keeps it for
// another run. Failure details go to `failureDetail` only. The setters are called before `run`.
class NetBatchUploadWorker : public QObject {
    Q_OBJECT
public:
    explicit NetBatchUploadWorker(QObject* parent = nullptr);
    ~NetBatchUploadWorker() override;

    void setRows(QList<ChartFolderEntry> rows) { m_rows = std::move(rows); }
    void setUsername(const QString& username) { m_username = username; }
    void setPassword(const QString& password) { m_password = password; }
    const QString& password() const { return m_password; }
    // Owned by the creator, set from any thread; null: never cancelled.
    void setCancelFlag(const std::atomic<bool>* flag) { m_cancelFlag = flag; }
    void setBaseUrl(const QUrl& base) { m_baseUrl = base; }

public slots:
    void run();

signals:
    void rowStatus(int row, QString status);
    void rowOutcome(int row, bool succeeded);
    void failureDetail(int row, QString summary, QString details);
    void progress(int completed);
    void summary(QString message);
    void finished(int succeeded, int failed, bool canceled, QString fatalError);

private:
    BatchRequestOutcome signIn();
    BatchRequestOutcome uploadFolder(const ChartFolderEntry& entry);
    // Counts `seconds` down in the summary (and the row's status when `row` is
    // not negative), a second at a time; false when cancelled.
    bool countDown(int seconds, const char* textId, int row);
    bool cancelled() const;
    void clearPassword();

    QList<ChartFolderEntry> m_rows;
    QString m_username;
    QString m_password;
    const std::atomic<bool>* m_cancelFlag = nullptr;
    QUrl m_baseUrl = configuredNetBaseUrl();
    QNetworkAccessManager* m_manager = nullptr; // lives while `run` does
};

} // namespace vorlane::net
