/*
 * Logs how the application shuts down, from the last window closing to the quit signal. The
 * watchdog is driven by signals: lastWindowClosed starts the clock and the repeating timer, each
 * timeout logs a heartbeat, and aboutToQuit stops the timer. The timer needs a running event loop,
 * so heartbeats also show that the loop is still turning.
 */
#include "app/entry/ShutdownDiagnostics.h"

#include "app/entry/TopLevelWindows.h"
#include "common/Logging.h"

#include <QGuiApplication>
#include <QWindow>

namespace vorlane::app::entry {

namespace {

QString topLevelWindowCount()
{
    return QString::number(QGuiApplication::topLevelWindows().size());
}

} // namespace

void logShutdownEvent(const QString& action, const QString& detail)
{
    QString message = QStringLiteral("action=") + action;
    const QString trimmed = detail.trimmed();
    if (!trimmed.isEmpty())
        message += QLatin1Char(' ') + trimmed;
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("app_shutdown"), message);
}

LastWindowWatchdog::LastWindowWatchdog(QGuiApplication& application)
    : application_(application)
{
    heartbeat_.setInterval(250);
    heartbeat_.setSingleShot(false);
    connect(&application, &QGuiApplication::lastWindowClosed, this, &LastWindowWatchdog::onLastWindowClosed);
    connect(&heartbeat_, &QTimer::timeout, this, &LastWindowWatchdog::onHeartbeat);
    connect(&application, &QCoreApplication::aboutToQuit, this, &LastWindowWatchdog::onAboutToQuit);
}

qint64 LastWindowWatchdog::millisecondsSinceLastWindowClosed() const
{
    // An elapsed timer that was never started has no meaningful elapsed time, hence the check.
    return sinceLastWindowClosed_.isValid() ? sinceLastWindowClosed_.elapsed() : -1;
}

void LastWindowWatchdog::onLastWindowClosed()
{
    lastWindowClosedSeen_ = true;
    // The last window can close more than once, for example when a new one opens before the quit;
    // count and clock then start over.
    heartbeatCount_ = 0;
    sinceLastWindowClosed_.restart();
    // All values go into one arg() call, so a "%1" inside the windows text is not substituted
    // again.
    logShutdownEvent(QStringLiteral("last_window_closed"),
        QStringLiteral("quit_on_last_window_closed=%1 top_level_windows=%2 windows={%3}")
            .arg(QGuiApplication::quitOnLastWindowClosed() ? QStringLiteral("1") : QStringLiteral("0"),
                topLevelWindowCount(), describeTopLevelWindows()));
    heartbeat_.start();
}

void LastWindowWatchdog::onHeartbeat()
{
    if (!lastWindowClosedSeen_)
        return;
    ++heartbeatCount_;
    logShutdownEvent(QStringLiteral("last_window_closed_heartbeat"),
        QStringLiteral("count=%1 elapsed_ms=%2 closing_down=%3 top_level_windows=%4 windows={%5}")
            .arg(QString::number(heartbeatCount_), QString::number(millisecondsSinceLastWindowClosed()),
                QCoreApplication::closingDown() ? QStringLiteral("1") : QStringLiteral("0"), topLevelWindowCount(),
                describeTopLevelWindows()));
}

void LastWindowWatchdog::onAboutToQuit()
{
    heartbeat_.stop();
    // A quit that no window closing preceded logs after_last_window_closed_ms=-1.
    logShutdownEvent(QStringLiteral("about_to_quit"),
        QStringLiteral("after_last_window_closed_ms=%1 top_level_windows=%2 windows={%3}")
            .arg(QString::number(millisecondsSinceLastWindowClosed()), topLevelWindowCount(),
                describeTopLevelWindows()));
}

} // namespace vorlane::app::entry
