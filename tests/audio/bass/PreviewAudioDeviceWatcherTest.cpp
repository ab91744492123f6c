#include "audio/bass/PreviewAudioDeviceWatcher.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace vorlane::preview_audio;
using Snapshot = PreviewAudioDeviceWatcher::OutputSnapshot;

namespace {

Snapshot snapshot(std::initializer_list<const char*> ids, const char* defaultId)
{
    Snapshot s;
    for (const char* id : ids)
        s.outputs.append(QString::fromLatin1(id));
    s.defaultOutput = QString::fromLatin1(defaultId);
    return s;
}

TEST(PreviewAudioDeviceWatcher, ChangesAreClassifiedBySortedIdsAndTheDefault)
{
    const Snapshot before = snapshot({ "a", "b" }, "a");
    const struct {
        const char* name;
        Snapshot after;
        device_change::Change change;
    } cases[] = {
        { "same", before, device_change::None },
        { "new output", snapshot({ "a", "b", "c" }, "a"), device_change::OutputList },
        { "new default", snapshot({ "a", "b" }, "b"), device_change::DefaultOutput },
        { "new output that is the default", snapshot({ "a", "b", "c" }, "c"), device_change::OutputListAndDefault },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PreviewAudioDeviceWatcher::classify(before, c.after), c.change);
    }
}

TEST(PreviewAudioDeviceWatcher, TheFallbackCutsOffRunningPlaybackOnlyOnARealChange)
{
    Snapshot outputs { { QStringLiteral("b"), QStringLiteral("a") }, QStringLiteral("a") };
    PreviewAudioDeviceWatcher watcher([&outputs] { return outputs; }, nullptr);
    QSignalSpy cutoffs(&watcher, &PreviewAudioDeviceWatcher::deviceCutoffRequested);
    QSignalSpy changes(&watcher, &PreviewAudioDeviceWatcher::outputConfigurationChanged);
    int handlerCalls = 0;
    bool armed = true;
    watcher.setCutoffHandler([&](device_change::Change) {
        ++handlerCalls;
        PreviewAudioDeviceCutoff cutoff;
        cutoff.cutoffArmed = armed;
        cutoff.cutoffSecond = 12.5;
        return cutoff;
    });

    outputs.outputs = { QStringLiteral("a"), QStringLiteral("b") }; // the same ids in another order
    watcher.onQtOutputsChanged();
    EXPECT_EQ(handlerCalls, 0);
    EXPECT_EQ(changes.count(), 0);

    outputs.outputs.append(QStringLiteral("c"));
    watcher.onQtOutputsChanged();
    ASSERT_EQ(cutoffs.count(), 1);
    const auto cutoff = cutoffs.at(0).at(0).value<PreviewAudioDeviceCutoff>();
    EXPECT_EQ(cutoff.change, device_change::OutputList);
    EXPECT_DOUBLE_EQ(cutoff.cutoffSecond, 12.5);
    EXPECT_GT(cutoff.guiDeliveryNs, 0);
    ASSERT_EQ(changes.count(), 1);

    armed = false;
    outputs.defaultOutput = QStringLiteral("c");
    watcher.onQtOutputsChanged();
    EXPECT_EQ(cutoffs.count(), 1) << "stopped playback is only re-routed";
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).toInt(), device_change::DefaultOutput);

    watcher.setCutoffHandler({});
    outputs.outputs.removeLast();
    watcher.onQtOutputsChanged();
    EXPECT_EQ(changes.count(), 3) << "without a handler the change is still reported";
    EXPECT_EQ(cutoffs.count(), 1);
}

} // namespace
