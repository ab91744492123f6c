/*
 * Plays the chart's hit sounds and starts a waiting track at mixer positions. anchorScheduler ties
 * a chart second to a mixer decode position; armNextSync then keeps at most one BASS sync armed
 * for the next group or track. When it fires, the mixing thread plays what is due and arms the
 * next one. That thread never waits for m_mutex: a busy lock defers the sync to the worker, and
 * log events and dead syncs reach it through atomics. The worker drains those, recovers late or
 * missed syncs, and plays by chart time when the scheduler is inactive.
 */
#include "audio/bass/BassPreviewAudioBackend.h"

#include "audio/bass/internal/BackendInternals.h"
#include "common/Logging.h"
#include "common/OperationScope.h"
#include "platform/audio/AudioEngine.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vorlane::bass;

namespace vorlane::preview_audio {

namespace {

// Chart times within a microsecond count as equal, so rounding cannot split a group from a track
// due at the same moment.
constexpr double kSameTime = 1e-6;
// In seconds: a sound up to 150 ms late is still played, a later one is skipped.
constexpr double kTooLate = 0.15;

// What the armed sync has to do when it fires: play a group, start the pending track, or both at
// once.
enum ArmedAction : quint32 { ActionNone = 0, ActionGroup = 1, ActionTrack = 2, ActionGroupAndTrack = 3 };
// An event left at KindNone played and dropped nothing; it is worth reporting only for an error it
// carries.
enum EventKind : quint8 { KindNone = 0, KindTrigger = 1, KindDrop = 2, KindDeferred = 3, KindInline = 4, KindSkip = 5 };
enum Source : quint8 { SourceAnchor = 0, SourceCallback = 1, SourceDeferred = 2, SourceWatchdog = 3 };

QString s6(double value)
{
    return QString::number(value, 'f', 6);
}

QString sourceName(quint8 source)
{
    switch (source) {
    case SourceAnchor:
        return u"anchor"_s;
    case SourceCallback:
        return u"callback"_s;
    case SourceDeferred:
        return u"deferred"_s;
    default:
        return u"watchdog"_s;
    }
}

// A lateness that is not finite counts as too late, so a broken clock leads to a skip and not to a
// misplaced sound.
bool isTooLate(double late)
{
    return !std::isfinite(late) || late > kTooLate;
}

bool attached(const BassSample* sample)
{
    return sample != nullptr && sample->source != 0 && sample->resampler != 0;
}

bool audioLogOn()
{
    return logging::LogSwitches::audioDebugOutput.load(std::memory_order_relaxed);
}

} // namespace

QString armedActionName(quint32 action)
{
    switch (action) {
    case ActionGroup:
        return u"sfx_group"_s;
    case ActionTrack:
        return u"start_pending_bgm"_s;
    case ActionGroupAndTrack:
        return u"sfx_group_and_start_pending_bgm"_s;
    default:
        return u"none"_s;
    }
}

// Positive while the armed position still lies ahead: 768000 armed against 384000 decoded at
// 384000 bytes per second is 1000 ms. A negative decode position, which is what BASS's 64-bit
// error value becomes when cast to signed, gives 0.
double armedLeadMilliseconds(std::uint64_t armedPosition, qint64 decodePosition, quint32 action, double bytesPerSecond)
{
    if (action == ActionNone || decodePosition < 0 || !(bytesPerSecond > 0.0))
        return 0.0;
    return (double(armedPosition) - double(decodePosition)) / bytesPerSecond * 1000.0;
}

namespace {

// The one-shot keys by their index in a scheduler event's played mask.
constexpr QLatin1StringView kEventSfxKeys[kEventSfxKeyCount] = { "answer"_L1, "judge"_L1, "judge_break"_L1,
    "slide"_L1, "break"_L1, "break_slide_start"_L1, "break_slide_finish"_L1, "break_slide_tail_break"_L1,
    "judge_break_slide"_L1, "ex"_L1, "touch"_L1, "break_touch"_L1, "break_slide"_L1, "firework"_L1 };

} // namespace

// The index doubles as the bit number in playedMask and the slot in gains, so the key table must
// stay within the 32 bits of the mask. An unknown key gives -1 and is left out of both.
qint32 eventSfxIndex(const QString& key)
{
    for (qint32 i = 0; i < kEventSfxKeyCount; ++i) {
        if (key == kEventSfxKeys[i])
            return i;
    }
    return -1;
}

QLatin1StringView eventSfxKeyName(qint32 index)
{
    return index >= 0 && index < kEventSfxKeyCount ? kEventSfxKeys[index] : QLatin1StringView();
}

// Lists the played keys with their gains in table order. Bits 0 and 2 with gains 1.0 and 0.5 give
// "answer:1.00,judge_break:0.50".
QString SchedulerEvent::playedSummary() const
{
    QString summary;
    for (qint32 i = 0; i < kEventSfxKeyCount; ++i) {
        if ((playedMask & (1u << i)) == 0)
            continue;
        if (!summary.isEmpty())
            summary.append(u',');
        summary.append(u"%1:%2"_s.arg(eventSfxKeyName(i), QString::number(double(gains[size_t(i)]), 'f', 2)));
    }
    return summary.isEmpty() ? u"(none)"_s : summary;
}

double SchedulerEvent::lateMicroseconds(double bytesPerSecond) const
{
    // Two zero positions mean the event never had them filled in, so there is no lateness to
    // report.
    if ((decodePosition == 0 && syncPosition == 0) || !(bytesPerSecond > 0.0))
        return 0.0;
    // Both sides are converted before subtracting, since the positions are unsigned and a decode
    // position before the sync must come out negative. 384384 against 384000 at 384000 bytes per
    // second is 1000 microseconds.
    return (double(decodePosition) - double(syncPosition)) / bytesPerSecond * 1e6;
}

// Stores a hold change in the event, so that the mixing thread can leave the logging to
// reportSchedulerEvent, which reads it back through touchholdChange.
void SchedulerEvent::setTouchholdChange(const TouchholdChange& change)
{
    touchholdChanged = change.changed;
    touchholdOwner = change.owner;
    touchholdPreviousOwner = change.previousOwner;
    touchholdSecond = change.second;
    touchholdSpanStart = change.spanStart;
}

TouchholdChange SchedulerEvent::touchholdChange() const
{
    // The values are matched to TouchholdChange by position, so a change to that struct's field
    // order has to be repeated here.
    return { touchholdChanged, touchholdOwner, touchholdPreviousOwner, touchholdSecond, touchholdSpanStart };
}

// Collects what has to wait until m_mutex is released: syncs to remove and events to report. Eight
// slots match the eight rounds of armNextSync, each of which adds at most one of both; adds to a
// full array are ignored. The fixed arrays need no heap allocation on the mixing thread.
struct BassPreviewAudioBackend::SchedulerBatch {
    quint8 source = SourceCallback;
    std::array<std::uint32_t, 8> deadSyncs {};
    int deadSyncCount = 0;
    std::array<SchedulerEvent, 8> events {};
    int eventCount = 0;
    int inlineCount = 0;
    int skippedCount = 0;

