// The standard firework's emitter file and particles, and the choice of the
// firework a frame shows with its parameters.
#include "preview/quick_scene/PreviewFireworkFrame.h"
#include "preview/quick_scene/PreviewModernFirework.h"
#include "preview/quick_scene/PreviewStandardFireworkEffect.h"
#include "preview/quick_scene/PreviewStandardFireworkNode.h"

#include "NoteLayerFixtures.h"

#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QQuickWindow>

#include <memory>

#include <cmath>
#include <random>

using namespace vorlane::preview::scene;
using namespace vorlane::preview::scene::fixtures;

namespace {

// Returns null when the resource cannot be opened. The file is parsed again on each call, which
// the node test relies on to get a second effect object with equal content.
std::shared_ptr<const PreviewStandardFireworkEffect> ourEffect()
{
    QFile file(QStringLiteral(":/preview/fireworks/standard/emitters.json"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return loadStandardFireworkEffect(file.readAll());
}

int countOf(const QList<PreviewStandardFireworkSprite>& sprites, PreviewFireworkMaterial material)
{
    return int(std::count_if(
        sprites.begin(), sprites.end(), [&](const PreviewStandardFireworkSprite& s) { return s.material == material; }));
}

// Text that is not valid JSON ends up as an empty object and thus as a default emitter, so a
// typing error in a case shows as default values and not as a parse error.
PreviewStandardFireworkEmitter emitterOf(const char* json)
{
    return parseFireworkEmitter(QJsonDocument::fromJson(QByteArray(json)).object());
}

TimelineNoteMarker fireworkTouch(double time, const char* area = "B3")
{
    TimelineNoteMarker n = touch(area, time);
    n.firework = true;
    return n;
}

// A frame state that tests edit between calls. The 540 square puts the stage centre at (270, 270)
// and makes its radius 270, the numbers the expectations below use.
struct Fireworks {
    PreviewFrameState state;
    QRectF square { 0, 0, 540, 540 };

    // The note source is built anew for each call and points into the state, so notes replaced or
    // edited since the last call are seen. The playhead stays at t afterwards.
    PreviewFireworkFrame at(double t)
    {
        state.playheadSeconds = t;
        PreviewLayerNoteSource source;
        source.notes = &state.notes;
        return computeFireworkFrame(state, source, square);
    }
};

// Our emitter file's firework on B3 at 10 s, drawn into nodes for a window of
// the graphics API that draws nothing.
struct NodeFireworks : Fireworks {
    NodeFireworks()
    {
        // The render loop and the graphics API have to be chosen before the first window is
        // constructed, as Qt Quick settles on them then.
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Null);
        window = std::make_unique<QQuickWindow>();
        state.notes = { fireworkTouch(10.0, "B3") };
        state.effectTextures.standardFirework.effect = ourEffect();
    }

    // Pass null to get a first node, and the returned node on later calls to have it updated. The
    // caller owns the result.
    QSGNode* draw(QSGNode* previous, double t)
    {
        return updateStandardFireworkNode(previous, state, at(t), square, window.get(), nullptr);
    }

    // The tests declare their node tree after this fixture, so the nodes are destroyed before the
    // window they were made for.
    std::unique_ptr<QQuickWindow> window;
};

} // namespace

TEST(FireworkEmitters, ReadingTheFile)
{
    EXPECT_EQ(loadStandardFireworkEffect("{}"), nullptr) << "not an array";
    EXPECT_EQ(loadStandardFireworkEffect("[]"), nullptr);
    EXPECT_EQ(loadStandardFireworkEffect("[1, "), nullptr);
    // An array entry that is no object still counts as an emitter, with default values, whereas an
    // empty array is refused as a whole.
    const auto odd = loadStandardFireworkEffect("[3]");
    ASSERT_TRUE(odd && odd->data);
    ASSERT_EQ(odd->data->emitters.size(), 1);
    const PreviewStandardFireworkEmitter& empty = odd->data->emitters[0];
    EXPECT_EQ(empty.material, PreviewFireworkMaterial::Star);
    EXPECT_EQ(empty.rate, 0.0);
    EXPECT_FALSE(empty.velocityLimitEnabled);
    EXPECT_TRUE(spawnStandardFireworkBurst(*odd, 1)->particles.isEmpty()) << "a default emitter spawns nothing";

    struct MaterialCase {
        // Names are matched exactly, including case: "Ring" falls back to Star, as does a value
        // that is not a string.
        const char* json;
        PreviewFireworkMaterial expected;
    };
    for (const MaterialCase& c : { MaterialCase { R"({"material":"rainbow"})", PreviewFireworkMaterial::Rainbow },
             MaterialCase { R"({"material":"ring"})", PreviewFireworkMaterial::Ring },
             MaterialCase { R"({"material":"rays"})", PreviewFireworkMaterial::Rays },
             MaterialCase { R"({"material":"Ring"})", PreviewFireworkMaterial::Star },
             MaterialCase { R"({"material":7})", PreviewFireworkMaterial::Star } })
        EXPECT_EQ(emitterOf(c.json).material, c.expected) << c.json;

    // A velocityLimit object switches the limit on by being there, while null leaves it off.
    // Gradient keys begin with their time, so [0,1,0.5,0.25] puts 0.5 into values[1], and the
    // unused fourth value stays 0.
    const PreviewStandardFireworkEmitter e = emitterOf(R"({"velocityLimit":{"mode":1,"max":2,"hi":[[0,1,0,0]]},
        "exposure":2.3, "bursts":[[0.5, 2.9], [0.1, 0.5]], "colorHi":{"rgb":[[0,1,0.5,0.25]],"alpha":[[0,0.75]]}})");
    EXPECT_TRUE(e.velocityLimitEnabled);
    EXPECT_EQ(e.velocityLimit.mode, 1);
    ASSERT_EQ(e.velocityLimit.hi.size(), 1);
    EXPECT_FLOAT_EQ(e.exposure, 2.3f);
    ASSERT_EQ(e.bursts.size(), 2);
    // Parsing keeps the fraction of a burst count; it is cut to a whole number when the burst is
    // spawned.
    EXPECT_DOUBLE_EQ(e.bursts[0].count, 2.9);
    ASSERT_EQ(e.colorHi.rgb.size(), 1);
    EXPECT_FLOAT_EQ(e.colorHi.rgb[0].values[1], 0.5f);
    EXPECT_FLOAT_EQ(e.colorHi.rgb[0].values[3], 0.0f);
    EXPECT_FLOAT_EQ(e.colorHi.alpha[0].values[0], 0.75f);
    EXPECT_FALSE(emitterOf(R"({"velocityLimit":null})").velocityLimitEnabled);

