/*
 * Turns the working state into shared, read-only snapshots and announces each change. A publish
 * copies m_state, refreshes the progress figures on the copy and stores it for general readers
 * and, if asked, for the stage. An invalidation wraps that publish: it counts and times the
 * request, publishes, then raises the signal and asks the bound window for a frame. Asset changes
 * are copied into m_state first and then take the same way out.
 */
#include "preview/runtime/PreviewRuntime.h"

#include "common/FlagText.h"
#include "common/Logging.h"
#include "preview/quick_scene/PreviewFormatPointer.h"
#include "preview/runtime/assets/PreviewSceneAssetRepository.h"

#include <QElapsedTimer>
#include <QQuickWindow>

#include <atomic>

using namespace Qt::StringLiterals;
using vorlane::preview::scene::PreviewFrameState;
using vorlane::preview::scene::PreviewProgressStats;

namespace vorlane::preview {

void logHudStateChange(const QString& action, const QString& detail)
{
    // The variable is read anew at each call, but callers have built the detail text by then.
    if (!app::entry::isTruthyFlagText(qEnvironmentVariable("VORLANE_PREVIEW_HUD_PAINT_DIAG")))
        return;
    QString message = u"action="_s + action;
    const QString trimmed = detail.trimmed();
    if (!trimmed.isEmpty())
        message += u' ' + trimmed;
    logging::writeLogLine(logging::LogChannel::Runtime, u"preview/hud_state"_s, message, logging::LogFlag::Force,
        logging::LogLevel::Info);
    logging::flushAsyncLog(100);
}

QString logPreviewText(const QString& text)
{
    QString line = text;
    for (QChar& c : line) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
        else if (c == u'"')
            c = u'\'';
    }
    // The cut counts UTF-16 units: 97 units become 96 plus three dots, 99 in all.
    if (line.size() > 96)
        return line.left(96) + u"..."_s;
    return line;
}

} // namespace vorlane::preview

PreviewRuntime::PreviewRuntime(QObject* parent, vorlane::preview::runtime::PreviewInitialAssets initial)
    : QObject(parent)
{
    m_assets = new vorlane::preview::runtime::PreviewSceneAssetRepository(this, initial);
    // Assets first, then the publish: until that publish both snapshot pointers are null, and
    // frameState() promises they are not.
    applySceneAssets();
    publishFrameState(true);
    connect(m_assets, &vorlane::preview::runtime::PreviewSceneAssetRepository::assetsChanged, this,
        &PreviewRuntime::onAssetsChanged);
}

PreviewRuntime::~PreviewRuntime()
{
    QElapsedTimer timer;
    timer.start();
    // Copied before the write, so the log line below tells what was found at shutdown.
    const bool dirty = m_profileDirty;
    qint64 writeMs = 0;
    if (dirty) {
        QElapsedTimer write;
        write.start();
        writeSessionProfile();
        writeMs = write.elapsed();
    }
    vorlane::logging::writeStepLine(vorlane::logging::LogChannel::Runtime, u"app_shutdown/preview_runtime"_s,
        u"destructor"_s, timer.elapsed(),
        u"profiling_summary_dirty=%1 profiling_write_ms=%2"_s.arg(dirty ? 1 : 0).arg(writeMs));
}

PreviewRuntime::FrameStatePtr PreviewRuntime::frameState() const
{
    return std::atomic_load(&m_latest);
}

PreviewRuntime::FrameStatePtr PreviewRuntime::renderFrameState() const
{
    return std::atomic_load(&m_render);
}

void PreviewRuntime::publishFrameState(bool publishRender)
{
    // One allocation for the snapshot and its control block; the copy shares every Qt container.
    auto snapshot = std::make_shared<PreviewFrameState>(m_state);
    // Done on the copy while it is still writable; m_state keeps its own values.
    vorlane::preview::scene::refreshProgressStats(*snapshot);
    FrameStatePtr published = std::move(snapshot);
    // Both pointers share one snapshot. Without publishRender the stage goes on drawing the
    // earlier one.
    if (publishRender)
        std::atomic_store(&m_render, published);
    std::atomic_store(&m_latest, std::move(published));
}

void PreviewRuntime::invalidateFrameState(bool publishRender, bool quickUpdate)
{
    ++m_invalidations;
    m_counters.invalidations = qint64(m_invalidations);
    m_state.updateSequence = m_invalidations;
    // Sampled before the publish, so the snapshot carries the figures of this very request.
    sampleRing(m_updateRing, m_state.updateRequestFps, m_state.updateRequestMaxIntervalMs,
        m_state.updateRequestStutterCount);
    // Stays set until notePresented() clears it.
    m_framePending = true;
    publishFrameState(publishRender);
    emit frameStateChanged();
    // The pointer reads null once the window is destroyed; the snapshot and the signal have gone
    // out by then all the same.
    if (QQuickWindow* window = m_window.data()) {
        if (quickUpdate)
            window->update();
        else
            window->requestUpdate();
    }
}

void PreviewRuntime::markDirty(bool quickUpdate)
{
    invalidateFrameState(false, quickUpdate);
}

void PreviewRuntime::requestRepaint()
{
    invalidateFrameState(true, false);
}

void PreviewRuntime::applySceneAssets()
{
    if (!m_assets)
        return;
    const vorlane::preview::runtime::PreviewSceneAssetLoadResult& assets = m_assets->currentAssets();
    m_state.outlineImage = assets.outlineImage;
    m_state.outlineInnerRatio = assets.outlineInnerRatio;
    m_state.noteTextures = assets.noteTextures;
    m_state.judgeTextTextures = assets.judgeTextTextures;
    m_state.effectTextures = assets.effectTextures;
}

void PreviewRuntime::onAssetsChanged()
{
    applySceneAssets();
    // Arming may change the working state, so it comes before the publish.
    armFireworkWarmup();
    invalidateFrameState(true, false);
}

QString PreviewRuntime::runtimeDetail() const
{
    return u"runtime=%1 state=%2"_s.arg(vorlane::preview::formatPointer(this),
        vorlane::preview::formatPointer(&m_state));
}
