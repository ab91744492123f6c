/*
 * Decides whether a child has hung by sampling its processor time and transferred bytes from /proc
 * and timing how long both stay unchanged. The constructor takes the first sample; stalled()
 * compares later ones with it and, on a difference, keeps the new one and restarts the quiet
 * clock. Once m_stalled is set, not even restart() clears it. No timer or thread runs here, so the
 * owner has to keep asking.
 */
#include "app/runtime/media/ffmpeg/FfmpegStallWatch.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>

#include <cstdlib>

namespace vorlane::media {
namespace {

constexpr qint64 kSampleEveryMs = 250;

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// User and system time of the whole process, in clock ticks: the 12th and
// 13th fields after the command name, which may hold blanks and parentheses.
qint64 processorTicks(qint64 pid)
{
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The last parenthesis ends the name even when the name holds some itself. Skipping ") " makes
    // field 0 the process state, so indexes 11 and 12 are the two times.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    bool userOk = false;
    bool systemOk = false;
    const qint64 user = fields.at(11).toLongLong(&userOk);
    const qint64 system = fields.at(12).toLongLong(&systemOk);
    return userOk && systemOk ? user + system : -1;
}

// Bytes the process passed to and from read and write calls of any kind.
qint64 transferredBytes(qint64 pid)
{
    const QByteArray io = readProcFile(QStringLiteral("/proc/%1/io").arg(pid));
    // Stays -1 until a counter is read, which keeps an unreadable file apart from a process that
    // moved 0 bytes. rchar 300 and wchar 50 give 350.
    qint64 total = -1;
    for (const QByteArray& line : io.split('\n')) {
        if (!line.startsWith("rchar:") && !line.startsWith("wchar:"))
            continue;
        bool ok = false;
        const qint64 value = line.mid(line.indexOf(':') + 1).trimmed().toLongLong(&ok);
        if (ok)
            total = (total < 0 ? 0 : total) + value;
    }
    return total;
}

} // namespace

int ffmpegQuietLimitMs()
{
    bool ok = false;
    // Text such as "60s" clears ok, and the default applies.
    const int value = qEnvironmentVariableIntValue("VORLANE_FFMPEG_QUIET_MS", &ok);
    return ok && value > 0 ? value : kFfmpegQuietLimitMs;
}

FfmpegStallWatch::FfmpegStallWatch(const QProcess& process, int quietLimitMs)
    : m_process(process)
    , m_quietLimitMs(quietLimitMs > 0 ? quietLimitMs : kFfmpegQuietLimitMs)
{
    m_last = sample();
    m_sinceWork.start();
    m_sinceSample.start();
}

FfmpegStallWatch::Sample FfmpegStallWatch::sample() const
{
    const qint64 pid = m_process.processId();
    // QProcess reports 0 when no child runs. Two such empty samples are equal and so count as
    // quiet.
    if (pid <= 0)
        return {};
    return { processorTicks(pid), transferredBytes(pid) };
}

void FfmpegStallWatch::restart()
{
    if (m_stalled)
        return;
    m_last = sample();
    m_sinceWork.restart();
    m_sinceSample.restart();
}

bool FfmpegStallWatch::stalled()
{
    if (m_stalled)
        return true;
    // Spares the /proc reads between samples. The second condition lets a limit below 250 ms, say
    // 100, still take effect on time.
    if (m_sinceSample.elapsed() < kSampleEveryMs && m_sinceWork.elapsed() < m_quietLimitMs)
        return false;
    m_sinceSample.restart();
    const Sample now = sample();
    if (now != m_last) {
        m_last = now;
        m_sinceWork.restart();
        return false;
    }
    // Judged only after a fresh sample matched the old one, so a long gap between calls does not
    // condemn a child that worked meanwhile.
    m_stalled = m_sinceWork.elapsed() >= m_quietLimitMs;
    return m_stalled;
}

QString quietLimitSeconds(int quietLimitMs)
{
    return QString::number(double(quietLimitMs) / 1000.0, 'g', 6);
}

LocalizedText ffmpegStalledText(int quietLimitMs)
{
    return LocalizedText::translated("media_tools.ffmpeg_stopped_responding").arg(quietLimitSeconds(quietLimitMs));
}

QString ffmpegStalledMessage(int quietLimitMs)
{
    return QStringLiteral("ffmpeg stopped responding: it did no work for %1 seconds and was stopped.")
        .arg(quietLimitSeconds(quietLimitMs));
}

} // namespace vorlane::media
