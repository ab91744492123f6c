#pragma once

#include "app/services/workspace/ChartFileOps.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace vorlane {

// One file that a save-as carries into (or removes from) the target folder.
struct StagedResourceFile {
    // The file to carry; empty when the target is to be removed.
    QString sourcePath;
    QString targetPath;
    // Holds the complete copy, not yet committed; absent for a removal.
    std::unique_ptr<AtomicFileWriter> saveFile;
    // Copy of the replaced target in the backup folder, once made.
    QString backupPath;
    bool applied = false;
};

// Carries a chart's resources into another folder all-or-nothing together
// with the chart file. Staging copies into pending atomic writers (nothing
// visible changes); commit() applies all entries, copying each target it
// replaces or removes into a hidden backup folder first; destruction without
// markCommitted() undoes the applied entries, last first. Files of the target
// folder that a committed save replaced or removed are kept beside their
// place under backup names ("name_bak.ext").
class SaveAsResourceTransaction {
public:
    explicit SaveAsResourceTransaction(const QString& targetDir, const ChartFileOps& ops = ChartFileOps::system());
    ~SaveAsResourceTransaction();
    SaveAsResourceTransaction(const SaveAsResourceTransaction&) = delete;
    SaveAsResourceTransaction& operator=(const SaveAsResourceTransaction&) = delete;

    // Stages `sourcePath` (empty: a removal) under `relativeName` below the
    // target folder. A second entry for the same target succeeds only with
    // the same source and adds nothing.
    bool stage(const QString& sourcePath, const QString& relativeName);

    // Applies the entries in staging order; stops at the first failure, the
    // entries applied so far stay applied until destruction.
    bool commit();

    // The chart file is committed: nothing is rolled back any more, and the
    // backups of replaced or removed target files move beside their place.
    void markCommitted();

    QString targetDir() const { return m_targetDir; }
    QString backupDir() const { return m_backupDir.path(); }
    const std::vector<StagedResourceFile>& entries() const { return m_entries; }
    // Backups kept in the target folder by markCommitted(), in entry order.
    QStringList keptBackups() const { return m_keptBackups; }

private:
    void rollBack();

    QString m_targetDir;
    QTemporaryDir m_backupDir;
    std::vector<StagedResourceFile> m_entries;
    bool m_committed = false;
    const ChartFileOps& m_ops;
    QStringList m_keptBackups;
};

// Stages the chart's track and background media (removing the target's files
// of those names that the chart lacks) and the files directly inside its side
// folder (removing target side-folder files the chart lacks). Names are
// matched ignoring case; only files inside the source folder are carried.
bool stageChartFolderResources(
    SaveAsResourceTransaction& transaction, const QString& sourceFolder, const QString& targetFolder);

// Stages the file named by a chart's video field and rewrites `videoPath` to
// the name it gets in the target folder: a regular file inside the source
// folder keeps its path relative to that folder, one outside it that the stage
// video player takes as a video goes to "media/<file name>". Any other file
// outside is not carried; the field becomes its canonical absolute path, so it
// still leads there. An empty path or one naming no regular file stays as it is.
bool stageVideoReference(SaveAsResourceTransaction& transaction, const QString& sourceFolder, QString& videoPath);

} // namespace vorlane
