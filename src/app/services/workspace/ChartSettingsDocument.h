#pragma once

#include <QString>

// The chart's own settings document ".vorlane/vorlane_settings.json" beside
// the chart file, which remembers the difficulty last shown for the chart.
namespace vorlane {

// Absolute path of the document; empty for an empty chart path.
QString chartSettingsDocumentPath(const QString& chartFilePath);

// The "last_opened_difficulty" the document holds when it is a difficulty
// index 1..7; 0 for anything else, a missing, unreadable or damaged file, or
// an empty chart path.
int readLastOpenedDifficulty(const QString& chartFilePath);

} // namespace vorlane