    // Spawn counts: continuous emission rounds half away from zero, burst counts truncate.
    struct CountCase {
        const char* json;
        int particles;
    };
    // Traced: 0.25 * 10 = 2.5 gives 3 particles and 0.24 * 10 = 2.4 gives 2, while burst counts of
    // 2.9 and 0.5 give 2 and 0. A negative duration yields none instead of a negative count.
    for (const CountCase& c : { CountCase { R"([{"duration":0.25,"rate":10}])", 3 },
             CountCase { R"([{"duration":0.24,"rate":10}])", 2 }, CountCase { R"([{"bursts":[[0,2.9]]}])", 2 },
             CountCase { R"([{"bursts":[[0,0.5]]}])", 0 }, CountCase { R"([{"duration":-1,"rate":10}])", 0 } }) {
        const auto effect = loadStandardFireworkEffect(c.json);
        ASSERT_TRUE(effect) << c.json;
        EXPECT_EQ(spawnStandardFireworkBurst(*effect, 7)->particles.size(), c.particles) << c.json;
    }
}

TEST(FireworkEmitters, CurvesAndGradients)
{
    // Without keys a curve is the neutral factor 1, so an emitter that omits its keys keeps the
    // plain maximum.
    EXPECT_DOUBLE_EQ(evaluateFireworkCurveKeys({}, 0.3), 1.0);
    // A key holds time, value and two tangents. Flat tangents at both ends turn the segment into
    // 3x^2 - 2x^3, which is 0.15625 at 0.25, and times outside the keys take the nearest end
    // value.
    const QList<PreviewStandardFireworkCurveKey> keys { { 0.0, 0.0, 0.0, 0.0 }, { 1.0, 1.0, 0.0, 0.0 } };
    EXPECT_DOUBLE_EQ(evaluateFireworkCurveKeys(keys, -1.0), 0.0);
    EXPECT_DOUBLE_EQ(evaluateFireworkCurveKeys(keys, 0.5), 0.5) << "smoothstep half way";
    EXPECT_DOUBLE_EQ(evaluateFireworkCurveKeys(keys, 0.25), 3 * 0.0625 - 2 * 0.015625);
    EXPECT_DOUBLE_EQ(evaluateFireworkCurveKeys(keys, 2.0), 1.0);
    const QList<PreviewStandardFireworkCurveKey> line { { 0.0, 1.0, -1.0, -1.0 }, { 1.0, 0.0, -1.0, -1.0 } };
    EXPECT_NEAR(evaluateFireworkCurveKeys(line, 0.3), 0.7, 1e-12) << "matching tangents make a line";

    // At time 0.5 both key lists give 0.5, so the modes can be told apart by their scaling. Mode 0
    // is the maximum, 4; mode 1 is 4 * 0.5 = 2; mode 2 runs from 2 * 0.5 = 1 to 4 * 0.5 = 2 with
    // the random value; mode 3 is 2 + 0.25 * (4 - 2) = 2.5. An unknown mode acts like 0.
    PreviewStandardFireworkCurve curve;
    curve.max = 4.0;
    curve.min = 2.0;
    curve.hi = keys;
    curve.lo = { { 0.0, 0.5, 0.0, 0.0 } };
    struct ModeCase {
        qint32 mode;
        double random;
        double expected;
    };
    for (const ModeCase& c : { ModeCase { 0, 0.5, 4.0 }, ModeCase { 1, 0.9, 2.0 }, ModeCase { 2, 0.0, 1.0 },
             ModeCase { 2, 1.0, 2.0 }, ModeCase { 3, 0.25, 2.5 }, ModeCase { 9, 0.5, 4.0 } }) {
        curve.mode = c.mode;
        EXPECT_DOUBLE_EQ(sampleFireworkCurve(curve, 0.5, c.random), c.expected) << c.mode;
    }

    // Colours are blended linearly: 0.25 lies half way between the keys at 0 and 0.5, so both
    // channels are 0.5. Before the first and after the last key the colour is held.
    const QList<PreviewStandardFireworkGradientKey> gradient { { 0.0, { 1.0f, 0.0f, 0.0f, 0.0f } },
        { 0.5, { 0.0f, 1.0f, 0.0f, 0.0f } } };
    EXPECT_FLOAT_EQ(evaluateFireworkGradient(gradient, -1.0)[0], 1.0f);
    EXPECT_FLOAT_EQ(evaluateFireworkGradient(gradient, 0.25)[0], 0.5f);
    EXPECT_FLOAT_EQ(evaluateFireworkGradient(gradient, 0.25)[1], 0.5f);
    EXPECT_FLOAT_EQ(evaluateFireworkGradient(gradient, 0.9)[1], 1.0f);
}

