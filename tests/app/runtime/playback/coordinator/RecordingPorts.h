/*
 * Gives playback tests hand-driven versions of the audio runtime, the preview canvas, the stage
 * video host, the export page and the timeline. Calls arrive through the port overrides, where
 * many leave a line of text, a counter or a stored value. Asynchronous answers go out when a test
 * emits them, for example through deliver, present or reportPausedSeek. In the audio fake, submit
 * stamps a ticket and its completion with the same counters, so a test can deliver the matching
 * answer, an outdated one, or the same one twice.
 */
#pragma once

#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/ports/AudioRuntimePort.h"
#include "app/runtime/playback/ports/ExportPagePort.h"
#include "app/runtime/playback/ports/PreviewCanvasPort.h"
#include "app/runtime/playback/ports/StageMediaHostPort.h"
#include "app/runtime/playback/ports/TimelineBridgePort.h"
#include "app/runtime/playback/ValidationOverlayOptions.h"
#include "app/services/analysis/AnalysisOverlayData.h"
#include "app/ui/settings/TimingOffsets.h"
#include "audio/bass/PreviewAudioSettings.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/runtime/PreviewStageMediaStatus.h"
#include "timeline/TimelineRenderState.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QQuickWindow>
#include <QStringList>

#include <optional>

// Fakes of the runtime objects that behave like them where the transport can
// tell: the audio runtime keeps its own generation and sequence counters and
// answers each transaction with a completion that the test delivers when and
// as often as it likes; every call is recorded as one line of text.

class FakeAudioRuntime : public QObject, public vorlane::runtime::AudioRuntimePort {
    Q_OBJECT

public:
    using Completion = vorlane::preview_audio::PreviewAudioCompletion;
    using Submission = vorlane::preview_audio::PreviewAudioSubmission;
    using SubmitResult = vorlane::preview_audio::PreviewAudioSubmitResult;

