/*
 * Checks a controller that replaces the document's notes with a generated metronome while the
 * latency sandbox is active and puts the document back on leaving. The fake host stands in for the
 * session: it answers queries from plain fields and logs the commands it receives in calls, so
 * tests can compare both the effects and their exact order. Entering takes a snapshot of the
 * document state, changes made while active rebuild the metronome, and leaving or destroying the
 * controller restores the snapshot. The last test covers the search for a chart's first tempo on
 * its own.
 */
#include "app/runtime/playback/latency/LatencySandboxController.h"
#include "app/runtime/media/ChartBpmMarker.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using vorlane::latency::LatencySandboxController;

namespace {

TimelineNoteMarker note(double time, const QString& kind)
{
    TimelineNoteMarker marker;
    marker.time = time;
    marker.kind = kind;
    return marker;
}

// Turns markers into text such as tap@1, so that lists can be compared by kind and time and a
// failure prints something readable.
QStringList describe(const QList<TimelineNoteMarker>& notes)
{
    QStringList out;
    for (const TimelineNoteMarker& n : notes)
        out << u"%1@%2"_s.arg(n.kind).arg(n.time);
    return out;
}

// A runtime with a document of two notes; records the sandbox's calls.
class FakeHost : public QObject, public vorlane::latency::LatencySandboxHost {
public:
    double coordinatorDocumentBpm() const override { return wholeBpm; }
    QStringList chartTextsInDifficultyOrder() const override { return chartTexts; }
    QString documentFirstField() const override { return first; }
    int coordinatorDocumentClockCount() const override { return 4; }
    quint64 workspaceGeneration() const override { return 7; }
    QString currentTrackPath() const override { return u"/song/track.mp3"_s; }
    // The document setters log the call but leave the fake's own values alone, so a query made
    // later still returns what the test configured.
    void setDocumentBpm(double bpm) override { calls << u"setBpm %1"_s.arg(bpm); }
    void setDocumentOffsetSeconds(double s) override { calls << u"setOffset %1"_s.arg(s); }
    void setDocumentClockCount(int c) override { calls << u"setClock %1"_s.arg(c); }
    void stopPlayback(bool keep) override { calls << u"stop %1"_s.arg(keep); }
    bool isPlaying() const override { return playing; }
    double livePlaybackSecond() const override { return liveSecond; }
    double currentSecond() const override { return second; }
    double chartLengthSeconds() const override { return length; }
    void preparePreviewSfxOnDemand() override { calls << u"prepareSfx"_s; }
    void silencePreviewSfx() override { calls << u"silence"_s; }
    void configureSfxTimeline(const QList<TimelineNoteMarker>& n) override { calls << u"sfx %1"_s.arg(n.size()); }
    void resumeSfxAt(double s) override { calls << u"resume %1"_s.arg(s); }
    void applyPreviewAudioLevels() override { calls << u"levels"_s; }
    QList<TimelineNoteMarker> noteList() const override { return notes; }
    QByteArray noteListSignature() const override { return signature; }
    void setNoteList(const QList<TimelineNoteMarker>& n, const QByteArray& s) override
    {
        // Stored as well as logged: what the sandbox writes is what noteList returns next. A
        // second snapshot taken while active would therefore pick up the metronome instead of the
        // document.
        notes = n;
        signature = s;
        calls << u"notes %1"_s.arg(n.size());
    }
    QList<TimelineNoteMarker> buildMetronomeNotes(const QString& text, double offset, QByteArray* sig) const override
    {
        lastText = text;
        QList<TimelineNoteMarker> out;
        // One note for each "1," in the text, half a second apart whatever the tempo. Tests can
        // rely on the number of notes and on the text, but not on the times following the BPM.
        for (int i = 0; i < text.count(u"1,"_s); ++i)
            out << note(offset + i * 0.5, u"tap"_s);
        *sig = "metronome";
        return out;
    }
    void setPreviewTimelineNotes(const QList<TimelineNoteMarker>& n) override
    {
        previewNotes = n;
        calls << u"preview %1"_s.arg(n.size());
    }
    void rebuildTimelineIndex(const QString&, double offset) override { calls << u"index %1"_s.arg(offset); }
    QVariant timelineRenderState() const override { return renderState; }
    void setTimelineRenderState(const QVariant& s) override
    {
        renderState = s;
        calls << u"render %1"_s.arg(s.toString());
    }
    void setSandboxActive(bool a) override
    {
        sandbox = a;
        calls << u"sandbox %1"_s.arg(a);
    }
    void setSandboxTimeline(bool b) override { calls << u"sandboxTimeline %1"_s.arg(b); }
    void installPlaybackHooks(std::function<void()> r) override
    {
        // Kept so that a test can trigger the rebuild itself, as the session would. An empty
        // function afterwards shows that the hooks were cleared.
        rebuildHook = std::move(r);
        calls << u"hooks"_s;
    }
    void clearPlaybackHooks() override
    {
        rebuildHook = {};
        calls << u"clearHooks"_s;
    }
    void movePausedSecond(const QString& reason, double s) override { calls << u"%1 %2"_s.arg(reason).arg(s); }
    void setTimelinePlayhead(double s) override { calls << u"timeline %1"_s.arg(s); }
    void setPreviewPlayhead(double s) override { calls << u"previewPlayhead %1"_s.arg(s); }
    void notifyPreviewPlayheadChanged() override { calls << u"notify"_s; }

