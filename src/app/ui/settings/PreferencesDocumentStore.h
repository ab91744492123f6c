#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorlane::app_preferences {

// Owner of the global preferences document for the whole process. Every public
// operation holds the one mutex for its whole duration, file access included.
// Two modes last until exit once entered: read-only (the document has a schema
// this program does not know; the file is never touched) and saving blocked
// (the file exists but could not be read; it is never overwritten).
class PreferencesDocumentStore {
public:
    PreferencesDocumentStore(const QString& filePath, const QStringList& legacyCandidates);
    PreferencesDocumentStore(const PreferencesDocumentStore&) = delete;
    PreferencesDocumentStore& operator=(const PreferencesDocumentStore&) = delete;

    // The process-wide store on the standard paths, created on first use.
    static PreferencesDocumentStore& instance();

    QJsonObject read();
    bool write(const QJsonObject& document);
    // Read-modify-write under the lock; `change` must not call into any store.
    bool update(const std::function<void(QJsonObject&)>& change);
    QString migrationStatus();
    // Where a main file that could not be read as settings was set aside when
    // it was reset; answered once, empty afterwards and when nothing was reset.
    QString takeResetCopyPath();
    QString filePath() const { return m_filePath; }

private:
    // The steps below expect the caller to hold m_mutex.
    void ensureLoaded();
    bool flush();
    bool replace(const QJsonObject& document);

    QMutex m_mutex;
    const QString m_filePath;
    const QStringList m_legacyCandidates;
    QString m_migrationStatus;
    QJsonObject m_document;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_readOnly = false;
    bool m_sourceReadUnavailable = false;
    QString m_sourcePath;
    QString m_resetCopyPath;
    bool m_mainFileCorrupt = false;
};

} // namespace vorlane::app_preferences
