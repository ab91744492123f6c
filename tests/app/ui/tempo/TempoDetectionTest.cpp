/*
 * Synthesises click tracks with a known tempo and first beat and checks that the detection finds
 * both again. The full path writes a WAV file, decodes it to mono at the analysis rate, computes a
 * coarse and a fine envelope, estimates the tempo from the coarse one and takes the beat offset
 * from both. The other tests skip the file and feed samples or hand-made envelopes straight to a
 * single stage, mostly for edge cases. The last ones cover the metre profiles and the text of a
 * metronome chart.
 */
#include "app/ui/tempo/TempoDetection.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vorlane::tempo;

namespace {

constexpr int kFileRate = 44100;
constexpr int kAnalysisRate = 24000;

// A click track: a short decaying 1.5 kHz burst on every beat from `offset` on,
// every `accentEvery`-th beat louder (`accentGain`), over faint noise.
QVector<float> clickTrack(
    double bpm, double offset, double seconds, int rate, int accentEvery = 4, float accentGain = 0.9f)
{
    // The track is filled with noise first and the clicks are added on top. The tempo must be
    // above 0, and the offset must not be negative, since it becomes an index into the samples.
    QVector<float> samples(qsizetype(seconds * rate));
    quint32 noise = 12345;
    for (float& s : samples) {
        // The unsigned arithmetic wraps by definition, so the noise is the same on each run. Its
        // upper 24 bits fit a float exactly, and the result stays within 0.001 of zero.
        noise = noise * 1664525u + 1013904223u;
        s = 0.002f * (float(noise >> 8) / float(1u << 24) - 0.5f);
    }
    const double beat = 60.0 / bpm;
    const qsizetype burst = rate / 40; // 25 ms
    for (int k = 0;; ++k) {
        // The time is computed from the beat number and not summed up, so rounding to samples does
        // not accumulate. At 120 BPM and offset 0.1, clicks start at samples 4410 and 26460 of a
        // 44100 Hz track.
        const double t = offset + k * beat;
        const qsizetype start = qsizetype(std::llround(t * rate));
        if (start >= samples.size())
            break;
        const float gain = k % accentEvery == 0 ? accentGain : 0.55f;
        for (qsizetype i = 0; i < burst && start + i < samples.size(); ++i) {
            const double time = double(i) / rate;
            // After 25 ms the decay has reached exp(-4), about 2 per cent, so cutting the burst
            // there leaves hardly a step.
            samples[start + i] += gain * float(std::exp(-time * 160.0) * std::sin(2.0 * M_PI * 1500.0 * time));
        }
    }
    return samples;
}

// 16-bit stereo PCM WAV, both channels equal.
void writeWav(const QString& path, const QVector<float>& mono, int rate)
{
    QFile file(path);
    // A fatal assertion leaves this function only, and needs it to return void; the caller carries
    // on and then fails on the empty decode.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    // WAV fields are little-endian, while QDataStream writes big-endian by default. The tags go
    // out as raw data because the stream operator would put a length before them.
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(mono.size() * 4);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so of the 44-byte header 36 count, plus the
    // data.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(rate) << quint32(rate * 4) << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (float v : mono) {
        // Clamping comes before scaling because overlapping or loud clicks could otherwise leave
        // the 16-bit range.
        const qint16 s = qint16(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        out << s << s;
    }
}

double wrapSigned(double x, double length)
{
    double r = std::fmod(x, length);
    if (r < 0)
        r += length;
    return r > length / 2 ? r - length : r;
}

struct ClickCase {
    double bpm;
    double offset;
};

// Decodes generated click tracks from disk and recovers their tempo and first beat.
TEST(TempoDetection, RecoversTempoAndOffsetOfClickTracks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<ClickCase> cases = { { 120.0, 0.1 }, { 96.0, 0.25 }, { 150.0, 0.05 }, { 174.0, 0.2 }, { 75.0, 0.4 } };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("bpm %1 offset %2").arg(c.bpm).arg(c.offset).toStdString());
        const QString path = dir.filePath(QStringLiteral("click_%1.wav").arg(c.bpm));
        writeWav(path, clickTrack(c.bpm, c.offset, 30.0, kFileRate), kFileRate);

