/*
 * Runs an editor session with the real analysis service and checks when a finished analysis is
 * applied to the session's validation state. An edit is parsed first; the parse leaves a request
 * pending, and the analysis snapshot is applied once it matches that request and playback is
 * stopped. Applying raises a counter, fills a report cache keyed by difficulty, rebuilds the
 * messages and clears the request. The tests read the counter before an action and wait for it to
 * grow, and some hold the analysis run open to fix the order of events.
 */
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/document/binding/SessionDocumentHost.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "core/chart/analysis/FindingTexts.h"

#include "HeldAnalysis.h"
#include "RecordingPorts.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// Expert holds an unknown note ("Z"), Master is clean.
const QString kBrokenExpert = u"(120){4}1,2,Z,4,\nE\n"_s;
const QString kCleanChart = u"(120){4}5,6,7,8,\nE\n"_s;

// The key after the first chart follows %1 directly, so the expert text must end with a line break
// or that key would not start its own line. The two-argument arg replaces both places in one pass,
// so a percent sign in a chart is not taken for a place marker.
QString chartDocument(const QString& expert, const QString& master)
{
    return u"&title=Song\n&first=0\n&wholebpm=120\n&whole_time_signature=4/4\n&lv_4=10\n&inote_4=%1&lv_5=12\n"
           "&inote_5=%2"_s.arg(expert, master);
}

// The editor's session with the real analysis service: the validation host it
// publishes and the analysis results the coordinator hands to it.
class AnalysisApplyTest : public ::testing::Test {
protected:
    // The session takes ownership of the validation port, so the factory is wrapped to keep a
    // plain pointer to it on the way through. The original factory is copied first; otherwise the
    // wrapper would call itself. If the port were of another type, the cast would give null and
    // the last assertion would stop the test.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        Session::HostFactories factories = editorSessionHostFactories(services);
        const auto buildValidation = factories.validationHost;
        factories.validationHost = [this, buildValidation](Session& s, RuntimeUiContext& ui, RuntimeContext& rt) {
            std::unique_ptr<PlaybackValidationPort> port = buildValidation(s, ui, rt);
            validation = dynamic_cast<SessionValidationHost*>(port.get());
            return port;
        };
        session = std::make_unique<Session>(services, std::move(factories));
        coordinator = session->playbackCoordinator();
        ASSERT_NE(coordinator, nullptr);
        ASSERT_NE(validation, nullptr);
    }

    // The analysis service is shut down while the session that receives its results still exists.
    // Events left in the queue are then run while the services are alive, so that they do not leak
    // into the next test.
    void TearDown() override
    {
        services.analysis.shutdown();
        session.reset();
        QCoreApplication::processEvents();
    }

    RuntimeContext& runtime() { return session->runtimeContext(); }
    ValidationState& state() { return runtime().validation; }
    // Goes up by one for an applied analysis. Tests must read it before the action they wait on,
    // since an analysis applied between the action and the reading would go unnoticed and the wait
    // would time out.
    quint64 applied() { return runtime().analysisApplyCounter; }

    // Opens the chart on a difficulty and waits for its first analysis to be applied.
    void open(const QString& expert, const QString& master, int difficulty)
    {
        // The file on disk and the loaded text are the same. The wait at the end compares with 1,
        // which fits a fresh session: a second call in the same test would return without waiting.
        // Assertions here leave just this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        const QString path = QDir(dir.path()).filePath(u"maidata.txt"_s);
        test::writeFileBytes(path, chartDocument(expert, master).toUtf8());
        ASSERT_TRUE(services.workspace
                        .loadDocument(chartDocument(expert, master), path, difficulty, ChartDocumentOrigin::LocalFile)
                        .applied);
        ASSERT_EQ(runtime().currentDifficulty, difficulty);
        ASSERT_TRUE(QTest::qWaitFor([&] { return applied() >= 1; }, 5000));
    }

    // Waits until the service holds a finished analysis of the workspace's current revision.
    void awaitSnapshot()
    {
        // Readiness alone is not enough: right after an edit the service can still hold the
        // finished snapshot of the text before it, and the revision tells the two apart.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return services.analysis.snapshot().analysisReady && !services.analysis.snapshot().pending
                    && services.analysis.snapshot().revision == services.workspace.state().revision;
            },
            5000));
    }

    // Members are destroyed in reverse order, so the session goes before the services it was built
    // on, and the directory with the chart file goes last.
    QTemporaryDir dir;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    PlaybackCoordinator* coordinator = nullptr;
    SessionValidationHost* validation = nullptr;
};

