/*
 * Maps each getter and setter of the update state to a key in the "updates" object of the
 * preferences document. Getters read the document anew and fall back to a default when a value is
 * missing or has the wrong type. Setters go through changeUpdates, which leaves the other keys in
 * place.
 */
#include "app/ui/update/PreferenceUpdateStateStore.h"

#include "app/ui/settings/PreferencesDocument.h"

#include <QJsonObject>
#include <QJsonValue>

#include <functional>

namespace vorlane::update {

namespace {

const QLatin1String kUpdates("updates");

QJsonObject updatesObject()
{
    return app_preferences::readPreferencesDocument().value(kUpdates).toObject();
}

QString stringKey(const char* key)
{
    const QJsonValue value = updatesObject().value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// The callback edits a copy of the object, which is then inserted back. A missing "updates" starts
// out empty and is created here.
void changeUpdates(const std::function<void(QJsonObject&)>& change)
{
    app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
        QJsonObject updates = document.value(kUpdates).toObject();
        change(updates);
        document.insert(kUpdates, updates);
    });
}

} // namespace

bool PreferenceUpdateStateStore::checkEnabled() const
{
    const QJsonValue value = updatesObject().value(QLatin1String("enabled"));
    // Checking is on unless a real JSON false is stored; a string "false" still reads as true.
    return value.isBool() ? value.toBool() : true;
}

void PreferenceUpdateStateStore::setCheckEnabled(bool enabled)
{
    changeUpdates([enabled](QJsonObject& u) { u.insert(QLatin1String("enabled"), enabled); });
}

QDateTime PreferenceUpdateStateStore::lastCheckAt() const
{
    const QString text = stringKey("lastCheckAt");
    if (text.isEmpty())
        return {};
    return QDateTime::fromString(text, Qt::ISODate);
}

QString PreferenceUpdateStateStore::lastOutcome() const
{
    return stringKey("lastOutcome");
}

void PreferenceUpdateStateStore::recordCheck(const QDateTime& at, const QString& outcome)
{
    // Stored in UTC, so that the text does not depend on the local zone: 10:00 at UTC+2 becomes
    // 08:00 with a trailing "Z". Milliseconds are dropped.
    const QString when = at.toUTC().toString(Qt::ISODate);
    // Both keys change in one update, so time and outcome belong to the same check.
    changeUpdates([&](QJsonObject& u) {
        u.insert(QLatin1String("lastCheckAt"), when);
        u.insert(QLatin1String("lastOutcome"), outcome);
    });
}

QString PreferenceUpdateStateStore::skippedVersion() const
{
    return stringKey("skippedVersion");
}

void PreferenceUpdateStateStore::setSkippedVersion(const QString& version)
{
    // An empty version reads back the same as one that was never stored.
    changeUpdates([&](QJsonObject& u) { u.insert(QLatin1String("skippedVersion"), version); });
}

QString PreferenceUpdateStateStore::knownVersion() const
{
    return stringKey("knownVersion");
}

void PreferenceUpdateStateStore::setKnownVersion(const QString& version)
{
    changeUpdates([&](QJsonObject& u) { u.insert(QLatin1String("knownVersion"), version); });
}

} // namespace vorlane::update
