/*
 * Brings finished export files from their staging names to their final names without overwriting
 * anything, and describes the result with ffprobe. Staging names are made beside the final file
 * and kept within the file name limit, which is counted in encoded bytes. Promotion moves a group
 * of files under one common name: when a name is taken, the files already moved go back and the
 * whole group tries the next free name.
 */
#include "export/video_export/ExportOutputStaging.h"

#include "app/runtime/export/ExportOutputNaming.h"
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

namespace vorlane::video_export {
namespace {

constexpr int kProbeStartMs = 5000;
constexpr int kProbeStepMs = 100;
// 50 steps of 100 ms give ffprobe about 5 seconds to finish once it has started.
constexpr int kProbeSteps = 50;
constexpr int kKillWaitMs = 2000;

constexpr int kNameAttempts = 100;

bool fail(QString* error, const char* text)
{
    if (error)
        *error = QString::fromLatin1(text);
    return false;
}

// File systems limit the encoded bytes, not the characters: "日" is one character but takes three
// bytes in UTF-8.
qsizetype nameBytes(const QString& name)
{
    return QFile::encodeName(name).size();
}

// The longest start of `text` whose name takes at most `maxBytes` bytes; a
// character, surrogate pairs included, is kept whole or left out.
QString startWithinNameBytes(const QString& text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype units = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        // With 7 bytes allowed, "日日日" counts 3, 6, then 9, so two characters are kept. A limit of
        // zero or less gives an empty text.
        bytes += nameBytes(text.mid(end, units));
        if (bytes > maxBytes)
            break;
        end += units;
    }
    return text.left(end);
}

// Moves without overwriting: 0 or the errno (EEXIST when the name is taken). A
// move to another file system copies the file to a staging name beside the
// destination first, so the destination only ever appears complete
// (QFile::rename would copy straight into it).
int moveIntoPlace(const QString& from, const QString& to)
{
    const int failure = media::renameWithoutReplacing(from, to);
    if (failure != EXDEV)
        return failure;
    // The copy lies in the destination's own folder, so the second rename stays on one file
    // system.
    const QString copy = makeRemuxTempPath(to);
    if (!QFile::copy(from, copy)) {
        QFile::remove(copy);
        return EIO;
    }
    // The name may have been taken while the copy ran. The EEXIST then reaches the caller as a
    // taken name, and the source is still in place for another try.
    if (const int moved = media::renameWithoutReplacing(copy, to); moved != 0) {
        QFile::remove(copy);
        return moved;
    }
    QFile::remove(from);
    return 0;
}

} // namespace

// "/out/song.mp4" gives "/out/song.vorlane_remux_<uuid>.mp4". The fresh uuid keeps staging files
// of the same output apart.
QString makeRemuxTempPath(const QString& finalPath)
{
    const QFileInfo info(finalPath);
    QString base = info.completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("vorlane_export");
    QString suffix = info.completeSuffix();
    if (suffix.isEmpty())
        suffix = QStringLiteral("mp4");
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto tail
        = [&uuid](const QString& ending) { return QStringLiteral(".vorlane_remux_%1.%2").arg(uuid, ending); };
    // The complete suffix starts at the first dot, so in a long name with an early dot it can fill
    // the limit alone. The part after the last dot is used then.
    if (nameBytes(tail(suffix)) >= kMaxFileNameBytes)
        suffix = info.suffix();
    const QString ending = tail(suffix);
    // The base gives way, while the uuid and suffix stay whole. With "mp4" the ending takes 55
    // bytes, and the base gets what is left of the limit.
    return info.dir().filePath(startWithinNameBytes(base, kMaxFileNameBytes - nameBytes(ending)) + ending);
}

QString firstOverlongOutputName(const QString& outputPath, int outputMode)
{
    for (const QString& file : runtime::videoExportOutputFiles(outputPath, outputMode)) {
        if (nameBytes(QFileInfo(file).fileName()) > kMaxFileNameBytes)
            return file;
    }
    return {};
}

QString overlongOutputNameDetail(const QString& file)
{
    return QStringLiteral("%1: %2 bytes in its name, at most %3")
        .arg(QDir::toNativeSeparators(file))
        .arg(nameBytes(QFileInfo(file).fileName()))
        .arg(kMaxFileNameBytes);
}

// `taken` tells a name collision, which another name can solve, from other failures. It is reset
// first, so an early return leaves no old value in it. Both pointers may be null.
bool promoteStagedOutput(const QString& stagedPath, const QString& finalPath, QString* error, bool* taken)
{
    if (taken)
        *taken = false;
    if (stagedPath.isEmpty() || finalPath.isEmpty())
        return fail(error, "staged or final output path is empty");
    if (!QFileInfo::exists(stagedPath))
        return fail(error, "staged remux output does not exist");
    const int failure = moveIntoPlace(stagedPath, finalPath);
    if (failure == 0)
        return true;
    if (failure == EEXIST) {
        if (taken)
            *taken = true;
        return fail(error, "output name is already taken");
    }
    return fail(error, "failed to promote staged remux output");
}

StagedPromotion promoteStagedOutputs(const QList<StagedOutput>& files, const QString& outputPath, int outputMode)
{
    StagedPromotion result;
    QString candidate = outputPath;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // The name the export chose first, as it is; then the first free one.
        if (attempt > 0)
            candidate = runtime::uniqueExportOutputPath(outputPath, outputMode);
        QStringList moved;
        bool nameTaken = false;
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString target = runtime::withExportExtension(candidate, files.at(i).extension);
            bool taken = false;
            if (promoteStagedOutput(files.at(i).stagedPath, target, &result.error, &taken)) {
                moved << target;
                continue;
            }
            if (!taken) {
                result.failedIndex = int(i);
                return result;
            }
            // Put the files already moved back, so the next name takes them all.
            for (qsizetype j = 0; j < moved.size(); ++j) {
                if (media::renameWithoutReplacing(moved.at(j), files.at(j).stagedPath) != 0) {
                    result.failedIndex = int(i);
                    return result;
                }
            }
            nameTaken = true;
            break;
        }
        if (!nameTaken) {
            result.ok = true;
            // Clears the text left by earlier attempts whose name was taken.
            result.error.clear();
            result.outputPath = candidate;
            return result;
        }
    }
    // Every attempt met a taken name; the error text is the one from the last of them.
    result.failedIndex = 0;
    return result;
}

// Answers with a text in every case: a failure becomes a token such as "ffprobe_missing" in place
// of the summary.
QString probeOutputSummary(const QString& ffprobePath, const QString& mediaPath)
{
    if (ffprobePath.isEmpty())
        return QStringLiteral("ffprobe_missing");
    QProcess process;
    // Merging the channels puts ffprobe's error messages into the output read below.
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
    // Waiting in short steps lets the application handle its events in between. Their handlers
    // therefore run inside this call, and callers must allow for that.
    for (int step = 0; step < kProbeSteps && process.state() != QProcess::NotRunning; ++step) {
        process.waitForFinished(kProbeStepMs);
        QCoreApplication::processEvents();
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // Waits for the killed process to end, so that `process` is not destroyed while it still
        // runs.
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
