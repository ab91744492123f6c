/*
 * Carries a chart's resources into a target folder and undoes the file changes if the save is not
 * completed. The two free functions at the end decide what to carry or remove and feed stage(),
 * which copies each source into a pending atomic writer; commit() then puts the entries in place
 * one by one. A caller whose save succeeded calls markCommitted() after that, otherwise the
 * destructor runs rollBack(). The entry list is the shared state: `applied` and `backupPath`, set
 * by commit(), tell both of these what there is to keep or to undo.
 */
#include "app/services/workspace/SaveAsResourceTransaction.h"

#include "app/services/workspace/ChartBackupPaths.h"
#include "app/services/workspace/ChartFileLookup.h"
#include "app/services/workspace/ChartFolderLayout.h"
#include "app/services/workspace/FileCopy.h"
#include "app/services/workspace/WorkspaceLog.h"
#include "platform/mediakit/QAVChartVideoProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

// Two empty paths are equal, so a repeated removal matches, while a removal never matches a file.
// Different spellings of one file, such as a path through a symbolic link, meet in the canonical
// path. That path is empty for a missing file, so two missing files must not count as equal
// through it.
bool sameSource(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// Goes through an atomic writer as well, so a restore that fails midway leaves the target as it
// was before the attempt.
bool restoreFromBackup(const QString& backupPath, const QString& targetPath, const ChartFileOps& ops)
{
    QFile backup(backupPath);
    if (!backup.open(QIODevice::ReadOnly))
        return false;
    std::unique_ptr<AtomicFileWriter> writer = ops.createWriter(targetPath);
    if (!writer->open(QIODevice::WriteOnly))
        return false;
    if (!copyDeviceContents(backup, writer->device())) {
        writer->cancelWriting();
        return false;
    }
    return writer->commit();
}

} // namespace

// The backup folder lies inside the target folder, where markCommitted() can normally move backups
// out by a plain rename. `ops` is held by reference and must outlive the transaction.
SaveAsResourceTransaction::SaveAsResourceTransaction(const QString& targetDir, const ChartFileOps& ops)
    : m_targetDir(QDir::cleanPath(targetDir))
    , m_backupDir(QDir(QDir::cleanPath(targetDir)).filePath(u".vorlane-saveas-XXXXXX"_s))
    , m_ops(ops)
{
}

SaveAsResourceTransaction::~SaveAsResourceTransaction()
{
    if (!m_committed)
        rollBack();
    // Pending writers go first so that their temporary files are removed.
    m_entries.clear();
}

bool SaveAsResourceTransaction::stage(const QString& sourcePath, const QString& relativeName)
{
    // Without the temporary folder there is nowhere to back up replaced files, so nothing may be
    // staged.
    if (!m_backupDir.isValid())
        return false;
    const QString targetPath = QDir::cleanPath(QDir(m_targetDir).filePath(relativeName));
    // A target has one entry at most; a second one would back up the first one's result instead of
    // the file that was there before. A video already staged as background media passes here
    // without a second copy.
    for (const StagedResourceFile& entry : m_entries) {
        if (entry.targetPath == targetPath)
            return sameSource(entry.sourcePath, sourcePath);
    }

    StagedResourceFile entry;
    entry.sourcePath = sourcePath;
    entry.targetPath = targetPath;
    if (!sourcePath.isEmpty()) {
        if (!QDir().mkpath(QFileInfo(targetPath).absolutePath()))
            return false;
        QFile source(sourcePath);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        std::unique_ptr<AtomicFileWriter> writer = m_ops.createWriter(targetPath);
        if (!writer->open(QIODevice::WriteOnly))
            return false;
        if (!copyDeviceContents(source, writer->device()))
            return false;
        entry.saveFile = std::move(writer);
    }
    m_entries.push_back(std::move(entry));
    return true;
}

bool SaveAsResourceTransaction::commit()
{
    for (size_t index = 0; index < m_entries.size(); ++index) {
        StagedResourceFile& entry = m_entries[index];
        if (entry.applied)
            continue;
        const QFileInfo target(entry.targetPath);
        if (!QDir().mkpath(target.absolutePath()))
            return false;
        if (target.exists()) {
            // A folder holding the name cannot be backed up by a file copy, so the commit stops
            // before touching it.
            if (!target.isFile())
                return false;
            // The index keeps equal file names from different folders apart: entries 0 and 3
            // become backup-0 and backup-3.
            entry.backupPath = QDir(m_backupDir.path()).filePath(u"backup-%1"_s.arg(index));
            if (!QFile::copy(entry.targetPath, entry.backupPath)) {
                entry.backupPath.clear();
                return false;
            }
        }
        // No writer means a removal; a target that does not exist already counts as removed.
        if (!entry.saveFile) {
            if (target.exists() && !m_ops.remove(entry.targetPath))
                return false;
        } else if (!entry.saveFile->commit()) {
            return false;
        }
        // Set only after the change succeeded, because rollBack() must not touch the target of an
        // entry that failed.
        entry.applied = true;
    }
    return true;
}

