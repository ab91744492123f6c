#pragma once

#include <QString>
#include <QStringList>

// Export events: a snake_case name and a detail text on the export log channel.
// Names beginning "fail_" mark failures. Any thread.
namespace vorlane::video_export {

// With the export debug output on, every event is written as it is. Otherwise
// only the milestones, "canceled" and "fail_" events, on one line of at most 1200
// characters. A "fail_" event also writes a fatal line "export/<name>".
void logExportEvent(const QString& event, const QString& detail);

// "fail_…", "canceled" or one of the milestone events (case-sensitive).
bool isLoggedExportEvent(const QString& event);

// The first `limit` characters and " ...<truncated>" when the text is longer.
QString truncateForLog(const QString& text, int limit);

// The lines joined with "\n", blank ones left out: the cause of a failure.
QString joinNonBlankLines(const QStringList& lines);

// The text (when not blank), then "Export log: <path>" and "Error log: <path>".
QString appendLogPathsToError(const QString& text);

} // namespace vorlane::video_export
