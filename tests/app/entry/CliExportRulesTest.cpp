// The rules of the windowless export modes that need no export: the worker's
// progress lines, the log folder of a job, the naming of a caught exception and
// the command line's options.
#include "app/entry/CliCommon.h"
#include "app/entry/CliVideoExport.h"
#include "app/entry/CliVideoExportWorker.h"
#include "app/entry/ExportProjectLogDir.h"
#include "app/entry/StartupInfo.h"
#include "export/video_export/VideoExportSnapshot.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::app::entry;

namespace {

// What the calls write to standard output while `body` runs.
template <typename Body> QByteArray capturedStandardOutput(Body&& body)
{
    // The folder deletes itself when this function returns, so the captured bytes have to be read
    // before then.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(u"stdout"_s));
    // Text still buffered from before the call would otherwise be flushed into the capture file
    // and show up in the result.
    std::fflush(stdout);
    // A second descriptor keeps the real standard output reachable while number 1 points at the
    // file.
    const int saved = dup(STDOUT_FILENO);
    FILE* file = std::fopen(path.constData(), "wb");
    // The swap happens at the descriptor, below stdio, so both buffered writes through stdout and
    // direct writes to descriptor 1 end up in the file.
    dup2(fileno(file), STDOUT_FILENO);
    body();
    // This flush has to come before the descriptor is put back. Text still in the buffer after
    // that would go to the real output and be missing from the capture.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::fclose(file);
    return test::readFileBytes(dir.filePath(u"stdout"_s));
}

} // namespace

// A report of -1 with an empty message writes nothing. Either a message or a percentage is enough
// for a line, so four calls give three lines.
TEST(CliExportRules, ProgressReportsBecomeOneLineEachExceptABarePoll)
{
    video_export::VideoExportSnapshot job;
    // The quote in the id checks the JSON escaping: it must come out as a backslash and a quote.
    job.jobId = u"j\"1"_s;
    // Starting from true means the first call has to return false itself. From then on a true
    // result short-circuits the remaining calls, so their lines would be missing from the output
    // as well.
    bool cancel = true;
    const QByteArray written = capturedStandardOutput([&] {
        cancel = writeWorkerProgressEvent(job, -1, QString());
        cancel = cancel || writeWorkerProgressEvent(job, -1, u"Waiting..."_s);
        cancel = cancel || writeWorkerProgressEvent(job, 50, QString());
        // The line break inside the message must be written as an escape. A raw one would split
        // the event in two for a reader that takes one JSON object per line.
        cancel = cancel || writeWorkerProgressEvent(job, 8, u"Rendering frames and encoding... 1/2\nx"_s);
    });
    EXPECT_FALSE(cancel);
    // The comparison is byte for byte, so the alphabetical order of the keys and the absence of
    // blanks count too. A message without a percentage still carries -1, and a percentage without
    // a message still carries an empty string.
    EXPECT_EQ(written,
        QByteArray(
            "{\"event\":\"progress\",\"job_id\":\"j\\\"1\",\"message\":\"Waiting...\",\"percent\":-1,"
            "\"stage\":\"render\"}\n"
            "{\"event\":\"progress\",\"job_id\":\"j\\\"1\",\"message\":\"\",\"percent\":50,\"stage\":\"render\"}\n"
            "{\"event\":\"progress\",\"job_id\":\"j\\\"1\",\"message\":\"Rendering frames and encoding... "
            "1/2\\nx\",\"percent\":8,\"stage\":\"render\"}\n"));
}

