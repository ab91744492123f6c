/*
 * Maps a position on the inner clock to the pose of each picture in the wipe. innerFrame turns a
 * video frame into that position, and the other functions take it as lf and pick a stage by fixed
 * limits. The stages interlock: everything has settled by 58, the hold band and the chip have
 * faded out by 105, and from there to 123 the plates move apart. The functions share no state, so
 * frames can be asked for in any order.
 */
#include "intro/DarovuWipe.h"

#include "intro/IntroEasing.h"

#include <array>

namespace vorlane::video_export {

namespace {

using easing::lerp;

constexpr QPointF kBaseOffset(1200.0, 750.0);
constexpr QPointF kOvershoot(50.0, 30.0);
// A quarter of the overshoot, on the other side of the resting place.
constexpr QPointF kBounceBack(-12.5, -7.5);
constexpr double kSlideDiagonal = 1200.0;
constexpr double kSlideExitDiagonal = 1100.0;

QPointF lerpPoint(QPointF a, QPointF b, double t)
{
    return { lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t) };
}

struct EnterKey {
    double t, rotation, scale, opacity;
};
// Times are shares of the 37 entry frames. They must rise strictly from 0 to 1, since segment()
// divides by the gap between neighbours. The last row equals the resting pose, so nothing jumps at
// 46.
constexpr std::array<EnterKey, 10> kChipEnter { {
    { 0.0, -180.0, 4.5, 0.0 },
    { 0.05, -170.0, 4.3, 0.55 },
    { 0.18, -140.0, 3.6, 0.85 },
    { 0.32, -100.0, 2.5, 0.95 },
    { 0.48, -55.0, 1.4, 1.0 },
    { 0.62, -22.0, 0.96, 1.0 },
    { 0.74, -8.0, 0.91, 1.0 },
    { 0.86, -2.0, 0.97, 1.0 },
    { 0.94, 0.0, 1.015, 1.0 },
    { 1.0, 0.0, 1.0, 1.0 },
} };

struct ExitKey {
    double t, scale, opacity;
};
// Shares of the 25 exit frames. Opacity reaches 0 at 0.32, which is 97 + 8 = 105, just as the
// plates begin to leave.
constexpr std::array<ExitKey, 5> kChipExit { {
    { 0.0, 1.0, 1.0 },
    { 0.12, 1.35, 0.55 },
    { 0.22, 1.7, 0.22 },
    { 0.32, 2.05, 0.0 },
    { 1.0, 4.6, 0.0 },
} };

// The segment of a key list that holds t (clamped to the list).
template <typename Key, std::size_t N> std::pair<const Key*, double> segment(const std::array<Key, N>& keys, double t)
{
    t = easing::unit(t);
    // Yields the earlier key and the share of the way to the next: t = 0.1 in kChipEnter lies
    // between 0.05 and 0.18, so the share is about 0.38. Callers read key[1], so the pointer must
    // never be the last key.
    for (std::size_t i = 1; i < N; ++i) {
        if (t <= keys[i].t)
            return { &keys[i - 1], (t - keys[i - 1].t) / (keys[i].t - keys[i - 1].t) };
    }
    return { &keys[N - 2], 1.0 };
}

} // namespace

double DarovuWipe::innerFrame(int frame, int cycleStartFrame, int enterTrimFrames, int cycleSpanFrames)
{
    if (cycleStartFrame < 0)
        return -1.0;
    const int span = cycleSpanFrames > 0 ? cycleSpanFrames : kInnerFrames;
    // The trim is added after scaling and so counts inner frames, not video frames. Start 100,
    // span 60, no trim: frame 130 gives 30 x 123 / 60 = 61.5.
    return double(frame - cycleStartFrame) * kInnerFrames / span + enterTrimFrames;
}

double DarovuWipe::baseFactor(double lf)
{
    if (lf < 10.0)
        return 1.0;
    if (lf < 58.0)
        return 1.0 - easing::easeOutQuart((lf - 10.0) / 48.0);
    if (lf < 105.0)
        return 0.0;
    if (lf < 123.0)
        return (lf - 105.0) / 18.0;
    return 1.0;
}

QPointF DarovuWipe::baseOffset(double lf)
{
    return -kBaseOffset * baseFactor(lf);
}

QPointF DarovuWipe::plateOffset(double lf, int enterFrames)
{
    const QPointF away = -kBaseOffset;
    if (lf < 10.0)
        return away;
    // With 42 enter frames the overshoot peaks at 37.3, the bounce at 45.7 and rest comes at 52.
    // These branches run before the exit test, so enterFrames must be above 0 and at most 95, or
    // the entry would cut into the exit.
    const double t = (lf - 10.0) / enterFrames;
    if (t < 0.65)
        return lerpPoint(away, kOvershoot, easing::easeOutQuart(t / 0.65));
    if (t < 0.85)
        return lerpPoint(kOvershoot, kBounceBack, (t - 0.65) / 0.2);
    if (t < 1.0)
        return lerpPoint(kBounceBack, QPointF(), (t - 0.85) / 0.15);
    if (lf < 105.0)
        return {};
    if (lf < 123.0)
        return away * ((lf - 105.0) / 18.0);
    return away;
}

QPointF DarovuWipe::holdOffset(double lf)
{
    if (lf < 10.0)
        return { kSlideDiagonal, -kSlideDiagonal };
    if (lf < 55.0) {
        const double rest = 1.0 - easing::easeOutQuint((lf - 10.0) / 45.0);
        // x and y keep opposite signs throughout, so the band enters from the top right and leaves
        // to the bottom left.
        return { kSlideDiagonal * rest, -kSlideDiagonal * rest };
    }
    if (lf < 95.0)
        return {};
    if (lf < 105.0) {
        const double e = easing::easeInQuart((lf - 95.0) / 10.0);
        return { -kSlideExitDiagonal * e, kSlideExitDiagonal * e };
    }
    return { -kSlideExitDiagonal, kSlideExitDiagonal };
}

double DarovuWipe::holdOpacity(double lf)
{
    if (lf < 10.0)
        return 0.0;
    if (lf < 55.0) {
        const double t = (lf - 10.0) / 45.0;
        // The fade-in takes 0.18 x 45 = 8.1 frames, much less than the slide it accompanies.
        return t < 0.18 ? t / 0.18 : 1.0;
    }
    if (lf < 95.0)
        return 1.0;
    if (lf < 105.0)
        return 1.0 - (lf - 95.0) / 10.0;
    return 0.0;
}

DarovuChip DarovuWipe::chip(bool running, double lf)
{
    // The flag is needed because the -1 of an idle clock would otherwise match the next test and
    // give a rotation of -180.
    if (!running)
        return { 0.0, 4.5, 0.0 };
    if (lf < 9.0)
        return { -180.0, 4.5, 0.0 };
    if (lf < 46.0) {
        const auto [key, u] = segment(kChipEnter, (lf - 9.0) / 37.0);
        const EnterKey& next = key[1];
        return { lerp(key->rotation, next.rotation, u), lerp(key->scale, next.scale, u),
            lerp(key->opacity, next.opacity, u) };
    }
    if (lf < 97.0)
        return { 0.0, 1.0, 1.0 };
    if (lf < 122.0) {
        const auto [key, u] = segment(kChipExit, (lf - 97.0) / 25.0);
        const ExitKey& next = key[1];
        return { 0.0, lerp(key->scale, next.scale, u), lerp(key->opacity, next.opacity, u) };
    }
    return { 0.0, 4.6, 0.0 };
}

} // namespace vorlane::video_export
