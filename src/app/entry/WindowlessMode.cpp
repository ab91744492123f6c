#include "app/entry/WindowlessMode.h"

#include <QQuickWindow>

#include <csignal>

namespace vorlane::app::entry {

bool needsOffscreenPlatform(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            return false;
    }
    return qEnvironmentVariable("QT_QPA_PLATFORM").trimmed().isEmpty()
        && qEnvironmentVariable("DISPLAY").trimmed().isEmpty()
        && qEnvironmentVariable("WAYLAND_DISPLAY").trimmed().isEmpty();
}

void prepareWindowlessProcess(const QStringList& arguments)
{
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
