/*
 * Brings the process up in a fixed order and then runs one of three modes: the editor window, the
 * command line's video export or that export's worker. Whatever can stop the start without Qt's
 * application object is settled first: text that cannot be decoded, help and version requests, a
 * missing display. After that QGuiApplication is built, the language and font are applied, and the
 * chosen mode runs. Beacon lines are written along the way, so the last one tells how far a start
 * came. StartupModes, read once from the arguments, steers the branches from there on.
 */
#include "app/entry/ApplicationIcon.h"
#include "app/entry/CliVideoExport.h"
#include "app/entry/CliVideoExportWorker.h"
#include "app/entry/DebugOutputSwitches.h"
#include "app/entry/DisplayLossExit.h"
#include "app/entry/GraphicsBackendChoice.h"
#include "app/entry/PrivateXDisplay.h"
#include "app/entry/SceneGraphEnvironment.h"
#include "app/entry/ShutdownDiagnostics.h"
#include "app/entry/StartupArguments.h"
#include "app/entry/StartupInfo.h"
#include "app/entry/StartupStopwatch.h"
#include "app/entry/StartupTexts.h"
#include "app/entry/StopSignalWatch.h"
#include "app/entry/UiFont.h"
#include "app/entry/WindowlessMode.h"
#include "app/entry/X11GeometryGuard.h"
#include "app/ui/bootstrap/Bootstrap.h"
#include "app/ui/qml/VorlaneQmlImports.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/UiLanguage.h"
#include "app/ui/settings/UiLanguageProvider.h"
#include "app/ui/settings/host/SettingsEncoderProbeCache.h"
#include "audio/bass/BassPreviewAudioBackend.h"
#include "common/ApplicationVersion.h"
#include "common/CrashRecovery.h"
#include "common/FlagText.h"
#include "common/GuiHangWatchdog.h"
#include "common/HeapPolicy.h"
#include "common/Logging.h"
#include "common/OperationScope.h"
#include "common/ProcessIdentity.h"
#include "common/ResourceGauge.h"
#include "common/SessionMarkers.h"
#include "common/StartupBeacon.h"
#include "common/StartupDiagnostics.h"
#include "core/chart/parser/SimaiParser.h"
#include "platform/DpiAwareness.h"
#include "platform/EmulationProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickStyle>
#include <QSurfaceFormat>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace vorlane::app::entry;
using vorlane::kApplicationVersion;
using vorlane::logging::appendStartupBeaconLine;
using vorlane::logging::endStartupBeacon;
using vorlane::logging::LogChannel;
using vorlane::logging::LogSwitches;

