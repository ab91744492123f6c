/*
 * Checks how the device watcher turns changes of the audio outputs into signals and log lines,
 * without real devices. The watcher reads its snapshots through a function the test passes in; a
 * test edits the captured snapshot and then calls onQtOutputsChanged(). A real change goes to the
 * cutoff handler if one is set, and the handler's answer decides whether a cutoff signal is sent
 * besides the configuration signal. Calls build on each other, since a new snapshot is compared
 * with the one before it.
 */
#include "audio/bass/PreviewAudioDeviceWatcher.h"

#include "support/LogTail.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>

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
    // Measured against outputs a and b with default a: adding c changes the list, moving the
    // default to b changes the default, and adding c as the default changes both.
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
    // The lambda holds a reference, so an edit of outputs is what the watcher reads at its next
    // call. The list starts as b, a to make the later reordering visible.
    PreviewAudioDeviceWatcher watcher([&outputs] { return outputs; }, nullptr);
    QSignalSpy cutoffs(&watcher, &PreviewAudioDeviceWatcher::deviceCutoffRequested);
    QSignalSpy changes(&watcher, &PreviewAudioDeviceWatcher::outputConfigurationChanged);
    int handlerCalls = 0;
    bool armed = true;
    // The handler sets neither the change nor the delivery time, so the values checked on the
    // signal below were filled in by the watcher.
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

    // With the default moved to c and the handler answering unarmed, the cutoff count stays at 1
    // while the configuration count goes to 2.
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

// With the audio log on, each real change is logged with its name, both
// snapshots and the cutoff the handler gave; no change logs nothing.
TEST(PreviewAudioDeviceWatcher, TheFallbackLogsEachChangeWithBothSnapshotsAndItsCutoff)
{
    using vorlane::logging::LogSwitches;
    // exchange() turns the log on and hands back the earlier value. It is stored again after the
    // last change, because the switch is static and outlives this test.
    const bool audio = LogSwitches::audioDebugOutput.exchange(true);
    const vorlane::test::LogTail tail(vorlane::logging::LogChannel::Audio);
    Snapshot outputs { { QStringLiteral("a") }, QString() };
    PreviewAudioDeviceWatcher watcher([&outputs] { return outputs; }, nullptr);
    watcher.setCutoffHandler([](device_change::Change change) {
        PreviewAudioDeviceCutoff cutoff;
        // Armed unless the default alone changed, so the three logged changes cover both answers:
        // armed, then unarmed with route_only=1, then armed again.
        cutoff.cutoffArmed = change != device_change::DefaultOutput;
        cutoff.submitResult.accepted = cutoff.cutoffArmed;
        cutoff.cutoffSecond = 2.5;
        cutoff.routeOnly = !cutoff.cutoffArmed;
        cutoff.playbackGeneration = 7;
        cutoff.sequence = 9;
        return cutoff;
    });
    outputs.outputs.append(QStringLiteral("b"));
    watcher.onQtOutputsChanged();
    outputs.defaultOutput = QStringLiteral("b");
    watcher.onQtOutputsChanged();
    watcher.onQtOutputsChanged(); // nothing changed
    outputs = { { QStringLiteral("c") }, QStringLiteral("c") };
    watcher.onQtOutputsChanged();
    LogSwitches::audioDebugOutput.store(audio);

    // The delivery time is the clock's; the rest is fixed.
    QStringList lines = tail.lines(QStringLiteral("action=outputs_changed"));
    static const QRegularExpression delivery(QStringLiteral(" gui_delivery_ns=\\d+ "));
    for (QString& line : lines)
        line.replace(delivery, QStringLiteral(" gui_delivery_ns=N "));
    // With an event time of 0 there is nothing to measure a delay from, and the expected figure is
    // -1.000. The placeholder takes route_only, which is 1 for the unarmed change.
    const QString fixed = QStringLiteral(
        " event_ns=0 gui_delivery_ns=N gui_delay_ms=-1.000 route_only=%1 generation=7 sequence=9");
    // Four calls give three lines, as the repeated one found nothing new. The output counts go
    // from 1 to 2, stay at 2, then fall to 1, and an empty default id is printed as (none).
    EXPECT_EQ(lines,
        (QStringList {
            QStringLiteral("action=outputs_changed change=output_list outputs_before=1 outputs_after=2 "
                           "default_before=(none) default_after=(none) cutoff_armed=1 cutoff_posted=1 "
                           "cutoff_second=2.500000")
                + fixed.arg(0),
            QStringLiteral("action=outputs_changed change=default_output outputs_before=2 outputs_after=2 "
                           "default_before=(none) default_after=b cutoff_armed=0 cutoff_posted=0 "
                           "cutoff_second=2.500000")
                + fixed.arg(1),
            QStringLiteral("action=outputs_changed change=output_list_and_default outputs_before=2 outputs_after=1 "
                           "default_before=b default_after=c cutoff_armed=1 cutoff_posted=1 cutoff_second=2.500000")
                + fixed.arg(0),
        }));
}

} // namespace