TEST(FireworkEmitters, OurBurst)
{
    const auto effect = ourEffect();
    ASSERT_TRUE(effect) << "the emitter file is part of the program";
    // The emitter and particle counts, like the sizes and times below, describe the content of the
    // emitter file, so an edit of that file has to be matched here.
    ASSERT_EQ(effect->data->emitters.size(), 6);
    const auto burst = spawnStandardFireworkBurst(*effect, 1234);
    ASSERT_EQ(burst->particles.size(), 58);

    // At age 0 only the second ring shows: its size curve starts at 0.736.
    const QList<PreviewStandardFireworkSprite> first = updateStandardFireworkParticles(*burst, 0.0);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].material, PreviewFireworkMaterial::Ring);
    EXPECT_NEAR(first[0].size, 1000.0 * 0.736, 1e-9);
    EXPECT_EQ(first[0].x, 0.0);
    // Brackets the first appearance of the stars between 19 and 21 ms.
    EXPECT_EQ(countOf(updateStandardFireworkParticles(*burst, 0.019), PreviewFireworkMaterial::Star), 0);
    EXPECT_GT(countOf(updateStandardFireworkParticles(*burst, 0.021), PreviewFireworkMaterial::Star), 0);

    const QList<PreviewStandardFireworkSprite> later = updateStandardFireworkParticles(*burst, 0.3);
    EXPECT_GT(countOf(later, PreviewFireworkMaterial::Star), 10);
    EXPECT_GT(countOf(later, PreviewFireworkMaterial::Rays), 0);
    EXPECT_EQ(countOf(later, PreviewFireworkMaterial::Rainbow), 1);
    EXPECT_TRUE(updateStandardFireworkParticles(*burst, 1.6).isEmpty()) << "every particle is gone after 1.5 s";

    // The same seed gives the same burst; another seed another.
    const auto again = spawnStandardFireworkBurst(*effect, 1234);
    const auto other = spawnStandardFireworkBurst(*effect, 1235);
    bool differs = false;
    // One index serves all three bursts, so they need equally many particles. Equality is exact,
    // because the same seed has to repeat the same draws, and one differing random value is enough
    // to tell the other seed apart.
    for (qsizetype i = 0; i < burst->particles.size(); ++i) {
        EXPECT_EQ(burst->particles[i].directionRadians, again->particles[i].directionRadians);
        EXPECT_EQ(burst->particles[i].distances, again->particles[i].distances);
        differs = differs || burst->particles[i].random != other->particles[i].random;
    }
    EXPECT_TRUE(differs);

    // Stars start on their spawn ring and decelerate under the speed cap.
    const PreviewStandardFireworkParticle& star = burst->particles[0];
    EXPECT_GE(star.distances[0], 200.0 * 0.9);
    EXPECT_LE(star.distances[0], 200.0);
    // The difference of neighbouring distances stands for the speed, so a larger early step than
    // late step means the star slows down.
    const double early = star.distances[2] - star.distances[1];
    const double late = star.distances[50] - star.distances[49];
    EXPECT_GT(early, late);

    // Without a speed cap a particle moves at constant speed.
    const auto free = loadStandardFireworkEffect(
        R"([{"bursts":[[0,1]],"life":{"max":1},"size":{"max":1},"speed":{"max":2},"sizeCurve":{"max":1},
            "colorHi":{"rgb":[[0,1,1,1]],"alpha":[[0,1]]}}])");
    const auto one = spawnStandardFireworkBurst(*free, 3);
    const QList<PreviewStandardFireworkSprite> moving = updateStandardFireworkParticles(*one, 0.4);
    ASSERT_EQ(moving.size(), 1);
    // The direction is random, so the distance from the centre is checked instead of x and y: 100
    // units per unit of speed, at speed 2 for 0.4 s, make 80.
    EXPECT_NEAR(std::hypot(moving[0].x, moving[0].y), 100.0 * 2.0 * 0.4, 1e-9);
}

