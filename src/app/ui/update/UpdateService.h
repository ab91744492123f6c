#pragma once

#include "app/ui/update/UpdateManifest.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <functional>

namespace vorlane::update {

class UpdateFetcher;
class UpdateStateStore;

struct UpdateBuildInfo {
    QString runningVersion;
    int buildMajor = 0;
    QString releaseKey;
    QString languageToken;
};

// Decides when to look for a newer release and publishes what it found to QML.
// Nothing is ever downloaded: the user is only sent to the release page.
class UpdateService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool checkEnabled READ checkEnabled WRITE setCheckEnabled NOTIFY settingsChanged)
    Q_PROPERTY(QString lastCheckText READ lastCheckText NOTIFY settingsChanged)
    Q_PROPERTY(bool checkInFlight READ checkInFlight NOTIFY findingChanged)
    Q_PROPERTY(bool updateAvailable READ updateAvailable NOTIFY findingChanged)
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY findingChanged)
    Q_PROPERTY(QVariantMap availableDetails READ availableDetail NOTIFY findingChanged)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)

public:
    // The manifest lives at the endpoint's base address; with an empty or
    // unusable base nothing touches the network: automatic checks do nothing
    // and a manual one fails.
    UpdateService(UpdateFetcher& fetcher, UpdateStateStore& store, UpdateBuildInfo buildInfo,
        QString endpointBaseUrl, QObject* parent = nullptr);

    bool checkEnabled() const;
    void setCheckEnabled(bool enabled);
    QString lastCheckText() const;
    bool checkInFlight() const { return m_checkInFlight; }
    bool updateAvailable() const { return m_updateAvailable; }
    QString availableVersion() const { return m_availableVersion; }
    QString currentVersion() const { return m_build.runningVersion; }
    QUrl manifestAddress() const { return m_manifestUrl; }

    Q_INVOKABLE void checkNow(bool manual);
    Q_INVOKABLE void scheduleStartupCheck();
    Q_INVOKABLE void openDownloadPage();
    Q_INVOKABLE void skipAvailableVersion();
    Q_INVOKABLE QVariantMap availableDetail() const;

    // Follows the UI language; connected to the language service.
    void setLanguage(const QString& token);

    // Seams for tests: the present time and how a URL is opened.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }
    void setStartupDelayMs(int ms) { m_startupDelayMs = ms; }

signals:
    void settingsChanged();
    void findingChanged();
    void manualCheckFinished(const QString& outcome, const QVariantMap& detail);

private:
    void reconcileStoredVersions();
    void handleFetchResult(bool ok, const QByteArray& body, const QString& error, bool manual);
    void finishCheck(const QString& outcome, const QString& message, bool manual);
    void clearAvailable();
    QDateTime nowUtc() const;

    UpdateFetcher& m_fetcher;
    UpdateStateStore& m_store;
    UpdateBuildInfo m_build;
    QUrl m_manifestUrl;
    std::optional<SemanticVersion> m_currentVersion;
    bool m_checkInFlight = false;
    bool m_updateAvailable = false;
    QString m_availableVersion;
    ReleaseInfo m_availableRelease;
    std::function<QDateTime()> m_now;
    std::function<bool(const QUrl&)> m_openUrl;
    int m_startupDelayMs = 8000;
};

} // namespace vorlane::update
