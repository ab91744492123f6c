#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

// The global preferences document, "preferences_v2.json" in the user's
// configuration folder. Components never touch the file: they read a copy,
// change only the keys they own and hand the whole document back.
namespace vorlane::app_preferences {

// A copy of the whole document, loaded on first use. Safe from any thread.
QJsonObject readPreferencesDocument();

// Replaces the whole document (normalised) and saves it when it changed. True when
// the file now matches the document; false when saving is blocked or failed (the
// change stays in memory).
bool writePreferencesDocument(const QJsonObject& document);

// Read, change and write back as one step under the store's lock, so that two
// writers cannot lose each other's change. `change` must not call back into the
// preferences document. Returns what writePreferencesDocument would.
bool updatePreferencesDocument(const std::function<void(QJsonObject&)>& change);

// "", "pending" (imported from an older file, not yet saved) or "imported".
QString preferenceMigrationStatus();

QString preferencesFilePath();
// The configuration folder joined with `fileName`; empty without a configuration folder.
QString appConfigFilePath(const QString& fileName);
// Older files tried, in order, when the main file does not exist.
QStringList legacyPreferencesCandidates();

// No "schema" key, or "vorlane_preferences_v1" .. "vorlane_preferences_v4".
bool isSupportedPreferencesSchema(const QJsonObject& document);
// The version 4 form of a supported document; an unsupported one comes back unchanged.
QJsonObject normalizePreferencesDocument(const QJsonObject& document);

} // namespace vorlane::app_preferences