// A particle's colour runs along the high gradient, blended toward the low one
// by its own random value when the emitter asks; it turns at its angular
// velocity from its start rotation. The seed gives the generator's first draw
// as that random value.
TEST(FireworkEmitters, ParticleColoursAndTurning)
{
    // The rotation has equal minimum and maximum, so its random draw cannot affect the result. The
    // low gradient has one key and therefore stays green at alpha 0.5 for the whole life.
    const QByteArray json = R"([{"bursts":[[0,1]],"life":{"max":2},"size":{"max":1},"sizeCurve":{"max":1},
        "rotation":{"mode":3,"min":0.25,"max":0.25},"angularVelocity":{"max":1.5},"colorRandom":true,
        "colorHi":{"rgb":[[0,1,0,0],[1,0,0,1]],"alpha":[[0,1],[1,0]]},
        "colorLo":{"rgb":[[0,0,1,0]],"alpha":[[0,0.5]]}}])";
    const auto effect = loadStandardFireworkEffect(json);
    ASSERT_TRUE(effect);
    constexpr quint32 seed = 4321;
    const auto burst = spawnStandardFireworkBurst(*effect, seed);
    ASSERT_EQ(burst->particles.size(), 1);
    const double u = burst->particles[0].random;
    // Scaling a 32-bit draw by 2^-32 maps it into [0, 1). Any draw made before this one while
    // spawning would shift the value and break the check.
    EXPECT_DOUBLE_EQ(u, double(std::mt19937(seed)()) * 0x1p-32);
    for (const double age : { 0.0, 0.5, 1.0 }) {
        SCOPED_TRACE(age);
        const QList<PreviewStandardFireworkSprite> sprites = updateStandardFireworkParticles(*burst, age);
        ASSERT_EQ(sprites.size(), 1);
        const PreviewStandardFireworkSprite& p = sprites[0];
        // The gradient runs over the particle's life of 2 s, so age 0.5 is position 0.25, where
        // the high colour is (0.75, 0, 0.25) with alpha 0.75.
        const float v = float(age / 2.0); // high: red to blue over the life, alpha 1 to 0
        // The random value weighs the high colour: 0 would give the low colour alone and 1 the
        // high one alone.
        EXPECT_NEAR(p.r, std::lerp(0.0f, 1.0f - v, float(u)), 1e-6);
        EXPECT_NEAR(p.g, std::lerp(1.0f, 0.0f, float(u)), 1e-6);
        EXPECT_NEAR(p.b, std::lerp(0.0f, v, float(u)), 1e-6);
        EXPECT_NEAR(p.a, std::lerp(0.5f, 1.0f - v, float(u)), 1e-6);
        EXPECT_DOUBLE_EQ(p.rotation, 0.25 + 1.5 * age);
    }

    // Without the blend the high gradient alone.
    QByteArray plain = json;
    // The replaced text must match the JSON above byte for byte; otherwise nothing is replaced and
    // the blend stays on.
    plain.replace("\"colorRandom\":true", "\"colorRandom\":false");
    // The test does not hold on to the effect past this statement, so the burst has to carry all
    // that later updates read.
    const auto high = spawnStandardFireworkBurst(*loadStandardFireworkEffect(plain), seed);
    const QList<PreviewStandardFireworkSprite> sprites = updateStandardFireworkParticles(*high, 0.5);
    ASSERT_EQ(sprites.size(), 1);
    EXPECT_NEAR(sprites[0].r, 0.75f, 1e-6);
    EXPECT_NEAR(sprites[0].g, 0.0f, 1e-6);
    EXPECT_NEAR(sprites[0].b, 0.25f, 1e-6);
    EXPECT_NEAR(sprites[0].a, 0.75f, 1e-6);
}

