/*
 * Drives the analysis service through a real chart workspace and checks which results it
 * publishes, when, and for which revision. The work functions are swapped for wrapped ones that
 * count their runs and can hold them at a gate, so a test can edit, suspend or destroy while a run
 * is under way. Runs execute on the thread pool and post their results to the test's thread, where
 * they arrive only when events are processed: qWaitFor and drainRuns deliver them, a bare
 * waitForDone does not. Signals are logged as text holding the difficulty and revision, and the
 * tests compare that log.
 */
#include "app/services/analysis/AnalysisService.h"

#include "app/services/workspace/ChartWorkspace.h"
#include "core/chart/parser/SimaiParser.h"
#include "task/CancellationScope.h"
#include "support/QStringPrinting.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;
using vorlane::muri::MuriAnalysisOptions;
using vorlane::AnalysisService;
using vorlane::ChartDocumentOrigin;
using vorlane::ChartWorkspace;
namespace muri = vorlane::muri;
namespace task = vorlane::task;

namespace {

// Difficulty 4 has two notes and difficulty 5 has four; the tests find 5 selected after loading.
// The offset of 0.5 s moves the first note from 0 to 0.5 s.
const QString chart = u"&title=Song\n&first=0.5\n&lv_4=8\n&inote_4=1,2,E\n&lv_5=12\n&inote_5=1,2,3,4,E\n"_s;

// A gate that pool runs wait at; the wait ends early (by Cancelled) when the
// run's cancellation flag is set.
class Gate {
public:
    // Opening is final: there is no way to close a gate, and later calls to pass() go straight
    // through. A test that wants to hold runs again makes a new gate. Opening twice does no harm.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    // Returns at once when the gate is open, without looking at the cancellation flag, so a
    // cancelled run that finds it open goes on into the real work.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        while (!m_open) {
            // Setting the cancellation flag does not notify this condition variable, so the wait
            // has to end by itself every 2 ms for the flag to be looked at.
            m_cv.wait_for(lock, std::chrono::milliseconds(2));
            // The lock is released while the flag is checked, which lets open() in. The loop then
            // reads m_open again under the lock, so an opening in that gap is not missed.
            lock.unlock();
            task::throwIfCancelled();
            lock.lock();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Counts the runs and lets a test hold them open. Shared with the pool runs,
// which may outlive the service under test.
struct Probe {
    // The counters are atomic because pool threads raise them while the test's thread polls them.
    std::atomic<int> parseStarted { 0 };
    std::atomic<int> parseCancelled { 0 };
    std::atomic<int> parseFinished { 0 };
    std::atomic<int> analyzeStarted { 0 };
    std::atomic<int> analyzeCancelled { 0 };
    // Set before the run waits at its gate, so a test can wait for the diagnostics of one given
    // revision to be under way and then act on them.
    std::atomic<quint64> lastAnalyzedRevision { 0 };
    // Null means that runs are not held. A gate set here has no effect until probedWork() builds
    // new work from the probe.
    std::shared_ptr<Gate> parseGate;
    std::shared_ptr<Gate> analyzeGate;
    // A report with one issue, handed over early, when set.
    bool reportIssue = false;
};

// Wraps the default work with counting and gates. Gates and the report switch are copied now, so a
// run keeps the gate it was built with and pool threads do not read the probe's pointers while the
// test replaces them. The counters are reached through the shared probe, which each closure keeps
// alive.
AnalysisService::Work probedWork(const std::shared_ptr<Probe>& probe)
{
    const AnalysisService::Work real = AnalysisService::defaultWork();
    AnalysisService::Work work;
    const std::shared_ptr<Gate> parseGate = probe->parseGate;
    const std::shared_ptr<Gate> analyzeGate = probe->analyzeGate;
    work.parse = [probe, parseGate, real](vorlane::AnalysisRequest& request) {
        ++probe->parseStarted;
        try {
            if (parseGate)
                parseGate->pass();
            real.parse(request);
        } catch (const task::Cancelled&) {
            // The exception is counted and passed on. If it were swallowed, a cancelled parse
            // would also be counted as finished and would look to the service like one that
            // completed.
            ++probe->parseCancelled;
            throw;
        }
        ++probe->parseFinished;
    };
    const bool reportIssue = probe->reportIssue;
    work.analyze = [probe, analyzeGate, real, reportIssue](
                       const vorlane::DifficultyAnalysisRequest& input, const muri::ValidationReportCallback& onReport) {
        ++probe->analyzeStarted;
        // Written after the start count, so a test that sees the revision here can rely on the
        // count including this run.
        probe->lastAnalyzedRevision = quint64(input.revision);
        try {
            // The report is handed over before the gate. Holding the gate therefore gives a state
            // in which the report is known and the analysis is not, and the fixed record makes the
            // outcome independent of the chart text.
            if (reportIssue) {
                SimaiValidationReport report;
                report.ok = false;
                report.errorCount = 1;
                report.issues.append(SimaiValidationIssue { 1, 3, 3, 0, u"Invalid note: x"_s, {} });
                if (onReport)
                    onReport(report);
                if (analyzeGate)
                    analyzeGate->pass();
                vorlane::DifficultyAnalysisRecord record;
                record.validationReport = report;
                return record;
            }
            if (analyzeGate)
                analyzeGate->pass();
            return real.analyze(input, onReport);
        } catch (const task::Cancelled&) {
            ++probe->analyzeCancelled;
            throw;
        }
    };
    return work;
}

// Waits until every pool run has finished and its posted result was delivered.
void drainRuns()
{
    // The pool is waited for first, so that the results of ended runs are queued before events are
    // sent. A run started by one of those deliveries is not waited for. A failed assertion here
    // leaves only this function, not the calling test.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

// Logs each signal as its kind, difficulty and revision, such as "parse 5 12". The lambdas hold
// this without a context object, so their connections last as long as the service: a recorder must
// not be moved, and the service must not emit after it is gone.
struct Recorder {
    explicit Recorder(AnalysisService& service)
    {
        QObject::connect(&service, &AnalysisService::parseReady,
            [this](int d, qulonglong r) { log << u"parse %1 %2"_s.arg(d).arg(r); });
        QObject::connect(&service, &AnalysisService::snapshotChanged,
            [this](int d, qulonglong r) { log << u"snap %1 %2"_s.arg(d).arg(r); });
        QObject::connect(&service, &AnalysisService::analysisReady, [this](int d, qulonglong r) {
            log << u"ready %1 %2"_s.arg(d).arg(r);
            readyAt = clock.elapsed();
        });
        clock.start();
    }
    bool has(const QString& entry) const { return log.contains(entry); }
    QStringList log;
    QElapsedTimer clock;
    qint64 readyAt = -1;
};

// A workspace holding the test chart, the service following it, and the first
// analysis complete.
struct Fixture {
    // The probed work goes in before the document is loaded, so the first runs are counted too.
    // Tests therefore compare counters with a value taken at their start, not with zero. The wait
    // uses EXPECT because fatal assertions cannot be used in a constructor.
    explicit Fixture(bool reportIssue = false)
    {
        probe->reportIssue = reportIssue;
        service.setWork(probedWork(probe));
        workspace.loadDocument(chart, u"/charts/song/maidata.txt"_s, 0, ChartDocumentOrigin::LocalFile);
        EXPECT_TRUE(QTest::qWaitFor([&] { return service.snapshot().analysisReady; }, 5000));
        drainRuns();
        // Drops the entries of the first analysis, so a test sees only what its own actions cause.
        rec.log.clear();
    }
    // To be called after each change of the probe's gates, since the work in use still holds the
    // earlier ones.
    void useWork() { service.setWork(probedWork(probe)); }
    quint64 revision() const { return workspace.state().revision; }

    // The order of the members matters. The service refers to the workspace and the recorder to
    // the service, so each is built after what it uses and destroyed before it.
    ChartWorkspace workspace;
    AnalysisService service { workspace, SimaiValidationLocale::English, MuriAnalysisOptions {}, nullptr, -1.0 };
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    Recorder rec { service };
};

} // namespace

// An edit gives a parse result without delay, while diagnostics wait until no edit has come for
// debounceIntervalMs. Two edits in quick succession therefore give two parse results but one
// analysis, that of the second text.
TEST(AnalysisService, ParsePublishedAtOnceAnalysisAfterQuietInterval)
{
    Fixture f;
    const int analysesBefore = f.probe->analyzeStarted;

    QElapsedTimer sinceFirstEdit;
    sinceFirstEdit.start();
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,2"_s).applied);
    const quint64 first = f.revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"parse 5 %1"_s.arg(first)); }, 5000));
    // Uses up part of the first interval, so that an interval not restarted by the second edit
    // would end visibly too early.
    QTest::qWait(60);
    // The interval of the first edit began after the edit, so it has surely
    // not run out while this bound is below it (a loaded machine may overshoot).
    const bool firstIntervalRunning = sinceFirstEdit.elapsed() < AnalysisService::debounceIntervalMs - 10;
    if (firstIntervalRunning) {
        EXPECT_FALSE(f.rec.has(u"ready 5 %1"_s.arg(first)));
    }

    // A second edit before the interval is over restarts it.
    QElapsedTimer sinceLastEdit;
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,2,3"_s).applied);
    sinceLastEdit.start();
    const quint64 second = f.revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"parse 5 %1"_s.arg(second)); }, 5000));
    // The parse result alone does not complete the snapshot: it stays pending until the
    // diagnostics arrive.
    EXPECT_FALSE(f.service.snapshot().analysisReady);
    EXPECT_TRUE(f.service.snapshot().pending);

    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"ready 5 %1"_s.arg(second)); }, 5000));
    EXPECT_GE(sinceLastEdit.elapsed(), AnalysisService::debounceIntervalMs);
    drainRuns();
    if (firstIntervalRunning) {
        EXPECT_FALSE(f.rec.has(u"ready 5 %1"_s.arg(first)));
        EXPECT_EQ(f.probe->analyzeStarted - analysesBefore, 1); // one run for both edits
    }
    EXPECT_EQ(f.probe->lastAnalyzedRevision.load(), second);

    const vorlane::AnalysisSnapshot snapshot = f.service.snapshot();
    EXPECT_TRUE(snapshot.analysisReady);
    EXPECT_FALSE(snapshot.pending);
    EXPECT_EQ(snapshot.revision, second);
    EXPECT_EQ(snapshot.difficultyId, 5);
    // Notes are on the track's clock: "first" shifts them by 0.5 s.
    ASSERT_EQ(snapshot.timelineNotes.size(), 3);
    EXPECT_DOUBLE_EQ(snapshot.timelineNotes[0].time, 0.5);
    EXPECT_EQ(snapshot.noteSignature, f.service.current().noteSignature);
    EXPECT_FALSE(snapshot.noteSignature.isEmpty());
    EXPECT_TRUE(snapshot.reportReady);
    EXPECT_TRUE(snapshot.report.ok);

    // The real syntax report reaches the snapshot.
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"  "_s).applied);
    const quint64 blank = f.revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"ready 5 %1"_s.arg(blank)); }, 5000));
    const vorlane::AnalysisSnapshot empty = f.service.snapshot();
    // A blank text still runs to the end and is announced as ready; the problem shows in the
    // report, as a single issue.
    EXPECT_FALSE(empty.report.ok);
    ASSERT_EQ(empty.report.issues.size(), 1);
    EXPECT_EQ(empty.report.issues[0].message, u"Chart is empty."_s);
    EXPECT_FALSE(empty.report.issues[0].displayText.isEmpty());
}

