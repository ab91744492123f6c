#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

// Tempo, metre and first-beat detection over decoded track samples. Everything
// here is plain computation without state between calls: it runs on the
// caller's thread, which must not be the GUI thread for whole tracks.
namespace vorlane::tempo {

struct DecodedSamples {
    QVector<float> samples; // mono
    int sampleRate = 0;
    double durationSeconds = 0.0;

    bool isEmpty() const { return samples.isEmpty(); }
};

// Onset strength over time, normalised to a maximum of 1 unless every value is tiny.
struct OnsetEnvelope {
    QVector<float> values;
    double hopSeconds = 0.0; // time between two values

    bool isEmpty() const { return values.isEmpty(); }
};

struct TempoAnalysisParams {
    double rmsWeight = 0.6;
    double meanMagnitudeWeight = 0.4;
    double levelSmoothing = 0.88;
    double fineWeight = 0.75;
    double coarseWeight = 0.25;
    double distancePenalty = 0.14;
    double phasePenalty = 0.14;
    double transientWeight = 0.5;
    double candidateRatio = 0.9;
};

// Accent weights of one metre, one per beat of the bar, first beat first.
struct MeterProfile {
    QString id;
    QVector<double> weights;
};

struct TempoCandidate {
    double bpm = 0.0;
    double score = 0.0;
    double phase = 0.0; // bar start offset from time 0, seconds
    const MeterProfile* profile = nullptr;
};

struct TempoEstimate {
    double bpm = 0.0; // 0: none found
    QString meter = QStringLiteral("4/4");
    double beatPhase = 0.0;
    bool meterDetected = false;
    QList<QPair<double, double>> candidates; // (bpm, score), best first, at most 8
};

struct BeatOffsetRequest {
    double bpm = 0.0;
    double currentOffset = 0.0;
    double duration = 0.0;
    QString meterHint = QStringLiteral("auto");
    QString grid = QStringLiteral("bar"); // "bar", "quarter" or "eighth"
    double beatPhase = 0.0;
    bool meterDetected = false;
    QString detectedMeter = QStringLiteral("4/4");
};

// The fixed table "4/4", "3/4", "6/8", "7/4", "auto".
const QList<MeterProfile>& meterProfiles();
// "auto": the first four profiles; otherwise the profile of exactly that id, or none.
QList<const MeterProfile*> meterProfilesFor(const QString& hint);
const MeterProfile* findMeterProfile(const QString& id);

// Decodes through the shared audio file decoder; empty for an empty path or a rate <= 0.
DecodedSamples decodeMonoSamples(const QString& path, int sampleRate);

// Coarse envelope, hop 512 samples.
OnsetEnvelope computeOnsetEnvelope(
    const QVector<float>& samples, int sampleRate, const TempoAnalysisParams& params = {});
// Fine envelope for the offset search, hop 128 samples.
OnsetEnvelope computeOffsetEnvelope(const QVector<float>& samples, int sampleRate);

// Value of the envelope at a fractional frame position, linearly interpolated.
double interpolateEnvelope(const QVector<float>& values, double frame);

// Comb scan of tempi low..high; replaces `best` with a strictly better candidate.
void scanTempoCandidates(double low, double high, double step, const MeterProfile& profile,
    const OnsetEnvelope& envelope, TempoCandidate& best);
// The comb scan over centre ± halfWidth, limited to 50..300 BPM, step 0.05.
TempoCandidate scanAroundTempo(
    const OnsetEnvelope& envelope, const MeterProfile* profile, double centre, double halfWidth);

// Distinct (bpm, score) pairs, `chosenBpm` first, at most 8.
QList<QPair<double, double>> summarizeCandidates(const QList<TempoCandidate>& candidates, double chosenBpm);

TempoEstimate estimateTempo(const OnsetEnvelope& envelope, const QString& meterHint);

// Offset of the first beat in seconds, aligned to the request's grid.
double detectBeatOffset(const OnsetEnvelope& coarse, const OnsetEnvelope& fine, const BeatOffsetRequest& request,
    const TempoAnalysisParams& params = {});

// The latency sandbox's metronome chart: "(bpm){subdivision}" and one "1," per note, then "E".
QString metronomeChartText(int subdivision, double bpm, double durationSeconds);

} // namespace vorlane::tempo
