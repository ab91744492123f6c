#pragma once

#include <QByteArray>
#include <QHash>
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

// An editor that ended without a word with a chart open, and the tag of the
// backup names it wrote under (empty: the chart's own names).
struct EndedSession {
    qint64 pid = 0;
    QString backupTag;
};

// Editors of any profile that ended without a word while they held unsaved
// changes in the chart: their marks stay in the chart's backup folder, so that
// the backups under their names wait for their own profile's next start.
QList<EndedSession> endedSessionsOf(const QString& chartFilePath);
// Removes the mark an ended editor left in the chart's backup folder.
void releaseEndedSession(const QString& chartFilePath, qint64 pid);

// By cleaned chart path, the editors of this profile that ended without a word.
using AbandonedSessions = QHash<QString, QList<EndedSession>>;

// Claims (removes) the markers of processes that no longer run and returns the
// sessions they tell of, by the chart they named.
AbandonedSessions scanAbandonedSessionMarkers();

// The scan's result, computed on the first call of the process.
AbandonedSessions& abandonedSessions();

// Once: this profile's abandoned sessions of the chart (compared exactly after
// cleaning); empty when it was open in none.
QList<EndedSession> consumeAbandonedSessions(const QString& chartFilePath);

QString sessionsDirectory();
QString sessionMarkerPath();
// This process's mark in the backup folder of the chart; empty for an empty path.
QString holderMarkPath(const QString& chartFilePath);
QByteArray sessionMarkerContent(const QString& chartFilePath);

// Start time of a process as 100-ns intervals since 1601-01-01 UTC; 0 when unknown.
std::uint64_t processCreationTime(qint64 pid);

} // namespace vorlane::crash_recovery