// The gate stays shut until the second parse has started, so the first can only have ended through
// cancellation. Only the second revision may then appear in the log.
TEST(AnalysisService, QuickSecondEditCancelsRunningParse)
{
    Fixture f;
    f.probe->parseGate = std::make_shared<Gate>();
    f.useWork();
    const int started = f.probe->parseStarted;

    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1"_s).applied);
    const quint64 first = f.revision();
    // The second edit must find a parse that is really running; otherwise there would be nothing
    // to cancel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.probe->parseStarted == started + 1; }, 5000));
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,2"_s).applied);
    const quint64 second = f.revision();
    // Only one parse runs at a time: the second waits until the first reports back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.probe->parseCancelled == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.probe->parseStarted == started + 2; }, 5000));
    f.probe->parseGate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"ready 5 %1"_s.arg(second)); }, 5000));
    drainRuns();
    // The whole list is compared, so a parse result for the first revision or a repeated one would
    // fail too.
    EXPECT_EQ(f.rec.log.filter(u"parse "_s), QStringList { u"parse 5 %1"_s.arg(second) });
    EXPECT_FALSE(f.rec.has(u"ready 5 %1"_s.arg(first)));
    EXPECT_EQ(f.service.current().chartText, u"1,2"_s);
}

TEST(AnalysisService, RevisionOnlyChangesTakeOverTheParseOfTheSameText)
{
    // A save or a metadata edit right after an open or an edit moves the
    // revision while the parse of the unchanged text is running, or has just
    // posted its result: that one parse stands for the new revision.
    for (const bool resultPosted : { false, true }) {
        SCOPED_TRACE(resultPosted ? "result posted" : "parse running");
        Fixture f;
        f.probe->parseGate = std::make_shared<Gate>();
        f.useWork();
        const int started = f.probe->parseStarted;
        const int finished = f.probe->parseFinished;

        ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,2"_s).applied);
        const quint64 edited = f.revision();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.probe->parseStarted == started + 1; }, 5000));
        if (resultPosted) {
            f.probe->parseGate->open();
            // Waiting for the pool processes no events on this thread, so the finished result
            // stays queued while the edits below move the revision on.
            ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000)); // posted, not delivered
        }
        ASSERT_TRUE(f.workspace.setMetadataField(0, u"Another title"_s));
        ASSERT_TRUE(f.workspace.setSavedText(f.workspace.state().renderedText));
        const quint64 last = f.revision();
        // Without a newer revision the takeover would not be put to the test.
        ASSERT_GT(last, edited);
        EXPECT_TRUE(f.service.snapshot().pending);
        EXPECT_EQ(f.service.snapshot().revision, last);

        f.probe->parseGate->open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"ready 5 %1"_s.arg(last)); }, 5000));
        drainRuns();
        // One start, one finish and no cancellation together show that the same run served both
        // revisions; its result appears in the log under the last one only.
        EXPECT_EQ(f.probe->parseStarted, started + 1);
        EXPECT_EQ(f.probe->parseFinished, finished + 1);
        EXPECT_EQ(f.probe->parseCancelled, 0);
        EXPECT_EQ(f.rec.log.filter(u"parse "_s), QStringList { u"parse 5 %1"_s.arg(last) });
        EXPECT_EQ(f.service.current().revision, last);
        EXPECT_EQ(f.service.current().chartText, u"1,2"_s);
        EXPECT_EQ(f.service.snapshot().timelineNotes.size(), 2);
    }

    // A new offset changes what the parse yields: the run in flight is cancelled.
    Fixture f;
    // The gate in this part is a new one, as each fixture has its own probe.
    f.probe->parseGate = std::make_shared<Gate>();
    f.useWork();
    const int started = f.probe->parseStarted;
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,2"_s).applied);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.probe->parseStarted == started + 1; }, 5000));
    // Field 2 sets the offset, unlike field 0 above. It shifts the note times, so the parse under
    // way no longer fits although the chart text is the same.
    ASSERT_TRUE(f.workspace.setMetadataField(2, u"1.5"_s));
    const quint64 last = f.revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.probe->parseCancelled == 1; }, 5000));
    f.probe->parseGate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"ready 5 %1"_s.arg(last)); }, 5000));
    drainRuns();
    EXPECT_EQ(f.probe->parseStarted, started + 2);
    EXPECT_EQ(f.service.current().firstOffsetSeconds, 1.5);
}