// The chart's folder wins over the project folder, which is used only when the chart path is
// blank. With both blank the result is empty, not a folder relative to the current one.
TEST(CliExportRules, ProjectLogFolderOfAJob)
{
    struct Case {
        const char* name;
        QString chartPath;
        QString projectDir;
        QString expected;
    };
    // A relative chart path is resolved against the current folder, so the expected path is built
    // from it at run time.
    const QString cwd = QDir::currentPath();
    // In the project row, " /proj/x/../y/ " is trimmed, "x/.." is folded away and the final slash
    // goes, which leaves /proj/y before the log folder is appended. The test creates none of these
    // folders, as the result is worked out from the paths.
    const Case cases[] = {
        { "chart file", u"/songs/a/maidata.txt"_s, u"/proj"_s, u"/songs/a/.vorlane/logs"_s },
        { "chart path trimmed", u"  /songs/a/maidata.txt \n"_s, QString(), u"/songs/a/.vorlane/logs"_s },
        { "relative chart path is made absolute", u"a/maidata.txt"_s, QString(), cwd + u"/a/.vorlane/logs"_s },
        { "blank chart path: the project", u"   "_s, u" /proj/x/../y/ "_s, u"/proj/y/.vorlane/logs"_s },
        { "neither", QString(), u"\t"_s, QString() },
    };
    for (const Case& c : cases) {
        video_export::VideoExportSnapshot job;
        job.originalChartPath = c.chartPath;
        job.projectDir = c.projectDir;
        EXPECT_EQ(exportProjectLogDir(job), c.expected) << c.name;
    }
}

TEST(CliExportRules, CaughtExceptionsAreNamed)
{
    // Held for the whole test because the expected wording is English.
    const test::ScopedCatalogue english;
    // describeCaughtException takes no argument and has to look at the exception being handled, so
    // it must be called inside the handler. Catching everything lets the thrown int get there too.
    const auto describe = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            return describeCaughtException();
        }
        // Reached only if the thrower returns normally; the text matches none of the expected
        // ones, so the check fails.
        return u"nothing thrown"_s;
    };
    EXPECT_EQ(describe([] { throw std::bad_alloc(); }), u"std::bad_alloc"_s);
    // The two escaped bytes are é in UTF-8, so this checks the decoding of the message as well as
    // the trimming at both ends.
    EXPECT_EQ(describe([] { throw std::runtime_error("  disk \xC3\xA9 gone \n"); }), u"disk é gone"_s);
    // A message that is blank after trimming is replaced by the general name std::exception, not
    // by the name of the thrown type.
    EXPECT_EQ(describe([] { throw std::runtime_error(" "); }), u"std::exception"_s);
    EXPECT_EQ(describe([] { throw 42; }), u"unknown non-std exception"_s);
}

// A single number gives a square, the x may be in either case, and blanks are allowed around the
// numbers. Zero, a negative number, a missing half and a number too large for an int (99999999999)
// are refused. A portrait size such as 720x1280 passes here, because the rule that width must not
// be less than height belongs to parseCliVideoExportArguments.
TEST(CliExportRules, OutputSizes)
{
    struct Case {
        const char* text;
        bool ok;
        int width;
        int height;
    };
    const Case cases[] = {
        { "1280x720", true, 1280, 720 },
        { "1280X720", true, 1280, 720 },
        { " 1280 x 720 ", true, 1280, 720 },
        { "720", true, 720, 720 },
        { "720x1280", true, 720, 1280 },
        { "0", false, 0, 0 },
        { "-720", false, 0, 0 },
        { "1280x", false, 0, 0 },
        { "1280x0", false, 0, 0 },
        { "1280*720", false, 0, 0 },
        { "99999999999", false, 0, 0 },
        { "", false, 0, 0 },
    };
    for (const Case& c : cases) {
        int width = 0;
        int height = 0;
        EXPECT_EQ(parseOutputSize(QString::fromUtf8(c.text), &width, &height), c.ok) << c.text;
        // The sizes are compared only for accepted text, so the zeros in the refused rows say
        // nothing about what the outputs hold after a failure.
        if (c.ok) {
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(height, c.height) << c.text;
        }
    }
    int width = 0;
    // Both outputs are required: valid text is still refused when either pointer is null.
    EXPECT_FALSE(parseOutputSize(u"720"_s, &width, nullptr));
    EXPECT_FALSE(parseOutputSize(u"720"_s, nullptr, &width));
}

