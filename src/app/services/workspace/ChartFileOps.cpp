#include "app/services/workspace/ChartFileOps.h"

#include <QSaveFile>

namespace vorlane {

namespace {

class SaveFileWriter final : public AtomicFileWriter {
public:
    explicit SaveFileWriter(const QString& targetPath)
        : file(targetPath)
    {
        file.setDirectWriteFallback(false);
    }

    bool open(QIODevice::OpenMode mode) override { return file.open(mode); }
    QIODevice& device() override { return file; }
    bool commit() override { return file.commit(); }
    void cancelWriting() override { file.cancelWriting(); }
    QFileDevice::FileError error() const override { return file.error(); }
    QString errorString() const override { return file.errorString(); }

private:
    QSaveFile file;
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