    double wholeBpm = 0.0;
    QStringList chartTexts;
    QString first;
    bool playing = false;
    double liveSecond = 0.0;
    double second = 12.5;
    double length = 60.0;
    // These two notes, the "document" signature and the "zoomed" render state are the document
    // side that leaving must bring back.
    QList<TimelineNoteMarker> notes { note(1.0, u"tap"_s), note(2.0, u"hold"_s) };
    QByteArray signature = "document";
    QList<TimelineNoteMarker> previewNotes;
    QVariant renderState = u"zoomed"_s;
    bool sandbox = false;
    std::function<void()> rebuildHook;
    // Mutable because buildMetronomeNotes is const but has to record the text it was given.
    mutable QString lastText;
    QStringList calls;
};

class LatencySandboxTest : public ::testing::Test {
protected:
    FakeHost host;
    // Declared after the host, so it is destroyed first: a controller that is still active calls
    // the host while leaving. The pointer lets a test destroy it early.
    std::unique_ptr<LatencySandboxController> controller = std::make_unique<LatencySandboxController>(&host, &host);
};

TEST_F(LatencySandboxTest, SettersCorrectAndIgnoreValues)
{
    QSignalSpy changed(controller.get(), &LatencySandboxController::parametersChanged);
    struct SubdivisionCase {
        int input;
        int expected;
    };
    // Values the controller does not support, 12 and 32, become 4 instead of being ignored. The
    // closing 4 repeats the current value, so five calls give four signals.
    for (const SubdivisionCase c : { SubdivisionCase { 8, 8 }, { 12, 4 }, { 16, 16 }, { 32, 4 }, { 4, 4 } }) {
        controller->setSubdivision(c.input);
        EXPECT_EQ(controller->subdivision(), c.expected) << c.input;
    }
    EXPECT_EQ(changed.size(), 4); // 8, 4, 16, 4

    changed.clear();
    controller->setSfxVolumePercent(150);
    EXPECT_EQ(controller->sfxVolumePercent(), 100);
    controller->setSfxVolumePercent(-5);
    EXPECT_EQ(controller->sfxVolumePercent(), 0);
    // The comparison is made after limiting: -9 becomes 0, which is already set, so no third
    // signal is sent.
    controller->setSfxVolumePercent(-9);
    EXPECT_EQ(changed.size(), 2);

    changed.clear();
    // Zero, negative and NaN tempos are ignored, and 120 is already the current value, so none of
    // the four calls sends a signal.
    for (double bad : { 0.0, -3.0, std::nan(""), 120.0 })
        controller->setBpm(bad);
    EXPECT_EQ(controller->bpm(), 120.0);
    EXPECT_EQ(changed.size(), 0);
    controller->setBpm(150.5);
    EXPECT_EQ(controller->bpm(), 150.5);

    controller->setOffsetSeconds(0.25);
    // A difference of 1e-13 counts as no change. NaN is handled differently from the tempo: it
    // resets the offset to 0 and does signal, so the three signals are 150.5, 0.25 and 0.
    controller->setOffsetSeconds(0.25 + 1e-13);
    EXPECT_EQ(controller->offsetSeconds(), 0.25);
    controller->setOffsetSeconds(std::nan(""));
    EXPECT_EQ(controller->offsetSeconds(), 0.0);
    EXPECT_EQ(changed.size(), 3);
    // Inactive: only stored.
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(LatencySandboxTest, EnteringSwapsInTheMetronomeAndLeavingRestoresTheDocument)
{
    controller->setBpm(120.0);
    controller->setOffsetSeconds(0.1);
    host.length = 0.5; // too short: a 180 s metronome
    controller->setActive(true);
    EXPECT_TRUE(host.sandbox);
    EXPECT_TRUE(controller->snapshotHeld());
    // 120 BPM is two beats per second, and the 180 s used for a chart this short give 360 notes at
    // one per beat.
    EXPECT_EQ(host.notes.size(), 360);
    EXPECT_EQ(host.signature, QByteArray("metronome"));
    EXPECT_EQ(host.previewNotes.size(), 360);
    EXPECT_TRUE(host.lastText.startsWith(u"(120){4}1,"_s));
    // The whole sequence is pinned: effects are prepared and silenced before the notes are
    // swapped, and the playhead is placed last, when the new notes and index are in. No resume
    // appears because the host is not playing.
    EXPECT_EQ(host.calls,
        (QStringList { u"prepareSfx"_s, u"silence"_s, u"sandbox 1"_s, u"levels"_s, u"notes 360"_s,
            u"sandboxTimeline 1"_s, u"hooks"_s, u"preview 360"_s, u"index 0.1"_s, u"sfx 360"_s,
            u"latency_sandbox_apply_playhead 12.5"_s, u"timeline 12.5"_s, u"previewPlayhead 12.5"_s, u"notify"_s }));

    host.calls.clear();
    controller->setActive(false);
    EXPECT_FALSE(host.sandbox);
    EXPECT_FALSE(controller->snapshotHeld());
    EXPECT_EQ(describe(host.notes), (QStringList { u"tap@1"_s, u"hold@2"_s }));
    EXPECT_EQ(host.signature, QByteArray("document"));
    EXPECT_EQ(describe(host.previewNotes), describe(host.notes));
    EXPECT_EQ(host.renderState.toString(), u"zoomed"_s);
    EXPECT_FALSE(host.rebuildHook);
    // Playback stops first, while the sandbox is still in force, and the hooks go before the
    // document's notes return. The saved render state is set again where entering had rebuilt the
    // index.
    EXPECT_EQ(host.calls,
        (QStringList { u"stop 1"_s, u"sandbox 0"_s, u"clearHooks"_s, u"sandboxTimeline 0"_s, u"notes 2"_s,
            u"preview 2"_s, u"render zoomed"_s, u"sfx 2"_s, u"levels"_s }));
}

TEST_F(LatencySandboxTest, StartSecondIsClampedIntoTheChart)
{
    host.second = 75.0;
    controller->setActive(true);
    EXPECT_TRUE(host.calls.contains(u"latency_sandbox_apply_playhead 60"_s));
    // Leaving in between makes the second activation a real entry that reads the host's second
    // again: 75 had been limited to the length of 60, and -2 becomes 0.
    controller->setActive(false);
    host.second = -2.0;
    host.calls.clear();
    controller->setActive(true);
    EXPECT_TRUE(host.calls.contains(u"latency_sandbox_apply_playhead 0"_s));
}

TEST_F(LatencySandboxTest, ChangesWhileActiveRebuildAtThePlayhead)
{
    controller->setActive(true);
    host.calls.clear();
    host.playing = true;
    // While playing, the live second of 3.25 is used and not the host's current second of 12.5.
    // The sound effects must resume there too.
    host.liveSecond = 3.25;
    controller->setSubdivision(8);
    EXPECT_TRUE(host.lastText.startsWith(u"(120){8}"_s));
    EXPECT_EQ(host.notes.size(), 240); // two per beat at 120 BPM over 60 s
    EXPECT_TRUE(host.calls.contains(u"resume 3.25"_s));
    EXPECT_TRUE(host.calls.contains(u"latency_sandbox_apply_playhead 3.25"_s));

    host.calls.clear();
    // Volume does not affect the notes, so only the levels are applied again and no rebuild takes
    // place.
    controller->setSfxVolumePercent(20);
    EXPECT_EQ(host.calls, QStringList { u"levels"_s });

    // The session's rebuild callback enters again; the document's notes still come back.
    host.calls.clear();
    ASSERT_TRUE(host.rebuildHook);
    // Entering again must not replace the snapshot. By now the host holds 240 metronome notes, and
    // a fresh snapshot would make leaving restore those instead of the document's two.
    host.rebuildHook();
    EXPECT_EQ(host.calls.first(), u"prepareSfx"_s);
    controller->setActive(false);
    EXPECT_EQ(describe(host.notes), (QStringList { u"tap@1"_s, u"hold@2"_s }));
}

TEST_F(LatencySandboxTest, DestroyingWhileActiveLeavesFirst)
{
    controller->setActive(true);
    // The destructor has to leave the sandbox by itself, or the host would be stuck with the
    // metronome notes.
    controller.reset();
    EXPECT_FALSE(host.sandbox);
    EXPECT_EQ(host.signature, QByteArray("document"));
}

TEST_F(LatencySandboxTest, DocumentValues)
{
    // Texts are searched in difficulty order and the empty one is passed over, so 150 is found
    // before 90. A positive tempo for the whole document, as set next, takes precedence over the
    // texts.
    host.chartTexts = { QString(), u"(150)1,2,"_s, u"(90)1,"_s };
    EXPECT_EQ(controller->documentBpm(), 150.0);
    host.wholeBpm = 128.0;
    EXPECT_EQ(controller->documentBpm(), 128.0);
    host.wholeBpm = 0.0;
    host.chartTexts = { u"1,2,"_s };
    EXPECT_EQ(controller->documentBpm(), 0.0);

    // Surrounding spaces are accepted and negative offsets kept, while empty, unreadable and
    // infinite values all give 0.
    for (const auto& [text, expected] : QList<QPair<QString, double>> {
             { u" 0.25 "_s, 0.25 }, { QString(), 0.0 }, { u"abc"_s, 0.0 }, { u"inf"_s, 0.0 }, { u"-1.5"_s, -1.5 } }) {
        host.first = text;
        EXPECT_EQ(controller->documentOffsetSeconds(), expected) << text.toStdString();
    }
    EXPECT_EQ(controller->documentClockCount(), 4);
    EXPECT_EQ(controller->documentGeneration(), 7u);
    EXPECT_EQ(controller->currentTrackPath(), u"/song/track.mp3"_s);
    // The same object seen through its engine interface must report the same track and identify
    // itself as the controller.
    vorlane::LatencyEngine& engine = *controller;
    EXPECT_EQ(engine.trackPath(), u"/song/track.mp3"_s);
    EXPECT_EQ(engine.asObject(), controller.get());
    controller->setDocumentBpm(140.0);
    controller->setDocumentOffsetSeconds(0.5);
    controller->setDocumentClockCount(2);
    controller->stopSandboxPlayback(); // inactive: no stop
    EXPECT_EQ(host.calls, (QStringList { u"setBpm 140"_s, u"setOffset 0.5"_s, u"setClock 2"_s }));
}

TEST_F(LatencySandboxTest, SandboxLevelsLeaveOnlyTheAnswerOverTheTrack)
{
    PreviewAudioSettings inForce;
    inForce.global_volume = 0.5;
    inForce.track_volume = 0.8;
    inForce.tap_volume = 0.9;
    inForce.break_slide_tail_cheer_muted = true;
    controller->setSfxVolumePercent(45);
    const PreviewAudioSettings levels = controller->sandboxAudioLevels(inForce);
    EXPECT_DOUBLE_EQ(levels.global_volume, 1.0);
    // The global volume goes to 1 so that it does not scale the answer sound, which gets the
    // sandbox's own 45 percent. To keep the track as loud as before, the old global volume is
    // folded into it: 0.8 × 0.5 = 0.4.
    EXPECT_DOUBLE_EQ(levels.track_volume, 0.4);
    EXPECT_DOUBLE_EQ(levels.answer_volume, 0.45);
    EXPECT_DOUBLE_EQ(levels.tap_volume, 0.0);
    EXPECT_DOUBLE_EQ(levels.firework_volume, 0.0);
    EXPECT_DOUBLE_EQ(levels.intro_volume, 0.0);
    // Only volumes are replaced; this switch keeps the value it had in the settings passed in.
    EXPECT_TRUE(levels.break_slide_tail_cheer_muted);
}

TEST(LatencySandboxWithoutSession, EveryOperationIsANoOp)
{
    auto host = std::make_unique<FakeHost>();
    LatencySandboxController controller(host.get(), host.get());
    // The host goes first here, the reverse of the fixture's order. The controller has to notice
    // this, answer queries with 0 or an empty string, and take no snapshot when activated.
    host.reset();
    EXPECT_EQ(controller.documentBpm(), 0.0);
    EXPECT_EQ(controller.currentTrackPath(), QString());
    controller.setActive(true);
    controller.setBpm(99.0);
    controller.setActive(false);
    EXPECT_FALSE(controller.snapshotHeld());
}

TEST(ChartBpmMarker, FirstPositiveNumberInParentheses)
{
    // Parentheses whose content is not a finite positive number are skipped and the search goes
    // on: (0) and (abc) give way to 96.5, whose inner spaces are allowed. 1e400 is too large for a
    // double, and (12 has no closing parenthesis, so that row ends at 0.
    const QList<QPair<QString, double>> cases = {
        { u"(150)1,2,"_s, 150.0 },
        { u"&first=0\n(0)(abc)( 96.5 ){4}1,"_s, 96.5 },
        { u"1,2,"_s, 0.0 },
        { u"(-5)(1e400)(12"_s, 0.0 },
        { u"x(nan)(inf)(7)"_s, 7.0 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(vorlane::media::firstChartBpm(text), expected) << text.toStdString();
}

} // namespace
