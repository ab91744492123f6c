// GUI-thread time per delivered 1080p frame: the mailbox's queued call, the host's
// frame delivery and statistics, and the hand-over to an attached video sink.
#include "preview/stage_media/PreviewStageMediaHost.h"
#include "../../tests/preview/stage_media/ScriptedPlayer.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QVideoSink>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Feeds a PreviewStageMediaHost frames from a scripted player and times only the event processing
// that follows each one. The player's signal is emitted outside the timed span, then processEvents
// runs what it queued on this thread, with the sink that SinkOutput exposes as a property attached
// to the host. The benchmark relies on the QGuiApplication that main creates before running it.
class SinkOutput : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVideoSink* videoSink READ videoSink CONSTANT)

public:
    QVideoSink* videoSink() { return &sink; }
    QVideoSink sink;
};

void BM_GuiThreadPerDeliveredFrame1080p(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile(dir.filePath(QStringLiteral("maidata.txt"))).open(QIODevice::WriteOnly);
    QFile video(dir.filePath(QStringLiteral("bg.mp4")));
    video.open(QIODevice::WriteOnly);
    video.write("scripted");
    video.close();

    ScriptedPlayer* player = nullptr;
    // The host gets its player from this factory, which also keeps a plain pointer so that the
    // loop can emit the player's signal itself.
    PreviewStageMediaHost host(
        [&player](QObject* parent) {
            player = new ScriptedPlayer(parent);
            return player;
        },
        nullptr);
    SinkOutput output;
    host.attachVideoOutputObject(&output);
    host.setChartPath(dir.filePath(QStringLiteral("maidata.txt")), QString());
    host.commitPreparedPlayback(0.0);

    // One picture serves every iteration; only the timestamps advance, by 1/30 s, so 3000
    // iterations cover 100 s of video.
    QVideoFrame picture(QVideoFrameFormat(QSize(1920, 1080), QVideoFrameFormat::Format_YUV420P));
    double pts = 0.0;
    for (auto _ : state) {
        const QAVVideoFrame frame(picture, pts, 1.0 / 30.0);
        pts += 1.0 / 30.0;
        emit player->videoFrame(frame); // the worker's part: a lock and a queued call
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        // Reported through UseManualTime below; with the default timing the emit would be counted
        // too.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["frames"] = double(host.videoFramesTotal());
}
BENCHMARK(BM_GuiThreadPerDeliveredFrame1080p)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "StageMediaDeliveryBench.moc"
