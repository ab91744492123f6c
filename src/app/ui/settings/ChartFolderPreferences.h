#pragma once

#include <QJsonObject>
#include <QString>

// Preferences that belong to one chart: ".vorlane/preferences.json" beside the
// chart file. Nothing is cached; every feature reads the whole object, changes
// only its own key and writes the whole object back.
namespace vorlane {

// Absolute path of the chart's preferences file; empty for an empty chart path.
// `chartFilePath` is the chart file itself (maidata.txt), never its folder.
QString chartFolderPreferencesPath(const QString& chartFilePath);

// The stored object. Missing or unreadable: empty, nothing written. Damaged:
// replaced by an empty object (the damaged file is copied aside first).
QJsonObject readChartFolderPreferences(const QString& chartFilePath);

// False for a chart without a file path; otherwise whether the object was stored.
bool writeChartFolderPreferences(const QString& chartFilePath, const QJsonObject& preferences);

// Key under "file_dialogs" of a chart dialog kind 0..4; empty for other kinds.
QString chartFileDialogKey(int kind);

} // namespace vorlane
