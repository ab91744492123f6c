// Measured from outside, on a private X screen, as a user sees it:
//
//   vorlane_startup_bench startup [runs] [fresh|warm] [demo|community]
//       time from starting the program to the first frame that shows the
//       workbench with the chart's text and the preview's stage (read from the
//       screen, not from the program's log), for the editor on the demo chart
//       and on a community chart of about 1,500 notes, on a fresh profile and
//       on a warm one (kept from run to run, filled by one start before), beside
//       an empty Qt Quick window started the same way, runs alternating; for the
//       editor also its first frame (the shell) and the gap between the two
//   vorlane_startup_bench edit [runs]      time from a key press in the editor
//       to the analysis result of the largest community difficulty being
//       applied (the runtime log's "phase=analysis_apply" line with the new
//       syntax and finding counts), debounce included
//   vorlane_startup_bench hostile [runs] [token]   the editor on one line of
//       two million characters of `token` repeated (default "["): time to
//       the first drawn window, for a digit typed at that frame to be
//       applied (the title's dirty mark), to the findings being applied, and
//       for each of eight keys typed after them (digit, undo, in turn)
//
// Each prints min / median / max in milliseconds (20 runs unless given; the
// start-up figures also the editor's time over the empty window's, per round).
// VORLANE_STARTUP_BENCH_EDITOR names another editor binary to time instead;
// VORLANE_STARTUP_BENCH_BASELINE names a second one, timed in the same rounds.
// VORLANE_STARTUP_BENCH_CACHE names a cache folder that every run keeps (the
// shader and QML caches of a second start) instead of a fresh one per run.

#include "support/WorkbenchFrames.h"
#include "support/XcbTestClient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using vorlane::test::PrivateXServer;
using vorlane::test::WorkbenchFrames;
using vorlane::test::XcbTestClient;

namespace {

// A profile past the setup wizard under `home`, with the environment of a user's start.
QProcessEnvironment profile(const QString& home, const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys()) {
        if (key.startsWith("VORLANE_"_L1) || key.startsWith("QT_"_L1))
            env.remove(key);
    }
    for (const char* folder : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" }) {
        const QString path = home + u'/' + QString::fromLatin1(folder).toLower();
        QDir().mkpath(path);
        env.insert(QString::fromLatin1(folder), path);
    }
    const QString keptCache = qEnvironmentVariable("VORLANE_STARTUP_BENCH_CACHE");
    if (!keptCache.isEmpty()) {
        QDir().mkpath(keptCache);
        env.insert(u"XDG_CACHE_HOME"_s, keptCache);
    }
    QDir().mkpath(home + u"/xdg_config_home/Vorlane"_s);
    QFile preferences(home + u"/xdg_config_home/Vorlane/preferences_v2.json"_s);
    if (preferences.open(QIODevice::WriteOnly))
        preferences.write(R"({"ui": {"setup_completed": true}})");
    env.insert(u"VORLANE_LOG_DIR"_s, home + u"/logs"_s);
    env.insert(u"VORLANE_LANG"_s, u"en"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"DISPLAY"_s, display);
    return env;
}

void pump(int ms)
{
    QThread::msleep(ulong(ms));
}

bool waitFor(const std::function<bool()>& done, int timeoutMs, int stepMs = 5)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (done())
            return true;
        pump(stepMs);
    }
    return done();
}

void stop(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// The editor built beside the bench, or another build of it for a comparison.
QString editorProgram()
{
    return qEnvironmentVariable("VORLANE_STARTUP_BENCH_EDITOR", QStringLiteral(VORLANE_EXECUTABLE));
}

// Asks the window to close as a window manager does, so that a kept profile ends
// as a user's does; stops the process when that does not end it.
void close(QProcess& process, XcbTestClient& x, std::uint32_t window)
{
    if (window && x.requestClose(window) && process.waitForFinished(15000))
        return;
    stop(process);
}

QProcess* started(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    auto* process = new QProcess;
    process->setProcessEnvironment(env);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments);
    return process;
}

// Milliseconds from starting the empty window to its first drawn frame, -1 when it never drew.
qint64 emptyWindowStart(XcbTestClient& x, const QProcessEnvironment& env)
{
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<QProcess> process(started(QStringLiteral(VORLANE_EMPTY_WINDOW), {}, env));
    std::uint32_t window = 0;
    const bool drawn = waitFor(
        [&] {
            window = window ? window : x.findWindowByTitle(u"Empty Quick Window"_s);
            return window && x.hasDrawn(window);
        },
        60000, 1);
    const qint64 at = drawn ? timer.elapsed() : -1;
    close(*process, x, window);
    return at;
}