// What reaches the export for arguments that pass the checks.
TEST(CliExportRules, ArgumentsFillTheExportRecord)
{
    // Runs the parser on a fixed valid command plus the extra arguments, expects code 0, and hands
    // back the filled record.
    const auto parsed = [](QStringList extra) {
        QStringList arguments { u"vorlane"_s, u"--export-video"_s, u"--chart"_s, u" song/maidata.txt "_s };
        arguments += extra;
        CliVideoExportOptions options;
        // The two markers check opposite things: success must overwrite the chart path but leave
        // the error text alone.
        options.chartPath = u"untouched"_s;
        QString error = u"untouched"_s;
        EXPECT_EQ(parseCliVideoExportArguments(arguments, &options, &error), 0)
            << extra.join(u' ').toStdString() << ": " << error.toStdString();
        EXPECT_EQ(error, u"untouched"_s);
        return options;
    };

    const CliVideoExportOptions defaults = parsed({});
    EXPECT_EQ(defaults.chartPath, u"song/maidata.txt"_s);
    EXPECT_EQ(defaults.difficulty, u"MAS"_s);
    EXPECT_EQ(defaults.output, QString());
    EXPECT_EQ(defaults.width, 1080);
    EXPECT_EQ(defaults.height, 1080);
    EXPECT_EQ(defaults.fps, 60);
    EXPECT_EQ(defaults.startSeconds, 0.0);
    // A duration that was not given arrives as -1, which keeps it apart from a length of zero.
    EXPECT_EQ(defaults.durationSeconds, -1.0);
    EXPECT_TRUE(defaults.showTimestamp);
    EXPECT_FALSE(defaults.showObjectStats || defaults.showChartInfo || defaults.intro || defaults.introCardShadow
        || defaults.introPvPreview || defaults.smoothBrightness);
    EXPECT_EQ(defaults.introPvStartSeconds, 0.0);
    EXPECT_EQ(defaults.previewSeconds, 0.0);
    EXPECT_EQ(defaults.outerBrightness, 0.5);
    EXPECT_EQ(defaults.innerBrightness, 0.2);
    EXPECT_EQ(defaults.layoutSquareScale, 0.95);
    EXPECT_EQ(defaults.backgroundScaleMode, 0);
    EXPECT_EQ(defaults.tapFlowSpeed, 7.5);
    EXPECT_EQ(defaults.touchFlowSpeed, 7.5);
    EXPECT_EQ(defaults.skinWaitMs, 2000);

    // One command with nearly every option, in short and long forms and with stray blanks and
    // mixed case. The debug and GPU options must be accepted as well, though no field checked
    // below reflects them.
    const CliVideoExportOptions all = parsed({ u"-d"_s, u" re:master "_s, u"-r"_s, u" 1280 X 720 "_s, u"-f"_s, u"30"_s,
        u"-o"_s, u" renders/ "_s, u"--start"_s, u"1.5"_s, u"--duration"_s, u"2.25"_s, u"--hide-timestamp"_s,
        u"--show-object-stats"_s, u"--show-chart-info"_s, u"--intro-card-shadow"_s, u"--preview-seconds"_s, u"0.5"_s,
        u"--smooth-brightness"_s, u"--brightness-outer"_s, u"1.0"_s, u"--brightness-inner"_s, u"0"_s,
        u"--layout-square-scale"_s, u"1.2"_s, u"--background-scale"_s, u"Square-Fill"_s, u"--flow-speed"_s, u"25"_s,
        u"--skin-wait-ms"_s, u"5000"_s, u"--debug"_s, u"--gpu-policy"_s, u"software"_s, u"--gpu-adapter-luid"_s,
        u"1:2"_s });
    // The difficulty is only trimmed here; its spelling is passed on as typed.
    EXPECT_EQ(all.difficulty, u"re:master"_s);
    EXPECT_EQ(all.width, 1280);
    EXPECT_EQ(all.height, 720);
    EXPECT_EQ(all.fps, 30);
    EXPECT_EQ(all.output, u"renders/"_s);
    EXPECT_EQ(all.startSeconds, 1.5);
    EXPECT_EQ(all.durationSeconds, 2.25);
    EXPECT_FALSE(all.showTimestamp);
    EXPECT_TRUE(all.showObjectStats && all.showChartInfo && all.introCardShadow && all.smoothBrightness);
    // Asking for the card shadow does not switch on the intro itself, unlike --intro-pv-start
    // further down.
    EXPECT_FALSE(all.intro);
    EXPECT_EQ(all.previewSeconds, 0.5);
    EXPECT_EQ(all.outerBrightness, 1.0);
    EXPECT_EQ(all.innerBrightness, 0.0);
    EXPECT_EQ(all.layoutSquareScale, 1.2);
    EXPECT_EQ(all.backgroundScaleMode, 2);
    // One option sets both flow speeds, and a value outside 1 to 10 is clamped, not refused: 25
    // becomes 10 here, and 0.25 becomes 1 below.
    EXPECT_EQ(all.tapFlowSpeed, 10.0);
    EXPECT_EQ(all.touchFlowSpeed, 10.0);
    EXPECT_EQ(all.skinWaitMs, 5000);

    EXPECT_EQ(parsed({ u"--flow-speed"_s, u"0.25"_s }).touchFlowSpeed, 1.0);
    // Names of the scale mode are matched after trimming and without regard to case. The modes
    // checked in this test are 1 for fit, 2 for square-fill and 3 for inner-fit-outer-fill, with 0
    // when the option is absent.
    EXPECT_EQ(parsed({ u"--background-scale"_s, u" INNER-FIT-OUTER-FILL "_s }).backgroundScaleMode, 3);
    EXPECT_EQ(parsed({ u"--background-scale"_s, u"fit"_s }).backgroundScaleMode, 1);
    // The extra arguments follow the fixed --chart, so this shows that --chart-path is the same
    // option and that the last value given wins.
    EXPECT_EQ(parsed({ u"--chart-path"_s, u"other"_s }).chartPath, u"other"_s);
    EXPECT_TRUE(parsed({ u"--intro"_s }).intro);
    // Negative, zero and unreadable preview lengths all quietly mean no preview. Only values that
    // are not finite are refused, as the next test checks.
    for (const QString& ignored : { u"-5"_s, u"abc"_s, u"0"_s })
        EXPECT_EQ(parsed({ u"--preview-seconds"_s, ignored }).previewSeconds, 0.0) << ignored.toStdString();
    // A start of 0 equals the default, so the number cannot show that the option was given. The
    // two flags do, and the option switches on both.
    const CliVideoExportOptions pv = parsed({ u"--intro-pv-start"_s, u"0"_s });
    EXPECT_TRUE(pv.intro && pv.introPvPreview);
    EXPECT_EQ(pv.introPvStartSeconds, 0.0);
    EXPECT_EQ(parsed({ u"--intro-pv-start"_s, u"12.5"_s }).introPvStartSeconds, 12.5);
}

