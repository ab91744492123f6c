/*
 * Settles Qt's platform and scene graph before an application object reads them, and finds out
 * whether the X display Qt would use can be reached. Both checks let an explicit choice on the
 * command line or in the environment win.
 */
#include "app/entry/WindowlessMode.h"

#include "platform/X11DisplayProbe.h"

#include <QQuickWindow>

#include <csignal>

namespace vorlane::app::entry {

bool needsOffscreenPlatform(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            return false;
    }
    // A variable holding only spaces counts as unset.
    return qEnvironmentVariable("QT_QPA_PLATFORM").trimmed().isEmpty()
        && qEnvironmentVariable("DISPLAY").trimmed().isEmpty()
        && qEnvironmentVariable("WAYLAND_DISPLAY").trimmed().isEmpty();
}

QString unreachableDisplay(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform")
            || argument == QLatin1String("-display") || argument == QLatin1String("--display"))
            return {};
    }
    // The platform's name, without the options after a colon.
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM").trimmed().section(QLatin1Char(':'), 0, 0);
    // An empty name or "xcb" goes on to the display check; "offscreen", for example, ends here.
    if ((!named.isEmpty() && named != QLatin1String("xcb"))
        || !qEnvironmentVariable("WAYLAND_DISPLAY").trimmed().isEmpty())
        return {};
    const QByteArray display = qgetenv("DISPLAY");
    // The probe comes last, after the cheaper checks, and only NoAnswer reports the display.
    if (display.trimmed().isEmpty() || platform::probeX11Display(display) != platform::X11DisplayAnswer::NoAnswer)
        return {};
    return QString::fromLocal8Bit(display);
}

void prepareWindowlessProcess(const QStringList& arguments)
{
    // With SIGPIPE ignored, writing to a closed pipe fails with EPIPE instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    if (needsOffscreenPlatform(arguments))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    useRhiSceneGraph();
}

void useRhiSceneGraph()
{
    QQuickWindow::setSceneGraphBackend(QStringLiteral("rhi"));
}

} // namespace vorlane::app::entry
