/*
 * Locates, reads and writes the JSON preferences kept beside a chart, and maps dialog kinds to key
 * names. Reader and writer both derive the path afresh from the chart file on each call, so the
 * only state they share is the file on disk.
 */
#include "app/ui/settings/ChartFolderPreferences.h"

#include "app/services/json/JsonObjectFile.h"

#include <QDir>
#include <QFileInfo>

#include <array>

using namespace Qt::StringLiterals;

namespace vorlane {

QString chartFolderPreferencesPath(const QString& chartFilePath)
{
    if (chartFilePath.isEmpty())
        return QString();
    const QString chartFolder = QFileInfo(QDir::cleanPath(chartFilePath)).absolutePath();
    // For "/charts/a/maidata.txt" this gives "/charts/a/.vorlane/preferences.json". The last path
    // component is dropped as a file name, so a folder passed in would land one level too high.
    const QString path = QDir(chartFolder).filePath(u".vorlane/preferences.json"_s);
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QJsonObject readChartFolderPreferences(const QString& chartFilePath)
{
    const QString path = chartFolderPreferencesPath(chartFilePath);
    const JsonObjectFileRead read = readJsonObjectFile(path);
    switch (read.status) {
    case JsonObjectFileStatus::Ok:
        return read.object;
    case JsonObjectFileStatus::Invalid:
        // Costs the chart its stored preferences once; the file is healthy afterwards.
        writeJsonObjectFile(path, QJsonObject());
        return QJsonObject();
    case JsonObjectFileStatus::Missing:
    // A failed read must not share the rewrite above: the file may still hold good settings, which
    // an empty object would destroy.
    case JsonObjectFileStatus::ReadFailed:
        break;
    }
    return QJsonObject();
}

bool writeChartFolderPreferences(const QString& chartFilePath, const QJsonObject& preferences)
{
    const QString path = chartFolderPreferencesPath(chartFilePath);
    if (path.isEmpty())
        return false;
    return writeJsonObjectFile(path, preferences);
}

QString chartFileDialogKey(int kind)
{
    static const std::array<QString, 5> keys = {
        u"chart_image"_s,
        u"chart_video"_s,
        u"metadata_audio"_s,
        u"cover_image"_s,
        u"cover_background"_s,
    };
    if (kind < 0 || kind >= static_cast<int>(keys.size()))
        return QString();
    return keys[static_cast<std::size_t>(kind)];
}

} // namespace vorlane