// Frame rates and sizes beyond what the encoders and the renderer take, and a
// start, a length or a preview no export can use, are refused before anything
// starts with the range they must lie in, in the order of the other checks.
TEST(CliExportRules, NumbersBeyondWhatAnExportTakesAreRefusedWithTheRange)
{
    const test::ScopedCatalogue english;
    struct Case {
        QStringList arguments;
        int code;
        QString error;
    };
    // The limit is inclusive: 7680x7680 passes and 7681 fails. The size check runs before the one
    // for odd sides, so 7681x720 is reported as too large although its width is odd too.
    const QString tooLarge = u"--resolution must be at most 7680 on each side"_s;
    // 240 passes and 241 gets this message. 99999999999 does not fit an int, so it fails earlier
    // as not being a positive integer.
    const QString tooFast = u"--fps must be at most 240"_s;
    // 1e308 is finite and gets this message, while inf is turned away by the non-negative check
    // with its own text.
    const QString startTooLarge = u"--start must be at most 10800 seconds"_s;
    const QString durationTooLarge = u"--duration must be at most 10800 seconds"_s;
    // Only finiteness is checked for the preview, so 1e308 is accepted.
    const QString previewInvalid = u"--preview-seconds must be a finite number"_s;
    // Start and duration are limited separately, so 10800 for each passes together. The last rows
    // hold two faults each to fix the order: width against height comes before the upper limit,
    // the resolution before the frame rate, and the frame rate before the start.
    const Case cases[] = {
        { { u"--start"_s, u"10800"_s, u"--duration"_s, u"10800"_s }, 0, QString() },
        { { u"--start"_s, u"10800.5"_s }, 2, startTooLarge },
        { { u"--start"_s, u"1e308"_s }, 2, startTooLarge },
        { { u"--start"_s, u"inf"_s }, 2, u"--start must be a non-negative number"_s },
        { { u"--duration"_s, u"1e308"_s }, 2, durationTooLarge },
        { { u"--duration"_s, u"10801"_s }, 2, durationTooLarge },
        { { u"--preview-seconds"_s, u"nan"_s }, 2, previewInvalid },
        { { u"--preview-seconds"_s, u"inf"_s }, 2, previewInvalid },
        { { u"--preview-seconds"_s, u"-inf"_s }, 2, previewInvalid },
        { { u"--preview-seconds"_s, u"1e308"_s }, 0, QString() },
        { { u"-r"_s, u"7680x7680"_s, u"-f"_s, u"240"_s }, 0, QString() },
        { { u"-r"_s, u"7680x2"_s }, 0, QString() },
        // An odd side would fail in the encoder once frames are being rendered.
        { { u"-r"_s, u"1281x721"_s }, 2, u"--resolution must have an even width and height; 1281x721 has an odd side"_s },
        { { u"-r"_s, u"999"_s }, 2, u"--resolution must have an even width and height; 999x999 has an odd side"_s },
        { { u"-r"_s, u"1280x721"_s }, 2, u"--resolution must have an even width and height; 1280x721 has an odd side"_s },
        { { u"-r"_s, u"7680x1"_s }, 2, u"--resolution must have an even width and height; 7680x1 has an odd side"_s },
        { { u"-r"_s, u"7681x720"_s }, 2, tooLarge },
        { { u"-r"_s, u"7681"_s }, 2, tooLarge },
        { { u"-r"_s, u"100000x100000"_s }, 2, tooLarge },
        { { u"-f"_s, u"241"_s }, 2, tooFast },
        { { u"-f"_s, u"1000000"_s }, 2, tooFast },
        { { u"-f"_s, u"99999999999"_s }, 2, u"--fps must be a positive integer"_s },
        // The earlier checks still come first.
        { { u"-r"_s, u"7680x7681"_s }, 2, u"--resolution currently requires width >= height"_s },
        { { u"-r"_s, u"9000x100"_s, u"-f"_s, u"0"_s }, 2, tooLarge },
        { { u"-f"_s, u"1000"_s, u"--start"_s, u"-1"_s }, 2, tooFast },
    };
    for (const Case& c : cases) {
        const std::string name = c.arguments.join(u' ').toStdString();
        QString error;
        const QStringList arguments
            = QStringList { u"vorlane"_s, u"--export-video"_s, u"--chart"_s, u"song"_s } + c.arguments;
        // No record is passed, so every check, including those of the accepted rows, has to work
        // with a null options pointer. The error starts empty and must stay so on success.
        EXPECT_EQ(parseCliVideoExportArguments(arguments, nullptr, &error), c.code) << name;
        EXPECT_EQ(error, c.error) << name;
    }
}

