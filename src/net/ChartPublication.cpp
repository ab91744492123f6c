/*
 * Turns a filled staging folder into the published chart folder. The hashes, the manifest, the
 * optional zip and the folder mode are all finished in staging, and a rename then puts the folder
 * in place under the conflict policy. A failure or cancellation before that rename leaves the
 * target as it was and the staging folder still set to remove itself.
 */
#include "net/ChartPublication.h"

#include "app/services/jobs/JobIds.h"
#include "net/NetFileDigest.h"
#include "platform/AtomicFileWriter.h"
#include "net/NetProvider.h"
#include "net/download/DownloadedChartZip.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace vorlane::net {

bool pathExistsOrIsLink(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so the link test is needed to count
    // that name as taken.
    return info.exists() || info.isSymLink();
}

namespace {

// Gives `folder` the mode mkdir gives a new folder in its place (the umask
// and the parent's set-group bit applied), as made by a probe inside it: the
// staging folder was made private, the published one is the user's.
void takeNewFolderMode(const QString& folder)
{
    const QByteArray probe = QFile::encodeName(folder + "/.vorlane-mode"_L1);
    // Without a probe there is no mode to copy; the folder keeps its own and the publication goes
    // on.
    if (::mkdir(probe.constData(), 0777) != 0)
        return;
    struct stat made { };
    const bool known = ::stat(probe.constData(), &made) == 0;
    ::rmdir(probe.constData());
    // The mask drops the file type from st_mode and keeps the permission and special bits. With a
    // umask of 022 the probe has 0755.
    if (known)
        ::chmod(QFile::encodeName(folder).constData(), made.st_mode & 07777);
}

} // namespace

Publication runPublication(PublicationTask task)
{
    Publication outcome;
    const auto fail = [&outcome](const QString& code) {
        outcome.error = makeProviderError(code);
        return outcome;
    };
    const QDir staging(task.stagingDir->path());
    const auto cancelled = [&task] { return task.cancelled->load(); };

    QJsonArray resources = task.manifest.value("resources"_L1).toArray();
    for (qsizetype i = 0; i < resources.size(); ++i) {
        QJsonObject entry = resources.at(i).toObject();
        if (entry.value("state"_L1).toString() != "present"_L1)
            continue;
        const FileDigest digest
            = sha256OfFile(staging.filePath(entry.value("relativeName"_L1).toString()), task.cancelled.get());
        if (!digest.error.isEmpty())
            return fail(digest.error);
        entry.insert(u"sha256"_s, digest.sha256);
        // toObject() gave a copy, so the hashed entry has to be put back, as the whole array is
        // put back into the manifest below.
        resources.replace(i, entry);
    }
    QJsonObject manifest = task.manifest;
    manifest.insert(u"resources"_s, resources);

    const QByteArray document = QJsonDocument(manifest).toJson(QJsonDocument::Indented);
    if (!platform::writeFileAtomically(staging.filePath(u"manifest.json"_s), document).ok)
        return fail(u"file.write_failed"_s);

    const QString zipPath = staging.filePath(u"download.zip"_s);
    if (task.createZip) {
        // Any other zipMode, a missing one included, packs the video too.
        const bool includeVideo = task.payload.value("zipMode"_L1).toString() != "legacy_triplet"_L1;
        QString message;
        if (!packDownloadedChartZip(staging.path(), zipPath, nullptr, &message, includeVideo))
            return fail(u"file.write_failed"_s);
    }
    // The last cancellation check for every policy but "rename", whose loop checks again before
    // each try.
    if (cancelled())
        return fail(u"job.cancelled"_s);
    takeNewFolderMode(staging.path());

    const QString policy = task.payload.value("conflictPolicy"_L1).toString();
    QString target = task.targetPath;
    QString backup;
    if (policy == "rename"_L1) {
        // The plain target is tried first, then "Song (2)", "Song (3)" and so on.
        for (int n = 2;; ++n) {
            if (cancelled())
                return fail(u"job.cancelled"_s);
            if (!pathExistsOrIsLink(target)) {
                if (QDir().rename(staging.path(), target))
                    break;
                // A failed rename onto a name that is now taken means another writer got there
                // first, so the next number is tried. If the name is still free the failure has
                // another cause, and going on could repeat it without end.
                if (!pathExistsOrIsLink(target))
                    return fail(u"file.write_failed"_s);
            }
            target = task.targetPath + u" ("_s + QString::number(n) + u')';
        }
    } else if (!pathExistsOrIsLink(target)) {
        if (!QDir().rename(staging.path(), target))
            return fail(u"file.write_failed"_s);
    } else if (policy == "replace"_L1) {
        // The old folder is moved aside under a sibling name, not deleted, so it can be moved back
        // when the second rename fails.
        backup = target + u'.' + makePrefixedId(u"previous_"_s);
        if (!QDir().rename(target, backup))
            return fail(u"file.write_failed"_s);
        if (!QDir().rename(staging.path(), target)) {
            QDir().rename(backup, target);
            return fail(u"file.write_failed"_s);
        }
    } else {
        return fail(u"file.conflict"_s);
    }
    // The staging folder is the published folder now.
    task.stagingDir->setAutoRemove(false);
    if (!backup.isEmpty())
        QDir(backup).removeRecursively();
    outcome.manifest = manifest;
    outcome.directory = target;
    // Built from the target, because `zipPath` still names the staging location that the rename
    // moved away.
    if (task.createZip)
        outcome.zipPath = QDir(target).filePath(u"download.zip"_s);
    return outcome;
}

} // namespace vorlane::net
