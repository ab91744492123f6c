#pragma once

#include "app/services/workspace/ChartDiskVersion.h"
#include "task/LocalizedText.h"

#include <QString>

namespace vorlane {

// Chart files above this size are refused before they are read: real charts
// are well under 100 KB, and an editor holding a much larger one runs out of
// memory in the analyses.
inline constexpr qint64 kChartFileSizeLimit = 8 * 1024 * 1024;

// Why a chart file could not be read.
enum class ChartReadFailure {
    None,
    NotFound,
    NotReadable, // open or read failed; systemError tells why
    NotRegular, // a folder, a FIFO, a device or a socket
    TooLarge, // size above kChartFileSizeLimit
    Binary, // holds NUL bytes
    InvalidText, // not UTF-8 (from invalidByteOffset on) and no fallback decoding took it
};

struct ChartFileRead {
    ChartReadFailure failure = ChartReadFailure::None;
    QString text;
    bool systemCodePageUsed = false;
    qint64 size = -1;
    int systemError = 0;
    qint64 invalidByteOffset = -1;
    // The file opened but reading it failed (failure is NotReadable).
    bool readFailedAfterOpen = false;
    // What the file held when it was read (a successful read only).
    ChartDiskVersion version;
    bool ok() const { return failure == ChartReadFailure::None; }
};

// Reads and decodes a chart file (decodeChartText), refusing missing,
// unreadable, oversized and binary files and anything but a regular file
// first, without blocking on a FIFO. A failure leaves one error line in the
// runtime log with the path and the system's error text.
ChartFileRead readChartFile(const QString& path);

// Why a chart file was refused, as the editor says it under "The chart file
// could not be opened." and the command line repeats it: `size` fills the
// too-large text, `systemError` the unreadable one, `invalidByteOffset` the
// not-UTF-8 one. None reads as the unknown reason.
LocalizedText chartReadFailureReason(ChartReadFailure failure, qint64 size, int systemError, qint64 invalidByteOffset);

// Offset of the first byte that does not belong to a well-formed UTF-8
// sequence; -1 when every byte does.
qint64 firstInvalidUtf8Offset(const QByteArray& bytes);

} // namespace vorlane
