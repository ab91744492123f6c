// 60 s of 1080p30 H.264 played by the stage media host against a chart clock:
// the process CPU time per second of playback (cores), how late each frame
// leaves the player against the chart second it belongs to, and how late the GUI
// thread hands it to the sinks.
#include "preview/stage_media/PreviewStageMediaHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include <sys/resource.h>

namespace {

QString clip60s()
{
    const QString path = QDir::tempPath() + QStringLiteral("/vorlane_stage_media_bench_1080p30_60s.mp4");
    if (QFileInfo::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=60"),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
            QStringLiteral("-g"), QStringLiteral("60"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
            path + QStringLiteral(".part.mp4") });
    ffmpeg.waitForFinished(1800000);
    QFile::rename(path + QStringLiteral(".part.mp4"), path);
    return path;
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString video = clip60s();
    QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("maidata.txt"))).open(QIODevice::WriteOnly);
    QFile::copy(video, dir.filePath(QStringLiteral("bg.mp4")));

    PreviewStageMediaHost host;
    host.setChartPath(dir.filePath(QStringLiteral("maidata.txt")), QString());
    QAVAbstractPlayer* player = host.player();
    if (player == nullptr) {
        std::fprintf(stderr, "no player\n");
        return 1;
    }
    QElapsedTimer chart; // the chart clock: one chart second per second from the commit
    std::mutex mutex;
    std::vector<double> lateness; // chart second at emission minus the frame's pts
    std::vector<double> latePts; // the frames handed out later than one frame
    std::vector<double> delivered; // chart second when the GUI thread shows it minus its pts
    QObject::connect(
        player, &QAVAbstractPlayer::videoFrame, player,
        [&](const QAVVideoFrame& frame) {
            if (!chart.isValid())
                return;
            const double now = double(chart.nsecsElapsed()) / 1e9;
            std::lock_guard lock(mutex);
            lateness.push_back(now - frame.pts());
            if (now - frame.pts() > 1.0 / 30.0)
                latePts.push_back(frame.pts());
        },
        Qt::DirectConnection);

    QObject::connect(&host, &PreviewStageMediaHost::playbackPositionChanged, [&](double second) {
        if (chart.isValid() && host.videoPlaybackActive())
            delivered.push_back(double(chart.nsecsElapsed()) / 1e9 - second);
    });

    bool prepared = false;
    QObject::connect(&host, &PreviewStageMediaHost::playbackStartPrepared, [&] { prepared = true; });
    host.setPlaybackTransactionId(1);
    host.preparePlaybackStart(0.0, 1);
    while (!prepared)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const double cpuStart = cpuSeconds();
    chart.start();
    host.commitPreparedPlayback(0.0);
    // The visual tick of the coordinator, on the event loop as in the editor.
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(16);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double second = double(chart.nsecsElapsed()) / 1e9;
        host.syncPlaybackStarted(second);
        host.updateClockDelta(second);
        if (player->mediaStatus() == QAVAbstractPlayer::EndOfMedia || chart.elapsed() > 75000)
            loop.quit();
    });
    tick.start();
    loop.exec();
    const double wall = double(chart.nsecsElapsed()) / 1e9;
    const double cores = (cpuSeconds() - cpuStart) / wall;

    std::lock_guard lock(mutex);
    const double frame = 1.0 / 30.0;
    const auto report = [frame](const char* what, std::vector<double> sorted) {
        std::sort(sorted.begin(), sorted.end());
        const auto over = std::count_if(sorted.begin(), sorted.end(), [frame](double l) { return l > frame; });
        const auto pct
            = [&sorted](double p) { return sorted.empty() ? 0.0 : sorted[size_t(p * double(sorted.size() - 1))]; };
        std::printf("%s frames=%zu lateness_ms p50=%.2f p99=%.2f max=%.2f later_than_one_frame=%ld\n", what,
            sorted.size(), pct(0.5) * 1000.0, pct(0.99) * 1000.0, sorted.empty() ? 0.0 : sorted.back() * 1000.0,
            long(over));
    };
    std::printf("wall_s=%.2f process_cpu_cores=%.2f\n", wall, cores);
    report("handed_out", lateness);
    report("shown", delivered);
    if (!latePts.empty()) {
        std::printf("late_at_s");
        for (double pts : latePts)
            std::printf(" %.3f", pts);
        std::printf("\n");
    }
    return 0;
}