        // The file has 44100 Hz and two channels, so this call has to resample and mix down as
        // well as read.
        const DecodedSamples decoded = decodeMonoSamples(path, kAnalysisRate);
        ASSERT_FALSE(decoded.isEmpty());
        EXPECT_EQ(decoded.sampleRate, kAnalysisRate);
        EXPECT_NEAR(decoded.durationSeconds, 30.0, 0.01);

        const OnsetEnvelope coarse = computeOnsetEnvelope(decoded.samples, decoded.sampleRate);
        const OnsetEnvelope fine = computeOffsetEnvelope(decoded.samples, decoded.sampleRate);
        EXPECT_DOUBLE_EQ(coarse.hopSeconds, 512.0 / kAnalysisRate);
        EXPECT_DOUBLE_EQ(fine.hopSeconds, 128.0 / kAnalysisRate);

        const TempoEstimate estimate = estimateTempo(coarse, u"auto"_s);
        EXPECT_NEAR(estimate.bpm, c.bpm, 0.15);
        EXPECT_TRUE(estimate.meterDetected);
        ASSERT_FALSE(estimate.candidates.isEmpty());
        EXPECT_DOUBLE_EQ(estimate.candidates.first().first, estimate.bpm);

        BeatOffsetRequest request;
        // The true tempo goes in, not the estimate, so an error in the tempo cannot spoil the
        // offset check.
        request.bpm = c.bpm;
        request.duration = decoded.durationSeconds;
        request.grid = u"quarter"_s;
        const double beat = 60.0 / c.bpm;
        const double quarter = detectBeatOffset(coarse, fine, request);
        // The detector returns the beat nearest to 0, so the true offset is wrapped first: at 174
        // BPM a beat lasts 0.345 s and 0.2 becomes -0.145.
        EXPECT_NEAR(quarter, wrapSigned(c.offset, beat), 0.02);

        // On the bar grid the answer is the beat nearest to the current offset
        // on the bar grid around it.
        request.grid = u"bar"_s;
        // The extra 10 ms makes sure the answer is a detected beat and not the current offset
        // handed back. At 120 BPM and offset 0.1 the request says 2.11 and the beat is at 2.1.
        request.currentOffset = c.offset + 4 * beat + 0.01;
        const double onBar = detectBeatOffset(coarse, fine, request);
        EXPECT_NEAR(onBar, c.offset + 4 * beat, 0.02);
        std::printf("click bpm=%.2f offset=%.3f -> bpm=%.3f meter=%s quarter=%.4f (true %.4f) bar=%.4f\n", c.bpm,
            c.offset, estimate.bpm, qPrintable(estimate.meter), quarter, wrapSigned(c.offset, beat), onBar);
    }
}

TEST(TempoDetection, TooShortOrSilentEnvelopesGiveNoTempo)
{
    for (qsizetype size : { 7, 8, 400 }) {
        SCOPED_TRACE(size);
        OnsetEnvelope envelope;
        envelope.hopSeconds = 512.0 / kAnalysisRate;
        envelope.values = QVector<float>(size, 0.0f);
        const TempoEstimate estimate = estimateTempo(envelope, u"auto"_s);
        EXPECT_EQ(estimate.bpm, 0.0);
        EXPECT_EQ(estimate.meter, u"4/4"_s);
        EXPECT_FALSE(estimate.meterDetected);
        EXPECT_TRUE(estimate.candidates.isEmpty());
    }
    // These values are not silent, so it is the hop, left at its default, that must lead to 0.
    OnsetEnvelope noHop;
    noHop.values = QVector<float>(64, 1.0f);
    EXPECT_EQ(estimateTempo(noHop, u"auto"_s).bpm, 0.0);
}

