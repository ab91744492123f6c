#pragma once

#include <QString>

namespace vorlane {

// `fileName` in the folder that holds the global preferences file; empty when
// that folder is unknown.
QString configFileBesidePreferences(const QString& fileName);

// The chart-sharing upload switch: the boolean "net_config" of "config.json"
// beside the preferences, worked out on the first call and kept for the process.
// A missing file is created holding an empty object.
bool isNetConfigFileEnabled();

// The same rule for the file at `path`, read each time; false for an empty path.
bool netConfigFileEnabledAt(const QString& path);

} // namespace vorlane