// Same pattern as for the parse, one stage later: the run is held inside the diagnostics when the
// edit arrives.
TEST(AnalysisService, CancelledDiagnosticsRunLeavesNoResult)
{
    Fixture f;
    f.probe->analyzeGate = std::make_shared<Gate>();
    f.useWork();
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1"_s).applied);
    const quint64 first = f.revision();
    // The diagnostics start only after the quiet interval, so the test waits for the run itself
    // and not for the parse result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.probe->lastAnalyzedRevision == first; }, 5000));

    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,2"_s).applied);
    const quint64 second = f.revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.probe->analyzeCancelled == 1; }, 5000));
    // Opened only after the cancellation was counted, so that it is the second run that gets
    // through.
    f.probe->analyzeGate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"ready 5 %1"_s.arg(second)); }, 5000));
    drainRuns();
    // The cancelled run must not be announced, not even after its end has been processed.
    EXPECT_FALSE(f.rec.has(u"ready 5 %1"_s.arg(first)));
    EXPECT_EQ(f.service.snapshot().revision, second);
}

TEST(AnalysisService, StaleResultsAreDropped)
{
    // A run that finished just before an edit: its result is already posted
    // when the edit comes, and must be dropped on delivery.
    Fixture f;
    f.probe->parseGate = std::make_shared<Gate>();
    f.useWork();
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1"_s).applied);
    const quint64 first = f.revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.probe->parseStarted > 0; }, 5000));
    f.probe->parseGate->open();
    // The result of the first text now lies in the event queue, too late for cancellation to stop
    // it. The service has to recognise it as out of date by itself.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000)); // posted, not delivered
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,2"_s).applied);
    const quint64 second = f.revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"ready 5 %1"_s.arg(second)); }, 5000));
    EXPECT_FALSE(f.rec.has(u"parse 5 %1"_s.arg(first)));
    EXPECT_TRUE(f.rec.has(u"parse 5 %1"_s.arg(second)));
    drainRuns();

    // From here on parses run freely and only the diagnostics are held, so the same situation can
    // be set up for their result.
    f.probe->parseGate.reset();
    f.probe->analyzeGate = std::make_shared<Gate>();
    f.useWork();
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,2,3"_s).applied);
    const quint64 third = f.revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.probe->lastAnalyzedRevision == third; }, 5000));
    f.probe->analyzeGate->open();
    // As above, the finished analysis of the third text is queued but not delivered when the
    // fourth text is set.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,2,3,4"_s).applied);
    const quint64 fourth = f.revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"ready 5 %1"_s.arg(fourth)); }, 5000));
    drainRuns();
    EXPECT_FALSE(f.rec.has(u"ready 5 %1"_s.arg(third)));
    EXPECT_EQ(f.service.snapshot().revision, fourth);
}