TEST(TempoDetection, EnvelopesAreEmptyWithoutInputAndNormalised)
{
    EXPECT_TRUE(computeOnsetEnvelope({}, kAnalysisRate).isEmpty());
    EXPECT_TRUE(computeOnsetEnvelope({ 0.5f }, 0).isEmpty());
    EXPECT_TRUE(computeOffsetEnvelope({}, kAnalysisRate).isEmpty());
    EXPECT_TRUE(decodeMonoSamples(QString(), kAnalysisRate).isEmpty());
    EXPECT_TRUE(decodeMonoSamples(u"/nonexistent/track.wav"_s, kAnalysisRate).isEmpty());

    const QVector<float> samples = clickTrack(120.0, 0.1, 4.0, kAnalysisRate);
    const OnsetEnvelope coarse = computeOnsetEnvelope(samples, kAnalysisRate);
    const OnsetEnvelope fine = computeOffsetEnvelope(samples, kAnalysisRate);
    // A partly filled last hop counts: 96000 samples give 187.5 coarse hops and so 188 values,
    // while the fine envelope has exactly 750.
    EXPECT_EQ(coarse.values.size(), (samples.size() + 511) / 512);
    EXPECT_EQ(fine.values.size(), (samples.size() + 127) / 128);
    EXPECT_FLOAT_EQ(*std::max_element(coarse.values.cbegin(), coarse.values.cend()), 1.0f);
    EXPECT_FLOAT_EQ(*std::max_element(fine.values.cbegin(), fine.values.cend()), 1.0f);
}

TEST(TempoDetection, InterpolationClampsAtTheEnds)
{
    // Positions are fractional indices: 0.25 lies a quarter of the way from 1 to 3, which is 1.5.
    // An empty envelope gives 0.
    const QVector<float> e = { 1.0f, 3.0f, 5.0f };
    EXPECT_EQ(interpolateEnvelope({}, 1.0), 0.0);
    EXPECT_EQ(interpolateEnvelope(e, -2.0), 1.0);
    EXPECT_EQ(interpolateEnvelope(e, 0.25), 1.5);
    EXPECT_EQ(interpolateEnvelope(e, 1.5), 4.0);
    EXPECT_EQ(interpolateEnvelope(e, 9.0), 5.0);
}

TEST(TempoDetection, TripleMetreHintsPreferTripleTempoCandidates)
{
    // Clicks every 0.2 s with a strong accent on every third: felt in one at
    // 100 BPM, or 300 BPM in threes.
    const QVector<float> samples = clickTrack(300.0, 0.05, 20.0, kAnalysisRate, 3, 1.0f);
    const OnsetEnvelope coarse = computeOnsetEnvelope(samples, kAnalysisRate);
    struct HintCase {
        QString hint;
        double minimumBpm;
        double maximumBpm;
        QString meter;
        bool detected;
    };
    // The same envelope is judged under different hints, so the differences come from the hint
    // alone. The triple cases allow a range because more than one tempo fits the clicks.
    const QList<HintCase> cases = {
        { u"4/4"_s, 99.9, 100.1, u"4/4"_s, true },
        // Triple hints let a triple-tempo candidate take over from 150 (140) BPM up.
        { u"3/4"_s, 150.0, 300.0, u"3/4"_s, true },
        { u"6/8"_s, 140.0, 300.0, u"6/8"_s, true },
        // A hint without a profile: no metre scan.
        { u"5/4"_s, 99.9, 100.1, u"4/4"_s, false },
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.hint.toStdString());
        const TempoEstimate e = estimateTempo(coarse, c.hint);
        EXPECT_GE(e.bpm, c.minimumBpm);
        EXPECT_LE(e.bpm, c.maximumBpm);
        EXPECT_EQ(e.meter, c.meter);
        EXPECT_EQ(e.meterDetected, c.detected);
    }
}

TEST(TempoDetection, CandidateSummaryIsDistinctAndShort)
{
    static const MeterProfile* profile = findMeterProfile(u"4/4"_s);
    QList<TempoCandidate> list;
    // The tempos lie 0.03 apart, closer than the 0.05 the summary must keep, so neighbours have to
    // be merged. The scores repeat from 1.00 to 1.06.
    for (int i = 0; i < 40; ++i)
        list.append({ 100.0 + 0.03 * i, 1.0 + 0.01 * (i % 7), 0.0, profile });
    // This entry has the highest score but no tempo; if it were let through, it would lead the
    // summary below in place of 1.06.
    list.append({ 0.0, 5.0, 0.0, profile });
    list.append({ 90.0, 0.0, 0.0, profile });
    const auto summary = summarizeCandidates(list, 100.3);
    ASSERT_FALSE(summary.isEmpty());
    EXPECT_LE(summary.size(), 8);
    EXPECT_DOUBLE_EQ(summary.first().first, 100.3);
    for (qsizetype i = 0; i < summary.size(); ++i) {
        EXPECT_GT(summary[i].first, 0.0);
        for (qsizetype j = i + 1; j < summary.size(); ++j)
            EXPECT_GT(std::fabs(summary[i].first - summary[j].first), 0.05) << i << " " << j;
    }
    // Without a chosen tempo the best scores lead.
    const auto unchosen = summarizeCandidates(list, 0.0);
    ASSERT_FALSE(unchosen.isEmpty());
    EXPECT_DOUBLE_EQ(unchosen.first().second, 1.06);
}

