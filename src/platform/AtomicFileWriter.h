#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

class QIODevice;

namespace vorlane::platform {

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
    // False, with the target as it was, unless every byte written is stored.
    virtual bool commit() = 0;
    virtual void cancelWriting() = 0;
    virtual QFileDevice::FileError error() const = 0;
    virtual QString errorString() const = 0;
    // The system error number (errno) of the step that failed, whichever it
    // was (temporary file, write, rename); 0 when none is known.
    virtual int systemError() const { return 0; }
};

// QSaveFile with the direct-write fallback off: a folder in which no new file
// can be made fails the open instead of letting the target be overwritten in
// place. Bytes that the disk refuses when the buffer is written out at the
// commit (a full disk) fail the commit instead of committing a short file.
std::unique_ptr<AtomicFileWriter> makeSaveFileWriter(const QString& targetPath);

// The step of writeFileAtomically that failed.
enum class AtomicWriteStep { None, Open, Write, Commit };

struct AtomicWriteResult {
    bool ok = false;
    AtomicWriteStep failedStep = AtomicWriteStep::None;
    QString errorString;
    int systemError = 0; // errno of the failed step; 0 when unknown
};

// The one way settings, state and backup files are replaced: `bytes` go to
// `path` whole, or the file keeps what it held. `mode` is added to WriteOnly
// (Text, say). The folder must exist.
AtomicWriteResult writeFileAtomically(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = {});

} // namespace vorlane::platform