// Which arguments ask for the help or the version instead of a run.
TEST(StartupInfo, HelpOrVersionRequests)
{
    struct Case {
        QStringList arguments; // after the program
        StartupInfoRequest expected;
    };
    // The first request found wins, so --version before --help gives the version. The search
    // passes over other options and file names, stops at "--", and skips the value of an option
    // such as --rhi. Names must match exactly, including case.
    const QList<Case> cases = {
        { {}, StartupInfoRequest::None },
        { { u"--help"_s }, StartupInfoRequest::Help },
        { { u"-h"_s }, StartupInfoRequest::Help },
        { { u"--version"_s }, StartupInfoRequest::Version },
        { { u"-v"_s }, StartupInfoRequest::Version },
        { { u"--export-video"_s, u"--chart"_s, u"a.txt"_s, u"--help"_s }, StartupInfoRequest::Help },
        { { u"chart.txt"_s, u"--version"_s, u"--help"_s }, StartupInfoRequest::Version },
        { { u"--"_s, u"--help"_s }, StartupInfoRequest::None }, // a chart named "--help"
        { { u"--rhi"_s, u"-h"_s }, StartupInfoRequest::None }, // the value of --rhi
        { { u"--helper"_s, u"-H"_s, u"--Version"_s }, StartupInfoRequest::None },
    };
    for (const Case& c : cases)
        EXPECT_EQ(startupInfoRequest(QStringList { u"vorlane"_s } + c.arguments), c.expected) << c.arguments.join(u' ').toStdString();
}

