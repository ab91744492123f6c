#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWindow;

namespace vorlane::ui {

// Tells when the window system destroys a window's native window behind the
// program's back: another client destroyed it (a desktop session ending, a
// window closed from outside), while Qt keeps the window as if it were still
// there. A native window the program destroys or replaces itself does not
// count. X11 only; on other window systems it never fires. GUI thread only.
class NativeWindowLossWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit NativeWindowLossWatch(QWindow* window, QObject* parent = nullptr);
    ~NativeWindowLossWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // Once, on the event-loop turn after the one that reported the loss.
    void nativeWindowLost();

private:
    QPointer<QWindow> m_window;
    bool m_lost = false;
};

} // namespace vorlane::ui
