/*
 * Turns each preview audio operation into a command stamped with the current generation,
 * transaction and device-change counters, then hands it to a worker that runs it on its own
 * thread. Results return through two sinks that repost them to this object's thread, where the
 * cached snapshot is replaced and the matching signals go out. The playback queries read that
 * cache, and stale state is recognised by comparing its stamps with the current counters. A device
 * change has its own route, which shuts out guarded commands until the pause flag is taken.
 * Shutdown closes intake, mutes the sinks and then joins the worker.
 */
#include "audio/bass/QtPreviewSfxRuntime.h"

#include "audio/bass/PreviewAudioWorker.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace vorlane::preview_audio;

// The alive flag sits in shared memory because lambdas posted to the event loop can still be
// waiting after shutdown(); each one tests the flag again when it finally runs.
QtPreviewSfxRuntime::QtPreviewSfxRuntime(PreviewAudioBackendFactory factory, QObject* parent)
    : QObject(parent)
    , m_callbackState(std::make_shared<CallbackState>())
{
    // Registration lets signals that carry these types cross threads over queued connections.
    qRegisterMetaType<PreviewAudioCompletion>();
    qRegisterMetaType<PreviewAudioDeviceCutoff>();
    const std::shared_ptr<CallbackState> state = m_callbackState;
    auto completionSink = [this, state](const PreviewAudioCompletion& completion) {
        if (!state->alive.load())
            return;
        // A device pause result is also stored right here on the worker thread, so
        // takeDevicePauseCompletion() can fetch it before the event loop has delivered the queued
        // copy. One slot is kept; a newer kind 1 result replaces an unread one.
        if (completion.kind == 1) {
            const std::lock_guard lock(m_devicePauseCompletionMutex);
            m_devicePauseCompletion = completion;
        }
        // Posting instead of calling keeps signal emission on this object's thread and means the
        // worker does not wait for slots to finish.
        QMetaObject::invokeMethod(
            this,
            [this, state, completion] {
                if (state->alive.load())
                    handleCompletion(completion);
            },
            Qt::QueuedConnection);
    };
    auto snapshotSink = [this, state](const PreviewAudioSnapshot& snapshot) {
        if (!state->alive.load())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, state, snapshot] {
                if (state->alive.load())
                    applySnapshot(snapshot);
            },
            Qt::QueuedConnection);
    };
    // Built last, since the sinks capture this and may be called as soon as the worker exists. The
    // constructing thread is passed on as the owner thread.
    m_worker = std::make_unique<PreviewAudioWorker>(
        std::move(factory), std::move(completionSink), QThread::currentThreadId(), std::move(snapshotSink));
}

QtPreviewSfxRuntime::QtPreviewSfxRuntime(QObject* parent)
    : QtPreviewSfxRuntime(previewAudioBackendFactory(), parent)
{
}

QtPreviewSfxRuntime::~QtPreviewSfxRuntime()
{
    // Has to happen before the members go: m_worker is declared first and would be destroyed last,
    // after the mutexes its sinks use.
    shutdown();
}

void QtPreviewSfxRuntime::shutdown()
{
    // Both flags drop before the lock is requested, so new submissions are turned away during the
    // join and results already posted are discarded instead of emitted.
    m_accepting.store(false);
    m_callbackState->alive.store(false);
    // Held across the join, so nativeDeviceCutoff() cannot enqueue into a worker that is being
    // destroyed. The sinks do not take this mutex, otherwise the join could wait on itself. A
    // second call finds no worker and returns.
    const std::lock_guard lock(m_lifecycleMutex);
    if (!m_worker)
        return;
    m_worker->shutdownAndJoin();
    m_worker.reset();
}

// Submission ---------------------------------------------------------------------

PreviewAudioCommand QtPreviewSfxRuntime::makeCommand(qint32 kind, bool raisePlayback, bool raiseAsset)
{
    PreviewAudioCommand command;
    command.kind = kind;
    // fetch_add returns the old value, so the +1 gives the command the raised number: from the
    // initial 1, the first raise leaves 2 in both counter and command. The raise stands even if
    // the command is refused afterwards.
    command.playbackGeneration = raisePlayback ? m_playbackGeneration.fetch_add(1) + 1 : m_playbackGeneration.load();
    command.assetGeneration = raiseAsset ? m_assetGeneration.fetch_add(1) + 1 : m_assetGeneration.load();
    command.transactionId = m_transactionId.load();
    command.deviceChangeSequence = m_deviceChangeSequence.load();
    return command;
}