    explicit FakeAudioRuntime(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    // What the runtime does with the next submissions.
    bool acceptSubmissions = true;
    // Answers isBackendReady and is also what audition returns. Changing it emits nothing, so a
    // test that needs the change noticed emits backendReadyChanged as well.
    bool ready = true;
    bool publishedSnapshot = true; // the runtime reported an audio device
    // Set by the test alone: no command here changes the retained state or second, so they stay as
    // they were after a pause, a seek or a reset.
    qint32 retainedState = 0;
    double retainedSecond = 0.0;
    double audibleOffset = 0.0; // audioClockSecond answers the fallback plus this

    QStringList calls;
    // The answer each transaction command will get, in submission order.
    QList<Completion> issued;
    // The id last given to setTransactionId. It is stamped on every later ticket and completion,
    // while those already issued keep the older id.
    quint64 currentTransaction = 0;
    // True from setClockAnchor until clearClockAnchor. Nothing else drops it, not even stopAll or
    // shutdown, so a forgotten clear stays visible.
    bool anchorArmed = false;
    int commits = 0;
    int cancels = 0;
    // Empty means applyLevels was never called, which default settings could not show.
    std::optional<PreviewAudioSettings> appliedLevels; // what applyLevels was given last

    // A prefix can match more than one method: "reloadAssets" also counts reloadAssetsWithLevels,
    // while "reloadAssets " with the space does not.
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& call : calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // The completion issued last for a kind; a default record when none was.
    Completion lastIssued(int kind) const
    {
        // Searches from the newest back. The index is signed, so an empty list starts at -1 and
        // skips the loop.
        for (qsizetype i = issued.size() - 1; i >= 0; --i) {
            if (issued.at(i).kind == kind)
                return issued.at(i);
        }
        return {};
    }
    // Emits a completion as the runtime does: commandCompleted, then the kind's signal.
    void deliver(const Completion& completion)
    {
        // The completion is not taken out of issued, so the same one can be delivered again to act
        // out a duplicate.
        emit commandCompleted(completion);
        // Commands here issue kinds 1, 2, 5, 14, 18 and 19. Kind 5, an asset reload, has no signal
        // of its own and ends with commandCompleted; the remaining kinds have to be filled in by
        // the test.
        switch (completion.kind) {
        case 1:
        case 2:
            emit previewPlaybackPaused(completion);
            break;
        case 14:
            emit previewPrepared(completion);
            break;
        case 15:
        case 17:
            emit previewPlaybackStarted(completion);
            break;
        case 18:
        case 19:
        case 20:
        case 21:
            emit retainedPlaybackCompleted(completion);
            break;
        case 31:
            emit auditionCompleted(completion);
            break;
        default:
            break;
        }
    }

    // The port is not a QObject itself, so this is how its user reaches the signals to connect to.
    QObject* asObject() override { return this; }

    void stopAll() override { calls << QStringLiteral("stopAll"); }
    // The line holds the number of notes and the rate. The timing offsets are not recorded.
    void configureTimeline(const QList<TimelineNoteMarker>& notes, const vorlane::TimingOffsets&, double rate) override
    {
        calls << QStringLiteral("configureTimeline %1 %2").arg(notes.size()).arg(rate);
    }
    // Accepted even when acceptSubmissions is false, and without a sequence number or a
    // completion.
    SubmitResult clearTimeline() override
    {
        calls << QStringLiteral("clearTimeline");
        SubmitResult result;
        result.accepted = true;
        return result;
    }
    void resetCursor(bool includeAtSecond, double second) override
    {
        calls << QStringLiteral("resetCursor %1 %2").arg(includeAtSecond ? 1 : 0).arg(second);
    }
    // Leaves the retained state and second alone; a test that expects them gone has to reset them
    // itself.
    SubmitResult clearRetainedPreviewPlayback() override
    {
        calls << QStringLiteral("clearRetainedPreviewPlayback");
        SubmitResult result;
        result.accepted = true;
        return result;
    }
    Submission reloadAssets(const QString& chartPath, const QString& trackPath, const QString& sfxDirectory,
        const PreviewAudioSettings&) override
    {
        calls << QStringLiteral("reloadAssets %1|%2|%3").arg(chartPath, trackPath, sfxDirectory);
        // Raised before submit so that the ticket already carries the new asset generation: the
        // first reload answers with 2. The playback generation stays the same, so a reload does
        // not outdate a prepared start by that counter.
        ++m_assetGeneration;
        return submit(5, 0.0, false);
    }
    Submission reloadAssetsWithLevels(const PreviewAudioSettings&) override
    {
        calls << QStringLiteral("reloadAssetsWithLevels");
        ++m_assetGeneration;
        return submit(5, 0.0, false);
    }
    void setBackgroundTrackOffset(double seconds) override
    {
        calls << QStringLiteral("setBackgroundTrackOffset %1").arg(seconds);
    }
    void setBackgroundTrackPlaybackRate(double rate) override
    {
        calls << QStringLiteral("setBackgroundTrackPlaybackRate %1").arg(rate);
    }
    void applyPlaybackRateAtChartSecond(double rate, double second) override
    {
        calls << QStringLiteral("applyPlaybackRateAtChartSecond %1 %2").arg(rate).arg(second);
    }
    void applyLevels(const PreviewAudioSettings& levels) override
    {
        // One level is enough for the line; the complete settings are kept in appliedLevels.
        calls << QStringLiteral("applyLevels %1").arg(levels.answer_volume);
        appliedLevels = levels;
    }
    void applyPausedPreviewState(const QList<TimelineNoteMarker>& notes, bool notesChanged,
        const vorlane::TimingOffsets&, double second, double rate) override
    {
        calls << QStringLiteral("applyPausedPreviewState %1 %2 %3 %4")
                     .arg(notes.size())
                     .arg(notesChanged ? 1 : 0)
                     .arg(second)
                     .arg(rate);
    }
    Submission preparePreviewPlayback(bool resume, double second, double rate) override
    {
        calls << QStringLiteral("preparePreviewPlayback %1 %2 %3").arg(resume ? 1 : 0).arg(second).arg(rate);
        // Raises the playback generation, so a completion from an earlier prepare carries a lower
        // number and can be told apart as outdated.
        return submit(14, second, true);
    }
    SubmitResult commitPreparedPreviewPlayback() override
    {
        calls << QStringLiteral("commitPreparedPreviewPlayback");
        ++commits;
        // Always accepted. It uses up a sequence number but issues no completion, so the test must
        // build the started answer, kind 15 or 17, itself.
        return { true, false, false, 0, ++m_sequence };
    }
    SubmitResult cancelPreparedPreviewPlayback() override
    {
        calls << QStringLiteral("cancelPreparedPreviewPlayback");
        ++cancels;
        // The playback generation does not move on a cancel. A prepare completion issued before it
        // still carries the current generation, which lets a test deliver it late.
        return { true, false, false, 0, ++m_sequence };
    }
    Submission resumeRetainedPreviewPlayback() override
    {
        calls << QStringLiteral("resumeRetainedPreviewPlayback");
        // The answer reports whatever the test put in retainedSecond, not a second remembered from
        // an earlier pause.
        return submit(18, retainedSecond, true);
    }
    Submission seekRetainedPreviewPlayback(bool play, double second) override
    {
        calls << QStringLiteral("seekRetainedPreviewPlayback %1 %2").arg(play ? 1 : 0).arg(second);
        // The kind is the same for a playing and a paused seek; the first number in the recorded
        // line tells them apart.
        return submit(19, second, true);
    }
    void resetRetainedPreviewPlayback(double second) override
    {
        calls << QStringLiteral("resetRetainedPreviewPlayback %1").arg(second);
        // Outdates the completions issued so far without issuing a new one, since this command has
        // no ticket.
        ++m_generation;
    }
    Submission pausePreviewPlayback(quint64 transactionId, double second) override
    {
        calls << QStringLiteral("pausePreviewPlayback %1 %2").arg(transactionId).arg(second);
        // The id passed in appears in the recorded line only. Ticket and completion carry
        // currentTransaction, so the two agree only if setTransactionId was called with the same
        // id.
        return submit(2, second, true);
    }
    void syncChartSecond(double second) override { calls << QStringLiteral("syncChartSecond %1").arg(second); }
    void drainSchedulerEvents(double second) override
    {
        calls << QStringLiteral("drainSchedulerEvents %1").arg(second);
    }
    bool audition(const QString& soundId, double volume) override
    {
        calls << QStringLiteral("audition %1 %2").arg(soundId).arg(volume);
        // No auditionCompleted follows by itself, whatever is returned.
        return ready;
    }
    Submission pauseForDeviceChange(
        quint64 transactionId, quint64 deviceChangeSequence, quint64 pauseToken, double pauseSecond) override
    {
        calls << QStringLiteral("pauseForDeviceChange %1 %2 %3 %4")
                     .arg(transactionId)
                     .arg(deviceChangeSequence)
                     .arg(pauseToken)
                     .arg(pauseSecond);
        // By now submit has stored the completion without the device fields. They are therefore
        // written twice, into the returned ticket and into the stored completion, or the delivered
        // answer would not match its ticket. The last entry is the right one because submit
        // appends on every call.
        Submission ticket = submit(1, pauseSecond, true);
        ticket.deviceChangeSequence = deviceChangeSequence;
        ticket.pauseToken = pauseToken;
        issued.last().deviceChangeSequence = deviceChangeSequence;
        issued.last().pauseToken = pauseToken;
        return ticket;
    }
    vorlane::preview_audio::PreviewAudioDeviceCutoff nativeDeviceCutoff() override
    {
        calls << QStringLiteral("nativeDeviceCutoff");
        return {};
    }
    bool isBackendReady() const override { return ready; }
    bool hasPublishedSnapshot() const override { return publishedSnapshot; }
    double retainedPlaybackSecond() const override { return retainedSecond; }
    qint32 retainedPlaybackState() const override { return retainedState; }
    // Grows with each submission that raises it and with each reset of the retained playback. It
    // is the number to compare a completion's playbackGeneration with.
    quint64 generation() const override { return m_generation; }
    void setTransactionId(quint64 transactionId) override
    {
        calls << QStringLiteral("setTransactionId %1").arg(transactionId);
        currentTransaction = transactionId;
    }
    bool isDevicePaused() const override { return m_devicePaused; }
    // Reading takes the flag: after setDevicePaused(true) the first call answers true and the next
    // one false, while isDevicePaused leaves it set.
    bool takeDevicePaused() override { return std::exchange(m_devicePaused, false); }
    void setClockAnchor(quint64 transactionId, double second, double rate) override
    {
        calls << QStringLiteral("setClockAnchor %1 %2 %3").arg(transactionId).arg(second).arg(rate);
        anchorArmed = true;
    }
    void clearClockAnchor() override
    {
        calls << QStringLiteral("clearClockAnchor");
        anchorArmed = false;
    }
    // Neither the armed anchor nor the rate enters the result, and the call is not recorded. With
    // an offset of -0.05 and a fallback of 3.0 it answers 2.95; with the default offset the audio
    // agrees exactly with the caller's clock.
    double audioClockSecond(double fallbackSecond, double) override { return fallbackSecond + audibleOffset; }
    std::optional<Completion> takeDevicePauseCompletion(quint64 sequence) override
    {
        // A wrong sequence leaves the record in place: with 4 stored, asking for 3 gives nothing
        // and asking for 4 afterwards still succeeds.
        if (!m_storedDevicePause || m_storedDevicePause->sequence != sequence)
            return std::nullopt;
        // Hands the record out once; the same sequence asked for again finds nothing.
        return std::exchange(m_storedDevicePause, std::nullopt);
    }
    void shutdown() override { calls << QStringLiteral("shutdown"); }

    void setDevicePaused(bool paused) { m_devicePaused = paused; }
    void storeDevicePauseCompletion(const Completion& completion) { m_storedDevicePause = completion; }

signals:
    void backendReadyChanged(bool ready);
    void commandCompleted(const vorlane::preview_audio::PreviewAudioCompletion& completion);
    void previewPrepared(const vorlane::preview_audio::PreviewAudioCompletion& completion);
    void previewPlaybackStarted(const vorlane::preview_audio::PreviewAudioCompletion& completion);
    void previewPlaybackPaused(const vorlane::preview_audio::PreviewAudioCompletion& completion);
    void retainedPlaybackCompleted(const vorlane::preview_audio::PreviewAudioCompletion& completion);
    void auditionCompleted(const vorlane::preview_audio::PreviewAudioCompletion& completion);

private:
    // Stamps a command as the runtime does and keeps the completion it will answer with.
    Submission submit(int kind, double second, bool raisesGeneration)
    {
        // Raised for a refused submission as well, before the ticket is stamped, so the ticket
        // already shows the new generation.
        if (raisesGeneration)
            ++m_generation;
        Submission ticket;
        ticket.playbackGeneration = m_generation;
        ticket.assetGeneration = m_assetGeneration;
        ticket.transactionId = currentTransaction;
        ticket.second = second;
        ticket.result.accepted = acceptSubmissions;
        ticket.result.status = acceptSubmissions ? 0 : 1;
        // Ticket and result share one number. A refused submission takes none, so accepted
        // commands keep an unbroken sequence across refusals.
        if (acceptSubmissions)
            ticket.sequence = ticket.result.sequence = ++m_sequence;
        // Issued even when the submission was refused, so lastIssued may return the answer to a
        // command that was turned down. Check acceptSubmissions before relying on it.
        Completion completion;
        completion.kind = kind;
        completion.sequence = ticket.sequence;
        completion.playbackGeneration = ticket.playbackGeneration;
        completion.assetGeneration = ticket.assetGeneration;
        completion.transactionId = ticket.transactionId;
        completion.resultSecond = second;
        // The second is written in both places so that a handler sees the same value whichever of
        // them it reads.
        completion.pauseResult.second = second;
        issued << completion;
        return ticket;
    }

    // Both generations start at 1. The sequence starts at 0 and is raised before use, so the first
    // accepted command gets 1.
    quint64 m_generation = 1;
    quint64 m_assetGeneration = 1;
    quint64 m_sequence = 0;
    bool m_devicePaused = false;
    // Filled by storeDevicePauseCompletion alone; pauseForDeviceChange does not put its own
    // completion here.
    std::optional<Completion> m_storedDevicePause;
};

// Keeps what it was told but draws nothing. Swaps of its window do not lead to framePresented by
// themselves: a test calls present, or a subclass connects the window's frames to it.
class FakeCanvas : public QObject, public vorlane::runtime::PreviewCanvasPort {
    Q_OBJECT

public:
    // Shown in a window of its own, so a start waits for its frames.
    explicit FakeCanvas(QObject* parent = nullptr)
        : QObject(parent)
    {
        shownWindow.resize(16, 16);
        shownWindow.show();
        window = &shownWindow;
    }