// A new title changes neither the notes nor the offset, so the finished results are carried over
// to the new revision.
TEST(AnalysisService, MetadataEditReusesParseAndAnalysis)
{
    Fixture f;
    const int parses = f.probe->parseStarted;
    const int analyses = f.probe->analyzeStarted;
    ASSERT_TRUE(f.workspace.setMetadataField(0, u"Another title"_s));
    const quint64 r = f.revision();
    const QString d = u"5 %1"_s.arg(r);
    // Compared before any event is processed: the three signals must come in this order from
    // within the edit itself, without a pool run.
    EXPECT_EQ(f.rec.log, (QStringList { u"snap "_s + d, u"parse "_s + d, u"ready "_s + d }));
    drainRuns();
    // Waits past the quiet interval, so that an analysis wrongly scheduled by the edit would have
    // started by the time the counters are compared.
    QTest::qWait(AnalysisService::debounceIntervalMs + 40);
    EXPECT_EQ(f.probe->parseStarted, parses);
    EXPECT_EQ(f.probe->analyzeStarted, analyses);
    EXPECT_TRUE(f.service.snapshot().analysisReady);
    EXPECT_EQ(f.service.current().revision, r);
}

TEST(AnalysisService, SelectingAnotherDifficultyParsesAgain)
{
    Fixture f;
    const int parses = f.probe->parseStarted;
    ASSERT_TRUE(f.workspace.selectDifficulty(4));
    const quint64 r = f.revision();
    // Only the snapshot changes at once. The parse result has to come from the pool, as the other
    // difficulty has a different text.
    EXPECT_EQ(f.rec.log, QStringList { u"snap 4 %1"_s.arg(r) });
    EXPECT_TRUE(f.service.snapshot().pending);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"ready 4 %1"_s.arg(r)); }, 5000));
    EXPECT_EQ(f.probe->parseStarted, parses + 1);
    EXPECT_EQ(f.service.current().chartText, u"1,2,E"_s);
}