PreviewAudioSubmission QtPreviewSfxRuntime::ticket(
    const PreviewAudioCommand& command, const PreviewAudioSubmitResult& result, double second) const
{
    // A ticket tells what was stamped and whether it was queued, not that the command has run. The
    // sequence ties it to the later completion.
    PreviewAudioSubmission submission;
    submission.sequence = result.sequence;
    submission.playbackGeneration = command.playbackGeneration;
    submission.assetGeneration = command.assetGeneration;
    submission.transactionId = command.transactionId;
    submission.deviceChangeSequence = command.deviceChangeSequence;
    submission.pauseToken = command.pauseToken;
    submission.result = result;
    submission.second = second;
    return submission;
}

PreviewAudioSubmitResult QtPreviewSfxRuntime::submitWith(PreviewAudioCommand command, bool devicePause)
{
    PreviewAudioSubmitResult result;
    // While the device pause flag is set, guarded kinds are refused here, without reaching the
    // worker and without a completion signal; the returned status is the sole notice. Device
    // pauses skip this test, so they still get through.
    if (!devicePause && m_devicePaused.load() && commandTraits(command.kind).barrierGuarded) {
        result.status = StatusSuperseded;
        return result;
    }
    if (!m_accepting.load() || !m_worker) {
        result.status = StatusNotRunning;
        return result;
    }
    result = devicePause ? m_worker->enqueueDevicePause(command) : m_worker->enqueueCommand(command);
    // A command the worker turned away will not come back through the sink, so a failed completion
    // with the same stamps is made up here. Callers waiting on a signal therefore get one.
    if (!result.accepted) {
        Completion completion;
        completion.kind = command.kind;
        completion.sequence = result.sequence;
        completion.playbackGeneration = command.playbackGeneration;
        completion.assetGeneration = command.assetGeneration;
        completion.transactionId = command.transactionId;
        completion.deviceChangeSequence = command.deviceChangeSequence;
        completion.pauseToken = command.pauseToken;
        completion.status = result.status;
        completion.ok = false;
        completion.message = devicePause ? u"preview audio facade rejected device pause before worker execution"_s
                                         : u"preview audio facade rejected command before worker execution"_s;
        // Runs synchronously on the submitting thread, so the failure signals are emitted before
        // the submit call returns.
        handleCompletion(completion);
    }
    return result;
}

PreviewAudioSubmitResult QtPreviewSfxRuntime::submitCommand(PreviewAudioCommand command)
{
    return submitWith(std::move(command), false);
}

PreviewAudioSubmitResult QtPreviewSfxRuntime::submitDevicePause(PreviewAudioCommand command)
{
    return submitWith(std::move(command), true);
}

// Posting operations -------------------------------------------------------------

void QtPreviewSfxRuntime::stopAll()
{
    submitCommand(makeCommand(3, true));
}

PreviewAudioSubmission QtPreviewSfxRuntime::reloadAssets(
    const QString& chartPath, const QString& trackPath, const QString& sfxDirectory, const PreviewAudioSettings& levels)
{
    // Raising the asset generation makes isBackendReady() false at once, until a snapshot stamped
    // with the new number arrives; the old assets no longer count as ready.
    PreviewAudioCommand command = makeCommand(5, false, true);
    command.chartPath = chartPath;
    command.trackPath = trackPath;
    command.sfxDirectory = sfxDirectory;
    command.levels = levels;
    command.hasWarmupPaths = true;
    command.hasChartPath = true;
    const PreviewAudioSubmitResult result = submitCommand(command);
    return ticket(command, result);
}

PreviewAudioSubmission QtPreviewSfxRuntime::reloadAssetsWithLevels(const PreviewAudioSettings& levels)
{
    // Sets neither paths nor the two path flags, which marks this as a reload that brings no paths
    // of its own.
    PreviewAudioCommand command = makeCommand(5, false, true);
    command.levels = levels;
    const PreviewAudioSubmitResult result = submitCommand(command);
    return ticket(command, result);
}

