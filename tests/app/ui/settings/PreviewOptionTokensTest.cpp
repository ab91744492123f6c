/*
 * Pins how preview options are read from and written to their stored form: mode tokens, a distance
 * token, a layout scale and the four timing offsets. The tests are mostly tables of input and
 * expected result, and where a writer exists its output is fed back to the reader. Across them
 * input that can't be used gives a default or the nearest permitted value, not an error.
 */
#include "app/ui/settings/PreviewOptionTokens.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;
namespace rt = vorlane::runtime;

namespace vorlane {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// TimingOffsets; in the anonymous namespace below it would not be used for failure messages.
void PrintTo(const TimingOffsets& offsets, std::ostream* out)
{
    QString text;
    // The temporary QDebug ends with this statement, so the text is complete before it goes to the
    // stream.
    QDebug(&text) << offsets;
    *out << text.toStdString();
}
} // namespace vorlane

namespace {

TEST(PreviewOptionTokensTest, CenterDisplayModeReadsTokensAndAliases)
{
    struct Case {
        QString token;
        int mode;
    };
    // Tokens are trimmed and compared without case, yet inner blanks count: "Achievement(+)
    // Finale" gives 7, while "achievement(+)finale" is unknown and gives 0, the same as "off".
    const Case cases[] = {
        { u"off"_s, 0 },
        { u"combo"_s, 1 },
        { u"COMBO"_s, 1 },
        { u"achievement_dx_plus"_s, 2 },
        { u"achievement_plus"_s, 2 },
        { u"  ACHIEVEMENT(+) "_s, 2 },
        { u"achievement_dx_minus_100"_s, 3 },
        { u"achievement_minus_100"_s, 3 },
        { u"achievement_dx_minus_101"_s, 4 },
        { u"achievement_minus_101"_s, 4 },
        { u"dx_score_plus"_s, 5 },
        { u"dx_score_minus"_s, 6 },
        { u"achievement_finale_plus"_s, 7 },
        { u"Achievement(+) Finale"_s, 7 },
        { u"achievement"_s, 0 },
        { u""_s, 0 },
        { u"achievement(+)finale"_s, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::parseCenterDisplayMode(c.token), c.mode) << c.token.toStdString();
}

TEST(PreviewOptionTokensTest, CenterDisplayTokensRoundTrip)
{
    // Only this direction is lossless. Mode 2 can be read from "achievement_plus" but is written
    // as "achievement_dx_plus", so an alias does not survive a rewrite.
    for (int mode = 0; mode <= 7; ++mode)
        EXPECT_EQ(rt::parseCenterDisplayMode(rt::centerDisplayModeToken(mode)), mode);
    EXPECT_EQ(rt::centerDisplayModeToken(2), "achievement_dx_plus"_L1);
    EXPECT_EQ(rt::centerDisplayModeToken(9), "off"_L1);
    EXPECT_EQ(rt::centerDisplayModeToken(-1), "off"_L1);
}

TEST(PreviewOptionTokensTest, TapJudgeTextDistance)
{
    struct Case {
        QString token;
        int distance;
    };
    // An unknown or empty token falls back to 0, the same as "inner".
    const Case cases[] = {
        { u"inner"_s, 0 },
        { u"middle"_s, 1 },
        { u" Mid"_s, 1 },
        { u"outer"_s, 2 },
        { u"FAR"_s, 2 },
        { u"left"_s, 0 },
        { u""_s, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::parseTapJudgeTextDistance(c.token), c.distance) << c.token.toStdString();
}

TEST(PreviewOptionTokensTest, LayoutSquareScaleSnapsToTheGrid)
{
    struct Case {
        double in;
        double out;
    };
    // The grid runs from 0.5 to 1.0 in steps of 0.05: 0.62 is 12.4 steps, so it goes to 12 steps,
    // 0.6. The midpoint 0.625 is exact in binary and goes up, while 0.575 is stored slightly below
    // its midpoint and goes down to 0.55. Rewriting the arithmetic can flip that row.
    const Case cases[] = {
        { 0.62, 0.6 },
        { 0.625, 0.65 },
        { 0.3, 0.5 },
        { 7.0, 1.0 },
        { 0.5749, 0.55 },
        { 0.5751, 0.6 },
        { 1.02, 1.0 },
        { 0.49, 0.5 },
        { 0.575, 0.55 },
        { 0.95, 0.95 },
    };
    // A multiple of 0.05 may differ from the literal in its last bits, hence the tolerance.
    for (const Case& c : cases)
        EXPECT_NEAR(rt::normalizeLayoutSquareScale(c.in), c.out, 1e-12) << c.in;
}

TEST(PreviewOptionTokensTest, TimingOffsetsReadOnlyNumbers)
{
    EXPECT_EQ(rt::readTimingOffsets(QJsonDocument::fromJson(R"({"audio_offset_seconds": "0.1"})").object()),
        vorlane::TimingOffsets());
    EXPECT_EQ(rt::readTimingOffsets(QJsonObject()), vorlane::TimingOffsets());

    const vorlane::TimingOffsets read = rt::readTimingOffsets(QJsonDocument::fromJson(
        R"({"audio_offset_seconds": 0.1, "display_offset_seconds": -0.02, "judge_offset_seconds": true,
            "answer_offset_seconds": 0.25, "other": 3})")
                                                                  .object());
    // The initialisers stand in the order audio, display, judge, answer. The boolean for judge is
    // not turned into 1 but leaves 0.0, and the unknown key is ignored.
    EXPECT_EQ(read, (vorlane::TimingOffsets { 0.1, -0.02, 0.0, 0.25 }));
}

TEST(PreviewOptionTokensTest, TimingOffsetsWriteAllFourFiniteKeys)
{
    const QJsonObject zeros = rt::timingOffsetsToJson(vorlane::TimingOffsets());
    // QJsonObject keeps its keys sorted, so this list is alphabetical and not in field order.
    EXPECT_EQ(zeros.keys(),
        QStringList({ u"answer_offset_seconds"_s, u"audio_offset_seconds"_s, u"display_offset_seconds"_s,
            u"judge_offset_seconds"_s }));

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // JSON has no infinity or NaN, so the writer must replace them by 0. Each key must still hold
    // a number afterwards, not null.
    const vorlane::TimingOffsets odd { inf, 0.5, nan, -inf };
    const QJsonObject written = rt::timingOffsetsToJson(odd);
    EXPECT_EQ(rt::readTimingOffsets(written), (vorlane::TimingOffsets { 0.0, 0.5, 0.0, 0.0 }));
    for (const QString& key : written.keys())
        EXPECT_TRUE(written.value(key).isDouble()) << key.toStdString();

    // The in-place function follows the same rule as the writer: finite values stay, others become
    // 0.
    vorlane::TimingOffsets sanitized = odd;
    rt::sanitizeTimingOffsets(sanitized);
    EXPECT_EQ(sanitized, (vorlane::TimingOffsets { 0.0, 0.5, 0.0, 0.0 }));
}

} // namespace
