// A process that takes its own export root, for the tests of the root sweep:
//   hold  - takes the root, prints "root=<path>" and "ready=<0|1>", then answers
//           "ensure" lines with "ensure=<0|1>" until its input ends, and exits.
//   quit  - takes the root, registers a run folder (under three spellings) and
//           quits its event loop during the run; prints "run_dir_exists=<0|1>".

#include "common/Logging.h"
#include "export/video_export/ExportTempDirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

using namespace vorlane;
using namespace vorlane::video_export;

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    ExportTempDirRegistry& registry = exportTempDirRegistry();
    if (mode == QLatin1String("hold")) {
        const bool ready = ensureExportProcessRoot(registry);
        say(QStringLiteral("root=%1").arg(registry.rootPath));
        say(QStringLiteral("ready=%1").arg(ready ? 1 : 0));
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line == "ensure")
                say(QStringLiteral("ensure=%1").arg(ensureExportProcessRoot(registry) ? 1 : 0));
        }
        return 0;
    }
    if (mode == QLatin1String("quit")) {
        logging::LogSwitches::runtimeDebugOutput = true;
        if (!ensureExportProcessRoot(registry) || !ensureExportProcessRoot(registry))
            return 2;
        QTemporaryDir run(exportTempTemplate(QStringLiteral("task")));
        if (!run.isValid())
            return 3;
        registerActiveExportDir(registry, run.path());
        registerActiveExportDir(registry, run.path() + QLatin1Char('/'));
        registerActiveExportDir(registry, registry.rootPath + QStringLiteral("/./") + QDir(run.path()).dirName());
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        app.exec();
        say(QStringLiteral("run_dir_exists=%1").arg(QDir(run.path()).exists() ? 1 : 0));
        logging::flushAsyncLog(5000);
        return 0;
    }
    return 1;
}