// Suspension holds back diagnostics only. The parse result of an edit made meanwhile is still
// published, and the snapshot stays pending until work is resumed.
TEST(AnalysisService, SuspensionHoldsDiagnosticsBack)
{
    Fixture f;
    f.service.setSuspended(true);
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,2"_s).applied);
    const quint64 r = f.revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"parse 5 %1"_s.arg(r)); }, 5000));
    // Longer than the quiet interval, so the missing analysis is due to the suspension and not to
    // the interval still running.
    QTest::qWait(AnalysisService::debounceIntervalMs + 60);
    EXPECT_FALSE(f.rec.has(u"ready 5 %1"_s.arg(r)));
    EXPECT_TRUE(f.service.snapshot().pending);

    QElapsedTimer sinceResume;
    f.service.setSuspended(false);
    sinceResume.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"ready 5 %1"_s.arg(r)); }, 5000));
    // The interval starts anew on resuming: the time spent suspended does not count towards it.
    EXPECT_GE(sinceResume.elapsed(), AnalysisService::debounceIntervalMs);
}

// Each case starts from a finished analysis with default options and a tolerance of -1, then
// changes one thing. Display settings must leave the result standing; whatever alters the analysis
// must make it run again.
TEST(AnalysisService, OnlyAnalysisRelevantOptionsRestart)
{
    struct Case {
        const char* name;
        std::function<void(MuriAnalysisOptions&)> change;
        double tolerance;
        bool restarts;
    };
    const QList<Case> cases {
        { "render mode", [](MuriAnalysisOptions& o) { o.renderMode = 2; }, -1.0, false },
        { "preview switches",
            [](MuriAnalysisOptions& o) {
                o.showSlideTracks = false;
                o.showTouchJudgeOverlay = true;
            },
            -1.0, false },
        { "tolerance -1 equals 0.2", [](MuriAnalysisOptions&) {}, 0.2, false },
        { "hand radius", [](MuriAnalysisOptions& o) { o.handRadiusPx = 45; }, -1.0, true },
        { "wifi needs the centre", [](MuriAnalysisOptions& o) { o.wifiNeedC = true; }, -1.0, true },
        { "touch targets kept", [](MuriAnalysisOptions& o) { o.excludeTouchTargets = false; }, -1.0, true },
        { "tolerance", [](MuriAnalysisOptions&) {}, 0.35, true },
    };
    for (const Case& c : cases) {
        // A fresh fixture per case keeps one case's options from being the starting point of the
        // next.
        Fixture f;
        MuriAnalysisOptions options;
        c.change(options);
        f.service.setAnalysisOptions(options, c.tolerance);
        EXPECT_EQ(f.service.options(), options) << c.name;
        // The tolerance is handed back as it was set: -1 stays -1 here, although the analysis
        // works with 0.2.
        EXPECT_EQ(f.service.tolerance(), c.tolerance) << c.name;
        // A restart resets the snapshot to pending at once.
        EXPECT_EQ(f.service.snapshot().pending, c.restarts) << c.name;
        // A restart gives one entry at once, and an irrelevant change gives none. Later entries
        // need events to be processed, so the size is read before the wait.
        EXPECT_EQ(f.rec.log.size(), c.restarts ? 1 : 0) << c.name;
        if (c.restarts) {
            // Lets the restarted run complete, so each case also shows that a restart leads to a
            // new result.
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.service.snapshot().analysisReady; }, 5000)) << c.name;
        }
        drainRuns();
    }
}

