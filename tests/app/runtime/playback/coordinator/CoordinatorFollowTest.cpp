/*
 * Checks how the playback coordinator turns a second of the preview into the editor's follow
 * state, and turns editor and timeline requests back into seeks, cursor moves and exports. A small
 * table of note ranges serves as the chart index, so expected selections and seconds can be read
 * off its rows. The fixture hands that table, a fake timeline bridge and a fake export page to the
 * session; the tests then call the coordinator or emit sync signals and read the published state,
 * the clock and the recorded calls. Cursor syncs and parses finish through the event loop, so
 * tests run it before checking them.
 */
#include "../../session/RecordingHosts.h"
#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

#include "app/runtime/playback/ports/TimelineChartIndexPort.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "timeline/TimelineRenderState.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>

using namespace vorlane;
using namespace vorlane::runtime;
using vorlane::timeline::TimelineFollowRange;
using vorlane::timeline::TimelineSourcePosition;
using namespace Qt::StringLiterals;

namespace {

// Reads app.preview.follow_preview from the preferences document. An absent key or level also
// reads as false, because QJsonValue falls back to an empty object and to false, so only a true
// result proves that something was stored.
bool storedFollowPreview()
{
    const QJsonObject document = app_preferences::readPreferencesDocument();
    return document.value(u"app"_s).toObject().value(u"preview"_s).toObject().value(u"follow_preview"_s).toBool();
}

// Marks a range without an end. It also seeds the minimum and maximum search in selectionTimeSpan.
constexpr double kOpen = std::numeric_limits<double>::infinity();

// A chart index answering from a table of note ranges, counting its follow lookups.
class TableChartIndex final : public TimelineChartIndexPort {
public:
    // One note range: it plays from start up to but not including end, in seconds. The selection
    // bounds are offsets into the chart text, while line and column are the place that position
    // lookups match.
    struct Row {
        double start;
        double end;
        int selectionStart;
        int selectionEnd;
        int line;
        int column;
    };
    // Must stay sorted by ascending start, since the lookups by second keep the last row that has
    // started. Tests edit it directly, and update() never rebuilds it from the chart text.
    QList<Row> rows;
    // Counts calls that reach the index, misses included, so an unchanged count shows that the
    // coordinator answered from its cache. Mutable because followRangeAt is const.
    mutable int followLookups = 0;
    int updates = 0;

    // Reports a change for the first text, even an empty one, and afterwards only when the text
    // differs from the last. The updates > 0 test is what lets an empty first text through.
    bool update(const QString& chartText, const simai::SimaiTimingMetadata&, double) override
    {
        if (updates > 0 && chartText == m_text)
            return false;
        m_text = chartText;
        ++updates;
        return true;
    }
    void reset() override { m_text.clear(); }
    const timeline::TimelineRenderState& snapshot() const override { return m_state; }
    int lineCount() const override { return 1; }

