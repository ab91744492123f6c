#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <utility>

namespace vorlane {
class ApiDispatcher;
class NetService;
class UiRequestService;
} // namespace vorlane

namespace vorlane::ui {

class DocumentModel;

// The chart download page's view model: the rows of the latest search on the
// sharing service, their selection and download states, and the search,
// suggestion, connection-check, download and preview jobs it follows through the
// job registry. At most one of its jobs runs at a time. GUI thread only.
class NetModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool probing READ probing NOTIFY changed)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY changed)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY changed)
    Q_PROPERTY(int downloadableCount READ downloadableCount NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // A search was answered (with results or none) or failed; the last one failed.
    Q_PROPERTY(bool searched READ searched NOTIFY changed)
    Q_PROPERTY(bool queryFailed READ queryFailed NOTIFY changed)
    // The failed search may well succeed when made again (no connection, a time-out...).
    Q_PROPERTY(bool queryRetryable READ queryRetryable NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(bool previewing READ previewing NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString connectionText READ connectionText NOTIFY changed)
    Q_PROPERTY(QVariantList suggestions READ suggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(QString outputDirectory READ outputDirectory WRITE setOutputDirectory NOTIFY changed)
    // The download folder is not there yet: the first download makes it.
    Q_PROPERTY(bool outputDirectoryMissing READ outputDirectoryMissing NOTIFY changed)

public:
    enum Role {
        ChartIdRole = Qt::UserRole + 1,
        TitleRole,
        ArtistRole,
        DesignerRole,
        UploaderRole,
        LevelsRole,
        TagsRole,
        SelectedRole,
        ItemStateRole,
        DownloadedRole,
        DownloadInProgressRole,
        // The last download or preview of the chart failed; its state text says why.
        DownloadFailedRole,
    };

    NetModel(NetService* service, QObject* parent = nullptr);
    ~NetModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void attachServices(DocumentModel* documentModel, UiRequestService* uiRequests);

    bool busy() const { return !m_queryJobId.isEmpty(); }
    bool probing() const { return !m_probeJobId.isEmpty(); }
    int resultCount() const { return rowCount(); }
    int selectedCount() const;
    int downloadableCount() const { return int(m_rows.size()) - int(m_downloaded.size()); }
    QString statusText() const { return m_statusText; }
    QString errorText() const { return m_errorText; }
    bool searched() const { return m_searched; }
    bool queryFailed() const { return m_queryFailed; }
    bool queryRetryable() const;
    bool working() const;
    bool downloading() const { return !m_downloadJobId.isEmpty(); }
    bool previewing() const { return !m_previewJobId.isEmpty(); }
    bool paused() const { return m_paused; }
    double progress() const { return m_progress; }
    QString progressText() const { return m_progressText; }
    QString connectionText() const { return m_connectionText; }
    QVariantList suggestions() const { return m_suggestions; }
    QString outputDirectory() const { return m_outputDirectory; }
    bool outputDirectoryMissing() const;

    Q_INVOKABLE void setSelected(const QString& chartId, bool selected);
    Q_INVOKABLE void selectAll(bool selected);
    Q_INVOKABLE void setSort(const QString& sort);
    void applySort();
    void refreshLocalDownloads();

    // The result, or null and the error object.
    std::pair<QJsonValue, QJsonObject> callApi(const QString& operation, const QJsonObject& payload);
    Q_INVOKABLE void query(const QVariantMap& parameters);
    Q_INVOKABLE void cancelQuery();
    void loadQueryResults(const QString& queryRef);
    Q_INVOKABLE void probe();
    Q_INVOKABLE void cancelProbe();
    Q_INVOKABLE void requestSuggestions(const QVariantMap& parameters);
    Q_INVOKABLE void clearSuggestions();

    void setOutputDirectory(const QString& directory);
    Q_INVOKABLE void browseOutputDirectory();
    Q_INVOKABLE void downloadSelected(bool includeVideo, bool createZip);
    Q_INVOKABLE void activateDownload(const QString& chartId, bool includeVideo, bool createZip);
    void startDownload(const QStringList& chartIds, bool includeVideo, bool createZip);
    Q_INVOKABLE void preview(const QString& chartId, bool includeVideo);
    Q_INVOKABLE void resumeDownload();
    Q_INVOKABLE void cancelTask();

    void refreshDownloadProgress();
    static QString upstreamStatusSuffix(const QJsonObject& error);

public slots:
    // A registry change of one of the model's jobs is handled once per event-loop
    // turn: a busy download changes many times between two repaints.
    void onJobChanged(const QString& jobId);

signals:
    void changed();
    void suggestionsChanged();
    void downloadFinished(const QString& message, bool failed);

private:
    void flushJobChanges();
    void handleJobChange(const QString& jobId);
    void handleQueryOrProbeChange(const QString& jobId);
    void handlePreviewChange();
    // Says why the search failed; the rows, the selection and the item states of
    // the search before stay, as only a search that succeeds replaces them.
    void failQuery(const QJsonObject& error);
    void notifyRows(const QList<int>& roles);
    QJsonObject readJob(const QString& jobId) const;

    QPointer<NetService> m_netService;
    std::unique_ptr<ApiDispatcher> m_api;
    QJsonArray m_rows;
    QSet<QString> m_selection;
    QString m_queryJobId;
    QString m_probeJobId;
    QString m_statusText;
    QString m_errorText;
    DocumentModel* m_documentModel = nullptr;
    UiRequestService* m_uiRequests = nullptr;
    QString m_outputDirectory;
    QString m_downloadJobId;
    QString m_previewJobId;
    QString m_previewChartId;
    QString m_connectionText;
    QString m_progressText;
    QJsonObject m_previewOpenRequest;
    QHash<QString, QString> m_itemStateText;
    QHash<QString, QString> m_itemStatus;
    QHash<QString, QString> m_downloaded;
    QString m_sortKey;
    QVariantList m_suggestions;
    std::function<void()> m_suggestionCancel;
    quint64 m_suggestionGeneration = 0;
    QStringList m_downloadChartIds;
    double m_progress = -1.0;
    bool m_paused = false;
    bool m_searched = false;
    bool m_queryFailed = false;
    QString m_errorCode; // of the failed search
    bool m_downloadCreatesZip = false;
    QString m_principal;

    QSet<QString> m_changedJobs;
    bool m_flushQueued = false;
};

// Gives the net service the open document's identity and the opening of
// prepared previews as the current document; both hold the document weakly and
// are uninstalled by passing empty functions to the service.
void installNetDocumentFunctions(NetService& service, DocumentModel& document);

} // namespace vorlane::ui