struct EditorStart {
    qint64 shell = -1; // the window's first drawn frame
    qint64 text = -1; // the chart's text in the editor as it stays
    qint64 workbench = -1; // the chart's text and the stage, both as they stay
};

// One start of the editor on `chart`, read from the screen until both the
// chart's text and the stage are drawn and have not changed for three seconds.
EditorStart editorStart(XcbTestClient& x, const QString& program, const QProcessEnvironment& env, const QString& chart,
    const QString& title)
{
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<QProcess> process(started(program, { chart }, env));
    EditorStart start;
    std::uint32_t window = 0;
    std::unique_ptr<WorkbenchFrames> frames;
    while (timer.elapsed() < 60000 && process->state() != QProcess::NotRunning) {
        const qint64 now = timer.elapsed();
        if (!window) {
            // The shell is titled with the program's name, the workbench with the chart's.
            window = x.findWindowByTitle(u"Vorlane"_s);
            window = window ? window : x.findWindowByTitle(title);
            if (window)
                frames = std::make_unique<WorkbenchFrames>(x, window);
        }
        if (window && start.shell < 0 && x.hasDrawn(window))
            start.shell = now;
        if (frames)
            frames->sample(now);
        // Settled: both parts drawn and unchanged for a while (the stage may come
        // a little after the text).
        if (start.shell >= 0 && now - frames->lastChangeMs() > 3000 && frames->bothDrawn()
            && x.windowTitle(window).contains(title))
            break;
        pump(1);
    }
    if (frames) {
        start.text = frames->firstShowingLast(WorkbenchFrames::ChartText);
        start.workbench = frames->firstShowingBoth();
    }
    close(*process, x, window);
    return start;
}

// Milliseconds from starting `program` to its window showing a drawn frame with a
// title that holds each of `titles` in turn (-1 for a step never reached).
QList<qint64> timesToDrawn(XcbTestClient& x, const QString& program, const QStringList& arguments,
    const QProcessEnvironment& env, const QStringList& titles)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QList<qint64> times;
    for (const QString& title : titles) {
        const bool drawn = waitFor(
            [&] {
                const std::uint32_t window = x.findWindowByTitle(title);
                return window && x.hasDrawn(window);
            },
            60000, 2);
        times.append(drawn ? timer.elapsed() : -1);
    }
    stop(process);
    return times;
}

// A copy of the chart's folder under `home`: the chart file in it.
QString copyChart(const QString& file, const QString& home)
{
    const QFileInfo source(file);
    const QString folder = home + u"/chart"_s;
    QDir().mkpath(folder);
    for (const QString& name : source.dir().entryList(QDir::Files))
        QFile::copy(source.dir().filePath(name), folder + u'/' + name);
    return folder + u'/' + source.fileName();
}

// The chart's &title= value.
QString chartTitle(const QString& file)
{
    QFile chart(file);
    if (!chart.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : chart.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed().remove(QChar(0xfeff));
        if (text.startsWith(u"&title="_s))
            return text.mid(7).trimmed();
    }
    return QString();
}

