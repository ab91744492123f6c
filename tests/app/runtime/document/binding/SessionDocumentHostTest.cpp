/*
 * Drives whole editor sessions through their document bridge, page router and workspace, and
 * checks what reaches the timeline, the preview, the hit sounds and the stored preferences. Tests
 * build a session from host factories, load or reopen a chart, act on it and then compare the
 * shared runtime context with what the bridge and the preview frame show. Difficulty switches are
 * the main subject: chart parsing finishes later, so several tests wait in the event loop until
 * the applied difficulty matches. A counting audio engine makes the hit-sound schedule visible to
 * one of them.
 */
#include "app/runtime/document/binding/SessionDocumentHost.h"
#include "app/runtime/document/AutosaveFiles.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/ports/DocumentBridge.h"
#include "app/services/ApplicationServices.h"
#include "app/services/requests/UiRequestService.h"
#include "audio/bass/BassPreviewAudioBackend.h"
#include "preview/runtime/PreviewRuntime.h"
#include "support/AudioFixtures.h"
#include "support/NoSoundPreviewAudio.h"
#include "support/TestSupport.h"
#include "timeline/TimelineQuickStateBridge.h"
#include "timeline/waveform/WaveformCacheService.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

const QString kTwoDifficulties = QStringLiteral("&title=A\n&des=M\n&lv_4=9\n&inote_4=1,2,\nE\n&lv_5=12\n&inote_5=3,4,\nE\n");

// A session with the document hosts over its own timeline bridge, preview
// runtime and preview audio, as the editor runs it.
struct DocumentSession {
    // Declared before the session, which is built on it, so the session is destroyed first.
    ApplicationServices services;
    std::unique_ptr<Session> session;

    DocumentSession()
    {
        // The factories have to be filled before the Session is constructed, because the
        // constructor takes them; a builder added later would reach no session.
        Session::HostFactories factories;
        factories.documentSessionHost = documentSessionHostBuilder(services);
        factories.validationHost = validationHostBuilder(services);
        session = std::make_unique<Session>(services, factories);
    }
    RuntimeContext& runtime() { return session->runtimeContext(); }
    timeline::TimelineQuickStateBridge& bridge()
    {
        // The cast result is dereferenced unchecked: the helper relies on the session having made
        // a timeline bridge of this very type.
        return *dynamic_cast<timeline::TimelineQuickStateBridge*>(runtime().timeline.bridge);
    }
    // What the preview stage draws from now.
    PreviewRuntime::FrameStatePtr previewFrame()
    {
        auto* preview = dynamic_cast<PreviewRuntime*>(runtime().previewRuntime);
        // Publishes before reading, so the returned state includes changes made since the last
        // published frame. Without this a test could compare against an older picture.
        preview->publishFrameState(false);
        return preview->frameState();
    }
};

// Returns the full path, which tests use both to load the chart and to compare with the runtime's
// path. The file goes away with the temporary folder, so dir must outlive the session.
QString writeChart(const QTemporaryDir& dir, const QString& relative, const QString& text)
{
    const QString path = dir.filePath(relative);
    test::writeFileBytes(path, text.toUtf8());
    return path;
}

