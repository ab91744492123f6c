/*
 * Replaces or removes a chart folder's background media by renaming, so that earlier files live on
 * under backup names. An import moves the displaced files to hidden names, copies the source to
 * the freed target, then gives the hidden files their backup names; when a phase fails, the
 * records made so far go to rollbackMediaMoves. A removal has no hidden phase: it renames straight
 * to time-stamped backups and undoes its earlier renames on failure. The file operations run
 * through the ChartFileOps passed in.
 */
#include "app/services/workspace/ChartMediaImport.h"

#include "app/services/workspace/ChartBackupPaths.h"
#include "app/services/workspace/ChartFileLookup.h"
#include "app/services/workspace/FileCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QUuid>

#include <vector>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

bool anythingAt(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so without isSymLink() such a name
    // would count as free.
    return info.exists() || info.isSymLink();
}

bool containsIgnoringCase(const QStringList& list, const QString& value)
{
    return list.contains(value, Qt::CaseInsensitive);
}

ChartMediaResult failed(ChartMediaResult result, const QString& code)
{
    result.ok = false;
    result.code = code;
    return result;
}

QString freshTransactionPath(const QString& path)
{
    // The hidden name lies in the file's own folder, so the move is a plain rename and not a copy
    // across volumes.
    const QString folder = QFileInfo(path).absolutePath();
    for (;;) {
        const QString name = u".vorlane-media-transaction-%1"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
        const QString candidate = QDir::cleanPath(QDir(folder).filePath(name));
        if (findFolderEntryIgnoringCase(folder, name).isEmpty() && !anythingAt(candidate))
            return candidate;
    }
}

// Puts every displaced file back. Only the file this import wrote is ever
// removed; a displaced file whose place has been taken meanwhile keeps a
// backup name instead of replacing what is there.
void rollbackMediaMoves(
    const QString& targetPath, bool targetWritten, const std::vector<MediaMoveRecord>& records, const ChartFileOps& ops)
{
    // The new file goes first because it may occupy a displaced file's own name: after importing
    // over bg.png, the old bg.png can return only once the new one is gone.
    if (targetWritten)
        ops.remove(targetPath);
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        // An empty backupPath means the file still waits under its hidden name.
        const QString current = it->backupPath.isEmpty() ? it->transactionPath : it->backupPath;
        if (!anythingAt(current))
            continue;
        if (!anythingAt(it->path)) {
            renameWithRetry(current, it->path, ops);
        } else if (it->backupPath.isEmpty()) {
            // A file that already has its backup name can stay there; only one still hidden needs
            // a visible name.
            renameWithRetry(current, nextFreeBackupPath(it->path), ops);
        }
    }
}

} // namespace

QStringList existingChartMediaFiles(const QString& folder, ChartMediaKind kind)
{
    QStringList files;
    for (const QString& name : chartMediaNames(kind)) {
        const QString found = findFolderEntryIgnoringCase(folder, name);
        if (!found.isEmpty() && !containsIgnoringCase(files, found))
            files.append(found);
    }
    return files;
}

QStringList mediaFilesBesideChart(const QString& chartFilePath, ChartMediaKind kind)
{
    return existingChartMediaFiles(QFileInfo(chartFilePath).absolutePath(), kind);
}

bool isAcceptableChartMediaSource(const QString& path, ChartMediaKind kind)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return false;
    const QString suffix = info.suffix().trimmed().toLower();
    // A video is judged by its suffix alone; its content is not looked at.
    if (kind == ChartMediaKind::Video)
        return suffix == u"mp4"_s;
    if (suffix != u"jpg"_s && suffix != u"jpeg"_s && suffix != u"png"_s)
        return false;
    QImageReader reader(info.absoluteFilePath());
    // The suffix has to fit, but the content picks the image format, so a PNG named photo.jpg is
    // still accepted.
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

QString chartMediaTargetName(const QString& sourcePath, ChartMediaKind kind)
{
    if (kind == ChartMediaKind::Video)
        return u"pv.mp4"_s;
    // The suffix keeps its spelling apart from case: COVER.JPEG becomes bg.jpeg, not bg.jpg.
    const QString suffix = QFileInfo(sourcePath).suffix().trimmed().toLower();
    if (suffix == u"jpg"_s || suffix == u"jpeg"_s || suffix == u"png"_s)
        return u"bg.%1"_s.arg(suffix);
    return {};
}

QString chartMediaTargetPath(const QString& chartFilePath, const QString& sourcePath, ChartMediaKind kind)
{
    const QString name = chartMediaTargetName(sourcePath, kind);
    if (name.isEmpty())
        return {};
    if (chartFilePath.isEmpty())
        return name;
    return QDir(QFileInfo(chartFilePath).absolutePath()).filePath(name);
}