void QtPreviewSfxRuntime::setBackgroundTrackOffset(double seconds)
{
    PreviewAudioCommand command = makeCommand(7, false);
    command.offsetSeconds = seconds;
    submitCommand(command);
}

void QtPreviewSfxRuntime::setBackgroundTrackPlaybackRate(double rate)
{
    PreviewAudioCommand command = makeCommand(8, false);
    command.rate = rate;
    submitCommand(command);
}

void QtPreviewSfxRuntime::applyPlaybackRateAtChartSecond(double rate, double chartSecond)
{
    PreviewAudioCommand command = makeCommand(9, false);
    command.rate = rate;
    command.second = chartSecond;
    submitCommand(command);
}

void QtPreviewSfxRuntime::applyLevels(const PreviewAudioSettings& levels)
{
    PreviewAudioCommand command = makeCommand(10, false);
    command.levels = levels;
    submitCommand(command);
}

void QtPreviewSfxRuntime::configureTimeline(
    const QList<TimelineNoteMarker>& notes, const vorlane::TimingOffsets& timing, double rate)
{
    PreviewAudioCommand command = makeCommand(11, false);
    command.notes = notes;
    command.timing = timing;
    command.rate = rate;
    submitCommand(command);
}

PreviewAudioSubmitResult QtPreviewSfxRuntime::clearTimeline()
{
    return submitCommand(makeCommand(12, false));
}

void QtPreviewSfxRuntime::applyPausedPreviewState(const QList<TimelineNoteMarker>& notes, bool notesChanged,
    const vorlane::TimingOffsets& timing, double second, double rate)
{
    PreviewAudioCommand command = makeCommand(13, false);
    command.notes = notes;
    command.flag = notesChanged;
    command.timing = timing;
    command.second = second;
    command.rate = rate;
    submitCommand(command);
}

PreviewAudioSubmission QtPreviewSfxRuntime::preparePreviewPlayback(bool resume, double second, double rate)
{
    PreviewAudioCommand command = makeCommand(14, true);
    command.flag = resume;
    command.second = second;
    command.rate = rate;
    const PreviewAudioSubmitResult result = submitCommand(command);
    // Reads the cached snapshot without waiting for the worker, so the ticket's second is an
    // estimate and not this command's result. Zero counts as no value: with 12.5 requested, a
    // cached 8.0 gives 8.0 and a cached 0.0 gives 12.5.
    const double prepared = snapshot().preparedOrCurrentChartSecond;
    return ticket(command, result, prepared != 0.0 ? prepared : second);
}

PreviewAudioSubmitResult QtPreviewSfxRuntime::commitPreparedPreviewPlayback()
{
    return submitCommand(makeCommand(15, false));
}

PreviewAudioSubmitResult QtPreviewSfxRuntime::cancelPreparedPreviewPlayback()
{
    return submitCommand(makeCommand(16, false));
}

PreviewAudioSubmission QtPreviewSfxRuntime::resumeRetainedPreviewPlayback()
{
    PreviewAudioCommand command = makeCommand(18, true);
    const PreviewAudioSubmitResult result = submitCommand(command);
    // The position is the one cached at submission; the actual resume is reported later through
    // retainedPlaybackCompleted.
    return ticket(command, result, snapshot().currentChartSecond);
}

PreviewAudioSubmission QtPreviewSfxRuntime::seekRetainedPreviewPlayback(bool play, double second)
{
    PreviewAudioCommand command = makeCommand(19, true);
    command.flag = play;
    command.second = second;
    const PreviewAudioSubmitResult result = submitCommand(command);
    return ticket(command, result, second);
}

void QtPreviewSfxRuntime::resetRetainedPreviewPlayback(double second)
{
    PreviewAudioCommand command = makeCommand(20, true);
    command.second = second;
    submitCommand(command);
}

PreviewAudioSubmitResult QtPreviewSfxRuntime::clearRetainedPreviewPlayback()
{
    return submitCommand(makeCommand(21, false));
}

void QtPreviewSfxRuntime::resetCursor(bool includeAtSecond, double second)
{
    PreviewAudioCommand command = makeCommand(22, false);
    command.flag = includeAtSecond;
    command.second = second;
    submitCommand(command);
}

