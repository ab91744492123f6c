/*
 * Runs a chart's video export from the command line without a window. One option table serves the
 * help text, the full parse and the lookup of the chart path, so all three know the same
 * spellings. The full parse fills the caller's settings only once every value has passed, and with
 * null outputs it acts as a dry run that decides whether a private display is worth starting. The
 * run itself parses again, exports through an editor session and returns 0 for success, 1 for
 * failure, 2 for refused arguments, or the termination watch's code when a signal interrupted a
 * failed export.
 */
#include "app/entry/CliVideoExport.h"

#include "app/entry/CliCommon.h"
#include "app/entry/ExportTerminationWatch.h"
#include "app/entry/PrivateXDisplay.h"
#include "app/entry/WindowlessMode.h"
#include "app/runtime/Session.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/host/SettingsEncoderProbeCache.h"
#include "common/Logging.h"
#include "common/OperationScope.h"
#include "export/video_export/ExportLimits.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace vorlane::app::entry {

namespace {

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// The options of the mode, in the order they are registered.
struct ExportOptions {
    // Descriptions are translated while an instance is built. A table created before the
    // translator is installed would show the bare text ids, which is why each user builds its own.
    QCommandLineOption run { u"export-video"_s, qtTrId("cli.video_export.run") };
    QCommandLineOption chart { { u"chart"_s, u"chart-path"_s }, qtTrId("cli.video_export.chart_path"), u"path"_s };
    QCommandLineOption difficulty { { u"d"_s, u"difficulty"_s }, qtTrId("cli.video_export.difficulty"), u"difficulty"_s,
        u"MAS"_s };
    QCommandLineOption resolution { { u"r"_s, u"resolution"_s }, qtTrId("cli.video_export.resolution"), u"size"_s,
        u"1080"_s };
    QCommandLineOption fps { { u"f"_s, u"fps"_s }, qtTrId("cli.video_export.fps"), u"fps"_s, u"60"_s };
    QCommandLineOption output { { u"o"_s, u"output"_s }, qtTrId("cli.video_export.output"), u"path"_s };
    QCommandLineOption start { u"start"_s, qtTrId("cli.video_export.start"), u"seconds"_s, u"0"_s };
    // No default here: the parse asks isSet() to tell a missing duration from a given one. Options
    // with a default can be read through value() directly, as it falls back to that text.
    QCommandLineOption duration { u"duration"_s, qtTrId("cli.video_export.duration"), u"seconds"_s };
    QCommandLineOption hideTimestamp { u"hide-timestamp"_s, qtTrId("cli.video_export.hide_timestamp") };
    QCommandLineOption objectStats { u"show-object-stats"_s, qtTrId("cli.video_export.object_stats") };
    QCommandLineOption chartInfo { u"show-chart-info"_s, qtTrId("cli.video_export.chart_info") };
    QCommandLineOption intro { u"intro"_s, qtTrId("cli.video_export.intro") };
    QCommandLineOption introCardShadow { u"intro-card-shadow"_s, qtTrId("cli.video_export.intro_card_shadow") };
    QCommandLineOption introPvStart { u"intro-pv-start"_s, qtTrId("cli.video_export.intro_pv_start"), u"seconds"_s };
    QCommandLineOption previewSeconds { u"preview-seconds"_s, qtTrId("cli.video_export.preview_seconds"), u"seconds"_s,
        u"0"_s };
    QCommandLineOption smoothBrightness { u"smooth-brightness"_s, qtTrId("cli.video_export.smooth_brightness") };
    QCommandLineOption outerBrightness { u"brightness-outer"_s, qtTrId("cli.video_export.outer_brightness"), u"value"_s,
        twoDecimals(0.5) };
    QCommandLineOption innerBrightness { u"brightness-inner"_s, qtTrId("cli.video_export.inner_brightness"), u"value"_s,
        twoDecimals(0.2) };
    QCommandLineOption squareScale { u"layout-square-scale"_s, qtTrId("cli.video_export.judge_line_scale"), u"value"_s,
        twoDecimals(0.95) };
    QCommandLineOption backgroundScale { u"background-scale"_s, qtTrId("cli.video_export.background_scale"), u"mode"_s,
        u"fill"_s };
    QCommandLineOption flowSpeed { u"flow-speed"_s, qtTrId("cli.video_export.flow_speed"), u"value"_s,
        twoDecimals(7.5) };
    QCommandLineOption skinWait { u"skin-wait-ms"_s, qtTrId("cli.video_export.skin_wait"), u"milliseconds"_s,
        u"2000"_s };

