/*
 * Turns samples into onset envelopes, estimates tempo and meter from an envelope, finds the beat
 * offset for a known tempo and writes a metronome chart as text. An envelope is a row of values at
 * a fixed hop in seconds, scaled to a peak of 1 unless it is nearly silent. `estimateTempo`
 * gathers scored candidates, prefers faster ones by rules and then picks the meter; its tempo,
 * meter and phase have their counterparts in the request of `detectBeatOffset`. Candidates point
 * into the static table of meter profiles, the only shared data.
 */
#include "app/ui/tempo/TempoDetection.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace vorlane::tempo {

namespace {

constexpr double kMinBpm = 50.0;
constexpr double kMaxBpm = 300.0;

double roundHalfAway(double value)
{
    return std::round(value); // std::round rounds half away from zero
}

// `fmod` keeps the sign of `x`, so a negative remainder gets one length added: -0.1 in a length of
// 0.5 gives 0.4. `length` must be positive.
double wrapInto(double x, double length)
{
    double r = std::fmod(x, length);
    if (r < 0.0)
        r += length;
    return r;
}

// The shorter way round a circle of `length`: 0.45 on a beat of 0.5 is 0.05. Without a positive
// length it is the plain distance.
double circularDistance(double d, double length)
{
    if (length <= 0.0)
        return std::fabs(d);
    const double w = wrapInto(d, length);
    return std::min(w, length - w);
}

// Relative comparison to about twelve digits. Zero therefore equals only zero.
bool fuzzyEqual(double a, double b)
{
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

// Mean product of values `k` frames apart. Dividing by the number of pairs keeps long lags, which
// have fewer pairs, comparable with short ones. A lag outside the envelope gives 0, so callers may
// pass multiples of a lag unchecked.
double autocorrelation(const QVector<float>& e, qsizetype k)
{
    const qsizetype n = e.size();
    if (k <= 0 || k >= n)
        return 0.0;
    double sum = 0.0;
    for (qsizetype i = k; i < n; ++i)
        sum += double(e[i - k]) * double(e[i]);
    return sum / double(n - k);
}

void normaliseByMaximum(QVector<float>& values)
{
    float maximum = 0.0f;
    for (float v : values)
        maximum = std::max(maximum, v);
    // A nearly silent envelope stays as it is; dividing by a tiny maximum would blow noise up to
    // full scale.
    if (maximum > 1e-6f) {
        for (float& v : values)
            v /= maximum;
    }
}

// Keeps `candidate` in the list and as best when it is a scored, profiled result.
void consider(const TempoCandidate& candidate, QList<TempoCandidate>& list, TempoCandidate& best)
{
    if (candidate.bpm > 0.0 && candidate.profile != nullptr) {
        list.append(candidate);
        // Strictly greater, so of two equal scores the earlier scan stays best.
        if (candidate.score > best.score)
            best = candidate;
    }
}

// FasterWithin takes tempos above the reference whose ratio to it lies in [low, high]; Above has
// the lower bound only.
enum class PromotionKind { FasterWithin, Above };

struct Promotion {
    PromotionKind kind;
    double low;
    double high; // unused for Above
    double scoreRatio;
    double minimumBpm;
};

// Returns the fastest candidate that meets the rule, or the reference if none does. Ratio and
// score are measured against the reference throughout, not against the choice so far. With a
// reference of 70 bpm at score 1.0, a ratio window of 1.5 to 3.1 and a score ratio of 0.8, 140 bpm
// at 0.85 is taken, while 210 bpm at 0.7 fails on score.
TempoCandidate promote(const QList<TempoCandidate>& list, const TempoCandidate& reference, const Promotion& rule)
{
    TempoCandidate chosen = reference;
    for (const TempoCandidate& c : list) {
        const double ratio = c.bpm / std::max(reference.bpm, 1.0);
        bool qualifies = c.bpm >= rule.minimumBpm && c.score >= rule.scoreRatio * reference.score;
        if (rule.kind == PromotionKind::FasterWithin)
            qualifies = qualifies && c.bpm > reference.bpm && ratio >= rule.low && ratio <= rule.high;
        else
            qualifies = qualifies && ratio >= rule.low;
        if (!qualifies)
            continue;
        if (c.bpm > chosen.bpm || (fuzzyEqual(c.bpm, chosen.bpm) && c.score > chosen.score))
            chosen = c;
    }
    return chosen;
}

} // namespace

// One weight per beat of the bar, so the number of weights is also the number of beats. Being
// static, the list gives out pointers that stay valid; it must not change after it is built.
const QList<MeterProfile>& meterProfiles()
{
    static const QList<MeterProfile> profiles = {
        { u"4/4"_s, { 1.0, 0.45, 0.3, 0.2 } },
        { u"3/4"_s, { 1.0, 0.46, 0.3 } },
        { u"6/8"_s, { 1.0, 0.52, 0.38, 0.84, 0.5, 0.36 } },
        { u"7/4"_s, { 1.0, 0.44, 0.34, 0.82, 0.42, 0.32, 0.26 } },
        { u"auto"_s, { 1.0, 0.45, 0.3, 0.2 } },
    };
    return profiles;
}

QList<const MeterProfile*> meterProfilesFor(const QString& hint)
{
    const QList<MeterProfile>& all = meterProfiles();
    QList<const MeterProfile*> out;
    if (hint == "auto"_L1) {
        // Relies on the table order: the first four entries are the real meters. The "auto" entry
        // has the weights of 4/4 and would only repeat that scan.
        for (qsizetype i = 0; i < 4; ++i)
            out.append(&all[i]);
        return out;
    }
    if (const MeterProfile* profile = findMeterProfile(hint))
        out.append(profile);
    return out;
}

// Null for an unknown id, which the callers have to handle.
const MeterProfile* findMeterProfile(const QString& id)
{
    for (const MeterProfile& profile : meterProfiles()) {
        if (profile.id == id)
            return &profile;
    }
    return nullptr;
}

// Each window's loudness, a weighted mix of mean magnitude and RMS, is compared with a smoothed
// level of the windows before it, and only the excess is kept. Windows of 1024 samples advance by
// 512, so they overlap by half; at 44100 Hz a hop is about 11.6 ms.
OnsetEnvelope computeOnsetEnvelope(const QVector<float>& samples, int sampleRate, const TempoAnalysisParams& params)
{
    OnsetEnvelope envelope;
    if (samples.isEmpty() || sampleRate <= 0)
        return envelope;
    constexpr qsizetype kHop = 512;
    constexpr qsizetype kWindow = 1024;
    envelope.hopSeconds = double(kHop) / double(sampleRate);
    const qsizetype count = samples.size();
    envelope.values.reserve(count / kHop + 1);
    double level = 0.0;
    for (qsizetype start = 0; start < count; start += kHop) {
        const qsizetype end = std::min(start + kWindow, count);
        double absSum = 0.0;
        double squareSum = 0.0;
        for (qsizetype i = start; i < end; ++i) {
            const double x = samples[i];
            absSum += std::fabs(x);
            squareSum += x * x;
        }
        // The last windows are cut off at the end of the samples, so the means divide by the real
        // length.
        const double n = double(end - start);
        const double d = params.meanMagnitudeWeight * (absSum / n) + params.rmsWeight * std::sqrt(squareSum / n);
        // The value is taken before the level is updated, otherwise the window would dampen its
        // own onset. With a level of 0.2, a loudness of 0.6 and a smoothing of 0.5, 0.4 is stored
        // and the level rises to 0.4.
        envelope.values.append(float(std::max(0.0, d - level)));
        level = (1.0 - params.levelSmoothing) * d + params.levelSmoothing * level;
    }
    normaliseByMaximum(envelope.values);
    return envelope;
}

// Measures the mean change of the magnitude from sample to sample, not loudness, with a finer hop
// of 128 samples, about 2.9 ms at 44100 Hz.
OnsetEnvelope computeOffsetEnvelope(const QVector<float>& samples, int sampleRate)
{
    OnsetEnvelope envelope;
    if (samples.isEmpty() || sampleRate <= 0)
        return envelope;
    constexpr qsizetype kHop = 128;
    constexpr qsizetype kWindow = 512;
    envelope.hopSeconds = double(kHop) / double(sampleRate);
    const qsizetype count = samples.size();
    envelope.values.reserve(count / kHop + 1);
    double previous = 0.0; // |x| of the last sample of the previous window
    for (qsizetype start = 0; start < count; start += kHop) {
        const qsizetype end = std::min(start + kWindow, count);
        double sum = 0.0;
        double p = previous;
        for (qsizetype i = start; i < end; ++i) {
            const double a = std::fabs(double(samples[i]));
            sum += std::fabs(a - p);
            p = a;
        }
        previous = p;
        envelope.values.append(float(sum / double(end - start)));
    }
    normaliseByMaximum(envelope.values);
    return envelope;
}

// Linear between neighbouring frames: 2.25 between values 0.4 and 0.8 gives 0.5. Positions outside
// the envelope take the first or last value, so beats of a bar that runs past the end can still be
// read.
double interpolateEnvelope(const QVector<float>& values, double frame)
{
    const qsizetype n = values.size();
    if (n == 0)
        return 0.0;
    if (frame <= 0.0)
        return values[0];
    if (frame >= double(n - 1))
        return values[n - 1];
    const qsizetype i = qsizetype(std::floor(frame));
    const double f = frame - double(i);
    return double(values[i]) * (1.0 - f) + double(values[std::min(i + 1, n - 1)]) * f;
}

// Tries each tempo in the range with each start phase within a bar. A phase scores the weighted
// envelope at its beats, averaged over the bars, and the best phase stands for the tempo. `best`
// is input and output: it is replaced only by a higher score, and it keeps a pointer to `profile`,
// which must outlive it.
void scanTempoCandidates(double low, double high, double step, const MeterProfile& profile,
    const OnsetEnvelope& envelope, TempoCandidate& best)
{
    if (step <= 0.0 || envelope.hopSeconds <= 0.0 || envelope.values.isEmpty())
        return;
    const double hop = envelope.hopSeconds;
    const double trackLength = double(envelope.values.size()) * hop;
    const qsizetype weightCount = profile.weights.size();
    // Tempos lie on multiples of `step`, whatever the range: a low of 116.03 with step 0.05 starts
    // at 116.05. Different scans thus meet on the same values.
    double first = std::ceil(low / step) * step;
    if (first < low - 1e-9)
        first += step;
    for (qsizetype index = 0;; ++index) {
        // Computed from the index, since adding the step again and again would pile up rounding
        // errors; the small slack below keeps `high` itself in the scan.
        const double bpm = first + double(index) * step;
        if (bpm > high + 1e-6)
            break;
        const double beat = 60.0 / bpm;
        const double bar = double(std::max<qsizetype>(weightCount, 1)) * beat;
        // At most 10 ms and at least 24 phases per beat. The second limit takes over above 250
        // bpm: at 300 bpm the step is 0.2 / 24, about 8.3 ms.
        const double phaseStep = std::min(0.01, beat / 24.0);
        double bestPhase = 0.0;
        double bestPhaseScore = -std::numeric_limits<double>::infinity();
        for (qsizetype p = 0;; ++p) {
            const double phase = double(p) * phaseStep;
            if (phase >= bar || phase >= trackLength)
                break;
            double total = 0.0;
            int bars = 0;
            for (double start = phase; start < trackLength; start = phase + double(bars) * bar) {
                for (qsizetype j = 0; j < weightCount; ++j)
                    total
                        += profile.weights[j] * interpolateEnvelope(envelope.values, (start + double(j) * beat) / hop);
                ++bars;
            }
            const double score = bars > 0 ? total / double(bars) : 0.0;
            if (score > bestPhaseScore) {
                bestPhaseScore = score;
                bestPhase = phase;
            }
        }
        if (bestPhaseScore > best.score)
            best = TempoCandidate { bpm, bestPhaseScore, bestPhase, &profile };
    }
}

// Clamps the window to 50 to 300 bpm: centre 54 with half width 6 scans 50 to 60. If nothing of
// the window lies in that range, the scan has no steps and the default candidate comes back.
TempoCandidate scanAroundTempo(
    const OnsetEnvelope& envelope, const MeterProfile* profile, double centre, double halfWidth)
{
    TempoCandidate best;
    if (profile == nullptr || envelope.values.isEmpty() || envelope.hopSeconds <= 0.0 || centre <= 0.0)
        return best;
    scanTempoCandidates(
        std::max(centre - halfWidth, kMinBpm), std::min(centre + halfWidth, kMaxBpm), 0.05, *profile, envelope, best);
    return best;
}

// Lists the strongest tempos with the chosen one in front. Pairs are sorted by score, the faster
// first on a tie, and a tempo within 0.05 bpm of a stronger one is dropped as a repeat.
QList<QPair<double, double>> summarizeCandidates(const QList<TempoCandidate>& candidates, double chosenBpm)
{
    QList<QPair<double, double>> pairs;
    for (const TempoCandidate& c : candidates) {
        if (c.bpm > 0.0 && c.score > 0.0)
            pairs.append({ c.bpm, c.score });
    }
    // Scores equal to twelve decimals tie; a rounded key keeps the order strict,
    // which a tolerance inside the comparison would not.
    const auto scoreKey = [](double score) { return std::round((score + 1.0) * 1e12); };
    std::stable_sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
        const double x = scoreKey(a.second);
        const double y = scoreKey(b.second);
        if (x == y)
            return a.first > b.first;
        return x > y;
    });
    QList<QPair<double, double>> kept;
    for (const auto& pair : pairs) {
        const bool near = std::any_of(
            kept.cbegin(), kept.cend(), [&](const auto& k) { return std::fabs(k.first - pair.first) <= 0.05; });
        if (!near)
            kept.append(pair);
        // Stops at twelve distinct tempos; the summary below takes at most eight entries, the
        // chosen one included.
        if (kept.size() > 11)
            break;
    }
    // Stays 0 if no kept tempo lies within 0.05 bpm of the chosen one, which is listed all the
    // same.
    double chosenScore = 0.0;
    for (const auto& k : kept) {
        if (std::fabs(k.first - chosenBpm) <= 0.05)
            chosenScore = std::max(chosenScore, k.second);
    }
    QList<QPair<double, double>> summary;
    if (chosenBpm > 0.0)
        summary.append({ chosenBpm, chosenScore });
    for (const auto& k : kept) {
        if (summary.size() > 7)
            break;
        if (chosenBpm <= 0.0 || std::fabs(k.first - chosenBpm) > 0.05)
            summary.append(k);
    }
    return summary;
}

