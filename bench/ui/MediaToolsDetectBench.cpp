// The Detect button of the blank lead-in dialog: the media tools' timing
// suggestion for a three-minute track through a real editor session. It runs
// on the interface thread, so its whole time is time the window stands still.
#include "app/runtime/Session.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/tools/MediaToolsModel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "vorlane_ui_media_tools_bench";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// A chart folder with a three-minute track of clicks at 128 BPM over a tone,
// opened in an editor session of its own (private preferences folder).
struct DetectFixture {
    QTemporaryDir dir;
    vorlane::ApplicationServices services;
    std::unique_ptr<Session> session;
    std::unique_ptr<vorlane::ui::MediaToolsModel> model;
    bool ready = false;

    DetectFixture()
    {
        const QString folder = dir.filePath(u"song"_s);
        QDir().mkpath(folder);
        QProcess ffmpeg;
        ffmpeg.start(u"/usr/bin/ffmpeg"_s,
            { u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-nostdin"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
                u"aevalsrc='0.8*sin(2*PI*880*t)*exp(-40*mod(t,60/128))+0.1*sin(2*PI*220*t)':s=44100:d=180"_s,
                folder + u"/track.mp3"_s });
        if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
            return;
        const QString chart = folder + u"/maidata.txt"_s;
        const QByteArray text = "&title=Bench\n&wholebpm=128\n&inote_5=(128){4}1,2,3,4,\nE\n";
        QFile file(chart);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return;
        file.close();
        session = vorlane::runtime::makeEditorSession(services);
        if (!services.workspace.loadDocument(QString::fromUtf8(text), chart, 5, vorlane::ChartDocumentOrigin::LocalFile)
                 .applied)
            return;
        model = std::make_unique<vorlane::ui::MediaToolsModel>(
            &services.uiRequests, &services.jobProgress, &services.mediaToolsEngine);
        ready = model->prependContext(true).value(u"available"_s).toBool();
    }
};

void BM_DetectPrependTimingThreeMinuteTrack(benchmark::State& state)
{
    application();
    static DetectFixture fixture;
    if (!fixture.ready) {
        state.SkipWithError("could not build the chart folder or its session");
        return;
    }
    double bpm = 0;
    for (auto _ : state) {
        const QVariantMap timing = fixture.model->detectPrependTiming(true);
        bpm = timing.value(u"bpm"_s).toDouble();
        benchmark::DoNotOptimize(bpm);
    }
    state.counters["bpm"] = bpm;
}
BENCHMARK(BM_DetectPrependTimingThreeMinuteTrack)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Private preferences, so a run never touches the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(u"cache"_s).toUtf8());
    application();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
