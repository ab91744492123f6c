#include "app/runtime/export/ChartTextFiles.h"

#include "app/services/workspace/ChartFileLookup.h"
#include "app/services/workspace/ChartFileReading.h"
#include "app/services/workspace/ChartTextDecoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

QString findChartFileInFolder(const QString& path)
{
    const QString cleaned = QDir::cleanPath(path.trimmed());
    if (cleaned.isEmpty())
        return {};
    const QFileInfo info(cleaned);
    if (info.isFile())
        return QDir::cleanPath(info.absoluteFilePath());
    if (!info.isDir())
        return {};

    const QString folder = info.absoluteFilePath();
    static const std::array<QString, 6> fixedNames { u"taviro.txt"_s, u"maidata.txt"_s, u"taviro.simai"_s,
        u"maidata.simai"_s, u"chart.txt"_s, u"chart.simai"_s };
    for (const QString& name : fixedNames) {
        const QString found = findFolderEntryIgnoringCase(folder, name);
        if (!found.isEmpty())
            return QDir::cleanPath(found);
    }

    // Both patterns in one list, so the name order runs across them.
    QFileInfoList candidates = QDir(folder).entryInfoList(
        { u"*.simai"_s, u"*.txt"_s }, QDir::Files | QDir::Readable, QDir::NoSort);
    std::sort(candidates.begin(), candidates.end(),
        [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    return candidates.isEmpty() ? QString() : QDir::cleanPath(candidates.constFirst().absoluteFilePath());
}

QString readChartTextFile(const QString& path, bool* usedLocalEncoding, qint64* refusedSize)
{
    if (usedLocalEncoding)
        *usedLocalEncoding = false;
    if (refusedSize)
        *refusedSize = -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Never more than the editor would open: the analyses of a huge chart take
    // hundreds of times its size in memory.
    const QByteArray bytes = file.read(kChartFileSizeLimit + 1);
    if (bytes.size() > kChartFileSizeLimit) {
        if (refusedSize)
            *refusedSize = std::max<qint64>(file.size(), bytes.size());
        return {};
    }
    bool systemCodePage = false;
    const std::optional<QString> text = decodeChartText(bytes, &systemCodePage);
    if (!text)
        return {};
    if (usedLocalEncoding)
        *usedLocalEncoding = systemCodePage;
    // An empty file is readable: its text is empty, not null.
    return text->isNull() ? QString(u""_s) : *text;
}

} // namespace vorlane::runtime