TEST(SessionDocumentHost, ADifficultySwitchCarriesPlayheadWaveformAndFollowFlagToTheTimelineAndThePreview)
{
    // Both charts read alike: the timeline needs no new snapshot, so only the switch moves the playheads.
    const QString sameNotes = QStringLiteral("&title=A\n&lv_4=9\n&inote_4=1,2,\nE\n&lv_5=12\n&inote_5=1,2,\nE\n");
    // Declared before the session, so the chart's folder is still there while the session shuts
    // down.
    QTemporaryDir dir;
    const QString chart = writeChart(dir, QStringLiteral("song/maidata.txt"), sameNotes);
    DocumentSession s;
    ASSERT_NE(s.runtime().previewRuntime, nullptr);
    s.services.workspace.loadDocument(sameNotes, chart, 4, ChartDocumentOrigin::LocalFile);
    ASSERT_EQ(s.runtime().currentDifficulty, 4);
    const std::shared_ptr<const waveform::WaveformData> track = waveform::makePlaceholderWaveform(48.0);
    // The 48 s waveform stands in for a track that was read; the chart folder holds no audio file.
    // The same pointer and length are looked for after the switch.
    s.session->playbackCoordinator()->applyWaveform(track);
    // The position the switch keeps, as the clock holds it; nothing has shown it yet.
    s.services.playbackStateAuthority->movePausedSecond(QStringLiteral("test"), 12.5);
    // Shows that the bridge has not seen 12.5 yet. If it had, the playhead check after the switch
    // would pass without the switch doing anything.
    ASSERT_NE(s.bridge().playheadSecond(), 12.5);
    // The timeline item wrote its own flag; the setting says to follow.
    s.bridge().setFollowPreviewEnabled(false);
    ASSERT_TRUE(s.runtime().followPreview);

    ASSERT_TRUE(s.services.editorPageRouter->ensureDifficultyPageActive(5));
    EXPECT_DOUBLE_EQ(s.runtime().clock.position, 12.5);
    EXPECT_DOUBLE_EQ(s.bridge().playheadSecond(), 12.5);
    EXPECT_DOUBLE_EQ(s.previewFrame()->playheadSeconds, 12.5);
    // Compares shared pointers, so the bridge must hold the same waveform object and not a rebuilt
    // one of equal length.
    EXPECT_EQ(s.bridge().waveformData(), track) << "the track's waveform survives the chart reset";
    EXPECT_DOUBLE_EQ(s.runtime().trackDurationSeconds, 48.0);
    EXPECT_TRUE(s.bridge().followPreviewEnabled());

    // The reverse case: the first switch left the bridge's flag true, so the false expected below
    // can come only from the runtime setting being applied again.
    s.runtime().followPreview = false;
    ASSERT_TRUE(s.services.editorPageRouter->ensureDifficultyPageActive(4));
    EXPECT_FALSE(s.bridge().followPreviewEnabled());
    // The position has to survive a second switch too, back to the difficulty that was open first.
    EXPECT_DOUBLE_EQ(s.bridge().playheadSecond(), 12.5);
}

// The switch stores 12.5 s as the position to open the new chart at, then a seek goes to 20.0 s
// before the parse arrives. The later seek must win, and the stored position must be disarmed so
// the parse cannot bring 12.5 s back.
TEST(SessionDocumentHost, ASeekBeforeTheSwitchedDifficultyIsParsedIsWhereItsChartOpens)
{
    QTemporaryDir dir;
    const QString chart = writeChart(dir, QStringLiteral("song/maidata.txt"), kTwoDifficulties);
    // Both ways to seek go through the coordinator but by different methods, so each is tried on a
    // fresh session with the same starting state.
    const struct {
        const char* name;
        std::function<void(PlaybackCoordinator&)> seek;
    } seeks[] = {
        { "a preview seek", [](PlaybackCoordinator& c) { c.seek(20.0); } },
        { "a timeline header click", [](PlaybackCoordinator& c) { c.headerNavigate(20.0); } },
    };
    for (const auto& seek : seeks) {
        SCOPED_TRACE(seek.name);
        DocumentSession s;
        PlaybackCoordinator& coordinator = *s.session->playbackCoordinator();
        s.services.workspace.loadDocument(kTwoDifficulties, chart, 4, ChartDocumentOrigin::LocalFile);
        coordinator.applyWaveform(waveform::makePlaceholderWaveform(48.0));
        s.services.playbackStateAuthority->movePausedSecond(QStringLiteral("test"), 12.5);

        // Selects in the workspace first and then asks for the page, the same order the note test
        // below uses for the difficulty list.
        s.services.workspace.selectDifficulty(5);
        ASSERT_TRUE(s.services.editorPageRouter->ensureDifficultyPageActive(5));
        // Precondition of the case: with no armed position there would be nothing for the seek to
        // override.
        ASSERT_TRUE(s.runtime().workingPosition.armed) << "the switch keeps the playhead for the new chart";
        // The seek has to fall between the switch and the applied parse. If the parse were already
        // in, the test would stop here instead of passing for the wrong reason.
        ASSERT_NE(s.runtime().timeline.appliedDifficulty, 5) << "its parse is still to come";
        seek.seek(coordinator);
        ASSERT_DOUBLE_EQ(s.runtime().clock.position, 20.0);
        // qWaitFor runs the event loop, which lets the pending parse be delivered. Validity is
        // tested along with the number, so a difficulty number alone does not end the wait.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return s.runtime().timeline.appliedValid && s.runtime().timeline.appliedDifficulty == 5; },
            test::loadScaledMs(10000)));
        EXPECT_FALSE(s.runtime().workingPosition.armed);
        EXPECT_DOUBLE_EQ(s.runtime().clock.position, 20.0) << "the parse does not take the playhead back";
        // The preview is asked separately, since the clock could be right while the stage still
        // draws from 12.5 s.
        EXPECT_DOUBLE_EQ(s.previewFrame()->playheadSeconds, 20.0);
    }
}

