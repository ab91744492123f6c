#pragma once

#include "app/services/json/JsonObjectFile.h"

#include <QHash>
#include <QJsonObject>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

namespace vorlane {

// One named action of the shortcuts file.
struct ShortcutAction {
    QString id;
    QString labelKey;
    QString labelZh;
    QString labelEn;
    QString defaultText; // may be empty
};

// A binding changed through the edit operations and not saved yet.
struct ShortcutOverride {
    QString text; // empty: unbound
    bool reset = false; // the change returns the action to its default
};

// The process-wide table of keyboard and wheel shortcuts, read from
// "shortcuts.json" built in, in the user's folder and in the working directory,
// in that order. Edits are written into the user copy. While there is no user
// copy, one that an older version kept in the application folder is read and
// taken over as the user copy; the application folder is not read again then.
// GUI thread only.
class ShortcutRegistry : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool lastSaveFailed READ lastSaveFailed NOTIFY saveFinished)

public:
    static constexpr auto kBuiltinPath = ":/config/shortcuts.json";

    // The registry of the process, created and loaded on first use.
    static ShortcutRegistry& instance();

    // A registry whose user copy lives in `userDirectory`, taken over from
    // `legacyDirectory` (none when empty) while missing; loads at once.
    explicit ShortcutRegistry(
        const QString& userDirectory, const QString& legacyDirectory = QString(), QObject* parent = nullptr);

    // Rebuilds everything from the files; unsaved edits are applied again on top.
    void load();

    // The binding in force for `id`: an unbound id answers empty, an unknown id the fallback.
    QKeySequence keySequence(const QString& id, const QKeySequence& fallback) const;
    QString gestureText(const QString& id, const QString& fallback) const;
    QString defaultText(const QString& id) const;
    QList<ShortcutAction> editableActions() const;

    // Edits of editable actions; each saves and answers true whatever the save
    // gave (see lastSaveFailed), false for an id that may not be rebound.
    bool setShortcutText(const QString& id, const QString& text);
    bool clearShortcut(const QString& id);
    bool resetShortcut(const QString& id);
    bool resetAllShortcuts();

    // Writes the pending edits into the user file; true when nothing was
    // pending or the file now holds them.
    bool saveOverrides();

    // True when the last save did not reach the file; the edits then stay in
    // force in memory and are written by the next successful save.
    bool lastSaveFailed() const { return m_lastSaveFailed; }
    bool hasPendingOverrides() const { return !m_pending.isEmpty(); }

    // Where a user copy that could not be read as shortcuts was set aside when
    // it was reset; answered once, empty afterwards and when nothing was reset.
    QString takeResetCopyPath() { return std::exchange(m_resetCopyPath, QString()); }

    QString userFilePath() const { return m_userFilePath; }
    QString legacyFilePath() const { return m_legacyFilePath; }
    QString currentDirectoryFilePath() const { return m_currentDirectoryFilePath; }

signals:
    // After every save attempt that had edits to write.
    void saveFinished(bool ok);

private:
    struct Binding {
        QString text;
        QKeySequence sequence;
    };

    void applyDocument(const QJsonObject& document);
    void applySection(const QJsonObject& section, bool contextual);
    void applyOverride(const QString& id, const ShortcutOverride& change);
    void recordEdit(const QString& id, const ShortcutOverride& change);
    bool finishSave(bool ok, const QString& reason);
    // The application-folder copy, for a registry without a user copy; a copy
    // that is missing or cannot be read as one reads as Missing.
    JsonObjectFileRead readLegacyFile() const;

    QString m_userFilePath;
    QString m_legacyFilePath; // empty: nothing to take over
    QString m_currentDirectoryFilePath;
    QString m_resetCopyPath;
    bool m_loaded = false;
    bool m_lastSaveFailed = false;
    QStringList m_editable;
    QHash<QString, ShortcutAction> m_actions;
    QHash<QString, QString> m_defaults;
    QHash<QString, Binding> m_effective;
    QMap<QString, ShortcutOverride> m_pending;
};

} // namespace vorlane
