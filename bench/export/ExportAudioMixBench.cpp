// The export's offline mix of a three-minute track with 2000 hit sounds against
// the engine decoding the same source files alone, and the mix's memory growth
// for a track twice as long.
#include "export/video_export/audio/BassExportAudioBackend.h"
#include "platform/audio/AudioEngine.h"
#include "support/AudioFixtures.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <sys/resource.h>

using namespace vorlane::video_export;

namespace {

const char* const kSampleNames[] = { "answer.wav", "tap_perfect.wav", "break_tap.wav", "break.wav", "slide.wav",
    "touch.wav", "tap_ex.wav", "clock.wav" };
// plan() picks from these with i % 7, so a change in the number of keys must be made there too.
const char* const kKeys[] = { "answer", "judge", "judge_break", "break", "slide", "touch", "ex" };

// The input files that the benchmarks share. The paths are valid only as long as dir exists, since
// it removes its folder when destroyed.
struct Material {
    QTemporaryDir dir;
    QString track3;
    QString track6;
    QStringList sampleFiles;

    Material()
    {
        QDir(dir.path()).mkpath(QStringLiteral("sfx"));
        // One click is written under every sample name, so the files differ in name but not in
        // content.
        const QByteArray click
            = vorlane::test::pcm16WaveBytes(vorlane::test::sineSamples(1000.0, 0.25, 48000, 0.5f), 1, 48000);
        for (const char* name : kSampleNames) {
            const QString file = dir.filePath(QStringLiteral("sfx/")) + QLatin1String(name);
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(click);
            sampleFiles << file;
        }
        track3 = writeTrack(180, QStringLiteral("track3"));
        track6 = writeTrack(360, QStringLiteral("track6"));
        // Replaces the lister of output devices with one that reports none.
        vorlane::bass::setOutputDeviceLister([] { return QList<vorlane::bass::OutputDeviceDescription>(); });
    }

    // A stereo 44.1 kHz sine, encoded to MP3 as chart tracks usually are.
    QString writeTrack(int seconds, const QString& name)
    {
        // Two interleaved channels: 180 seconds need 180 * 44100 * 2 = 15,876,000 floats, about 64
        // MB.
        std::vector<float> stereo(size_t(seconds) * 44100 * 2);
        // Frame i fills elements 2i and 2i + 1 with the same value, so left and right are
        // identical.
        for (size_t i = 0; i < stereo.size() / 2; ++i)
            stereo[2 * i] = stereo[2 * i + 1] = float(0.3 * std::sin(double(i) * 2.0 * M_PI * 220.0 / 44100.0));
        const QString wav = dir.filePath(name + QStringLiteral(".wav"));
        QFile f(wav);
        f.open(QIODevice::WriteOnly);
        f.write(vorlane::test::pcm16WaveBytes(stereo, 2, 44100));
        // ffmpeg reads this file next, so the buffered end of it has to be written out first.
        f.close();
        const QString mp3 = dir.filePath(name + QStringLiteral(".mp3"));
        vorlane::test::runFfmpeg({ QStringLiteral("-i"), wav, QStringLiteral("-b:a"), QStringLiteral("192k"), mp3 });
        return mp3;
    }

    ExportAudioRenderPlan plan(const QString& track, double seconds, int hits) const
    {
        ExportAudioRenderPlan p;
        p.renderSeconds = seconds;
        p.sfxDirectory = dir.filePath(QStringLiteral("sfx"));
        p.track = { true, track, 0.0, 0.0, seconds, 0.3, 0.0, 0.0 };
        p.sfxEvents.reserve(hits);
        // The hits are spread evenly from 0.5 s on. For 180 s and 2000 hits the step is 179 / 2000
        // = 0.0895 s and the last hit falls at about 179.41 s, which leaves room for its
        // quarter-second click before the end.
        for (int i = 0; i < hits; ++i) {
            const QString key = QLatin1String(kKeys[i % 7]);
            p.sfxEvents.append({ key, key, 0.5 + double(i) * (seconds - 1.0) / hits, 0.3, -1.0 });
        }
        return p;
    }
};

Material& material()
{
    // The first call writes the samples and encodes both tracks. The benchmarks fetch the material
    // ahead of their loops, so that work is not timed.
    static Material* m = new Material();
    return *m;
}

// The value is the peak of the whole process, in kilobytes on Linux, and it never falls. The
// difference of two readings is the rise of that peak, and 0 if memory stayed below an earlier
// one.
long maxRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The engine decoding the mix's distinct source files once each, as the mix does.
void BM_DecodeSourcesAlone(benchmark::State& state)
{
    using namespace vorlane::bass;
    Material& m = material();
    // Device 0 is the BASS device without sound, so no sound card is needed. BASS_Free at the end
    // undoes this.
    BASS_Init(0, 48000, BASS_DEVICE_NOSPEAKER);
    BASS_SetDevice(0);
    QStringList files = m.sampleFiles;
    files.prepend(m.track3);
    std::vector<QByteArray> bytes;
    for (const QString& file : files) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        // The files are read ahead of the loop, which keeps the disk out of the timing. BASS does
        // not copy memory given to a stream, so these arrays must stay unchanged until the streams
        // are freed.
        bytes.push_back(f.readAll());
    }
    for (auto _ : state) {
        std::vector<Handle> streams;
        for (const QByteArray& b : bytes)
            streams.push_back(BASS_StreamCreateFile(
                true, b.constData(), 0, std::uint64_t(b.size()), BASS_STREAM_DECODE | BASS_STREAM_PRESCAN));
        for (Handle h : streams)
            BASS_StreamFree(h);
    }
    BASS_Free();
}
BENCHMARK(BM_DecodeSourcesAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OfflineMix(benchmark::State& state)
{
    Material& m = material();
    // The argument is both the length in seconds and the choice of track. A length other than 180
    // or 360 would need a track of its own, as all but 360 use the three-minute one.
    const bool longer = state.range(0) == 360;
    const ExportAudioRenderPlan plan = m.plan(longer ? m.track6 : m.track3, double(state.range(0)), 2000);
    const QString out = m.dir.filePath(QStringLiteral("mix.wav"));
    BassExportAudioBackend backend;
    QString error;
    backend.render(plan, out, &error); // warm: device lease, plug-in
    const long before = maxRssKb();
    for (auto _ : state) {
        if (!backend.render(plan, out, &error))
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["max_rss_growth_mb"] = double(maxRssKb() - before) / 1024.0;
}
BENCHMARK(BM_OfflineMix)->Arg(180)->Arg(360)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
