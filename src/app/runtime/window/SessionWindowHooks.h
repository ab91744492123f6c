#pragma once

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <functional>

class QQuickWindow;
class QWindow;

#include "app/services/sync/EditorFollowState.h"

namespace vorlane::runtime {

// The session's hooks on the main window: the application-wide key filter
// (pause-display hold key, touch-pad Control hold), the deferred stage media
// load after the window is shown, the empty editor follow state, and the close
// flow. GUI thread only.
class SessionWindowHooks : public QObject {
    Q_OBJECT

public:
    // What the hooks ask of the session. Empty callables count as "no" and do nothing.
    struct Ports {
        // The editor synchronisation's touch-pad Control hold and follow state;
        // empty while there is no editor synchronisation.
        std::function<void(bool)> setTouchPadControlHold;
        std::function<void(const EditorFollowState&)> setFollowState;
        // The hold shortcut; empty: the shortcut registry's "preview.pause_display_hold", Alt when unset.
        std::function<QKeySequence()> holdKey;
        // Setting "touch_pad_authoring_shortcut_enabled".
        std::function<bool()> touchPadShortcutEnabled;
        // The editor reported itself visible for the current difficulty and revision.
        std::function<bool()> editorReady;
        // Starts (true) or ends (false) the pause-display hold.
        std::function<void(bool)> setPauseDisplayHold;
        // The runtime's playback-follow flag.
        std::function<bool()> playbackFollow;
        // The application's focus window; QGuiApplication::focusWindow when empty.
        std::function<QWindow*()> focusWindow;
    };

    // The closing steps, in the order they run.
    struct ClosePorts {
        // Writes the autosave snapshot and answers whether the document may be left.
        std::function<void(std::function<void(bool mayLeave)>)> requestLeaveDocument;
        // Instead of the above when nobody can be asked: keeps unsaved changes
        // for the next start and answers whether there were any.
        std::function<bool()> keepUnsavedWork;
        std::function<void()> releaseCrashRecoveryFile;
        std::function<void()> removeSessionMarker;
        std::function<void()> persistSettings;
        std::function<void()> clearVideoExportWorkerState;
    };

    SessionWindowHooks(Ports ports, ClosePorts closePorts, QObject* parent = nullptr);
    ~SessionWindowHooks() override;

    // Filters the application's events while a window is attached; null detaches.
    void attachMainWindow(QObject* window);
    QObject* mainWindow() const { return m_mainWindow; }

    // Never swallows an event.
    bool eventFilter(QObject* watched, QEvent* event) override;


    // Publishes the cleared follow state to the editor synchronisation.
    void resetEditorFollowState();

    // Leaves the document and runs the closing steps; `done` gets whether the
    // shell may close (false when the user kept the document open).
    void requestShellClose(std::function<void(bool mayClose)> done);
    // The same end without the question, for a main window the window system
    // took away: unsaved changes are kept as a crash would keep them (autosave,
    // crash-recovery file and session marker), and only a chart with nothing
    // unsaved leaves no recovery behind.
    void closeShellUnasked();

private:
    QQuickWindow* quickMainWindow() const;
    bool focusCheck() const;
    bool commandsAllowed() const;
    void handleKey(QKeyEvent* event, bool press);
    bool finishShellClose(const QElapsedTimer& timer, bool keepRecovery = false);

    Ports m_ports;
    ClosePorts m_closePorts;
    QPointer<QObject> m_mainWindow;
    bool m_filtering = false;
};

} // namespace vorlane::runtime
