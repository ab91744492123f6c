/*
 * Puts one synthetic touch firework into m_state.warmupNotes and takes it out again once a draw is
 * counted or 240 presents have passed. reevaluateFireworkWarmup opens a round by recording the
 * present count, armFireworkWarmup seeds the note after a later present, and finishFireworkWarmup
 * closes the round. The armed and done flags in m_warmup carry the round, and its windows map
 * keeps by address which windows have finished.
 */
#include "preview/runtime/PreviewRuntime.h"

#include "common/Logging.h"
#include "preview/runtime/assets/PreviewSceneAssetRepository.h"

#include <QPointer>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

quint64 addressKey(const void* pointer)
{
    return quint64(reinterpret_cast<quintptr>(pointer));
}

} // namespace

void PreviewRuntime::seedWarmupFirework()
{
    TimelineNoteMarker note;
    note.kind = u"touch"_s;
    // Set 0.15 s before the playhead, so the firework has already begun: a playhead of 10.0 gives
    // 9.85.
    note.time = m_state.playheadSeconds - 0.15;
    note.endTime = -1.0;
    note.startPosition = 1;
    note.firework = true;
    note.touchX = -1000000.0;
    note.touchY = -1000000.0;
    m_state.warmupNotes = { note };
    m_warmup.seededPlayhead = m_state.playheadSeconds;
}

void PreviewRuntime::removeWarmupFireworks()
{
    m_state.warmupNotes.clear();
}

bool PreviewRuntime::armFireworkWarmup()
{
    QQuickWindow* window = m_window.data();
    if (window == nullptr || m_warmup.armed || m_warmup.done)
        return false;
    // The warm-up's firework compiles its shaders where it is drawn: not in
    // the window's first frame with the stage, which the user waits for, but
    // in the one after it.
    if (m_counters.presents <= m_warmup.presentCountAtBind)
        return false;
    const vorlane::preview::runtime::PreviewEffectTextureSet& effects = m_state.effectTextures;
    // A nonzero style needs the ball image, which loadEffectTextures draws itself when the file
    // can't be read; style 0 needs the loaded emitter effect.
    const bool fireworkReady = m_state.fireworkStyle != 0 ? !effects.modernColorBall.image.isNull()
                                                          : effects.standardFirework.effect != nullptr;
    if (!fireworkReady || m_assets == nullptr || !m_assets->hasCoreAssets())
        return false;
    m_warmup.armed = true;
    m_warmup.presentCountAtArm = m_counters.presents;
    m_warmup.armTimer.restart();
    m_warmup.drawCountAtArm = m_warmup.drawCount;
    removeWarmupFireworks();
    seedWarmupFirework();
    raiseRevision();
    vorlane::logging::writeLogLine(vorlane::logging::LogChannel::Runtime, u"preview/runtime"_s,
        u"action=firework_pso_warmup_arm playhead=%1 present_count=%2"_s.arg(m_state.playheadSeconds, 0, 'f', 3)
            .arg(m_counters.presents));
    return true;
}

void PreviewRuntime::finishFireworkWarmup()
{
    if (!m_warmup.armed || m_warmup.done || m_warmup.presentCountAtArm < 0)
        return;
    const bool drawn = m_warmup.drawCount != m_warmup.drawCountAtArm;
    const qint64 presentsSinceArm = m_counters.presents - m_warmup.presentCountAtArm;
    // Without a draw the round stays open until 240 presents after arming, about 4 s at 60
    // presents per second.
    if (!drawn && presentsSinceArm < 240)
        return;
    const qint64 elapsedMs = m_warmup.armTimer.isValid() ? m_warmup.armTimer.elapsed() : -1;
    // A timeout ends the round just as a draw does, and the window is marked finished either way.
    m_warmup.done = true;
    if (QQuickWindow* window = m_window.data())
        m_warmup.windows.insert(addressKey(window), true);
    removeWarmupFireworks();
    raiseRevision();
    invalidateFrameState(true, false);
    vorlane::logging::writeLogLine(vorlane::logging::LogChannel::Runtime, u"preview/runtime"_s,
        u"action=firework_pso_warmup_done reason=%1 present_count=%2 elapsed_ms=%3 presents_since_arm=%4"_s
            .arg(drawn ? u"drawn"_s : u"timeout"_s)
            .arg(m_counters.presents)
            .arg(elapsedMs)
            .arg(presentsSinceArm));
}

void PreviewRuntime::reevaluateFireworkWarmup()
{
    if (m_warmup.armed && !m_warmup.done) {
        // A round cut short still has its note in the state, so it comes out before the flags are
        // reset.
        removeWarmupFireworks();
        raiseRevision();
    }
    m_warmup.armed = false;
    m_warmup.presentCountAtBind = m_counters.presents;
    QQuickWindow* window = m_window.data();
    m_warmup.done = window != nullptr && m_warmup.windows.value(addressKey(window), false);
    if (window != nullptr) {
        armFireworkWarmup();
        invalidateFrameState(true, false);
    }
}

void PreviewRuntime::setupWindowRecord(QQuickWindow* window)
{
    const quint64 key = addressKey(window);
    m_warmup.windows.insert(key, false);
    // Uses just the captured key, as the window is already being destroyed. Removing the entry
    // keeps a new window at the same address from inheriting it.
    connect(window, &QObject::destroyed, this, [this, key] { m_warmup.windows.remove(key); });
    QPointer<QQuickWindow> guarded(window);
    // The signal can come from the render thread, so the handler is queued to this object's
    // thread; the QPointer covers a window deleted before it runs.
    connect(
        window, &QQuickWindow::sceneGraphInvalidated, this,
        [this, guarded, key] {
            if (guarded.isNull())
                return;
            m_warmup.windows.insert(key, false);
            if (guarded.data() == m_window.data())
                reevaluateFireworkWarmup();
        },
        Qt::QueuedConnection);
}
