/*
 * Drives a real session through document edits, chart file changes, track loading and the clearing
 * of derived state, then reads the results back from the workspace document, the runtime context
 * or the recording fakes. On the plain fixture a start commits at once, while tests built on
 * CoordinatorChartFile need a presented canvas frame first. Changing the current file takes only a
 * path, so a test that needs a document loads it into the workspace separately. Decoding, probing
 * and logging finish asynchronously, and the tests wait for them with a time limit before they
 * check. The last test needs no session and counts hand-made note markers.
 */
#include "../../session/RecordingHosts.h"
#include "CanvasTimelineFixture.h"
#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

#include "app/runtime/playback/ports/LatencyEngine.h"
#include "common/Logging.h"
#include "common/OperationScope.h"
#include "common/SessionMarkers.h"
#include "preview/runtime/stats/PreviewProgressStats.h"
#include "timeline/waveform/WaveformCacheService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <limits>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

using CoordinatorDocument = CoordinatorFixture;

// Scans the properties in order and returns the first whose name matches exactly, case included,
// so it shows the key as the document stores it.
QString extraField(const simai::SimaiDocument& document, const QString& key)
{
    for (const auto& [name, value] : document.extraProperties) {
        if (name == key)
            return value;
    }
    // A marker text instead of an empty string keeps a missing key apart from a key stored with an
    // empty value.
    return QStringLiteral("<absent>");
}

