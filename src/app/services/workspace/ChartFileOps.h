#pragma once

#include <QFile>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace vorlane {

// A pending atomic replacement of one file: the bytes go to a temporary file
// beside the target, which only commit() puts in the target's place.
// Destroying the writer without commit removes the temporary file and leaves
// the target as it was.
class AtomicFileWriter {
public:
    virtual ~AtomicFileWriter() = default;
    virtual bool open(QIODevice::OpenMode mode) = 0;
    // The open device the bytes are written to.
    virtual QIODevice& device() = 0;
    virtual bool commit() = 0;
    virtual void cancelWriting() = 0;
    virtual QFileDevice::FileError error() const = 0;
    virtual QString errorString() const = 0;
    // The system error number (errno) of the step that failed, whichever it
    // was (temporary file, write, rename); 0 when none is known.
    virtual int systemError() const { return 0; }
};

// QSaveFile with the direct-write fallback off: a folder in which no new file
// can be made fails the open instead of letting the target be overwritten in place.
std::unique_ptr<AtomicFileWriter> makeSaveFileWriter(const QString& targetPath);

// The file operations that chart folder changes go through; tests put
// failing ones in their place.
struct ChartFileOps {
    std::function<std::unique_ptr<AtomicFileWriter>(const QString& targetPath)> createWriter = makeSaveFileWriter;
    // Renames without replacing an existing file.
    std::function<bool(const QString& from, const QString& to)> rename
        = [](const QString& from, const QString& to) { return QFile::rename(from, to); };
    std::function<bool(const QString& path)> remove = [](const QString& path) { return QFile::remove(path); };
    // Pause between rename attempts.
    int renameRetryDelayMs = 50;

    // The real file system.
    static const ChartFileOps& system();
};

} // namespace vorlane
