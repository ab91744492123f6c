#include "app/services/workspace/ChartFileOps.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace vorlane {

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
        errno = 0;
        if (file.open(mode))
            return true;
        lastErrno = openFailureErrno(file.fileName(), errno);
        return false;
    }
    QIODevice& device() override { return file; }
    bool commit() override
    {
        errno = 0;
        if (file.commit())
            return true;
        lastErrno = errno;
        return false;
    }
    void cancelWriting() override { file.cancelWriting(); }
    QFileDevice::FileError error() const override { return file.error(); }
    QString errorString() const override { return file.errorString(); }
    int systemError() const override { return lastErrno; }

private:
    QSaveFile file;
    int lastErrno = 0;
};

} // namespace

std::unique_ptr<AtomicFileWriter> makeSaveFileWriter(const QString& targetPath)
{
    return std::make_unique<SaveFileWriter>(targetPath);
}

const ChartFileOps& ChartFileOps::system()
{
    static const ChartFileOps ops;
    return ops;
}

} // namespace vorlane
