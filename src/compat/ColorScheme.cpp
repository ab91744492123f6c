/*
 * Asks Qt whether the platform is light or dark and maps the answer to the local enum, through the
 * public style hints from Qt 6.5 on and the private platform theme before.
 */
#include "compat/ColorScheme.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtGlobal>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>
#endif

namespace vorlane::compat {

ColorScheme systemColorScheme()
{
    // The cast gives null for a missing instance as well as for a plain QCoreApplication, so both
    // leave before any GUI state is read.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ColorScheme::Unknown;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const QStyleHints* hints = QGuiApplication::styleHints();
    if (!hints)
        return ColorScheme::Unknown;
    switch (hints->colorScheme()) {
    case Qt::ColorScheme::Light:
        return ColorScheme::Light;
    case Qt::ColorScheme::Dark:
        return ColorScheme::Dark;
    default:
        return ColorScheme::Unknown;
    }
#else
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    if (!theme)
        return ColorScheme::Unknown;
    switch (theme->appearance()) {
    case QPlatformTheme::Appearance::Light:
        return ColorScheme::Light;
    case QPlatformTheme::Appearance::Dark:
        return ColorScheme::Dark;
    default:
        return ColorScheme::Unknown;
    }
#endif
}

} // namespace vorlane::compat
