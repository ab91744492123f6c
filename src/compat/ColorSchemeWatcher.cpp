/*
 * Turns the application's ThemeChange events into one signal per burst, by way of a single-shot
 * timer.
 */
#include "compat/ColorSchemeWatcher.h"

#include <QCoreApplication>
#include <QEvent>

namespace vorlane::compat {

ColorSchemeWatcher::ColorSchemeWatcher(QObject* parent)
    : QObject(parent)
{
    m_coalesce.setSingleShot(true);
    // Zero fires on the next event-loop turn; each start() restarts the same timer, so five
    // windows' events still give one signal.
    m_coalesce.setInterval(0);
    connect(&m_coalesce, &QTimer::timeout, this, &ColorSchemeWatcher::changed);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ColorSchemeWatcher::~ColorSchemeWatcher()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool ColorSchemeWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ThemeChange)
        m_coalesce.start();
    return QObject::eventFilter(watched, event);
}

} // namespace vorlane::compat
