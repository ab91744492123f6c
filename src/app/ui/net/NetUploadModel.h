#pragma once

#include "app/services/net/ApiOperationResult.h"

#include <QAbstractListModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

namespace vorlane {
class ApiDispatcher;
class NetService;
class UiRequestService;
} // namespace vorlane

namespace vorlane::ui {

// The chart upload page's view model: the account it signs in with, the queue
// of chart folders found under a root folder, and the upload of that queue,
// all as jobs of the net service followed through the job registry. While one
// of its jobs runs every command and write except `cancel` is ignored. GUI
// thread only.
class NetUploadModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool remember READ remember WRITE setRemember NOTIFY changed)
    Q_PROPERTY(bool secureStorageAvailable READ secureStorageAvailable NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool loggedIn READ loggedIn NOTIFY changed)
    Q_PROPERTY(QString rootDirectory READ rootDirectory WRITE setRootDirectory NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY changed)
    Q_PROPERTY(QString logText READ logText NOTIFY changed)
    Q_PROPERTY(bool retryAvailable READ retryAvailable NOTIFY changed)
    // The last sign-in, scan or upload start failed in a way that trying
    // again may mend (no connection, a time-out...): retryFailed repeats it.
    Q_PROPERTY(bool failureRetryable READ failureRetryable NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY changed)

public:
    enum Role {
        DisplayNameRole = Qt::UserRole + 1,
        FileNamesRole,
        PathRole,
        ItemStateRole,
        SelectedRole,
    };

    NetUploadModel(NetService* service, UiRequestService& uiRequests, QObject* parent = nullptr);
    ~NetUploadModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString username() const { return m_username; }
    QString password() const { return m_password; }
    bool remember() const { return m_remember; }
    // The desktop keyring answered the start-up probe; asked once, on first use.
    bool secureStorageAvailable() const;
    // Also while a parked upload waits for its cancel: the service takes no retry before.
    bool busy() const
    {
        return !m_loginJobId.isEmpty() || !m_scanJobId.isEmpty() || !m_uploadJobId.isEmpty()
            || !m_parkedUploadJobId.isEmpty();
    }
    bool loggedIn() const { return !m_accountRef.isEmpty(); }
    QString rootDirectory() const { return m_rootDirectory; }
    QString statusText() const { return m_statusText; }
    // The status says what failed or what is missing.
    bool statusIsError() const { return m_statusIsError; }
    QString logText() const;
    bool retryAvailable() const;
    bool failureRetryable() const;
    double progress() const { return m_progress; }
    int resultCount() const { return rowCount(); }
    const QStringList& logLines() const { return m_logLines; }

    void setUsername(const QString& value);
    void setPassword(const QString& value);
    void setRemember(bool value);
    void setRootDirectory(const QString& value);

    Q_INVOKABLE void browse();
    Q_INVOKABLE void addDirectory();
    Q_INVOKABLE void selectRow(int row);
    Q_INVOKABLE void removeSelected();
    Q_INVOKABLE void clearQueue();
    Q_INVOKABLE void moveSelected(int direction);
    Q_INVOKABLE void moveSelectedTo(int row);
    Q_INVOKABLE void startRowDrag(int row);
    Q_INVOKABLE void login();
    Q_INVOKABLE void logout();
    Q_INVOKABLE void upload();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void retryFailed();

    ApiOperationResult callApi(const QString& operation, const QJsonObject& request);
    void appendLog(const QString& text);

public slots:
    void onJobChanged(const QString& jobId);

signals:
    void changed();
    // The sign-in is needed first: the page moves the focus to `focus`
    // ("login" for the Log in button, "username" or "password" for a field).
    void signInRequested(const QString& focus);

private:
    enum class FailedAction { None, Login, UploadLogin, Scan, Upload };

    // The error's sentence as the status; `action` may be retried when the error allows.
    void appendErrorLine(const QJsonObject& error, FailedAction action = FailedAction::None);
    // Nothing left to retry.
    void forgetFailure();
    // Without a user name or password: says `textId`, asks for the sign-in, true.
    bool asksForCredentials(const char* textId, const QString& focus);
    // One line of the log view, stamped with the local time.
    void appendLogLine(const QString& text);
    void appendStatus(const QString& text, bool error);
    void trimLog();
    void completeLogin(const QJsonObject& job);
    void completeScan(const QJsonObject& job);
    void completeUpload(const QJsonObject& job);
    void trackUploadItems();
    bool isSelected(int row) const;
    void swapRows(int a, int b);

    QPointer<NetService> m_netService;
    UiRequestService& m_uiRequests;
    std::unique_ptr<ApiDispatcher> m_api;
    QString m_username;
    QString m_password;
    QString m_rootDirectory;
    QString m_accountRef;
    QString m_uploadPlanRef;
    QString m_statusText;
    QString m_loginJobId;
    QString m_scanJobId;
    QString m_uploadJobId;
    QString m_lastUploadJobId;
    QString m_parkedUploadJobId;
    QJsonArray m_rows;
    QSet<QString> m_selection;
    QStringList m_logLines;
    QStringList m_sentItemIds;
    bool m_remember = false;
    bool m_uploadAfterLogin = false;
    FailedAction m_failedAction = FailedAction::None;
    bool m_statusIsError = false;
    double m_progress = 0.0;
    QTimer m_countdownTimer;

    mutable std::optional<bool> m_secureStorageAvailable;
};

} // namespace vorlane::ui
