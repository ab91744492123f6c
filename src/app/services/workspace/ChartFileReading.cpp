/*
 * Turns a path into decoded chart text, or into a classified refusal with one log line.
 * readChartFile works from cheap checks to costly ones: existence, file type, size, open, bounded
 * read, NUL scan, decoding; the first that fails ends the call through failed(). The record it
 * fills on the way keeps the size, errno or byte offset found so far, and chartReadFailureReason
 * builds the user's text from those same values. firstInvalidUtf8Offset is consulted only once
 * decoding has failed.
 */
#include "app/services/workspace/ChartFileReading.h"

#include "app/services/workspace/ChartTextDecoding.h"
#include "app/services/workspace/WorkspaceLog.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

const char* failureToken(ChartReadFailure failure)
{
    switch (failure) {
    case ChartReadFailure::None:
        return "none";
    case ChartReadFailure::NotFound:
        return "not_found";
    case ChartReadFailure::NotReadable:
        return "not_readable";
    case ChartReadFailure::NotRegular:
        return "not_regular";
    case ChartReadFailure::TooLarge:
        return "too_large";
    case ChartReadFailure::Binary:
        return "binary";
    case ChartReadFailure::InvalidText:
        return "invalid_text";
    }
    return "unknown";
}

// Takes the record by value, so the facts gathered up to the failure are both logged and returned.
ChartFileRead failed(const QString& path, ChartFileRead read, ChartReadFailure failure)
{
    read.failure = failure;
    // systemError stays 0 when no system call failed, as for a binary file; "none" then replaces
    // strerror's text for 0.
    const QString errnoText
        = read.systemError != 0 ? QString::fromLocal8Bit(std::strerror(read.systemError)) : u"none"_s;
    // One arg() call with all the values fills the markers in a single pass, so a path that itself
    // holds "%3" is not expanded.
    logWorkspaceError(u"workspace/chart_read_failed"_s,
        u"reason=%1 path=%2 size=%3 errno=%4 error=%5 invalid_byte=%6"_s.arg(QString::fromLatin1(failureToken(failure)),
            path, QString::number(read.size), QString::number(read.systemError), errnoText,
            QString::number(read.invalidByteOffset)));
    return read;
}

} // namespace

// The lead byte fixes the sequence length and the range of the second byte; later bytes must lie
// in 80..BF. The result is the offset of the lead byte, not of the byte that broke the sequence:
// 41 E3 81 gives 1, because E3 needs three bytes and only two are left.
qint64 firstInvalidUtf8Offset(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qint64 size = bytes.size();
    qint64 i = 0;
    while (i < size) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 could only start overlong forms, so they fall to the last branch together with
        // stray continuation bytes and F5..FF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            else if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return i;
        }
        // Must come before the next test, which reads data[i + 1].
        if (i + length > size)
            return i;
        if (data[i + 1] < low || data[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k) {
            if (data[i + k] < 0x80 || data[i + k] > 0xBF)
                return i;
        }
        i += length;
    }
    return -1;
}

LocalizedText chartReadFailureReason(ChartReadFailure failure, qint64 size, int systemError, qint64 invalidByteOffset)
{
    switch (failure) {
    case ChartReadFailure::NotFound:
        return LocalizedText::translated("document.open_failed.not_found");
    case ChartReadFailure::NotReadable:
        return LocalizedText::translated("document.open_failed.not_readable")
            .arg(QString::fromLocal8Bit(std::strerror(systemError)));
    case ChartReadFailure::NotRegular:
        return LocalizedText::translated("document.open_failed.not_regular");
    case ChartReadFailure::TooLarge:
        // Both numbers are shown in units of 1048576 bytes: a size of 9437184 reads as 9.0 against
        // a limit of 8.
        return LocalizedText::translated("document.open_failed.too_large")
            .arg(double(size) / 1048576.0, 0, 'f', 1)
            .arg(kChartFileSizeLimit / 1048576);
    case ChartReadFailure::Binary:
        return LocalizedText::translated("document.open_failed.binary");
    case ChartReadFailure::InvalidText:
        return LocalizedText::translated("document.open_failed.invalid_utf8").arg(invalidByteOffset);
    case ChartReadFailure::None:
        break;
    }
    return LocalizedText::translated("document.open_failed.unknown");
}

ChartFileRead readChartFile(const QString& path)
{
    ChartFileRead read;
    const QFileInfo info(path);
    if (!info.exists()) {
        // exists() hands back no errno, so ENOENT is filled in for the log. A dangling link ends
        // here too, since exists() follows links.
        read.systemError = ENOENT;
        return failed(path, read, ChartReadFailure::NotFound);
    }
    // A FIFO would hold the open until something writes to it, a device
    // might never end, and a folder holds no text.
    if (!info.isFile())
        return failed(path, read, ChartReadFailure::NotRegular);
    read.size = info.size();
    if (read.size > kChartFileSizeLimit)
        return failed(path, read, ChartReadFailure::TooLarge);
    QFile file;
    // Successful calls do not reset errno, so it is cleared to keep an older error from being
    // blamed on this open.
    errno = 0;
    if (!platform::openRegularFile(file, path, QIODevice::Text)) {
        read.systemError = errno != 0 ? errno : EIO;
        // EINVAL: no longer a regular file once opened.
        return failed(
            path, read, read.systemError == EINVAL ? ChartReadFailure::NotRegular : ChartReadFailure::NotReadable);
    }
    errno = 0;
    // A file that grew past the limit since the size was taken is cut there and refused.
    const QByteArray bytes = file.read(kChartFileSizeLimit + 1);
    // read() gives empty bytes for an empty file as well as for a failure; only error() tells them
    // apart. An empty file goes on and succeeds with empty text.
    if (file.error() != QFileDevice::NoError) {
        read.systemError = errno != 0 ? errno : EIO;
        read.readFailedAfterOpen = true;
        return failed(path, read, ChartReadFailure::NotReadable);
    }
    // The one extra byte asked for is the proof: 8388608 bytes pass, 8388609 are refused.
    if (bytes.size() > kChartFileSizeLimit) {
        read.size = bytes.size();
        return failed(path, read, ChartReadFailure::TooLarge);
    }
    // NUL is valid UTF-8 and would get through the decoder, so it is looked for first. UTF-16 text
    // with plain ASCII letters is refused here as well.
    if (bytes.contains('\0'))
        return failed(path, read, ChartReadFailure::Binary);
    const std::optional<QString> text = decodeChartText(bytes, &read.systemCodePageUsed);
    if (!text) {
        // The offset is measured against UTF-8 even when the fallback encoding was tried too.
        read.invalidByteOffset = firstInvalidUtf8Offset(bytes);
        return failed(path, read, ChartReadFailure::InvalidText);
    }
    read.text = *text;
    // Built from the very bytes that were decoded, so version and text describe the same read.
    read.version = chartDiskVersionOf(path, bytes);
    return read;
}

} // namespace vorlane