// Each mode's help lists every option its parser takes, with a description.
TEST(StartupInfo, EachModesHelpListsItsOptions)
{
    const vorlane::test::ScopedCatalogue english;
    // Left at its defaults, the record stands for the editor; the other two set one flag each.
    StartupModes editor;
    StartupModes exporting;
    exporting.exportMode = true;
    StartupModes worker;
    worker.workerMode = true;
    // The blank after "--export-video" keeps that entry from being satisfied by
    // --export-video-worker, and the two blanks after "chart" make it match the argument's row,
    // not the word in running text.
    const struct {
        StartupModes modes;
        QStringList options;
    } cases[] = {
        { editor, { u"--help"_s, u"--version"_s, u"--debug"_s, u"--rhi <api>"_s, u"--gpu-policy <policy>"_s,
                      u"--export-video "_s, u"--export-video-worker"_s, u"chart  "_s } },
        { exporting, { u"--chart, --chart-path <path>"_s, u"-d, --difficulty <difficulty>"_s, u"-r, --resolution"_s,
                         u"-f, --fps"_s, u"-o, --output <path>"_s, u"--start <seconds>"_s, u"--duration"_s,
                         u"--hide-timestamp"_s, u"--intro-pv-start"_s, u"--flow-speed"_s, u"--skin-wait-ms"_s } },
        { worker, { u"--export-video-worker"_s, u"--gpu-adapter-luid <luid>"_s } },
    };
    for (const auto& c : cases) {
        const QString help = startupHelpText(c.modes);
        for (const QString& option : c.options)
            EXPECT_TRUE(help.contains(option)) << option.toStdString() << " in\n" << help.toStdString();
        for (const QString& line : help.split(u'\n')) {
            // Option rows start with two blanks and a dash. Wrapped description lines are indented
            // much further, so they are not taken for options.
            if (line.startsWith(u"  -"_s)) {
                // Collapsing the padding leaves single blanks between words. A bare "-h, --help"
                // has one and fails, while the same row with its description has six.
                EXPECT_GT(line.simplified().count(u' '), 1) << "no description: " << line.toStdString();
            }
        }
    }
}