TEST(AnalysisService, OptionsAndToleranceReachTheAnalysis)
{
    Fixture f;
    // Written on a pool thread and read here without a lock. That holds because the test reads it
    // only after drainRuns() has seen the pool's runs end.
    auto seen = std::make_shared<std::optional<vorlane::DifficultyAnalysisRequest>>();
    AnalysisService::Work work = AnalysisService::defaultWork();
    work.analyze = [seen, real = work.analyze](
                       const vorlane::DifficultyAnalysisRequest& request, const muri::ValidationReportCallback& onReport) {
        *seen = request;
        return real(request, onReport);
    };
    f.service.setWork(work);

    MuriAnalysisOptions options;
    options.handRadiusPx = 42;
    options.wifiNeedC = true;
    f.service.setAnalysisOptions(options, 0.235);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.service.snapshot().analysisReady; }, 5000));
    drainRuns();
    ASSERT_TRUE(seen->has_value());
    EXPECT_EQ((*seen)->options, options);
    EXPECT_DOUBLE_EQ((*seen)->tapOnSlideThreshold, 0.235);
    EXPECT_EQ((*seen)->noteSignature, f.service.current().noteSignature);
    // All four notes of difficulty 5 are passed on; the closing E is not a note.
    EXPECT_EQ((*seen)->notes.size(), 4);
    // The real analysis saw the shifted notes: "first" is 0.5 s.
    EXPECT_TRUE(f.service.snapshot().analysis.noteKeySignature().startsWith(u"tap|0.500000|1|1|"_s))
        << f.service.snapshot().analysis.noteKeySignature().toStdString();

    // Going from 0.235 to -1 changes the effective tolerance, so a new run starts and overwrites
    // the stored request.
    f.service.setAnalysisOptions(options, -1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.service.snapshot().analysisReady; }, 5000));
    drainRuns();
    EXPECT_DOUBLE_EQ((*seen)->tapOnSlideThreshold, 0.2) << "a negative tolerance stands for 0.2 s";
}

