#pragma once

#include <QString>

#include <mutex>

namespace vorlane::logging::internal {

// Serialises the synchronous appends of the durable path and the whole-file operations.
std::timed_mutex& logFileMutex();

// The folder bound by setProjectLogDirectory (empty when none), under its own mutex.
QString boundProjectLogDirectory();
void storeProjectLogDirectory(const QString& directory);

// Bytes of the current UTC time, "YYYY-MM-DDThh:mm:ss.mmmZ".
QByteArray utcTimestamp();

// One encoded line ready for the writer: "...[<channel><suffix>]..." + LF.
QByteArray buildLogLineBytes(int channel, const QString& tag, const QString& message, int level);

} // namespace vorlane::logging::internal