// The real preview audio engine, telling after each change of its hit-sound
// timeline how many groups of hit sounds it holds.
class GroupCountingBackend final : public preview_audio::BassPreviewAudioBackend {
public:
    explicit GroupCountingBackend(std::shared_ptr<std::atomic<int>> groups)
        : m_groups(std::move(groups))
    {
    }
    // Each of these overrides runs the base method first and then stores the schedule's size;
    // storing earlier would report the count from before the change.
    void configureTimeline(
        const QList<TimelineNoteMarker>& notes, double rate, const preview_audio::PreviewTimingSettings& timing) override
    {
        BassPreviewAudioBackend::configureTimeline(notes, rate, timing);
        m_groups->store(int(schedule().size()));
    }
    // Clearing has to report as well, otherwise the counter would keep the last filled size and a
    // wait for zero would time out.
    void clearTimeline() override
    {
        BassPreviewAudioBackend::clearTimeline();
        m_groups->store(int(schedule().size()));
    }
    // The paused path is counted too, because it is also handed notes while nothing plays.
    void applyPausedPreviewState(const QList<TimelineNoteMarker>& notes, bool force, double second, double rate,
        const preview_audio::PreviewTimingSettings& timing) override
    {
        BassPreviewAudioBackend::applyPausedPreviewState(notes, force, second, rate, timing);
        m_groups->store(int(schedule().size()));
    }

private:
    // Shared ownership lets the engine and the test end in either order, and the atomic allows a
    // store and a load from different threads.
    std::shared_ptr<std::atomic<int>> m_groups;
};

// Sessions made from now on play their hit sounds through a counting engine.
void installGroupCountingAudio(const std::shared_ptr<std::atomic<int>>& groups)
{
    // Starts from the BASS provider and swaps just the backend factory, so the provider's other
    // parts stay as they are.
    preview_audio::PreviewAudioBackendProvider provider = preview_audio::bassPreviewAudioBackendProvider();
    // Captures the counter by value, so the shared pointer stays alive as long as the factory
    // does. Every engine made by it writes to the same counter.
    provider.createBackend = [groups] { return std::make_unique<GroupCountingBackend>(groups); };
    preview_audio::installPreviewAudioBackendProvider(std::move(provider));
}