    // The help and version options, the shared ones, then the mode's own.
    QList<QCommandLineOption> all() const
    {
        // A member missing from the list below would be unknown to the parser and absent from the
        // help, so a new option needs an entry here as well.
        QList<QCommandLineOption> options = infoCliOptions() + commonCliOptions();
        for (const QCommandLineOption* option :
            { &run, &chart, &difficulty, &resolution, &fps, &output, &start, &duration, &hideTimestamp, &objectStats,
                &chartInfo, &intro, &introCardShadow, &introPvStart, &previewSeconds, &smoothBrightness,
                &outerBrightness, &innerBrightness, &squareScale, &backgroundScale, &flowSpeed, &skinWait })
            options.append(*option);
        return options;
    }
};

// The background mode of an accepted spelling (lower case), else -1.
int backgroundScaleModeOf(const QString& text)
{
    struct Spelling {
        const char* text;
        int mode;
    };
    static constexpr Spelling kSpellings[] = {
        { "fill", 0 },
        { "fit", 1 },
        { "square_fit", 2 },
        { "square-fit", 2 },
        { "square_fill", 2 },
        { "square-fill", 2 },
        { "square", 2 },
        { "inner_circle_fit_outer_fill", 3 },
        { "inner-circle-fit-outer-fill", 3 },
        { "inner_fit_outer_fill", 3 },
        { "inner-fit-outer-fill", 3 },
        { "circle_fit_outer_fill", 3 },
        { "circle-fit-outer-fill", 3 },
        { "inner_circle_fit", 3 },
        { "inner-circle-fit", 3 },
    };
    // The comparison is exact; the caller trims and lowers the text first. " Square-Fit " arrives
    // as "square-fit" and gives 2.
    for (const Spelling& spelling : kSpellings) {
        if (text == QLatin1StringView(spelling.text))
            return spelling.mode;
    }
    return -1;
}

// Keeps two kinds of bad input apart: text that is no number leaves `ok` false, while "nan" and
// "inf" convert with `ok` true and are caught only by finite().
struct NumberValue {
    double value = 0.0;
    bool ok = false;

    bool finite() const { return ok && std::isfinite(value); }
};

// An option that was not given and has no default reads as empty text, which leaves `ok` false.
NumberValue number(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    NumberValue result;
    result.value = parser.value(option).toDouble(&result.ok);
    return result;
}

// One line through a text stream on the C stream, flushed with its newline.
void writeLine(FILE* stream, const QString& text)
{
    QTextStream out(stream);
    out << text << Qt::endl;
}

} // namespace

QString cliVideoExportHelpText()
{
    return cliHelpText(qtTrId("cli.video_export.description"), ExportOptions().all());
}

// Accepts one number for a square or two joined by x: "1080" gives 1080 by 1080, "1920x1080" gives
// 1920 by 1080, and "1920x" is refused. Outputs are written only on success.
bool parseOutputSize(const QString& text, int* width, int* height)
{
    if (!width || !height)
        return false;
    static const QRegularExpression kSize(u"^\\s*(\\d+)\\s*(?:[xX]\\s*(\\d+)\\s*)?$"_s);
    const QRegularExpressionMatch match = kSize.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    bool ok = false;
    // The pattern admits any number of digits, so a value too large for int is caught here through
    // `ok`.
    const int first = match.captured(1).toInt(&ok, 10);
    if (!ok || first <= 0)
        return false;
    // An unmatched second group reads as empty text, which marks the single-number form.
    const QString second = match.captured(2).trimmed();
    if (second.isEmpty()) {
        *width = first;
        *height = first;
        return true;
    }
    const int other = second.toInt(&ok, 10);
    if (!ok || other <= 0)
        return false;
    *width = first;
    *height = other;
    return true;
}