    // Finds the last row started by the second and fails if that row has already ended. At 2.0
    // both the first and second rows have started, so the second wins; at 3.5 the second row is
    // still the hit but is over, so nothing plays. On failure the caller's range is left
    // untouched.
    bool followRangeAt(double second, TimelineFollowRange* range) const override
    {
        ++followLookups;
        // The tolerance lets a second just short of a start, through rounding, count as on it:
        // 4.9999995 becomes 5.0000005 and hits the row at 5. The end is compared with the same
        // shifted value, so neighbouring ranges never both claim a second.
        const double x = second + 1e-6;
        const Row* hit = nullptr;
        for (const Row& row : rows)
            hit = row.start <= x ? &row : hit;
        if (hit == nullptr || (std::isfinite(hit->end) && x >= hit->end))
            return false;
        range->startSecond = hit->start;
        range->endSecond = hit->end;
        range->selectionStart = hit->selectionStart;
        range->selectionEnd = hit->selectionEnd;
        range->caret = hit->selectionStart;
        range->found = true;
        return true;
    }
    // Unlike followRangeAt this ignores row ends, so a second in the gap, such as 4.0, still gives
    // the note at 2 s. Before the first row the default position is returned.
    TimelineSourcePosition sourcePositionAtSecond(double second) const override
    {
        TimelineSourcePosition position;
        for (const Row& row : rows) {
            if (row.start <= second + 1e-6)
                position = { row.line, row.column, row.start, true };
        }
        return position;
    }
    double secondAtSourcePosition(int line, int column) const override
    {
        double second = 0.0;
        secondForSourcePosition(line, column, &second);
        return second;
    }
    // Matches line and column exactly, with no nearest note. A miss writes 0 and returns false, so
    // callers need the result to tell it from a note at 0 s.
    bool secondForSourcePosition(int line, int column, double* second) const override
    {
        for (const Row& row : rows) {
            if (row.line == line && row.column == column) {
                *second = row.start;
                return true;
            }
        }
        *second = 0.0;
        return false;
    }
    // Joins the rows whose text lies wholly inside the selection: 10 to 15 takes the first two
    // rows and gives 1.0 to 3.5. With no such row, found stays false and the bounds keep their
    // reversed infinities.
    timeline::TimelineSelectionSpan selectionTimeSpan(const QString&, int start, int end, double, double) const override
    {
        timeline::TimelineSelectionSpan span { false, kOpen, -kOpen };
        for (const Row& row : rows) {
            if (row.selectionStart >= start && row.selectionEnd <= end) {
                span.found = true;
                span.startSecond = std::min(span.startSecond, row.start);
                // An open-ended row counts up to its own start, which keeps the span finite.
                span.endSecond = std::max(span.endSecond, std::isfinite(row.end) ? row.end : row.start);
            }
        }
        return span;
    }

private:
    QString m_text;
    timeline::TimelineRenderState m_state;
};

// The pointers are for inspection and become valid in SetUp: the session takes ownership of the
// index, and page is filled in when the export page factory runs.
struct CoordinatorFollow : CoordinatorFixture {
    TableChartIndex* index = nullptr;
    FakeTimelineBridge* bridge = nullptr;
    FakeExportPage* page = nullptr;

    void SetUp() override
    {
        // Installed before the base SetUp, so the factory is already in place while the base
        // fixture sets itself up.
        services.exportPageFactory = [this](QObject* parent) -> ExportPagePort* {
            page = new FakeExportPage(parent);
            return page;
        };
        CoordinatorFixture::SetUp();
        auto table = std::make_unique<TableChartIndex>();
        table->rows = {
            { 1.0, 2.0, 10, 12, 2, 1 },
            { 2.0, 3.5, 13, 15, 2, 4 },
            // No note plays from 3.5 to 5.
            { 5.0, kOpen, 20, 22, 3, 1 },
        };
        // Taken before the move, which leaves table null. Tests use this pointer to change rows
        // and read the lookup count after the session owns the index.
        index = table.get();
        session->attachChartIndex(std::move(table));
        bridge = new FakeTimelineBridge(session.get());
        bridge->chartEnd = kEightTapChartEnd; // as the timeline draws the chart
        session->attachTimelineBridge(bridge);
        // Tab 0 is the timeline's: it is made available and then selected so that queued cursor
        // syncs have a visible timeline to go to.
        session->setBottomPanelTabAvailable(0, true);
        coordinator->selectBottomPanelTab(0);
        openChart();
    }