ChartMediaResult importMediaIntoChartFolder(
    const QString& sourcePath, const QString& folder, ChartMediaKind kind, const ChartFileOps& ops)
{
    ChartMediaResult result;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return failed(result, u"invalid_chart_directory"_s);
    if (!isAcceptableChartMediaSource(sourcePath, kind))
        return failed(result, kind == ChartMediaKind::Video ? u"unsupported_source"_s : u"unreadable_image"_s);

    // Set before anything is moved, so later failures still report the target.
    result.targetPath = QDir::cleanPath(QDir(folder).filePath(chartMediaTargetName(sourcePath, kind)));
    QStringList displaced = existingChartMediaFiles(folder, kind);
    // Importing the file that already is the folder's only one at the target succeeds with changed
    // false and no backup. If a second media file lies beside it, the full path below runs, so
    // that the other one is displaced too.
    if (displaced.size() == 1 && isSameFile(displaced.first(), sourcePath)
        && isSameFile(displaced.first(), result.targetPath)) {
        result.ok = true;
        return result;
    }
    // A link or other entry at the exact target name is not listed above; it
    // must not be written through or lost either.
    const QFileInfo atTarget(result.targetPath);
    if ((atTarget.isSymLink() || (atTarget.exists() && !atTarget.isDir())) && !displaced.contains(result.targetPath)) {
        displaced.append(result.targetPath);
    }

    std::vector<MediaMoveRecord> records;
    QString copySource = sourcePath;
    for (const QString& path : displaced) {
        // Has to be asked before the rename, after which nothing is left at path to compare.
        const bool isSource = isSameFile(path, sourcePath);
        MediaMoveRecord record { path, freshTransactionPath(path), QString() };
        // The record is stored only after its rename worked, so a rollback sees only files that
        // really moved.
        if (!renameWithRetry(path, record.transactionPath, ops)) {
            rollbackMediaMoves(result.targetPath, false, records, ops);
            return failed(result, u"move_to_transaction_failed"_s);
        }
        // Stays true when a later step fails, even though the rollback then moves the files back.
        result.changed = true;
        // The source may itself be displaced. With bg.png and bg.jpg in the folder and bg.jpg
        // imported, both are hidden first, and the copy has to read bg.jpg from its hidden name.
        if (isSource && copySource == sourcePath)
            copySource = record.transactionPath;
        records.push_back(record);
    }

    QString copyError;
    if (!copyFileAtomically(copySource, result.targetPath, &copyError, ops)) {
        // With false, the rollback removes nothing at the target and only returns the hidden
        // files.
        rollbackMediaMoves(result.targetPath, false, records, ops);
        result.messages.append(copyError);
        return failed(result, u"copy_failed"_s);
    }
    result.changed = true;

    // Backup names are given only once the new file is in place. If the second of two renames
    // fails, the first file returns from its backup name and the second from its hidden name,
    // which is why backupPath is set only after a rename worked.
    for (MediaMoveRecord& record : records) {
        const QString backup = nextFreeBackupPath(record.path);
        if (!renameWithRetry(record.transactionPath, backup, ops)) {
            rollbackMediaMoves(result.targetPath, true, records, ops);
            result.backupPaths.clear();
            return failed(result, u"backup_failed"_s);
        }
        record.backupPath = backup;
        result.backupPaths.append(backup);
    }
    result.ok = true;
    return result;
}

ChartMediaResult removeChartVideoFiles(
    const QString& chartFilePath, const QString& currentVideoPath, const ChartFileOps& ops)
{
    ChartMediaResult result;
    const QString folder = chartFilePath.isEmpty() ? QString() : QFileInfo(chartFilePath).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return failed(result, u"invalid_chart_directory"_s);

    QStringList files = existingChartMediaFiles(folder, ChartMediaKind::Video);
    const QString video = currentVideoPath.trimmed();
    if (!video.isEmpty()) {
        // The video field may hold a path relative to the chart folder or an absolute one.
        const QFileInfo named(QDir::isRelativePath(video) ? QDir(folder).filePath(video) : QDir::cleanPath(video));
        const QString hit = findFolderEntryIgnoringCase(named.absolutePath(), named.fileName());
        // Only a file that really lies directly in the chart folder is moved.
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        // Canonical paths resolve links and "..", so a link in the folder that leads to a video
        // elsewhere is not added here.
        if (!hit.isEmpty() && QFileInfo(QFileInfo(hit).canonicalFilePath()).absolutePath() == canonicalFolder
            && !containsIgnoringCase(files, hit)) {
            // A field naming pv.mp4 is already covered by the list; moving it twice would fail at
            // the second rename and undo the whole removal.
            files.append(hit);
        }
    }

    QStringList moved;
    for (const QString& file : files) {
        const QString backup = timestampedBackupPath(file);
        if (!renameWithRetry(file, backup, ops)) {
            // moved and backupPaths grow in step, so index i pairs a file with its backup. The
            // list is cleared only after this loop has used it.
            for (qsizetype i = moved.size() - 1; i >= 0; --i)
                renameWithRetry(result.backupPaths.at(i), moved.at(i), ops);
            result.backupPaths.clear();
            return failed(result, u"backup_failed"_s);
        }
        moved.append(file);
        result.backupPaths.append(backup);
    }
    result.ok = true;
    // A folder without videos gives ok with changed false.
    result.changed = !moved.isEmpty();
    return result;
}

QDebug operator<<(QDebug debug, const ChartMediaResult& result)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "ChartMediaResult(ok=" << result.ok << " changed=" << result.changed << " code=" << result.code
                    << " target=" << result.targetPath << " backups=" << result.backupPaths
                    << " messages=" << result.messages << ')';
    return debug;
}

} // namespace vorlane