// The validation report is published as soon as the run hands it over, while the rest of the
// analysis is still held at the gate. The text shown for its issues follows the chosen language
// without another run.
TEST(AnalysisService, EarlyReportAndLocale)
{
    Fixture f(true);
    // One entry for each snapshot that has a report, true while the analysis is still missing. The
    // first entry thus tells whether the report came early.
    QList<bool> reportBeforeAnalysis;
    QObject::connect(&f.service, &AnalysisService::snapshotChanged, [&] {
        const vorlane::AnalysisSnapshot s = f.service.snapshot();
        if (s.reportReady)
            reportBeforeAnalysis.append(!s.analysisReady);
    });
    f.probe->analyzeGate = std::make_shared<Gate>();
    f.useWork();
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,x"_s).applied);
    const quint64 r = f.revision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reportBeforeAnalysis.isEmpty(); }, 5000));
    EXPECT_TRUE(reportBeforeAnalysis.constFirst());
    const vorlane::AnalysisSnapshot early = f.service.snapshot();
    EXPECT_TRUE(early.pending);
    ASSERT_EQ(early.report.issues.size(), 1);
    EXPECT_FALSE(early.report.issues[0].displayText.isEmpty());
    f.probe->analyzeGate->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.rec.has(u"ready 5 %1"_s.arg(r)); }, 5000));
    // The finished record carries the same report, so the error count stays at 1 and does not add
    // up.
    EXPECT_EQ(f.service.snapshot().report.errorCount, 1);

    // Kept before the language is switched, as the snapshot taken afterwards holds the new text.
    const QString english = f.service.snapshot().report.issues.at(0).displayText;

    // The displayed report follows the language at once.
    f.rec.log.clear();
    f.service.setValidationLocale(SimaiValidationLocale::Japanese);
    // The log is read without processing events, so the change is announced from within the call
    // and no parse or ready signal goes with it.
    EXPECT_EQ(f.rec.log, QStringList { u"snap 5 %1"_s.arg(r) });
    const vorlane::AnalysisSnapshot japanese = f.service.snapshot();
    EXPECT_EQ(japanese.validationLocale, SimaiValidationLocale::Japanese);
    EXPECT_NE(japanese.report.issues.at(0).displayText, english);
    // The displayed text is built from the severity prefix, a space and the translated message.
    EXPECT_EQ(japanese.report.issues.at(0).displayText,
        SimaiParser::severityPrefix(0, SimaiValidationLocale::Japanese) + u' '
            + SimaiParser::localizeMessage(u"Invalid note: x"_s, SimaiValidationLocale::Japanese));
    // Setting the language already in use announces nothing, so the log still has its one entry.
    f.service.setValidationLocale(SimaiValidationLocale::Japanese);
    EXPECT_EQ(f.rec.log.size(), 1);
}

// With no document loaded, difficulty and revision are both 0, and the change of language is still
// announced under these values.
TEST(AnalysisService, LocaleChangeWithoutDocumentStillAnnounced)
{
    ChartWorkspace workspace;
    AnalysisService service(workspace, SimaiValidationLocale::English, MuriAnalysisOptions {}, nullptr, -1.0);
    Recorder rec(service);
    service.setValidationLocale(SimaiValidationLocale::Chinese);
    EXPECT_EQ(rec.log, QStringList { u"snap 0 0"_s });
    EXPECT_EQ(service.snapshot().validationLocale, SimaiValidationLocale::Chinese);
}

// Closing leaves nothing to wait for: the snapshot is announced once, under difficulty 0, and is
// neither pending nor ready.
TEST(AnalysisService, NothingToAnalyseWithoutDocument)
{
    Fixture f;
    ASSERT_TRUE(f.workspace.closeDocument().applied);
    const quint64 r = f.revision();
    EXPECT_EQ(f.rec.log, QStringList { u"snap 0 %1"_s.arg(r) });
    const vorlane::AnalysisSnapshot s = f.service.snapshot();
    EXPECT_FALSE(s.pending);
    EXPECT_FALSE(s.analysisReady);
    EXPECT_FALSE(f.service.current().parsed);
}

// After shutdown() the service stays silent, whatever comes next: the end of the held run, an
// edit, or a change of suspension.
TEST(AnalysisService, ShutdownDropsRunsInFlight)
{
    Fixture f;
    f.probe->analyzeGate = std::make_shared<Gate>();
    f.useWork();
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1"_s).applied);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.probe->lastAnalyzedRevision == f.revision(); }, 5000));
    // Removes the parse entry of the edit above, so that anything found later was sent after this
    // point.
    f.rec.log.clear();
    f.service.shutdown();
    ASSERT_TRUE(f.workspace.setSelectedChartText(u"1,2"_s).applied);
    f.probe->analyzeGate->open();
    drainRuns();
    EXPECT_TRUE(f.rec.log.isEmpty());
    // Resuming normally starts a new quiet interval. The wait below is longer than that interval,
    // so diagnostics started in spite of the shutdown would show.
    f.service.setSuspended(true);
    f.service.setSuspended(false);
    QTest::qWait(AnalysisService::debounceIntervalMs + 40);
    EXPECT_TRUE(f.rec.log.isEmpty());
}