// Works in stages: a rough tempo by autocorrelation, scans around it and its multiples, promotion
// to faster candidates, then a narrow scan per meter. An envelope that is too short or shows no
// periodicity returns the default estimate.
TempoEstimate estimateTempo(const OnsetEnvelope& envelope, const QString& meterHint)
{
    TempoEstimate estimate;
    const QVector<float>& e = envelope.values;
    const qsizetype n = e.size();
    const double hop = envelope.hopSeconds;
    if (n < 8 || hop <= 0.0)
        return estimate;

    // Autocorrelation pre-scan for a first tempo.
    double prescan = 0.0;
    double prescanScore = 0.0;
    for (int k = 0;; ++k) {
        const double bpm = kMinBpm + 0.25 * k;
        if (bpm > kMaxBpm)
            break;
        // Lags are whole frames, so neighbouring tempos share one. At 44100 Hz and a hop of 512,
        // 119 to 121.5 bpm all give lag 43, and the strict comparison below keeps the first, 119.
        // The scan of 6 bpm to either side afterwards settles the exact value.
        const qsizetype lag = qsizetype(roundHalfAway(60.0 / bpm / hop));
        if (lag <= 1 || lag >= n)
            continue;
        // A true beat period also repeats at twice the lag, and half the lag adds a little for a
        // subdivided beat.
        const double score = autocorrelation(e, lag) + 0.2 * autocorrelation(e, 2 * lag)
            + 0.1 * autocorrelation(e, std::max<qsizetype>(lag / 2, 1));
        if (score > prescanScore) {
            prescanScore = score;
            prescan = bpm;
        }
    }
    if (prescan <= 0.0)
        return estimate;

    const MeterProfile* common = findMeterProfile(u"4/4"_s);
    if (common == nullptr)
        return estimate;
    QList<TempoCandidate> list;
    TempoCandidate best;
    consider(scanAroundTempo(envelope, common, prescan, 6.0), list, best);
    // The rough tempo may be a multiple or fraction of the real one, so its relatives are scanned
    // too. From 90 bpm the centres are 135, 180 and 270; 45 is out of range.
    for (double multiple : { 0.5, 1.5, 2.0, 3.0 }) {
        const double centre = multiple * prescan;
        if (centre < kMinBpm || centre > kMaxBpm)
            continue;
        const double width = multiple > 2.1 ? 8.0 : (multiple < 0.75 ? 4.0 : 6.0);
        consider(scanAroundTempo(envelope, common, centre, width), list, best);
    }

    const QString hint = meterHint.isEmpty() ? u"auto"_s : meterHint;
    const bool threeFour = hint == "3/4"_L1;
    const bool sixEight = hint == "6/8"_L1;
    if (threeFour || sixEight) {
        if (const MeterProfile* triple = findMeterProfile(hint)) {
            const TempoCandidate x = scanAroundTempo(envelope, triple, prescan, 6.0);
            if (x.bpm > 0.0) {
                list.append(x);
                if (x.score > best.score)
                    best = x;
            }
            // With 6/8 the triple tempo is tried only for a rough tempo below 80 bpm. The result
            // can displace a stronger best: for 3/4, 180 bpm at 0.5 wins over 60 bpm at 1.0, as
            // 0.48 is enough.
            if (!(sixEight && prescan >= 80.0) && 3.0 * prescan >= kMinBpm && 3.0 * prescan <= kMaxBpm) {
                const TempoCandidate t = scanAroundTempo(envelope, triple, 3.0 * prescan, 8.0);
                if (t.bpm > 0.0)
                    list.append(t);
                const double minimumBpm = threeFour ? 150.0 : 140.0;
                const double ratio = threeFour ? 0.48 : 0.45;
                if (t.bpm >= minimumBpm && x.bpm > 0.0 && t.score >= ratio * x.score)
                    best = t;
            }
        }
    }

    using K = PromotionKind;
    // From here on a slow best gives way to a faster candidate that scores nearly as well. The
    // order matters, since each rule tests and starts from the tempo the previous one left. At 75
    // bpm with score 1.0, 150 bpm needs 0.8; from 110 bpm up, the demand rises to 0.92 and at
    // least 180 bpm.
    if (best.bpm < 110.0)
        best = promote(list, best, { K::FasterWithin, 1.5, 3.1, 0.8, 0.0 });
    else if (best.bpm < 170.0)
        best = promote(list, best, { K::FasterWithin, 1.5, 2.1, 0.92, 180.0 });
    if (threeFour && best.bpm < 90.0) {
        best = promote(list, best, { K::FasterWithin, 2.5, 3.15, 0.72, 150.0 });
        // The second rule has no upper ratio and a lower score demand, so it reaches candidates
        // that the window above left out.
        best = promote(list, best, { K::Above, 2.0, 0.0, 0.52, 150.0 });
    }
    if (sixEight && best.bpm < 130.0) {
        if (best.bpm < 80.0) {
            best = promote(list, best, { K::FasterWithin, 2.5, 3.15, 0.7, 140.0 });
            best = promote(list, best, { K::Above, 1.4, 0.0, 0.5, 140.0 });
        } else {
            best = promote(list, best, { K::FasterWithin, 1.45, 2.05, 0.6, 140.0 });
            best = promote(list, best, { K::Above, 1.45, 0.0, 0.45, 140.0 });
            if (const MeterProfile* six = findMeterProfile(u"6/8"_s)) {
                // Twice the present tempo need not be in the list, as the list was built around
                // the rough tempo; hence a fresh scan with the 6/8 weights.
                const TempoCandidate d = scanAroundTempo(envelope, six, 2.0 * best.bpm, 6.0);
                if (d.bpm >= 140.0 && d.score >= 0.4 * best.score)
                    best = d;
            }
        }
    }
    if (hint == "7/4"_L1 && best.bpm < 100.0) {
        best = promote(list, best, { K::FasterWithin, 1.9, 3.2, 0.55, 130.0 });
        best = promote(list, best, { K::Above, 2.0, 0.0, 0.55, 130.0 });
    }
    // Aims at tempos of 260 bpm and more: 270 bpm at 0.9 fails the 0.92 asked for above against
    // 135 bpm at 1.0, but passes the 0.88 here.
    if ((hint == "4/4"_L1 || hint == "auto"_L1) && best.bpm < 170.0)
        best = promote(list, best, { K::FasterWithin, 1.8, 2.1, 0.88, 260.0 });

    // Metre scan close around the chosen tempo.
    TempoCandidate meter;
    // Each meter may shift the tempo by up to 1 bpm. On equal scores the profile that comes first
    // in the table wins.
    for (const MeterProfile* profile : meterProfilesFor(hint)) {
        const TempoCandidate c = scanAroundTempo(envelope, profile, best.bpm, 1.0);
        if (c.score > meter.score)
            meter = c;
    }
    // An unknown hint has no profiles to scan; the tempo is still reported, with the meter fields
    // left at their defaults.
    if (meter.profile == nullptr) {
        QList<TempoCandidate> all = list;
        all.append(best);
        estimate.bpm = best.bpm;
        estimate.candidates = summarizeCandidates(all, best.bpm);
        return estimate;
    }
    if (hint == "7/4"_L1) {
        const double whole = roundHalfAway(meter.bpm);
        // Prefers a whole number for 7/4 if it costs little. For 140.1 bpm the scan covers 139.88
        // to 140.12, and a result of 140.05 with at least 94% of the score replaces it; 0.051
        // admits one scan step despite rounding.
        if (std::fabs(meter.bpm - whole) <= 0.12) {
            const TempoCandidate z = scanAroundTempo(envelope, meter.profile, whole, 0.12);
            if (z.profile != nullptr && std::fabs(z.bpm - whole) <= 0.051 && z.score >= 0.94 * meter.score)
                meter = z;
        }
    }
    QList<TempoCandidate> all = list;
    all.append(best);
    all.append(meter);
    estimate.bpm = meter.bpm;
    estimate.meter = meter.profile->id;
    estimate.beatPhase = meter.phase;
    estimate.meterDetected = true;
    estimate.candidates = summarizeCandidates(all, meter.bpm);
    return estimate;
}

