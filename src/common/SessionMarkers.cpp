#include "common/SessionMarkers.h"

#include "common/BackupFolder.h"
#include "common/CrashRecovery.h"
#include "platform/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <signal.h>
#include <unistd.h>

namespace vorlane::crash_recovery {

namespace {

std::atomic<bool> g_markersEnabled { false };

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The fields of /proc/<pid>/stat after the command name, starting with the state.
QList<QByteArray> statFieldsAfterName(qint64 pid)
{
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    return stat.mid(close + 1).simplified().split(' ');
}

std::uint64_t bootTimeSeconds()
{
    const QList<QByteArray> lines = readProcFile(QStringLiteral("/proc/stat")).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toULongLong();
    }
    return 0;
}

enum class Liveness { Alive, Stale };

// kill(pid, 0) tells whether the id exists; /proc/<pid>/stat tells a zombie and
// the start time, which reveals a reused id.
Liveness markerProcessLiveness(qint64 pid, std::uint64_t recordedCreation)
{
    if (pid <= 0)
        return Liveness::Stale;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return Liveness::Stale;
    const QList<QByteArray> fields = statFieldsAfterName(pid);
    if (!fields.isEmpty() && (fields[0] == "Z" || fields[0] == "X"))
        return Liveness::Stale;
    if (recordedCreation == 0)
        return Liveness::Alive;
    const std::uint64_t running = processCreationTime(pid);
    if (running == 0)
        return Liveness::Alive;
    return running == recordedCreation ? Liveness::Alive : Liveness::Stale;
}

std::mutex& abandonedMutex()
{
    static std::mutex mutex;
    return mutex;
}

// What this process's marker says besides its chart.
struct MarkerState {
    QString chart;
    QString backupTag;
    bool unsaved = false;
    // The copy in the chart's backup folder, once written.
    QString holderMark;
};

std::mutex& stateMutex()
{
    static std::mutex mutex;
    return mutex;
}

MarkerState& markerState()
{
    static MarkerState state;
    return state;
}

struct MarkerFields {
    qint64 pid = 0;
    std::uint64_t created = 0;
    QString chart;
    QString backupTag;
    bool unsaved = false;
};

MarkerFields parseMarker(const QByteArray& content)
{
    MarkerFields fields;
    for (const QString& raw : QString::fromUtf8(content).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1StringView("pid=")))
            fields.pid = line.mid(4).toLongLong();
        else if (line.startsWith(QLatin1StringView("created=")))
            fields.created = line.mid(8).toULongLong();
        else if (line.startsWith(QLatin1StringView("chart=")))
            fields.chart = line.mid(6);
        else if (line.startsWith(QLatin1StringView("backup_tag=")))
            fields.backupTag = line.mid(11);
        else if (line.startsWith(QLatin1StringView("unsaved=")))
            fields.unsaved = line.mid(8) == QLatin1StringView("1");
    }
    return fields;
}

void writeMarkerAt(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    const platform::AtomicWriteResult written = platform::writeFileAtomically(path, content);
    if (!written.ok)
        logEvent("session_marker_write_failed", QStringLiteral("path=%1 err=%2").arg(path, written.errorString));
}

void removeMarkerAt(const QString& path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        logEvent("session_marker_delete_failed", QStringLiteral("path=%1 err=%2").arg(path, file.errorString()));
}

// The profile's marker, and the same in the chart's backup folder, where the
// editors of other profiles (another home, another account) look as well.
void writeMarkerFile(MarkerState& state)
{
    QByteArray content = sessionMarkerContent(state.chart);
    if (!state.backupTag.isEmpty())
        content += "backup_tag=" + state.backupTag.toUtf8() + '\n';
    if (state.unsaved)
        content += "unsaved=1\n";
    const QString path = sessionMarkerPath();
    if (!path.isEmpty())
        writeMarkerAt(path, content);
    const QString holder = holderMarkPath(state.chart);
    if (holder != state.holderMark && !state.holderMark.isEmpty())
        removeMarkerAt(state.holderMark);
    state.holderMark = holder;
    if (!holder.isEmpty())
        writeMarkerAt(holder, content);
}

} // namespace

