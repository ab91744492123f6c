/*
 * Replaces a file as a whole by way of QSaveFile and keeps the system error of whichever step
 * failed. SaveFileWriter is used in the order open, write through device(), commit, and
 * writeFileAtomically() runs that sequence for a block of bytes in memory. errno is cleared before
 * the calls that may fail and saved right after them, because later calls may overwrite it.
 */
#include "platform/AtomicFileWriter.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace vorlane::platform {

namespace {

// Why a save file could not be opened: an existing target that may not be
// written (QSaveFile refuses it without an errno), a folder in which no
// temporary file can be made, else what the failed call left.
int openFailureErrno(const QString& target, int leftByOpen)
{
    const QByteArray path = QFile::encodeName(target);
    if (QFileInfo::exists(target) && ::access(path.constData(), W_OK) != 0)
        return errno;
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    // Creating an entry in a folder takes both write and search permission, hence the two flags.
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return errno;
    return leftByOpen;
}

class SaveFileWriter final : public AtomicFileWriter {
public:
    explicit SaveFileWriter(const QString& targetPath)
        : file(targetPath)
    {
        file.setDirectWriteFallback(false);
    }

    bool open(QIODevice::OpenMode mode) override
    {
        // Without this a failed open could report a stale value from some earlier call; 0 stands
        // for unknown.
        errno = 0;
        if (file.open(mode))
            return true;
        lastErrno = openFailureErrno(file.fileName(), errno);
        return false;
    }
    QIODevice& device() override { return file; }
    bool commit() override
    {
        // QSaveFile writes out its buffer while committing and renames the
        // temporary file even when the disk took none of it.
        errno = 0;
        if (!file.flush()) {
            // The number and text are taken before cancelWriting(), which puts its own error in
            // their place. The commit() after it then discards the temporary file and leaves the
            // target alone.
            lastErrno = errno;
            const QString reason = file.errorString();
            file.cancelWriting();
            file.commit();
            flushError = reason;
            return false;
        }
        errno = 0;
        if (file.commit())
            return true;
        lastErrno = errno;
        return false;
    }
    void cancelWriting() override { file.cancelWriting(); }
    QFileDevice::FileError error() const override
    {
        // After a failed flush the QSaveFile no longer holds the original cause, so the saved text
        // decides both this and errorString().
        return flushError.isEmpty() ? file.error() : QFileDevice::WriteError;
    }
    QString errorString() const override { return flushError.isEmpty() ? file.errorString() : flushError; }
    int systemError() const override { return lastErrno; }

private:
    QSaveFile file;
    QString flushError;
    int lastErrno = 0;
};

} // namespace

std::unique_ptr<AtomicFileWriter> makeSaveFileWriter(const QString& targetPath)
{
    return std::make_unique<SaveFileWriter>(targetPath);
}

AtomicWriteResult writeFileAtomically(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode)
{
    AtomicWriteResult result;
    const std::unique_ptr<AtomicFileWriter> writer = makeSaveFileWriter(path);
    // Fills in the failure and leaves ok at its default of false; only the end of the function
    // sets it.
    const auto fail = [&result](AtomicWriteStep step, const QString& reason, int systemError) {
        result.failedStep = step;
        result.errorString = reason;
        result.systemError = systemError;
        return result;
    };
    if (!writer->open(QIODevice::WriteOnly | mode))
        return fail(AtomicWriteStep::Open, writer->errorString(), writer->systemError());
    errno = 0;
    // A short write counts as failure. Success may only mean that the bytes were buffered, so a
    // full disk can still show up at commit().
    if (writer->device().write(bytes) != bytes.size()) {
        const int systemError = errno;
        const QString reason = writer->device().errorString();
        writer->cancelWriting();
        return fail(AtomicWriteStep::Write, reason, systemError);
    }
    if (!writer->commit())
        return fail(AtomicWriteStep::Commit, writer->errorString(), writer->systemError());
    result.ok = true;
    return result;
}

} // namespace vorlane::platform
