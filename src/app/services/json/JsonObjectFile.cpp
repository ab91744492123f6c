/*
 * Reads a file that should hold one JSON object and replaces it without losing what was there. The
 * writer first runs the reader on the same path, and the status it gets back decides the rest:
 * write at once, set the old file aside first, or refuse. Failures are logged where they are found
 * and reach the caller as a status, false or an empty path.
 */
#include "app/services/json/JsonObjectFile.h"

#include "platform/AtomicFileWriter.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QUuid>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

constexpr unsigned kForceWrite = 1u;

} // namespace

void logPreferencesFileEvent(const QString& path, const QString& event, logging::LogLevel level)
{
    // Both values go into one arg() call, which fills the placeholders in a single pass, so a "%2"
    // inside a path is not taken for a placeholder.
    logging::writeLogLine(
        logging::LogChannel::Runtime, u"preferences"_s, u"path=%1 %2"_s.arg(path, event), kForceWrite, level);
}

JsonObjectFileRead readJsonObjectFile(const QString& path)
{
    // The status starts as Missing, which is what the early return below hands back.
    // QFileInfo::exists() follows links, so a link whose target is gone also counts as missing.
    JsonObjectFileRead result;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return result;
    // A FIFO would hold the open until something writes to it; nothing but a
    // regular file is read, nor replaced by the writer.
    if (!info.isFile()) {
        logPreferencesFileEvent(
            path, u"read-open-failed error=%1"_s.arg(platform::notRegularFileText(path)), logging::LogLevel::Error);
        result.status = JsonObjectFileStatus::ReadFailed;
        return result;
    }
    const qint64 size = info.size();
    // A file of exactly 16777216 bytes is still read; one byte more makes it Invalid.
    if (size > kJsonObjectFileSizeLimit) {
        logPreferencesFileEvent(
            path, u"too-large size=%1 limit=%2"_s.arg(size).arg(kJsonObjectFileSizeLimit), logging::LogLevel::Warn);
        result.status = JsonObjectFileStatus::Invalid;
        return result;
    }

    QFile file;
    // errno is looked at straight after the failed open, before another call can overwrite it.
    if (!platform::openRegularFile(file, path)) {
        // EINVAL: no longer a regular file once opened.
        const QString reason
            = errno == EINVAL ? platform::notRegularFileText(path) : QString::fromLocal8Bit(std::strerror(errno));
        logPreferencesFileEvent(path, u"read-open-failed error=%1"_s.arg(reason), logging::LogLevel::Error);
        result.status = JsonObjectFileStatus::ReadFailed;
        return result;
    }
    const QByteArray bytes = file.readAll();
    // readAll() reports no failure itself, so the error has to be asked for. Otherwise a read cut
    // short would be parsed, found Invalid, and the writer would go on to replace a file that may
    // be intact.
    if (file.error() != QFileDevice::NoError) {
        logPreferencesFileEvent(path, u"read-failed error=%1"_s.arg(file.errorString()), logging::LogLevel::Error);
        result.status = JsonObjectFileStatus::ReadFailed;
        return result;
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // Both tests are needed: "[1]" parses without error but is no object, so it ends as Invalid.
    // An empty file fails to parse and is Invalid too, not Missing.
    if (parseError.error == QJsonParseError::NoError && document.isObject()) {
        result.status = JsonObjectFileStatus::Ok;
        result.object = document.object();
        return result;
    }
    logPreferencesFileEvent(path,
        u"invalid-json offset=%1 error=%2 object=%3"_s.arg(
            QString::number(parseError.offset), parseError.errorString(), document.isObject() ? u"1"_s : u"0"_s),
        logging::LogLevel::Warn);
    result.status = JsonObjectFileStatus::Invalid;
    return result;
}

QString corruptJsonBackupPath(const QString& path)
{
    // The name sorts by time, and the UUID keeps two copies made within the same millisecond
    // apart.
    return u"%1.corrupt-%2-%3"_s.arg(path, QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmss-zzz"_s),
        QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QString backupCorruptJsonFile(const QString& path)
{
    const QString copyPath = corruptJsonBackupPath(path);
    QFile source(path);
    // A huge file is moved aside rather than copied; the new file takes its place.
    const bool moved = QFileInfo(path).size() > kJsonObjectFileSizeLimit;
    // Neither QFile::rename() nor QFile::copy() overwrites an existing target. After a copy the
    // original stays in place until it is replaced; after a rename nothing is at the path until a
    // new file is written.
    if (!(moved ? source.rename(copyPath) : source.copy(copyPath))) {
        logPreferencesFileEvent(
            path, u"backup-failed original-preserved error=%1"_s.arg(source.errorString()), logging::LogLevel::Error);
        return QString();
    }
    logPreferencesFileEvent(
        path, u"corrupt-backup=%1%2"_s.arg(copyPath, moved ? u" moved"_s : QString()), logging::LogLevel::Warn);
    return copyPath;
}

bool writeJsonObjectFile(const QString& path, const QJsonObject& object, QString* corruptCopyPath)
{
    if (path.isEmpty()) {
        logPreferencesFileEvent(QString(), u"write-failed empty-path"_s, logging::LogLevel::Error);
        return false;
    }

    const JsonObjectFileStatus existing = readJsonObjectFile(path).status;
    // A file we could not read may still hold data: never replace it blindly.
    if (existing == JsonObjectFileStatus::ReadFailed)
        return false;
    if (existing == JsonObjectFileStatus::Invalid) {
        // Without a backup the corrupt file stays as it is and the write is given up. The copy's
        // path is handed out before the write, so it can be set even when this function returns
        // false.
        const QString copy = backupCorruptJsonFile(path);
        if (copy.isEmpty())
            return false;
        if (corruptCopyPath)
            *corruptCopyPath = copy;
    }

    // On a first write the folder may not exist yet; mkpath() creates all missing levels.
    const QDir parent = QFileInfo(path).absoluteDir();
    if (!parent.exists() && !QDir().mkpath(parent.absolutePath())) {
        logPreferencesFileEvent(path, u"write-failed cannot-create-parent"_s, logging::LogLevel::Error);
        return false;
    }

    const platform::AtomicWriteResult written
        = platform::writeFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented));
    if (!written.ok) {
        const QString event = written.failedStep == platform::AtomicWriteStep::Open ? u"write-open-failed"_s
            : written.failedStep == platform::AtomicWriteStep::Write                ? u"write-failed"_s
                                                                                    : u"commit-failed"_s;
        logPreferencesFileEvent(path, u"%1 error=%2"_s.arg(event, written.errorString), logging::LogLevel::Error);
        return false;
    }
    // Logged only after the new file is in place, so it confirms that the rebuild begun with the
    // backup was finished.
    if (existing == JsonObjectFileStatus::Invalid)
        logPreferencesFileEvent(path, u"corrupt-file-rebuilt"_s, logging::LogLevel::Warn);
    return true;
}

} // namespace vorlane