std::uint64_t processCreationTime(qint64 pid)
{
    const QList<QByteArray> fields = statFieldsAfterName(pid);
    // Field 22 of the stat line (start time in clock ticks since boot) is index 19 here.
    if (fields.size() < 20)
        return 0;
    bool ok = false;
    const std::uint64_t ticks = fields[19].toULongLong(&ok);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const std::uint64_t boot = bootTimeSeconds();
    if (!ok || ticksPerSecond <= 0 || boot == 0)
        return 0;
    constexpr std::uint64_t kUnixEpochIn1601Units = 116444736000000000ull;
    const std::uint64_t tps = static_cast<std::uint64_t>(ticksPerSecond);
    const std::uint64_t sinceBoot = (ticks / tps) * 10000000ull + (ticks % tps) * 10000000ull / tps;
    return kUnixEpochIn1601Units + boot * 10000000ull + sinceBoot;
}

void setSessionMarkersEnabled(bool enabled)
{
    g_markersEnabled.store(enabled, std::memory_order_release);
}

QString sessionsDirectory()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (config.isEmpty())
        return QString();
    return QDir(config).filePath(QStringLiteral("sessions"));
}

QString holderMarkPath(const QString& chartFilePath)
{
    const QString folder = backupFolderForChart(chartFilePath).path;
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("editor-%1.marker").arg(::getpid()));
}

QString sessionMarkerPath()
{
    const QString directory = sessionsDirectory();
    if (directory.isEmpty())
        return QString();
    return QDir(directory).filePath(QStringLiteral("session-%1.marker").arg(::getpid()));
}

QByteArray sessionMarkerContent(const QString& chartFilePath)
{
    QByteArray content = "pid=" + QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    content += "created=" + QByteArray::number(static_cast<qulonglong>(processCreationTime(::getpid()))) + '\n';
    content += "chart=" + chartFilePath.toUtf8() + '\n';
    return content;
}

void writeSessionMarker(const QString& chartFilePath)
{
    if (!g_markersEnabled.load(std::memory_order_acquire))
        return;
    if (chartFilePath.isEmpty()) {
        deleteSessionMarker();
        return;
    }
    abandonedSessions();
    const std::lock_guard lock(stateMutex());
    MarkerState& state = markerState();
    if (state.chart != chartFilePath)
        state = MarkerState { chartFilePath, QString(), false, state.holderMark };
    writeMarkerFile(state);
}

void setSessionMarkerState(const QString& backupTag, bool unsaved)
{
    if (!g_markersEnabled.load(std::memory_order_acquire))
        return;
    const std::lock_guard lock(stateMutex());
    MarkerState& state = markerState();
    if (state.chart.isEmpty() || (state.backupTag == backupTag && state.unsaved == unsaved))
        return;
    state.backupTag = backupTag;
    state.unsaved = unsaved;
    writeMarkerFile(state);
}

void setSessionMarkerUnsaved(bool unsaved)
{
    QString tag;
    {
        const std::lock_guard lock(stateMutex());
        tag = markerState().backupTag;
    }
    setSessionMarkerState(tag, unsaved);
}

