/*
 * Tracks one scene pointer and one frame-state pointer and signals by comparison: the setters take
 * note() before touching a field, and emitChanges compares it with the result. The destroyed
 * handler emits on its own instead. Replacing or unbinding a scene keeps the frame state, while
 * clearing or destruction drops both.
 */
#include "export/cover/CoverFrameSceneBinder.h"

namespace vorlane::cover_export {

CoverFrameSceneBinder::CoverFrameSceneBinder(QObject* parent) : QObject(parent) {}

void CoverFrameSceneBinder::emitChanges(const Noted& before)
{
    const Noted after = note();
    if (after.scene != before.scene)
        emit liveChartSceneChanged();
    if (after.bound != before.bound)
        emit liveChartSceneBoundChanged();
}

void CoverFrameSceneBinder::dropDestroyedWatch()
{
    if (m_destroyedWatch)
        disconnect(m_destroyedWatch);
    m_destroyedWatch = {};
}

void CoverFrameSceneBinder::bindLiveChartScene(QObject* scene)
{
    const Noted before = note();
    if (scene == before.scene)
        return;
    // The old watch goes first; left connected, the old scene's later destruction would clear
    // whichever scene is live by then.
    dropDestroyedWatch();
    m_liveScene = scene;
    if (scene != nullptr)
        m_destroyedWatch
            = connect(scene, &QObject::destroyed, this, &CoverFrameSceneBinder::onLiveChartSceneDestroyed);
    emitChanges(before);
}

void CoverFrameSceneBinder::unbindLiveChartScene(QObject* scene)
{
    if (scene != nullptr && scene == m_liveScene.data())
        bindLiveChartScene(nullptr);
}

void CoverFrameSceneBinder::setFrameState(FrameState* state)
{
    const Noted before = note();
    if (state == m_boundFrameState)
        return;
    // Swapping one non-null state for another leaves the bound flag as it was, so emitChanges then
    // stays silent.
    m_boundFrameState = state;
    emitChanges(before);
}

void CoverFrameSceneBinder::clearLiveChartScene()
{
    const Noted before = note();
    dropDestroyedWatch();
    m_liveScene = nullptr;
    m_boundFrameState = nullptr;
    emitChanges(before);
}

void CoverFrameSceneBinder::onLiveChartSceneDestroyed()
{
    // The guarded pointer already reads null here, so the scene is noted as it was.
    const bool wasBound = m_boundFrameState != nullptr;
    m_liveScene = nullptr;
    m_boundFrameState = nullptr;
    m_destroyedWatch = {};
    emit liveChartSceneChanged();
    if (wasBound)
        emit liveChartSceneBoundChanged();
}

} // namespace vorlane::cover_export