PreviewAudioSubmission QtPreviewSfxRuntime::pausePreviewPlayback(quint64 transactionId, double second)
{
    PreviewAudioCommand command = makeCommand(2, true);
    // The caller's id replaces the stamp from makeCommand() for this command alone;
    // m_transactionId is left as it was.
    command.transactionId = transactionId;
    command.second = second;
    const PreviewAudioSubmitResult result = submitCommand(command);
    return ticket(command, result, second);
}

void QtPreviewSfxRuntime::syncChartSecond(double chartSecond)
{
    PreviewAudioCommand command = makeCommand(29, false);
    command.second = chartSecond;
    submitCommand(command);
}

void QtPreviewSfxRuntime::drainSchedulerEvents(double chartSecond)
{
    PreviewAudioCommand command = makeCommand(30, false);
    command.second = chartSecond;
    submitCommand(command);
}

bool QtPreviewSfxRuntime::audition(const QString& soundId, double volume)
{
    // Refused up front while the current assets are not ready, in which case no command is made
    // and no auditionCompleted follows.
    if (!isBackendReady())
        return false;
    PreviewAudioCommand command = makeCommand(31, false);
    command.soundId = soundId;
    command.volume = volume;
    return submitCommand(command).accepted;
}

PreviewAudioSubmission QtPreviewSfxRuntime::pauseForDeviceChange(
    quint64 transactionId, quint64 deviceChangeSequence, quint64 pauseToken, double pauseSecond)
{
    quint64 current = m_deviceChangeSequence.load();
    // Raises the shared counter to the caller's number but never lowers it. With 3 stored and 5
    // passed it becomes 5; with 5 stored and 3 passed the loop ends at once and the command
    // carries 5. A failed exchange reloads current, so a concurrent raise is taken into account.
    while (current < deviceChangeSequence && !m_deviceChangeSequence.compare_exchange_weak(current, deviceChangeSequence))
        ;
    PreviewAudioCommand command = makeCommand(1, true);
    command.transactionId = transactionId;
    command.pauseToken = pauseToken;
    command.deviceChangeSequence = m_deviceChangeSequence.load();
    command.second = pauseSecond;
    command.routeOnly = false;
    const PreviewAudioSubmitResult result = submitDevicePause(command);
    return ticket(command, result);
}

PreviewAudioDeviceCutoff QtPreviewSfxRuntime::nativeDeviceCutoff()
{
    PreviewAudioDeviceCutoff cutoff;
    // Taken before any lock, so time spent waiting does not move the computed cutoff.
    const qint64 now = vorlane::detail::steadyClockNowNs();
    cutoff.eventNs = now;
    quint64 txn = 0;
    {
        const std::lock_guard lock(m_anchorMutex);
        // The anchor is used up under the lock: a second device event before the next
        // setClockAnchor() finds it disarmed and becomes route-only.
        if (m_clockAnchor.armed) {
            m_clockAnchor.armed = false;
            // Carries the anchor forward by elapsed time at the playback rate. Armed at chart
            // second 10.0 with rate 1.5, an event two seconds later gives 1.5 * 2 + 10.0 = 13.0.
            cutoff.cutoffSecond
                = m_clockAnchor.rate * double(now - m_clockAnchor.armedAtNs) / 1e9 + m_clockAnchor.chartSecond;
            txn = m_clockAnchor.transactionId;
            cutoff.cutoffArmed = true;
        }
    }
    cutoff.routeOnly = !cutoff.cutoffArmed;
    // Set before the emergency pause and the enqueue, so from here on guarded commands are refused
    // and cannot restart sound behind the pause. It stays set until takeDevicePaused().
    m_devicePaused.store(true);
    if (cutoff.cutoffArmed) {
        // Called directly on the current thread instead of being queued, so the attempt does not
        // wait for commands ahead of it in the worker. Skipped when no anchor was armed.
        const BassEmergencyPauseResult pause = runEmergencyPause();
        cutoff.emergencyAttempted = pause.attempted;
        cutoff.emergencyOk = pause.ok;
        cutoff.emergencyDevice = pause.device;
        cutoff.emergencyError = pause.error;
        cutoff.emergencyBeginNs = pause.beginNs;
        cutoff.emergencyEndNs = pause.endNs;
    }
    PreviewAudioCommand command;
    command.kind = 1;
    command.playbackGeneration = m_playbackGeneration.fetch_add(1) + 1;
    command.assetGeneration = m_assetGeneration.load();
    // Uses the anchor's transaction, or 0 when nothing was armed, and not the current
    // m_transactionId.
    command.transactionId = txn;
    command.deviceChangeSequence = m_deviceChangeSequence.fetch_add(1) + 1;
    // The new device-change number doubles as the pause token, so each native cutoff gets a token
    // of its own.
    command.pauseToken = command.deviceChangeSequence;
    command.second = cutoff.cutoffSecond;
    command.routeOnly = cutoff.routeOnly;
    cutoff.playbackGeneration = command.playbackGeneration;
    cutoff.assetGeneration = command.assetGeneration;
    cutoff.transactionId = txn;
    cutoff.deviceChangeSequence = command.deviceChangeSequence;
    cutoff.pauseToken = command.pauseToken;
    // Stands as the answer when intake is closed or the worker is gone.
    cutoff.submitResult.status = StatusNotRunning;
    // Tested once without the lock, to avoid blocking behind a shutdown that is joining, and again
    // under it, because shutdown may have finished in between. A rejection is returned in the
    // cutoff; no signal is emitted from here.
    if (m_accepting.load()) {
        const std::lock_guard lock(m_lifecycleMutex);
        if (m_accepting.load() && m_worker) {
            cutoff.submitResult = m_worker->enqueueDevicePause(command);
            cutoff.sequence = cutoff.submitResult.sequence;
        }
    }
    return cutoff;
}