void printFigures(const char* name, QList<qint64> values)
{
    values.removeAll(-1);
    if (values.isEmpty()) {
        std::printf("  %-34s no run succeeded\n", name);
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("  %-34s runs=%lld min=%lld median=%lld max=%lld ms\n", name, static_cast<long long>(values.size()),
        static_cast<long long>(values.first()), static_cast<long long>(values.at(values.size() / 2)),
        static_cast<long long>(values.last()));
    std::fflush(stdout);
}

void printRatios(const char* name, QList<double> values)
{
    if (values.isEmpty())
        return;
    std::sort(values.begin(), values.end());
    std::printf("  %-34s runs=%lld min=%.2f median=%.2f max=%.2f\n", name, static_cast<long long>(values.size()),
        values.first(), values.at(values.size() / 2), values.last());
    std::fflush(stdout);
}

double loadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

// One editor binary's figures in a series.
struct EditorSeries {
    QString program;
    const char* name;
    QTemporaryDir keptHome;
    QString keptChart;
    QList<qint64> shell, text, workbench, gap;
    QList<double> ratio;
};

// `runs` rounds of starts, the editor on `chart` and the empty window (and the
// baseline editor, when one is named), in turns that rotate from round to
// round, so that none always meets the machine as another left it; `warm`
// keeps one profile for each program, filled by a start before the rounds.
void startupSeries(XcbTestClient& x, const QString& display, int runs, bool warm, const QString& chart)
{
    const QString title = chartTitle(chart);
    std::printf("%s profile, chart \"%s\" (%s)\n", warm ? "warm" : "fresh", qPrintable(title), qPrintable(chart));
    std::vector<std::unique_ptr<EditorSeries>> editors;
    editors.push_back(std::make_unique<EditorSeries>());
    editors.back()->program = editorProgram();
    editors.back()->name = "editor";
    const QString baseline = qEnvironmentVariable("VORLANE_STARTUP_BENCH_BASELINE");
    if (!baseline.isEmpty()) {
        editors.push_back(std::make_unique<EditorSeries>());
        editors.back()->program = baseline;
        editors.back()->name = "baseline";
    }
    QTemporaryDir keptEmptyHome;
    for (const auto& editor : editors) {
        editor->keptChart = copyChart(chart, editor->keptHome.path());
        if (warm)
            editorStart(x, editor->program, profile(editor->keptHome.path(), display), editor->keptChart, title);
    }
    if (warm)
        emptyWindowStart(x, profile(keptEmptyHome.path(), display));
    QList<qint64> empty;
    const int programs = int(editors.size()) + 1;
    for (int i = 0; i < runs; ++i) {
        qint64 reference = -1;
        std::vector<EditorStart> starts(editors.size());
        for (int turn = 0; turn < programs; ++turn) {
            const int which = (turn + i) % programs;
            if (which == int(editors.size())) {
                QTemporaryDir freshEmptyHome;
                reference = emptyWindowStart(x, profile(warm ? keptEmptyHome.path() : freshEmptyHome.path(), display));
                continue;
            }
            EditorSeries& editor = *editors[size_t(which)];
            QTemporaryDir freshHome;
            const QString home = warm ? editor.keptHome.path() : freshHome.path();
            const QString file = warm ? editor.keptChart : copyChart(chart, home);
            starts[size_t(which)] = editorStart(x, editor.program, profile(home, display), file, title);
        }
        empty.append(reference);
        std::printf("  run %2d: empty %4lld ms", i + 1, static_cast<long long>(reference));
        for (size_t e = 0; e < editors.size(); ++e) {
            EditorSeries& editor = *editors[e];
            const EditorStart& start = starts[e];
            editor.shell.append(start.shell);
            editor.text.append(start.text);
            editor.workbench.append(start.workbench);
            editor.gap.append(start.workbench >= 0 && start.shell >= 0 ? start.workbench - start.shell : -1);
            const double ratio
                = reference > 0 && start.workbench > 0 ? double(start.workbench) / double(reference) : -1.0;
            if (ratio > 0)
                editor.ratio.append(ratio);
            std::printf(" | %s: shell %4lld, chart text %4lld, workbench %4lld ms, %.2fx", editor.name,
                static_cast<long long>(start.shell), static_cast<long long>(start.text),
                static_cast<long long>(start.workbench), ratio);
        }
        std::printf(" | load %.1f\n", loadAverage());
        std::fflush(stdout);
    }
    printFigures("empty Qt Quick window drawn", empty);
    for (const auto& editor : editors) {
        const QByteArray name = QByteArray(editor->name);
        printFigures((name + ": shell drawn").constData(), editor->shell);
        printFigures((name + ": chart text shown").constData(), editor->text);
        printFigures((name + ": workbench (text and stage)").constData(), editor->workbench);
        printFigures((name + ": shell to workbench").constData(), editor->gap);
        printRatios((name + ": workbench over empty window").constData(), editor->ratio);
    }
}

// The notes of a chart's difficulties, roughly: what stands between commas,
// slashes and backquotes, outside tempo and division marks and comments.
int roughNoteCount(const QString& file)
{
    QFile chart(file);
    if (!chart.open(QIODevice::ReadOnly))
        return 0;
    int notes = 0;
    static const QRegularExpression marks(u"\\([^)]*\\)|\\{[^}]*\\}|\\|\\|[^\\n]*"_s);
    static const QRegularExpression separators(u"[,/`]"_s);
    for (const QString& field : QString::fromUtf8(chart.readAll()).split(u"\n&"_s)) {
        if (!field.startsWith(u"inote_"_s))
            continue;
        QString body = field.mid(field.indexOf(u'=') + 1);
        body.remove(marks);
        for (const QString& note : body.split(separators)) {
            const QString trimmed = note.trimmed();
            notes += !trimmed.isEmpty() && trimmed != u"E"_s;
        }
    }
    return notes;
}

// The community chart whose notes come nearest to `notes`; empty without the charts.
QString communityChartOfAbout(int notes)
{
    QString best;
    int distance = std::numeric_limits<int>::max();
    const QString folder = qEnvironmentVariable("VORLANE_CHARTS_DIR", QStringLiteral(VORLANE_CHARTS_DIR));
    QDirIterator it(folder, { u"maidata.txt"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const int count = roughNoteCount(path);
        if (std::abs(count - notes) < distance) {
            distance = std::abs(count - notes);
            best = path;
        }
    }
    return best;
}

int startup(XcbTestClient& x, const QString& display, int runs, const QStringList& only)
{
    const QString demo = QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo/maidata.txt");
    const QString community = communityChartOfAbout(1500);
    for (const bool warm : { false, true }) {
        if (!only.isEmpty() && !only.contains(warm ? u"warm"_s : u"fresh"_s)
            && (only.contains(u"warm"_s) || only.contains(u"fresh"_s)))
            continue;
        for (const QString& chart : { demo, community }) {
            const QString name = chart == demo ? u"demo"_s : u"community"_s;
            if (chart.isEmpty()
                || (!only.contains(name) && (only.contains(u"demo"_s) || only.contains(u"community"_s))))
                continue;
            startupSeries(x, display, runs, warm, chart);
        }
    }
    return 0;
}

// The largest difficulty text among the community charts: its chart folder.
QString largestCommunityChart()
{
    QString best;
    qint64 size = -1;
    const QString folder = qEnvironmentVariable("VORLANE_CHARTS_DIR", QStringLiteral(VORLANE_CHARTS_DIR));
    QDirIterator it(folder, { u"maidata.txt"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).size() > size) {
            size = QFileInfo(path).size();
            best = path;
        }
    }
    return best;
}

struct ApplyLine {
    qint64 utcMs = -1;
    QString counts;
};

// The analysis-apply lines of the runtime log so far.
QList<ApplyLine> applyLines(const QString& logs)
{
    QList<ApplyLine> lines;
    static const QRegularExpression pattern(
        u"^(\\S+) .*phase=analysis_apply (validation_issues=\\d+ diagnostics=\\d+)"_s);
    for (const QString& file : QDir(logs).entryList({ u"*runtime*"_s }, QDir::Files, QDir::Name)) {
        QFile log(logs + u'/' + file);
        if (!log.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& raw : log.readAll().split('\n')) {
            const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(raw));
            if (match.hasMatch())
                lines.append({ QDateTime::fromString(match.captured(1), Qt::ISODateWithMs).toMSecsSinceEpoch(),
                    match.captured(2) });
        }
    }
    return lines;
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(u"xdotool"_s, arguments) == 0;
}