// Raises 0.5 to 1 and lowers 12 to 10. A NaN would pass through std::clamp unchanged, so the parse
// refuses it before calling this.
double clampFlowSpeed(double speed)
{
    return std::clamp(speed, 1.0, 10.0);
}

// Returns 0 when the arguments are acceptable, else 2 with the first problem found as the message.
// Both output pointers may be null; the checks run the same way without them.
int parseCliVideoExportArguments(const QStringList& arguments, CliVideoExportOptions* options, QString* errorText)
{
    const auto refuse = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return 2;
    };
    QCommandLineParser parser;
    const ExportOptions o;
    parser.addOptions(o.all());
    // parse() hands errors back, whereas process() would print them and end the program. It also
    // leaves the help and version options without any effect here.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (!parser.isSet(o.run))
        return refuse(qtTrId("cli.video_export.dispatch_error"));

    const QString chartPath = parser.value(o.chart).trimmed();
    if (chartPath.isEmpty())
        return refuse(qtTrId("cli.video_export.chart_required"));
    int width = 0;
    int height = 0;
    // All conversions come first and the checks follow in a fixed order, so that order alone
    // decides which message is shown when several values are bad.
    const bool sizeOk = parseOutputSize(parser.value(o.resolution), &width, &height);
    bool fpsOk = false;
    const int fps = parser.value(o.fps).toInt(&fpsOk, 10);
    const NumberValue start = number(parser, o.start);
    const NumberValue outer = number(parser, o.outerBrightness);
    const NumberValue inner = number(parser, o.innerBrightness);
    const NumberValue squareScale = number(parser, o.squareScale);
    const int backgroundMode = backgroundScaleModeOf(parser.value(o.backgroundScale).trimmed().toLower());
    const NumberValue flowSpeed = number(parser, o.flowSpeed);
    bool skinWaitOk = false;
    const int skinWait = parser.value(o.skinWait).toInt(&skinWaitOk, 10);

    if (!sizeOk || width <= 0 || height <= 0)
        return refuse(qtTrId("cli.video_export.resolution_invalid"));
    // Portrait sizes such as 1080x1920 are refused; a square, which a single number gives, passes
    // this check.
    if (width < height)
        return refuse(qtTrId("cli.video_export.resolution_aspect"));
    if (!video_export::isExportSizeInRange(width, height))
        return refuse(qtTrId("cli.video_export.resolution_too_large").arg(video_export::kMaxExportSide));
    if (!video_export::isExportSizeEven(width, height))
        return refuse(qtTrId("cli.video_export.resolution_odd").arg(width).arg(height));
    if (!fpsOk || fps <= 0)
        return refuse(qtTrId("cli.video_export.fps_invalid"));
    if (!video_export::isExportFpsInRange(fps))
        return refuse(qtTrId("cli.video_export.fps_too_high").arg(video_export::kMaxExportFps));
    // The finite() test must stay beside the comparison: every ordered comparison with NaN is
    // false, so `nan < 0.0` alone would let it through.
    if (!start.finite() || start.value < 0.0)
        return refuse(qtTrId("cli.video_export.start_invalid"));
    if (!video_export::isExportSecondsInRange(start.value))
        return refuse(qtTrId("cli.video_export.start_too_large").arg(video_export::kMaxExportSeconds));
    if (!skinWaitOk || skinWait < 0)
        return refuse(qtTrId("cli.video_export.skin_wait_invalid"));
    if (!outer.finite() || outer.value < 0.0 || outer.value > 1.0)
        return refuse(qtTrId("cli.video_export.outer_brightness_invalid"));
    if (!inner.finite() || inner.value < 0.0 || inner.value > 1.0)
        return refuse(qtTrId("cli.video_export.inner_brightness_invalid"));
    if (!squareScale.finite() || squareScale.value <= 0.0)
        return refuse(qtTrId("cli.video_export.judge_line_scale_invalid"));
    if (backgroundMode < 0)
        return refuse(qtTrId("cli.video_export.background_scale_invalid"));
    // Only zero, negative and non-finite speeds are refused. Other values outside the supported
    // range are accepted and clamped further down.
    if (!flowSpeed.finite() || flowSpeed.value <= 0.0)
        return refuse(qtTrId("cli.video_export.flow_speed_invalid"));
    // Stands for "no duration given". It cannot clash with a real one, since a given duration must
    // be above zero.
    double durationSeconds = -1.0;
    if (parser.isSet(o.duration)) {
        const NumberValue duration = number(parser, o.duration);
        if (!duration.finite() || duration.value <= 0.0)
            return refuse(qtTrId("cli.video_export.duration_invalid"));
        if (!video_export::isExportSecondsInRange(duration.value))
            return refuse(qtTrId("cli.video_export.duration_too_large").arg(video_export::kMaxExportSeconds));
        durationSeconds = duration.value;
    }
    double introPvStart = 0.0;
    // The presence of the option is a setting in itself: a start of 0 seconds still turns the
    // preview on.
    const bool introPv = parser.isSet(o.introPvStart);
    if (introPv) {
        const NumberValue pvStart = number(parser, o.introPvStart);
        if (!pvStart.finite() || pvStart.value < 0.0)
            return refuse(qtTrId("cli.video_export.intro_pv_invalid"));
        introPvStart = pvStart.value;
    }
    // A word or a negative number means the full render; nan and inf mean nothing.
    const NumberValue preview = number(parser, o.previewSeconds);
    if (preview.ok && !std::isfinite(preview.value))
        return refuse(qtTrId("cli.video_export.preview_seconds_invalid"));

    // Placed after the last check so that a call without `options` gives the same verdict as a
    // full one.
    if (!options)
        return 0;
    // Filling a fresh object and assigning it whole means nothing from an earlier use of the
    // caller's object remains.
    CliVideoExportOptions filled;
    filled.chartPath = chartPath;
    filled.difficulty = parser.value(o.difficulty).trimmed();
    filled.output = parser.value(o.output).trimmed();
    filled.width = width;
    filled.height = height;
    filled.fps = fps;
    filled.startSeconds = start.value;
    filled.durationSeconds = durationSeconds;
    filled.showTimestamp = !parser.isSet(o.hideTimestamp);
    filled.showObjectStats = parser.isSet(o.objectStats);
    filled.showChartInfo = parser.isSet(o.chartInfo);
    // Giving a start for the intro's PV switches the intro on even without the "intro" option.
    filled.intro = parser.isSet(o.intro) || introPv;
    filled.introCardShadow = parser.isSet(o.introCardShadow);
    filled.introPvPreview = introPv;
    filled.introPvStartSeconds = introPvStart;
    // The default "0", a negative number and a word all end as 0.0; "12.5" stays 12.5.
    filled.previewSeconds = preview.finite() && preview.value > 0.0 ? preview.value : 0.0;
    filled.smoothBrightness = parser.isSet(o.smoothBrightness);
    filled.outerBrightness = outer.value;
    filled.innerBrightness = inner.value;
    filled.layoutSquareScale = squareScale.value;
    filled.backgroundScaleMode = backgroundMode;
    // A single option sets both speeds: 12 gives 10 for tap and, through the next line, 10 for
    // touch.
    filled.tapFlowSpeed = clampFlowSpeed(flowSpeed.value);
    filled.touchFlowSpeed = filled.tapFlowSpeed;
    filled.skinWaitMs = skinWait;
    *options = filled;
    return 0;
}