// Switches twice between a difficulty with two notes and a new empty one, and checks the applied
// notes, the stage and the hit sounds each time. An empty chart must clear what the previous one
// left instead of counting as nothing to apply.
TEST(SessionDocumentHost, ADifficultyWithoutNotesLeavesTheStageWithoutTheNotesShownBefore)
{
    const QString oneFilled = QStringLiteral("&title=A\n&lv_4=9\n&inote_4=1,2,\nE\n");
    QTemporaryDir dir;
    const QString chart = writeChart(dir, QStringLiteral("song/maidata.txt"), oneFilled);
    const test::NoSoundPreviewAudio device(dir.filePath(QStringLiteral("sfx")));
    // Starts at -1, a value no schedule size can have, so a wait for 0 cannot succeed before the
    // engine has reported for the first time.
    const auto groups = std::make_shared<std::atomic<int>>(-1);
    // Must come before the session is made, since a session made earlier would not get the
    // counting engine.
    installGroupCountingAudio(groups);
    DocumentSession s;
    // Whether the hit sounds come to hold this many groups.
    const auto soundsHold = [&groups](int count) {
        // Returns at once when the count already fits; otherwise it keeps the event loop running
        // until the count arrives or the time is up.
        return QTest::qWaitFor([&] { return groups->load() == count; }, test::loadScaledMs(10000));
    };
    s.services.workspace.loadDocument(oneFilled, chart, 4, ChartDocumentOrigin::LocalFile);
    // As the difficulty list does: select the difficulty, show its page, wait for its parse.
    const auto show = [&s](int difficulty) {
        s.services.workspace.selectDifficulty(difficulty); // false when it is selected already
        if (!s.services.editorPageRouter->ensureDifficultyPageActive(difficulty))
            return false;
        // Showing the page does not mean that its chart is parsed, so the helper returns true only
        // when the timeline has applied this very difficulty.
        return QTest::qWaitFor(
            [&] { return s.runtime().timeline.appliedValid && s.runtime().timeline.appliedDifficulty == difficulty; },
            test::loadScaledMs(10000));
    };
    ASSERT_TRUE(show(4));
    ASSERT_EQ(s.previewFrame()->notes.size(), 2);
    // The engine is made with the first sound assets, after that first parse:
    // it holds the filled difficulty's notes from its next showing on, so the
    // second round leaves notes the hit sounds hold.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.runtime().sfxRuntime->isBackendReady(); }, test::loadScaledMs(10000)));

    // The "+" of the list: a new, empty difficulty, shown at once.
    ASSERT_TRUE(s.services.workspace.addDifficulty(5));
    // The first pass meets an engine that may hold no notes yet. After level 4 is shown again it
    // holds two groups, so the second pass has to bring the count from 2 down to 0.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(show(5));
        EXPECT_TRUE(s.runtime().timeline.appliedNotes.isEmpty());
        EXPECT_TRUE(s.previewFrame()->notes.isEmpty()) << "the stage shows what the editor and the timeline show";
        EXPECT_TRUE(soundsHold(0)) << "and the hit sounds hold none of the notes before: " << groups->load();

        ASSERT_TRUE(show(4));
        EXPECT_EQ(s.previewFrame()->notes.size(), 2) << "and the filled one's notes come back with it";
        // The two notes of "1,2," fall at different times and so make two groups, not one.
        EXPECT_TRUE(soundsHold(2)) << groups->load();
    }
}

TEST(SessionDocumentHost, TheLatencyPageTellsThePreviewWhetherTheChartFolderHasABackgroundVideo)
{
    QTemporaryDir dir;
    const QString withVideo = writeChart(dir, QStringLiteral("video/maidata.txt"), kTwoDifficulties);
    // The content is plain text and no playable video, so the expected answer cannot depend on
    // decoding the file.
    test::writeFileBytes(dir.filePath(QStringLiteral("video/pv.mp4")), "video");
    const QString withImage = writeChart(dir, QStringLiteral("image/maidata.txt"), kTwoDifficulties);
    test::writeFileBytes(dir.filePath(QStringLiteral("image/bg.png")), "image");
    // The image case keeps the test from passing with a flag that is set for any background. Each
    // folder gets its own session, so the first result cannot leak into the second.
    for (const auto& [chart, external] : { std::pair { withVideo, true }, std::pair { withImage, false } }) {
        SCOPED_TRACE(chart.toStdString());
        DocumentSession s;
        s.services.workspace.loadDocument(kTwoDifficulties, chart, 4, ChartDocumentOrigin::LocalFile);
        ASSERT_TRUE(s.services.editorPageRouter->openLatencyPage());
        EXPECT_EQ(s.previewFrame()->externalStageMediaActive, external);
    }
}