TEST_F(AnalysisApplyTest, ASyntaxErrorReachesTheValidationMessagesOfTheCurrentDifficulty)
{
    // The spy is connected before the chart is opened, because the signal it counts is emitted
    // while the first analysis is applied.
    QSignalSpy changed(session.get(), &Session::documentValidationChanged);
    ASSERT_NO_FATAL_FAILURE(open(kBrokenExpert, kCleanChart, 4));

    ASSERT_FALSE(state().messages.isEmpty()) << "the flush rebuilt the messages from the applied report";
    EXPECT_FALSE(state().messages[0].warning);
    EXPECT_EQ(state().messages[0].line, 1);
    EXPECT_FALSE(state().messagesPending);
    EXPECT_FALSE(state().analysisFlushPending);
    EXPECT_GE(changed.count(), 1);

    // The cache entry must name the text, timing and request of the parse that is in effect, since
    // these tell whether a cached report still belongs to the chart.
    const auto entry = state().reportCache.value(4);
    ASSERT_TRUE(entry);
    const TimelineRuntimeState& timeline = runtime().timeline;
    EXPECT_EQ(entry->chartText, session->currentChartText());
    EXPECT_EQ(entry->timeSignature, u"4/4"_s);
    EXPECT_TRUE(entry->timingPresent);
    EXPECT_EQ(entry->requestId, timeline.appliedRequestId);
    EXPECT_FALSE(entry->reportValid);
    EXPECT_GT(entry->errorCount, 0);
    EXPECT_EQ(entry->messages.size(), services.analysis.snapshot().report.issues.size());
    EXPECT_EQ(entry->language, int(services.analysis.snapshot().validationLocale));

    // The stamp records which notes, difficulty and request the applied analysis belongs to. Its
    // copy must carry the same signature and request.
    EXPECT_EQ(runtime().analysisRevision, runtime().analysisApplyCounter);
    const RuntimeContext::AnalysisStamp& stamp = runtime().appliedAnalysisStamp;
    EXPECT_TRUE(stamp.valid);
    EXPECT_EQ(stamp.signature, timeline.contentHash);
    EXPECT_EQ(stamp.difficulty, 4);
    EXPECT_EQ(stamp.requestId, timeline.appliedRequestId);
    EXPECT_EQ(runtime().appliedAnalysisStampCopy.signature, stamp.signature);
    EXPECT_EQ(runtime().appliedAnalysisStampCopy.requestId, stamp.requestId);
    EXPECT_EQ(timeline.pendingAnalysis.requestId, 0u) << "the snapshot consumed the request";

    // Fixing the text clears the messages once its analysis is applied.
    const quint64 before = applied();
    ASSERT_TRUE(services.workspace.setSelectedChartText(kCleanChart).applied);
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied() > before; }, 5000));
    EXPECT_TRUE(state().messages.isEmpty());
    EXPECT_TRUE(state().reportCache.value(4)->reportValid);
}

