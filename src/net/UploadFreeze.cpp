/*
 * Copies an upload item's files into a temporary folder of their own and checks each against its
 * plan record, so that the entry handed back points at content the plan described.
 * freezeUploadItem walks the materials and the record's "files" array in step, and copyWithDigest
 * hashes the bytes as it writes them. A mismatch, a failure or a cancel returns early with
 * `frozen` still false. The atomic cancel flag lets another thread stop a copy between blocks.
 */
#include "net/UploadFreeze.h"

#include "net/NetFileDigest.h"
#include "net/chartlist/ChartSummary.h"
#include "platform/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

// Copies `source` to `target` while digesting; the digest, or empty when the
// copy failed or was cancelled.
QString copyWithDigest(const QString& source, const QString& target, const std::atomic<bool>& cancelFlag)
{
    QFile in(source);
    const std::unique_ptr<platform::AtomicFileWriter> writer = platform::makeSaveFileWriter(target);
    platform::AtomicFileWriter& out = *writer;
    Sha256 hash;
    if (!hash.isValid() || !in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return {};
    QByteArray block(65536, Qt::Uninitialized);
    while (true) {
        if (cancelFlag.load())
            return {};
        const qint64 count = in.read(block.data(), block.size());
        if (count < 0)
            return {};
        if (count == 0)
            break;
        if (out.device().write(block.constData(), count) != count)
            return {};
        // Hashes the block just written, not a second read of the source, which could have changed
        // in between.
        hash.addData(QByteArrayView(block.constData(), count));
    }
    const QString digest = hash.hexResult();
    return out.commit() ? digest : QString();
}

} // namespace

QString uploadFreezeTemplate()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // QTemporaryDir creates its own folder but no missing parents, so the cache folder has to
    // exist first.
    QDir().mkpath(cache);
    return QDir(cache).filePath(u"net-upload-XXXXXX"_s);
}

FrozenUpload freezeUploadItem(const UploadPlanItem& item, const std::shared_ptr<std::atomic<bool>>& cancelFlag)
{
    FrozenUpload result;
    // Shared because a QTemporaryDir cannot be copied, while the result holding it can.
    result.tempDir = std::make_shared<QTemporaryDir>(uploadFreezeTemplate());
    if (!result.tempDir->isValid())
        return result;
    result.entry = item.entry;
    const QJsonArray files = item.item.value("files"_L1).toArray();
    const QList<QPair<QString, QString>> materials = uploadMaterials(item);
    // Records and files are paired by index alone, so differing counts leave no usable pairing.
    if (files.size() != materials.size())
        return result;
    const QDir folder(result.tempDir->path());
    for (qsizetype i = 0; i < materials.size(); ++i) {
        const auto& [kind, path] = materials[i];
        const QJsonObject record = files.at(i).toObject();
        const QFileInfo info(path);
        // The cheap checks come before the copy. The size is compared as decimal text: a file of
        // 1048576 bytes needs the string "1048576", and a JSON number would read as empty and
        // fail.
        if (!info.isFile() || record.value("bytes"_L1).toString() != QString::number(info.size())
            || record.value("modifiedAt"_L1).toString()
                != utcMillisecondText(info.lastModified()))
            return result;
        const QString copy = folder.filePath(info.fileName());
        const QString digest = copyWithDigest(path, copy, *cancelFlag);
        // Catches content that changed while size and time stayed the same.
        if (digest.isEmpty() || digest != record.value("sha256"_L1).toString())
            return result;
        // The entry starts out with the plan's paths; each is redirected only once its copy has
        // passed.
        if (kind == "chart"_L1)
            result.entry.chartPath = copy;
        else if (kind == "image"_L1)
            result.entry.imagePath = copy;
        else if (kind == "track"_L1)
            result.entry.trackPath = copy;
        else
            result.entry.videoPath = copy;
    }
    result.frozen = true;
    return result;
}

} // namespace vorlane::net
