#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace vorlane::preview::scene {
struct PreviewFrameState;
}

namespace vorlane::cover_export {

// Remembers the one live chart stage the composer shows and the frame state the
// session feeds it, and tells whether both are there. It never touches the scene
// item; it forgets the scene by itself when the item is destroyed. Every call
// emits liveChartSceneChanged, then liveChartSceneBoundChanged, each only when
// what it reports changed. GUI thread only.
class CoverFrameSceneBinder : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* liveChartScene READ liveChartScene NOTIFY liveChartSceneChanged)
    Q_PROPERTY(bool liveChartSceneBound READ liveChartSceneBound NOTIFY liveChartSceneBoundChanged)

public:
    using FrameState = vorlane::preview::scene::PreviewFrameState;

    explicit CoverFrameSceneBinder(QObject* parent = nullptr);

    // The live scene while the object exists, else null.
    QObject* liveChartScene() const { return m_liveScene.data(); }
    bool liveChartSceneBound() const { return !m_liveScene.isNull() && m_boundFrameState != nullptr; }
    FrameState* boundFrameState() const { return m_boundFrameState; }

    // Makes `scene` the live scene; null unbinds. The current scene again emits nothing.
    Q_INVOKABLE void bindLiveChartScene(QObject* scene);
    // Unbinds only when `scene` is the current live scene, so a replaced delegate
    // cannot unbind its successor.
    Q_INVOKABLE void unbindLiveChartScene(QObject* scene);
    // Not owned; the caller keeps it alive while bound.
    void setFrameState(FrameState* state);
    // Forgets both the scene and the frame state.
    void clearLiveChartScene();

Q_SIGNALS:
    void liveChartSceneChanged();
    void liveChartSceneBoundChanged();

private:
    struct Noted {
        QObject* scene;
        bool bound;
    };
    Noted note() const { return {m_liveScene.data(), liveChartSceneBound()}; }
    void emitChanges(const Noted& before);
    void dropDestroyedWatch();
    void onLiveChartSceneDestroyed();

    QPointer<QObject> m_liveScene;
    FrameState* m_boundFrameState = nullptr;
    QMetaObject::Connection m_destroyedWatch;
};

} // namespace vorlane::cover_export
