/*
 * Builds paths in the application's configuration folder and reads one on/off switch from a JSON
 * file. A missing, unreadable or malformed file means off, as does an unknown folder.
 */
#include "app/services/json/NetConfigFile.h"

#include "app/services/json/JsonObjectFile.h"

#include <QDir>
#include <QJsonObject>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace vorlane {

QString configFileBesidePreferences(const QString& fileName)
{
    // The preferences document lives in the application's configuration folder.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(fileName);
}

bool netConfigFileEnabledAt(const QString& path)
{
    if (path.isEmpty())
        return false;
    const JsonObjectFileRead read = readJsonObjectFile(path);
    if (read.status == JsonObjectFileStatus::Missing) {
        // The result is not needed, since the answer is false either way. The next call finds an
        // object without the key and again returns false.
        writeJsonObjectFile(path, QJsonObject());
        return false;
    }
    if (read.status != JsonObjectFileStatus::Ok)
        return false;
    const QJsonValue value = read.object.value(u"net_config"_s);
    // Only a JSON true switches this on; the string "true" or the number 1 does not.
    return value.isBool() && value.toBool();
}

bool isNetConfigFileEnabled()
{
    static const bool enabled = netConfigFileEnabledAt(configFileBesidePreferences(u"config.json"_s));
    return enabled;
}

} // namespace vorlane