void SaveAsResourceTransaction::markCommitted()
{
    if (m_committed)
        return;
    m_committed = true;
    bool keepBackupFolder = false;
    for (const StagedResourceFile& entry : m_entries) {
        if (!entry.applied || entry.backupPath.isEmpty())
            continue;
        const QString keptPath = nextFreeBackupPath(entry.targetPath);
        // When the rename fails a copy is enough, since the backup left behind goes away with the
        // temporary folder.
        if (m_ops.rename(entry.backupPath, keptPath) || QFile::copy(entry.backupPath, keptPath)) {
            m_keptBackups.append(keptPath);
        } else {
            keepBackupFolder = true;
            logWorkspaceError(
                u"document/save_as_backup_kept"_s, u"target=%1 backup=%2"_s.arg(entry.targetPath, entry.backupPath));
        }
    }
    // Automatic removal would delete the backup that could not be moved beside its target.
    if (keepBackupFolder)
        m_backupDir.setAutoRemove(false);
}

// An entry with a backup gets its old contents back, and one that created a new file has that file
// removed. An entry with neither was the removal of a file that did not exist, so nothing is
// undone.
void SaveAsResourceTransaction::rollBack()
{
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (!it->applied)
            continue;
        bool restored = true;
        if (!it->backupPath.isEmpty())
            restored = restoreFromBackup(it->backupPath, it->targetPath, m_ops);
        else if (!it->sourcePath.isEmpty())
            restored = m_ops.remove(it->targetPath); // it did not exist before
        if (!restored) {
            m_backupDir.setAutoRemove(false);
            logWorkspaceError(
                u"document/save_as_restore_failed"_s, u"target=%1 backup=%2"_s.arg(it->targetPath, it->backupPath));
        }
    }
}

bool stageChartFolderResources(
    SaveAsResourceTransaction& transaction, const QString& sourceFolder, const QString& targetFolder)
{
    const QStringList names = trackFileNames() + mediaFileNames(true);
    for (const QString& name : names) {
        const QString source = findFolderEntryIgnoringCase(sourceFolder, name);
        const QString existing = findFolderEntryIgnoringCase(targetFolder, name);
        const bool carried = !source.isEmpty() && !canonicalFileInsideFolder(sourceFolder, source).isEmpty();
        // Empty when the chart has no such file; an existing target file then always differs from
        // it and is staged for removal.
        const QString carriedName = carried ? QFileInfo(source).fileName() : QString();
        if (carried && !transaction.stage(source, carriedName))
            return false;
        // A target file of this name in another letter case would otherwise stay beside the carried one.
        if (!existing.isEmpty() && QFileInfo(existing).fileName() != carriedName
            && !transaction.stage(QString(), QFileInfo(existing).fileName()))
            return false;
    }

    // A side folder that does not exist lists as empty; symbolic links and subfolders are left
    // out.
    const auto sideFiles = [](const QString& folder) {
        return QDir(QDir(folder).filePath(chartSideFolderName.toString()))
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::NoSort);
    };
    const QStringList sourceSide = sideFiles(sourceFolder);
    const QStringList targetSide = sideFiles(targetFolder);
    const QString prefix = chartSideFolderName.toString() + u"/"_s;
    for (const QString& name : sourceSide) {
        const QString path = QDir(sourceFolder).filePath(prefix + name);
        if (canonicalFileInsideFolder(sourceFolder, path).isEmpty())
            continue;
        if (!transaction.stage(path, prefix + name))
            return false;
    }
    const QSet<QString> carried(sourceSide.cbegin(), sourceSide.cend());
    for (const QString& name : targetSide) {
        if (!carried.contains(name) && !transaction.stage(QString(), prefix + name))
            return false;
    }
    return true;
}

bool stageVideoReference(SaveAsResourceTransaction& transaction, const QString& sourceFolder, QString& videoPath)
{
    const QString trimmed = videoPath.trimmed();
    if (trimmed.isEmpty())
        return true;
    const QString named = QDir::isRelativePath(trimmed) ? QDir(sourceFolder).filePath(trimmed) : trimmed;
    const QString onDisk = resolveOnDiskPath(named);
    const QFileInfo file(onDisk);
    // A field that names no regular file does not stop the save; it is left as written.
    if (!file.isFile())
        return true;
    QString relativeName;
    if (const QString canonical = canonicalFileInsideFolder(sourceFolder, onDisk); !canonical.isEmpty()) {
        // Both sides are canonical, or a source folder reached through a link would give a path
        // full of "..". With the folder /charts/a, the file /charts/a/media/pv.mp4 becomes
        // media/pv.mp4.
        relativeName = QDir(QFileInfo(sourceFolder).canonicalFilePath()).relativeFilePath(canonical);
    } else if (qav::isChartVideoFile(onDisk)) {
        // The field comes from chart text, possibly downloaded: a file from
        // outside the chart is carried only when the stage plays it as a video.
        relativeName = u"media/"_s + file.fileName();
    } else {
        // Left where it is, and named so that it still leads there from the new folder.
        videoPath = file.canonicalFilePath();
        return true;
    }
    if (!transaction.stage(onDisk, relativeName))
        return false;
    // Changed only once staging has succeeded, so a failure leaves the caller's field alone.
    videoPath = relativeName;
    return true;
}

} // namespace vorlane
