#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The cover editor's part of the global preferences: "app"/"cover_export" holds
// the last design (without anything that belongs to one chart), the user's
// presets and the recent layout files. A section of a newer or broken version
// is read as stored but never written.
namespace vorlane::app_preferences {

// One user preset as listed: a trimmed, non-empty name and a non-empty design.
struct CoverPresetEntry {
    QString name;
    QJsonObject composition;
};

// The process-wide holder of the section. Every write runs as one step under
// the preferences document's lock, so that other writers of the document lose
// nothing; the version guard is checked inside that step.
class CoverExportPreferences {
public:
    static constexpr int kSectionVersion = 3;
    static constexpr int kRecentFileLimit = 8;

    // The stored section; empty when any level is missing or not an object.
    std::function<QJsonObject()> load;
    // Hands the stored section to `edit` under the lock and, only when `edit`
    // answers true, writes it back with the rest of "app" kept. True when it was
    // edited and stored. Every write goes through it: a plain read, then a later
    // save, would lose what another writer stored in between.
    std::function<bool(const std::function<bool(QJsonObject&)>&)> update;

    // "version" absent or a whole number 1..3; otherwise false with one
    // "cover-export unsupported-version save-blocked" log line.
    bool checkVersionForSave(const QJsonObject& section) const;
    // The stored section, without chart-specific settings when its version is accepted.
    QJsonObject loadSection() const;
    // Newest first; empty strings skipped.
    QStringList recentFiles() const;
    QList<CoverPresetEntry> presets() const;

    // Puts the trimmed path first, keeping at most eight distinct entries.
    void addRecentFile(const QString& path) const;
    // Empties the recent list.
    void clearRecentFiles() const;
    // Stores {"name", "version": 1, "composition"} first, replacing a preset of
    // the same name unless that preset is of a version this program cannot replace.
    void savePreset(const QString& name, const QJsonObject& composition) const;
    void removePreset(const QString& name) const;
    // Renaming onto an existing name replaces that preset in place of the renamed one.
    void renamePreset(const QString& oldName, const QString& newName) const;
    // Replaces the design keys of the section; false when blocked or not stored.
    bool storeComposition(const QJsonObject& composition) const;
};

CoverExportPreferences& coverExportPreferences();

// The design without "outputFile" and "output", and a background without
// "customPath" whose "custom" mode has become "jacket".
QJsonObject stripChartSpecificSettings(QJsonObject composition);

} // namespace vorlane::app_preferences