TEST(TempoDetection, BeatOffsetEdgeCases)
{
    // The envelopes place a click's onset about 10 ms early (their windows
    // reach ahead), so this track's first beat is found within tolerance of 0.
    const QVector<float> samples = clickTrack(120.0, 0.0105, 12.0, kAnalysisRate);
    const OnsetEnvelope coarse = computeOnsetEnvelope(samples, kAnalysisRate);
    const OnsetEnvelope fine = computeOffsetEnvelope(samples, kAnalysisRate);

    BeatOffsetRequest request;
    request.duration = 12.0;
    EXPECT_EQ(detectBeatOffset(coarse, fine, request), 0.0); // bpm 0
    request.bpm = 120.0;
    EXPECT_EQ(detectBeatOffset({}, {}, request), 0.0);

    // Known phase on the bar grid with the current offset at 0: a first beat at
    // 0 moves one bar back.
    request.meterHint = u"4/4"_s;
    request.detectedMeter = u"4/4"_s;
    request.meterDetected = true;
    request.beatPhase = 0.0;
    // A 4/4 bar at 120 BPM lasts 4 * 0.5 = 2 s, hence -2.
    EXPECT_NEAR(detectBeatOffset(coarse, fine, request), -2.0, 0.005);
    // Unknown phase: no bar is taken off.
    request.meterDetected = false;
    EXPECT_NEAR(detectBeatOffset(coarse, fine, request), 0.0, 0.005);
}

TEST(TempoDetection, MeterProfilesForHints)
{
    const auto all = meterProfilesFor(u"auto"_s);
    // The size is asserted fatally because the lines below index up to 3.
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0]->id, u"4/4"_s);
    EXPECT_EQ(all[3]->id, u"7/4"_s);
    ASSERT_EQ(meterProfilesFor(u"6/8"_s).size(), 1);
    EXPECT_EQ(meterProfilesFor(u"6/8"_s).first()->weights.size(), 6);
    // The hint must match exactly; a trailing space is enough to find nothing.
    EXPECT_TRUE(meterProfilesFor(u"6/8 "_s).isEmpty());
    EXPECT_EQ(findMeterProfile(u"4/4"_s)->weights, (QVector<double> { 1.0, 0.45, 0.3, 0.2 }));
}

TEST(TempoDetection, MetronomeChartText)
{
    // At 120 BPM an eighth lasts 0.25 s, so one second holds four notes before the closing E.
    EXPECT_EQ(metronomeChartText(8, 120.0, 1.0), u"(120){8}1,1,1,1,E"_s);
    // A division of 12 falls back to 4, and a duration of 0 to 180 s, which at 60 BPM makes 180
    // quarter notes.
    const QString slow = metronomeChartText(12, 60.0, 0.0);
    EXPECT_TRUE(slow.startsWith(u"(60){4}1,"_s));
    EXPECT_EQ(slow.count(u"1,"_s), 180);
    EXPECT_TRUE(metronomeChartText(4, 128.5, 0.4).startsWith(u"(128.5){4}1,"_s));
    EXPECT_EQ(metronomeChartText(4, 0.0, 10.0), QString());
    // The number of notes is capped, so an absurd duration cannot build an endless text.
    EXPECT_EQ(metronomeChartText(16, 300.0, 1e9).count(u"1,"_s), 200000);
    // One quarter lasts 60 s here, far longer than the duration, yet at least one note is written.
    EXPECT_EQ(metronomeChartText(4, 1.0, 0.001), u"(1){4}1,E"_s);
}

} // namespace