    // A member by value, so the window closes with the canvas and a pointer from attachedWindow
    // must not be used after that.
    QQuickWindow shownWindow;

    QStringList calls;
    bool playbackActive = false;
    double playhead = 0.0;
    // Counts pushes, not notes, so an identical list sent twice still shows as 2.
    int notesPushed = 0;
    int dirtyMarks = 0;
    bool externalStageMedia = false;
    struct Outline {
        int variant = -1;
        QString imagePath;
        bool imageMode = false;
    };
    std::optional<Outline> outline; // what setOutlineOptions was told last
    std::optional<bool> touchPadAuthoring; // what setTouchPadAuthoringEnabled was told last
    vorlane::preview::PreviewStageMediaStatus stageStatus;
    // Tells a repeated push of an equal status from no push, which the stored status alone could
    // not show.
    int stageStatusPushes = 0;
    bool stageStatusNotified = false;
    int judgeEffectStyle = -1;
    // What attachedWindow answers. It is separate from shownWindow, so a test can set it to null
    // and leave the canvas without a window.
    QQuickWindow* window = nullptr;

    // Arguments can be part of the prefix: "setPlaybackActive 1" counts activations and leaves out
    // the stops.
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& call : calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }
    void present() { emit framePresented(); }

    QObject* asObject() override { return this; }
    QQuickWindow* attachedWindow() const override { return window; }
    // Counted apart from calls, so the list of calls never shows a dirty mark.
    void markDirty() override { ++dirtyMarks; }
    void requestRepaint() override { calls << QStringLiteral("requestRepaint"); }
    void setPlaybackActive(bool active) override
    {
        calls << QStringLiteral("setPlaybackActive %1").arg(active ? 1 : 0);
        playbackActive = active;
    }
    void setPlayheadSeconds(double seconds, bool notify) override
    {
        // The notify flag is only recorded here. It neither raises dirtyMarks nor asks the window
        // for a frame, so a subclass that needs one must do it.
        calls << QStringLiteral("setPlayheadSeconds %1 %2").arg(seconds).arg(notify ? 1 : 0);
        playhead = seconds;
    }
    void setTimelineNotes(const QList<TimelineNoteMarker>& notes) override
    {
        calls << QStringLiteral("setTimelineNotes %1").arg(notes.size());
        ++notesPushed;
    }
    void setValidationMarkers(const vorlane::AnalysisOverlayData& overlay) override
    {
        calls << QStringLiteral("setValidationMarkers %1").arg(overlay.revision);
    }
    void resetFrameState(bool releaseNotes) override
    {
        calls << QStringLiteral("resetFrameState %1").arg(releaseNotes ? 1 : 0);
        // The playhead goes back to 0 whether or not the notes are released.
        playhead = 0.0;
    }
    void setValidationOverlayOptions(const vorlane::runtime::ValidationOverlayOptions&) override
    {
        calls << QStringLiteral("setValidationOverlayOptions");
    }
    void setProgressStatsCache(std::shared_ptr<const vorlane::preview::scene::PreviewProgressStatsCache>) override
    {
        calls << QStringLiteral("setProgressStatsCache");
    }
    void setFramePacing(bool displayRefreshPacing, double targetFps, double displayRefreshRate) override
    {
        calls << QStringLiteral("setFramePacing %1 %2 %3")
                     .arg(displayRefreshPacing ? 1 : 0)
                     .arg(targetFps)
                     .arg(displayRefreshRate);
    }
    void resetTimingStats() override { calls << QStringLiteral("resetTimingStats"); }
    void setExternalStageMediaActive(bool active) override { externalStageMedia = active; }
    void setExternalStageMediaState(const vorlane::preview::PreviewStageMediaStatus& status, bool notify) override
    {
        // Status, flag and counter change together on each push, so stageStatusNotified belongs to
        // the latest push and says nothing about earlier ones.
        stageStatus = status;
        stageStatusNotified = notify;
        ++stageStatusPushes;
    }
    // An empty override like this one leaves no trace: count answers 0 for it whether or not it
    // was called.
    void setStageBackgroundSource(int, bool) override { }
    void setSkinDirectory(const QString& directory) override
    {
        calls << QStringLiteral("setSkinDirectory %1").arg(directory);
    }
    void setOutlineOptions(int variant, const QString& imagePath, bool imageMode) override
    {
        outline = Outline { variant, imagePath, imageMode };
    }
    void setTouchPadAuthoringEnabled(bool enabled) override { touchPadAuthoring = enabled; }
    // "setBrightness" as a prefix would count the outer and the inner value together.
    void setBrightnessOuter(double value) override { calls << QStringLiteral("setBrightnessOuter %1").arg(value); }
    void setBrightnessInner(double value) override { calls << QStringLiteral("setBrightnessInner %1").arg(value); }
    void setLayoutSquareScale(double value) override { calls << QStringLiteral("setLayoutSquareScale %1").arg(value); }
    void setFireworkBrightness(double value) override { calls << QStringLiteral("setFireworkBrightness %1").arg(value); }
    void setFireworkStyle(int value) override { calls << QStringLiteral("setFireworkStyle %1").arg(value); }
    void setSmoothBrightness(bool value) override { calls << QStringLiteral("setSmoothBrightness %1").arg(value ? 1 : 0); }
    void setScaleMode(int value) override { calls << QStringLiteral("setScaleMode %1").arg(value); }
    void setTapFlowSpeed(double value) override { calls << QStringLiteral("setTapFlowSpeed %1").arg(value); }
    void setTouchFlowSpeed(double value) override { calls << QStringLiteral("setTouchFlowSpeed %1").arg(value); }
    void setSlideEarlierOnTop(bool value) override { calls << QStringLiteral("setSlideEarlierOnTop %1").arg(value ? 1 : 0); }
    void setTapJudgeTextDistance(int value) override { calls << QStringLiteral("setTapJudgeTextDistance %1").arg(value); }
    void setJudgeEffectStyle(int style) override { judgeEffectStyle = style; }
    void setShowDebugInfo(bool value) override { calls << QStringLiteral("setShowDebugInfo %1").arg(value ? 1 : 0); }
    void setShowTimestamp(bool value) override { calls << QStringLiteral("setShowTimestamp %1").arg(value ? 1 : 0); }
    void setShowObjectStatsHud(bool) override { }
    void setShowChartInfoHud(bool) override { }
    void setSuppressDebugInfo(bool) override { }
    void setChartInfo(const QString&, const QString&, const QString&, const QString&) override { }
    void setCenterDisplayMode(int value) override { calls << QStringLiteral("setCenterDisplayMode %1").arg(value); }
    void setHudFontPaths(const QString&, const QString&, const QString&, const QString&, const QString&) override { }
    void setIntroOverlayData(
        const QVariantMap&, const QVariantMap&, const QUrl&, const QUrl&, const QVariantMap&) override
    {
        calls << QStringLiteral("setIntroOverlayData");
    }
    void setIntroOverlayFrame(int frame, bool active, bool markDirty) override
    {
        calls << QStringLiteral("setIntroOverlayFrame %1 %2 %3").arg(frame).arg(active ? 1 : 0).arg(markDirty ? 1 : 0);
    }
    void setIntroStillFrame(bool still) override
    {
        calls << QStringLiteral("setIntroStillFrame %1").arg(still ? 1 : 0);
    }
    void setIntroHidesChart(bool hides) override
    {
        calls << QStringLiteral("setIntroHidesChart %1").arg(hides ? 1 : 0);
    }
    void clearIntroOverlay(bool markDirty) override
    {
        calls << QStringLiteral("clearIntroOverlay %1").arg(markDirty ? 1 : 0);
    }
    // The same counter answers frameTickCount, so a caller reading that sees the ticks it has
    // reported itself.
    void noteLogicTick() override { ++logicTicks; }
    // The pacing profile's counters, kept apart from the calls.
    QStringList profileNotes;
    // Goes to profileNotes, so count, which searches calls, does not find it.
    void noteFixedGateWatchdogKick() override { profileNotes << QStringLiteral("noteFixedGateWatchdogKick"); }
    void noteHighResTimerRequested(bool on) override
    {
        profileNotes << QStringLiteral("noteHighResTimerRequested %1").arg(on ? 1 : 0);
    }
    void noteHighResTimerBeginOk(bool on) override
    {
        profileNotes << QStringLiteral("noteHighResTimerBeginOk %1").arg(on ? 1 : 0);
    }
    void noteHighResTimerActiveAtStop(bool on) override
    {
        profileNotes << QStringLiteral("noteHighResTimerActiveAtStop %1").arg(on ? 1 : 0);
    }
    void noteFixedGatePresentWithoutTick() override { ++presentsWithoutTick; }
    void noteFixedGateVisualTick(qint64) override { ++gatedTicks; }
    // Zero and negative counts are dropped: 3 followed by -2 leaves 3.
    void addFixedGateMissedSlots(qint64 count) override { missedSlots += count > 0 ? count : 0; }
    void noteAudioClockSample(bool, bool, bool, double, double, double) override { }
    void noteTickSpeedRatio(qint64, double, double) override { }
    quint64 frameTickCount() const override { return quint64(logicTicks); }
    // A fixed text that a test can look for wherever the caller passes the statistics on.
    QString describeSceneCacheStats() const override { return QStringLiteral("scene_revision=7"); }
    QString writeSessionProfile() override
    {
        calls << QStringLiteral("writeSessionProfile");
        // An empty path, as no profile is written.
        return {};
    }