    void addDead(std::uint32_t sync)
    {
        if (deadSyncCount < 8)
            deadSyncs[size_t(deadSyncCount++)] = sync;
    }
    void addEvent(const SchedulerEvent& event)
    {
        if (eventCount < 8)
            events[size_t(eventCount++)] = event;
    }
};

// Scheduler clock ------------------------------------------------------------------------

double BassPreviewAudioBackend::schedulerChartSecondLocked(std::uint64_t p) const
{
    // The caller holds m_mutex. NaN means the clock has no answer, and callers must test for it.
    // Turning away positions before the anchor also keeps the unsigned subtraction below from
    // wrapping.
    if (!m_schedulerActive || m_masterMixer == 0 || p == kError64 || p < m_schedulerAnchorDecodePosition)
        return std::numeric_limits<double>::quiet_NaN();
    const double elapsed = m_mixerBytesPerSecond > 0.0
        ? double(p - m_schedulerAnchorDecodePosition) / m_mixerBytesPerSecond
        : 0.0;
    if (!std::isfinite(elapsed))
        return std::numeric_limits<double>::quiet_NaN();
    const double rate
        = std::isfinite(m_schedulerAnchorRate) && m_schedulerAnchorRate > 0.0 ? m_schedulerAnchorRate : 1.0;
    // Anchored at chart second 10 with rate 1.5, a position 768000 bytes further on at 384000
    // bytes per second is 2 s of output, hence chart second 13.
    const double result = m_schedulerAnchorChartSecond + elapsed * rate;
    return std::isfinite(result) && result > 0.0 ? result : 0.0;
}

double BassPreviewAudioBackend::liveSchedulerChartSecond()
{
    // This value is the answer unless the scheduler's clock gives a finite one below.
    double second = m_running && m_lastSyncedChartSecond >= 0.0 ? m_lastSyncedChartSecond : m_currentChartSecond;
    bool active = false;
    {
        const QMutexLocker lock(&m_mutex);
        active = m_schedulerActive && m_masterMixer != 0;
    }
    if (active) {
        // The position is read with m_mutex released. The clock is checked again under the lock,
        // so a disarm in between gives NaN and the earlier value stands.
        const std::uint64_t p = BASS_ChannelGetPosition(m_masterMixer, BASS_POS_DECODE);
        const QMutexLocker lock(&m_mutex);
        const double live = schedulerChartSecondLocked(p);
        if (std::isfinite(live))
            second = live;
    }
    return second;
}

// Anchor, arm and disarm -------------------------------------------------------------------

void BassPreviewAudioBackend::anchorScheduler(double x)
{
    // Only running playback anchors: an audition alone never plays the chart's hit sounds.
    if (m_masterMixer == 0 || !m_running || !m_playbackRunning || m_shuttingDown.load(std::memory_order_acquire))
        return;
    // armNextSync does nothing while a sync is armed, so the old one has to go first.
    disarmScheduler("anchor_rearm");
    SchedulerBatch batch;
    batch.source = SourceAnchor;
    std::uint64_t p = kError64;
    SchedulerEvent failure;
    qint32 cursor = 0;
    bool pendingTrack = false;
    quint32 action = 0;
    qint32 armedGroup = -1;
    std::uint64_t armedPosition = 0;
    double rate = 1.0;
    {
        const QMutexLocker lock(&m_mutex);
        // The first check ran without the lock; shutdown or a stop may have come since.
        if (m_shuttingDown.load(std::memory_order_acquire) || !m_running)
            return;
        p = BASS_ChannelGetPosition(m_masterMixer, BASS_POS_DECODE);
        if (p != kError64) {
            // The chart second and the decode position p form one pair, and the sync positions are
            // computed from it. Both, with rate and lead, must be in place before armNextSync
            // runs. A negative or non-finite second is taken as 0.
            m_schedulerAnchorChartSecond = std::isfinite(x) && x > 0.0 ? x : 0.0;
            m_schedulerAnchorRate = m_trackRate;
            m_schedulerLeadSeconds = m_masterBufferSeconds;
            m_schedulerAnchorDecodePosition = p;
            m_schedulerActive = true;
            m_divergenceStreak = 0;
            armNextSync(batch);
            takeSetSyncFailureLocked(failure);
            // Copied for the log line, because the mixing thread may change these fields as soon
            // as the lock is released.
            cursor = m_nextGroupIndex;
            pendingTrack = m_trackPendingStart;
            action = m_armedAction;
            armedGroup = m_armedGroupIndex;
            armedPosition = m_armedSyncPosition;
            rate = m_trackRate;
        }
    }
    if (p == kError64) {
        logBassError("sfx_scheduler/get_decode_position", BASS_ErrorGetCode());
        return;
    }
    finishSchedulerBatch(batch);
    const double lead = armedLeadMilliseconds(armedPosition, qint64(p), action, m_mixerBytesPerSecond);
    logAudioLine(u"bass_sfx_scheduler action=anchor chart_second=%1 rate=%2 next_group_idx=%3 bg_pending=%4 "
                 "decode_pos=%5 armed_group_idx=%6 armed_action=%7 armed_lead_ms=%8 inline=%9 skipped=%10"_s
            .arg(s6(x), QString::number(rate, 'f', 3))
            .arg(cursor)
            .arg(pendingTrack ? 1 : 0)
            .arg(p)
            .arg(armedGroup)
            .arg(armedActionName(action), QString::number(lead, 'f', 3))
            .arg(batch.inlineCount)
            .arg(batch.skippedCount));
    if (failure.setSyncFailed)
        reportSchedulerEvent(failure);
}

// Moves a pending failure into the event and clears it, so it is reported once. The caller holds
// m_mutex.
void BassPreviewAudioBackend::takeSetSyncFailureLocked(SchedulerEvent& event)
{
    if (!m_setSyncFailed)
        return;
    event.setSyncFailed = true;
    event.setSyncError = m_setSyncError;
    event.setSyncTargetSecond = m_setSyncTargetSecond;
    m_setSyncFailed = false;
    m_setSyncError = 0;
    m_setSyncTargetSecond = 0.0;
}

// The caller holds m_mutex. A round picks the next target and sets a sync for it; if the mixer is
// already past that position, the target is played or skipped on the spot and another round
// follows. If eight rounds are not enough, nothing is armed and the watchdog goes on from there.
void BassPreviewAudioBackend::armNextSync(SchedulerBatch& batch)
{
    for (int round = 0; round < 8; ++round) {
        if (!m_schedulerActive || m_armedSync != 0 || m_masterMixer == 0 || !m_running
            || m_shuttingDown.load(std::memory_order_acquire))
            return;
        const bool hasGroup = m_nextGroupIndex >= 0 && m_nextGroupIndex < m_schedule.size();
        const bool hasTrack = m_trackSample != nullptr && m_trackPendingStart;
        if (!hasGroup && !hasTrack)
            return;
        const double g = hasGroup ? m_schedule.time(m_nextGroupIndex) : 0.0;
        const double t = m_trackPendingSecond;
        double target = 0.0;
        quint32 action = ActionNone;
        qint32 group = -1;
        // The earlier of group and pending track wins, and a tie takes both. With the group at 2.0
        // s, a track at 1.5 is armed alone, one at 2.0 goes with the group, and one at 3.0 waits
        // for a later round.
        if (hasGroup && !hasTrack) {
            target = g;
            action = ActionGroup;
            group = m_nextGroupIndex;
        } else if (!hasGroup) {
            target = t;
            action = ActionTrack;
        } else if (t <= g + kSameTime) {
            target = t;
            if (std::abs(g - t) <= kSameTime) {
                action = ActionGroupAndTrack;
                group = m_nextGroupIndex;
            } else {
                action = ActionTrack;
            }
        } else {
            target = g;
            action = ActionGroup;
            group = m_nextGroupIndex;
        }
        const double rate
            = std::isfinite(m_schedulerAnchorRate) && m_schedulerAnchorRate > 0.0 ? m_schedulerAnchorRate : 1.0;
        const double lead = std::isfinite(m_schedulerLeadSeconds) && m_schedulerLeadSeconds >= 0.0
            ? m_schedulerLeadSeconds
            : 0.0;
        // The lead is output time, so it comes off after the division by the rate. From anchor 10
        // to target 13 at rate 1.5 with a lead of 0.04 s, that is 3 / 1.5 - 0.04 = 1.96 s, or
        // 752640 bytes at 384000 per second. A target already due is clamped to the anchor.
        const double delta = std::max(0.0, (target - m_schedulerAnchorChartSecond) / rate - lead);
        const std::uint64_t position = m_schedulerAnchorDecodePosition + BASS_ChannelSeconds2Bytes(m_masterMixer, delta);
        // MIXTIME makes the callback run when the position is mixed and not when it is heard,
        // which leaves room to add sounds at that point. ONETIME makes BASS drop the sync after it
        // has fired.
        const std::uint32_t sync = BASS_ChannelSetSync(m_masterMixer, BASS_SYNC_POS | BASS_SYNC_MIXTIME | BASS_SYNC_ONETIME,
            position, &BassPreviewAudioBackend::mixerSyncProc, this);
        if (sync == 0) {
            // Without a sync the scheduler cannot go on. Clearing m_schedulerActive hands the
            // groups to the chart-time fallback in drainSchedulerEvents, and the details wait for
            // takeSetSyncFailureLocked.
            m_setSyncFailed = true;
            m_setSyncError = BASS_ErrorGetCode();
            m_setSyncTargetSecond = target;
            m_schedulerActive = false;
            return;
        }
        // The mixer may have moved on while the sync was being set, so the position is read again
        // afterwards. An unreadable position counts as not yet passed.
        const std::uint64_t now = BASS_ChannelGetPosition(m_masterMixer, BASS_POS_DECODE);
        if (now == kError64 || now < position) {
            // A callback on another thread that comes before these fields are stored finds m_mutex
            // held and is deferred, so it never sees half of them.
            m_armedAction = action;
            m_armedSyncPosition = position;
            m_armedSync = sync;
            m_armedGroupIndex = group;
            return;
        }
        // The mixer has passed the position: this one-time sync can never fire.
        batch.addDead(sync);
        const double late = m_mixerBytesPerSecond > 0.0 ? double(now - position) / m_mixerBytesPerSecond : 0.0;
        SchedulerEvent event;
        event.source = batch.source;
        event.syncHandle = sync;
        event.groupIndex = group;
        event.groupSecond = target;
        event.decodePosition = now;
        event.syncPosition = position;
        if (std::isfinite(late) && late <= kTooLate) {
            triggerArmed(group, action, event);
            // Set after triggerArmed, which marks the event as a plain trigger.
            event.kind = KindInline;
            ++batch.inlineCount;
            m_inlineCount.fetch_add(1);
        } else {
            // Only the group's sounds are given up. A track that is due must still start, and the
            // -1 keeps triggerArmed from playing the group.
            if (action == ActionTrack || action == ActionGroupAndTrack)
                triggerArmed(-1, ActionTrack, event);
            if (group >= 0 && group >= m_nextGroupIndex)
                m_nextGroupIndex = group + 1;
            event.kind = KindSkip;
            ++batch.skippedCount;
            m_skippedCount.fetch_add(1);
        }
        batch.addEvent(event);
    }
}

// The caller holds m_mutex. Starts the pending track and plays group `a` as the action asks, and
// records both in the event. Passing -1 as the group limits the call to the track.
void BassPreviewAudioBackend::triggerArmed(qint32 a, quint32 action, SchedulerEvent& event)
{
    if ((action == ActionTrack || action == ActionGroupAndTrack) && m_trackSample != nullptr && m_trackPendingStart
        && !m_trackPastEnd) {
        resumeSampleVoice(m_trackSample);
        m_trackPendingStart = false;
        m_trackPlaying = true;
        event.startedTrack = true;
    }
    if ((action == ActionGroup || action == ActionGroupAndTrack) && a >= 0 && a < m_schedule.size()) {
        // The cursor only moves forward, so a group that was triggered is not armed again.
        if (a >= m_nextGroupIndex)
            m_nextGroupIndex = a + 1;
        m_lastTriggerGroupIndex = a;
        m_lastTriggerSecond = m_schedule.time(a);
        ++m_triggeredCount;
        TouchholdChange change;
        // There is no summary text here, because this may run on the mixing thread; gains and mask
        // go into the event and become text when it is reported.
        playGroup(a, nullptr, &change, &event.gains, &event.playedMask);
        if (change.changed)
            event.setTouchholdChange(change);
        m_lastTriggerNs = detail::steadyClockNowNs();
        event.kind = KindTrigger;
        event.groupIndex = a;
        event.groupSecond = m_schedule.time(a);
        event.triggeredCount = quint64(m_triggeredCount);
    } else if (event.startedTrack) {
        event.kind = KindTrigger;
    }
}

// Clears the armed state under m_mutex, then removes the sync and reports what the mixing thread
// left behind. A callback that arrives after the clearing finds the scheduler inactive and is
// recorded as a drop.
void BassPreviewAudioBackend::disarmScheduler(const char* reason)
{
    bool wasActive = false;
    std::uint32_t sync = 0;
    qint32 group = -1;
    {
        const QMutexLocker lock(&m_mutex);
        wasActive = m_schedulerActive;
        sync = m_armedSync;
        group = m_armedGroupIndex;
        m_armedSyncPosition = 0;
        m_schedulerActive = false;
        m_schedulerAnchorDecodePosition = 0;
        m_divergenceStreak = 0;
        m_armedSync = 0;
        m_armedGroupIndex = -1;
        m_armedAction = 0;
    }
    int code = 0;
    if (sync != 0 && m_masterMixer != 0 && !BASS_ChannelRemoveSync(m_masterMixer, sync))
        code = BASS_ErrorGetCode();
    // A handle waiting here belongs to the state just cleared, so recovering it later would serve
    // nothing.
    m_deferredSync.store(0);
    removeDeadSyncs();
    drainMixerEvents();
    // A one-time sync that already fired is gone: that is no failure.
    if (code != kErrorHandle)
        logBassError("sfx_scheduler/remove_sync", code);
    if (sync != 0 || wasActive || group >= 0) {
        logAudioLine(u"bass_sfx_scheduler action=disarm reason=%1 was_active=%2 had_sync=%3 group_idx=%4 triggered=%5 "
                     "inline=%6 skipped=%7 watchdog=%8 deferred=%9"_s.arg(QLatin1StringView(reason))
                .arg(wasActive ? 1 : 0)
                .arg(sync != 0 ? 1 : 0)
                .arg(group)
                .arg(m_triggeredCount)
                .arg(m_inlineCount.load())
                .arg(m_skippedCount.load())
                .arg(m_watchdogCount.load())
                .arg(m_deferredCount.load()));
    }
}

void BassPreviewAudioBackend::removeDeadSyncs()
{
    // onMixerSync fills these cells. The exchange empties one as it is read, so a handle is
    // removed once and the cell can be used again. BASS not knowing the handle means the sync is
    // already gone.
    for (std::atomic<std::uint32_t>& cell : m_deadSyncs) {
        const std::uint32_t sync = cell.exchange(0);
        if (sync != 0 && m_masterMixer != 0 && !BASS_ChannelRemoveSync(m_masterMixer, sync)
            && BASS_ErrorGetCode() != kErrorHandle)
            logBassError("sfx_scheduler/remove_dead_sync");
    }
}

// Mixing thread ---------------------------------------------------------------------------

void BassPreviewAudioBackend::mixerSyncProc(std::uint32_t sync, std::uint32_t, std::uint32_t, void* user)
{
    if (user != nullptr)
        static_cast<BassPreviewAudioBackend*>(user)->onMixerSync(sync);
}

// Runs on the mixing thread, where waiting would hold up the sound, so it tries the lock once and
// leaves removal and logging to the worker.
void BassPreviewAudioBackend::onMixerSync(std::uint32_t sync)
{
    if (m_shuttingDown.load(std::memory_order_acquire))
        return;
    if (!m_mutex.tryLock()) {
        std::uint32_t expected = 0;
        // The handle is stored only if no other is waiting. If one is, `expected` receives that
        // older handle, and the event reports it as pending.
        m_deferredSync.compare_exchange_strong(expected, sync);
        SchedulerEvent event;
        event.kind = KindDeferred;
        event.source = SourceCallback;
        event.syncHandle = sync;
        event.otherSync = expected;
        pushSchedulerEvent(event);
        return;
    }
    int captured = 0;
    SchedulerEvent event;
    SchedulerBatch batch;
    {
        const BassErrorCapture capture(&captured);
        event.source = SourceCallback;
        if (!m_shuttingDown.load(std::memory_order_acquire))
            handleFiredSyncLocked(sync, event, batch);
        // Unlocked by hand because tryLock took the mutex; there must be no return between the
        // two. The events are pushed and the dead syncs handed over after this.
        m_mutex.unlock();
    }
    if (event.bassError == 0)
        event.bassError = std::uint32_t(captured);
    if (event.kind != KindNone || event.bassError != 0 || event.setSyncFailed)
        pushSchedulerEvent(event);
    for (int i = 0; i < batch.deadSyncCount; ++i) {
        for (std::atomic<std::uint32_t>& cell : m_deadSyncs) {
            // A failed compare_exchange overwrites this variable with the cell's content, so it
            // has to be zero again for the next cell.
            std::uint32_t empty = 0;
            if (cell.compare_exchange_strong(empty, batch.deadSyncs[size_t(i)]))
                break;
        }
    }
    for (int i = 0; i < batch.eventCount; ++i)
        pushSchedulerEvent(batch.events[size_t(i)]);
}

// Takes over a fired sync, whether straight from the callback or recovered by the worker. The
// caller holds m_mutex. A sync that is not the armed one is only recorded: reason 1 if the
// scheduler is inactive, 2 if the handle is out of date.
void BassPreviewAudioBackend::handleFiredSyncLocked(std::uint32_t sync, SchedulerEvent& event, SchedulerBatch& batch)
{
    event.syncHandle = sync;
    if (!m_schedulerActive || sync == 0 || sync != m_armedSync) {
        event.kind = KindDrop;
        event.dropReason = m_schedulerActive ? 2 : 1;
        event.otherSync = m_armedSync;
        return;
    }
    // The armed state is copied and cleared before anything is played, because armNextSync refuses
    // to work while m_armedSync is set.
    const qint32 group = m_armedGroupIndex;
    const quint32 action = m_armedAction;
    event.syncPosition = m_armedSyncPosition;
    m_armedSync = 0;
    m_armedGroupIndex = -1;
    m_armedAction = 0;
    m_armedSyncPosition = 0;
    // Read before the sounds are triggered; set against syncPosition it gives the lateness in the
    // log.
    event.decodePosition = BASS_ChannelGetPosition(m_masterMixer, BASS_POS_DECODE);
    triggerArmed(group, action, event);
    armNextSync(batch);
    takeSetSyncFailureLocked(event);
}

bool BassPreviewAudioBackend::pushSchedulerEvent(const SchedulerEvent& event)
{
    const quint64 w = m_ringWriteIndex.load(std::memory_order_relaxed);
    const quint64 next = (w + 1) % kRingSlots;
    // One slot stays empty, so that equal indexes can only mean an empty ring: with 4 slots, 3
    // events would fit. A full ring counts the loss and does not wait.
    if (next == m_ringReadIndex.load(std::memory_order_acquire)) {
        m_ringDropped.fetch_add(1);
        return false;
    }
    m_eventRing[size_t(w)] = event;
    // The release store comes after the slot is written and pairs with the acquire load in
    // drainMixerEvents, so the reader never sees an index ahead of its event.
    m_ringWriteIndex.store(next, std::memory_order_release);
    return true;
}

// Worker side -------------------------------------------------------------------------------

void BassPreviewAudioBackend::drainMixerEvents()
{
    // At most one ring's length is read per call, so a busy mixing thread cannot hold the worker
    // in this loop.
    for (int i = 0; i < kRingSlots; ++i) {
        const quint64 r = m_ringReadIndex.load(std::memory_order_relaxed);
        if (r == m_ringWriteIndex.load(std::memory_order_acquire))
            break;
        // Copied before the read index moves on, since the writer may reuse the slot from then on.
        const SchedulerEvent event = m_eventRing[size_t(r)];
        m_ringReadIndex.store((r + 1) % kRingSlots, std::memory_order_release);
        reportSchedulerEvent(event);
    }
    const quint64 dropped = m_ringDropped.exchange(0);
    if (dropped != 0)
        logAudioLine(u"bass_sfx_mixer_diag_drop count=%1"_s.arg(dropped));
}

// Writes the log lines for one event. Kinds other than KindDeferred fall through to the shared
// part at the end, because a hold change, a BASS error or a failed sync can come with them.
void BassPreviewAudioBackend::reportSchedulerEvent(const SchedulerEvent& event)
{
    if (!audioLogOn())
        return;
    const double lateUs = event.lateMicroseconds(m_mixerBytesPerSecond);
    switch (event.kind) {
    case KindDeferred:
        logAudioLine(u"bass_sfx_mixer_deferred reason=scheduler_busy handle=%1 pending=%2"_s.arg(event.syncHandle)
                .arg(event.otherSync));
        return;
    case KindDrop:
        logAudioLine(u"bass_sfx_mixer_drop reason=%1 handle=%2 expected=%3 deferred=%4"_s
                .arg(event.dropReason == 1 ? u"inactive"_s : u"stale_handle"_s)
                .arg(event.syncHandle)
                .arg(event.otherSync)
                .arg(event.deferred ? 1 : 0));
        break;
    case KindTrigger:
    case KindInline:
        logAudioLine(u"bass_sfx_mixer_trigger group_idx=%1 group_second=%2 count=%3 started_bgm=%4 played=%5 "
                     "deferred=%6 late_us=%7 inline=%8 source=%9"_s.arg(event.groupIndex)
                .arg(s6(event.groupSecond))
                .arg(event.triggeredCount)
                .arg(event.startedTrack ? 1 : 0)
                .arg(event.playedSummary())
                .arg(event.deferred ? 1 : 0)
                .arg(QString::number(lateUs, 'f', 0))
                .arg(event.kind == KindInline ? 1 : 0)
                .arg(sourceName(event.source)));
        break;
    case KindSkip:
        logAudioLine(u"bass_sfx_scheduler action=skip reason=sync_dead_on_arm group_idx=%1 group_second=%2 late_ms=%3 "
                     "source=%4 started_bgm=%5"_s.arg(event.groupIndex)
                .arg(s6(event.groupSecond), QString::number(lateUs / 1000.0, 'f', 1), sourceName(event.source))
                .arg(event.startedTrack ? 1 : 0));
        break;
    default:
        break;
    }
    if (event.touchholdChanged)
        reportTouchholdChange(event.touchholdChange());
    if (event.bassError != 0)
        logBassError("sfx_scheduler/mixer_callback", int(event.bassError));
    if (event.setSyncFailed) {
        logBassError("sfx_scheduler/set_sync", event.setSyncError);
        logAudioLine(u"bass_sfx_scheduler action=deactivated reason=set_sync_failed bass_err=%1 target_chart_second=%2"_s
                .arg(event.setSyncError)
                .arg(s6(event.setSyncTargetSecond)));
    }
}

// The worker's counterpart to the end of onMixerSync: dead syncs are removed directly and events
// reported without the ring. Call it once m_mutex is released.
void BassPreviewAudioBackend::finishSchedulerBatch(SchedulerBatch& batch)
{
    for (int i = 0; i < batch.deadSyncCount; ++i) {
        if (m_masterMixer != 0 && !BASS_ChannelRemoveSync(m_masterMixer, batch.deadSyncs[size_t(i)])
            && BASS_ErrorGetCode() != kErrorHandle)
            logBassError("sfx_scheduler/remove_dead_sync");
    }
    for (int i = 0; i < batch.eventCount; ++i)
        reportSchedulerEvent(batch.events[size_t(i)]);
}

// Moves the cursor past due groups without playing them. With groups at 1, 2 and 3 s and the
// cursor at 0, chart second 2 leaves it at index 2. The caller holds m_mutex.
void BassPreviewAudioBackend::skipGroupsThroughLocked(double chart)
{
    while (m_nextGroupIndex >= 0 && m_nextGroupIndex < m_schedule.size()
        && m_schedule.time(m_nextGroupIndex) <= chart + kSameTime)
        ++m_nextGroupIndex;
}

// Finishes a sync the mixing thread could not handle because m_mutex was busy. Up to 150 ms late
// it is treated like a normal fire; later than that, overdue groups are skipped, a track that was
// due still starts, and the next target is armed.
void BassPreviewAudioBackend::recoverDeferredSync()
{
    const std::uint32_t sync = m_deferredSync.exchange(0);
    if (sync == 0)
        return;
    m_deferredCount.fetch_add(1);
    const std::uint64_t now = m_masterMixer != 0 ? BASS_ChannelGetPosition(m_masterMixer, BASS_POS_DECODE) : kError64;
    SchedulerEvent event;
    SchedulerBatch batch;
    batch.source = SourceDeferred;
    int captured = 0;
    bool recovered = false;
    bool rearmed = false;
    qint32 group = -1;
    double late = 0.0;
    double chart = 0.0;
    {
        const BassErrorCapture capture(&captured);
        const QMutexLocker lock(&m_mutex);
        if (m_schedulerActive && sync == m_armedSync && now != kError64) {
            late = m_mixerBytesPerSecond > 0.0
                ? (double(now) - double(m_armedSyncPosition)) / m_mixerBytesPerSecond
                : 0.0;
            if (isTooLate(late)) {
                recovered = true;
                group = m_armedGroupIndex;
                const quint32 action = m_armedAction;
                m_armedSync = 0;
                m_armedGroupIndex = -1;
                m_armedAction = 0;
                m_armedSyncPosition = 0;
                chart = schedulerChartSecondLocked(now);
                if (action != ActionGroup)
                    triggerArmed(-1, ActionTrack, event);
                // With a working clock the groups up to the current chart second are passed over.
                // Without one, only the group that was armed can be given up.
                if (std::isfinite(chart))
                    skipGroupsThroughLocked(chart);
                else if (group >= m_nextGroupIndex)
                    m_nextGroupIndex = group + 1;
                armNextSync(batch);
                takeSetSyncFailureLocked(event);
                rearmed = m_armedSync != 0;
            }
        }
        // Also takes handles that no longer match the armed sync; handleFiredSyncLocked records
        // those as drops.
        if (!recovered && !m_shuttingDown.load(std::memory_order_acquire)) {
            event.deferred = true;
            event.source = SourceDeferred;
            handleFiredSyncLocked(sync, event, batch);
        }
    }
    if (event.bassError == 0)
        event.bassError = std::uint32_t(captured);
    reportSchedulerEvent(event);
    finishSchedulerBatch(batch);
    if (recovered) {
        m_watchdogCount.fetch_add(1);
        logAudioLine(u"bass_sfx_scheduler action=recover reason=deferred_sync_late group_idx=%1 late_ms=%2 live_chart=%3 "
                     "inline=%4 skipped=%5 rearmed=%6"_s.arg(group)
                .arg(QString::number(late * 1000.0, 'f', 1), s6(chart))
                .arg(batch.inlineCount)
                .arg(batch.skippedCount)
                .arg(rearmed ? 1 : 0));
    }
}

// Catches what the callback path missed: an armed sync whose position went by without a callback,
// or groups and a track still waiting with nothing armed.
void BassPreviewAudioBackend::runSchedulerWatchdog(bool checkDivergence, double x)
{
    if (m_masterMixer == 0 || !m_running || m_shuttingDown.load(std::memory_order_acquire)) {
        const QMutexLocker lock(&m_mutex);
        m_divergenceStreak = 0;
        return;
    }
    const std::uint64_t now = BASS_ChannelGetPosition(m_masterMixer, BASS_POS_DECODE);
    if (now == kError64)
        return;
    // A sync gets 20 ms of grace, 7680 bytes at 384000 per second, before it counts as missed.
    const std::uint64_t threshold = BASS_ChannelSeconds2Bytes(m_masterMixer, 0.02);
    SchedulerBatch batch;
    batch.source = SourceWatchdog;
    SchedulerEvent event;
    event.source = SourceWatchdog;
    int captured = 0;
    QString reason;
    qint32 reportGroup = -1;
    double late = 0.0;
    bool rearmed = false;
    bool divergence = false;
    double chart = std::numeric_limits<double>::quiet_NaN();
    {
        const BassErrorCapture capture(&captured);
        const QMutexLocker lock(&m_mutex);
        if (!m_schedulerActive) {
            m_divergenceStreak = 0;
            return;
        }
        chart = schedulerChartSecondLocked(now);
        // A sync waiting in m_deferredSync did fire and belongs to recoverDeferredSync, so it is
        // not taken as missed here.
        if (m_armedSync != 0 && m_armedSync != m_deferredSync.load() && now >= m_armedSyncPosition + threshold) {
            const qint32 group = m_armedGroupIndex;
            const quint32 action = m_armedAction;
            const std::uint32_t sync = m_armedSync;
            const std::uint64_t position = m_armedSyncPosition;
            m_armedSync = 0;
            m_armedGroupIndex = -1;
            m_armedAction = 0;
            m_armedSyncPosition = 0;
            late = m_mixerBytesPerSecond > 0.0 ? double(now - position) / m_mixerBytesPerSecond : 0.0;
            // Removed only after the lock is released. If it still fires before that, its handle
            // no longer matches the armed one and it is dropped.
            batch.addDead(sync);
            event.syncHandle = sync;
            event.decodePosition = now;
            event.syncPosition = position;
            event.groupIndex = group;
            event.groupSecond = group >= 0 && group < m_schedule.size() ? m_schedule.time(group) : m_trackPendingSecond;
            if (isTooLate(late)) {
                if (action == ActionTrack || action == ActionGroupAndTrack)
                    triggerArmed(-1, ActionTrack, event);
                if (std::isfinite(chart))
                    skipGroupsThroughLocked(chart);
                else if (group >= m_nextGroupIndex)
                    m_nextGroupIndex = group + 1;
                event.kind = KindSkip;
                m_skippedCount.fetch_add(1);
            } else {
                triggerArmed(group, action, event);
                // Overrides the kind set by triggerArmed, so the log shows that the watchdog made
                // up for the callback.
                event.kind = KindInline;
                m_inlineCount.fetch_add(1);
            }
            armNextSync(batch);
            reason = u"missed_sync"_s;
            reportGroup = group;
            rearmed = m_armedSync != 0;
        } else if (m_armedSync == 0
            && ((m_nextGroupIndex >= 0 && m_nextGroupIndex < m_schedule.size())
                || (m_trackSample != nullptr && m_trackPendingStart))) {
            // One way to get here is armNextSync using up its eight rounds on targets the mixer
            // had already passed.
            armNextSync(batch);
            reason = u"nothing_armed"_s;
            reportGroup = m_nextGroupIndex;
            rearmed = m_armedSync != 0;
        }
        takeSetSyncFailureLocked(event);
        if (checkDivergence && std::isfinite(chart) && std::isfinite(x) && std::abs(chart - x) > 1.0) {
            if (++m_divergenceStreak >= 3) {
                m_divergenceStreak = 0;
                divergence = true;
            }
        } else {
            m_divergenceStreak = 0;
        }
    }
    if (event.bassError == 0)
        event.bassError = std::uint32_t(captured);
    if (event.kind != KindNone || event.bassError != 0 || event.setSyncFailed)
        reportSchedulerEvent(event);
    finishSchedulerBatch(batch);
    if (!reason.isEmpty()) {
        m_watchdogCount.fetch_add(1);
        logAudioLine(u"bass_sfx_scheduler action=recover reason=%1 group_idx=%2 late_ms=%3 decode_pos=%4 sched_chart=%5 "
                     "inline=%6 skipped=%7 rearmed=%8"_s.arg(reason)
                .arg(reportGroup)
                .arg(QString::number(late * 1000.0, 'f', 1))
                .arg(now)
                .arg(s6(chart))
                .arg(batch.inlineCount)
                .arg(batch.skippedCount)
                .arg(rearmed ? 1 : 0));
    }
    if (divergence) {
        m_watchdogCount.fetch_add(1);
        logAudioLine(u"bass_sfx_scheduler action=recover reason=clock_divergence sched_chart=%1 ref_chart=%2 delta_ms=%3 "
                     "decode_pos=%4 anchor_chart=%5 anchor_decode_pos=%6"_s.arg(s6(chart), s6(x),
                QString::number((chart - x) * 1000.0, 'f', 1))
                .arg(now)
                .arg(s6(m_schedulerAnchorChartSecond))
                .arg(m_schedulerAnchorDecodePosition));
        logging::OperationScope scope("BassPreviewAudioBackend::resetCursor");
        // Called with m_mutex released, because resetCursor locks it. It anchors the scheduler
        // again at x, and false leaves out a group exactly at x.
        resetCursor(x, false);
    }
}

// Events and dead syncs from the mixing thread are cleared first, so the log keeps their order.
// Deferred syncs come before the watchdog, which then judges the state they leave.
void BassPreviewAudioBackend::serviceScheduler(bool checkDivergence, double x)
{
    drainMixerEvents();
    removeDeadSyncs();
    recoverDeferredSync();
    runSchedulerWatchdog(checkDivergence, x);
}

// Points the cursor at the first group still to be played, disarming first so that no callback
// moves it meanwhile. With groups at 1, 2 and 3 s and x = 2, includeAtSecond gives index 1, and
// without it index 2. An active scheduler is anchored again at x if playback runs.
void BassPreviewAudioBackend::resetCursor(double x, bool includeAtSecond)
{
    bool wasActive = false;
    {
        const QMutexLocker lock(&m_mutex);
        wasActive = m_schedulerActive;
    }
    if (wasActive)
        disarmScheduler("reset_cursor");
    qint32 index = 0;
    while (index < m_schedule.size()) {
        const double time = m_schedule.time(index);
        const bool passed = includeAtSecond ? time + kSameTime < x : x + kSameTime >= time;
        if (!passed)
            break;
        ++index;
    }
    {
        const QMutexLocker lock(&m_mutex);
        m_nextGroupIndex = index;
    }
    if (wasActive && m_running)
        anchorScheduler(x);
}

void BassPreviewAudioBackend::drainSchedulerEvents(double x)
{
    // liveSchedulerChartSecond falls back on this value while running.
    if (m_running && std::isfinite(x))
        m_lastSyncedChartSecond = x;
    drainMixerEvents();
    removeDeadSyncs();
    recoverDeferredSync();
    runSchedulerWatchdog(true, x);
    {
        const QMutexLocker lock(&m_mutex);
        // An active scheduler plays the groups itself; going on would play them twice.
        if (m_schedulerActive)
            return;
    }
    // Chart-time fallback while the mixer-time scheduler is not in charge.
    int played = 0;
    qint32 first = -1;
    qint32 last = -1;
    QString summary;
    QString* text = audioLogOn() ? &summary : nullptr;
    {
        const QMutexLocker lock(&m_mutex);
        while (m_nextGroupIndex >= 0 && m_nextGroupIndex < m_schedule.size()
            && m_schedule.time(m_nextGroupIndex) <= x + kSameTime) {
            // Plays the due groups in order under m_mutex, keeping the same trigger records as
            // triggerArmed. With no change record passed, a hold change is logged straight away.
            const qint32 index = m_nextGroupIndex;
            playGroup(index, text, nullptr, nullptr, nullptr);
            m_lastTriggerGroupIndex = index;
            m_lastTriggerSecond = m_schedule.time(index);
            ++m_triggeredCount;
            m_lastTriggerNs = detail::steadyClockNowNs();
            m_nextGroupIndex = index + 1;
            if (first < 0)
                first = index;
            last = index;
            ++played;
        }
    }
    if (played > 0) {
        logAudioLine(u"bass_sfx_drain at_chart=%1 drained=%2 first_idx=%3 last_idx=%4 played=%5"_s.arg(s6(x))
                .arg(played)
                .arg(first)
                .arg(last)
                .arg(summary.isEmpty() ? u"(none)"_s : summary));
    }
}

double BassPreviewAudioBackend::advanceToChartSecond(double fallback)
{
    // During shutdown the second is returned without servicing anything.
    if (m_shuttingDown.load(std::memory_order_acquire))
        return m_currentChartSecond;
    serviceScheduler(false, fallback);
    checkTrackOnDisk();
    // Read once, so that the track start, the drain and the status log work with the same second.
    const double s = m_currentChartSecond;
    startPendingTrackIfDue(s);
    drainSchedulerEvents(s);
    logAudioStatus(s, fallback);
    return s;
}

// Voices of a group ---------------------------------------------------------------------------

bool BassPreviewAudioBackend::playOneShot(BassSample* sample, double gain, int* errorTarget)
{
    // The voice stays in the mixer, so a hit only sets volume, rewinds and clears the pause flag.
    // A key struck again while sounding therefore starts over and does not overlap itself.
    if (!attached(sample))
        return false;
    sample->applyVolume(gain);
    if (!BASS_Mixer_ChannelSetPosition(sample->source, 0, BASS_POS_BYTE)) {
        // The code is fetched before the logging call, since a further BASS call would replace it.
        if (errorTarget != nullptr)
            *errorTarget = BASS_ErrorGetCode();
        logBassError("sample_one_shot/seek_zero");
        return false;
    }
    // Zero flags with the pause bit as mask clears that bit alone; an error value means the source
    // could not be changed.
    if (BASS_Mixer_ChannelFlags(sample->source, 0, BASS_MIXER_CHAN_PAUSE) == kError32) {
        if (errorTarget != nullptr)
            *errorTarget = BASS_ErrorGetCode();
        logBassError("sample_one_shot/clear_pause_flag");
        return false;
    }
    return true;
}

// The caller holds m_mutex. Plays a group's events and then its hits, recording only sounds that
// did start. The worker may pass a summary string for the log, while the mixing thread passes
// gains and mask, which need no text.
void BassPreviewAudioBackend::playGroup(qsizetype group, QString* summary, TouchholdChange* change,
    std::array<float, kEventSfxKeyCount>* gains, quint32* playedMask)
{
    const auto played = [&](const QString& key, double gain) {
        const qint32 index = eventSfxIndex(key);
        // "judge", for example, has index 1, so it sets bit 1 of the mask, value 2, and stores its
        // gain in slot 1.
        if (gains != nullptr && playedMask != nullptr && index >= 0) {
            *playedMask |= 1u << index;
            (*gains)[size_t(index)] = float(gain);
        }
        if (summary == nullptr)
            return;
        if (!summary->isEmpty())
            summary->append(u',');
        summary->append(u"%1:%2"_s.arg(key, QString::number(gain, 'f', 2)));
    };
    for (const SfxEvent& event : m_schedule.events(group)) {
        // Start and stop are treated alike: the voice's state is worked out from the spans at the
        // event's time, so overlapping holds need no counting.
        if (event.key == u"touchhold_start"_s || event.key == u"touchhold_stop"_s) {
            updateTouchholdVoice(event.time, change);
            continue;
        }
        if (playOneShot(sampleForKey(event.key), event.gain, nullptr))
            played(event.key, event.gain);
    }
    for (const SfxSchedule::Hit& hit : m_schedule.hits(group)) {
        // A negative gain is raised to 0, so the sound runs silently.
        const double gain = std::max(hit.gain, 0.0);
        const QString& key = m_schedule.key(hit);
        if (playOneShot(sampleForKey(key), gain, nullptr))
            played(key, gain);
    }
}

// One voice serves the holds, owned by the latest-starting span that contains x; among equal
// starts the higher index wins. With spans 1 to 5 and 2 to 3, the second owns the voice at 2. At 3
// it has ended, and the first takes over 2 s into the sample.
void BassPreviewAudioBackend::updateTouchholdVoice(double x, TouchholdChange* change)
{
    if (m_touchHoldSample == nullptr)
        return;
    qint32 owner = -1;
    for (qint32 i = 0; i < m_touchHoldSpans.size(); ++i) {
        const TouchHoldSpan& span = m_touchHoldSpans.at(i);
        if (span.start <= x + kSameTime && x + kSameTime < span.stop
            && (owner < 0 || span.start >= m_touchHoldSpans.at(owner).start))
            owner = i;
    }
    // The same owner keeps the voice playing without a new seek.
    if (owner == m_touchholdOwner)
        return;
    TouchholdChange record;
    record.changed = true;
    record.owner = owner;
    record.previousOwner = m_touchholdOwner;
    record.second = x;
    m_touchholdOwner = owner;
    if (owner < 0) {
        stopSampleVoice(m_touchHoldSample);
    } else {
        record.spanStart = m_touchHoldSpans.at(owner).start;
        // x may lie up to kSameTime before the span's start, so the offset is kept from going
        // negative.
        const double offset = std::max(x - record.spanStart, 0.0);
        seekSampleVoice(m_touchHoldSample, std::isfinite(offset) ? offset : 0.0);
        resumeSampleVoice(m_touchHoldSample);
    }
    if (change != nullptr)
        *change = record;
    else
        reportTouchholdChange(record);
}

void BassPreviewAudioBackend::reportTouchholdChange(const TouchholdChange& change) const
{
    if (!change.changed)
        return;
    if (change.owner < 0) {
        logAudioLine(u"bass_sfx_touchhold action=stop prev_owner=%1 second=%2"_s.arg(change.previousOwner)
                .arg(s6(change.second)));
        return;
    }
    logAudioLine(u"bass_sfx_touchhold action=start owner=%1 prev_owner=%2 second=%3 span_start=%4"_s.arg(change.owner)
            .arg(change.previousOwner)
            .arg(s6(change.second), s6(change.spanStart)));
}

// Besides pausing and rewinding the voice, this forgets the owner, so the next update treats a
// hold at that time as new.
void BassPreviewAudioBackend::pauseTouchholdVoices()
{
    logging::OperationScope scope("BassPreviewAudioBackend::pauseTouchholdVoices");
    if (attached(m_touchHoldSample)) {
        if (BASS_Mixer_ChannelFlags(m_touchHoldSample->source, BASS_MIXER_CHAN_PAUSE, BASS_MIXER_CHAN_PAUSE) == kError32)
            logBassError("sample_stop/set_pause_flag");
        if (!BASS_Mixer_ChannelSetPosition(m_touchHoldSample->source, 0, BASS_POS_BYTE))
            logBassError("sample_stop/seek_zero");
    }
    m_touchholdOwner = -1;
}

void BassPreviewAudioBackend::restoreTouchholdVoices(double second)
{
    logging::OperationScope scope("BassPreviewAudioBackend::restoreTouchholdVoices");
    pauseTouchholdVoices();
    // Pausing has set the owner to -1; otherwise an unchanged owner would return early and the
    // voice would stay paused. If no span contains this second, it stays paused.
    updateTouchholdVoice(second, nullptr);
}

// Audition and stops -------------------------------------------------------------------------

bool BassPreviewAudioBackend::audition(const QString& key, double gain)
{
    logging::OperationScope scope("BassPreviewAudioBackend::audition");
    m_lastErrorCode = 0;
    if (!initializeAudioEngine() || m_masterMixer == 0)
        return false;
    // Sets m_running but not m_playbackRunning, which anchorScheduler also requires.
    if (!m_running) {
        resetTransportAnchor(0.0);
        m_running = true;
        m_transportRunning.store(true, std::memory_order_release);
    }
    int error = 0;
    const bool started = playOneShot(sampleForKey(key), gain, &error);
    // Holds the BASS code if seeking or unpausing failed, and 0 if the sample was missing or not
    // attached.
    if (!started)
        m_lastErrorCode = error;
    logAudioLine(u"bass_sfx_audition kind=%1 gain=%2 started=%3"_s.arg(key, QString::number(gain, 'f', 2))
            .arg(started ? 1 : 0));
    return started;
}

void BassPreviewAudioBackend::stopAll()
{
    logging::OperationScope scope("BassPreviewAudioBackend::stopAll");
    stopPlaybackSession();
    clearPreparedTransaction();
    m_pausedMode = 0;
}

void BassPreviewAudioBackend::prepareForShutdown()
{
    logging::OperationScope scope("BassPreviewAudioBackend::prepareForShutdown");
    // Set before the stop, so that a mixer callback arriving meanwhile returns at once and nothing
    // new is armed.
    m_shuttingDown.store(true, std::memory_order_release);
    publishEmergencyDevice(-1);
    stopAll();
}

} // namespace vorlane::preview_audio
