#include "net/download/LocalDownloadIndex.h"

#include "net/download/ChartDownloadHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::net {

namespace {

constexpr qint64 kMaxManifestBytes = 65536;

enum class ManifestState { Missing, Unusable, Read };

// The chart id a folder's manifest names; `state` says whether there was one.
QString manifestChartId(const QDir& folder, ManifestState& state)
{
    const QFileInfo info(folder.filePath(u"manifest.json"_s));
    if (!info.exists() && !info.isSymLink()) {
        state = ManifestState::Missing;
        return {};
    }
    state = ManifestState::Unusable;
    if (!info.isFile() || info.isSymLink() || info.size() > kMaxManifestBytes)
        return {};
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject manifest = QJsonDocument::fromJson(file.read(kMaxManifestBytes)).object();
    state = ManifestState::Read;
    if (manifest.value("providerId"_L1) != QJsonValue(u"taviro"_s))
        return {};
    return manifest.value("chartId"_L1).toString();
}

// The root's folders (no links, hidden ones too), most recently modified first,
// equal times by name. Each folder's time is read once: QDir's own time sort
// converts both times to local time on every comparison, and each conversion
// has the C library look at the zone file again.
QFileInfoList newestFirst(const QString& root)
{
    const QFileInfoList folders
        = QDir(root).entryInfoList(QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    QList<std::pair<qint64, qsizetype>> order;
    order.reserve(folders.size());
    for (qsizetype i = 0; i < folders.size(); ++i)
        order.append({ folders[i].lastModified().toMSecsSinceEpoch(), i });
    std::sort(order.begin(), order.end(), [&folders](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return folders[a.second].fileName() < folders[b.second].fileName();
    });
    QFileInfoList sorted;
    sorted.reserve(folders.size());
    for (const auto& [time, index] : std::as_const(order))
        sorted.append(folders[index]);
    return sorted;
}

} // namespace

QHash<QString, QString> scanLocalNetDownloads(const QString& root, const QHash<QString, QString>& wanted)
{
    QHash<QString, QString> found;
    if (wanted.isEmpty() || QDir::isRelativePath(root))
        return found;
    QHash<QString, QString> expected;
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it)
        expected.insert(QFileInfo(chartDownloadFolderPath(root, it.value(), it.key())).fileName(), it.key());

    for (const QFileInfo& entry : newestFirst(root)) {
        const QString name = entry.fileName();
        if (name.startsWith(".vorlane-net-"_L1))
            continue;
        const QDir folder(entry.absoluteFilePath());
        ManifestState state = ManifestState::Missing;
        QString id = manifestChartId(folder, state);
        if (state == ManifestState::Missing)
            id = expected.value(name);
        if (id.isEmpty() || !wanted.contains(id) || found.contains(id))
            continue;
        const bool complete = QFileInfo(folder.filePath(u"maidata.txt"_s)).isFile()
            && QFileInfo(folder.filePath(u"track.mp3"_s)).isFile() && QFileInfo(folder.filePath(u"bg.jpg"_s)).isFile();
        if (complete)
            found.insert(id, entry.absoluteFilePath());
    }
    return found;
}

} // namespace vorlane::net