TEST(FireworkEmitters, RainbowSample)
{
    const auto effect = ourEffect();
    ASSERT_TRUE(effect);
    // Without an effect the result is a default sprite, recognisable by its Star material, and
    // outside the rainbow's life it is a sprite of size 0. Callers thus get a sprite in either
    // case and have to look at its size.
    EXPECT_EQ(sampleRainbowSprite(nullptr, 0.5).material, PreviewFireworkMaterial::Star);
    EXPECT_EQ(sampleRainbowSprite(effect.get(), -0.1).size, 0.0);
    EXPECT_EQ(sampleRainbowSprite(effect.get(), 1.1).size, 0.0);
    const PreviewStandardFireworkSprite s = sampleRainbowSprite(effect.get(), 0.55);
    EXPECT_EQ(s.material, PreviewFireworkMaterial::Rainbow);
    EXPECT_NEAR(s.size, 1100.0, 1e-9) << "full size after a fifth of its life";
    EXPECT_NEAR(s.a, 0.5f, 1e-6);
}

TEST(FireworkFrame, WindowsAndChoice)
{
    Fireworks f;
    // The standard window includes both ends: the firework at 10 s shows from 10.0 up to and
    // including 11.5.
    f.state.notes = { fireworkTouch(10.0) };
    EXPECT_FALSE(f.at(9.999).active);
    EXPECT_TRUE(f.at(10.0).active);
    EXPECT_TRUE(f.at(11.5).active);
    EXPECT_FALSE(f.at(11.5001).active);
    const PreviewFireworkFrame frame = f.at(10.5);
    // In the standard style the animation time is the plain time since the firework; the modern
    // style eases it.
    EXPECT_DOUBLE_EQ(frame.animationSeconds, 0.5);
    EXPECT_EQ(frame.center, touchPadCenter(QStringLiteral("B3")));
    EXPECT_EQ(frame.stageCenter, QPointF(270, 270));
    EXPECT_DOUBLE_EQ(frame.stageRadius, 270.0);
    EXPECT_FALSE(frame.warmUp);

    // A newer firework replaces the older; on equal times the later position wins.
    TimelineNoteMarker hold = fireworkTouch(9.0, "C");
    hold.kind = QStringLiteral("touch_hold");
    hold.endTime = 10.4;
    f.state.notes.append(hold);
    // At 10.3 the hold's end at 10.4 is still ahead, so the touch at 10.0 is shown although the
    // hold comes later in the list. Its start at 9.0 plays no part.
    EXPECT_DOUBLE_EQ(f.at(10.3).fireworkSeconds, 10.0);
    EXPECT_DOUBLE_EQ(f.at(10.45).fireworkSeconds, 10.4) << "a touch hold goes off at its end";
    f.state.notes = { fireworkTouch(10.0, "B3"), fireworkTouch(10.0, "E5") };
    EXPECT_EQ(f.at(10.2).center, touchPadCenter(QStringLiteral("E5")));
    // With E5 moved to (0, 0) it drops out of the choice altogether, and the older entry of the
    // tie is taken instead of an empty frame.
    f.state.notes[1].touchX = 0.0;
    f.state.notes[1].touchY = 0.0;
    EXPECT_EQ(f.at(10.2).center, touchPadCenter(QStringLiteral("B3"))) << "(0, 0) is no firework";
    hold.endTime = -1.0;
    f.state.notes = { hold };
    // 0.5 is 1.5 s after -1 and so still within an inclusive window; the firework is missing
    // because of its negative time, not because it has run out.
    EXPECT_FALSE(f.at(0.5).active);

    // The warm-up note: chosen before the chart starts, centred.
    TimelineNoteMarker warm = fireworkTouch(-0.15);
    warm.touchX = -1000000.0;
    warm.touchY = -1000000.0;
    f.state.notes = { warm };
    const PreviewFireworkFrame warming = f.at(0.0);
    EXPECT_TRUE(warming.active);
    EXPECT_TRUE(warming.warmUp);
    // The far-off coordinates mark the warm-up and are not used as a position; the firework is
    // placed at the stage centre. The same time on an ordinary pad shows nothing, as checked
    // below.
    EXPECT_EQ(warming.center, QPointF(270, 270));
    f.state.notes[0].firework = false;
    EXPECT_FALSE(f.at(0.0).active);
    f.state.notes = { fireworkTouch(-0.15) };
    EXPECT_FALSE(f.at(0.0).active) << "only the warm-up may have a negative time";
    // The runtime keeps its seed apart from the chart's notes; it is taken
    // after them, so it wins a tie with a chart firework as the last note would.
    warm.time = 9.85;
    // The warm-up ties with E5 at 9.85 and wins. Once E5 moves to 9.9 it is the newer one and is
    // taken, even though the warm-up is looked at last.
    f.state.notes = { fireworkTouch(9.85, "E5"), fireworkTouch(9.0) };
    f.state.warmupNotes = { warm };
    EXPECT_TRUE(f.at(10.0).warmUp);
    f.state.notes[0].time = 9.9;
    EXPECT_EQ(f.at(10.0).center, touchPadCenter(QStringLiteral("E5"))) << "a later chart firework is drawn";
    // Leaves the chart's note alone for the modern checks that follow.
    f.state.warmupNotes.clear();

    // The modern style's window is 1.1 s and ends inactive.
    f.state.notes = { fireworkTouch(10.0) };
    f.state.fireworkStyle = 1;
    EXPECT_TRUE(f.at(11.09).active);
    EXPECT_TRUE(f.at(11.09).fireworkVisible);
    // This end is exclusive, unlike the standard one. In doubles 11.1 - 10.0 comes out slightly
    // below 1.1, so comparing that bare difference with 1.1 would keep the firework active here.
    EXPECT_FALSE(f.at(11.1).active);
    EXPECT_FALSE(f.at(11.2).active);
}