    const EditorFollowState& follow() const { return services.editorSync.followState(); }
};

TEST_F(CoordinatorFollow, ASecondPublishesTheRangeThatPlaysThen)
{
    const struct {
        double second;
        int start; // -1: nothing plays
    } cases[] = {
        { 0.5, -1 },
        { 1.0 - 5e-7, 10 }, // within 1e-6 of the start
        { 1.5, 10 },
        { 2.0, 13 }, // a range's end is the next one's start
        { 3.5, -1 }, // the gap
        { 4.9999995, 20 },
        { 9.0, 20 },
        { 1e6, 20 }, // an open end
    };
    for (const auto& c : cases) {
        // Without this, a second inside the range cached by the previous case, such as 1.5 after
        // the case just before 1, could be answered without asking the index.
        coordinator->clearFollowCache();
        coordinator->followPlaybackSecond(false, true, c.second);
        SCOPED_TRACE(c.second);
        if (c.start < 0) {
            EXPECT_FALSE(follow().active);
            EXPECT_EQ(follow().difficultyId, -1);
            EXPECT_FALSE(runtime().followCacheValid) << "a miss clears the cache";
            continue;
        }
        EXPECT_TRUE(follow().active);
        EXPECT_EQ(follow().difficultyId, 5);
        EXPECT_EQ(follow().start, c.start);
        EXPECT_EQ(follow().caret, c.start);
        EXPECT_TRUE(follow().reveal) << "paused, reveal when paused";
        EXPECT_FALSE(follow().playbackActive);
    }

    // The touch-pad anchor a frame before the note at 2 s follows that note.
    coordinator->setAnchorRedirect(2.0 - 1.0 / 60.0, 2.0);
    coordinator->followPlaybackSecond(false, false, 2.0 - 1.0 / 60.0);
    EXPECT_EQ(follow().start, 13);
    EXPECT_FALSE(follow().reveal);
}

// The first lookup caches the range from 1 to 2, so 1.4 and 1.99 cost nothing and 2.2 costs one
// more. A changed chart text, the follow switch and a seek must each stop the old range from being
// reused.
TEST_F(CoordinatorFollow, TheCacheSparesLookupsUntilItsBasisChanges)
{
    coordinator->followPlaybackSecond(false, false, 1.2);
    const int first = index->followLookups;
    coordinator->followPlaybackSecond(false, false, 1.4);
    coordinator->followPlaybackSecond(false, false, 1.99);
    EXPECT_EQ(index->followLookups, first) << "inside the cached range";
    EXPECT_EQ(follow().start, 10);
    coordinator->followPlaybackSecond(false, false, 2.2);
    EXPECT_EQ(index->followLookups, first + 1);
    EXPECT_EQ(follow().start, 13);

    // A new snapshot of the chart.
    ASSERT_TRUE(services.workspace.setSelectedChartText(coordinator->currentChartText() + u"\n"_s).applied);
    coordinator->refreshTimelineFromChart();
    EXPECT_FALSE(runtime().followCacheValid);

    // The follow switch: off publishes nothing and is saved; on follows again.
    coordinator->followPlaybackSecond(false, false, 2.2);
    ASSERT_TRUE(runtime().followCacheValid);
    coordinator->followPreviewToggled(false);
    EXPECT_FALSE(runtime().followCacheValid);
    EXPECT_FALSE(follow().active);
    EXPECT_EQ(bridge->count(u"setFollowPreviewEnabled 0"_s), 1);
    EXPECT_FALSE(storedFollowPreview());
    coordinator->followPlaybackSecond(false, false, 2.2);
    EXPECT_FALSE(follow().active) << "nothing follows while the switch is off";
    // Written straight to the clock, with no seek that would refresh the follow state. The
    // selection at 20 can therefore only come from the switch reading the current second.
    clock().position = 9.0;
    coordinator->followPreviewToggled(true);
    EXPECT_TRUE(follow().active);
    EXPECT_EQ(follow().start, 20);
    EXPECT_TRUE(follow().reveal) << "switched on while paused";
    EXPECT_TRUE(storedFollowPreview());

    // A seek replaces the cached range with the one at its target.
    coordinator->seekPausedDiscrete(false, 1.5);
    EXPECT_EQ(runtime().followCache.startSecond, 1.0);
    EXPECT_EQ(follow().start, 10);
}

TEST_F(CoordinatorFollow, EditorRequestsSeekThePreviewToTheirNotes)
{
    // A touch-pad anchor a frame before its note, never below 0.
    index->rows.prepend({ 0.01, 1.0, 2, 4, 1, 3 });
    EXPECT_TRUE(session->seekToTouchPadAnchor(5, 1, 3));
    EXPECT_DOUBLE_EQ(clock().position, 0.0);
    EXPECT_TRUE(session->seekToTouchPadAnchor(5, 2, 4));
    EXPECT_NEAR(clock().position, 2.0 - 1.0 / 60.0, 1e-9);
    EXPECT_EQ(follow().start, 13) << "the follow shows the anchored note";

    // Difficulty 5 is the one on show. The first entry names a real note under another difficulty
    // and the second a place without a note, so each is refused for one reason alone.
    const struct {
        const char* name;
        int difficulty;
        int line;
        int column;
    } refused[] = {
        { "another difficulty", 4, 2, 1 },
        { "no note there", 5, 7, 1 },
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(session->seekToTouchPadAnchor(c.difficulty, c.line, c.column)) << c.name;
        EXPECT_FALSE(session->seekToEditorPosition(c.difficulty, c.line, c.column)) << c.name;
    }

    // A seek from the editor pauses, moves playhead and cursor there.
    playFrom(9.0);
    EXPECT_TRUE(session->seekToEditorPosition(5, 3, 1));
    EXPECT_FALSE(clock().playing);
    EXPECT_DOUBLE_EQ(clock().position, 5.0);
    // The clock moves at once but the cursor arrives through the event loop, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge->cursor == 5.0; }, 2000));
    EXPECT_FALSE(runtime().followSuppressed);
}

// The exported range runs from the start of the first selected note to the end of the last, 1.0 to
// 3.5, not to the last note's start at 2.0. A refused request leaves both the page and the signal
// count as they were.
TEST_F(CoordinatorFollow, ASelectionExportGivesTheExportPageTheSecondsOfItsNotes)
{
    QSignalSpy opened(session.get(), &Session::selectionRangeExportPageRequested);
    session->requestSelectionRangeExport(5, 10, 15); // the notes at 1 s and 2 s
    ASSERT_EQ(page->ranges.size(), 1);
    EXPECT_DOUBLE_EQ(page->ranges.at(0).first, 1.0);
    EXPECT_DOUBLE_EQ(page->ranges.at(0).second, 3.5);
    EXPECT_EQ(opened.count(), 1);

    session->requestSelectionRangeExport(5, 30, 40); // no note there
    session->requestSelectionRangeExport(4, 10, 15); // another difficulty
    EXPECT_EQ(page->ranges.size(), 1);
    EXPECT_EQ(opened.count(), 1);
}

// A committed start publishes the follow state of its second at once, looked
// up afresh: the range cached while paused may no longer hold.
TEST_F(CoordinatorFollow, AStartFollowsItsCommittedSecondAtOnce)
{
    coordinator->seek(1.5);
    ASSERT_EQ(follow().start, 10);
    ASSERT_FALSE(follow().playbackActive);
    // Changes the row behind the cache's back: nothing invalidates the range cached by the seek.
    // If the start reused it, the selection would still be 10 instead of 30.
    index->rows[0].selectionStart = 30; // the paused range went stale
    index->rows[0].selectionEnd = 32;
    coordinator->togglePlayback();
    ASSERT_TRUE(clock().playing);
    EXPECT_TRUE(follow().playbackActive);
    EXPECT_EQ(follow().start, 30);
    EXPECT_TRUE(follow().reveal) << "the viewport lock reveals while playing";
}

// An editor click while playing pauses exactly where the picture is and shows
// the notes of that second, without revealing them; other difficulties and a
// paused preview are left alone.
TEST_F(CoordinatorFollow, AnEditorPointerPausesAPlayingPreviewAndFollowsItsSecond)
{
    coordinator->seek(1.2);
    // Delivers the notifications queued by the seek before the spy exists, so the zero count below
    // belongs to the click alone.
    QCoreApplication::processEvents();
    QSignalSpy presentation(&services.shell, &ShellNotifications::presentationChanged);
    emit services.editorSync.pointerInteractionStarted(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(presentation.count(), 0) << "paused: nothing to do";
    EXPECT_DOUBLE_EQ(clock().position, 1.2);

    playFrom(1.2);
    tickAt(2.6);
    emit services.editorSync.pointerInteractionStarted(4);
    EXPECT_TRUE(clock().playing) << "another difficulty";
    presentation.clear();
    emit services.editorSync.pointerInteractionStarted(5);
    EXPECT_FALSE(clock().playing);
    // The tolerance leaves room for a running clock to move on between the tick and the pause.
    // Anything near 2.6 stays well inside the range from 2 to 3.5, so the selection is still
    // certain.
    EXPECT_NEAR(clock().position, 2.6, 0.05);
    EXPECT_EQ(follow().start, 13) << "the range playing at the pause";
    EXPECT_FALSE(follow().playbackActive);
    EXPECT_FALSE(follow().reveal);
    QCoreApplication::processEvents();
    EXPECT_GE(presentation.count(), 1);
}

TEST_F(CoordinatorFollow, TimelineNavigationSeeksWithinThePreview)
{
    const double end = coordinator->previewDurationSeconds();
    // Guards the targets used below: 7.0 has to lie inside the preview and 1000 beyond it, or the
    // clamp checks would prove nothing.
    ASSERT_GT(end, 30.0);
    coordinator->headerNavigate(1000.0);
    EXPECT_DOUBLE_EQ(clock().position, end) << "clamped to the preview";
    QCoreApplication::processEvents();
    // The cursor follows notes, not the playhead: the playhead is at the clamped end while the
    // cursor takes the last row's start, 5.0. At 0.5 no row has started, so it goes to 0.
    EXPECT_DOUBLE_EQ(bridge->cursor, 5.0) << "the cursor on the last note before";
    coordinator->headerNavigate(0.5);
    EXPECT_DOUBLE_EQ(clock().position, 0.5);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(bridge->cursor, 0.0) << "no note before: the top";
    EXPECT_FALSE(runtime().followSuppressed);

    // Follow-progress off: the timeline's wheel, centre and drag move nothing.
    runtime().followProgress = false;
    coordinator->wheelNavigate(7.0);
    coordinator->centerNavigate(7.0);
    coordinator->dragStarted();
    coordinator->dragFinished(7.0);
    EXPECT_DOUBLE_EQ(clock().position, 0.5);
    runtime().followProgress = true;
    coordinator->wheelNavigate(7.0);
    EXPECT_DOUBLE_EQ(clock().position, 7.0);
    coordinator->dragFinished(1000.0);
    EXPECT_DOUBLE_EQ(clock().position, end);
}

// A full seek opens a 67 ms window in which further centre requests still move the clock but skip
// the heavier work. Throttled requests do not restart the window: 1067 is 67 ms after the full
// seek at 1000 and counts as full, although it comes 1 ms after the throttled one at 1066.
TEST_F(CoordinatorFollow, CentreNavigationWithin67MsTakesTheThrottledSeek)
{
    auto* audio = new FakeAudioRuntime(session.get());
    session->attachAudioRuntime(audio);
    // A baseline, so reloads requested while the audio runtime was being attached are not counted
    // as seeks.
    const qsizetype before = audio->calls.filter(u"reloadAssets "_s).size();
    qint64 now = 1000;
    runtime().navigateThrottle.setClock([&now] { return now; });
    const auto centreAt = [&](qint64 ms, double second) {
        now = ms;
        // Makes the sound effects look neither loaded nor requested before each step. Otherwise
        // the first full seek would satisfy the later ones and the reload count could not tell the
        // two kinds of seek apart.
        runtime().sfxAssetsLoaded = false;
        runtime().sfxReloadRequestId = 0;
        coordinator->centerNavigate(second);
        EXPECT_DOUBLE_EQ(clock().position, second) << "every centre request seeks";
    };
    const struct {
        qint64 ms;
        double second;
        int fullSeeks; // after the step; only a full seek prepares the sound effects
    } steps[] = {
        { 1000, 3.0, 1 },
        { 1040, 4.0, 1 }, // 40 ms after: throttled
        { 1066, 5.0, 1 },
        { 1067, 6.0, 2 }, // 67 ms after the last full one
        { 1200, 7.0, 3 },
    };
    for (const auto& step : steps) {
        centreAt(step.ms, step.second);
        EXPECT_EQ(audio->calls.filter(u"reloadAssets "_s).size() - before, step.fullSeeks) << step.ms;
    }
}

// Syncs queued in one turn merge: the last second wins, while a centre request from any of them is
// kept. Here 1, 2 centred and 3 become second 3 with the centre flag set.
TEST_F(CoordinatorFollow, QueuedCursorSyncsApplyOnceWhenTheTimelineCanTakeThem)
{
    bridge->calls.clear();
    coordinator->queueTimelineCursorSync(false, 1.0);
    coordinator->queueTimelineCursorSync(true, 2.0);
    coordinator->queueTimelineCursorSync(false, 3.0);
    EXPECT_EQ(bridge->count(u"setCursorSeconds"_s), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(bridge->calls.filter(u"setCursorSeconds"_s), QStringList { u"setCursorSeconds 3 1"_s })
        << "one sync, the centre request kept";

    // The shell's timeline must report ready first.
    runtime().shellModeSecond = true;
    runtime().timeline.timelineReady = false;
    bridge->calls.clear();
    session->syncTimelineToEditorCaret(5, 2, 4);
    session->syncTimelineToEditorCaret(4, 3, 1); // another difficulty: ignored
    QCoreApplication::processEvents();
    EXPECT_EQ(bridge->count(u"setCursorSeconds"_s), 0);
    coordinator->markQuickTimelineReady();
    EXPECT_EQ(bridge->calls.filter(u"setCursorSeconds"_s), QStringList { u"setCursorSeconds 2 0"_s });
}

// The armed working position holds a difficulty and a second. The playhead shows it as soon as the
// chart is refreshed, but the clock is checked only after the parse, which uses the position up.
// An entry for another difficulty stays armed and moves nothing, so the clock remains at 9 rather
// than 3.
TEST_F(CoordinatorFollow, ADifficultySwitchPutsThePlayheadBackOnceItsParseIsApplied)
{
    const QString edited = coordinator->currentChartText() + u"\n"_s;
    runtime().trackDurationSeconds = 40.0;
    runtime().workingPosition = { true, 5, 9.0 };
    ASSERT_TRUE(services.workspace.setSelectedChartText(edited).applied);
    coordinator->refreshTimelineFromChart();
    EXPECT_DOUBLE_EQ(bridge->playhead, 9.0) << "the snapshot arrives with the playhead";
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().timeline.appliedChartText == edited; }, 5000));
    EXPECT_FALSE(runtime().workingPosition.armed) << "consumed by the parse";
    EXPECT_DOUBLE_EQ(clock().position, 9.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge->cursor == 9.0; }, 2000));

    // A restore for another difficulty is left for it.
    runtime().workingPosition = { true, 4, 3.0 };
    ASSERT_TRUE(services.workspace.setSelectedChartText(edited + u"\n"_s).applied);
    coordinator->refreshTimelineFromChart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().timeline.appliedChartText == edited + u"\n"_s; }, 5000));
    EXPECT_TRUE(runtime().workingPosition.armed);
    EXPECT_DOUBLE_EQ(clock().position, 9.0);
}