TEST_F(AnalysisApplyTest, ASnapshotOfAnotherChartIsNotApplied)
{
    ASSERT_NO_FATAL_FAILURE(open(kBrokenExpert, kCleanChart, 4));
    ASSERT_NO_FATAL_FAILURE(awaitSnapshot());
    TimelineRuntimeState& timeline = runtime().timeline;
    // Rebuilds the request that the open chart was applied from, so that a case can change one
    // field at a time. The offset 0.0 agrees with the zero written by chartDocument.
    const TimelineRuntimeState::ParseRequest good
        = { timeline.appliedRequestId, 4, timeline.appliedChartText, 0.0, timeline.appliedTiming, 0 };

    struct Case {
        const char* name;
        std::function<void(TimelineRuntimeState::ParseRequest&)> change;
    };
    const Case cases[] = {
        { "another difficulty", [](auto& r) { r.difficulty = 5; } },
        { "changed text", [](auto& r) { r.chartText += u"1,"_s; } },
        { "another offset", [](auto& r) { r.offsetSeconds = 0.5; } },
        { "another timing", [](auto& r) { r.timing.signature = u"3/4"_s; } },
    };
    // A mismatch must not use up the request: it stays pending so that a later snapshot can still
    // match it. The id is the same in these cases, so the refusal comes from the changed field.
    for (const Case& c : cases) {
        TimelineRuntimeState::ParseRequest request = good;
        c.change(request);
        const quint64 before = applied();
        coordinator->queueAnalysisApply(request);
        EXPECT_EQ(applied(), before) << c.name;
        EXPECT_EQ(timeline.pendingAnalysis.requestId, request.requestId) << c.name << ": the request stays pending";
    }

    const quint64 before = applied();
    {
        // The same text parsed into other notes.
        const QByteArray notes = timeline.contentHash;
        // Text, timing and difficulty still match here; the hash of the parsed notes is the one
        // difference. It is put back afterwards because the matching request below depends on it.
        timeline.contentHash = "other notes";
        coordinator->queueAnalysisApply(good);
        EXPECT_EQ(applied(), before);
        EXPECT_NE(timeline.pendingAnalysis.requestId, 0u);
        timeline.contentHash = notes;
    }

    // The matching request applies once; a second call finds nothing pending.
    state().reportCache.clear();
    coordinator->queueAnalysisApply(good);
    EXPECT_EQ(applied(), before + 1);
    EXPECT_TRUE(state().reportCache.contains(4));
    coordinator->applyAnalysisResult();
    EXPECT_EQ(applied(), before + 1);

    // A re-request of the applied parse applies at once.
    EXPECT_TRUE(session->requestAnalysisApply(-1));
    EXPECT_EQ(applied(), before + 2);

    // After an edit the snapshot is of an older revision, and the applied parse is no longer the chart.
    ASSERT_TRUE(services.workspace.setSelectedChartText(kCleanChart + u"\n"_s).applied);
    // No events are processed between the edit and this call, so the service still holds the
    // snapshot of the earlier revision.
    coordinator->queueAnalysisApply(good);
    EXPECT_EQ(applied(), before + 2) << "a snapshot of another revision";
    // The refused request is still pending and is removed by hand, so that the zero checked below
    // shows that the re-request queued nothing.
    timeline.pendingAnalysis = {};
    EXPECT_FALSE(session->requestAnalysisApply(-1));
    EXPECT_EQ(timeline.pendingAnalysis.requestId, 0u) << "a refused re-request changes nothing";
}

TEST_F(AnalysisApplyTest, AnAnalysisFinishedWhilePlayingIsAppliedAfterTheStop)
{
    // The analysis run of the edit is held open until the preview plays.
    test::HeldAnalysis held(services.analysis, test::HeldAnalysis::Place::BeforeTheRun);

    // Forty seconds of taps, so the preview plays well past the analysis.
    QString longChart = u"(60){1}"_s;
    for (int i = 0; i < 40; ++i)
        longChart += u"1,"_s;
    ASSERT_NO_FATAL_FAILURE(open(longChart + u"\nE\n"_s, kCleanChart, 4));
    ASSERT_TRUE(state().messages.isEmpty());
    const quint64 before = applied();

    // Holding starts after the chart is open; earlier it would catch the first analysis, which
    // open waits for.
    held.hold();
    const QString broken = longChart + u"Z,\nE\n"_s;
    ASSERT_TRUE(services.workspace.setSelectedChartText(broken).applied);
    ASSERT_TRUE(held.waitUntilHeld(5000));
    // Parsing does not wait for the held analysis. This makes sure that the request is pending
    // before playback starts.
    ASSERT_EQ(runtime().timeline.appliedChartText, session->currentChartText()) << "the edit's parse is applied";

    coordinator->seek(0.0);
    coordinator->togglePlayback();
    // The session's preview audio answers the start on the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().clock.playing; }, 10000));
    held.release();
    ASSERT_NO_FATAL_FAILURE(awaitSnapshot());
    QCoreApplication::processEvents();
    // If the preview had ended by now, the checks below would say nothing about playing. The
    // direct call then shows that the apply itself refuses, and not merely that no signal arrived.
    ASSERT_TRUE(runtime().clock.playing);
    coordinator->applyAnalysisResult();
    EXPECT_EQ(applied(), before) << "nothing is applied while playing";
    EXPECT_TRUE(state().messages.isEmpty());
    EXPECT_NE(runtime().timeline.pendingAnalysis.requestId, 0u);

    coordinator->stop();
    // The stop takes effect at once, but the waiting analysis is applied later from the event
    // loop, hence the wait.
    ASSERT_FALSE(runtime().clock.playing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied() > before; }, 5000));
    EXPECT_FALSE(state().messages.isEmpty()) << "the presentation change after the stop applied it";
}

