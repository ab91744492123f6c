#pragma once

#include "task/LocalizedText.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QProcess;

namespace vorlane {
class JobProgressService;
}

namespace vorlane::media {

// Runs ffmpeg on the GUI thread behind one cancellable progress run of
// `progress`, with "-progress", "pipe:1", "-nostats" put in front of
// `arguments`. The event loop keeps turning (every 100 ms at most), so the
// display repaints and its Cancel works. Percent comes from ffmpeg's
// out_time_us against `durationSeconds` (indeterminate when not above 0), at
// most 99 while it runs. True when ffmpeg ended with code 0 and nothing
// cancelled the run; otherwise `error` (and `cancelled` for a cancel, or when
// the run was replaced) says why. An ffmpeg that shows no work for the quiet
// limit (FfmpegStallWatch) is killed and named in `error`. Refused while
// another run is shown.
bool runFfmpegWithProgress(const QString& program, const QStringList& arguments, JobProgressService* progress,
    const LocalizedText& title, const LocalizedText& label, LocalizedText* error, bool* cancelled,
    double durationSeconds);

// The runner's state between polls.
struct FfmpegProgressRun {
    QProcess* process = nullptr;
    QPointer<JobProgressService> service;
    qulonglong token = 0;
    bool hasDuration = false;
    double durationSeconds = 0.0;
    LocalizedText label;
    QString standardOutput; // the incomplete last line waits here
    QString standardError; // the last 8000 characters
};

// Reads what ffmpeg wrote since the last poll: the last out_time_us of the
// complete lines sets the percent (only while the run is current and has a
// duration), error output is kept to its last 8000 characters.
void drainFfmpegProgress(FfmpegProgressRun& run);

// The percent of `outTimeMicroseconds` of `durationSeconds` scaled to `span`,
// rounded half away from zero and held in 0..span - 1 (a running pass never
// reports its end). -1 for a negative time.
int ffmpegProgressPercent(qint64 outTimeMicroseconds, double durationSeconds, int span);

// The last out_time_us value of the complete lines in `buffer` (which keeps
// only what follows its last line feed), or -1 when there is none.
qint64 takeLastOutTimeMicroseconds(QString& buffer);

} // namespace vorlane::media