TEST(StartupInfo, HelpDescriptionsBreakAtBlanksAndBetweenEastAsianCharacters)
{
    // Two rows show how the width counts. "Omit to" ends its line at 43 characters because
    // "export" would make 50, over 46. The 50-character policy list exceeds 46 on its own and
    // still stays in one piece. Each Japanese character counts as one, so ten of them fill a width
    // of 10. Empty text gives one empty line, not an empty list.
    const struct {
        const char* name;
        QString text;
        int width;
        QStringList lines;
    } cases[] = {
        { "fits", u"Output frame rate."_s, 46, { u"Output frame rate."_s } },
        { "at the last blank that fits", u"Export content duration in seconds. Omit to export until timeline end."_s, 46,
            { u"Export content duration in seconds. Omit to"_s, u"export until timeline end."_s } },
        { "exactly the width", u"abcd efgh ijkl"_s, 9, { u"abcd efgh"_s, u"ijkl"_s } },
        { "a long word stands whole", u"Internal GPU device policy (auto_high_performance|platform_default|software)."_s,
            46, { u"Internal GPU device policy"_s, u"(auto_high_performance|platform_default|software)."_s } },
        { "a long word first", u"(auto_high_performance|platform_default|software). next"_s, 20,
            { u"(auto_high_performance|platform_default|software)."_s, u"next"_s } },
        { "no break at slashes", u"id (ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7)."_s, 20,
            { u"id"_s, u"(ESY/BAS/ADV/EXP/MAS/REM/UTG"_s, u"or 1..7)."_s } },
        { "its own line breaks", u"first line\nsecond"_s, 46, { u"first line"_s, u"second"_s } },
        { "blanks vanish at the break", u"  one   two  "_s, 5, { u"one"_s, u"two"_s } },
        { "between Japanese characters", u"譜面ファイルのパス、または譜面フォルダーのパス。"_s, 10,
            { u"譜面ファイルのパス、"_s, u"または譜面フォルダー"_s, u"のパス。"_s } },
        { "empty", QString(), 10, { QString() } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapAtLineBreaks(c.text, c.width), c.lines) << c.name;
}

// The help is laid out as Qt's parser lays it out (usage, description,
// options and arguments in one column that ends at column 79), except that a
// word longer than its column stands whole where Qt cuts it.
TEST(StartupInfo, TheHelpIsLaidOutInColumnsAndKeepsLongWordsWhole)
{
    QCommandLineOption hidden(u"secret"_s, u"Not listed."_s);
    // It sits in the middle of the list so that a row for it would show up in the expected text.
    hidden.setFlags(QCommandLineOption::HiddenFromHelp);
    const QList<QCommandLineOption> options {
        QCommandLineOption({ u"h"_s, u"help"_s }, u"Show this help and exit."_s),
        QCommandLineOption(u"gpu-policy"_s,
            u"Internal GPU device policy (auto_high_performance|platform_default|software)."_s, u"policy"_s),
        hidden,
        QCommandLineOption({ u"d"_s, u"difficulty"_s },
            u"Difficulty short name or id (ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7)."_s, u"difficulty"_s),
        QCommandLineOption(u"rhi"_s,
            u"Graphics API of the window for this run: opengl, vulkan or software (auto uses the saved choice)."_s,
            u"api"_s),
    };
    // The usage line carries the name this test program was started with, so it cannot be written
    // into the expected text. Reading it needs a running application object, without which the
    // list is empty.
    const QString program = QCoreApplication::arguments().constFirst();
    // The widest row, the one for --difficulty, takes 31 characters with its indent. Two more
    // blanks put the descriptions at 33, which leaves 46 up to column 79, the width used in the
    // wrapping test. Rows keep the order of the list, and the final line break is part of the
    // text.
    const QString expected = u"Usage: "_s + program + uR"( [options] [chart]
Vorlane edits simai charts.

Options:
  -h, --help                     Show this help and exit.
  --gpu-policy <policy>          Internal GPU device policy
                                 (auto_high_performance|platform_default|software).
  -d, --difficulty <difficulty>  Difficulty short name or id
                                 (ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7).
  --rhi <api>                    Graphics API of the window for this run:
                                 opengl, vulkan or software (auto uses the
                                 saved choice).

Arguments:
  chart                          Chart file (maidata.txt) to open.
)"_s;
    // Of the argument's three texts, the last goes into the usage line and the first two form its
    // row under Arguments.
    EXPECT_EQ(cliHelpText(u"Vorlane edits simai charts."_s, options,
                  { CliPositionalArgument { u"chart"_s, u"Chart file (maidata.txt) to open."_s, u"[chart]"_s } }),
        expected);
    // Qt's own layout cuts the long word.
    QCommandLineParser parser;
    parser.addOptions(options);
    // This pins the difference that the layout above exists for: Qt breaks inside "software", and
    // the check would fail if a Qt release stopped doing so.
    EXPECT_TRUE(parser.helpText().contains(u"softwar\n"_s));
}
