/*
 * Checks how a binder pairs a live chart scene with a frame state and reports changes. It counts
 * as bound only while it has both, so one signal follows the scene pointer and the other the
 * moment the pair becomes complete or breaks; when both are due, the scene signal comes first. The
 * binder does not own the scene but watches for its destruction, which empties it of both parts.
 * Unbinding drops the scene alone, while clearing drops both.
 */
#include "export/cover/CoverFrameSceneBinder.h"

#include "preview/runtime/frame/PreviewFrameState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using vorlane::cover_export::CoverFrameSceneBinder;

namespace {

// Records the binder's signals in the order they came.
struct SignalLog {
    // Both lambdas write through this, so the log must stay where it was built. Everything lives
    // on one thread, so the slots run during the emit and the list keeps the true order.
    explicit SignalLog(CoverFrameSceneBinder& binder)
    {
        QObject::connect(&binder, &CoverFrameSceneBinder::liveChartSceneChanged, &context,
            [this] { lines << QStringLiteral("scene"); });
        QObject::connect(&binder, &CoverFrameSceneBinder::liveChartSceneBoundChanged, &context,
            [this] { lines << QStringLiteral("bound"); });
    }
    // Empties the list as it returns it, so each check sees only the signals since the previous
    // one.
    QStringList take()
    {
        QStringList out = lines;
        lines.clear();
        return out;
    }
    QStringList lines;
    // Scenes on the stack may outlive the log; its connections end with it.
    QObject context;
};

TEST(CoverFrameSceneBinder, BindingTheCurrentSceneAgainEmitsNothing)
{
    CoverFrameSceneBinder binder;
    vorlane::preview::scene::PreviewFrameState state;
    SignalLog log(binder);
    QObject scene;
    binder.setFrameState(&state);
    EXPECT_TRUE(log.take().isEmpty()) << "a frame state without a scene changes nothing";
    binder.bindLiveChartScene(&scene);
    EXPECT_EQ(log.take(), QStringList({ u"scene"_s, u"bound"_s }));
    EXPECT_TRUE(binder.liveChartSceneBound());
    binder.bindLiveChartScene(&scene);
    EXPECT_TRUE(log.take().isEmpty());
}

TEST(CoverFrameSceneBinder, TheDestroyedWatchMovesToTheNewScene)
{
    CoverFrameSceneBinder binder;
    vorlane::preview::scene::PreviewFrameState state;
    auto first = std::make_unique<QObject>();
    QObject second;
    binder.setFrameState(&state);
    binder.bindLiveChartScene(first.get());
    SignalLog log(binder);
    binder.bindLiveChartScene(&second);
    // The pair stays complete while one scene replaces another, so no bound signal comes.
    EXPECT_EQ(log.take(), QStringList({ u"scene"_s }));
    // A watch left on the old scene would fire here and wipe the new binding.
    first.reset();
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(binder.liveChartScene(), &second);
    EXPECT_TRUE(binder.liveChartSceneBound());
}

TEST(CoverFrameSceneBinder, DestroyingTheBoundSceneEmptiesTheBinder)
{
    CoverFrameSceneBinder binder;
    vorlane::preview::scene::PreviewFrameState state;
    auto scene = std::make_unique<QObject>();
    binder.setFrameState(&state);
    binder.bindLiveChartScene(scene.get());
    SignalLog log(binder);
    scene.reset();
    EXPECT_EQ(log.take(), QStringList({ u"scene"_s, u"bound"_s }));
    EXPECT_EQ(binder.liveChartScene(), nullptr);
    EXPECT_EQ(binder.boundFrameState(), nullptr);

    // A later bind needs the frame state again.
    QObject next;
    binder.bindLiveChartScene(&next);
    // The scene pointer changed, but without a frame state the pair is incomplete; the bound
    // signal comes when the state returns below.
    EXPECT_EQ(log.take(), QStringList({ u"scene"_s }));
    EXPECT_FALSE(binder.liveChartSceneBound());
    binder.setFrameState(&state);
    EXPECT_EQ(log.take(), QStringList({ u"bound"_s }));
}

TEST(CoverFrameSceneBinder, OnlyTheCurrentSceneCanUnbind)
{
    CoverFrameSceneBinder binder;
    vorlane::preview::scene::PreviewFrameState state;
    QObject replaced;
    QObject current;
    binder.setFrameState(&state);
    binder.bindLiveChartScene(&current);
    SignalLog log(binder);
    binder.unbindLiveChartScene(&replaced);
    // Null is not the current scene either, so it must not act as a request to unbind whatever is
    // there.
    binder.unbindLiveChartScene(nullptr);
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(binder.liveChartScene(), &current);

    binder.unbindLiveChartScene(&current);
    EXPECT_EQ(log.take(), QStringList({ u"scene"_s, u"bound"_s }));
    EXPECT_EQ(binder.boundFrameState(), &state) << "unbinding keeps the frame state";
}

TEST(CoverFrameSceneBinder, ClearingForgetsBothAndStopsWatching)
{
    CoverFrameSceneBinder binder;
    vorlane::preview::scene::PreviewFrameState state;
    auto scene = std::make_unique<QObject>();
    binder.setFrameState(&state);
    binder.bindLiveChartScene(scene.get());
    SignalLog log(binder);
    binder.clearLiveChartScene();
    EXPECT_EQ(log.take(), QStringList({ u"scene"_s, u"bound"_s }));
    // With the watch gone, the scene's end sends nothing, and clearing an empty binder is silent
    // too.
    scene.reset();
    binder.clearLiveChartScene();
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(binder.boundFrameState(), nullptr);
}

} // namespace
