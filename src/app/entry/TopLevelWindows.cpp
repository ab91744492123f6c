/*
 * Condenses the application's top-level windows, hidden ones included, into one line of text.
 */
#include "app/entry/TopLevelWindows.h"

#include <QGuiApplication>
#include <QWindow>

namespace vorlane::app::entry {

QString describeTopLevelWindows()
{
    QStringList parts;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow* window : windows) {
        const QMetaObject* meta = window->metaObject();
        const QString className = meta ? QString::fromLatin1(meta->className()) : QStringLiteral("unknown");
        // Trimmed first, so a title of spaces alone also prints as (empty).
        const QString title = window->title().trimmed();
        // The arg() overload with several values replaces them in one pass, so a title containing
        // "%1" stays intact.
        parts.append(QStringLiteral("%1(vis=%2 title=%3)")
                         .arg(className, window->isVisible() ? QStringLiteral("1") : QStringLiteral("0"),
                             title.isEmpty() ? QStringLiteral("(empty)") : title));
    }
    return parts.join(QLatin1String("; "));
}

} // namespace vorlane::app::entry
