/*
 * Runs update checks and holds their finding for QML. checkNow() decides whether a check may
 * start, the fetcher delivers the body, handleFetchResult() parses and compares it, and
 * finishCheck() records the result and emits the signals. The finding lives in m_updateAvailable,
 * m_availableVersion and m_availableRelease, which must change together. The store carries the
 * known and skipped versions from one run to the next, and the constructor reconciles them with
 * the running version.
 */
#include "app/ui/update/UpdateService.h"

#include "app/ui/update/UpdateEndpoint.h"
#include "app/ui/update/UpdateFetcher.h"
#include "app/ui/update/UpdateStateStore.h"

#include <QDesktopServices>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

namespace vorlane::update {

namespace {
// In seconds, as secsTo() counts: 24 hours after a check that went through, 4 hours after a failed
// one, so failures are retried sooner.
constexpr qint64 kIntervalAfterOk = 86400;
constexpr qint64 kIntervalAfterError = 14400;
}

// The manifest URL and the current version are computed from m_build, since buildInfo has been
// moved from by then; m_build must therefore stay declared before both.
UpdateService::UpdateService(UpdateFetcher& fetcher, UpdateStateStore& store, UpdateBuildInfo buildInfo,
    QString endpointBaseUrl, QObject* parent)
    : QObject(parent)
    , m_fetcher(fetcher)
    , m_store(store)
    , m_build(std::move(buildInfo))
    , m_manifestUrl(manifestUrl(endpointBaseUrl, m_build.buildMajor))
    , m_currentVersion(parseVersion(m_build.runningVersion))
{
    reconcileStoredVersions();
}

QDateTime UpdateService::nowUtc() const
{
    return m_now ? m_now().toUTC() : QDateTime::currentDateTimeUtc();
}

void UpdateService::reconcileStoredVersions()
{
    if (!m_currentVersion)
        return;
    const QString skipped = m_store.skippedVersion();
    if (!skipped.isEmpty()) {
        const auto parsed = parseVersion(skipped);
        // A skip has served its purpose once the running version reaches it: a skipped 2.1.0 is
        // dropped when 2.1.0 or 2.2.0 runs. Unreadable text is dropped too.
        if (!parsed || compareVersions(*parsed, *m_currentVersion) <= 0)
            m_store.setSkippedVersion(QString());
    }
    const QString known = m_store.knownVersion();
    if (!known.isEmpty()) {
        const auto parsed = parseVersion(known);
        if (parsed && compareVersions(*parsed, *m_currentVersion) > 0) {
            if (known != m_store.skippedVersion()) {
                m_updateAvailable = true;
                m_availableVersion = known;
                // Only the version is known until a manifest arrives. The empty downloadUrl keeps
                // openDownloadPage() from acting and makes checkNow() fetch the details early.
                m_availableRelease = ReleaseInfo();
                m_availableRelease.versionText = known;
                m_availableRelease.version = *parsed;
                emit findingChanged();
            }
        } else {
            m_store.setKnownVersion(QString());
        }
    }
}

bool UpdateService::checkEnabled() const
{
    return m_store.checkEnabled();
}

void UpdateService::setCheckEnabled(bool enabled)
{
    if (m_store.checkEnabled() == enabled)
        return;
    m_store.setCheckEnabled(enabled);
    emit settingsChanged();
}

QString UpdateService::lastCheckText() const
{
    const QDateTime at = m_store.lastCheckAt();
    if (!at.isValid())
        return {};
    return QLocale::system().toString(at.toLocalTime(), QLocale::ShortFormat);
}

void UpdateService::scheduleStartupCheck()
{
    if (!m_store.checkEnabled())
        return;
    // With this as context the timer is dropped if the service is destroyed. checkNow() tests the
    // setting again, as it may be switched off during the delay.
    QTimer::singleShot(m_startupDelayMs, this, [this]() { checkNow(false); });
}

void UpdateService::checkNow(bool manual)
{
    if (m_checkInFlight)
        return;
    // Without an endpoint only a check the user asked for is answered (that it failed).
    if (!manual && !m_manifestUrl.isValid())
        return;
    if (!manual) {
        // A version restored from the store lacks its details, so the interval is ignored to get
        // them; the user's setting still applies.
        const bool forced = m_updateAvailable && m_availableRelease.downloadUrl.isEmpty();
        if (!m_store.checkEnabled())
            return;
        const QDateTime last = m_store.lastCheckAt();
        if (!forced && last.isValid()) {
            const qint64 interval
                = m_store.lastOutcome() == QLatin1String("error") ? kIntervalAfterError : kIntervalAfterOk;
            const qint64 age = last.secsTo(nowUtc());
            // A negative age means the clock was set back, and the check runs instead of waiting
            // for the old time to return. After a good check, an age of 3600 stops here and 90000
            // goes on.
            if (age >= 0 && age < interval)
                return;
        }
    }
    m_checkInFlight = true;
    emit findingChanged();

    if (!m_manifestUrl.isValid()) {
        // An unusable endpoint never reaches the network; the result still arrives later, like a fetch.
        QPointer<UpdateService> self(this);
        QTimer::singleShot(0, this, [self, manual]() {
            if (self)
                self->handleFetchResult(false, {}, QStringLiteral("update endpoint is not configured"), manual);
        });
        return;
    }
    // The fetch may complete after the service is gone; the pointer is then null and the result is
    // dropped.
    QPointer<UpdateService> self(this);
    m_fetcher.fetch(m_manifestUrl, [self, manual](bool ok, const QByteArray& body, const QString& error) {
        if (self)
            self->handleFetchResult(ok, body, error, manual);
    });
}

void UpdateService::handleFetchResult(bool ok, const QByteArray& body, const QString& error, bool manual)
{
    if (!m_checkInFlight)
        return;
    // Cleared before finishCheck() emits, so that slots see the check as ended and may start
    // another.
    m_checkInFlight = false;
    if (!ok) {
        // A failure says nothing about releases, so an earlier finding stays in place.
        finishCheck(QStringLiteral("failed"), error, manual);
        return;
    }
    const ManifestOutcome outcome = parseManifest(body, m_build.buildMajor, m_build.releaseKey, m_build.languageToken);
    switch (outcome.status) {
    case ManifestStatus::NotApplicable: {
        clearAvailable();
        // Told apart by the message from parseManifest(): a missing package or platform key gives
        // "no-package", a newer schema or another major "up-to-date".
        const bool noPackage = outcome.message.contains(QLatin1String("no package"))
            || outcome.message.contains(QLatin1String("no release key"));
        finishCheck(noPackage ? QStringLiteral("no-package") : QStringLiteral("up-to-date"), outcome.message, manual);
        return;
    }
    case ManifestStatus::Invalid:
        finishCheck(QStringLiteral("failed"), outcome.message, manual);
        return;
    case ManifestStatus::Found:
        break;
    }
    if (!m_currentVersion) {
        finishCheck(QStringLiteral("failed"),
            QStringLiteral("running version is unparseable: '%1'").arg(m_build.runningVersion), manual);
        return;
    }
    if (compareVersions(outcome.release.version, *m_currentVersion) > 0) {
        // Only automatic checks honour the skip; a manual one offers the version again.
        if (!manual && outcome.release.versionText == m_store.skippedVersion()) {
            clearAvailable();
            finishCheck(QStringLiteral("up-to-date"), QStringLiteral("version skipped by the user"), false);
            return;
        }
        m_availableRelease = outcome.release;
        m_updateAvailable = true;
        m_availableVersion = outcome.release.versionText;
        // Lets reconcileStoredVersions() announce this version at the next start, before any
        // fetch.
        m_store.setKnownVersion(m_availableVersion);
        finishCheck(QStringLiteral("available"), QString(), manual);
        return;
    }
    clearAvailable();
    m_store.setKnownVersion(QString());
    finishCheck(QStringLiteral("up-to-date"), QString(), manual);
}

void UpdateService::finishCheck(const QString& outcome, const QString& message, bool manual)
{
    // The store keeps just "error" or "ok", which checkNow() reads to choose the interval;
    // "no-package" counts as ok.
    m_store.recordCheck(nowUtc(), outcome == QLatin1String("failed") ? QStringLiteral("error") : QStringLiteral("ok"));
    if (!message.isEmpty())
        qWarning("update check: %s", message.toUtf8().constData());
    emit settingsChanged();
    emit findingChanged();
    if (manual)
        emit manualCheckFinished(outcome, outcome == QLatin1String("failed") ? QVariantMap() : availableDetail());
}

void UpdateService::clearAvailable()
{
    m_availableRelease = ReleaseInfo();
    m_updateAvailable = false;
    m_availableVersion.clear();
}

void UpdateService::openDownloadPage()
{
    if (!m_updateAvailable || m_availableRelease.downloadUrl.isEmpty())
        return;
    const QUrl url(m_availableRelease.downloadUrl, QUrl::TolerantMode);
    if (m_openUrl)
        m_openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

void UpdateService::skipAvailableVersion()
{
    if (m_availableVersion.isEmpty())
        return;
    // Must come before clearAvailable(), which empties m_availableVersion.
    m_store.setSkippedVersion(m_availableVersion);
    clearAvailable();
    emit findingChanged();
}

QVariantMap UpdateService::availableDetail() const
{
    QVariantMap detail;
    const ReleaseInfo& r = m_availableRelease;
    detail.insert(QStringLiteral("version"), m_availableVersion);
    detail.insert(QStringLiteral("releasedAt"), r.releasedAt);
    // Chosen anew on each read, so setLanguage() needs only to emit findingChanged() for QML to
    // get the notes in the new language.
    detail.insert(QStringLiteral("notes"),
        r.notes.isEmpty() ? r.notesText : localizedNotes(r.notes, m_build.languageToken));
    detail.insert(QStringLiteral("sizeText"),
        r.bytes > 0 ? QLocale::system().formattedDataSize(r.bytes, 2, QLocale::DataSizeIecFormat) : QString());
    detail.insert(QStringLiteral("downloadUrl"), r.downloadUrl);
    detail.insert(QStringLiteral("mandatory"), r.mandatory);
    return detail;
}

void UpdateService::setLanguage(const QString& token)
{
    if (token == m_build.languageToken)
        return;
    m_build.languageToken = token;
    emit findingChanged();
    emit settingsChanged();
}

} // namespace vorlane::update