TEST(SessionDocumentHost, AReopenedChartShowsItsTracksLengthBeforeTheTrackIsRead)
{
    QTemporaryDir dir;
    const QString chart = writeChart(dir, QStringLiteral("song/maidata.txt"), kTwoDifficulties);
    // A 30 s mono tone at 8000 Hz is 240000 samples, long enough to tell its length from a default
    // yet quick to write.
    test::writeFileBytes(dir.filePath(QStringLiteral("song/track.wav")),
        test::pcm16WaveBytes(test::sineSamples(440.0, 30.0, 8000, 0.2f), 1, 8000));
    DocumentSession s;
    // Reopening the last file is called on the concrete host, so the bridge pointer is cast down
    // and checked before use.
    auto* host = dynamic_cast<SessionDocumentHost*>(s.services.documentBridge);
    ASSERT_NE(host, nullptr);
    // What the interface sees when the reopened document is announced.
    std::optional<double> shownLength;
    // Sender and receiver are the same object, so the slot runs within the emission and sees the
    // bridge as it is at that moment. A waveform set after the signal would leave the optional
    // empty.
    QObject::connect(&s.services.shell, &ShellNotifications::documentReplaced, &s.services.shell, [&] {
        if (const auto data = s.bridge().waveformData())
            shownLength = data->durationSeconds;
    });
    s.runtime().lastOpenFile = chart;
    // The event loop is not run here between the restore and the checks, so the length has to be
    // in place without waiting for a later delivery.
    ASSERT_TRUE(host->restoreLastSessionFile());
    ASSERT_TRUE(shownLength.has_value());
    // The tolerance of 0.01 s is 80 samples at 8000 Hz.
    EXPECT_NEAR(*shownLength, 30.0, 0.01);
}

// Builds its session by hand and checks that loading, switching, editing and leaving through the
// services all show up in the one runtime context.
TEST(SessionDocumentHost, TheSessionPublishesTheHostsAndSharesTheDocumentState)
{
    QTemporaryDir dir;
    const QString chart = dir.filePath(QStringLiteral("song/maidata.txt"));
    QDir().mkpath(QFileInfo(chart).absolutePath());
    {
        // The inner scope closes the file, which flushes its bytes before a session can look at
        // it.
        QFile file(chart);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("&title=A\n&des=M\n&lv_4=9\n&inote_4=1,2,\nE\n&lv_5=12\n&inote_5=3,4,\nE\n");
    }
    ApplicationServices services;
    Session::HostFactories factories;
    factories.documentSessionHost = documentSessionHostBuilder(services);
    factories.validationHost = validationHostBuilder(services);
    Session session(services, factories);
    // The test did not set these two pointers; they have to be filled in while the session is
    // constructed.
    ASSERT_NE(services.documentBridge, nullptr);
    ASSERT_NE(services.editorPageRouter, nullptr);
    RuntimeContext& runtime = session.runtimeContext();
    runtime.shellAllTabsSelectable = true;

    services.workspace.loadDocument(
        QStringLiteral("&title=A\n&des=M\n&lv_4=9\n&inote_4=1,2,\nE\n&lv_5=12\n&inote_5=3,4,\nE\n"), chart, 4,
        ChartDocumentOrigin::LocalFile);
    EXPECT_EQ(runtime.chartFilePath, chart);
    EXPECT_EQ(runtime.recentFiles.value(0), chart);
    EXPECT_EQ(runtime.currentDifficulty, 4);
    EXPECT_EQ(runtime.activePageId, QStringLiteral("chart"));
    EXPECT_EQ(services.documentBridge->currentFilePath(), chart);

    // The return value is dropped because the following checks look at the results of the switch
    // themselves.
    services.editorPageRouter->ensureDifficultyPageActive(5);
    EXPECT_EQ(runtime.currentDifficulty, 5);
    EXPECT_EQ(runtime.lastOpenedDifficulty, 5);
    EXPECT_TRUE(services.editorPageRouter->isDifficultyPageActive());

    services.workspace.setSelectedChartText(QStringLiteral("5,6,\nE"));
    EXPECT_TRUE(runtime.chartModified);
    // An optional tells "answered no" from "not answered": an empty one does not equal false, so a
    // callback that was not called fails the check.
    std::optional<bool> mayLeave;
    services.documentBridge->requestLeaveDocument([&](bool ok) { mayLeave = ok; });
    EXPECT_EQ(mayLeave, false);
    // The refused leave must have written the autosave on the way, so the edit is on disk even
    // though the user has not decided yet.
    EXPECT_TRUE(QFileInfo::exists(autosaveLatestFile(autosaveDirectoryFor(chart))));
    EXPECT_EQ(services.documentBridge->backupDocuments().size(), 1);
}

