/*
 * Drives a volume-settings model against a scripted surface and a fake audio runtime, checking the
 * rows it exposes and the sounds it asks for. The fixture gives the model the address of its
 * surface pointer, so a test can take the surface away mid-run by clearing `slot`. The fake
 * runtime is made by a factory the model calls when an audition is due, and the fixture counts the
 * runtimes and keeps a guarded pointer to the latest. Auditions wait on a timer, so the tests let
 * it run out before they read the recorded calls.
 */
#include "app/ui/tools/AudioSettingsModel.h"

#include "app/ui/assets/AssetPaths.h"

#include "ScriptedPreviewSurface.h"
#include "runtime/playback/coordinator/RecordingPorts.h"

#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using vorlane::ui::AudioSettingsModel;

namespace {

struct Row {
    int percent;
    bool muted;
    friend bool operator==(const Row&, const Row&) = default;
};

// Keys the rows by channel so that assertions do not depend on their order. Two rows with one key
// would merge here, so a size of 11 also shows that the keys are distinct.
QMap<QString, Row> rows(const AudioSettingsModel& model)
{
    QMap<QString, Row> result;
    for (const QVariant& value : model.channels()) {
        const QVariantMap row = value.toMap();
        result.insert(
            row.value(u"key"_s).toString(), { row.value(u"percent"_s).toInt(), row.value(u"muted"_s).toBool() });
    }
    return result;
}

class AudioSettingsModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sfx.isValid());
        test::writeFileBytes(QDir(sfx.path()).filePath(u"answer.wav"_s), test::silentWaveBytes(0.1));
        slot = &surface;
    }

    // The lambda captures the fixture, so a model holding it must not outlive the test. `ready` is
    // set before the runtime is returned, so the model sees `backendReady` from its first look.
    ui::AuditionRuntimeFactory recordingFactory()
    {
        return [this](QObject* parent, std::function<void(const preview_audio::PreviewAudioCompletion&)> done) {
            auto* runtime = new FakeAudioRuntime(parent);
            QObject::connect(runtime, &FakeAudioRuntime::commandCompleted, runtime, std::move(done));
            runtime->ready = backendReady;
            ++created;
            audio = runtime;
            return runtime;
        };
    }

    // The settle timer has run out (or was never started).
    static bool settled(const AudioSettingsModel& model)
    {
        // The search goes by type alone, so the settle timer has to be the first QTimer found
        // below the model. The wait serves events, without which the timer could not fire.
        const QTimer* timer = model.findChild<QTimer*>();
        return timer == nullptr || QTest::qWaitFor([timer] { return !timer->isActive(); }, 5000);
    }

    // Level updates are left out, so the positions used in the tests count loads, stops and
    // auditions. Once the runtime is destroyed the list is empty.
    QStringList playCalls() const
    {
        QStringList calls;
        if (audio) {
            for (const QString& call : audio->calls) {
                if (!call.startsWith(u"applyLevels"_s))
                    calls << call;
            }
        }
        return calls;
    }

    QTemporaryDir sfx;
    test::ScopedEnv sfxDir { "VORLANE_PREVIEW_SFX_DIR", QByteArray() };
    test::ScriptedPreviewSurface surface;
    PreviewSurface* slot = nullptr;
    // Turns null when the runtime is destroyed, which is how the tests see that the model let go
    // of it.
    QPointer<FakeAudioRuntime> audio;
    int created = 0;
    bool backendReady = false;
};

