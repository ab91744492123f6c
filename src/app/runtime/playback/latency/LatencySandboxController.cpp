/*
 * Swaps the document's notes for a generated metronome chart while the sandbox is active and puts
 * them back on leaving. Control runs through setActive: enter saves the note list, its signature
 * and the render state, builds the metronome timeline and places the playhead, and leave takes
 * this down again. The tempo, offset and subdivision setters store a value, announce it and
 * rebuild the metronome when active. Document values are not kept here but read from and written
 * to the host, once it is known to be alive.
 */
#include "app/runtime/playback/latency/LatencySandboxController.h"

#include "app/runtime/media/ChartBpmMarker.h"
#include "app/ui/tempo/TempoDetection.h"
#include "core/chart/parser/document/SimaiDocument.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::latency {

namespace {

constexpr double kFallbackLengthSeconds = 180.0;

// The tolerance is relative to the smaller magnitude, so a comparison with 0 succeeds only for an
// exact 0.
bool fuzzyEqual(double a, double b)
{
    return std::fabs(a - b) * 1e12 <= std::min(std::fabs(a), std::fabs(b));
}

} // namespace

// The host is not owned. The lifetime object is held in a QPointer that turns null when that
// object is destroyed, which is what hostAlive tests.
LatencySandboxController::LatencySandboxController(LatencySandboxHost* host, QObject* hostLifetime, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_hostLifetime(hostLifetime)
{
}

LatencySandboxController::~LatencySandboxController()
{
    // Destruction while active still goes through leave, so a living host gets its notes back.
    if (m_active)
        setActive(false);
}

double LatencySandboxController::documentBpm() const
{
    if (!hostAlive())
        return 0.0;
    const double whole = m_host->coordinatorDocumentBpm();
    if (std::isfinite(whole) && whole > 0.0)
        return whole;
    // Without a usable whole-document tempo, the first chart text with a positive marker decides;
    // 0 means none was found.
    for (const QString& text : m_host->chartTextsInDifficultyOrder()) {
        const double marker = media::firstChartBpm(text);
        if (marker > 0.0)
            return marker;
    }
    return 0.0;
}

double LatencySandboxController::documentOffsetSeconds() const
{
    if (!hostAlive())
        return 0.0;
    return simai::firstFieldSeconds(m_host->documentFirstField());
}

int LatencySandboxController::documentClockCount() const
{
    return hostAlive() ? m_host->coordinatorDocumentClockCount() : 0;
}

quint64 LatencySandboxController::documentGeneration() const
{
    return hostAlive() ? m_host->workspaceGeneration() : 0;
}

QString LatencySandboxController::currentTrackPath() const
{
    return hostAlive() ? m_host->currentTrackPath() : QString();
}

void LatencySandboxController::setDocumentBpm(double bpm)
{
    if (hostAlive())
        m_host->setDocumentBpm(bpm);
}

void LatencySandboxController::setDocumentOffsetSeconds(double seconds)
{
    if (hostAlive())
        m_host->setDocumentOffsetSeconds(seconds);
}

void LatencySandboxController::setDocumentClockCount(int count)
{
    if (hostAlive())
        m_host->setDocumentClockCount(count);
}

void LatencySandboxController::stopSandboxPlayback()
{
    if (m_active && hostAlive())
        m_host->stopPlayback(true);
}

PreviewAudioSettings LatencySandboxController::sandboxAudioLevels(const PreviewAudioSettings& inForce) const
{
    return preview_audio::answerOnlyLevels(inForce, m_sfxVolumePercent);
}

void LatencySandboxController::setActive(bool active)
{
    if (active == m_active)
        return;
    // The flag changes before enter or leave runs, so a rebuild hook called during leave finds it
    // false and does nothing.
    m_active = active;
    if (active)
        enter();
    else
        leave();
    emit parametersChanged();
}

void LatencySandboxController::setBpm(double bpm)
{
    // NaN, infinite, zero and negative tempos are dropped and the old tempo stays.
    if (!std::isfinite(bpm) || bpm <= 0.0 || fuzzyEqual(bpm, m_bpm))
        return;
    m_bpm = bpm;
    emit parametersChanged();
    rebuild();
}

void LatencySandboxController::setOffsetSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0.0;
    // Adding 1 gives offsets near 0 a usable tolerance: 0 and 1e-13 compare as 1 and 1 + 1e-13 and
    // count as equal.
    if (fuzzyEqual(seconds + 1.0, m_offset + 1.0))
        return;
    m_offset = seconds;
    emit parametersChanged();
    rebuild();
}