TEST_F(CoordinatorFollow, AParseIsAppliedOnlyWhileItIsTheNewestRequest)
{
    TimelineRuntimeState& timeline = runtime().timeline;
    // Copied now, because timeline is a live reference and the field moves on as parses are
    // applied.
    const quint64 applied = timeline.appliedRequestId;
    // An unchanged text expects no new parse.
    coordinator->refreshTimelineFromChart();
    EXPECT_EQ(timeline.chartRevision, applied);
    EXPECT_EQ(timeline.pendingParse.requestId, 0u);

    const QString first = coordinator->currentChartText() + u"1,"_s;
    const QString second = first + u"2,"_s;
    ASSERT_TRUE(services.workspace.setSelectedChartText(first).applied);
    coordinator->refreshTimelineFromChart();
    ASSERT_TRUE(services.workspace.setSelectedChartText(second).applied);
    coordinator->refreshTimelineFromChart();
    // Each changed text raises the request id by one and the pending slot keeps the newest, so the
    // first text's request is replaced before its result is applied.
    EXPECT_EQ(timeline.pendingParse.requestId, applied + 2);
    EXPECT_EQ(timeline.pendingParse.chartText, second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeline.appliedRequestId == applied + 2; }, 5000));
    EXPECT_EQ(timeline.appliedChartText, second);

    // The matching parse of a request a newer edit has overtaken is dropped.
    timeline.pendingParse = { applied + 2, 5, second, coordinator->documentOffsetSeconds(),
        coordinator->currentTimingMetadata(), 0 };
    timeline.chartRevision += 1;
    timeline.lastParseRequestId = timeline.chartRevision;
    const QByteArray hash = timeline.contentHash;
    timeline.appliedRequestId = 0;
    coordinator->applyParsedChart();
    EXPECT_EQ(timeline.pendingParse.requestId, 0u);
    EXPECT_EQ(timeline.appliedRequestId, 0u) << "not applied";
    EXPECT_EQ(timeline.contentHash, hash);
}

