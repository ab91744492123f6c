#include "app/entry/CliVideoExport.h"
#include "app/entry/GraphicsBackendChoice.h"
#include "app/entry/StartupArguments.h"
#include "app/entry/StartupTexts.h"
#include "app/entry/WindowlessMode.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickStyle>
#include <QSurfaceFormat>

#include <cstdio>
#include <memory>

using namespace vorlane::app::entry;

namespace {

const char kApplicationVersion[] = "2.1.0";

void writeErrorLine(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// The editor. Its UI bootstrap (services, windows, event loop) is not part of
// this build, so the start ends as a failed bootstrap start does.
int runEditor(QGuiApplication&, const QIcon&, const QString&)
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    writeErrorLine(startupText("startup.qml_failed"));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList arguments = processArguments(argc, argv);
    const StartupModes modes = startupModesFromArguments(arguments);
    const QString startupChartPath =
        modes.headless() ? QString() : startupChartPathFromArguments(arguments, QDir::currentPath());
    if (modes.headless())
        prepareWindowlessProcess(arguments);

    QSurfaceFormat surfaceFormat = QSurfaceFormat::defaultFormat();
    surfaceFormat.setSwapBehavior(QSurfaceFormat::TripleBuffer);
    surfaceFormat.setSwapInterval(1);
    QSurfaceFormat::setDefaultFormat(surfaceFormat);

    auto application = std::make_unique<QGuiApplication>(argc, argv);

    const GraphicsBackendDecision graphics = decideGraphicsBackend(arguments, modes.headless(), false);
    Q_UNUSED(graphics);

    QCoreApplication::setApplicationName(QStringLiteral("Vorlane"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kApplicationVersion));
    auto windowIcon = std::make_unique<QIcon>(QStringLiteral(":/icons/app.png"));
    QGuiApplication::setWindowIcon(*windowIcon);

    int exitCode = 0;
    QString errorText;
    if (modes.workerMode) {
        exitCode = runCliVideoExportWorker(*application, errorText);
        if (exitCode != 0 && !errorText.trimmed().isEmpty())
            writeErrorLine(startupText("cli.worker_error").arg(errorText));
    } else if (modes.exportMode) {
        exitCode = runCliVideoExport(*application, errorText);
        if (exitCode != 0 && !errorText.trimmed().isEmpty())
            writeErrorLine(startupText("cli.argument_error").arg(errorText));
    } else {
        exitCode = runEditor(*application, *windowIcon, startupChartPath);
    }

    windowIcon.reset();
    application.reset();
    return exitCode;
}
