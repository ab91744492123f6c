/*
 * Remembers, per chart and dialog kind, the folder last picked from, and works out where a dialog
 * should start. Storing and reading share the same kind key and "file_dialogs" object, and both
 * check that the folder exists.
 */
#include "app/ui/document/ChartDialogDirectories.h"

#include "app/ui/settings/ChartFolderPreferences.h"
#include "app/ui/tools/FileDialogDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

QString chartDialogKindKey(int kind)
{
    return chartFileDialogKey(kind);
}

bool rememberChartDialogDirectory(int kind, const QString& chartPath, const QString& pickedFilePath)
{
    const QString key = chartDialogKindKey(kind);
    // A relative path is refused because it would resolve against the process's working directory.
    if (key.isEmpty() || chartPath.isEmpty() || pickedFilePath.isEmpty() || QDir::isRelativePath(pickedFilePath))
        return false;
    const QString folder = existingAbsoluteDirectory(QFileInfo(pickedFilePath).absolutePath());
    if (folder.isEmpty())
        return false;
    QJsonObject preferences = readChartFolderPreferences(chartPath);
    QJsonObject dialogs = preferences.value(u"file_dialogs"_s).toObject();
    const QJsonValue stored = dialogs.value(key);
    // An unchanged folder counts as success without rewriting the file.
    if (stored.isString() && stored.toString() == folder)
        return true;
    // Only this kind's entry changes; the other kinds and preferences are written back as read.
    dialogs.insert(key, folder);
    preferences.insert(u"file_dialogs"_s, dialogs);
    return writeChartFolderPreferences(chartPath, preferences);
}

QString rememberedChartDialogDirectory(int kind, const QString& chartPath)
{
    const QString key = chartDialogKindKey(kind);
    if (key.isEmpty() || chartPath.isEmpty())
        return {};
    const QJsonValue stored
        = readChartFolderPreferences(chartPath).value(u"file_dialogs"_s).toObject().value(key);
    // Checked again on reading, since the folder may have been removed since it was stored.
    return stored.isString() ? existingAbsoluteDirectory(stored.toString()) : QString();
}

QString chartDialogStartDirectory(int kind, const QString& chartPath)
{
    const QString remembered = rememberedChartDialogDirectory(kind, chartPath);
    if (!remembered.isEmpty())
        return remembered;
    if (!chartPath.isEmpty()) {
        // Used for a chart with no usable remembered folder; if this one is missing too, the home
        // folder remains.
        const QString folder = existingAbsoluteDirectory(QFileInfo(chartPath).absolutePath());
        if (!folder.isEmpty())
            return folder;
    }
    return QDir::homePath();
}

void storeUnifiedDesignerFlag(const QString& chartPath, bool flag)
{
    if (chartPath.isEmpty())
        return;
    QJsonObject preferences = readChartFolderPreferences(chartPath);
    // The flag is put into the object just read, so that the remembered folders are kept.
    preferences.insert(u"unified_designer_enabled"_s, flag);
    writeChartFolderPreferences(chartPath, preferences);
}

} // namespace vorlane::ui