void LatencySandboxController::setSubdivision(int subdivision)
{
    // Unsupported values become 4, so 12 while 4 is set changes nothing and emits no signal.
    if (subdivision != 4 && subdivision != 8 && subdivision != 16)
        subdivision = 4;
    if (subdivision == m_subdivision)
        return;
    m_subdivision = subdivision;
    emit parametersChanged();
    rebuild();
}

void LatencySandboxController::setSfxVolumePercent(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == m_sfxVolumePercent)
        return;
    m_sfxVolumePercent = percent;
    emit parametersChanged();
    // The volume affects only the levels, so the notes need no rebuild.
    if (m_active && hostAlive())
        m_host->applyPreviewAudioLevels();
}

double LatencySandboxController::sandboxLength() const
{
    // Callers must have checked hostAlive. A length of 1 second or less, or NaN, gives 180
    // seconds.
    const double length = m_host->chartLengthSeconds();
    return length > 1.0 ? length : kFallbackLengthSeconds;
}

void LatencySandboxController::enter()
{
    if (!hostAlive())
        return;
    m_host->preparePreviewSfxOnDemand();
    // A repeated entry (the session's rebuild callback) keeps the first
    // snapshot: by then the runtime holds the metronome, not the document.
    if (!m_snapshotHeld) {
        m_savedNotes = m_host->noteList();
        m_savedSignature = m_host->noteListSignature();
        m_savedTimelineState = m_host->timelineRenderState();
        m_snapshotHeld = true;
    }
    m_host->silencePreviewSfx();
    // Must precede applyPreviewAudioLevels, which picks the sandbox levels only while the host has
    // the sandbox marked active.
    m_host->setSandboxActive(true);
    // With a length of 180, a current second of 200 starts at 180 and -2 starts at 0.
    const double start = std::max(0.0, std::min(sandboxLength(), m_host->currentSecond()));
    m_host->applyPreviewAudioLevels();
    buildSandboxTimeline();
    applyPlayhead(start);
}

void LatencySandboxController::buildSandboxTimeline()
{
    // The text carries no offset. The note builder and the index each receive the same text and
    // m_offset, which keeps notes and index aligned.
    const QString text = tempo::metronomeChartText(m_subdivision, m_bpm, sandboxLength());
    QByteArray signature;
    const QList<TimelineNoteMarker> notes = m_host->buildMetronomeNotes(text, m_offset, &signature);
    m_host->setNoteList(notes, signature);
    m_host->setSandboxTimeline(true);
    // The host stores this callback, so the guarded pointer covers a call made after the
    // controller is gone.
    QPointer<LatencySandboxController> self(this);
    m_host->installPlaybackHooks([self] {
        if (self && self->m_active)
            self->enter();
    });
    m_host->setPreviewTimelineNotes(notes);
    m_host->rebuildTimelineIndex(text, m_offset);
    m_host->configureSfxTimeline(notes);
    // Running playback has to pick up the newly configured sounds at its live second.
    if (m_host->isPlaying())
        m_host->resumeSfxAt(m_host->livePlaybackSecond());
}

void LatencySandboxController::applyPlayhead(double second)
{
    second = std::max(second, 0.0);
    // The announcement comes last, when the paused second, timeline and preview have all been
    // given the new position.
    m_host->movePausedSecond(u"latency_sandbox_apply_playhead"_s, second);
    m_host->setTimelinePlayhead(second);
    m_host->setPreviewPlayhead(second);
    m_host->notifyPreviewPlayheadChanged();
}

void LatencySandboxController::rebuild()
{
    if (!m_active || !hostAlive())
        return;
    buildSandboxTimeline();
    // Running playback keeps its live second and a paused one its current second, so a parameter
    // change leaves the playhead in place.
    applyPlayhead(m_host->isPlaying() ? m_host->livePlaybackSecond() : std::max(0.0, m_host->currentSecond()));
}

void LatencySandboxController::leave()
{
    const bool alive = hostAlive();
    if (alive) {
        m_host->stopPlayback(true);
        m_host->setSandboxActive(false);
        m_host->clearPlaybackHooks();
        m_host->setSandboxTimeline(false);
    }
    // The snapshot is dropped even when the host is gone, so a later entry takes a new one.
    if (m_snapshotHeld) {
        if (alive) {
            m_host->setNoteList(m_savedNotes, m_savedSignature);
            m_host->setPreviewTimelineNotes(m_savedNotes);
            m_host->setTimelineRenderState(m_savedTimelineState);
            m_host->configureSfxTimeline(m_savedNotes);
        }
        m_savedNotes.clear();
        m_savedSignature.clear();
        m_savedTimelineState = QVariant();
        m_snapshotHeld = false;
    }
    // Runs after setSandboxActive(false), so the host applies its ordinary levels again.
    if (alive)
        m_host->applyPreviewAudioLevels();
}

} // namespace vorlane::latency