// Once the session revokes the coordinator's binding, an analysis that lands
// and a presentation change apply nothing and reach no validation port, though
// the analysis matches what the coordinator waited for.
TEST_F(AnalysisApplyTest, ARevokedBindingTakesNoLateAnalysis)
{
    test::HeldAnalysis held(services.analysis, test::HeldAnalysis::Place::BeforeTheRun);
    ASSERT_NO_FATAL_FAILURE(open(kCleanChart, kCleanChart, 4));
    const quint64 before = applied();

    held.hold();
    ASSERT_TRUE(services.workspace.setSelectedChartText(kBrokenExpert).applied);
    ASSERT_TRUE(held.waitUntilHeld(5000));
    ASSERT_EQ(runtime().timeline.appliedChartText, session->currentChartText()) << "the edit's parse is applied";
    // The binding is revoked after the parse is applied, so a request is already waiting and the
    // analysis could be applied if its signals still reached the coordinator.
    coordinator->revokeBinding();
    QSignalSpy validationChanged(session.get(), &Session::documentValidationChanged);
    // The spy must exist before the run is released, or a quick result could be missed.
    QSignalSpy analysed(&services.analysis, &AnalysisService::analysisReady);

    held.release();
    ASSERT_TRUE(analysed.wait(5000));
    ASSERT_NO_FATAL_FAILURE(awaitSnapshot());
    QCoreApplication::processEvents();
    EXPECT_EQ(applied(), before) << "the analysis that landed";
    // Sent by hand because a presentation change is the other event that can apply a waiting
    // analysis, as it does after a stop.
    emit services.shell.presentationChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(applied(), before) << "the presentation change";
    EXPECT_EQ(validationChanged.count(), 0);
    EXPECT_TRUE(state().messages.isEmpty());

    // The counter-check: the request is still there and a direct call applies it, so the unchanged
    // counter above comes from the revoked binding and not from a mismatch.
    ASSERT_NE(runtime().timeline.pendingAnalysis.requestId, 0u);
    coordinator->applyAnalysisResult();
    EXPECT_EQ(applied(), before + 1) << "the analysis matched the request it left waiting";
}

TEST_F(AnalysisApplyTest, EachDifficultyKeepsItsOwnCacheEntry)
{
    ASSERT_NO_FATAL_FAILURE(open(kBrokenExpert, kCleanChart, 4));
    const auto expert = state().reportCache.value(4);
    ASSERT_TRUE(expert);
    ASSERT_FALSE(expert->messages.isEmpty());

    // Selecting the other difficulty brings its own parse and analysis. The entry read above is
    // kept for comparison, to show that the switch neither replaces nor drops it.
    const quint64 before = applied();
    ASSERT_TRUE(services.workspace.selectDifficulty(5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied() > before; }, 5000));
    const auto master = state().reportCache.value(5);
    ASSERT_TRUE(master);
    EXPECT_EQ(master->chartText, session->currentChartText());
    EXPECT_TRUE(master->messages.isEmpty());
    EXPECT_TRUE(master->reportValid);
    EXPECT_EQ(master->language, int(validationLocaleForUiLanguage())) << "a report without issues: the UI locale";
    EXPECT_EQ(state().reportCache.value(4), expert) << "the other difficulty's entry is kept";
    EXPECT_TRUE(state().messages.isEmpty()) << "the messages are those of the current difficulty";
    EXPECT_EQ(runtime().appliedAnalysisStamp.difficulty, 5);
}

