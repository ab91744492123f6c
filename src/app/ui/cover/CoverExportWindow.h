#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

class QQmlApplicationEngine;
class QQuickWindow;
class QWindow;

namespace vorlane {
class ExportEngine;
class PlaybackControl;
class UiRequestService;
} // namespace vorlane

namespace vorlane::ui {

class CoverExportSession;
class PlatformChrome;
class ShortcutModel;
class WindowChrome;
class WorkbenchSettings;

// The cover editor's top-level window beside the main window: it owns the
// cover session, a request service and window chrome of its own and the QML
// engine that shows Vorlane.UI's CoverExportWindow. A close waits while the
// session is busy; the object deletes itself once closed. GUI thread only.
class CoverExportWindow : public QObject {
    Q_OBJECT

public:
    // `playbackControlSlot` is the service container's slot of the editor
    // preview's transport, read when a cover is exported.
    CoverExportWindow(ExportEngine* exportEngine, PlaybackControl* const* playbackControlSlot,
        WorkbenchSettings& preferences, ShortcutModel& shortcuts, const QIcon& icon, QObject* parent = nullptr);
    ~CoverExportWindow() override;

    // Builds the window for the difficulty and shows it on the screen of
    // `parentWindow`; false when the QML gave no window.
    bool open(QWindow* parentWindow, int difficultyId);
    // The module and type `open` loads; tests point it elsewhere.
    void setRootComponent(const QString& uri, const QString& typeName);
    // Restores a minimised window and brings it forward.
    void raise();
    // Follows the chart: applied now, or once the session is no longer busy
    // (the last request wins); ignored after a close was requested.
    void requestDifficulty(int difficultyId);
    // Hides the window, ends the page session and deletes this object later;
    // while the session is busy it only records the request.
    Q_INVOKABLE void close();

    CoverExportSession* session() const { return m_session; }
    UiRequestService* uiRequests() const { return m_uiRequests; }
    QQuickWindow* window() const;
    bool closeRequested() const { return m_closeRequested; }

private:
    void onSessionBusyChanged();
    void finishClose();

    WorkbenchSettings& m_preferences;
    ShortcutModel& m_shortcuts;
    QIcon m_icon;
    PlatformChrome* m_platform = nullptr;
    WindowChrome* m_windowChrome = nullptr;
    UiRequestService* m_uiRequests = nullptr;
    CoverExportSession* m_session = nullptr;
    QQmlApplicationEngine* m_engine = nullptr;
    QPointer<QQuickWindow> m_quickWindow;
    bool m_closeRequested = false;
    bool m_difficultyRequestPending = false;
    int m_pendingDifficultyId = 0;
    QString m_rootUri = QStringLiteral("Vorlane.UI");
    QString m_rootType = QStringLiteral("CoverExportWindow");
};

} // namespace vorlane::ui