namespace {

// Sends one message to stderr in the local 8-bit encoding. The byte count is passed along, so
// nothing depends on a terminator, and the flush puts the text out before the caller returns its
// exit code.
void writeErrorLine(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// The chart path the mode takes in the working folder, or empty: the editor's
// chart argument or the export's "--chart" when relative; the worker takes none.
QString relativeChartArgument(const QStringList& arguments, const StartupModes& modes)
{
    if (modes.workerMode)
        return {};
    const QString chart = modes.exportMode ? cliChartPathArgument(arguments) : startupChartArgument(arguments);
    // "song/chart.txt" is returned as it stands, while "/song/chart.txt" and a missing argument
    // both give an empty string, which tells main that the working folder does not matter.
    return !chart.isEmpty() && QDir::isRelativePath(chart) ? chart : QString();
}

// The editor: the UI bootstrap builds the services and the window, then the one
// GUI event loop runs until the shell has closed.
int runEditor(
    QGuiApplication& application, const QIcon& windowIcon, const QString& startupChartPath, StartupStopwatch& stopwatch)
{
    // The export and worker branches of main do not come through here, so this call is made for
    // the editor alone.
    vorlane::crash_recovery::setSessionMarkersEnabled(true);
    prepareX11GeometryGuard();
    // Until the bootstrap is gone; the application outlives it.
    const DisplayLossExit displayLoss;
    vorlane::runtime::installEncoderProbeCache();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // Made ahead of the bootstrap and read again after bootstrap.reset(), because the shutdown
    // line reports how long ago the last window closed.
    const auto watchdog = std::make_unique<LastWindowWatchdog>(application);
    appendStartupBeaconLine("phase=before_qml_ui_bootstrap_start");
    auto bootstrap = std::make_unique<vorlane::ui::Bootstrap>(windowIcon);
    // Lives until the function returns, longer than the bootstrap. That is fine for the connection
    // below: the bootstrap is its receiver, so Qt drops it when the bootstrap is destroyed.
    const StopSignalWatch stopSignals;
    QObject::connect(
        &stopSignals, &StopSignalWatch::stopRequested, bootstrap.get(), &vorlane::ui::Bootstrap::endOnStopSignal);
    // A failed start does not enter the event loop. The bootstrap is destroyed here while the
    // application object still exists, and 1 becomes the exit code of the process.
    if (!bootstrap->start(startupChartPath)) {
        appendStartupBeaconLine("phase=qml_ui_bootstrap_failed");
        writeErrorLine(startupText("startup.qml_failed"));
        bootstrap.reset();
        return 1;
    }
    stopwatch.mark(QStringLiteral("qml_ui_bootstrap_started"));
    appendStartupBeaconLine("phase=qml_ui_bootstrap_started");
    // A zero timer fires on the first pass of the event loop, so the mark shows when the loop
    // really began to turn. The stopwatch is captured by reference; it belongs to main and
    // outlives the loop.
    QTimer::singleShot(0, &application, [&stopwatch] {
        stopwatch.mark(QStringLiteral("event_loop_first_tick"));
        appendStartupBeaconLine("phase=event_loop_first_tick");
    });
    QElapsedTimer sinceEventLoopStart;
    sinceEventLoopStart.start();
    appendStartupBeaconLine("phase=entering_event_loop");
    const int exitCode = QGuiApplication::exec();

    // The window and the services go while the application object and the log still exist. The
    // elapsed time written next is taken after this, so it covers the loop's run and this teardown
    // together.
    bootstrap.reset();
    vorlane::logging::writeStepLine(LogChannel::Runtime, QStringLiteral("app_shutdown"),
        QStringLiteral("event_loop_exit"), sinceEventLoopStart.elapsed(),
        QStringLiteral("exit_code=%1 after_last_window_closed_ms=%2")
            .arg(exitCode)
            .arg(watchdog->millisecondsSinceLastWindowClosed()));
    QElapsedTimer teardownTimer;
    teardownTimer.start();
    vorlane::logging::writeStepLine(LogChannel::Runtime, QStringLiteral("app_shutdown"),
        QStringLiteral("post_exec_object_teardown"), teardownTimer.isValid() ? teardownTimer.elapsed() : -1,
        QStringLiteral("top_level_windows=%1").arg(QGuiApplication::topLevelWindows().size()));
    // main stops the watchdog once more for the modes that do not pass through here, so in the
    // editor this call is made twice and has to stand a repeat. The log is shut down after it,
    // when this function has written its last line.
    vorlane::diag::stopGuiHangWatchdog();
    vorlane::logging::shutdownAsyncLog();
    return exitCode;
}

} // namespace

// Returns 2 when the environment, an argument or the working folder is not text, and 1 when the
// editor has no usable display or the export's private display did not start. A help or version
// request returns its own answer, and otherwise the result comes from the mode that ran.
int main(int argc, char** argv)
{
    vorlane::keepFreedHeapForReuse();
    // Every folder the environment names is read as text before the first one
    // (the log folder) is made: decoded, it would name another folder.
    if (const char* variable = firstUndecodableFolderVariable()) {
        writeErrorLine(startupText("startup.environment_not_text")
                           .arg(QString::fromLatin1(variable), shownRawArgument(qgetenv(variable).constData())));
        // No beacon line has been written at this point, so this return has no endStartupBeacon,
        // unlike the early returns further down.
        return 2;
    }
    vorlane::logging::initEarlyLogging(kApplicationVersion);
    // No vectored exception handlers on this platform; fatal signals are the
    // crash handler's.
    appendStartupBeaconLine("phase=veh_skipped reason=unsupported_platform");
    runStartupDiagnostics();
    {
        int error = 0;
        // The outcome is written to the beacon and nothing else here depends on it: the start goes
        // on whether or not the call succeeded.
        const bool disabled = vorlane::preview_audio::disableBassDefaultDeviceTracking(&error);
        char line[96];
        std::snprintf(line, sizeof line, "phase=bass_default_device_entry disabled=%d err=%d", disabled ? 1 : 0, error);
        appendStartupBeaconLine(line);
    }

    appendStartupBeaconLine("phase=pre_mc_op");
    // A local of main, so its destructor runs on every return from here on, the early ones
    // included.
    const vorlane::logging::OperationScope mainScope("main");
    vorlane::preview_audio::installPreviewAudioBackendProvider(vorlane::preview_audio::bassPreviewAudioBackendProvider());

    // Negative hi-speed values are accepted unless the switch rejects them.
    vorlane::simai::setNegativeHiSpeedAllowed(!envFlagEnabled("VORLANE_PREVIEW_REJECT_NEGATIVE_HS"));

    appendStartupBeaconLine("phase=before_crash_recovery_install");
    // The switch comes from the environment because the arguments have not been parsed yet at this
    // point.
    if (envFlagEnabled("VORLANE_SKIP_CRASH_HANDLER")) {
        appendStartupBeaconLine("phase=crash_recovery_skipped");
    } else {
        vorlane::crash_recovery::install();
        appendStartupBeaconLine("phase=after_crash_recovery_install");
    }

    // On Windows the awareness has to be chosen before the process makes its first window, so this
    // runs well ahead of QGuiApplication.
    const vorlane::platform::DpiAwarenessResult dpi = vorlane::platform::setPerMonitorDpiAwareness();
    if (dpi.supported) {
        char line[128];
        // The error is printed as 0 on success, whatever dpi.error holds, so a non-zero err in the
        // beacon goes with ok=0.
        std::snprintf(line, sizeof line, "phase=dpi_aware_set ok=%d err=%lu", dpi.ok ? 1 : 0, dpi.ok ? 0ul : dpi.error);
        appendStartupBeaconLine(line);
    } else {
        appendStartupBeaconLine("phase=dpi_aware_skipped reason=unsupported_platform");
    }

    // Taken from argc and argv because QCoreApplication::arguments() needs the application object,
    // which is built much later.
    const QStringList arguments = processArguments(argc, argv);
    const StartupModes modes = startupModesFromArguments(arguments);
    // Answered before any display is needed or a mode starts.
    if (const StartupInfoRequest info = startupInfoRequest(arguments); info != StartupInfoRequest::None) {
        appendStartupBeaconLine(info == StartupInfoRequest::Help ? "phase=help_requested" : "phase=version_requested");
        const int answered = answerStartupInfoRequest(argc, argv, modes, info, QString::fromLatin1(kApplicationVersion));
        endStartupBeacon();
        return answered;
    }
    // Every argument is read as text: one that is not could only name another file.
    if (const int undecodable = firstUndecodableArgument(argc, argv); undecodable > 0) {
        appendStartupBeaconLine("phase=argument_not_text");
        // Reached for an index above 0 only, so the program's own name in argv[0] does not stop a
        // start. The message is made from the raw bytes, since decoding is what failed.
        writeErrorLine(startupText("startup.argument_not_text").arg(shownRawArgument(argv[undecodable])));
        endStartupBeacon();
        return 2;
    }
    // So is the working folder a relative chart path is taken in.
    if (const QString relative = relativeChartArgument(arguments, modes); !relative.isEmpty()) {
        // Tested for a relative chart path alone: with an absolute one, a working folder that
        // cannot be decoded does not matter and the start goes on.
        if (const QByteArray folder = workingFolderBytes(); isUndecodable(folder)) {
            appendStartupBeaconLine("phase=working_folder_not_text");
            writeErrorLine(
                startupText("startup.working_folder_not_text").arg(shownRawArgument(folder.constData()), relative));
            endStartupBeacon();
            return 2;
        }
    }
    // runEditor is the one user of this path, so the headless modes leave it empty and read their
    // own arguments.
    const QString startupChartPath
        = modes.headless() ? QString() : startupChartPathFromArguments(arguments, QDir::currentPath());
    // A display nobody serves is as good as none, on which Qt's platform
    // plug-in would abort the process.
    const QString unreachable = needsOffscreenPlatform(arguments) ? QString() : unreachableDisplay(arguments);
    // The command line's export renders on a private screen where none is set;
    // it goes after the application object.
    std::unique_ptr<PrivateXDisplay> exportDisplay;
    // A headless mode carries on without the user's display. The editor cannot, and stops with 1
    // both when there is no display and when the one named does not answer, with a different
    // message for each.
    if (modes.headless()) {
        if (!unreachable.isEmpty()) {
            appendStartupBeaconLine("phase=display_unreachable");
            // Cleared before the private display is started and the windowless set-up runs, so
            // that these, and child processes that inherit the environment, see no display instead
            // of one that does not answer.
            qunsetenv("DISPLAY");
        }
        if (modes.exportMode && !modes.workerMode) {
            // A null result means that no private display was made and the export goes on. One
            // that was made but is not running is kept, and is reported once the interface
            // language has been applied.
            exportDisplay = startCliExportDisplay(arguments);
            if (exportDisplay)
                appendStartupBeaconLine(
                    exportDisplay->isRunning() ? "phase=private_display_started" : "phase=private_display_failed");
        }
        // Qt picks its platform plug-in while QGuiApplication is constructed, so the process has
        // to be prepared before that.
        prepareWindowlessProcess(arguments);
    } else if (needsOffscreenPlatform(arguments)) {
        // Qt's platform plug-in would abort the process without a display.
        appendStartupBeaconLine("phase=no_display");
        writeErrorLine(startupText("startup.no_display"));
        endStartupBeacon();
        return 1;
    } else if (!unreachable.isEmpty()) {
        appendStartupBeaconLine("phase=display_unreachable");
        writeErrorLine(startupText("startup.display_unreachable").arg(unreachable));
        endStartupBeacon();
        return 1;
    }
    appendStartupBeaconLine("phase=after_args_parsed");

    LogSwitches::debugMode = modes.debugMode;
    applyDebugOutputSwitches();
    appendStartupBeaconLine(modes.debugMode ? "phase=debug_mode_set debug=1" : "phase=debug_mode_set debug=0");

    if (modes.debugMode) {
        appendStartupBeaconLine("phase=before_trim_debug_logs");
        // Old logs are trimmed before this session writes its headers, so the new lines go into
        // logs that are already short.
        vorlane::logging::trimDebugLogs();
        appendStartupBeaconLine("phase=after_trim_debug_logs");
        vorlane::logging::logSessionStart();
        if (LogSwitches::startupTiming) {
            appendStartupBeaconLine("phase=before_init_startup_timing");
            vorlane::logging::writeStartupSessionHeader();
            appendStartupBeaconLine("phase=after_init_startup_timing");
        }
    }

    appendStartupBeaconLine("phase=before_env_var_parse");
    // Qt Quick reads its scene graph variables when it starts up, so they have to be in place
    // before the first window. The returned switches are used again for the log and for the
    // graphics backend decision.
    const SceneGraphSwitches sceneGraph = applySceneGraphEnvironment();
    if (LogSwitches::runtimeDebugOutput) {
        appendStartupBeaconLine("phase=before_first_runtime_log_append");
        vorlane::logging::writeLogLine(
            LogChannel::Runtime, QStringLiteral("startup/qt_config"), sceneGraphConfigMessage(sceneGraph));
        appendStartupBeaconLine("phase=after_first_runtime_log_append");
    }

    appendStartupBeaconLine("phase=before_startup_timer_init");
    // Times count from here and not from the top of main: the argument and display checks above
    // are not in them.
    StartupStopwatch stopwatch;
    stopwatch.start();
    stopwatch.mark(QStringLiteral("process_entry"));

    // Two separate answers: available says whether the platform could be asked, emulated what it
    // replied. In main they change log lines and nothing else.
    const vorlane::platform::EmulationProbeResult emulation = vorlane::platform::probeArm64Emulation();
    if (emulation.available) {
        appendStartupBeaconLine("phase=before_arm64_probe");
        if (emulation.emulated) {
            vorlane::logging::logStartupStage(QStringLiteral("arm64_emulation_detected"), stopwatch.elapsed(), 0);
            vorlane::logging::writeLogLine(LogChannel::Runtime, QStringLiteral("startup/preview_path"),
                QStringLiteral("reason=arm64_windows_emulation"));
        }
        appendStartupBeaconLine("phase=after_arm64_probe");
    } else {
        appendStartupBeaconLine("phase=arm64_probe_skipped reason=unsupported_platform");
    }

    // The default format applies to windows created afterwards, so it is set before the
    // application and its first window. Starting from the current default keeps the fields that
    // are not touched here, and an interval of 1 ties buffer swaps to the display's refresh.
    QSurfaceFormat surfaceFormat = QSurfaceFormat::defaultFormat();
    surfaceFormat.setSwapBehavior(QSurfaceFormat::TripleBuffer);
    surfaceFormat.setSwapInterval(1);
    QSurfaceFormat::setDefaultFormat(surfaceFormat);
    stopwatch.mark(QStringLiteral("surface_format_ready"));

    appendStartupBeaconLine("phase=before_qapplication_construct");
    // Held by pointer so that it can be destroyed at a chosen point near the end of main.
    // QGuiApplication keeps referring to argc and argv, which live as long as main does.
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    vorlane::diag::installGuiHangWatchdog(application.get());
    vorlane::diag::startResourceGauge(application.get());
    appendStartupBeaconLine("phase=after_qapplication_construct");

    // Qt Quick fixes its graphics API with the first window, so the decision has to fall before a
    // mode creates one.
    const GraphicsBackendDecision graphics
        = decideGraphicsBackend(arguments, modes.headless(), sceneGraph.qsgFullDisable);
    stopwatch.mark(QStringLiteral("qapplication_constructed"));
    logGraphicsBackendDecision(graphics, modes.exportMode, modes.workerMode);

    logProcessIdentity(QStringLiteral("boot"));
    setAppUserModelId();
    QCoreApplication::setApplicationName(QStringLiteral("Vorlane"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kApplicationVersion));
    // A QIcon can hold pixmaps, which need a living QGuiApplication. The pointer lets the icon be
    // released by hand before the application is.
    auto windowIcon = std::make_unique<QIcon>(applicationIcon());
    QGuiApplication::setWindowIcon(*windowIcon);
    stopwatch.mark(QStringLiteral("gui_application_ready"));

    applyUiFont(vorlane::app_preferences::effectiveUiLanguage());
    stopwatch.mark(QStringLiteral("ui_font_ready"));
    vorlane::LocaleService::instance()->applyEffectiveLanguage();
    stopwatch.mark(QStringLiteral("ui_locale_ready"));

    // Every mode answers the interface language to code outside the settings layer.
    vorlane::app_preferences::installEffectiveUiLanguageProvider();

    int exitCode = 0;
    QString errorText;
    // The worker is tested first, so when both modes are set the process acts as the worker. That
    // matches the display step above, which starts no private display for it.
    if (modes.workerMode) {
        exitCode = runCliVideoExportWorker(*application, errorText);
        // The exit code alone decides success. A failure with a blank error text prints nothing
        // here, so the caller is left with the code.
        if (exitCode != 0 && !errorText.trimmed().isEmpty())
            writeErrorLine(startupText("cli.worker_error").arg(errorText));
    } else if (modes.exportMode && exportDisplay && !exportDisplay->isRunning()) {
        // The export is not attempted on a display that failed to start; this message stands in
        // for its own error report.
        writeErrorLine(cliExportDisplayFailureText(*exportDisplay, unreachable));
        exitCode = 1;
    } else if (modes.exportMode) {
        exitCode = runCliVideoExport(*application, errorText);
        if (exitCode != 0 && !errorText.trimmed().isEmpty())
            writeErrorLine(startupText("cli.argument_error").arg(errorText));
    } else {
        exitCode = runEditor(*application, *windowIcon, startupChartPath, stopwatch);
    }

    // The translator and the icon both need the application object, so they go before
    // application.reset(). The beacon is closed last and so covers the application's destruction
    // too.
    vorlane::LocaleService::instance()->removeTranslator();
    windowIcon.reset();
    vorlane::diag::stopGuiHangWatchdog();
    application.reset();
    endStartupBeacon();
    return exitCode;
}