// Needs only a successful parse, not valid values: a bad frame rate still gives the path, whereas
// an unknown option gives an empty string.
QString cliChartPathArgument(const QStringList& arguments)
{
    QCommandLineParser parser;
    const ExportOptions o;
    parser.addOptions(o.all());
    return parser.parse(arguments) ? parser.value(o.chart).trimmed() : QString();
}

// Null means that no private display is called for, either because the platform does not need one
// or because the arguments would be refused anyway. A returned object says only that a start was
// attempted; its failure state has to be asked for separately.
std::unique_ptr<PrivateXDisplay> startCliExportDisplay(const QStringList& arguments)
{
    if (!needsOffscreenPlatform(arguments) || parseCliVideoExportArguments(arguments, nullptr, nullptr) != 0)
        return nullptr;
    auto display = std::make_unique<PrivateXDisplay>();
    display->start();
    return display;
}

QString cliExportDisplayFailureText(const PrivateXDisplay& display, const QString& unreachableDisplay)
{
    // Two questions choose among four texts: whether the display server is not installed, and
    // whether the caller names a display that could not be reached. The detail from the start
    // attempt follows on its own line.
    const bool missing = display.failure() == PrivateXDisplay::Failure::NotInstalled;
    const QString reason = unreachableDisplay.isEmpty()
        ? qtTrId(missing ? "cli.video_export.xvfb_missing" : "cli.video_export.xvfb_failed")
        : qtTrId(missing ? "cli.video_export.xvfb_missing_unreachable" : "cli.video_export.xvfb_failed_unreachable")
              .arg(unreachableDisplay);
    return qtTrId("cli.export_failed").arg(reason) + u'\n' + display.failureDetail();
}

