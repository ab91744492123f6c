/*
 * Compares helpers of the playback runtime with fixed expected values: editor line spacing and
 * font, rate presets and labels, the metadata folder and text hash, and the gate for timeline
 * commands. The table cases are independent of each other. The gate tests are not: the gate keeps
 * an epoch, a revision and the sequence numbers issued and accepted, so the order of calls decides
 * which token passes.
 */
#include "app/runtime/playback/EditorFont.h"
#include "app/runtime/playback/RatePresets.h"
#include "app/runtime/playback/TimelineCommandGate.h"
#include "preview/runtime/hud/BuiltInFonts.h"
#include "timeline/waveform/WaveformPaths.h"

#include <QFont>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vorlane::runtime;
using vorlane::TimelineCommandToken;

// Spacing is not proportional to the point size: at factor 1 a size of 12 gives 2 and 40 gives 6,
// while 20 at factor 5 gives 20, or 4 per unit of factor. Zero and negative factors give 0, so
// lines are not pulled together.
TEST(EditorLineSpacing, ExtraSpacingFollowsPointSizeAndFactor)
{
    struct Case {
        int size;
        double factor;
        int expected;
    };
    const Case cases[] = {
        { 12, 1.0, 2 },
        { 40, 1.0, 6 },
        { 5, 2.0, 2 },
        { 12, 0.0, 0 },
        { 12, -3.0, 0 },
        { 20, 5.0, 20 },
        { 1, 1.5, 2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(editorExtraLineSpacing(c.size, c.factor), c.expected) << c.size << " x " << c.factor;
}

// 2.5 lies midway between 2 and 3 and goes to 2, while 4.1 goes to 5, so 4 is not one of the
// factors. Input above the range ends at 5; zero and negative input ends at 1.
TEST(EditorLineSpacing, SnapsToNearestFactorWithTiesToTheSmaller)
{
    const std::pair<double, double> cases[] = {
        { 1.2, 1.0 },
        { 1.25, 1.0 },
        { 2.6, 3.0 },
        { 9.0, 5.0 },
        { 2.5, 2.0 },
        { 4.1, 5.0 },
        { 0.0, 1.0 },
        { -7.0, 1.0 },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_DOUBLE_EQ(snapEditorLineSpacingFactor(input), expected) << input;
}

TEST(EditorFontChoice, UnknownFamilyKeepsAMonospaceFontAndPositiveSizeApplies)
{
    const QFont font = editorFont(QStringLiteral("  NoSuchFamilyAnywhere  "), 13);
    EXPECT_EQ(font.family(), vorlane::preview::builtInFont(vorlane::preview::BuiltInFace::Monospace).family)
        << "the built-in monospace face stands for the editor's own font";
    EXPECT_EQ(font.pointSize(), 13);
    EXPECT_TRUE(font.fixedPitch());
    EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
    // Qt returns -1 from pointSizeF for a font sized in pixels, so size 0 must still leave a font
    // sized in points.
    const QFont unsized = editorFont(QString(), 0);
    EXPECT_GT(unsized.pointSizeF(), 0.0);
}

TEST(RatePresetSteps, StepSnapAndClamp)
{
    struct Case {
        int direction;
        double current;
        double expected;
    };
    const Case cases[] = {
        { +1, 1.0, 1.25 },
        { +1, 2.0, 2.0 },
        { -1, 0.25, 0.25 },
        { 0, 1.1, 1.0 },
        { +1, 1.1, 1.25 },
        { -1, 1.0, 0.75 },
        { 0, 0.625, 0.5 },
        { +1, 9.0, 2.0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(nextRatePreset(c.direction, c.current), c.expected) << c.direction << " from " << c.current;
}

TEST(RateLabels, MultiplierAndPlaybackRateTexts)
{
    EXPECT_EQ(multiplierLabel(2.0), QStringLiteral("2x"));
    EXPECT_EQ(multiplierLabel(1.5), QStringLiteral("1.5x"));
    EXPECT_EQ(multiplierLabel(0.0), QStringLiteral("0x"));
    EXPECT_EQ(multiplierLabel(1e-14), QStringLiteral("0x"));
    EXPECT_EQ(multiplierLabel(-3.0), QStringLiteral("-3x"));

    EXPECT_EQ(playbackRateLabel(1.0), QStringLiteral("1x"));
    EXPECT_EQ(playbackRateLabel(1.25), QStringLiteral("1.25x"));
    EXPECT_EQ(playbackRateLabel(0.5), QStringLiteral("0.5x"));
    EXPECT_EQ(playbackRateLabel(10.0), QStringLiteral("10x"));
}

TEST(RuntimeFileHelpers, MetaDirectoryAndHash)
{
    EXPECT_TRUE(vorlane::waveform::metaDirectoryFor(QString()).isEmpty());
    EXPECT_EQ(vorlane::waveform::metaDirectoryFor(QStringLiteral("/charts/song/maidata.txt")),
        QStringLiteral("/charts/song/.vorlane"));
    EXPECT_EQ(vorlane::waveform::sha256OfUtf8(QStringLiteral("abc")).toHex(),
        QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST(TimelineCommandGateTokens, EachTokenRunsAtMostOnceAndInOrder)
{
    TimelineCommandGate gate(7);
    gate.setRevision(3);
    const TimelineCommandToken first = gate.issue();
    const TimelineCommandToken second = gate.issue();
    EXPECT_EQ(first, (TimelineCommandToken { 7, 3, 1 }));

    // Accepting sequence 2 moves the accepted mark past 1, which voids the first token although it
    // was not presented before. Sequence 99 fails at the other end, as two tokens were issued.
    EXPECT_TRUE(gate.accept(second));
    EXPECT_FALSE(gate.accept(second)) << "presented twice";
    EXPECT_FALSE(gate.accept(first)) << "older than an accepted one";
    EXPECT_FALSE(gate.accept(TimelineCommandToken { 7, 3, 0 }));
    EXPECT_FALSE(gate.accept(TimelineCommandToken { 7, 3, 99 })) << "never issued";
}

TEST(TimelineCommandGateTokens, RevisionChangeAndRetirementVoidOutstandingTokens)
{
    TimelineCommandGate gate(1);
    const TimelineCommandToken beforeEdit = gate.issue();
    gate.setRevision(2);
    EXPECT_FALSE(gate.accept(beforeEdit));
    const TimelineCommandToken afterEdit = gate.issue();
    const TimelineCommandToken pending = gate.issue();
    EXPECT_TRUE(gate.accept(afterEdit));

    // Retiring moves the epoch from 1 to 2 and counts the issued tokens as accepted, which voids
    // the pending one.
    gate.retire();
    EXPECT_FALSE(gate.accept(pending));
    EXPECT_EQ(gate.epoch(), 2u);
    EXPECT_EQ(gate.accepted(), gate.issued());
    // A token of the old epoch stays refused even when the sequence would fit.
    EXPECT_FALSE(gate.accept(TimelineCommandToken { 1, 2, gate.issued() + 1 }));
}