// Queries --------------------------------------------------------------------------

PreviewAudioSnapshot QtPreviewSfxRuntime::snapshot() const
{
    const std::lock_guard lock(m_snapshotMutex);
    return m_snapshot;
}

bool QtPreviewSfxRuntime::isBackendReady() const
{
    const PreviewAudioSnapshot s = snapshot();
    // A ready snapshot of earlier assets does not count: after a reload raises the generation from
    // 4 to 5, a ready snapshot stamped 4 still yields false.
    return s.ready && s.assetGeneration == m_assetGeneration.load();
}

bool QtPreviewSfxRuntime::hasPublishedSnapshot() const
{
    const std::lock_guard lock(m_snapshotMutex);
    return m_snapshotPublished;
}

double QtPreviewSfxRuntime::retainedPlaybackSecond() const
{
    return snapshot().currentChartSecond;
}

qint32 QtPreviewSfxRuntime::retainedPlaybackState() const
{
    return snapshot().pausedTransportMode;
}

quint64 QtPreviewSfxRuntime::generation() const
{
    return m_playbackGeneration.load();
}

void QtPreviewSfxRuntime::setTransactionId(quint64 transactionId)
{
    m_transactionId.store(transactionId);
}

bool QtPreviewSfxRuntime::isDevicePaused() const
{
    return m_devicePaused.load();
}

bool QtPreviewSfxRuntime::takeDevicePaused()
{
    // Reads and clears in one step, so of several callers just one sees true. Clearing the flag
    // lets submitWith() accept guarded commands again.
    return m_devicePaused.exchange(false);
}

void QtPreviewSfxRuntime::setClockAnchor(quint64 transactionId, double chartSecond, double rate)
{
    const std::lock_guard lock(m_anchorMutex);
    m_clockAnchor.armed = true;
    // Time starts counting here, so the call belongs at the moment the chart stands at
    // chartSecond.
    m_clockAnchor.armedAtNs = vorlane::detail::steadyClockNowNs();
    m_clockAnchor.chartSecond = chartSecond;
    m_clockAnchor.rate = rate;
    m_clockAnchor.transactionId = transactionId;
}

void QtPreviewSfxRuntime::clearClockAnchor()
{
    const std::lock_guard lock(m_anchorMutex);
    m_clockAnchor.armed = false;
}