// Destroys the service at three moments: during a parse, during diagnostics, and with a finished
// result still queued. Probe and gates are shared with the closures, so they stay valid however
// long a run takes to end.
TEST(AnalysisService, RunsOutliveTheServiceSafely)
{
    auto probe = std::make_shared<Probe>();
    probe->parseGate = std::make_shared<Gate>();
    probe->analyzeGate = std::make_shared<Gate>();
    ChartWorkspace workspace;
    {
        AnalysisService service(workspace, SimaiValidationLocale::English, MuriAnalysisOptions {}, nullptr, -1.0);
        service.setWork(probedWork(probe));
        workspace.loadDocument(chart, QString(), 0, ChartDocumentOrigin::LocalFile);
        // The run must have started before the scope closes, or the service would be destroyed
        // with nothing in flight.
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe->parseStarted == 1; }, 5000));
    }
    // The parse run was cancelled when the service went; opening its gate now changes nothing.
    probe->parseGate->open();
    drainRuns();
    // The one parse ended exactly once, whether by finishing or by cancellation.
    EXPECT_EQ(probe->parseFinished + probe->parseCancelled, 1);

    // The same with a diagnostics run in flight.
    probe->parseGate.reset();
    {
        // No edit is made for this service: it takes up the document that the workspace already
        // holds.
        AnalysisService service(workspace, SimaiValidationLocale::English, MuriAnalysisOptions {}, nullptr, -1.0);
        service.setWork(probedWork(probe));
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe->analyzeStarted == 1; }, 5000));
    }
    probe->analyzeGate->open();
    drainRuns();
    // Destroying the service must not lead to another diagnostics run.
    EXPECT_EQ(probe->analyzeStarted, 1);

    // A result already posted when the service goes is never delivered.
    probe->parseGate = std::make_shared<Gate>();
    const int finishedBefore = probe->parseFinished;
    int delivered = 0;
    {
        AnalysisService service(workspace, SimaiValidationLocale::English, MuriAnalysisOptions {}, nullptr, -1.0);
        service.setWork(probedWork(probe));
        QObject::connect(&service, &AnalysisService::parseReady, [&] { ++delivered; });
        ASSERT_TRUE(workspace.setSelectedChartText(u"1,2"_s).applied);
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe->parseStarted == 2; }, 5000));
        probe->parseGate->open();
        // The pool is idle but no events have been processed, so the result is still queued when
        // the scope ends and the service is destroyed.
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    }
    drainRuns();
    EXPECT_EQ(delivered, 0);
    // Shows that the parse did run to its end, so the missing delivery is not just the result of a
    // missing run.
    EXPECT_EQ(probe->parseFinished, finishedBefore + 1);
}

// The service's end cancels its runs in flight and returns only once they have
// ended, so nothing a run holds or calls is torn down under it: a cancelled
// run slow to unwind, as one freeing a large chart's state is, has ended when
// the destructor returns.
TEST(AnalysisService, ItsEndWaitsForTheRunsItCancelled)
{
    struct Case {
        const char* run;
        bool holdParse;
    };
    // The first case holds the parse, the second the diagnostics, which are reached only after a
    // real parse and the quiet interval.
    for (const Case c : { Case { "parse", true }, Case { "diagnostics", false } }) {
        SCOPED_TRACE(c.run);
        auto gate = std::make_shared<Gate>();
        auto entered = std::make_shared<std::atomic<bool>>(false);
        auto unwound = std::make_shared<std::atomic<bool>>(false);
        // Holds a run at the gate and makes its cancellation slow. The flag is set only after a
        // sleep of 150 ms, so a destructor that returned without waiting would leave it false at
        // the check below.
        const auto hold = [gate, entered, unwound] {
            // Set before the gate, so the test knows that the run is inside when it lets the
            // service go.
            entered->store(true);
            try {
                gate->pass();
            } catch (const task::Cancelled&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                unwound->store(true);
                throw;
            }
        };
        AnalysisService::Work work = AnalysisService::defaultWork();
        if (c.holdParse) {
            // The capture copies the default function before the assignment replaces it. Calling
            // work.parse from inside the lambda instead would lead back to the lambda itself.
            work.parse = [hold, real = work.parse](vorlane::AnalysisRequest& request) {
                hold();
                real(request);
            };
        } else {
            work.analyze = [hold, real = work.analyze](const vorlane::DifficultyAnalysisRequest& input,
                               const muri::ValidationReportCallback& onReport) {
                hold();
                return real(input, onReport);
            };
        }
        ChartWorkspace workspace;
        {
            AnalysisService service(workspace, SimaiValidationLocale::English, MuriAnalysisOptions {}, nullptr, -1.0);
            service.setWork(work);
            workspace.loadDocument(chart, QString(), 0, ChartDocumentOrigin::LocalFile);
            // The gate is still shut when the scope ends, so only the cancellation by the
            // destructor can release the run.
            ASSERT_TRUE(QTest::qWaitFor([&] { return entered->load(); }, 5000));
        }
        EXPECT_TRUE(unwound->load()) << "the service was gone before its cancelled run had ended";
        // Opened only after the check, so that the flag cannot owe anything to the gate.
        gate->open();
        drainRuns();
    }
}
