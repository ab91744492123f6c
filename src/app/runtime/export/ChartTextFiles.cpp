#include "app/runtime/export/ChartTextFiles.h"

#include "app/services/workspace/ChartFileLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace vorlane::runtime {

QString findChartFileInFolder(const QString& path)
{
    const QString cleaned = QDir::cleanPath(path.trimmed());
    if (cleaned.isEmpty())
        return {};
    const QFileInfo info(cleaned);
    if (!info.exists())
        return {};
    if (!info.isDir())
        return QDir::cleanPath(info.absoluteFilePath());

    const QString folder = info.absoluteFilePath();
    static const std::array<QString, 6> fixedNames { u"taviro.txt"_s, u"maidata.txt"_s, u"taviro.simai"_s,
        u"maidata.simai"_s, u"chart.txt"_s, u"chart.simai"_s };
    for (const QString& name : fixedNames) {
        const QString found = findFolderEntryIgnoringCase(folder, name);
        if (!found.isEmpty())
            return QDir::cleanPath(found);
    }
    // A fixed name that is there as no regular file (a FIFO, a device) is the
    // chart file all the same, so that the reader refuses it as the editor
    // does rather than the folder seeming to hold none.
    const QFileInfoList others
        = QDir(folder).entryInfoList(QDir::System | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : fixedNames) {
        for (const QFileInfo& entry : others) {
            if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
                return QDir::cleanPath(entry.absoluteFilePath());
        }
    }

    // Both patterns in one list, so the name order runs across them.
    QFileInfoList candidates = QDir(folder).entryInfoList(
        { u"*.simai"_s, u"*.txt"_s }, QDir::Files | QDir::Readable, QDir::NoSort);
    std::sort(candidates.begin(), candidates.end(),
        [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() < b.fileName(); });
    return candidates.isEmpty() ? QString() : QDir::cleanPath(candidates.constFirst().absoluteFilePath());
}

QString readChartTextFile(const QString& path, bool* usedLocalEncoding, ChartFileRead* read)
{
    if (usedLocalEncoding)
        *usedLocalEncoding = false;
    ChartFileRead result = readChartFile(path);
    QString text = std::exchange(result.text, QString());
    if (usedLocalEncoding)
        *usedLocalEncoding = result.ok() && result.systemCodePageUsed;
    const bool ok = result.ok();
    if (read)
        *read = std::move(result);
    if (!ok)
        return {};
    return text.isNull() ? QString(u""_s) : text;
}

} // namespace vorlane::runtime
