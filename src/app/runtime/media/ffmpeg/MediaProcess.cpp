/*
 * Holds the shared steps for running media children through QProcess: preparing, starting, reading
 * and shortening their error text. Waits for a start or for output are cut into slices of
 * kMediaProcessPollMs, so a cancel flag set on another thread is noticed in between.
 * prepareMediaProcess has to be called before the start, because its settings take effect when the
 * child is launched.
 */
#include "app/runtime/media/ffmpeg/MediaProcess.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace vorlane::media {

void prepareMediaProcess(QProcess& process, const QString& workingFolder)
{
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // Taken before the fork, since getpid inside the modifier would give the child's own id.
    const pid_t parent = ::getpid();
    // Runs in the child between fork and exec. It keeps to plain system calls because a lock held
    // by another thread at the fork would never be released in the child.
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The editor may have died between fork and prctl.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

QString mediaWorkingFolder(const QStringList& arguments)
{
    // Stopping one short keeps a trailing "-i" from reading past the end. "-i /songs/a/v.mp4
    // /tmp/o.ogg" gives /songs/a: the input goes before the output.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("-i") && arguments.at(i + 1).startsWith(QLatin1Char('/')))
            return QFileInfo(arguments.at(i + 1)).absolutePath();
    }
    if (!arguments.isEmpty() && arguments.last().startsWith(QLatin1Char('/')))
        return QFileInfo(arguments.last()).absolutePath();
    return {};
}

bool startMediaProcess(QProcess& process, const QString& program, const QStringList& arguments,
    const MediaJobCancel& control, LocalizedText& error)
{
    if (control.isCancelled())
        return false;
    process.start(program, arguments, QIODevice::ReadOnly);
    const QDeadlineTimer deadline(kMediaProcessStartMs);
    while (!control.isCancelled()) {
        // False may only mean that this slice ran out. NotRunning tells a failed start from one
        // still under way, which gets further slices until the deadline.
        if (process.waitForStarted(kMediaProcessPollMs))
            return true;
        if (process.state() == QProcess::NotRunning || deadline.hasExpired())
            break;
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(kMediaProcessKillWaitMs);
    }
    if (control.isCancelled())
        return false;
    error = LocalizedText(process.errorString());
    return false;
}

BannerRead readProcessBanner(
    QProcess& process, const MediaJobCancel& control, QString& banner, int timeoutMs, bool tailOnly)
{
    // readAll takes the current read channel only, so error output comes along when the caller
    // merged the channels.
    const auto append = [&] {
        if (tailOnly)
            appendProcessErrorTail(banner, process.readAll());
        else
            banner += QString::fromLocal8Bit(process.readAll());
    };
    const auto stop = [&process] {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kMediaProcessKillWaitMs);
        }
    };
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(kMediaProcessPollMs);
        // Stored before the cancel and time checks, so the banner keeps what arrived before a
        // kill.
        append();
        if (control.isCancelled()) {
            stop();
            return BannerRead::Cancelled;
        }
        if (timer.elapsed() > timeoutMs) {
            stop();
            return BannerRead::TimedOut;
        }
    }
    // Collects output that came in between the last read and the end of the child.
    append();
    return control.isCancelled() ? BannerRead::Cancelled : BannerRead::Finished;
}

void appendProcessErrorTail(QString& tail, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    tail += QString::fromLocal8Bit(bytes);
    // Cut after decoding, so the limit counts characters rather than bytes.
    if (tail.size() > kMediaProcessErrorTail)
        tail = tail.right(kMediaProcessErrorTail);
}

LocalizedText ffmpegFailureText(const QString& errorOutput, int exitCode)
{
    const QString trimmed = errorOutput.trimmed();
    // Output made of blanks alone counts as none, and the exit code is reported instead.
    if (trimmed.isEmpty())
        return LocalizedText::translated("media_tools.ffmpeg_exit_error").arg(exitCode);
    return LocalizedText(trimmed.right(kMediaProcessErrorExcerpt));
}

} // namespace vorlane::media
