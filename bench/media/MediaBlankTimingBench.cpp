// The prepend dialog's timing suggestion on a five-minute track: decoding at
// 24000 Hz, the onset envelope and the tempo estimate, which the host runs on
// the GUI thread (MediaJobsHost::detectMediaBlankTiming).
#include "app/ui/tempo/TempoDetection.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

// Returns the path of the generated track, encoding it when it is not there yet.
QString fiveMinuteTrack()
{
    // The file lies directly in the system's temporary folder and is not deleted, so later runs
    // skip the encoding. A change to the expression below takes effect only once the old file is
    // gone or the name is changed.
    const QString path = QDir::tempPath() + QStringLiteral("/vorlane_media_timing_bench_5min.mp3");
    if (QFileInfo::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("aevalsrc=0.3*sin(2*PI*220*t)+if(lt(mod(t\\,0.4)\\,0.02)\\,sin(2*PI*1500*t)\\,0):s=44100:d=300"),
            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), path });
    ffmpeg.waitForFinished(-1);
    return path;
}

void BM_TimingSuggestionFiveMinutes(benchmark::State& state)
{
    const QString track = fiveMinuteTrack();
    // The nine values are filled in by position, so their order has to match the fields of
    // TempoAnalysisParams.
    const vorlane::tempo::TempoAnalysisParams params { 0.6, 0.4, 0.88, 0.75, 0.25, 0.14, 0.14, 0.5, 0.9 };
    double bpm = 0.0;
    for (auto _ : state) {
        const vorlane::tempo::DecodedSamples decoded = vorlane::tempo::decodeMonoSamples(track, 24000);
        // Uses the sample rate that the decoder reports instead of repeating the 24000 asked for,
        // so the envelope's timing follows the actual samples.
        const vorlane::tempo::OnsetEnvelope envelope
            = vorlane::tempo::computeOnsetEnvelope(decoded.samples, decoded.sampleRate, params);
        bpm = vorlane::tempo::estimateTempo(envelope, QStringLiteral("auto")).bpm;
    }
    state.counters["bpm"] = bpm;
}
BENCHMARK(BM_TimingSuggestionFiveMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