// The normalisation options set through the document bridge are kept in the
// preferences document: the next session starts with them.
TEST(SessionDocumentHost, NormalisationOptionsComeBackInTheNextSession)
{
    const NormalizeOptions changed {
        .reduceTo384Grid = true, .splitEveryFourMeasures = false, .sectionMeasureCount = 8, .syntax = 1
    };
    const NormalizeOptions defaults;
    // If the defaults ever became equal to the changed set, a session that stores nothing would
    // pass; this stops the test in that case.
    ASSERT_NE(changed, defaults);
    // The defaults come second on purpose: they must overwrite the stored changes, which shows
    // that default values are saved too. It also leaves the default options as the last ones
    // stored.
    for (const NormalizeOptions& options : { changed, defaults }) {
        {
            // This session ends with the block, before the next is built, so the options can
            // travel only through what was stored and not through live objects.
            DocumentSession s;
            s.services.documentBridge->setNormalizeOptions(options);
        }
        DocumentSession next;
        const NormalizeOptions loaded = next.services.documentBridge->normalizeOptions();
        // Compared field by field, so a failure names the option that was lost.
        EXPECT_EQ(loaded.reduceTo384Grid, options.reduceTo384Grid);
        EXPECT_EQ(loaded.splitEveryFourMeasures, options.splitEveryFourMeasures);
        EXPECT_EQ(loaded.sectionMeasureCount, options.sectionMeasureCount);
        EXPECT_EQ(loaded.syntax, options.syntax);
    }
}

TEST(SessionDocumentHost, StartUpReopensTheLastSessionChart)
{
    QTemporaryDir dir;
    const QString chart = dir.filePath(QStringLiteral("song/maidata.txt"));
    QDir().mkpath(QFileInfo(chart).absolutePath());
    {
        QFile file(chart);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The chart has level 5 alone, so the difficulty expected below has to be found in the
        // file.
        file.write("&title=A\n&lv_5=12\n&inote_5=3,4,\nE\n");
    }
    ApplicationServices services;
    Session::HostFactories factories;
    // No validation host is given here; reopening a chart has to work without one.
    factories.documentSessionHost = documentSessionHostBuilder(services);
    Session session(services, factories);
    auto* host = dynamic_cast<SessionDocumentHost*>(services.documentBridge);
    ASSERT_NE(host, nullptr);
    session.runtimeContext().lastOpenFile = chart;
    ASSERT_TRUE(host->restoreLastSessionFile());
    EXPECT_EQ(session.runtimeContext().chartFilePath, chart);
    EXPECT_EQ(services.workspace.document().title, QStringLiteral("A"));
    EXPECT_EQ(session.runtimeContext().currentDifficulty, 5);

    // The folder was not created, so the restore fails. The stored path must then be emptied, or
    // each start would try the missing file again.
    session.runtimeContext().lastOpenFile = dir.filePath(QStringLiteral("gone/maidata.txt"));
    EXPECT_FALSE(host->restoreLastSessionFile());
    EXPECT_TRUE(session.runtimeContext().lastOpenFile.isEmpty()) << "a missing file is not tried again";
}

