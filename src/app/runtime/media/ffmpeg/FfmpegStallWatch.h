#pragma once

#include "task/LocalizedText.h"

#include <QElapsedTimer>
#include <QString>

class QProcess;

namespace vorlane::media {

inline constexpr int kFfmpegQuietLimitMs = 60000;

// How long an ffmpeg or ffprobe child may show no sign of work before it counts
// as hung: VORLANE_FFMPEG_QUIET_MS when that is a whole number of milliseconds
// above 0, else 60000. Read at every call.
int ffmpegQuietLimitMs();

// Tells a hung child from a busy one, whatever it prints: the signs of work are
// the bytes it reads and writes (its standard streams, pipes and files alike)
// and the processor time it spends, as the system counts them. A child that
// shows none for the quiet limit has hung. The owner asks from its wait loop
// and stops the child itself; one watch per run, made once the child started.
class FfmpegStallWatch {
public:
    explicit FfmpegStallWatch(const QProcess& process, int quietLimitMs = ffmpegQuietLimitMs());

    // Looks at the child again (at most every 250 ms); true once it showed no
    // sign of work for the quiet limit, and from then on. A child whose figures
    // cannot be read shows no work.
    bool stalled();
    bool hasStalled() const { return m_stalled; }
    // Counts the quiet time afresh from now: for an owner that begins to wait on
    // a child that had nothing to do meanwhile (no frames to read, say).
    void restart();
    int quietLimitMs() const { return m_quietLimitMs; }

private:
    struct Sample {
        qint64 processorTicks = -1;
        qint64 transferredBytes = -1;
        friend bool operator==(const Sample&, const Sample&) = default;
    };
    Sample sample() const;

    const QProcess& m_process;
    int m_quietLimitMs;
    Sample m_last;
    QElapsedTimer m_sinceWork;
    QElapsedTimer m_sinceSample;
    bool m_stalled = false;
};

// "ffmpeg stopped responding: it did no work for %1 seconds and was stopped."
LocalizedText ffmpegStalledText(int quietLimitMs);
// The same sentence in English, for the export's results; exportFailureText
// shows it translated.
QString ffmpegStalledMessage(int quietLimitMs);
// The limit in seconds as those sentences give it ("60", "1.5").
QString quietLimitSeconds(int quietLimitMs);

} // namespace vorlane::media