TEST(FireworkFrame, SeedBrightnessAndTables)
{
    Fireworks f;
    f.state.notes = { fireworkTouch(10.0, "B3") };
    const quint32 seed = f.at(10.2).seed;
    EXPECT_EQ(f.at(10.9).seed, seed) << "the same firework, the same seed";
    // The seed depends on the firework's time and position and not on the playhead, so the
    // particles do not change from frame to frame or after a seek.
    EXPECT_EQ(seed, standardFireworkSeed(10.0, f.state.notes[0].touchX, f.state.notes[0].touchY));
    f.state.notes = { fireworkTouch(10.0, "B4") };
    EXPECT_NE(f.at(10.2).seed, seed);

    struct BrightnessCase {
        double in;
        double out;
    };
    // The input is held to 0.5 to 1.2, and those ends map to 0.5 and 1.0 with 1.0 mapping to 0.85.
    // Between the last two it is linear: 1.1 gives 0.85 + 0.5 * 0.15 = 0.925.
    for (const BrightnessCase& c : { BrightnessCase { 0.5, 0.5 }, BrightnessCase { 1.0, 0.85 },
             BrightnessCase { 1.2, 1.0 }, BrightnessCase { 0.2, 0.5 }, BrightnessCase { 3.0, 1.0 },
             BrightnessCase { 1.1, 0.925 } })
        EXPECT_NEAR(standardFireworkBrightness(c.in), c.out, 1e-12) << c.in;
    f.state.fireworkBrightness = 1.2;
    EXPECT_DOUBLE_EQ(f.at(10.2).brightness, 1.0);
    f.state.fireworkStyle = 1;
    EXPECT_DOUBLE_EQ(f.at(10.2).brightness, 1.2) << "the modern style keeps it";
    // The modern style leaves the seed at 0.
    EXPECT_EQ(f.at(10.2).seed, 0u);

    // Two points at x = 1 make a jump. Exactly at 1 the first of them counts, giving 3, and beyond
    // it the second starts the next segment, so 1.5 gives (7 + 5) / 2 = 6. Outside the table the
    // end values hold.
    const QList<FireworkTablePoint> table { { 0.0, 1.0 }, { 1.0, 3.0 }, { 1.0, 7.0 }, { 2.0, 5.0 } };
    struct TableCase {
        double x;
        double y;
    };
    for (const TableCase& c : { TableCase { -1.0, 1.0 }, TableCase { 0.5, 2.0 }, TableCase { 1.0, 3.0 },
             TableCase { 1.5, 6.0 }, TableCase { 9.0, 5.0 } })
        EXPECT_DOUBLE_EQ(interpolateFireworkTable(table, c.x), c.y) << c.x;

    // Eased time and the outer radius at the end of the modern window.
    const PreviewFireworkFrame frame = f.at(10.5);
    // The eased time runs ahead by up to 0.05 s, and the lead shrinks to 0 at the end of the
    // window: at 0.5 s it is about 0.027, giving 0.527.
    EXPECT_NEAR(frame.animationSeconds, 0.5 + 0.05 * (1.0 - 0.5 / 1.1), 1e-12);
    EXPECT_DOUBLE_EQ(frame.outerRadius, 1.06 * 270.0);
    // The rotation uses the time before easing: 35 * 0.5 = 17.5 degrees.
    EXPECT_DOUBLE_EQ(frame.rotationDegrees, 35.0 * 0.5);
    EXPECT_FALSE(frame.drawColorBallBig) << "no colour-ball image";
    EXPECT_TRUE(frame.drawFallbackColorBall);
}

