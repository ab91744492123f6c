#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <array>
#include <memory>

namespace vorlane::preview::scene {

enum class PreviewFireworkMaterial : qint32 {
    Output = 0,
    Star = 1,
    Rays = 2,
    Ring = 3,
    Rainbow = 4,
};

// Any other mode value behaves as Constant.
enum class PreviewFireworkCurveMode : qint32 {
    Constant = 0,
    Curve = 1,
    TwoCurves = 2,
    TwoConstants = 3,
};

struct PreviewStandardFireworkCurveKey {
    double time = 0.0;
    double value = 0.0;
    double inTangent = 0.0;
    double outTangent = 0.0;
};

struct PreviewStandardFireworkCurve {
    qint32 mode = 0; // a PreviewFireworkCurveMode
    double max = 0.0;
    double min = 0.0;
    QList<PreviewStandardFireworkCurveKey> hi;
    QList<PreviewStandardFireworkCurveKey> lo;
};

struct PreviewStandardFireworkGradientKey {
    double time = 0.0;
    std::array<float, 4> values {};
};

struct PreviewStandardFireworkGradient {
    QList<PreviewStandardFireworkGradientKey> rgb;
    QList<PreviewStandardFireworkGradientKey> alpha;
};

struct PreviewStandardFireworkBurstEntry {
    double time = 0.0;
    double count = 0.0;
};

// One emitter of the emitter file; units of 100 particle units, seconds, radians.
struct PreviewStandardFireworkEmitter {
    PreviewFireworkMaterial material = PreviewFireworkMaterial::Star;
    double delay = 0.0;
    double duration = 0.0;
    double rate = 0.0;
    QList<PreviewStandardFireworkBurstEntry> bursts;
    PreviewStandardFireworkCurve life;
    PreviewStandardFireworkCurve size;
    PreviewStandardFireworkCurve speed;
    PreviewStandardFireworkCurve rotation;
    PreviewStandardFireworkCurve angularVelocity;
    PreviewStandardFireworkCurve sizeCurve;
    PreviewStandardFireworkCurve velocityLimit;
    PreviewStandardFireworkGradient colorHi;
    PreviewStandardFireworkGradient colorLo;
    bool colorRandom = false;
    bool velocityLimitEnabled = false;
    double radius = 0.0;
    double radiusThickness = 0.0;
    float exposure = 0.0f;
};

// The standard firework's emitters in file order; immutable once loaded.
struct PreviewStandardFireworkEffect {
    struct Data {
        QList<PreviewStandardFireworkEmitter> emitters;
    };
    std::shared_ptr<const Data> data;
};

struct PreviewStandardFireworkParticle {
    qint64 emitterIndex = 0;
    double spawnSeconds = 0.0; // after the firework time
    double lifeSeconds = 0.0;
    double size = 0.0; // particle units
    double directionRadians = 0.0;
    double rotation = 0.0;
    double angularVelocity = 0.0;
    double random = 0.0;
    QList<double> distances; // from the centre at ages 0, 1/120, 2/120 ... s
};

struct PreviewStandardFireworkBurst {
    struct Data {
        QList<PreviewStandardFireworkEmitter> emitters;
        QList<PreviewStandardFireworkParticle> particles;
    };
};

// One drawable particle: offset from the firework centre in particle units, y down.
struct PreviewStandardFireworkSprite {
    PreviewFireworkMaterial material = PreviewFireworkMaterial::Star;
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
    double rotation = 0.0;
    float exposure = 0.0f;
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Null for bytes that are not a non-empty JSON array.
std::shared_ptr<const PreviewStandardFireworkEffect> loadStandardFireworkEffect(const QByteArray& json);
PreviewStandardFireworkEmitter parseFireworkEmitter(const QJsonObject& object);
PreviewStandardFireworkCurve parseFireworkCurve(const QJsonValue& value);
PreviewStandardFireworkGradient parseFireworkGradient(const QJsonValue& value);
QList<PreviewStandardFireworkCurveKey> parseFireworkCurveKeys(const QJsonArray& keys);
QList<PreviewStandardFireworkGradientKey> parseFireworkGradientKeys(const QJsonArray& keys, int componentCount);

// Cubic Hermite through the keys; 1 without keys.
double evaluateFireworkCurveKeys(const QList<PreviewStandardFireworkCurveKey>& keys, double t);
std::array<float, 4> evaluateFireworkGradient(const QList<PreviewStandardFireworkGradientKey>& keys, double t);
double sampleFireworkCurve(const PreviewStandardFireworkCurve& curve, double t, double random);

// The same seed gives the same particles.
std::shared_ptr<PreviewStandardFireworkBurst::Data> spawnStandardFireworkBurst(
    const PreviewStandardFireworkEffect& effect, quint32 seed);
// The particles alive at an age, in particle order; nothing is carried between calls.
QList<PreviewStandardFireworkSprite> updateStandardFireworkParticles(
    const PreviewStandardFireworkBurst::Data& burst, double ageSeconds);
// The first rainbow emitter's single particle at an age; an empty Star sprite outside its life.
PreviewStandardFireworkSprite sampleRainbowSprite(const PreviewStandardFireworkEffect* effect, double ageSeconds);

} // namespace vorlane::preview::scene
