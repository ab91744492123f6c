// The alignment's signal work: the envelope decode against the same ffmpeg
// decode into /dev/null, the accumulator alone, and the correlation of a
// 10-minute track against a 10-minute video.
#include "app/runtime/media/alignment/AudioAlignmentSignal.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Created on first use and shared by the benchmarks in this program. The folder and the track in
// it are removed when the static is destroyed at exit.
QTemporaryDir& benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Five minutes of a tone with clicks, as a track would be.
QString benchTrack()
{
    // The file's existence marks the work as done, so ffmpeg generates the track once per process
    // and later calls just return the path.
    const QString path = benchDir().filePath(QStringLiteral("track.flac"));
    if (QFileInfo::exists(path))
        return path;
    QProcess ffmpeg;
    // The click adds 0.8 during the first 10 ms of every 0.37 s: at t = 0.375 the remainder is
    // 0.005 and the click sounds, at t = 0.5 it is 0.13 and the tone is alone. Commas inside the
    // expression are escaped because a bare comma separates filters. Two output channels give the
    // decoders a downmix to do.
    ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("aevalsrc=0.2*sin(2*PI*220*t)+if(lt(mod(t\\,0.37)\\,0.01)\\,0.8\\,0):s=44100:d=300"),
            QStringLiteral("-ac"), QStringLiteral("2"), path });
    ffmpeg.waitForFinished(-1);
    return path;
}

// The baseline for the envelope decode: process start, decoding, downmix and resampling to 12000
// Hz mono floats, with the output thrown away. Building the arguments calls benchTrack() before
// the loop, which keeps the track's generation out of the time.
void BM_FfmpegDecodeAlone(benchmark::State& state)
{
    const QStringList arguments = { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
        QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"), benchTrack(), QStringLiteral("-map"),
        QStringLiteral("0:a:0"), QStringLiteral("-vn"), QStringLiteral("-sn"), QStringLiteral("-dn"),
        QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("12000"), QStringLiteral("-f"),
        QStringLiteral("f32le"), QStringLiteral("-y"), QStringLiteral("/dev/null") };
    for (auto _ : state) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("/usr/bin/ffmpeg"), arguments, QIODevice::ReadOnly);
        ffmpeg.waitForFinished(-1);
    }
}
BENCHMARK(BM_FfmpegDecodeAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs the envelope decode with a flag that stays false and an empty progress callback, so neither
// cancels nor reports on the work. The control, envelope and error are new in each iteration, and
// nothing carries over.
void BM_DecodeAudioEnvelope(benchmark::State& state)
{
    const std::shared_ptr<std::atomic_bool> flag = std::make_shared<std::atomic_bool>(false);
    const vorlane::media::VideoAlignmentControl::ProgressCallback progress;
    qsizetype values = 0;
    for (auto _ : state) {
        vorlane::media::VideoAlignmentControl control(flag, progress);
        vorlane::media::AudioEnvelope envelope;
        vorlane::LocalizedText error;
        // The last argument, 300.0, is the track's length in seconds and has to follow the d=300
        // in benchTrack().
        if (!vorlane::media::decodeAudioEnvelope(QStringLiteral("/usr/bin/ffmpeg"), benchTrack(), envelope, control,
                error, 300.0))
            state.SkipWithError("decode failed");
        values = envelope.size();
    }
    state.counters["envelope_values"] = double(values);
}
BENCHMARK(BM_DecodeAudioEnvelope)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EnvelopeAccumulator(benchmark::State& state)
{
    // One minute of mono float samples at 12000 Hz, 2,880,000 bytes. Leaving the buffer
    // uninitialized is fine because the loop below writes every sample before any is read.
    QByteArray bytes(4 * 12000 * 60, Qt::Uninitialized);
    auto* samples = reinterpret_cast<float*>(bytes.data());
    for (int i = 0; i < 12000 * 60; ++i)
        samples[i] = float(std::sin(i * 0.01));
    for (auto _ : state) {
        vorlane::media::EnvelopeAccumulator accumulator(60.0);
        // Feeds the bytes in blocks, as a pipe would deliver them. 65536 is a multiple of 4, so no
        // sample is split between two blocks; the minimum cuts the last, 44th block to the 61,952
        // bytes that remain.
        for (qsizetype at = 0; at < bytes.size(); at += 65536)
            accumulator.addBytes(bytes.constData() + at, std::min<qsizetype>(65536, bytes.size() - at));
        benchmark::DoNotOptimize(accumulator.values.data());
    }
    state.SetItemsProcessed(state.iterations() * 12000 * 60);
}
BENCHMARK(BM_EnvelopeAccumulator)->Unit(benchmark::kMillisecond);

void BM_CorrelationTenMinutes(benchmark::State& state)
{
    // 30000 values for ten minutes means one value per 0.02 s.
    vorlane::media::AudioEnvelope track(30000, 0.0);
    vorlane::media::AudioEnvelope video(30000, 0.0);
    quint32 seed = 7;
    for (int i = 0; i < 30000; ++i) {
        // A linear congruential generator with a fixed seed gives the same envelope on every run.
        // Unsigned overflow wraps by definition, and the top byte divided by 255 lies between 0
        // and 1.
        seed = seed * 1664525u + 1013904223u;
        track[i] = double(seed >> 24) / 255.0;
    }
    // The video is the track delayed by 120 values, or 2.4 s, with silence in front: video[120]
    // equals track[0]. The offset_seconds counter can be checked against that shift.
    for (int i = 0; i < 30000; ++i)
        video[i] = i >= 120 ? track[i - 120] : 0.0;
    const std::shared_ptr<std::atomic_bool> flag = std::make_shared<std::atomic_bool>(false);
    const vorlane::media::VideoAlignmentControl::ProgressCallback progress;
    double offset = 0.0;
    for (auto _ : state) {
        vorlane::media::VideoAlignmentControl control(flag, progress);
        if (!vorlane::media::findAudioOffsetByCorrelation(track, video, offset, control))
            state.SkipWithError("no match");
    }
    state.counters["offset_seconds"] = offset;
}
BENCHMARK(BM_CorrelationTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
