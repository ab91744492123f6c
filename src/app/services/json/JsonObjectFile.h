#pragma once

#include "common/Logging.h"

#include <QJsonObject>
#include <QString>

namespace vorlane {

// Outcome of reading a file that should hold one JSON object.
enum class JsonObjectFileStatus {
    Missing = 0, // empty path or nothing at the path; nothing logged
    Ok = 1, // a JSON object was read
    Invalid = 2, // not JSON, not an object at the top level, or above the size limit
    ReadFailed = 3, // exists, but could not be opened or read
};

// A file above this size is taken as corrupt without being read: no settings
// document comes near it, and parsing a huge one costs seconds and gigabytes.
inline constexpr qint64 kJsonObjectFileSizeLimit = 16 * 1024 * 1024;

struct JsonObjectFileRead {
    JsonObjectFileStatus status = JsonObjectFileStatus::Missing;
    QJsonObject object; // empty unless status is Ok
};

// Reads and classifies the file; problems are logged under "preferences".
JsonObjectFileRead readJsonObjectFile(const QString& path);

// Replaces the file atomically with the indented object. Refuses to replace a file
// it cannot read, and keeps a dated copy of a corrupt file before replacing it
// (its path in *corruptCopyPath, else that stays as it was).
// True when the object is now stored in the file.
bool writeJsonObjectFile(const QString& path, const QJsonObject& object, QString* corruptCopyPath = nullptr);

// Sets a corrupt file aside as "<path>.corrupt-<UTC time>-<uuid>": a copy, or
// for a file above the size limit a rename. The new path; empty when that failed.
QString backupCorruptJsonFile(const QString& path);

// The copy name backupCorruptJsonFile uses for `path` at this moment.
QString corruptJsonBackupPath(const QString& path);

// Writes "path=<path> <event>" to the runtime log with the tag "preferences",
// even while the runtime channel is switched off.
void logPreferencesFileEvent(const QString& path, const QString& event, logging::LogLevel level);

} // namespace vorlane