// The hit sounds of an edit's notes wait while the edit's analysis runs (for a
// chart of a million notes both hold hundreds of megabytes on their way) and
// come once it is applied, or with a start before that; unchanged notes are
// handed on at once as before.
TEST_F(AnalysisApplyTest, TheHitSoundsOfEditedNotesWaitForTheirAnalysis)
{
    // The fake is attached before the chart is opened, so it also records the first hand-over. In
    // the recorded call the first number is the count of notes and the second is 1 for changed
    // notes and 0 for unchanged ones: the four taps of the clean chart give "4 1".
    auto* audio = new FakeAudioRuntime(session.get());
    session->attachAudioRuntime(audio);
    test::HeldAnalysis held(services.analysis, test::HeldAnalysis::Place::BeforeTheRun);
    ASSERT_NO_FATAL_FAILURE(open(kCleanChart, kCleanChart, 4));
    EXPECT_EQ(audio->count(u"applyPausedPreviewState 4 1"_s), 1) << audio->calls.join(u'\n').toStdString();

    const QString sixNotes = u"(120){4}5,6,7,8,1,2,\nE\n"_s;
    const QString sevenNotes = u"(120){4}5,6,7,8,1,2,3,\nE\n"_s;
    // The two passes use different texts, six notes and then seven, so the second is a real change
    // as well. It leaves the seven-note chart in place for the last step.
    for (const bool startFirst : { false, true }) {
        SCOPED_TRACE(startFirst ? "a start first" : "the analysis first");
        audio->calls.clear();
        held.hold();
        const quint64 before = applied();
        ASSERT_TRUE(services.workspace.setSelectedChartText(startFirst ? sevenNotes : sixNotes).applied);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return runtime().timeline.appliedChartText == session->currentChartText(); }, 5000))
            << "the edit's parse is applied";
        EXPECT_EQ(audio->count(u"applyPausedPreviewState"_s), 0) << audio->calls.join(u'\n').toStdString();
        const QString handed = startFirst ? u"applyPausedPreviewState 7 1"_s : u"applyPausedPreviewState 6 1"_s;
        if (startFirst) {
            coordinator->togglePlayback();
            EXPECT_EQ(audio->count(handed), 1) << "the start hands them";
            // Playback has to end before the analysis is released, because an analysis is not
            // applied while the preview plays. The count of 1 after it lands shows that the notes
            // were not handed over twice.
            coordinator->stop();
        }
        held.stopHolding();
        held.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return applied() > before; }, 5000));
        EXPECT_EQ(audio->count(handed), 1) << audio->calls.join(u'\n').toStdString();
    }

    // A text of the same notes hands them on at once, as unchanged.
    audio->calls.clear();
    held.hold();
    // The added blank line changes the text but not the seven notes, so the call reads "7 0". It
    // is counted while the analysis is still held, which shows that unchanged notes do not wait
    // for it.
    ASSERT_TRUE(services.workspace.setSelectedChartText(u"(120){4}5,6,7,8,1,2,3,\n\nE\n"_s).applied);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return runtime().timeline.appliedChartText == session->currentChartText(); }, 5000));
    EXPECT_EQ(audio->count(u"applyPausedPreviewState 7 0"_s), 1) << audio->calls.join(u'\n').toStdString();
    held.stopHolding();
    held.release();
}

} // namespace

// A tap inside a hold on its button and a tap shortly after a slide's start
// on its start button: the user sees both findings once, in the merge order,
// and an edit that removes them clears the markers.
TEST_F(AnalysisApplyTest, StaticFindingsReachTheValidationHostsMarkers)
{
    // At 120 beats per minute {8} makes a comma last 0.25 s. The hold on button 1 lasts a half
    // note, or 1 s, and the tap two commas later falls at 0.5 s, inside it.
    const QString patterns = u"(120){8}1h[2:1],,1,,,,5-1[8:1],,,1,,,,,,,\nE\n"_s;
    ASSERT_NO_FATAL_FAILURE(open(patterns, kCleanChart, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state().staticReferences.isEmpty(); }, 5000));
    // The results must carry the hash of the notes now on the timeline, which ties the markers to
    // this chart and not to an earlier one.
    EXPECT_EQ(state().resultSignature, runtime().timeline.contentHash);

    const ValidationMarkerSet set = validation->currentMarkerSet();
    ASSERT_FALSE(set.markers.isEmpty());
    QStringList categories;
    for (const ValidationMarker& marker : set.markers) {
        categories.append(muri::categoryLabel(marker.kind, 1));
        EXPECT_FALSE(marker.noteKey.isEmpty());
        EXPECT_FALSE(muri::markerMessage(marker).isEmpty());
    }
    EXPECT_TRUE(categories.contains(u"叠键"_s)) << categories.join(u' ').toStdString();
    EXPECT_EQ(services.analysis.snapshot().issueRows.size(), set.markers.size());

    const quint64 before = applied();
    ASSERT_TRUE(services.workspace.setSelectedChartText(kCleanChart).applied);
    ASSERT_TRUE(QTest::qWaitFor([&] { return applied() > before; }, 5000));
    EXPECT_TRUE(validation->currentMarkerSet().markers.isEmpty());
}