    int logicTicks = 0;
    int presentsWithoutTick = 0;
    int gatedTicks = 0;
    qint64 missedSlots = 0;

signals:
    void framePresented();
    void visibleHostRefreshRateChanged();
    void touchPadAuthoringClicked(const QString& pad, QChar separator);
    void introOverlayStateChanged();
    void introOverlayDataChanged();
};

// Records commands and answers none of them. Starting, seeking and pausing leave position and the
// media flags untouched, so the test sets what the coordinator should read and reports each
// completion itself.
class FakeStageHost : public QObject, public vorlane::runtime::StageMediaHostPort {
    Q_OBJECT

public:
    using QObject::QObject;

    QStringList calls;
    // Switching this off while resolved stays true makes the stage show a still picture, which has
    // no video to seek.
    bool video = true;
    bool resolved = true;
    double position = 0.0;
    std::optional<bool> mediaVisible; // what setMediaVisible was told last

    // A number at the end is matched as a prefix too: "cancelPreparedPlayback 3" would also count
    // transaction 30.
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& call : calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }
    // The answer to preparePlaybackStart. Second and transaction are free, so a test can also
    // report a start that was cancelled or replaced.
    void reportPrepared(double second, quint64 transaction) { emit playbackStartPrepared(second, transaction); }
    void reportPausedSeek(double second, quint64 generation) { emit pausedSeekCompleted(second, generation); }

    QObject* asObject() override { return this; }
    void setChartPath(const QString& chartPath, const QString& mediaOverride) override
    {
        calls << QStringLiteral("setChartPath %1|%2").arg(chartPath, mediaOverride);
    }
    void seekPausedPosition(double second) override { calls << QStringLiteral("seekPausedPosition %1").arg(second); }
    void setDefaultImageFallback(bool) override { }
    void setBackgroundScaleMode(int) override { }
    void setLayoutSquareScale(double) override { }
    void setMediaVisible(bool visible) override { mediaVisible = visible; }
    void setPreferSoftwareDecode(bool) override { }
    void setHidePv(bool) override { }
    bool releaseDecoderForFileReplace() override
    {
        calls << QStringLiteral("releaseDecoderForFileReplace");
        // The release always succeeds, so a refusal cannot be played through this fake.
        return true;
    }
    void setPlaybackTransactionId(quint64 transaction) override
    {
        calls << QStringLiteral("setPlaybackTransactionId %1").arg(transaction);
    }
    void preparePlaybackStart(double second, quint64 transaction) override
    {
        calls << QStringLiteral("preparePlaybackStart %1 %2").arg(second).arg(transaction);
    }
    void cancelPreparedPlayback(quint64 transaction) override
    {
        calls << QStringLiteral("cancelPreparedPlayback %1").arg(transaction);
    }
    void commitPreparedPlayback(double second) override
    {
        // Carries no transaction id; to match a commit with its prepare, use the order of the
        // lines.
        calls << QStringLiteral("commitPreparedPlayback %1").arg(second);
    }
    void syncPlaybackStarted(double second) override { calls << QStringLiteral("syncPlaybackStarted %1").arg(second); }
    void pausePlayback() override { calls << QStringLiteral("pausePlayback"); }
    void submitPausedSeek(double second, quint64 generation) override
    {
        // The generation must come back in reportPausedSeek for the seek to settle, so tests read
        // it from this line or from the coordinator.
        calls << QStringLiteral("submitPausedSeek %1 %2").arg(second).arg(generation);
    }
    void updateClockDelta(double second) override { calls << QStringLiteral("updateClockDelta %1").arg(second); }
    void setVideoOffsetSeconds(double seconds) override
    {
        calls << QStringLiteral("setVideoOffsetSeconds %1").arg(seconds);
    }
    void setPlaybackRate(double rate) override { calls << QStringLiteral("setPlaybackRate %1").arg(rate); }
    void notePresentStall(quint64 txn, qint64 waitMs, double, double) override
    {
        // The transaction and the wait are recorded; the last two values are not.
        calls << QStringLiteral("notePresentStall %1 %2").arg(txn).arg(waitMs);
    }
    bool hasResolvedMedia() const override { return resolved; }
    bool hasVideoMedia() const override { return video; }
    // Stays false even after a commit, like the other constant answers below, so a start does not
    // show up in these readings.
    bool videoPlaybackActive() const override { return false; }
    double currentPlaybackSecond() const override { return position; }
    double clockDeltaSeconds() const override { return 0.0; }
    qint64 videoFrameAgeMs() const override { return -1; }
    bool videoFrameStalled() const override { return false; }
    qint64 videoFramesTotal() const override { return 0; }
    double videoFrameRate() const override { return 0.0; }
    double videoFrameIntervalAvgMs() const override { return 0.0; }
    double videoFrameIntervalMaxMs() const override { return 0.0; }
    qint64 videoFrameStallsTotal() const override { return 0; }
    QString decodeBackendLabel() const override { return QStringLiteral("software"); }

