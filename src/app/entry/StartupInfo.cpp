/*
 * Answers help and version requests on standard output, using a core application that needs no
 * display. startupInfoRequest() finds the request, and answerStartupInfoRequest() applies the
 * language before it builds any text. That order matters because qtTrId() looks a text up when it
 * is called and returns the bare id when no translation is installed.
 */
#include "app/entry/StartupInfo.h"

#include "app/entry/CliCommon.h"
#include "app/entry/CliVideoExport.h"
#include "app/entry/CliVideoExportWorker.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocumentStore.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace vorlane::app::entry {

namespace {

QString editorHelpText()
{
    const QList<QCommandLineOption> options = infoCliOptions() + commonCliOptions()
        + QList<QCommandLineOption> { QCommandLineOption(u"rhi"_s, qtTrId("cli.editor.rhi"), u"api"_s),
              QCommandLineOption(u"export-video"_s, qtTrId("cli.editor.export_video")),
              QCommandLineOption(u"export-video-worker"_s, qtTrId("cli.worker.run")) };
    return cliHelpText(qtTrId("cli.editor.description"), options,
        { CliPositionalArgument { u"chart"_s, qtTrId("cli.editor.chart"), u"[chart]"_s } });
}

void writeOut(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    // Written by size and flushed at once, so the text is out before the caller goes on.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

StartupInfoRequest startupInfoRequest(const QStringList& arguments)
{
    // The first request wins, so "-v -h" asks for the version. Arguments after "--" are not
    // examined.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == "--"_L1)
            break;
        if (argument == "-h"_L1 || argument == "--help"_L1)
            return StartupInfoRequest::Help;
        if (argument == "-v"_L1 || argument == "--version"_L1)
            return StartupInfoRequest::Version;
        // Skips the value: in "--rhi -h" the "-h" belongs to "--rhi" and no help is requested.
        if (optionTakesSeparateValue(argument))
            ++i;
    }
    return StartupInfoRequest::None;
}

QString startupHelpText(const StartupModes& modes)
{
    // Tested first, so the worker's help is shown when both mode options are given.
    if (modes.workerMode)
        return cliVideoExportWorkerHelpText();
    if (modes.exportMode)
        return cliVideoExportHelpText();
    return editorHelpText();
}

int answerStartupInfoRequest(
    int argc, char** argv, const StartupModes& modes, StartupInfoRequest request, const QString& version)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"Vorlane"_s);
    QCoreApplication::setApplicationVersion(version);
    // The language is read from the settings, which an answer never writes.
    app_preferences::PreferencesDocumentStore::instance().leaveFileUntouched();
    LocaleService::instance()->applyEffectiveLanguage();
    if (request == StartupInfoRequest::Version)
        writeOut(u"%1 %2\n"_s.arg(QCoreApplication::applicationName(), version));
    else
        writeOut(startupHelpText(modes));
    // Done while the local application object still exists; it is destroyed on return.
    LocaleService::instance()->removeTranslator();
    return 0;
}

} // namespace vorlane::app::entry
