#pragma once

#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorlane::app_preferences {

// Why the preferences cannot be saved for the rest of the run.
struct PreferencesSaveProblem {
    enum class Kind {
        Unreadable, // the file is there but cannot be read, so it is not replaced
        NotRegularFile, // a folder, a FIFO or the like stands in the file's place
        Unwritable, // writing the file failed
        NewerSchema, // the file is of a newer version and is kept as it is
    };
    Kind kind = Kind::Unreadable;
    QString path;
    QString fileKind; // NotRegularFile: "a folder", "a FIFO", ...
};

// Owner of the global preferences document for the whole process. Every public
// operation holds the one mutex for its whole duration, file access included.
// Several processes may share the file: each keeps the document it loaded and
// changed, and a save, under a lock file beside the file, reads the file again
// and writes it with only this process's changes since its last read or write
// applied, so the other processes' changes stay.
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
    // For a process that only answers its command line: from now on nothing is
    // written, not even the fresh file of a first start; reads see the file as it is.
    void leaveFileUntouched();

    // `handler` hears of the first save problem of the run, once: at once when
    // one was met already, else on the thread that meets it, outside the lock.
    // An empty handler stops the telling.
    using SaveProblemHandler = std::function<void(const PreferencesSaveProblem&)>;
    void setSaveProblemHandler(SaveProblemHandler handler);

private:
    // The steps below expect the caller to hold m_mutex.
    void ensureLoaded();
    // `mergeWithFile`: the file is read again under its lock and only this
    // process's changes are written into it.
    bool flush(bool mergeWithFile = true);
    bool replace(const QJsonObject& document);
    // The first problem of the run is kept for the handler.
    void noteSaveProblem(PreferencesSaveProblem::Kind kind, const QString& path);
    // Calls the handler with a problem not yet told; takes the lock itself.
    void tellSaveProblem();

    QMutex m_mutex;
    const QString m_filePath;
    const QStringList m_legacyCandidates;
    QString m_migrationStatus;
    QJsonObject m_document;
    // This process's document as it last read or wrote the file: a write
    // carries only what changed since into the file as it then is.
    QJsonObject m_fileDocument;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_readOnly = false;
    bool m_sourceReadUnavailable = false;
    QString m_sourcePath;
    QString m_resetCopyPath;
    bool m_mainFileCorrupt = false;
    std::optional<PreferencesSaveProblem> m_saveProblem;
    bool m_saveProblemTold = false;
    SaveProblemHandler m_saveProblemHandler;
    bool m_fileUntouched = false;
};

} // namespace vorlane::app_preferences