signals:
    void mediaStateChanged();
    void playbackPositionChanged(double seconds);
    void playbackStartPrepared(double seconds, qulonglong transactionId);
    void pausedSeekCompleted(double seconds, qulonglong generation);
    void diagnosticsChanged();
};

// The export page as the intro and the selection export read it.
class FakeExportPage final : public QObject, public vorlane::ExportPagePort {
public:
    using QObject::QObject;

    bool active = true;
    vorlane::runtime::IntroTrackInfo info;
    // Each range in the order it was set. Repeats are kept and nothing is checked, so a start
    // after its end would be stored as it came.
    QList<QPair<double, double>> ranges;
    bool dragging = false;
    bool loop = false;
    bool restartPending = false;

    void activatePage(int) override { }
    void deactivatePage() override { }
    void setActiveTab(const QString&) override { }
    void selectDifficulty(int) override { }
    bool pageSessionActive() const override { return active; }
    // Fixed: selectDifficulty does not change it.
    int selectedDifficultyId() const override { return 5; }
    vorlane::runtime::IntroTrackInfo introTrackInfo() const override { return info; }
    bool introPvSegmentDragging() const override { return dragging; }
    bool introAuditionLoop() const override { return loop; }
    bool introPvRestartPending() const override { return restartPending; }
    void setPendingExportRange(double start, double end) override { ranges.append({ start, end }); }
};