TEST(ModernFirework, StarsGlowAndFlags)
{
    // Stars are still blank at 0.024 and blank again at 0.9851. A hidden star keeps its place in
    // the result with alpha and radius 0.
    for (const float t : { -1.0f, 0.0f, 0.024f, 0.9851f, 2.0f }) {
        for (const ModernFireworkStar& s : computeModernFireworkStars(t, 270.0f, 100.0f))
            EXPECT_TRUE(s.alpha == 0.0f && s.radius == 0.0f) << t;
    }
    int shown = 0;
    for (const ModernFireworkStar& s : computeModernFireworkStars(0.4f, 270.0f, 100.0f))
        shown += s.alpha > 0.0f ? 1 : 0;
    EXPECT_GT(shown, 10);
    const auto a = computeModernFireworkStars(0.4f, 270.0f, 0.0f);
    // A rotation of 1024 is a quarter turn from 0, which takes (x, y) to a point whose x is -y.
    const auto b = computeModernFireworkStars(0.4f, 270.0f, 1024.0f);
    bool turned = false;
    for (int i = 0; i < 32; ++i) {
        // Hidden stars are skipped, and the turned flag makes sure that at least one visible star
        // was compared.
        if (a[i].alpha > 0.0f) {
            EXPECT_NEAR(std::hypot(a[i].x, a[i].y), std::hypot(b[i].x, b[i].y), 1e-3) << "a quarter turn keeps distances";
            EXPECT_NEAR(b[i].x, -a[i].y, 1e-3);
            turned = true;
        }
    }
    EXPECT_TRUE(turned);

    const auto glow = computeModernFireworkGlowFields(0.2f);
    // Each ray takes two entries: the even one starts with its axis, and the odd one after it
    // starts with how far out the ray sits, which is 0 before the burst.
    for (int k = 0; k < 11; ++k)
        EXPECT_NEAR(std::hypot(glow[2 * k][0], glow[2 * k][1]), 1.0f, 1e-5) << "ray axes are unit vectors";
    const auto still = computeModernFireworkGlowFields(-1.0f);
    EXPECT_FLOAT_EQ(still[1][0], 0.0f) << "no burst yet: the rays sit at the centre";

    PreviewFireworkFrame frame;
    frame.fireworkVisible = true;
    frame.drawColorBallSmall = true;
    // The flags are combined bits. With the second argument false bit 8 is absent, while the
    // warm-up and the fallback ball bring in 16 and 32 next to the unchanged 1 and 4.
    EXPECT_EQ(modernFireworkRenderFlags(frame, true), 1 | 4 | 8);
    frame.warmUp = true;
    frame.drawFallbackColorBall = true;
    EXPECT_EQ(modernFireworkRenderFlags(frame, false), 1 | 4 | 16 | 32);
}

