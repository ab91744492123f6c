/*
 * Streams file contents through one fixed-size buffer and, for whole files, into an atomic writer
 * whose commit is what replaces the target. copyFileAtomically opens the source before it creates
 * the writer, so an unreadable source ends the call early, and leaves the transfer itself to
 * copyDeviceContents.
 */
#include "app/services/workspace/FileCopy.h"

#include <QFile>

#include <vector>

namespace vorlane {

bool copyDeviceContents(QIODevice& from, QIODevice& to, QString* errorText)
{
    std::vector<char> buffer(static_cast<size_t>(fileCopyChunkSize));
    while (!from.atEnd()) {
        const qint64 read = from.read(buffer.data(), fileCopyChunkSize);
        if (read < 0) {
            if (errorText)
                *errorText = from.errorString();
            return false;
        }
        // Nothing read ends the copy as a success; without this, a device that delivers no bytes
        // but does not report its end would loop forever.
        if (read == 0)
            break;
        if (to.write(buffer.data(), read) != read) {
            if (errorText)
                *errorText = to.errorString();
            return false;
        }
    }
    return true;
}

bool copyFileAtomically(const QString& source, const QString& target, QString* errorText, const ChartFileOps& ops)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = input.errorString();
        return false;
    }
    std::unique_ptr<AtomicFileWriter> writer = ops.createWriter(target);
    if (!writer->open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = writer->errorString();
        return false;
    }
    QString copyError;
    if (!copyDeviceContents(input, writer->device(), &copyError)) {
        if (errorText)
            *errorText = copyError;
        writer->cancelWriting();
        return false;
    }
    if (!writer->commit()) {
        if (errorText)
            *errorText = writer->errorString();
        return false;
    }
    return true;
}

} // namespace vorlane