// Follows one document through the recent list, a refused leave that makes a backup, a restore
// from a missing file and a restore that is confirmed.
TEST(SessionDocumentHost, TheBridgeKeepsTheRecentListAndRestoresABackupInTheRuntime)
{
    QTemporaryDir dir;
    const QString chart = writeChart(dir, QStringLiteral("song/maidata.txt"), kTwoDifficulties);
    const QString other = writeChart(dir, QStringLiteral("other/maidata.txt"), kTwoDifficulties);
    DocumentSession s;
    QList<QPair<QString, QVariantMap>> notices;
    QObject::connect(&s.services.uiRequests, &UiRequestService::noticeRequested,
        [&](const QString& id, const QVariantMap& notice) { notices.append({ id, notice }); });
    s.services.workspace.loadDocument(kTwoDifficulties, chart, 5, ChartDocumentOrigin::LocalFile);
    DocumentBridge& bridge = *s.services.documentBridge;
    EXPECT_EQ(bridge.documentText(), s.services.workspace.state().renderedText);

    bridge.addRecentDocument(other);
    // Compares the two newest entries and leaves open what may follow them; the chart got there by
    // being loaded, the other file by the bridge call.
    EXPECT_EQ(s.runtime().recentFiles.mid(0, 2), (QStringList { other, chart }));
    EXPECT_EQ(bridge.recentDocuments().value(0).toMap().value(QStringLiteral("path")).toString(), other);
    bridge.removeRecentDocument(other);
    EXPECT_FALSE(s.runtime().recentFiles.contains(other));
    EXPECT_EQ(s.runtime().recentFiles.value(0), chart);

    // An edit kept as a backup, then a later edit: the backup brings the first edit back.
    ASSERT_TRUE(s.services.workspace.setSelectedChartText(QStringLiteral("5,6,\nE")).applied);
    // Kept now, because the workspace moves on to another text before the backup is restored.
    const QString edited = s.services.workspace.state().renderedText;
    std::optional<bool> mayLeave;
    bridge.requestLeaveDocument([&](bool ok) { mayLeave = ok; });
    EXPECT_EQ(mayLeave, false) << "an unsaved edit is not left unasked";
    const QVariantList backups = bridge.backupDocuments();
    ASSERT_EQ(backups.size(), 1);
    // Makes the current text differ from the backup; otherwise a restore that does nothing would
    // look successful.
    ASSERT_TRUE(s.services.workspace.setSelectedChartText(QStringLiteral("7,8,\nE")).applied);
    const QString later = s.services.workspace.state().renderedText;

    // A missing backup must give one warning and leave the later edit alone.
    bridge.restoreBackup(dir.filePath(QStringLiteral("song/gone.bak")));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().second.value(QStringLiteral("severity")).toString(), QStringLiteral("warning"));
    EXPECT_EQ(s.services.workspace.state().renderedText, later);

    // Cleared so that the first entry below is the confirmation and not the earlier warning.
    notices.clear();
    // This call only asks: the text is replaced once the notice is answered, so the notice id has
    // to be passed back with the answer.
    bridge.restoreBackup(backups.first().toMap().value(QStringLiteral("path")).toString());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().second.value(QStringLiteral("confirmation")).toBool());
    s.services.uiRequests.submitNoticeResult(notices.first().first, true);
    // Converted to std::string so that a mismatch prints as readable text.
    EXPECT_EQ(s.services.workspace.state().renderedText.toStdString(), edited.toStdString());
    EXPECT_TRUE(s.runtime().chartModified) << "a restored text is an unsaved edit";
}

} // namespace