int edit(XcbTestClient& x, const QString& display, int runs)
{
    const QString source = largestCommunityChart();
    if (source.isEmpty()) {
        std::printf("no community charts (VORLANE_CHARTS_DIR)\n");
        return 1;
    }
    QTemporaryDir home;
    const QString folder = home.filePath(u"chart"_s);
    QDir().mkpath(folder);
    for (const QString& name : QDir(QFileInfo(source).absolutePath()).entryList(QDir::Files))
        QFile::copy(QFileInfo(source).absolutePath() + u'/' + name, folder + u'/' + name);
    const QString logs = home.filePath(u"logs"_s);
    QProcess process;
    process.setProcessEnvironment(profile(home.path(), display));
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(editorProgram(), { u"--debug"_s, folder });
    std::uint32_t window = 0;
    if (!waitFor([&] { return (window = window ? window : x.findWindowByTitle(u"Vorlane"_s)) && x.hasDrawn(window); },
            60000, 20)
        || !waitFor([&] { return !applyLines(logs).isEmpty(); }, 60000, 50)) {
        std::printf("the editor showed no analysis\n");
        stop(process);
        return 1;
    }
    std::printf("chart %s, difficulty shown first\n", qPrintable(source));
    pump(3000);
    const QPoint at = [&] {
        const std::uint32_t w = window;
        const QRect r = x.windowGeometry(w);
        return r.topLeft() + QPoint(740, 400);
    }();
    xdotool({ u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s });
    xdotool({ u"key"_s, u"ctrl+Home"_s });
    pump(1000);
    QList<qint64> delays;
    for (int i = 0; i < runs; ++i) {
        const qsizetype before = applyLines(logs).size();
        const qint64 sent = QDateTime::currentMSecsSinceEpoch();
        // A stray letter makes a syntax finding; taking it back removes it.
        xdotool(i % 2 == 0 ? QStringList { u"type"_s, u"x"_s } : QStringList { u"key"_s, u"BackSpace"_s });
        const bool applied = waitFor([&] { return applyLines(logs).size() > before; }, 10000, 10);
        delays.append(applied ? applyLines(logs).at(before).utcMs - sent : -1);
        std::printf("edit %d: %lld ms (%s)\n", i + 1, static_cast<long long>(delays.last()),
            applied ? qPrintable(applyLines(logs).at(before).counts) : "no result");
        std::fflush(stdout);
        pump(600);
    }
    stop(process);
    printFigures("key press to new findings", delays);
    return 0;
}