// Scores start positions within one beat, picks a well-scored one near a reference, then shifts it
// by whole beats or bars. For a bar grid the shift goes towards the current offset and the
// detected phase, otherwise to the grid position nearest zero. Without an envelope or a positive
// tempo the result is 0.
double detectBeatOffset(const OnsetEnvelope& coarse, const OnsetEnvelope& fine, const BeatOffsetRequest& request,
    const TempoAnalysisParams& params)
{
    // Sharpened fine envelope: emphasises rises over sustained energy.
    OnsetEnvelope sharpened;
    const double w = params.transientWeight;
    const qsizetype fn = fine.values.size();
    if (w > 0.0 && fn > 2) {
        QVector<float> smooth(fn);
        for (qsizetype i = 0; i < fn; ++i)
            smooth[i]
                = (fine.values[std::max<qsizetype>(i - 1, 0)] + fine.values[i] + fine.values[std::min(i + 1, fn - 1)])
                / 3.0f;
        sharpened.values.resize(fn);
        float maximum = 0.0f;
        for (qsizetype i = 0; i < fn; ++i) {
            const float rise = i == 0 ? 0.0f : std::max(0.0f, smooth[i] - smooth[i - 1]);
            // `w` blends from the plain envelope at 0 to rises alone at 1.
            const float g = float(fine.values[i] * (1.0 - w) + rise * w);
            sharpened.values[i] = g;
            maximum = std::max(maximum, g);
        }
        if (maximum > 1e-6f) {
            for (float& g : sharpened.values)
                g /= maximum;
            sharpened.hopSeconds = fine.hopSeconds;
        } else {
            // Emptied on purpose: `detail` below then falls back to the unsharpened envelope.
            sharpened = OnsetEnvelope();
        }
    }
    const OnsetEnvelope& detail = sharpened.isEmpty() ? fine : sharpened;

    if ((coarse.isEmpty() && fine.isEmpty()) || !(request.bpm > 0.0))
        return 0.0;
    const double beat = 60.0 / request.bpm;

    QString meter = request.meterHint;
    if (meter == "auto"_L1)
        meter = request.detectedMeter.isEmpty() ? u"4/4"_s : request.detectedMeter;
    const MeterProfile* profile = findMeterProfile(meter);
    // An id without a profile counts as four beats to the bar.
    const double beatsPerBar = profile ? double(std::max<qsizetype>(profile->weights.size(), 1)) : 4.0;
    const double bar = beatsPerBar * beat;

    // The detected phase belongs to the detected meter, so it is dropped when the hint names
    // another one.
    const bool phaseKnown = request.meterDetected && request.detectedMeter == meter;
    const double phase = phaseKnown ? wrapInto(std::fmod(request.beatPhase, beat), beat) : 0.0;

    // Offsets up to this size count as zero: a fifth of the coarse hop, about 2.3 ms for a hop of
    // 11.6 ms, but at least 0.5 ms.
    const double tolerance = std::max(0.2 * coarse.hopSeconds, 0.0005);
    const QString grid = request.grid.isEmpty() ? u"bar"_s : request.grid;
    const bool barGrid = grid != "quarter"_L1 && grid != "eighth"_L1;
    // At 120 bpm in 4/4 the steps are 0.5 s, 0.25 s and 2 s for the bar. A grid name other than
    // "quarter" and "eighth" means bar.
    double gridStep = grid == "quarter"_L1 ? beat : (grid == "eighth"_L1 ? beat / 2.0 : bar);
    if (gridStep <= 0.0)
        gridStep = beat;

    const bool useDetail = !detail.isEmpty() && detail.hopSeconds > 0.0;
    const bool useCoarse = !coarse.isEmpty() && coarse.hopSeconds > 0.0;
    // Averages both envelopes, each with its weight, over the beats from `x` to the end of the
    // track. A start at or past the end gets -1, the value `bestScore` also begins with, so it
    // can't win.
    auto score = [&](double x) {
        if (x >= request.duration)
            return -1.0;
        double total = 0.0;
        int count = 0;
        for (int k = 0;; ++k) {
            const double t = x + double(k) * beat;
            if (t >= request.duration)
                break;
            double value = 0.0;
            if (useDetail)
                value += params.fineWeight * interpolateEnvelope(detail.values, t / detail.hopSeconds);
            if (useCoarse)
                value += params.coarseWeight * interpolateEnvelope(coarse.values, t / coarse.hopSeconds);
            total += value;
            ++count;
        }
        double result = count > 0 ? total / double(count) : 0.0;
        // Past half a beat the distance is measured to the next beat: with a beat of 0.5, 0.4 is
        // penalised as 0.1.
        result -= params.distancePenalty * std::fabs(x > beat / 2.0 ? x - beat : x);
        if (phaseKnown && barGrid)
            result -= params.phasePenalty * circularDistance(x - phase, beat);
        return result;
    };

    double bestPosition = 0.0;
    double bestScore = -1.0;
    for (int i = 0;; ++i) {
        const double x = 0.001 * i;
        if (x >= beat)
            break;
        const double s = score(x);
        if (s > bestScore) {
            bestScore = s;
            bestPosition = x;
        }
    }
    {
        // The sweep above moves in steps of 1 ms; this one looks 4 ms to either side in steps of
        // 0.25 ms.
        const double from = std::max(bestPosition - 0.004, 0.0);
        const double to = std::min(bestPosition + 0.004, beat) + 1e-9;
        for (int i = 0;; ++i) {
            const double x = from + 0.00025 * i;
            if (x > to)
                break;
            const double s = score(x);
            if (s > bestScore) {
                bestScore = s;
                bestPosition = x;
            }
        }
    }

    QList<double> candidates = { 0.0, bestPosition };
    // Multiples of 1/30 s covering half a beat to either side, plus two more. A beat of 0.5 s
    // gives a spread of 8, so `i` runs from -10 to 10; negative positions wrap to the end of the
    // beat.
    const int spread = int(std::ceil(15.0 * beat));
    for (int i = -2 - spread; i <= spread + 2; ++i)
        candidates.append(wrapInto(double(i) / 30.0, beat));
    if (grid == "eighth"_L1)
        candidates.append(beat / 2.0);
    if (phaseKnown) {
        candidates.append(phase);
        candidates.append(wrapInto(beat / 2.0 + phase, beat));
    }

    // The position the result should stay close to. On a bar grid an offset already set comes
    // before the detected phase; otherwise the measured best is its own reference.
    double reference = bestPosition;
    if (barGrid) {
        if (std::fabs(request.currentOffset) > tolerance)
            reference = wrapInto(request.currentOffset, beat);
        else if (phaseKnown)
            reference = phase;
    }

    double chosen = bestPosition;
    double chosenScore = score(chosen);
    for (double candidate : candidates) {
        const double y = wrapInto(candidate, beat);
        const double s = score(y);
        // Only positions that score nearly as well as the best may compete; among them closeness
        // to the reference decides, and the score breaks ties.
        if (s < params.candidateRatio * bestScore)
            continue;
        const double dc = circularDistance(chosen - reference, beat);
        const double dy = circularDistance(y - reference, beat);
        if (dy + 1e-9 < dc || (std::fabs(dy - dc) <= 1e-9 && s > chosenScore + 1e-9)) {
            chosen = y;
            chosenScore = s;
        }
    }

    const double position = wrapInto(chosen, beat);
    const double anchor = barGrid ? request.currentOffset : 0.0;
    // Moves by whole beats to the one nearest the anchor: position 0.1 with beat 0.5 and anchor
    // 1.3 gives round(2.4) = 2 beats, so 1.1.
    double offset = position + roundHalfAway((anchor - position) / beat) * beat;
    if (phaseKnown && barGrid) {
        // The same position, placed near the detected phase, so that it falls on the start of a
        // bar and not just on a beat. It is passed over only if it would move farther from an
        // offset already set.
        const double byPhase = position + roundHalfAway((request.beatPhase - position) / beat) * beat;
        const bool fartherFromCurrent
            = std::fabs(byPhase - request.currentOffset) > std::fabs(offset - request.currentOffset) + 1e-9;
        if (!(fartherFromCurrent && std::fabs(request.currentOffset) > tolerance))
            offset = byPhase;
    }
    if (barGrid) {
        // Whole bars keep the place within the bar: 2.1 with a bar of 2 and a current offset of 0
        // becomes 0.1.
        offset += roundHalfAway((request.currentOffset - offset) / gridStep) * gridStep;
        if (phaseKnown && std::fabs(request.currentOffset) <= tolerance && std::fabs(offset) <= tolerance
            && gridStep > tolerance)
            offset -= gridStep;
    } else {
        // Brings the offset to the value nearest zero: 0.4 on a step of 0.5 becomes -0.1.
        offset = wrapInto(offset, gridStep);
        if (offset > gridStep / 2.0)
            offset -= gridStep;
    }
    return std::fabs(offset) <= 0.0001 ? 0.0 : offset;
}