double QtPreviewSfxRuntime::audioClockSecond(double fallbackSecond, double rate)
{
    const PreviewAudioSnapshot s = snapshot();
    const quint64 playback = m_playbackGeneration.load();
    const quint64 asset = m_assetGeneration.load();
    const quint64 txn = m_transactionId.load();
    // The sample is usable only if the track was playing, the position is finite, a sampling time
    // exists and all three stamps match the current counters. A seek, reload or new transaction
    // thus falls back until a fresh snapshot arrives.
    const bool valid = s.backgroundTrackPlaying && std::isfinite(s.backgroundTrackChartSecond)
        && s.statusSampledAtNs > 0 && s.playbackGeneration == playback && s.assetGeneration == asset
        && s.transactionId == txn;
    if (!valid) {
        const std::lock_guard lock(m_clockSmoothingMutex);
        // Forgetting the old offset makes the next valid sample start from its own offset instead
        // of easing away from an outdated one.
        m_clockSmoothing.valid = false;
        return fallbackSecond;
    }
    const qint64 now = vorlane::detail::steadyClockNowNs();
    // Extrapolates from the sampling time: a sample at 20.0 taken 30 ms ago at rate 2 gives 20.06.
    // Negative rates and negative ages count as zero, so the result does not fall behind the
    // sample.
    const double audio = std::max(rate, 0.0) * double(std::max<qint64>(now - s.statusSampledAtNs, 0)) / 1e9
        + s.backgroundTrackChartSecond;
    if (!std::isfinite(fallbackSecond))
        return audio;
    const double offset = audio - fallbackSecond;
    double smoothed = offset;
    {
        const std::lock_guard lock(m_clockSmoothingMutex);
        ClockSmoothing& c = m_clockSmoothing;
        // Smoothing continues only within the same playback, assets and transaction, and while the
        // offset is within 0.08 s of the last one; a larger jump is adopted at once.
        if (c.valid && c.playbackGeneration == playback && c.assetGeneration == asset && c.transactionId == txn
            && std::abs(offset - c.lastOffset) <= 0.08) {
            // Moves 5 % of the way per call, by at most 0.25 ms. From 0.010 towards 0.012 the step
            // is 0.0001, giving 0.0101; towards 0.050 the step of 0.002 is capped, giving 0.01025.
            smoothed = c.lastOffset + std::clamp(0.05 * (offset - c.lastOffset), -0.00025, 0.00025);
        } else {
            c.valid = true;
            c.playbackGeneration = playback;
            c.assetGeneration = asset;
            c.transactionId = txn;
        }
        c.lastOffset = smoothed;
    }
    return std::max(fallbackSecond + smoothed, 0.0);
}

std::optional<PreviewAudioCompletion> QtPreviewSfxRuntime::takeDevicePauseCompletion(quint64 sequence)
{
    const std::lock_guard lock(m_devicePauseCompletionMutex);
    // A result with another sequence stays stored for the caller that is waiting for it.
    if (!m_devicePauseCompletion || m_devicePauseCompletion->sequence != sequence)
        return std::nullopt;
    std::optional<PreviewAudioCompletion> taken = std::move(m_devicePauseCompletion);
    // Moving from an optional leaves it engaged, so without the reset a second call could match
    // the moved-from value.
    m_devicePauseCompletion.reset();
    return taken;
}

// Results --------------------------------------------------------------------------

void QtPreviewSfxRuntime::applySnapshot(const PreviewAudioSnapshot& snapshot)
{
    bool was = false;
    {
        const std::lock_guard lock(m_snapshotMutex);
        was = m_snapshot.ready;
        m_snapshot = snapshot;
        m_snapshotPublished = true;
    }
    // Emitted after the lock is released: a directly connected slot may call snapshot(), which
    // takes the same non-recursive mutex. Unchanged readiness stays silent.
    if (was != snapshot.ready)
        emit backendReadyChanged(snapshot.ready);
}

void QtPreviewSfxRuntime::handleCompletion(const Completion& completion)
{
    // Refreshes the cache from the worker first, so slots that query this object do not depend on
    // a snapshot still waiting in the event queue. After shutdown there is no worker to ask.
    if (m_worker)
        applySnapshot(m_worker->snapshot());
    emit commandCompleted(completion);
    // commandCompleted goes out for every kind; the kinds listed here get a second, specific
    // signal after it, for failures as well as successes, so slots must look at the result.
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
