#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;

namespace vorlane {
class PreviewAppearanceState;
}

namespace vorlane::runtime {

struct RuntimeContext;
struct RuntimeUiContext;

// Keeps the stage's chart binding: which chart and media override the stage
// shows and where a paused preview stands. The stage media host is made on
// first need (createHost attaches it to the runtime context) and configured
// here. Bindings made before the shell is ready are only recorded and reach
// the host once the deferred apply runs, so start-up opens no decoder before
// the window exists.
class StageMediaBridge {
public:
    StageMediaBridge(QObject& session, RuntimeUiContext& uiContext, RuntimeContext& context,
        PreviewAppearanceState& appearance, std::function<QString()> documentMediaOverride,
        std::function<void()> createHost = {});

    // Records the binding of the open chart at the clock's second.
    void ensureStageMedia();
    // Records the open chart's binding and hands it to the host unless deferred; also
    // when a host is attached from outside.
    void bindCurrentChart();
    void syncChartPath(const QString& chartPath, const QString& mediaOverride, double second);
    void applyMediaWarmupResult(const QString& chartPath);
    // Queues the deferred apply once the shell is ready; at most one is queued.
    void scheduleDeferredApply();
    // Unbinds the chart without destroying the host.
    void clearStageMedia();
    // Media warm-ups of the current generation or older are stale after a file replacement.
    void noteMediaFileReplaced();
    quint64 replacedAtGeneration() const { return m_replacedAtGeneration; }

private:
    // Creates and configures the host when there is none and a maker was given.
    void ensureHost();
    void applyBindingToHost();

    quint64 m_replacedAtGeneration = 0;
    bool m_creatingHost = false;
    QObject& m_session;
    RuntimeUiContext& m_uiContext;
    RuntimeContext& m_context;
    PreviewAppearanceState& m_appearance;
    std::function<QString()> m_documentMediaOverride;
    std::function<void()> m_createHost;
};

// The track the preview plays: VORLANE_TRACK_PATH (else OSTRANI_TRACK_PATH)
// when it names an existing file, else the chart folder's track file, else the
// runtime's track path when it exists; empty otherwise.
QString resolvedTrackPath(const RuntimeContext& context);

} // namespace vorlane::runtime