// Keeps enough state to be read back after a call: second, duration and playing flag follow the
// commands. The setters emit no signals, so a test that needs the timeline to report something
// emits it itself.
class FakeTimelineBridge : public QObject, public vorlane::runtime::TimelineBridgePort {
    Q_OBJECT

public:
    using QObject::QObject;

    QStringList calls;
    double playhead = 0.0;
    // -1 means no duration is known. Zero and negative durations are turned into it, so a test of
    // "greater than 0" is enough to tell.
    double duration = -1.0;
    double cursor = 0.0;
    double entry = 0.0;
    double chartEnd = 0.0;
    // Set by the test and visible through presentationLead only while playing.
    double lead = 0.0;
    bool playing = false;
    // Raised by a plain snapshot and by a switch alike; to tell them apart, look at the second and
    // the duration, which only the switch moves.
    int snapshots = 0;
    std::shared_ptr<const vorlane::waveform::WaveformData> waveformShown;
    vorlane::timeline::TimelineRenderState shown;

    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& call : calls)
            n += call.startsWith(prefix) ? 1 : 0;
        return n;
    }
    void reportCadence() { emit renderCadenceTick(); }

    QObject* asObject() override { return this; }
    void setTimelineSnapshot(const vorlane::timeline::TimelineRenderState& state) override
    {
        // Playhead, cursor, entry and duration keep their values here, unlike in a switch.
        ++snapshots;
        shown = state;
    }
    void switchTimelineSnapshot(const vorlane::timeline::TimelineRenderState& state, double second, double seconds) override
    {
        ++snapshots;
        shown = state;
        // All three seconds land on the same clamped value: second 12 in a timeline of 10 gives
        // 10, and -1 gives 0. Testing the duration first keeps the bounds in order, which
        // std::clamp requires, and a duration of 0 puts everything at 0.
        playhead = cursor = entry = seconds > 0.0 ? std::clamp(second, 0.0, seconds) : 0.0;
        duration = seconds > 0.0 ? seconds : -1.0;
    }
    // Recorded only; playhead, duration and the shown snapshot stay as they were.
    void resetTimeline() override { calls << QStringLiteral("resetTimeline"); }
    void setWaveformData(std::shared_ptr<const vorlane::waveform::WaveformData> data) override
    {
        calls << QStringLiteral("setWaveformData");
        // Shares ownership and keeps the same object, so waveformData returns the very pointer
        // that was set, or null after a null.
        waveformShown = std::move(data);
    }
    std::shared_ptr<const vorlane::waveform::WaveformData> waveformData() const override { return waveformShown; }
    const vorlane::timeline::TimelineRenderState& renderState() const override { return shown; }
    void setSkinDirectory(const QString& directory) override
    {
        calls << QStringLiteral("setSkinDirectory %1").arg(directory);
    }
    void setShowSlideTracks(bool) override { }
    void setValidationMarkers(const QList<vorlane::runtime::ValidationMarker>& markers) override
    {
        calls << QStringLiteral("setValidationMarkers %1").arg(markers.size());
    }
    double chartEndSecond() const override { return chartEnd; }
    void setPlaybackActive(bool active) override
    {
        calls << QStringLiteral("setPlaybackActive %1").arg(active ? 1 : 0);
        playing = active;
        // Stopping clears the lead for good, so a test that starts again must set it anew; it does
        // not return with the next activation.
        if (!active)
            lead = 0.0;
    }
    double presentationLead() const override { return playing ? lead : 0.0; }
    void setEntrySecond(double second) override
    {
        calls << QStringLiteral("setEntrySecond %1").arg(second);
        // Negative seconds become 0, and so does NaN, because it fails the comparison. The
        // recorded line above still shows what was asked.
        entry = second > 0.0 ? second : 0.0;
    }
    void setDurationSeconds(double seconds) override
    {
        calls << QStringLiteral("setDurationSeconds %1").arg(seconds);
        // A playhead already past the new duration is not pulled back; the limit applies at the
        // next setPlayheadSecond.
        duration = seconds > 0.0 ? seconds : -1.0;
    }
    void setPlayheadSecond(double second, bool center) override
    {
        calls << QStringLiteral("setPlayheadSecond %1 %2").arg(second).arg(center ? 1 : 0);
        playhead = second > 0.0 ? second : 0.0;
        // With a duration of 10, a call for 12 is recorded as 12 but leaves the playhead at 10.
        // Without a known duration there is no upper limit.
        if (duration > 0.0)
            playhead = std::min(playhead, duration);
    }
    void setCursorSeconds(double second, bool center) override
    {
        calls << QStringLiteral("setCursorSeconds %1 %2").arg(second).arg(center ? 1 : 0);
        // Stored unclamped, so the cursor may lie below 0 or past the end where the playhead would
        // not.
        cursor = second;
    }
    void recenterOnPlayhead(bool enabled) override
    {
        // Only enabling leaves a line, so a count of 0 does not rule out calls that switched it
        // off.
        if (enabled)
            calls << QStringLiteral("recenterOnPlayhead");
    }
    double playheadSecond() const override { return playhead; }
    double durationSeconds() const override { return duration; }
    void setFollowPreviewEnabled(bool enabled) override
    {
        calls << QStringLiteral("setFollowPreviewEnabled %1").arg(enabled ? 1 : 0);
    }
    void setViewportLockEnabled(bool) override { }
    void setFollowProgressEnabled(bool) override { }
    void setTimelineSyncEnabled(bool) override { }
    void setZoomWheelShortcuts(const QStringList& zoomIn, const QStringList& zoomOut) override
    {
        calls << QStringLiteral("setZoomWheelShortcuts %1 %2").arg(zoomIn.join(u','), zoomOut.join(u','));
    }
    // Kept as given, without a range check and without zoomScaleChanged; a test that acts as the
    // user changing the zoom emits the signal itself.
    void applyZoomScale(double scale) override { zoom = scale; }
    double zoomScale() const override { return zoom; }
    void setWaveformBrightness(double brightness) override { waveform = brightness; }
    double waveformBrightness() const override { return waveform; }
    void setMeasureLineBrightness(double brightness) override { measure = brightness; }
    double measureLineBrightness() const override { return measure; }

    // The starting values that the getters answer until a setter is called, so a test should set
    // something else to see that its value arrived.
    double zoom = 0.5;
    double waveform = 0.5;
    double measure = 1.0;

signals:
    void renderStateChanged();
    void playheadChanged(double second);
    void renderCadenceTick();
    void zoomScaleChanged(double scale);
    void waveformBrightnessChanged(double brightness);
    void measureLineBrightnessChanged(double brightness);
};