QList<LiveSession> liveSessionsOf(const QString& chartFilePath)
{
    QList<LiveSession> sessions;
    if (!g_markersEnabled.load(std::memory_order_acquire) || chartFilePath.isEmpty())
        return sessions;
    const QString chart = QDir::cleanPath(chartFilePath);
    const qint64 own = static_cast<qint64>(::getpid());
    QSet<qint64> seen { own };
    // The chart's backup folder first: every editor of the chart marks itself
    // there, whatever its profile and whatever path it took to the chart. The
    // marks of editors that are gone are removed, unless they left unsaved
    // changes (endedSessionsOf).
    const struct {
        QString directory;
        QString pattern;
        bool ownFolder;
    } places[] = { { backupFolderForChart(chart).path, QStringLiteral("editor-*.marker"), true },
        { sessionsDirectory(), QStringLiteral("session-*.marker"), false } };
    for (const auto& place : places) {
        if (place.directory.isEmpty())
            continue;
        const QDir directory(place.directory);
        const QStringList names = directory.entryList({ place.pattern }, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : names) {
            QFile file(directory.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const MarkerFields fields = parseMarker(file.readAll());
            file.close();
            if (seen.contains(fields.pid) || fields.chart.isEmpty()
                || (!place.ownFolder && QDir::cleanPath(fields.chart) != chart))
                continue;
            if (markerProcessLiveness(fields.pid, fields.created) != Liveness::Alive) {
                if (place.ownFolder && !fields.unsaved)
                    file.remove();
                continue;
            }
            seen.insert(fields.pid);
            sessions.append({ fields.pid, fields.backupTag, fields.unsaved });
        }
    }
    return sessions;
}

QList<EndedSession> endedSessionsOf(const QString& chartFilePath)
{
    QList<EndedSession> sessions;
    if (!g_markersEnabled.load(std::memory_order_acquire) || chartFilePath.isEmpty())
        return sessions;
    const QString folder = backupFolderForChart(QDir::cleanPath(chartFilePath)).path;
    if (folder.isEmpty())
        return sessions;
    const QDir directory(folder);
    const QStringList names
        = directory.entryList({ QStringLiteral("editor-*.marker") }, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        QFile file(directory.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const MarkerFields fields = parseMarker(file.readAll());
        if (fields.unsaved && fields.pid != static_cast<qint64>(::getpid())
            && markerProcessLiveness(fields.pid, fields.created) != Liveness::Alive)
            sessions.append({ fields.pid, fields.backupTag });
    }
    return sessions;
}

void releaseEndedSession(const QString& chartFilePath, qint64 pid)
{
    const QString folder = backupFolderForChart(QDir::cleanPath(chartFilePath)).path;
    if (folder.isEmpty() || pid <= 0 || pid == static_cast<qint64>(::getpid()))
        return;
    const QString path = QDir(folder).filePath(QStringLiteral("editor-%1.marker").arg(pid));
    if (QFileInfo::exists(path)) {
        removeMarkerAt(path);
        logEvent("ended_session_released", QStringLiteral("pid=%1 chart=%2").arg(QString::number(pid), chartFilePath));
    }
}

void deleteSessionMarker()
{
    if (!g_markersEnabled.load(std::memory_order_acquire))
        return;
    abandonedSessions();
    {
        // The end after a lost display may come from another thread: it does
        // not wait, and a holder mark left then is taken for stale once this
        // process is gone.
        const std::unique_lock lock(stateMutex(), std::try_to_lock);
        if (lock.owns_lock()) {
            if (!markerState().holderMark.isEmpty())
                removeMarkerAt(markerState().holderMark);
            markerState() = MarkerState {};
        }
    }
    const QString path = sessionMarkerPath();
    if (!path.isEmpty())
        removeMarkerAt(path);
}

AbandonedSessions scanAbandonedSessionMarkers()
{
    AbandonedSessions sessions;
    const QString directory = sessionsDirectory();
    if (directory.isEmpty())
        return sessions;
    const QStringList names
        = QDir(directory).entryList({ QStringLiteral("session-*.marker") }, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString& name : names) {
        const QString path = QDir(directory).filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const MarkerFields fields = parseMarker(file.readAll());
        file.close();
        const qint64 pid = fields.pid;
        const QString& chart = fields.chart;
        if (markerProcessLiveness(pid, fields.created) == Liveness::Alive)
            continue;
        // Removing the file is the claim: of several scanning processes one wins.
        if (file.remove()) {
            if (!chart.isEmpty())
                sessions[QDir::cleanPath(chart)].append({ pid, fields.backupTag });
            logEvent("abandoned_session_marker_found",
                QStringLiteral("chart=%1 pid=%2 tag=%3").arg(chart, QString::number(pid), fields.backupTag));
        } else {
            logEvent("session_marker_claim_failed", QStringLiteral("path=%1 err=%2").arg(path, file.errorString()));
        }
    }
    return sessions;
}

AbandonedSessions& abandonedSessions()
{
    static AbandonedSessions sessions = scanAbandonedSessionMarkers();
    return sessions;
}

QList<EndedSession> consumeAbandonedSessions(const QString& chartFilePath)
{
    if (!g_markersEnabled.load(std::memory_order_acquire) || chartFilePath.isEmpty())
        return {};
    AbandonedSessions& sessions = abandonedSessions();
    std::lock_guard lock(abandonedMutex());
    // Linux paths differ by letter case, so only the exact cleaned path matches.
    const QList<EndedSession> found = sessions.take(QDir::cleanPath(chartFilePath));
    if (!found.isEmpty())
        logEvent("abandoned_session_marker_consumed", QStringLiteral("chart=%1").arg(chartFilePath));
    return found;
}

} // namespace vorlane::crash_recovery
