#include "export/video_export/ExportOutputStaging.h"

#include "app/runtime/media/files/StagingMoves.h"
#include "export/video_export/ExportLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>

#include <cerrno>
#include <sys/stat.h>

namespace vorlane::video_export {
namespace {

constexpr int kProbeStartMs = 5000;
constexpr int kProbeStepMs = 100;
constexpr int kProbeSteps = 50;
constexpr int kKillWaitMs = 2000;

bool fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

bool existsAt(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Moves without overwriting. A move to another file system copies the file to a
// staging name beside the destination first, so the destination only ever
// appears complete (QFile::rename would copy straight into it).
bool moveIntoPlace(const QString& from, const QString& to)
{
    const int failure = media::renameWithoutReplacing(from, to);
    if (failure == 0)
        return true;
    if (failure != EXDEV)
        return false;
    const QString copy = makeRemuxTempPath(to);
    if (!QFile::copy(from, copy)) {
        QFile::remove(copy);
        return false;
    }
    if (media::renameWithoutReplacing(copy, to) != 0) {
        QFile::remove(copy);
        return false;
    }
    QFile::remove(from);
    return true;
}

} // namespace

QString makeRemuxTempPath(const QString& finalPath)
{
    const QFileInfo info(finalPath);
    QString base = info.completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("vorlane_export");
    QString suffix = info.completeSuffix();
    if (suffix.isEmpty())
        suffix = QStringLiteral("mp4");
    const QString name = QStringLiteral("%1.vorlane_remux_%2.%3")
                             .arg(base, QUuid::createUuid().toString(QUuid::WithoutBraces), suffix);
    return info.dir().filePath(name);
}

bool promoteStagedOutput(const QString& stagedPath, const QString& finalPath, QString* error)
{
    if (stagedPath.isEmpty() || finalPath.isEmpty())
        return fail(error, "staged or final output path is empty");
    if (!QFileInfo::exists(stagedPath))
        return fail(error, "staged remux output does not exist");
    const QString backup = finalPath + QStringLiteral(".vorlane_backup");
    // A backup without a final file is the only copy of the user's earlier
    // output (a restore failed last time): it goes back first.
    if (existsAt(backup) && !existsAt(finalPath) && media::renameWithoutReplacing(backup, finalPath) != 0)
        return fail(error, "failed to move existing output aside");
    QFile::remove(backup);
    const bool finalExisted = existsAt(finalPath);
    if (finalExisted && media::renameWithoutReplacing(finalPath, backup) != 0)
        return fail(error, "failed to move existing output aside");
    if (moveIntoPlace(stagedPath, finalPath)) {
        QFile::remove(backup);
        return true;
    }
    if (finalExisted)
        media::renameWithoutReplacing(backup, finalPath);
    return fail(error, "failed to promote staged remux output");
}

QString probeOutputSummary(const QString& ffprobePath, const QString& mediaPath)
{
    if (ffprobePath.isEmpty())
        return QStringLiteral("ffprobe_missing");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ffprobePath,
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
            QStringLiteral("-show_entries"),
            QStringLiteral(
                "stream=codec_name,pix_fmt,width,height,r_frame_rate,avg_frame_rate,time_base,nb_frames,duration"),
            QStringLiteral("-show_entries"), QStringLiteral("format=duration,size,bit_rate"), QStringLiteral("-of"),
            QStringLiteral("default=noprint_wrappers=1"), mediaPath },
        QIODevice::ReadOnly);
    if (!process.waitForStarted(kProbeStartMs))
        return QStringLiteral("ffprobe_start_failed error=%1").arg(process.errorString());
    for (int step = 0; step < kProbeSteps && process.state() != QProcess::NotRunning; ++step) {
        process.waitForFinished(kProbeStepMs);
        QCoreApplication::processEvents();
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(kKillWaitMs);
        return QStringLiteral("ffprobe_timeout_or_failed error=%1").arg(process.errorString());
    }
    const QString output = QString::fromUtf8(process.readAll()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString token = QStringLiteral("ffprobe_nonzero status=%1 code=%2")
                                  .arg(int(process.exitStatus()))
                                  .arg(process.exitCode());
        return output.isEmpty() ? token : token + QStringLiteral(" output=") + truncateForLog(output, 2000);
    }
    return truncateForLog(output, 4000);
}

} // namespace vorlane::video_export