// The follow fixture with an export host that records the GIF exports it is asked for.
struct EditorSyncRequests : CoordinatorFollow {
    HostRecorder recorder;

    void SetUp() override
    {
        recorder.services = &services;
        // Set before the base SetUp, like the recorder's services, so the recording host is in
        // place when the fixture is built.
        hostFactories.videoExportHost = [this](Session&, RuntimeUiContext&, RuntimeContext&) {
            return std::unique_ptr<ExportEngine>(new FakeVideoExportHost(recorder));
        };
        CoordinatorFollow::SetUp();
    }

    // Returns the GIF export events cut off before the first " [", which leaves difficulty, start
    // and end, as in "selection gif 5 1 3.5", for comparison.
    QStringList gifExports() const
    {
        QStringList exports;
        for (const QString& event : recorder.events) {
            if (event.startsWith(u"selection gif "_s))
                exports << event.section(u" ["_s, 0, 0);
        }
        return exports;
    }
};

// What the editor publishes through the sync controller reaches the session:
// for the difficulty shown, and only for it.
TEST_F(EditorSyncRequests, EachEditorRequestActsForTheCurrentDifficultyOnly)
{
    EditorSyncController& sync = services.editorSync;
    QSignalSpy exportPageOpened(session.get(), &Session::selectionRangeExportPageRequested);
    // Each entry pairs a signal with a check of its effect. The checks read live state through
    // references, so the same one serves before and after the right difficulty is published.
    const struct {
        const char* name;
        std::function<void(int difficulty)> publish;
        std::function<bool()> reached;
    } requests[] = {
        { "caret moves the timeline cursor", [&](int d) { emit sync.caretLocationPublished(d, 0, 2, 4); },
            [&] { return bridge->cursor == 2.0; } },
        { "touch-pad anchor stands a frame before its note",
            [&](int d) { emit sync.touchPadPreviewAnchorPublished(d, 2, 4); },
            [&] { return std::abs(clock().position - (2.0 - 1.0 / 60.0)) < 1e-9; } },
        { "preview seek goes to the note", [&](int d) { emit sync.previewSeekPublished(d, 3, 1); },
            [&] { return clock().position == 5.0 && bridge->cursor == 5.0; } },
        { "selection export opens the export page on the notes' seconds",
            [&](int d) { emit sync.selectionRangeExportRequested(d, 10, 15); },
            [&] {
                return page->ranges == QList<QPair<double, double>> { { 1.0, 3.5 } } && exportPageOpened.count() == 1;
            } },
        { "selection GIF exports the notes' seconds",
            [&](int d) { emit sync.selectionRangeGifExportRequested(d, 10, 15); },
            [&] { return gifExports() == QStringList { u"selection gif 5 1 3.5"_s }; } },
    };
    for (const auto& request : requests) {
        SCOPED_TRACE(request.name);
        // Each round starts from values that no request produces: the clock at 9 and the cursor at
        // -1. The events are processed in between so that nothing queued by the seek overwrites
        // the cursor marker.
        coordinator->seek(9.0);
        QCoreApplication::processEvents();
        bridge->cursor = -1.0;
        page->ranges.clear();
        exportPageOpened.clear();
        recorder.events.clear();

        // The wrong difficulty goes first. In the reverse order its check would find the effect
        // already there and could not show that the request was ignored.
        request.publish(4);
        QCoreApplication::processEvents();
        EXPECT_FALSE(request.reached()) << "another difficulty";
        request.publish(5);
        QCoreApplication::processEvents();
        EXPECT_TRUE(request.reached());
    }
}

} // namespace
