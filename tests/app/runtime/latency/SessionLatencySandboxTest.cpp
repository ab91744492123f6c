#include "app/runtime/latency/SessionLatencySandbox.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "app/runtime/playback/ports/LatencyEngine.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/PreferencesDocument.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::runtime;

namespace {

const QString kChart = u"&title=Song\n&first=0\n&wholebpm=120\n&lv_4=10\n&inote_4=(120){4}1,2,3,4,\nE\n"
                       "&lv_5=12\n&inote_5=(150){4}5,6,\nE\n"_s;

TimelineNoteMarker tap(double time)
{
    TimelineNoteMarker note;
    note.time = time;
    note.kind = u"tap"_s;
    return note;
}

// A real editor session over an open chart whose difficulty 4 was parsed.
class SessionLatencySandboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        ASSERT_TRUE(dir.isValid());
        session = makeEditorSession(services);
        services.workspace.loadDocument(kChart, dir.filePath(u"maidata.txt"_s), 4, ChartDocumentOrigin::LocalFile);
        sandbox = session->latencySandbox();
        ASSERT_NE(sandbox, nullptr);
        TimelineRuntimeState& timeline = session->runtimeContext().timeline;
        timeline.appliedNotes = { tap(0.5), tap(1.0) };
        timeline.contentHash = "document-notes";
        timeline.appliedValid = true;
        timeline.appliedRequestId = timeline.chartRevision;
    }

    QTemporaryDir dir;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    latency::LatencySandboxController* sandbox = nullptr;
};

TEST_F(SessionLatencySandboxTest, TheSessionPublishesTheSandboxAsItsLatencyEngine)
{
    EXPECT_EQ(services.latencyEngine, static_cast<LatencyEngine*>(sandbox));
    EXPECT_EQ(services.latencyEngine->asObject(), sandbox);
    sandbox->setActive(true);
    session.reset(); // an active sandbox is left while the coordinator still exists
    EXPECT_EQ(services.latencyEngine, nullptr);
}

TEST_F(SessionLatencySandboxTest, EnteringPlaysTheMetronomeAndLeavingRestoresTheDocumentExactly)
{
    RuntimeContext& runtime = session->runtimeContext();
    const QString text = services.workspace.state().renderedText;
    const TimelineRuntimeState before = runtime.timeline;
    runtime.trackDurationSeconds = 0.5; // too short: the metronome runs 180 s
    runtime.clock.position = 500.0;

    sandbox->setActive(true);
    EXPECT_TRUE(runtime.latencySandboxActive);
    EXPECT_TRUE(runtime.playbackHooksInstalled);
    ASSERT_EQ(runtime.timeline.appliedNotes.size(), 360); // 120 BPM, 4 per bar, 180 s
    EXPECT_DOUBLE_EQ(runtime.timeline.appliedNotes.first().time, 0.0);
    EXPECT_DOUBLE_EQ(runtime.timeline.appliedNotes.at(1).time, 0.5);
    EXPECT_NE(runtime.timeline.contentHash, before.contentHash);
    EXPECT_EQ(runtime.validation.currentNoteListSignature, runtime.timeline.contentHash)
        << "the validation host judges results against the metronome's notes";
    EXPECT_TRUE(runtime.timeline.appliedValid);
    EXPECT_DOUBLE_EQ(runtime.clock.position, 180.0) << "the playhead starts within the metronome";

    sandbox->setOffsetSeconds(0.25);
    EXPECT_DOUBLE_EQ(runtime.timeline.appliedNotes.first().time, 0.25);
    sandbox->setSubdivision(8);
    EXPECT_EQ(runtime.timeline.appliedNotes.size(), 720);

    sandbox->setActive(false);
    EXPECT_FALSE(runtime.latencySandboxActive);
    EXPECT_FALSE(runtime.playbackHooksInstalled);
    EXPECT_FALSE(sandbox->snapshotHeld());
    ASSERT_EQ(runtime.timeline.appliedNotes.size(), 2);
    EXPECT_DOUBLE_EQ(runtime.timeline.appliedNotes.at(1).time, 1.0);
    EXPECT_EQ(runtime.timeline.contentHash, before.contentHash);
    EXPECT_EQ(runtime.validation.currentNoteListSignature, before.contentHash);
    EXPECT_EQ(runtime.timeline.appliedValid, before.appliedValid);
    EXPECT_EQ(runtime.timeline.appliedRequestId, before.appliedRequestId);
    EXPECT_EQ(services.workspace.state().renderedText, text) << "the chart text is never touched";
    EXPECT_FALSE(services.workspace.state().dirty);
}

