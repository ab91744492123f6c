/*
 * Runs one ffmpeg child from start to end while a JobProgressService shows its progress and takes
 * the cancel. runFfmpegWithProgress begins a progress run, starts the child, then polls: each turn
 * drains the pipes, lets the event loop run and looks for a cancel or a stall. The token from
 * begin ties the child to its progress run; it is compared because events handled meanwhile can
 * replace that run. After begin, each way out passes through finishRun, so the progress run is not
 * left open.
 */
#include "app/runtime/media/ffmpeg/FfmpegProgressRunner.h"

#include "app/runtime/media/ffmpeg/FfmpegStallWatch.h"
#include "app/runtime/media/ffmpeg/MediaProcess.h"
#include "app/services/progress/JobProgressService.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

namespace vorlane::media {
namespace {

const QRegularExpression& outTimePattern()
{
    // Takes digits only, so a negative or non-numeric time does not match and its line is passed
    // over.
    static const QRegularExpression pattern(QStringLiteral("out_time_us=(\\d+)"));
    return pattern;
}

bool isLive(const FfmpegProgressRun& run)
{
    // Also false once the service is destroyed, since the QPointer then reads null. The runner
    // treats that, a replaced run and a cancel alike.
    return run.service && run.service->active() && run.service->token() == run.token
        && !run.service->cancelRequested();
}

void finishRun(const FfmpegProgressRun& run)
{
    // A run that another run replaced is left alone.
    if (run.service && run.service->token() == run.token)
        run.service->finish(run.token);
}

void setError(LocalizedText* error, const LocalizedText& text)
{
    if (error)
        *error = text;
}

void setCancelled(bool* cancelled, bool value)
{
    if (cancelled)
        *cancelled = value;
}

} // namespace

int ffmpegProgressPercent(qint64 outTimeMicroseconds, double durationSeconds, int span)
{
    // Written as !(x > 0.0) so that a NaN duration is rejected too; x <= 0.0 would let it through.
    if (outTimeMicroseconds < 0 || !(durationSeconds > 0.0))
        return -1;
    // 30 s done of 120 s with span 100: 30000000 / 1000000 / 120 * 100 = 25. At 120 s the result
    // is 100, which the next line holds at 99.
    const double percent = std::round(double(outTimeMicroseconds) / 1000000.0 / durationSeconds * span);
    // Bounded while still a double, because a huge value may not fit an int.
    return int(qBound(0.0, percent, double(span - 1)));
}

qint64 takeLastOutTimeMicroseconds(QString& buffer)
{
    // The text after the last line feed may be half a number, such as "out_time_us=12" of
    // "out_time_us=1250000", so it stays in the buffer for the next read.
    const qsizetype lastFeed = buffer.lastIndexOf(QLatin1Char('\n'));
    if (lastFeed < 0)
        return -1;
    const QString complete = buffer.left(lastFeed);
    buffer = buffer.mid(lastFeed + 1);
    qint64 value = -1;
    QRegularExpressionMatchIterator it = outTimePattern().globalMatch(complete);
    while (it.hasNext()) {
        bool ok = false;
        const qint64 parsed = it.next().captured(1).toLongLong(&ok);
        // A number too large for qint64 yields -1 even after a good earlier one; the percent shown
        // then stays as it is.
        value = ok ? parsed : -1;
    }
    return value;
}

void drainFfmpegProgress(FfmpegProgressRun& run)
{
    // Read even when no percent is wanted, so that output does not pile up in the QProcess buffer.
    const QByteArray output = run.process->readAllStandardOutput();
    if (run.service && run.service->token() == run.token && run.hasDuration && !output.isEmpty()) {
        run.standardOutput += QString::fromLatin1(output);
        const int percent = ffmpegProgressPercent(takeLastOutTimeMicroseconds(run.standardOutput), run.durationSeconds, 100);
        if (percent >= 0)
            run.service->setProgress(percent, run.label);
    }
    appendProcessErrorTail(run.standardError, run.process->readAllStandardError());
}

bool runFfmpegWithProgress(const QString& program, const QStringList& arguments, JobProgressService* progress,
    const LocalizedText& title, const LocalizedText& label, LocalizedText* error, bool* cancelled,
    double durationSeconds)
{
    if (!progress) {
        setError(error, LocalizedText::translated("media_tools.progress_unavailable"));
        return false;
    }
    // Cleared ahead of the busy check, so that a refusal there does not read as a cancel.
    setCancelled(cancelled, false);
    const bool hasDuration = durationSeconds > 0.0;
    // Has to come before begin, so that the run already shown is left alone.
    if (progress->active()) {
        setError(error, LocalizedText::translated("job_progress.busy"));
        return false;
    }

    QProcess process;
    FfmpegProgressRun run;
    run.process = &process;
    run.service = progress;
    run.hasDuration = hasDuration;
    run.durationSeconds = durationSeconds;
    run.label = label;
    run.token = progress->begin(title, label, true, JobProgressService::Generic, JobProgressService::Dialog);

    const auto cancelBeforeStart = [&] {
        setCancelled(cancelled, true);
        setError(error, LocalizedText::translated("media_tools.canceled"));
        finishRun(run);
        return false;
    };
    if (!isLive(run))
        return cancelBeforeStart();
    if (hasDuration)
        progress->setProgress(0, label);
    else
        progress->setIndeterminate(label);
    // Lets the display paint before waitForStarted blocks this thread. User input is held back
    // until the polling loop, but other events can still end the run, hence the second check.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!isLive(run))
        return cancelBeforeStart();

    QStringList childArguments { QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-nostats") };
    childArguments += arguments;
    // Progress lines arrive on standard output and messages on standard error; merged, they would
    // mix in the parser and in the failure text.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    prepareMediaProcess(process, mediaWorkingFolder(arguments));
    process.start(program, childArguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(kMediaProcessStartMs)) {
        finishRun(run);
        setError(error, LocalizedText(process.errorString()));
        return false;
    }

    const auto cancelWhileRunning = [&] {
        setCancelled(cancelled, true);
        setError(error, LocalizedText::translated("media_tools.canceled"));
        // The check after the loop also lands here, when the child has already ended and there is
        // nothing to kill.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kMediaProcessKillWaitMs);
        }
        finishRun(run);
        return false;
    };
    FfmpegStallWatch watch(process);
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(kMediaProcessPollMs);
        drainFfmpegProgress(run);
        // User input is let in here, which is how a click on Cancel arrives. Handlers may change
        // the run, so isLive is asked straight afterwards.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!isLive(run))
            return cancelWhileRunning();
        if (watch.stalled()) {
            process.kill();
            process.waitForFinished(kMediaProcessKillWaitMs);
            finishRun(run);
            setError(error, ffmpegStalledText(watch.quietLimitMs()));
            return false;
        }
    }
    process.waitForFinished(200);
    // Output can arrive between the last read and the end of the child; this picks up the final
    // error lines for the failure text.
    drainFfmpegProgress(run);
    if (!isLive(run))
        return cancelWhileRunning();

    if (hasDuration)
        progress->setProgress(100, label);
    finishRun(run);
    // A crashed or killed child counts as failed whatever its exit code says.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        setError(error, ffmpegFailureText(run.standardError, process.exitCode()));
        return false;
    }
    return true;
}

} // namespace vorlane::media