int runCliVideoExport(QGuiApplication&, QString& errorText)
{
    logging::OperationScope scope("runCliVideoExport");
    try {
        runtime::installEncoderProbeCache();
        CliVideoExportOptions options;
        // A refusal returns its code with the message in `errorText`; nothing is printed at this
        // point, and neither services nor session exist yet.
        const int parsed = parseCliVideoExportArguments(QCoreApplication::arguments(), &options, &errorText);
        if (parsed != 0)
            return parsed;

        // SIGTERM, SIGINT and SIGHUP cancel the export, which then removes its
        // staged files and, as the process ends, its temporary folder.
        const ExportTerminationWatch termination;
        // The editor's services and session without a window, a QML engine or
        // an event loop; the session goes before the services on every path.
        auto services = std::make_unique<ApplicationServices>();
        // The editor's findings of the chart are never shown here, and without
        // an event loop their results would stay queued, each holding a whole
        // parse of the chart, until the process ends.
        services->analysis.shutdown();
        // The session is built on a reference to the services. As the later local it is also
        // destroyed first when an exception unwinds this block.
        std::unique_ptr<Session> session = runtime::makeEditorSession(*services);
        QString outputPath;
        QString error;
        QString details;
        const bool exported = session->runCliExport(options, &outputPath, &error, &details);
        // The signal matters only if the export failed. One that arrives after a finished export
        // does not turn success into an interruption.
        if (!exported && termination.triggered()) {
            writeLine(stderr, qtTrId("cli.export_interrupted"));
            // Session before services, as everywhere. The watch is declared ahead of both and
            // therefore still stands during this teardown and when its exit code is read.
            session.reset();
            services.reset();
            return termination.exitCode();
        }
        // Results go to standard output and failures to standard error. The note about missing
        // sound requires a whole line of the details to equal the marker, so the same words inside
        // a longer line do not trigger it.
        if (exported) {
            writeLine(stdout, qtTrId("cli.export_success").arg(QDir::toNativeSeparators(outputPath)));
            // A chart folder without a track exports without sound, and says so.
            if (details.split(u'\n').contains(u"trackPath=(none)"_s))
                writeLine(stdout, qtTrId("cli.export_silent"));
            if (!details.trimmed().isEmpty())
                writeLine(stdout, details);
        } else {
            writeLine(stderr, qtTrId("cli.export_failed").arg(error));
            if (!details.trimmed().isEmpty())
                writeLine(stderr, details);
        }
        session.reset();
        services.reset();
        return exported ? 0 : 1;
    } catch (...) {
        // describeCaughtException() rethrows the current exception and so must be called within
        // this handler. By now unwinding has already destroyed the session and the services.
        const QString text = qtTrId("cli.video_export.exception").arg(describeCaughtException());
        logging::writeFatalLine(u"export/cli_exception"_s, text);
        // The text goes to the log above and to the caller here; this handler does not print it to
        // the console streams itself.
        errorText = text;
        return 1;
    }
}

} // namespace vorlane::app::entry
