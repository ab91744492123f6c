/*
 * Turns a JSON list of emitters into firework sprites for a given age. Loading parses the emitters
 * into shared data, spawning draws every random number from a seed and stores each particle's
 * path, and updating derives the sprites from that burst without changing it, so ages may be asked
 * for in any order. sampleRainbowSprite skips the burst and reads a single sprite straight from
 * the effect. Curves and gradients are evaluated by the same helpers throughout.
 */
#include "preview/quick_scene/PreviewStandardFireworkEffect.h"

#include <QJsonDocument>

#include <cmath>
#include <numbers>
#include <random>

namespace vorlane::preview::scene {

namespace {

PreviewFireworkMaterial materialOf(const QString& text)
{
    if (text == u"rainbow")
        return PreviewFireworkMaterial::Rainbow;
    if (text == u"ring")
        return PreviewFireworkMaterial::Ring;
    if (text == u"rays")
        return PreviewFireworkMaterial::Rays;
    // Unknown or missing text falls back to Star.
    return PreviewFireworkMaterial::Star;
}

// Hermite weights over one key interval.
double hermite(const PreviewStandardFireworkCurveKey& k0, const PreviewStandardFireworkCurveKey& k1, double t)
{
    // The caller picks the interval so that k0.time < t <= k1.time, which keeps d above zero.
    const double d = k1.time - k0.time;
    const double p = (t - k0.time) / d;
    const double p2 = p * p;
    const double p3 = p2 * p;
    // Tangents are slopes per unit of time, hence the factor d. From 0 to 1 over d = 0.5 with both
    // slopes 2, the midpoint is 0 + 0.125 + 0.5 - 0.125 = 0.5, a straight line.
    return (2 * p3 - 3 * p2 + 1) * k0.value + (p3 - 2 * p2 + p) * d * k0.outTangent + (3 * p2 - 2 * p3) * k1.value
        + (p3 - p2) * d * k1.inTangent;
}

// The standard fixes the output sequence of mt19937 but not that of its distributions, so scaling
// by hand gives the same numbers for a seed on every platform.
class Uniform {
public:
    explicit Uniform(quint32 seed)
        : m_engine(seed)
    {
    }
    // Dividing the 32-bit output by 2^32 gives a value in [0, 1); 1 itself is never reached.
    double next() { return double(m_engine()) * (1.0 / 4294967296.0); }

private:
    std::mt19937 m_engine;
};

// Burst entries come first, then the steady rate. The order matters, because particles take their
// random numbers in this order.
QList<double> spawnTimes(const PreviewStandardFireworkEmitter& emitter)
{
    QList<double> times;
    for (const PreviewStandardFireworkBurstEntry& entry : emitter.bursts) {
        const auto count = qint64(std::trunc(entry.count));
        for (qint64 i = 0; i < count; ++i)
            times.append(entry.time);
    }
    // A duration of 0.5 at rate 10 gives five spawns, at 0, 0.1, 0.2, 0.3 and 0.4. A rate of 0
    // gives n = 0, so the division below is not reached.
    const auto n = qint64(std::round(emitter.duration * emitter.rate));
    for (qint64 j = 0; j < n; ++j)
        times.append(double(j) / emitter.rate);
    return times;
}

} // namespace

std::shared_ptr<const PreviewStandardFireworkEffect> loadStandardFireworkEffect(const QByteArray& json)
{
    // Malformed JSON or a root that is not an array also ends up as an empty array, and so as a
    // null result.
    const QJsonArray array = QJsonDocument::fromJson(json).array();
    if (array.isEmpty())
        return nullptr;
    auto data = std::make_shared<PreviewStandardFireworkEffect::Data>();
    data->emitters.reserve(array.size());
    for (const QJsonValue& element : array)
        data->emitters.append(parseFireworkEmitter(element.toObject()));
    auto effect = std::make_shared<PreviewStandardFireworkEffect>();
    effect->data = std::move(data);
    return effect;
}

// Absent fields take Qt's conversion defaults: 0, false or empty. An emitter without colorHi
// therefore has zero alpha there, and one without sizeCurve has a size factor of 0; its particles
// yield no sprites.
PreviewStandardFireworkEmitter parseFireworkEmitter(const QJsonObject& o)
{
    PreviewStandardFireworkEmitter e;
    e.material = materialOf(o.value(u"material").toString());
    e.delay = o.value(u"delay").toDouble();
    e.duration = o.value(u"duration").toDouble();
    e.rate = o.value(u"rate").toDouble();
    e.life = parseFireworkCurve(o.value(u"life"));
    e.size = parseFireworkCurve(o.value(u"size"));
    e.speed = parseFireworkCurve(o.value(u"speed"));
    e.rotation = parseFireworkCurve(o.value(u"rotation"));
    e.angularVelocity = parseFireworkCurve(o.value(u"angularVelocity"));
    e.sizeCurve = parseFireworkCurve(o.value(u"sizeCurve"));
    e.velocityLimit = parseFireworkCurve(o.value(u"velocityLimit"));
    e.colorHi = parseFireworkGradient(o.value(u"colorHi"));
    e.colorLo = parseFireworkGradient(o.value(u"colorLo"));
    e.colorRandom = o.value(u"colorRandom").toBool();
    // The presence of an object is the switch; an absent or null limit leaves the speed uncapped.
    e.velocityLimitEnabled = o.value(u"velocityLimit").isObject();
    e.radius = o.value(u"radius").toDouble();
    e.radiusThickness = o.value(u"radiusThickness").toDouble();
    e.exposure = float(o.value(u"exposure").toDouble());
    for (const QJsonValue& burst : o.value(u"bursts").toArray()) {
        const QJsonArray pair = burst.toArray();
        // Each burst is a pair of time and count; a missing number reads as 0.
        e.bursts.append({ pair.at(0).toDouble(), pair.at(1).toDouble() });
    }
    return e;
}

// An absent curve has no keys and zero min and max, so it samples to 0 in every mode.
PreviewStandardFireworkCurve parseFireworkCurve(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    PreviewStandardFireworkCurve curve;
    curve.mode = o.value(u"mode").toInt();
    curve.max = o.value(u"max").toDouble();
    curve.min = o.value(u"min").toDouble();
    curve.hi = parseFireworkCurveKeys(o.value(u"hi").toArray());
    curve.lo = parseFireworkCurveKeys(o.value(u"lo").toArray());
    return curve;
}

PreviewStandardFireworkGradient parseFireworkGradient(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    // The alpha track shares the key type of the colour track and uses only its first component.
    return { parseFireworkGradientKeys(o.value(u"rgb").toArray(), 3),
        parseFireworkGradientKeys(o.value(u"alpha").toArray(), 1) };
}

// Keys stay in the order given. The evaluators search from the front, so the times must ascend.
QList<PreviewStandardFireworkCurveKey> parseFireworkCurveKeys(const QJsonArray& keys)
{
    QList<PreviewStandardFireworkCurveKey> out;
    out.reserve(keys.size());
    for (const QJsonValue& key : keys) {
        const QJsonArray k = key.toArray();
        out.append({ k.at(0).toDouble(), k.at(1).toDouble(), k.at(2).toDouble(), k.at(3).toDouble() });
    }
    return out;
}

QList<PreviewStandardFireworkGradientKey> parseFireworkGradientKeys(const QJsonArray& keys, int componentCount)
{
    QList<PreviewStandardFireworkGradientKey> out;
    out.reserve(keys.size());
    for (const QJsonValue& key : keys) {
        const QJsonArray k = key.toArray();
        PreviewStandardFireworkGradientKey entry;
        entry.time = k.at(0).toDouble();
        // Component c sits at index c + 1 because the time comes first; the limit of 4 is the size
        // of the values array.
        for (int c = 0; c < componentCount && c < 4; ++c)
            entry.values[c] = float(k.at(c + 1).toDouble());
        out.append(entry);
    }
    return out;
}

double evaluateFireworkCurveKeys(const QList<PreviewStandardFireworkCurveKey>& keys, double t)
{
    // Without keys the factor is 1, so sampleFireworkCurve returns the plain max or min scale.
    if (keys.isEmpty())
        return 1.0;
    if (t <= keys.first().time)
        return keys.first().value;
    for (qsizetype i = 1; i < keys.size(); ++i) {
        // The first key at or after t closes the interval; beyond the last key its value is held.
        if (t <= keys.at(i).time)
            return hermite(keys.at(i - 1), keys.at(i), t);
    }
    return keys.last().value;
}

std::array<float, 4> evaluateFireworkGradient(const QList<PreviewStandardFireworkGradientKey>& keys, double t)
{
    // An empty gradient is transparent black.
    if (keys.isEmpty())
        return {};
    if (t <= keys.first().time)
        return keys.first().values;
    for (qsizetype i = 1; i < keys.size(); ++i) {
        const PreviewStandardFireworkGradientKey& k1 = keys.at(i);
        // Two keys at the same time make a hard step: t at that time still ends the earlier
        // interval, and anything later starts from the second key. The interval used thus has a
        // length above zero.
        if (t <= k1.time) {
            const PreviewStandardFireworkGradientKey& k0 = keys.at(i - 1);
            const auto p = float((t - k0.time) / (k1.time - k0.time));
            std::array<float, 4> out {};
            for (int c = 0; c < 4; ++c)
                out[c] = std::lerp(k0.values[c], k1.values[c], p);
            return out;
        }
    }
    return keys.last().values;
}

// A random of 0 selects the min side and 1 the max side: min 2, max 6 and random 0.25 give 3. The
// Curve mode and the default ignore random, and the default also ignores t.
double sampleFireworkCurve(const PreviewStandardFireworkCurve& curve, double t, double random)
{
    switch (PreviewFireworkCurveMode(curve.mode)) {
    case PreviewFireworkCurveMode::Curve:
        return evaluateFireworkCurveKeys(curve.hi, t) * curve.max;
    case PreviewFireworkCurveMode::TwoCurves:
        return std::lerp(
            evaluateFireworkCurveKeys(curve.lo, t) * curve.min, evaluateFireworkCurveKeys(curve.hi, t) * curve.max, random);
    case PreviewFireworkCurveMode::TwoConstants:
        return std::lerp(curve.min, curve.max, random);
    default:
        return curve.max;
    }
}

std::shared_ptr<PreviewStandardFireworkBurst::Data> spawnStandardFireworkBurst(
    const PreviewStandardFireworkEffect& effect, quint32 seed)
{
    auto burst = std::make_shared<PreviewStandardFireworkBurst::Data>();
    // The burst holds its own emitter list, since updating looks emitters up by the index stored
    // in each particle.
    if (effect.data)
        burst->emitters = effect.data->emitters;
    Uniform uniform(seed);
    for (qsizetype index = 0; index < burst->emitters.size(); ++index) {
        const PreviewStandardFireworkEmitter& e = burst->emitters.at(index);
        for (const double s : spawnTimes(e)) {
            PreviewStandardFireworkParticle p;
            p.emitterIndex = index;
            p.spawnSeconds = s + e.delay;
            // Each particle takes exactly six numbers in a fixed order. Adding, dropping or moving
            // a draw changes every later particle of the same seed.
            const double u1 = uniform.next();
            // u1 is shared: it sets life, speed and speed limit here, and is kept for the size
            // curve and colour mix later, so these vary together within a particle.
            p.random = u1;
            p.lifeSeconds = sampleFireworkCurve(e.life, 0.0, u1);
            const double u2 = uniform.next();
            p.size = 100.0 * sampleFireworkCurve(e.size, 0.0, u2);
            const double u3 = uniform.next();
            p.directionRadians = 2.0 * std::numbers::pi * u3;
            const double u4 = uniform.next();
            p.rotation = sampleFireworkCurve(e.rotation, 0.0, u4);
            const double u5 = uniform.next();
            const double speed = sampleFireworkCurve(e.speed, 0.0, u1);
            // A thickness of 0 starts every particle on the rim, and 1 spreads them from the rim
            // towards the centre. Radius 2, thickness 0.5 and u5 = 0.5 give 200 * 0.75 = 150.
            const double start = 100.0 * e.radius * (1.0 - e.radiusThickness * u5);
            const double u6 = uniform.next();
            p.angularVelocity = sampleFireworkCurve(e.angularVelocity, 0.0, u6);
            // Speed-capped motion integrated once at 120 Hz.
            const auto n = qint64(std::ceil(p.lifeSeconds * 120.0));
            // One entry more than steps: a life of 0.5 s gives 60 steps and 61 distances. A life
            // of zero or less leaves only the start, and the loop with its division by the life
            // does not run.
            p.distances.reserve(std::max<qint64>(n, 0) + 1);
            p.distances.append(start);
            for (qint64 k = 0; k < n; ++k) {
                // The limit is read at the middle of the step, as a fraction of the life. In the
                // last step that can pass 1, where the curve holds its last key's value.
                const double limit = 100.0
                    * (e.velocityLimitEnabled
                            ? sampleFireworkCurve(e.velocityLimit, (double(k) + 0.5) / 120.0 / p.lifeSeconds, u1)
                            : speed);
                // The cap can only slow a particle: speed 3 with limit 1 moves 100 / 120 per step,
                // while limit 5 leaves 300 / 120. A negative limit counts as 0.
                const double step = std::min(std::max(limit, 0.0), 100.0 * speed) / 120.0;
                p.distances.append(p.distances.last() + step);
            }
            burst->particles.append(std::move(p));
        }
    }
    return burst;
}

QList<PreviewStandardFireworkSprite> updateStandardFireworkParticles(
    const PreviewStandardFireworkBurst::Data& burst, double ageSeconds)
{
    QList<PreviewStandardFireworkSprite> sprites;
    sprites.reserve(burst.particles.size());
    for (const PreviewStandardFireworkParticle& p : burst.particles) {
        const double a = ageSeconds - p.spawnSeconds;
        // Alive from the spawn up to but not including the end of life. A life of 0 is rejected
        // here too, before the division below.
        if (a < 0.0 || a >= p.lifeSeconds)
            continue;
        const double v = a / p.lifeSeconds;
        const PreviewStandardFireworkEmitter& e = burst.emitters.at(p.emitterIndex);
        // The stored random keeps a particle on the same blend of its curves at every age.
        const double sizeFactor = sampleFireworkCurve(e.sizeCurve, v, p.random);
        std::array<float, 4> rgb = evaluateFireworkGradient(e.colorHi.rgb, v);
        float alpha = evaluateFireworkGradient(e.colorHi.alpha, v)[0];
        // colorHi alone gives the colour unless colorRandom is set; then random 0 shows colorLo
        // and values near 1 approach colorHi.
        if (e.colorRandom) {
            const std::array<float, 4> lo = evaluateFireworkGradient(e.colorLo.rgb, v);
            const float loAlpha = evaluateFireworkGradient(e.colorLo.alpha, v)[0];
            const auto u = float(p.random);
            for (int c = 0; c < 3; ++c)
                rgb[c] = std::lerp(lo[c], rgb[c], u);
            alpha = std::lerp(loAlpha, alpha, u);
        }
        // Testing for positive values and negating the result drops NaN as well as zero.
        if (!(sizeFactor > 0.0 && alpha > 0.0f))
            continue;
        const auto i = qsizetype(std::trunc(a * 120.0));
        // The blend below needs entry i + 1. An age under the life should stay within the table,
        // and this check guards the last step against rounding.
        if (i + 1 >= p.distances.size())
            continue;
        // At an age of 0.26 s the position is 31.2 steps, so entries 31 and 32 are blended at 0.2.
        // Motion stays smooth at any frame rate.
        const double distance = std::lerp(p.distances.at(i), p.distances.at(i + 1), a * 120.0 - double(i));
        PreviewStandardFireworkSprite s;
        s.material = e.material;
        s.x = std::cos(p.directionRadians) * distance;
        // Y is negated, so a direction of a quarter turn gives a negative y.
        s.y = -std::sin(p.directionRadians) * distance;
        s.size = p.size * sizeFactor;
        // Angular velocity was fixed at spawn, so rotation follows from the age directly and needs
        // no table.
        s.rotation = p.rotation + p.angularVelocity * a;
        s.exposure = e.exposure;
        s.r = rgb[0];
        s.g = rgb[1];
        s.b = rgb[2];
        s.a = alpha;
        sprites.append(s);
    }
    return sprites;
}

// The first Rainbow emitter alone decides: outside its life the result is a default sprite, even
// if another follows. Bursts and rate are ignored, so the sprite starts at the emitter's delay.
// Position, rotation and exposure keep their defaults.
PreviewStandardFireworkSprite sampleRainbowSprite(const PreviewStandardFireworkEffect* effect, double ageSeconds)
{
    if (!effect || !effect->data)
        return {};
    for (const PreviewStandardFireworkEmitter& e : effect->data->emitters) {
        if (e.material != PreviewFireworkMaterial::Rainbow)
            continue;
        const double a = ageSeconds - e.delay;
        // A random of 0 takes the min side of two-sided curves, so no seed is needed and the
        // result depends on the age alone.
        const double life = sampleFireworkCurve(e.life, 0.0, 0.0);
        if (a < 0.0 || a >= life)
            return {};
        const double v = a / life;
        PreviewStandardFireworkSprite s;
        s.material = PreviewFireworkMaterial::Rainbow;
        s.size = 100.0 * sampleFireworkCurve(e.size, 0.0, 0.0) * sampleFireworkCurve(e.sizeCurve, v, 0.0);
        const std::array<float, 4> rgb = evaluateFireworkGradient(e.colorHi.rgb, v);
        s.r = rgb[0];
        s.g = rgb[1];
        s.b = rgb[2];
        s.a = evaluateFireworkGradient(e.colorHi.alpha, v)[0];
        return s;
    }
    return {};
}

} // namespace vorlane::preview::scene