TEST_F(AudioSettingsModelTest, MutesAndLevelsFollowTheChannelRules)
{
    AudioSettingsModel model(&slot, {});
    QSignalSpy changed(&model, &AudioSettingsModel::changed);
    const QMap<QString, Row> start = rows(model);
    ASSERT_EQ(start.size(), 11);
    EXPECT_EQ(start.value(u"global"_s), (Row { 30, false }));
    EXPECT_EQ(start.value(u"track"_s), (Row { 100, false }));

    // Muting the global mutes everything; unmuting brings each back to its level.
    model.toggleChannelMuted(u"global"_s);
    for (const auto& [key, row] : rows(model).asKeyValueRange())
        EXPECT_EQ(row, (Row { 0, true })) << key.toStdString();
    // A muted row reads 0 percent, but its level is kept apart: the second toggle must bring back
    // exactly the rows read at the start.
    model.toggleChannelMuted(u"global"_s);
    EXPECT_EQ(rows(model), start);

    // One channel made audible while the global is muted unmutes the global too.
    model.toggleChannelMuted(u"global"_s);
    model.setChannelPercent(u"tap"_s, 55);
    EXPECT_EQ(rows(model).value(u"tap"_s), (Row { 55, false }));
    EXPECT_EQ(rows(model).value(u"global"_s), (Row { 30, false }));
    EXPECT_EQ(rows(model).value(u"ex"_s), (Row { 0, true }));
    model.toggleChannelMuted(u"ex"_s);
    EXPECT_EQ(rows(model).value(u"ex"_s), (Row { 30, false }));
    // Three toggles of the global, one new level and one toggle of `ex` make five. Setting `tap`
    // altered two rows, yet it signalled once.
    EXPECT_EQ(changed.count(), 5);

    // Nothing changes (and nothing is written) for the current value or an unknown key.
    const int writes = surface.audioWrites;
    model.setChannelPercent(u"tap"_s, 55);
    // Keys are case-sensitive, so "Tap" counts as unknown.
    model.setChannelPercent(u"Tap"_s, 10);
    model.toggleChannelMuted(u"nope"_s);
    EXPECT_EQ(surface.audioWrites, writes);
    EXPECT_EQ(changed.count(), 5);

    model.setBreakSlideTailCheerMuted(true);
    EXPECT_TRUE(surface.audio.break_slide_tail_cheer_muted);
    EXPECT_TRUE(model.breakSlideTailCheerMuted());
    model.setBreakSlideTailCheerMuted(true);
    EXPECT_EQ(changed.count(), 6);

    // The user's default: saved (firework still muted by the global), changed, restored.
    model.saveAsSoftwareDefault();
    model.setChannelPercent(u"firework"_s, 80);
    model.restoreSoftwareDefault();
    EXPECT_EQ(rows(model).value(u"firework"_s), (Row { 0, true }));
    // The new level and the restore add one signal each to the six before; saving the default adds
    // none.
    EXPECT_EQ(changed.count(), 8);

    // Without a runtime every row and switch reads empty and nothing is written.
    slot = nullptr;
    EXPECT_TRUE(model.channels().isEmpty());
    EXPECT_FALSE(model.breakSlideTailCheerMuted());
    model.setChannelPercent(u"tap"_s, 1);
    model.toggleChannelMuted(u"global"_s);
    EXPECT_EQ(changed.count(), 8);
}

TEST_F(AudioSettingsModelTest, AnAuditionLoadsTheSoundsOnceAndPlaysAfterTheMatchingLoad)
{
    const test::ScopedEnv dir("VORLANE_PREVIEW_SFX_DIR", sfx.path().toUtf8());
    AudioSettingsModel model(&slot, recordingFactory());

    model.setChannelPercent(u"tap"_s, 50);
    EXPECT_EQ(created, 0) << "nothing before the settle time";
    ASSERT_TRUE(QTest::qWaitFor([&] { return created == 1; }, 5000));
    ASSERT_TRUE(audio);
    EXPECT_EQ(playCalls(), QStringList { u"reloadAssets ||%1"_s.arg(QDir::cleanPath(sfx.path())) })
        << "the first audition only loads";

    // Only the completion of that very load plays the waiting sound.
    FakeAudioRuntime::Completion load = audio->lastIssued(5);
    // Each copy differs from the real completion in one field, so a mismatch in either the
    // sequence or the asset generation must be enough to ignore it.
    FakeAudioRuntime::Completion stale = load;
    stale.sequence += 7;
    audio->deliver(stale);
    FakeAudioRuntime::Completion otherGeneration = load;
    otherGeneration.assetGeneration += 1;
    audio->deliver(otherGeneration);
    EXPECT_EQ(playCalls().size(), 1);
    audio->deliver(load);
    // Entry 0 is the load. The `tap` channel is heard through the sound named `judge`, and a stop
    // goes out ahead of it.
    EXPECT_EQ(playCalls().mid(1), QStringList({ u"stopAll"_s, u"audition judge 1"_s }));
    audio->deliver(load);
    EXPECT_EQ(playCalls().size(), 3) << "answered once";

    // Assets loaded: the next audition plays at once; break slide plays its start sound.
    audio->ready = true;
    model.setChannelPercent(u"breakSlide"_s, 40);
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(playCalls().mid(3), QStringList({ u"stopAll"_s, u"audition break_slide_start 1"_s }));

    // A burst of changes plays once; the track channel cancels a pending audition.
    model.setChannelPercent(u"ex"_s, 10);
    model.setChannelPercent(u"ex"_s, 20);
    model.setChannelPercent(u"ex"_s, 30);
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(playCalls().mid(5), QStringList({ u"stopAll"_s, u"audition ex 1"_s }));
    model.setChannelPercent(u"slide"_s, 10);
    // The pending `slide` audition is replaced by a channel that has none of its own, so the count
    // stays at 7.
    model.setChannelPercent(u"track"_s, 50);
    ASSERT_TRUE(settled(model));
    model.toggleChannelMuted(u"touch"_s); // muted: cancels too
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(playCalls().size(), 7);

    // During playback the audition is dropped, not delayed.
    surface.playing = true;
    model.setChannelPercent(u"touch"_s, 70);
    ASSERT_TRUE(settled(model));
    surface.playing = false;
    // Serves events once more, so that an audition merely postponed by playback would show up in
    // the count.
    QTest::qWait(1);
    EXPECT_EQ(playCalls().size(), 7);
    EXPECT_EQ(created, 1);
}

