#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QGuiApplication;

namespace vorlane::app::entry {

// One "app_shutdown" line on the runtime channel: "action=<action>" and the
// trimmed detail when there is one.
void logShutdownEvent(const QString& action, const QString& detail);

// Editor-only evidence of a shutdown that does not complete: logs the last
// window closing, then a heartbeat every 250 ms (no limit) until the
// application is about to quit.
class LastWindowWatchdog : public QObject {
    Q_OBJECT
public:
    explicit LastWindowWatchdog(QGuiApplication& application);

    int heartbeatCount() const { return heartbeatCount_; }
    bool heartbeatRunning() const { return heartbeat_.isActive(); }
    // Milliseconds since the last window closed, -1 when none has.
    qint64 millisecondsSinceLastWindowClosed() const;

private:
    void onLastWindowClosed();
    void onHeartbeat();
    void onAboutToQuit();

    QGuiApplication& application_;
    bool lastWindowClosedSeen_ = false;
    qint32 heartbeatCount_ = 0;
    QElapsedTimer sinceLastWindowClosed_;
    QTimer heartbeat_;
};

} // namespace vorlane::app::entry