TEST_F(CoordinatorDocument, BpmIsWrittenWithThreeDecimalsOnlyWhenFiniteAndPositive)
{
    openChart();
    // The opened chart carries wholebpm=60 without decimals. A refused write leaves the text "60",
    // whereas a write that went through would show three decimals, so the comparison is made on
    // the text and not on the number.
    for (const double refused :
        { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        session->setDocumentBpm(refused);
        EXPECT_EQ(extraField(services.workspace.document(), QStringLiteral("wholebpm")), QStringLiteral("60"))
            << refused;
    }
    // Checked before the accepted write below, which sets the flag itself and would hide a refused
    // value that had marked the chart as modified.
    EXPECT_FALSE(runtime().chartModified);
    session->setDocumentBpm(128.25);
    EXPECT_EQ(extraField(services.workspace.document(), QStringLiteral("wholebpm")), QStringLiteral("128.250"));
    EXPECT_TRUE(runtime().chartModified) << "the dirty flag is copied";
    bool ok = false;
    EXPECT_DOUBLE_EQ(session->documentBpm(&ok), 128.25);
    EXPECT_TRUE(ok);
}

TEST_F(CoordinatorDocument, DocumentValuesReadBackTolerantly)
{
    // The key is found whatever its case. A tempo that is missing, not a number or negative reads
    // as 0 with the flag false. A clock count that is zero, negative or not a number falls back to
    // 4, while " 6 " is read as 6 despite its spaces.
    const struct {
        QString extra;
        int clockCount;
        double bpm;
        bool bpmOk;
    } cases[] = {
        { QStringLiteral("&WHOLEBPM=150\n&clock_count=3\n"), 3, 150.0, true },
        { QStringLiteral("&wholebpm=abc\n&clock_count=0\n"), 4, 0.0, false },
        { QStringLiteral("&wholebpm=-5\n&clock_count=-2\n"), 4, 0.0, false },
        { QStringLiteral("&clock_count=many\n"), 4, 0.0, false },
        { QStringLiteral("&clock_count= 6 \n"), 6, 0.0, false },
    };
    for (const auto& row : cases) {
        services.workspace.loadDocument(
            row.extra + QStringLiteral("&inote_5=1,E\n"), QString(), 5, ChartDocumentOrigin::LocalFile);
        // Starts as true, so the rows that expect false pass only if the getter writes the flag
        // itself.
        bool ok = true;
        EXPECT_EQ(coordinator->documentClockCount(), row.clockCount) << row.extra.toStdString();
        EXPECT_DOUBLE_EQ(coordinator->documentBpm(&ok), row.bpm) << row.extra.toStdString();
        EXPECT_EQ(ok, row.bpmOk) << row.extra.toStdString();
    }
}

TEST_F(CoordinatorDocument, ClockCountAndOffsetAreWrittenInTheirCanonicalForm)
{
    openChart();
    // Writing raises counts below 1 to 1, so 0 and -3 are both stored as "1". Reading differs: a
    // stored 0 gives the default of 4, as the read-back test shows.
    for (const auto& [count, written] : { std::pair { 0, "1" }, std::pair { -3, "1" }, std::pair { 6, "6" } }) {
        session->setDocumentClockCount(count);
        EXPECT_EQ(extraField(services.workspace.document(), QStringLiteral("clock_count")), QLatin1String(written));
    }
    // A NaN offset is stored as zero, not refused as a NaN tempo is. The second value shows that
    // precision is lost on writing: 1.23456 is stored as "1.235", and 1.235 is what reads back.
    session->setDocumentOffsetSeconds(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(services.workspace.document().first, QStringLiteral("0.000"));
    session->setDocumentOffsetSeconds(1.23456);
    EXPECT_EQ(services.workspace.document().first, QStringLiteral("1.235"));
    bool ok = false;
    EXPECT_DOUBLE_EQ(coordinator->documentOffsetSeconds(&ok), 1.235);
    EXPECT_TRUE(ok);

    // Metadata field 2 is the text the offset is read from. Unreadable text and blank text both
    // give 0, so only the flag tells a bad offset from one that was left empty.
    ASSERT_TRUE(services.workspace.setMetadataField(2, QStringLiteral("soon")));
    EXPECT_EQ(coordinator->documentOffsetSeconds(&ok), 0.0);
    EXPECT_FALSE(ok);
    // The flag is still false from the check above, so the true expected here has to come from
    // this call.
    ASSERT_TRUE(services.workspace.setMetadataField(2, QStringLiteral("  ")));
    EXPECT_EQ(coordinator->documentOffsetSeconds(&ok), 0.0);
    EXPECT_TRUE(ok) << "an empty offset is 0";
}

TEST_F(CoordinatorDocument, WindowTitleNamesTheChartAndMarksUnsavedChanges)
{
    session->updateWindowTitle();
    EXPECT_EQ(runtime().windowTitle, QStringLiteral("Vorlane - Untitled.simai"));

    services.workspace.loadDocument(
        QStringLiteral("&title=  \n&inote_5=1,E\n"), QString(), 5, ChartDocumentOrigin::LocalFile);
    // Set directly in the runtime context, since the title needs only the last part of the path
    // and no such file has to exist.
    runtime().chartFilePath = QStringLiteral("/charts/song/maidata.txt");
    session->updateWindowTitle();
    EXPECT_EQ(runtime().windowTitle, QStringLiteral("Vorlane - maidata.txt")) << "a blank title gives the file name";

    ASSERT_TRUE(services.workspace.setMetadataField(0, QStringLiteral("My Song")));
    // The flag adds "[*]", the placeholder that Qt window titles use for the modified mark. It
    // stays set for the long title below.
    runtime().chartModified = true;
    session->updateWindowTitle();
    EXPECT_EQ(runtime().windowTitle, QStringLiteral("Vorlane - My Song[*]"));

    // Unshortened, the title would have 413 characters: 10 of prefix, 400 of name and 3 of
    // placeholder. The name has to be shortened before "[*]" is added, or the cut would take the
    // placeholder away and the window could no longer show the modified mark.
    ASSERT_TRUE(services.workspace.setMetadataField(0, QString(400, u'W')));
    session->updateWindowTitle();
    EXPECT_LT(runtime().windowTitle.size(), 400) << "a long name is elided";
    EXPECT_TRUE(runtime().windowTitle.endsWith(QStringLiteral("[*]")));
}

TEST_F(CoordinatorDocument, CanvasAspectRatioIsClampedAndOnlyAChangeIsAnnounced)
{
    QSignalSpy presentation(&services.shell, &ShellNotifications::presentationChanged);
    session->setCanvasAspectRatio(false, 5.0);
    EXPECT_DOUBLE_EQ(runtime().canvasAspectRatio, 3.0);
    EXPECT_EQ(presentation.count(), 1);
    session->setCanvasAspectRatio(false, 3.0 + 1e-7);
    EXPECT_EQ(presentation.count(), 1) << "within 1e-6 nothing happens";
    // 0.5 is raised to the lower bound of 1.0. That differs from the 3.0 held so far, so a second
    // announcement follows.
    session->setCanvasAspectRatio(false, 0.5);
    EXPECT_DOUBLE_EQ(runtime().canvasAspectRatio, 1.0);
    EXPECT_EQ(presentation.count(), 2);

    // Infinity gives the lower bound of 1.0, although a finite 5.0 above gives the upper bound of
    // 3.0. A value that is not finite is therefore not simply cut at the nearer end.
    for (const auto& [ratio, clamped] : { std::pair { 0.0, 1.0 }, std::pair { -2.0, 1.0 }, std::pair { 1.5, 1.5 },
             std::pair { std::numeric_limits<double>::infinity(), 1.0 } })
        EXPECT_DOUBLE_EQ(clampCanvasAspectRatio(ratio), clamped) << ratio;
}

TEST_F(CoordinatorDocument, NewChartFileStopsPlaybackAndFindsItsTrack)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString chart = folder.filePath(QStringLiteral("maidata.txt"));
    vorlane::test::writeFileBytes(chart, eightTapChart().toUtf8());
    // The track is found by its name whatever the case of its letters. Three bytes are enough,
    // because the test checks the path and never a decoded length.
    vorlane::test::writeFileBytes(folder.filePath(QStringLiteral("Track.MP3")), QByteArray("ID3"));
    openChart();
    playFrom(6.0);

    // The "/./" spells the same file differently, so the checks below hold only if the path is
    // cleaned before it is stored. The title comes from the document that openChart loaded, as
    // this call reads the path alone.
    session->setCurrentFilePath(folder.path() + QStringLiteral("/./maidata.txt"), true);
    EXPECT_EQ(runtime().chartFilePath, chart) << "the path is cleaned";
    EXPECT_EQ(runtime().lastLocalFilePath, chart);
    EXPECT_FALSE(runtime().trackPath.isEmpty());
    EXPECT_EQ(session->currentTrackPath(), runtime().trackPath);
    EXPECT_FALSE(clock().playing) << "another file stops playback";
    EXPECT_DOUBLE_EQ(clock().position, 0.0);
    EXPECT_EQ(runtime().windowTitle, QStringLiteral("Vorlane - Eight Taps"));

    playFrom(7.0);
    // The path equals the cleaned one stored above, so it counts as the same file and the playback
    // from 7 s goes on.
    session->setCurrentFilePath(chart, false);
    EXPECT_TRUE(clock().playing) << "the same file does not stop playback";

    session->setCurrentFilePath(QString(), true);
    EXPECT_TRUE(runtime().chartFilePath.isEmpty());
    EXPECT_TRUE(runtime().trackPath.isEmpty());
}

// A chart file opened in the editor takes the crash shadow into its own log
// folder, and the process logs its identity again there.
TEST_F(CoordinatorDocument, AChartFileTakesTheCrashShadowIntoItsLogFolderAndLogsTheIdentityAgain)
{
    using vorlane::logging::LogSwitches;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString chart = folder.filePath(QStringLiteral("maidata.txt"));
    vorlane::test::writeFileBytes(chart, eightTapChart().toUtf8());
    // The switch is static and outlives the test, so it is turned off again further down. It is on
    // before the file changes, since the identity lines looked for are logged during that change.
    LogSwitches::runtimeDebugOutput = true;
    // Armed before the chart file is set, so that the change of file has a running shadow to move
    // into the new folder.
    vorlane::logging::armOperationShadow();

    session->setCurrentFilePath(chart, true);
    const QString logs = folder.filePath(QStringLiteral(".vorlane/logs"));
    vorlane::logging::writeOperationShadow();
    const QString shadow = logs + QStringLiteral("/vorlane_op_chain_%1.log").arg(QCoreApplication::applicationPid());
    EXPECT_TRUE(vorlane::test::readFileBytes(shadow).startsWith("vorlane operation breadcrumb shadow\n"))
        << shadow.toStdString();

    // Log lines are written asynchronously, so the file is read only after the flush has confirmed
    // within 5 s that they are out.
    ASSERT_TRUE(vorlane::logging::flushAsyncLog(5000));
    // The match starts at the opening bracket of the tag and drops whatever stands before it on
    // the line, which lets the checks below use startsWith.
    static const QRegularExpression tagged(
        QStringLiteral("\\[runtime/startup/(process_identity|gpu_hint|gpu_policy)\\] .*"));
    QStringList identity;
    for (const QByteArray& line :
        vorlane::test::readFileBytes(vorlane::logging::channelLogPath(vorlane::logging::LogChannel::Runtime))
            .split('\n')) {
        const QRegularExpressionMatch match = tagged.match(QString::fromUtf8(line));
        if (match.hasMatch())
            identity.append(match.captured());
    }
    // Turned off before the size check, because a failing ASSERT returns at once and would leave
    // the switch on for later tests.
    LogSwitches::runtimeDebugOutput = false;
    // The list keeps the order of the file, so the three indexed checks also fix the order of the
    // lines: process identity, then hint, then policy. The size has to be asserted first, or the
    // indexes could run past the end.
    ASSERT_EQ(identity.size(), 3) << identity.join(u'\n').toStdString();
    EXPECT_TRUE(identity[0].startsWith(QStringLiteral("[runtime/startup/process_identity] ")));
    EXPECT_TRUE(identity[0].contains(QStringLiteral(" phase=log_dir_rebound role=gui ")));
    EXPECT_TRUE(identity[1].startsWith(QStringLiteral("[runtime/startup/gpu_hint] phase=log_dir_rebound ")));
    EXPECT_TRUE(identity[2].startsWith(QStringLiteral("[runtime/startup/gpu_policy] process_role=gui ")));
}

// Counts the stop requests the latency sandbox receives.
struct CountingLatencyEngine final : LatencyEngine {
    // Raised by stopPreviewIfActive alone; the other overrides return neutral values or do
    // nothing, so a test reads nothing but the number of stop requests.
    int stops = 0;
    double documentBpm() const override { return 0.0; }
    double documentOffsetSeconds() const override { return 0.0; }
    int documentClockCount() const override { return 0; }
    quint64 documentGeneration() const override { return 0; }
    QString trackPath() const override { return {}; }
    void setDocumentBpm(double) override { }
    void setDocumentOffsetSeconds(double) override { }
    void setDocumentClockCount(int) override { }
    QObject* asObject() override { return nullptr; }
    void stopPreviewIfActive() override { ++stops; }
};

TEST_F(CoordinatorDocument, AnotherChartFileStopsTheLatencySandboxPlayback)
{
    CountingLatencyEngine sandbox;
    services.latencyEngine = &sandbox;
    QTemporaryDir folder;
    const QString chart = folder.filePath(QStringLiteral("maidata.txt"));
    vorlane::test::writeFileBytes(chart, eightTapChart().toUtf8());

    session->setCurrentFilePath(chart, true);
    EXPECT_EQ(sandbox.stops, 1);
    session->setCurrentFilePath(chart, false);
    EXPECT_EQ(sandbox.stops, 1) << "the same file keeps the sandbox playing";
    // Going from a chart to no chart is a change of file as well, so the count rises from 1 to 2.
    session->setCurrentFilePath(QString(), true);
    EXPECT_EQ(sandbox.stops, 2);
    // The services outlive this local object: the fixture tears the session down after the test
    // body has returned. The pointer is reset here so that it does not dangle by then.
    services.latencyEngine = nullptr;
}


TEST_F(CoordinatorDocument, TrackLengthComesFromTheKnownDurationThenFromTheDecodedTrack)
{
    QTemporaryDir folder;
    const QString chart = folder.filePath(QStringLiteral("maidata.txt"));
    vorlane::test::writeFileBytes(chart, eightTapChart().toUtf8());
    vorlane::test::writeFileBytes(folder.filePath(QStringLiteral("track.wav")), vorlane::test::silentWaveBytes(50.0));
    openChart();
    session->setCurrentFilePath(chart, true);
    ASSERT_FALSE(runtime().trackPath.isEmpty());

    // The given 90 s hold only until the decoder answers. The base duration adds 3 s to the track,
    // which gives 93.
    session->refreshTrack(90.0);
    EXPECT_DOUBLE_EQ(runtime().trackDurationSeconds, 90.0) << "a known length applies at once";
    EXPECT_DOUBLE_EQ(coordinator->previewDurationSeconds(), 90.0);
    EXPECT_DOUBLE_EQ(coordinator->baseDuration(), 93.0);
    // Waits in the event loop for the decoded length, compared in tenths of a second: 50.0 s
    // becomes 500. The shorter decoded track replaces the 90 s because nothing is playing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (qRound(runtime().trackDurationSeconds * 10)) == (500); }, 10000));
    EXPECT_DOUBLE_EQ(coordinator->previewDurationSeconds(), runtime().trackDurationSeconds);

    // The same version of the track again: its waveform is in memory and
    // answers before the refresh returns.
    session->refreshTrackDefault();
    EXPECT_EQ(qRound(runtime().trackDurationSeconds * 10), 500) << "the waveform cache's memory answers at once";
    // Touched, it is another version: an unknown length waits for the decoder.
    QFile track(folder.filePath(QStringLiteral("track.wav")));
    ASSERT_TRUE(track.open(QIODevice::ReadWrite));
    // Setting the file time needs the open handle. Moving it 30 s ahead makes the change clear
    // even where file times are coarse, while the sound stays the same, so the decoder arrives at
    // 50 s again.
    ASSERT_TRUE(track.setFileTime(QDateTime::currentDateTimeUtc().addSecs(30), QFileDevice::FileModificationTime));
    track.close();
    session->refreshTrack(-1.0);
    EXPECT_EQ(runtime().trackDurationSeconds, 0.0) << "an unknown length waits for the decoder";
    ASSERT_TRUE(QTest::qWaitFor([&] { return (qRound(runtime().trackDurationSeconds * 10)) == (500); }, 10000));

    // Without a path there is no track, and the preview falls back to the chart's own length of 43
    // s: 40 s to the end of the last bar plus 3 s.
    session->setCurrentFilePath(QString(), true);
    session->refreshTrackDefault();
    EXPECT_EQ(runtime().trackDurationSeconds, 0.0) << "no track, no length";
    EXPECT_DOUBLE_EQ(coordinator->previewDurationSeconds(), kEightTapDuration);
}

TEST_F(CoordinatorDocument, AnUndecodableTrackKeepsItsKnownLength)
{
    QTemporaryDir folder;
    const QString chart = folder.filePath(QStringLiteral("maidata.txt"));
    vorlane::test::writeFileBytes(chart, eightTapChart().toUtf8());
    // Only the four signature bytes of an Ogg file, so there is no audio to decode and no length
    // to find.
    vorlane::test::writeFileBytes(folder.filePath(QStringLiteral("track.ogg")), QByteArray("OggS"));
    openChart();
    session->setCurrentFilePath(chart, true);
    session->refreshTrack(60.0);
    // The probe of the track runs on the warm-up pool and answers on this thread.
    QThreadPool* pool = runtime().warmupPool ? runtime().warmupPool : QThreadPool::globalInstance();
    ASSERT_TRUE(pool->waitForDone(30000)) << "the track probe did not finish";
    // The pool wait blocks this thread, so an answer from the probe is still queued. Unless it is
    // delivered here, the 60 s would be checked before the answer had a chance to replace them.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(runtime().trackDurationSeconds, 60.0);
}

// What the runtime derived from a chart goes with it: its hit sounds, note
// counts and findings; the next refresh of the chart shown hands them anew.
TEST_F(CoordinatorDocument, ClearingTheDerivedStateDropsTheHitSoundsUntilTheChartIsRefreshed)
{
    auto* audio = new FakeAudioRuntime(session.get());
    session->attachAudioRuntime(audio);
    openChart();
    ASSERT_TRUE(runtime().progressStatsCache);
    // Opening the chart made calls of its own; dropping them lets the counts below speak only of
    // the clearing and the refresh.
    audio->calls.clear();

    coordinator->clearChartDerivedState(false);
    EXPECT_EQ(audio->count(QStringLiteral("clearTimeline")), 1);
    EXPECT_FALSE(runtime().progressStatsCache);
    EXPECT_EQ(runtime().timeline.appliedNotes.size(), 8) << "the notes stay unless they are cleared too";

    // The applied notes are still there, so the refresh hands everything over within the call and
    // the checks need no wait.
    coordinator->refreshTimelineFromChart();
    EXPECT_EQ(audio->count(QStringLiteral("applyPausedPreviewState 8 1")), 1) << audio->calls.join(u'\n').toStdString();
    EXPECT_TRUE(runtime().progressStatsCache);

    // With true the notes go too, and the applied flag with them, so no one can take the empty
    // list for a parsed chart.
    coordinator->clearChartDerivedState(true);
    EXPECT_TRUE(runtime().timeline.appliedNotes.isEmpty());
    EXPECT_FALSE(runtime().timeline.appliedValid);
}

// A chart folder (eight taps, a 50 s track and a background picture) before a
// canvas and a timeline, with a validation host that records what it is asked.
struct CoordinatorChartFile : CanvasTimelineFixture {
    HostRecorder recorder;
    FakeValidationHost* validation = nullptr;
    QTemporaryDir folder;
    QString chart;

    void SetUp() override
    {
        recorder.services = &services;
        // Set before the base SetUp, which builds the session from these factories. The session
        // owns the host; the raw pointer kept here is good until TearDown destroys the session.
        hostFactories.validationHost = [this](Session&, RuntimeUiContext&, RuntimeContext&) {
            auto host = std::make_unique<FakeValidationHost>(recorder);
            validation = host.get();
            return std::unique_ptr<vorlane::PlaybackValidationPort>(std::move(host));
        };
        CoordinatorFixture::SetUp();
        ASSERT_NE(validation, nullptr);
        ASSERT_TRUE(folder.isValid());
        // Cleaned, because the session stores cleaned paths and the tests compare against this
        // string directly.
        chart = QDir::cleanPath(folder.filePath(QStringLiteral("maidata.txt")));
        test::writeFileBytes(chart, eightTapChart().toUtf8());
        test::writeFileBytes(folder.filePath(QStringLiteral("track.wav")), test::silentWaveBytes(50.0));
        test::writeFileBytes(folder.filePath(QStringLiteral("bg.png")), "png");
        // Loads the chart text without a path. The files above take effect only when a test sets
        // the current file.
        ASSERT_NO_FATAL_FAILURE(attachCanvasAndTimeline());
    }
    // Either call counts as dropping the findings. The recorded calls pile up, so a test has to
    // clear them before it can tell what a later step did.
    bool validationCleared() const
    {
        return validation->calls.contains(QStringLiteral("clearMuriResult"))
            || validation->calls.contains(QStringLiteral("clearValidationMessages"));
    }
};

// The same path again is no new chart: playback and the findings stay, while
// the title, the stage media, the track and the timeline are brought up to date.
TEST_F(CoordinatorChartFile, TheSamePathAgainKeepsPlaybackAndFindingsAndRefreshesTheRest)
{
    session->setCurrentFilePath(chart, true);
    EXPECT_TRUE(validationCleared()) << "a new path drops the findings";
    // The new title and the added note give the second call something to bring up to date; without
    // them an unchanged title or timeline would prove nothing.
    ASSERT_TRUE(services.workspace.setMetadataField(0, QStringLiteral("Renamed")));
    ASSERT_TRUE(
        services.workspace.setSelectedChartText(coordinator->currentChartText() + QStringLiteral("1,")).applied);
    ASSERT_NO_FATAL_FAILURE(play(6.0));
    validation->calls.clear();
    // Both values are put into the unbound state, so the checks below pass only if the second call
    // binds the stage media again.
    runtime().stageChartPath.clear();
    canvas->externalStageMedia = false;
    // Starting values for the comparisons below: the waveform and chart numbers must each rise by
    // exactly one, so a refresh done twice fails as well.
    const quint64 waveforms = runtime().timeline.waveformGeneration;
    const quint64 revision = runtime().timeline.chartRevision;
    const int waveformsShown = bridge->count(QStringLiteral("setWaveformData"));

    session->setCurrentFilePath(folder.path() + QStringLiteral("/./maidata.txt"), false);
    EXPECT_TRUE(clock().playing) << "playback goes on";
    EXPECT_FALSE(validationCleared()) << validation->calls.join(u' ').toStdString();
    EXPECT_EQ(runtime().windowTitle, QStringLiteral("Vorlane - Renamed"));
    EXPECT_EQ(runtime().stageChartPath, chart) << "the stage media is bound again";
    EXPECT_TRUE(canvas->externalStageMedia);
    EXPECT_EQ(runtime().timeline.waveformGeneration, waveforms + 1) << "the track is refreshed";
    EXPECT_GT(bridge->count(QStringLiteral("setWaveformData")), waveformsShown);
    EXPECT_EQ(runtime().timeline.chartRevision, revision + 1) << "the timeline takes the edited chart";
}

// A chart-sharing preview is no local chart: the crash-recovery marker names
// no chart, and neither the last local chart nor the last folder follow it.
TEST_F(CoordinatorChartFile, AChartSharingPreviewLeavesTheLocalChartAndFolderAlone)
{
    crash_recovery::setSessionMarkersEnabled(true);
    session->setCurrentFilePath(chart, true);
    const QString folderPath = runtime().lastOpenDirectory;
    ASSERT_EQ(folderPath, QDir::cleanPath(folder.path()));
    // Makes sure the marker exists and names the local chart first, so that its absence at the end
    // means it was removed.
    ASSERT_EQ(test::readFileBytes(crash_recovery::sessionMarkerPath()), crash_recovery::sessionMarkerContent(chart));

    QTemporaryDir downloads;
    const QString preview = QDir::cleanPath(downloads.filePath(QStringLiteral("maidata.txt")));
    test::writeFileBytes(preview, eightTapChart().toUtf8());
    // The origin reaches the session through the workspace, as the path call carries none. The
    // document is therefore loaded as a preview before its path is set.
    ASSERT_TRUE(
        services.workspace.loadDocument(eightTapChart(), preview, 5, vorlane::ChartDocumentOrigin::NetPreview).applied);
    session->setCurrentFilePath(preview, true);
    EXPECT_EQ(runtime().chartFilePath, preview);
    EXPECT_EQ(runtime().lastLocalFilePath, chart);
    EXPECT_EQ(runtime().lastOpenDirectory, folderPath);
    // The fixture starts each test with empty preferences, so the folder found here was stored by
    // this test, when the local chart was set.
    EXPECT_EQ(app_preferences::readPreferencesDocument().value(u"app").toObject().value(u"last_open_dir").toString(),
        folderPath);
    EXPECT_FALSE(QFileInfo::exists(crash_recovery::sessionMarkerPath())) << "the marker names no chart";
    crash_recovery::setSessionMarkersEnabled(false);
}

TEST_F(CoordinatorChartFile, TheCanvasLearnsWhetherTheChartFolderHasItsOwnBackground)
{
    QTemporaryDir others;
    // Gives each chart a folder of its own, so one case's background cannot be found by another,
    // and returns the cleaned path. A null background leaves the folder with the chart alone.
    const auto chartIn = [&](const QString& name, const char* background) {
        const QString path = QDir::cleanPath(others.filePath(name + QStringLiteral("/maidata.txt")));
        test::writeFileBytes(path, eightTapChart().toUtf8());
        if (background != nullptr)
            test::writeFileBytes(others.filePath(name + u'/' + QLatin1String(background)), "media");
        return path;
    };
    const struct {
        const char* name;
        QString path;
        bool own;
    } cases[] = {
        { "a background picture", chart, true },
        { "a background video", chartIn(QStringLiteral("video"), "pv.mp4"), true },
        { "no background", chartIn(QStringLiteral("bare"), nullptr), false },
        { "no chart", QString(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to the opposite of what is expected, so a canvas that is told nothing fails the
        // case.
        canvas->externalStageMedia = !c.own;
        session->setCurrentFilePath(c.path, true);
        EXPECT_EQ(canvas->externalStageMedia, c.own);
    }
}

// A track that arrives while playing lengthens the playback but never
// shortens it, and a play range's end caps it.
TEST_F(CoordinatorChartFile, ATrackAppliedWhilePlayingNeverShortensTheEndAndThePlayRangeCapsIt)
{
    ASSERT_NO_FATAL_FAILURE(play(5.0));
    ASSERT_DOUBLE_EQ(runtime().playbackEndSecond, kEightTapDuration);
    // The steps build on each other. The end starts at 43 s from the chart and the 60 s track
    // lifts it to 60; the 20 s track and the empty one then leave it there.
    const struct {
        const char* name;
        double track;
        double end;
    } steps[] = {
        { "a longer track", 60.0, 60.0 },
        { "a shorter track", 20.0, 60.0 },
        { "no track", 0.0, 60.0 },
    };
    for (const auto& step : steps) {
        // Hands over a waveform of the wanted length directly, which needs no track file and no
        // decoder.
        coordinator->applyWaveform(waveform::makePlaceholderWaveform(step.track));
        EXPECT_DOUBLE_EQ(runtime().playbackEndSecond, step.end) << step.name;
    }

    coordinator->setPlaybackRangeEnabled(true, 0.0, 30.0);
    ASSERT_TRUE(clock().playing);
    ASSERT_DOUBLE_EQ(runtime().playbackEndSecond, 30.0);
    // The same 60 s track that lengthened the playback above must not move the end past the range.
    coordinator->applyWaveform(waveform::makePlaceholderWaveform(60.0));
    EXPECT_DOUBLE_EQ(runtime().playbackEndSecond, 30.0) << "the range ends at 30";
}

TEST(NoteStatisticsPanelCounts, BreaksCountOnlyAsBreaksAndSharedStarHeadsOnce)
{
    const auto note = [](const char* kind, double time, double end = -1.0) {
        TimelineNoteMarker marker;
        marker.kind = QLatin1String(kind);
        marker.time = time;
        marker.endTime = end;
        return marker;
    };
    QList<TimelineNoteMarker> notes;
    notes << note("tap", 1.0) << note("TAP", 2.0) << note("hold", 1.0, 3.0) << note("touch", 2.0)
          << note("touch_hold", 2.0, 2.5);
    // This upper-case tap becomes the break at 2 s. It leaves the tap count, which shows that a
    // break is counted once and not under its kind as well.
    notes[1].isBreak = true;
    TimelineNoteMarker slide = note("slide", 4.0, 5.0);
    slide.startPosition = 3;
    slide.groupId = 7;
    // Both copies have the same time, start position and group, so they add two slides but a
    // single star head, which counts as a tap at 4 s.
    notes << slide << slide; // two slides sharing one star head
    // Without a star head it adds no tap, and its break body moves it from the slides to the
    // breaks.
    TimelineNoteMarker headless = note("wifi", 4.0, 6.0);
    headless.hasStarHead = false;
    headless.breakBody = true;
    notes << headless << note("rest", 1.0);

    vorlane::preview::scene::PreviewProgressStatsCache cache;
    cache.build(notes);
    const auto countsAt = [&](double second) { return vorlane::preview::noteStatisticsAt(cache, second); };
    const vorlane::preview::NoteStatisticsCounts totals = cache.totals();
    EXPECT_EQ(totals.tap.total, 2) << "one tap and the one shared star head";
    EXPECT_EQ(totals.hold.total, 2) << "a touch hold counts as a hold";
    EXPECT_EQ(totals.slide.total, 2);
    EXPECT_EQ(totals.touch.total, 1);
    EXPECT_EQ(totals.breakNotes.total, 2);
    // The sum is 2 taps, 2 holds, 2 slides, 1 touch and 2 breaks. The eight playable markers and
    // the shared star head make 9, and the "rest" marker is not counted.
    EXPECT_EQ(totals.all.total, 9);

    EXPECT_EQ(countsAt(0.5).all.judged, 0);
    const vorlane::preview::NoteStatisticsCounts atTwo = countsAt(2.0 - 1e-7);
    EXPECT_EQ(atTwo.tap.judged, 1);
    EXPECT_EQ(atTwo.breakNotes.judged, 1) << "within the tolerance the break at 2 s is met";
    EXPECT_EQ(atTwo.touch.judged, 1);
    EXPECT_EQ(atTwo.hold.judged, 0) << "holds count at their end";
    // At 4 s the star head is met, so the taps reach 2. The holds ended at 3 s and 2.5 s, but the
    // slides count at their end at 5 s and are still open.
    const vorlane::preview::NoteStatisticsCounts atFour = countsAt(4.0);
    EXPECT_EQ(atFour.tap.judged, 2);
    EXPECT_EQ(atFour.hold.judged, 2);
    EXPECT_EQ(atFour.slide.judged, 0);
    EXPECT_EQ(countsAt(10.0).all.judged, 9);
}

} // namespace