TEST_F(AudioSettingsModelTest, AHeldSliderPlaysOnReleaseAndClosingForgetsTheLoad)
{
    const test::ScopedEnv dir("VORLANE_PREVIEW_SFX_DIR", sfx.path().toUtf8());
    backendReady = true;
    AudioSettingsModel model(&slot, recordingFactory());
    model.setChannelPercent(u"tap"_s, 50);
    ASSERT_TRUE(settled(model));
    ASSERT_TRUE(audio);
    audio->deliver(audio->lastIssued(5));
    // Load, stop and audition. A runtime that reports ready is still given a load first when it is
    // new.
    ASSERT_EQ(playCalls().size(), 3);

    // Held past the settle time: the release plays it.
    model.setAuditionHeld(true);
    model.setChannelPercent(u"firework"_s, 90);
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(playCalls().size(), 3);
    model.setAuditionHeld(false);
    // No wait comes before this check: the release itself must play the sound.
    EXPECT_EQ(playCalls().mid(3), QStringList({ u"stopAll"_s, u"audition firework 1"_s }));

    // Released before the settle time: the timer plays it, once.
    model.setAuditionHeld(true);
    model.setChannelPercent(u"intro"_s, 20);
    model.setAuditionHeld(false);
    EXPECT_EQ(playCalls().size(), 5);
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(playCalls().mid(5), QStringList({ u"stopAll"_s, u"audition track_start 1"_s }));

    // Closing drops the runtime; the next audition loads in a fresh one.
    model.releaseAudition();
    // No events are served in between, so the runtime has to be destroyed within the call, not by
    // a deferred delete.
    EXPECT_TRUE(audio.isNull());
    model.setChannelPercent(u"answer"_s, 20);
    ASSERT_TRUE(settled(model));
    ASSERT_TRUE(audio);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(playCalls().size(), 1);
    EXPECT_TRUE(playCalls().constFirst().startsWith(u"reloadAssets"_s));
    model.releaseAudition();
    EXPECT_TRUE(audio.isNull()) << "a load still on its way plays nothing";
}

TEST_F(AudioSettingsModelTest, WithoutAFactoryOrSoundFolderNothingPlays)
{
    AudioSettingsModel silent(&slot, {});
    silent.setChannelPercent(u"tap"_s, 50);
    ASSERT_TRUE(settled(silent));

    const QTemporaryDir emptyAssets;
    ui::setAssetDirectoryOverride(emptyAssets.path());
    AudioSettingsModel noFolder(&slot, recordingFactory());
    noFolder.setChannelPercent(u"tap"_s, 40);
    ASSERT_TRUE(settled(noFolder));
    // The sound folder is looked for before the factory is called, so without one no runtime is
    // made.
    EXPECT_EQ(created, 0);
    ui::setAssetDirectoryOverride(QString());
}

} // namespace