TEST_F(SessionLatencySandboxTest, TheTrackSetsTheMetronomeLength)
{
    RuntimeContext& runtime = session->runtimeContext();
    runtime.trackDurationSeconds = 10.0;
    sandbox->setBpm(90.0);
    sandbox->setActive(true);
    EXPECT_EQ(runtime.timeline.appliedNotes.size(), 15); // ceil(1 × 1.5 × 10)
    sandbox->setActive(false);
}

TEST_F(SessionLatencySandboxTest, AStartWhileActiveRebuildsTheMetronomeFirst)
{
    RuntimeContext& runtime = session->runtimeContext();
    runtime.trackDurationSeconds = 10.0;
    sandbox->setActive(true);
    const QByteArray metronome = runtime.timeline.contentHash;
    runtime.timeline.appliedNotes.clear();
    runtime.timeline.contentHash.clear();

    session->playbackCoordinator()->onTogglePreviewPause();
    EXPECT_EQ(runtime.timeline.contentHash, metronome) << "the session consumed the hooks and called the rebuild";
    EXPECT_EQ(runtime.timeline.appliedNotes.size(), 20);
    EXPECT_TRUE(runtime.playbackHooksInstalled) << "the rebuild armed them again";

    sandbox->setActive(false);
    EXPECT_FALSE(runtime.clock.playing);
    EXPECT_EQ(runtime.timeline.contentHash, QByteArray("document-notes"));
}

TEST_F(SessionLatencySandboxTest, DocumentTempoValuesAreReadAndWrittenThroughTheCoordinator)
{
    EXPECT_DOUBLE_EQ(sandbox->documentBpm(), 120.0);
    EXPECT_EQ(sandbox->documentClockCount(), 4);
    EXPECT_EQ(sandbox->documentGeneration(), services.workspace.state().generation);

    sandbox->setDocumentBpm(133.33333);
    EXPECT_DOUBLE_EQ(sandbox->documentBpm(), 133.333);
    sandbox->setDocumentBpm(-5.0);
    EXPECT_DOUBLE_EQ(sandbox->documentBpm(), 133.333) << "a tempo that is not positive is not written";
    sandbox->setDocumentOffsetSeconds(0.12345);
    EXPECT_EQ(services.workspace.document().first, u"0.123"_s);
    EXPECT_DOUBLE_EQ(sandbox->documentOffsetSeconds(), 0.123);
    sandbox->setDocumentClockCount(0);
    EXPECT_EQ(sandbox->documentClockCount(), 1);
    EXPECT_TRUE(services.workspace.state().dirty) << "applied values are unsaved edits";

    // Without "wholebpm" the first tempo marker of the charts, in difficulty order, answers.
    QString withoutWholeBpm = kChart;
    withoutWholeBpm.remove(u"&wholebpm=120\n"_s);
    services.workspace.loadDocument(withoutWholeBpm, dir.filePath(u"maidata.txt"_s), 5, ChartDocumentOrigin::LocalFile);
    EXPECT_DOUBLE_EQ(sandbox->documentBpm(), 120.0);
    withoutWholeBpm.replace(u"(120){4}1,2,3,4,"_s, u"1,2,3,4,"_s);
    services.workspace.loadDocument(withoutWholeBpm, dir.filePath(u"maidata.txt"_s), 5, ChartDocumentOrigin::LocalFile);
    EXPECT_DOUBLE_EQ(sandbox->documentBpm(), 150.0);
}

TEST_F(SessionLatencySandboxTest, TheLatencyPageEntersTheSandboxAndAChartPageLeavesIt)
{
    RuntimeContext& runtime = session->runtimeContext();
    ASSERT_NE(services.editorPageRouter, nullptr);
    ASSERT_TRUE(services.editorPageRouter->openLatencyPage());
    EXPECT_TRUE(sandbox->isActive());
    EXPECT_TRUE(runtime.latencySandboxActive);
    EXPECT_EQ(runtime.activePageId, u"latency"_s);

    services.editorPageRouter->selectDifficulty(4);
    EXPECT_FALSE(sandbox->isActive());
    EXPECT_FALSE(runtime.latencySandboxActive);
    EXPECT_EQ(runtime.currentDifficulty, 4);
}

} // namespace
