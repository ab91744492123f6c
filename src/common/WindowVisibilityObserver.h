#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QWindow>

namespace vorlane::app::window_diag {

// Logs every change of a window's visibility, exposure or window state on the runtime
// channel ("window/visibility"), with how long it was hidden or covered when it shows
// again. It only watches: events pass on unchanged. Lives as the window's child.
class WindowVisibilityObserver : public QObject {
public:
    WindowVisibilityObserver(QWindow* window, const QString& surfaceName);
    ~WindowVisibilityObserver() override;

    void recordTransition(const char* reason, QWindow::Visibility visibility);
    void onWindowEvent(const char* reason);
    void onVisibilityChanged(QWindow::Visibility visibility);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow* window_;
    QString surfaceName_;
    QWindow::Visibility lastVisibility_;
    Qt::WindowStates lastWindowStates_;
    bool lastExposed_ = false;
    bool hidden_ = false;
    QElapsedTimer hiddenTimer_;
};

// Installs one observer per window while runtime debug output is on; returns it, or
// the argument itself when nothing was installed.
QObject* installWindowVisibilityObserver(QObject* window, const QString& surfaceName);

void logGraphicsPersistence(const QString& surfaceName, bool persistentGraphics, bool persistentSceneGraph);

QString describeTransition(const QString& surfaceName, QWindow::Visibility from, QWindow::Visibility to, bool exposed,
    bool active, Qt::WindowStates states, qint64 hiddenMs);
QString visibilityName(int visibility);
QString windowStatesText(Qt::WindowStates states);
void logVisibilityLine(const QString& text);

} // namespace vorlane::app::window_diag