// Writes tempo, subdivision, one "1," per note and a closing E, such as "(120){4}1,1,E". The
// negated comparisons also catch NaN, which gives an empty text for the tempo and 180 seconds for
// the duration.
QString metronomeChartText(int subdivision, double bpm, double durationSeconds)
{
    if (!(bpm > 0.0))
        return QString();
    if (subdivision != 4 && subdivision != 8 && subdivision != 16)
        subdivision = 4;
    if (!(durationSeconds > 0.0))
        durationSeconds = 180.0;
    // A subdivision of 4 is one note per beat: 120 bpm over 180 s makes 360 notes, and 8 makes
    // 720. The clamp guarantees one note and bounds the size of the text.
    const double raw = std::ceil(double(subdivision) * 0.25 * bpm / 60.0 * durationSeconds);
    const qsizetype count = qsizetype(std::clamp(raw, 1.0, 200000.0));
    QString bpmText = QString::number(bpm, 'f', 6);
    // The six decimals put a point in the text, which stops this loop before it reaches the zeros
    // of the whole part: "120.000000" becomes "120." and then "120".
    while (bpmText.endsWith(u'0'))
        bpmText.chop(1);
    if (bpmText.endsWith(u'.'))
        bpmText.chop(1);
    QString text;
    text.reserve(bpmText.size() + 8 + count * 2 + 1);
    text += u'(' + bpmText + u"){"_s + QString::number(subdivision) + u'}';
    for (qsizetype i = 0; i < count; ++i)
        text += u"1,"_s;
    text += u'E';
    return text;
}

} // namespace vorlane::tempo