// The burst belongs to its key (effect, firework second, seed): a later frame of
// the same firework, or the same firework again after a seek back, draws the
// burst already made, and any change of the key makes a new one.
TEST(StandardFireworkNode, TheBurstIsKeptForItsKeyAndReusedAfterASeekBack)
{
    NodeFireworks f;
    ASSERT_TRUE(f.state.effectTextures.standardFirework.effect);
    const auto draw = [&f](QSGNode* previous, double t) { return f.draw(previous, t); };
    // The vertex total over all batches stands in for what is drawn; an equal total after the seek
    // shows that the geometry was refilled for the earlier time.
    const auto vertices = [](const StandardFireworkNode& node) {
        int count = 0;
        for (const auto& batch : node.batches)
            count += batch->geometry.vertexCount();
        return count;
    };

    // The root owns the node, while later draws pass the raw pointer. That works because an update
    // returns the same node, as the next checks confirm.
    std::unique_ptr<QSGNode> root(draw(nullptr, 10.2));
    auto* node = dynamic_cast<StandardFireworkNode*>(root.get());
    ASSERT_NE(node, nullptr);
    // Bursts are compared by pointer, so equality means that the burst was kept and not merely
    // spawned again with equal particles.
    const auto first = node->burst;
    ASSERT_TRUE(first) << "the first frame always spawns";
    const int early = vertices(*node);
    EXPECT_GT(early, 0);

    EXPECT_EQ(draw(node, 10.9), node) << "the node is reused";
    EXPECT_EQ(node->burst, first) << "a later frame of the same firework";
    EXPECT_EQ(draw(node, 10.2), node);
    EXPECT_EQ(node->burst, first) << "seen again after a seek back";
    EXPECT_EQ(vertices(*node), early) << "and drawn as the first time";

    // The second stays 10.0 and the effect is unchanged, so the new pad, through the seed, is what
    // changes the key.
    f.state.notes = { fireworkTouch(10.0, "B4") }; // another seed
    draw(node, 10.2);
    EXPECT_NE(node->burst, first);
    const auto second = node->burst;
    f.state.notes = { fireworkTouch(12.0, "B4") }; // another second
    draw(node, 12.2);
    EXPECT_NE(node->burst, second);
    const auto third = node->burst;
    // The content is equal but the object is not, and the key goes by the object. Note and
    // playhead stay as they were, so nothing else can cause the new burst.
    f.state.effectTextures.standardFirework.effect = ourEffect(); // another effect object
    draw(node, 12.2);
    EXPECT_NE(node->burst, third);
}

// The rainbow reaches c, the first rainbow sprite's size on the stage's scale
// held to the stage radius, and fades from 0.8 c to c, in every batch of the
// burst; once the rainbow is gone it reaches nowhere.
TEST(StandardFireworkNode, TheRainbowReachesItsSpritesSizeAndFadesOverItsOuterFifth)
{
    NodeFireworks f;
    ASSERT_TRUE(f.state.effectTextures.standardFirework.effect);
    std::unique_ptr<QSGNode> root;
    enum Reach { Sprite, Radius, Nowhere };
    const struct {
        double age;
        Reach reach;
    } cases[] = { { 0.1, Sprite }, { 0.55, Radius }, { 1.3, Nowhere } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        QSGNode* node = f.draw(root.get(), 10.0 + c.age);
        // The root takes the node after the first draw only. Later draws return the node it
        // already owns, and resetting it to that same pointer would delete the node.
        if (!root)
            root.reset(node);
        auto* firework = dynamic_cast<StandardFireworkNode*>(node);
        ASSERT_NE(firework, nullptr);
        double size = 0.0;
        // Works out the expected size from the node's own burst at the same age, taking the first
        // rainbow sprite. With none left the size stays 0, and so does the reach.
        for (const PreviewStandardFireworkSprite& s : updateStandardFireworkParticles(*firework->burst, c.age)) {
            if (s.material == PreviewFireworkMaterial::Rainbow) {
                size = s.size;
                break;
            }
        }
        // The square's side of 540 stands for 2000 units, so a size of 1100 becomes 297 and is
        // held to the radius of 270.
        const double scaled = size * 2.0 * 270.0 / 2000.0;
        const double reach = c.reach == Radius ? 270.0 : scaled;
        // Confirms that the age really falls into the intended case, so a changed emitter file
        // cannot turn two cases into the same one unnoticed.
        switch (c.reach) {
        case Sprite:
            EXPECT_TRUE(scaled > 100.0 && scaled < 270.0) << scaled;
            break;
        case Radius:
            EXPECT_GT(scaled, 270.0);
            break;
        case Nowhere:
            EXPECT_EQ(size, 0.0) << "no rainbow sprite left";
            break;
        }
        for (const auto& batch : firework->batches) {
            SCOPED_TRACE(int(batch->material.kind));
            // Compared as floats because 10.0 + age - 10.0 need not give back the exact age. At
            // full radius the fade runs from 216 to 270.
            EXPECT_FLOAT_EQ(batch->material.rainbowFadeEnd, float(reach));
            EXPECT_FLOAT_EQ(batch->material.rainbowFadeStart, float(0.8 * reach));
        }
    }
}