int hostile(XcbTestClient& x, const QString& display, int runs, const QString& token)
{
    // One cache for every run, warmed by a first start, as at every start but a profile's first.
    QTemporaryDir cache;
    qputenv("VORLANE_STARTUP_BENCH_CACHE", cache.path().toLocal8Bit());
    {
        QTemporaryDir warm;
        timesToDrawn(x, editorProgram(), { QStringLiteral(VORLANE_PROJECT_DIR "/examples/demo") },
            profile(warm.path(), display), { u"Vorlane Demo Beat"_s });
    }
    const QByteArray line = token.toUtf8().repeated(std::max<qsizetype>(1, 2'000'000 / token.toUtf8().size()));
    QList<qint64> firstFrame;
    QList<qint64> firstKey;
    QList<qint64> findings;
    QList<qint64> keys;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        const QString chart = home.filePath(u"chart/maidata.txt"_s);
        QDir().mkpath(home.filePath(u"chart"_s));
        QFile file(chart);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("&title=Hostile\n&inote_4=" + line + "\n");
        file.close();
        const QString logs = home.filePath(u"logs"_s);
        QProcess process;
        process.setProcessEnvironment(profile(home.path(), display));
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(editorProgram(), { u"--debug"_s, chart });
        std::uint32_t window = 0;
        const auto titled = [&](bool dirty) { return x.windowTitle(window).startsWith(u"* "_s) == dirty; };
        if (!waitFor(
                [&] {
                    window = window ? window : x.findWindowByTitle(u"Vorlane"_s);
                    window = window ? window : x.findWindowByTitle(u"Hostile"_s);
                    return window && x.hasDrawn(window);
                },
                60000, 1)) {
            std::printf("run %d: no window\n", i + 1);
            stop(process);
            continue;
        }
        firstFrame.append(timer.elapsed());
        timer.restart();
        xdotool({ u"type"_s, u"1"_s });
        firstKey.append(waitFor([&] { return titled(true); }, 60000, 1) ? timer.elapsed() : -1);
        xdotool({ u"key"_s, u"ctrl+z"_s });
        waitFor([&] { return titled(false); }, 60000, 1);
        const qsizetype before = applyLines(logs).size();
        findings.append(waitFor([&] { return applyLines(logs).size() > before; }, 120000, 10) ? timer.elapsed() : -1);
        const QPoint at = x.windowGeometry(window).topLeft() + QPoint(740, 400);
        xdotool({ u"mousemove"_s, QString::number(at.x()), QString::number(at.y()), u"click"_s, u"1"_s });
        QStringList shown;
        for (int k = 0; k < 8; ++k) {
            timer.restart();
            xdotool(k % 2 == 0 ? QStringList { u"type"_s, u"1"_s } : QStringList { u"key"_s, u"ctrl+z"_s });
            keys.append(waitFor([&] { return titled(k % 2 == 0); }, 60000, 1) ? timer.elapsed() : -1);
            shown.append(QString::number(keys.last()));
        }
        std::printf("run %d: first frame %lld ms, key at it %lld ms, findings %lld ms after, keys %s ms\n", i + 1,
            static_cast<long long>(firstFrame.last()), static_cast<long long>(firstKey.last()),
            static_cast<long long>(findings.last()), qPrintable(shown.join(u' ')));
        std::fflush(stdout);
        stop(process);
    }
    printFigures("first frame", firstFrame);
    printFigures("key typed at the first frame", firstKey);
    printFigures("findings applied", findings);
    printFigures("keys after the findings", keys);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"startup"_s;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    PrivateXServer server;
    if (!server.isRunning()) {
        std::printf("Xvfb did not start\n");
        return 1;
    }
    XcbTestClient x(server.display());
    if (!x.isConnected())
        return 1;
    // xdotool talks to the same screen.
    qputenv("DISPLAY", server.display().toLocal8Bit());
    if (mode == u"edit"_s)
        return edit(x, server.display(), runs);
    if (mode == u"hostile"_s)
        return hostile(x, server.display(), runs, argc > 3 ? QString::fromLocal8Bit(argv[3]) : u"["_s);
    QStringList only;
    for (int i = 3; i < argc; ++i)
        only.append(QString::fromLocal8Bit(argv[i]));
    return startup(x, server.display(), runs, only);
}
