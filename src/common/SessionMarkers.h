#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>

namespace vorlane::crash_recovery {

// Editor mode only; without it no marker is scanned, written or deleted.
void setSessionMarkersEnabled(bool enabled);

// Writes (atomically) this process's marker naming the open chart; an empty path removes it.
// Another chart than before starts with the default state below.
void writeSessionMarker(const QString& chartFilePath);
// The state the marker tells other editors of the open chart: the tag of this
// process's backup names (empty: the chart's own names) and whether it holds
// unsaved changes. Written only when it changes; the default adds no line.
void setSessionMarkerState(const QString& backupTag, bool unsaved);
void setSessionMarkerUnsaved(bool unsaved);

// Another editor process that runs and has a chart open: found by its marker
// in this profile or by its mark in the chart's backup folder, which editors
// of every profile write.
struct LiveSession {
    qint64 pid = 0;
    QString backupTag;
    bool unsaved = false;
};
// The other editors that run with the chart (compared exactly after cleaning) open.
QList<LiveSession> liveSessionsOf(const QString& chartFilePath);
void deleteSessionMarker();

// Claims (removes) the markers of processes that no longer run and returns the cleaned
// chart paths they named.
QSet<QString> scanAbandonedSessionMarkers();

// The scan's result, computed on the first call of the process.
QSet<QString>& abandonedSessionCharts();

// True once when the chart (compared exactly after cleaning) was open in an abandoned session.
bool consumeAbandonedSessionMarker(const QString& chartFilePath);

QString sessionsDirectory();
QString sessionMarkerPath();
// This process's mark in the backup folder of the chart; empty for an empty path.
QString holderMarkPath(const QString& chartFilePath);
QByteArray sessionMarkerContent(const QString& chartFilePath);

// Start time of a process as 100-ns intervals since 1601-01-01 UTC; 0 when unknown.
std::uint64_t processCreationTime(qint64 pid);

} // namespace vorlane::crash_recovery
