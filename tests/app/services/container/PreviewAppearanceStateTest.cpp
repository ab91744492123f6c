/*
 * Checks that the setters of the preview appearance state return whether the value changed, and
 * that a change emits the general signal first and the specific one after it. A call that changes
 * nothing emits nothing. Skin names compare without regard to case, while the intro sound compares
 * exactly.
 */
#include "app/services/PreviewAppearanceState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::PreviewAppearanceState;

namespace {

// All four signals write into one list, which shows their order relative to each other; separate
// spies would not. The list is captured by reference and must be alive whenever the state emits.
void recordSignals(PreviewAppearanceState& state, QStringList& log)
{
    QObject::connect(&state, &PreviewAppearanceState::changed, [&] { log << u"changed"_s; });
    QObject::connect(&state, &PreviewAppearanceState::skinChanged, [&] { log << u"skin"_s; });
    QObject::connect(&state, &PreviewAppearanceState::judgeEffectStyleChanged, [&] { log << u"judge"_s; });
    QObject::connect(&state, &PreviewAppearanceState::introSoundChanged, [&] { log << u"intro"_s; });
}

} // namespace

TEST(PreviewAppearanceState, SkinComparesIgnoringCase)
{
    struct Step {
        QString name;
        bool changes;
        QString skinAfter;
        bool dxAfter;
    };
    // Applied in order to one state that starts at "skinSD".
    const QList<Step> steps {
        { u"SKINsd"_s, false, u"skinSD"_s, false },
        { u"SKINdx"_s, true, u"SKINdx"_s, true },
        { u"skindx"_s, false, u"SKINdx"_s, true },
        { u"custom"_s, true, u"custom"_s, false },
        { u"custom"_s, false, u"custom"_s, false },
    };
    PreviewAppearanceState state;
    EXPECT_EQ(state.skin, u"skinSD"_s);
    QStringList log;
    recordSignals(state, log);
    for (const Step& step : steps) {
        log.clear();
        EXPECT_EQ(state.setSkin(step.name), step.changes) << qPrintable(step.name);
        // A name that differs only in case leaves the stored spelling alone: after "SKINdx",
        // setting "skindx" returns false and the skin still reads "SKINdx".
        EXPECT_EQ(state.skin, step.skinAfter);
        EXPECT_EQ(state.dxSkin, step.dxAfter);
        EXPECT_EQ(log, step.changes ? (QStringList { u"changed"_s, u"skin"_s }) : QStringList {});
    }
}

TEST(PreviewAppearanceState, JudgeStyleAndIntroSound)
{
    PreviewAppearanceState state;
    QStringList log;
    recordSignals(state, log);
    // Style 0 is the starting value, so setting it is not a change.
    EXPECT_FALSE(state.setJudgeEffectStyle(0));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(state.setJudgeEffectStyle(1));
    EXPECT_EQ(log, (QStringList { u"changed"_s, u"judge"_s }));
    log.clear();
    EXPECT_FALSE(state.setIntroSound(QString()));
    EXPECT_TRUE(state.setIntroSound(u"intro.wav"_s));
    EXPECT_FALSE(state.setIntroSound(u"intro.wav"_s));
    EXPECT_TRUE(state.setIntroSound(u"Intro.wav"_s)); // exact comparison
    // Four calls were made, but the two refused ones add nothing, which leaves two pairs.
    EXPECT_EQ(log, (QStringList { u"changed"_s, u"intro"_s, u"changed"_s, u"intro"_s }));
}
