// The editor as a user starts it on charts that once froze it, filled its
// memory or lost its backups: the real program on the test's private X screen.
#include "support/EditorProcess.h"
#include "support/TestSupport.h"
#include "support/XcbTestClient.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>

using namespace Qt::StringLiterals;
using vorlane::test::focusSourceEditor;
using vorlane::test::machineLoadFactor;
using vorlane::test::optimisedBuild;
using vorlane::test::pollFor;
using vorlane::test::typeUntilEdited;
using vorlane::test::XcbTestClient;
using vorlane::test::xdotool;

namespace {

class HostileChartProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_FALSE(display().isEmpty());
        if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
            GTEST_SKIP() << "xdotool is missing (scripts/setup.sh installs it)";
        vorlane::test::writeProfilePastSetup(m_home.path());
    }

    static QString display() { return qEnvironmentVariable("DISPLAY"); }
    QString logDirectory() const { return m_home.filePath(u"logs"_s); }
    QString stateFolder() const { return m_home.filePath(u"xdg_state_home"_s); }

    // The files below the folder whose names match `pattern`.
    static QStringList filesBelow(const QString& folder, const QString& pattern)
    {
        QStringList found;
        QDirIterator it(folder, { pattern }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }
    // Below the home: the charts and every profile folder.
    QStringList filesBelowHome(const QString& pattern) const { return filesBelow(m_home.path(), pattern); }

    // A chart file in a folder of its own below the home.
    QString putChart(const QString& folder, const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_home.filePath(folder + u'/' + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        vorlane::test::writeFileBytes(path, bytes);
        return path;
    }

    // The environment of a profile of its own below the home, named `name`,
    // past the setup wizard, that shares the home's cache.
    QProcessEnvironment shapeEnvironment(const QString& name) const
    {
        const QString home = m_home.filePath(u"profiles/"_s + name);
        const QString preferences = home + u"/xdg_config_home/Vorlane/preferences_v2.json"_s;
        QDir().mkpath(QFileInfo(preferences).absolutePath());
        vorlane::test::writeFileBytes(preferences, R"({"ui": {"setup_completed": true}})");
        QProcessEnvironment env
            = vorlane::test::isolatedEditorEnvironment(home, display(), logDirectory() + u'/' + name);
        env.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u"xdg_cache_home"_s));
        return env;
    }

    std::uint32_t start(QProcess& process, XcbTestClient& x, const QString& chart, const QString& title,
        const QList<std::uint32_t>& except = {})
    {
        return vorlane::test::startEditorWindow(process, x,
            vorlane::test::isolatedEditorEnvironment(m_home.path(), display(), logDirectory()),
            QStringLiteral(VORLANE_EXECUTABLE), { u"--debug"_s, chart }, title, except);
    }

    // The runtime log lines of this home (or of the log folder given), across runs.
    QStringList runtimeLines(const QString& folder = QString()) const
    {
        return vorlane::test::runtimeLogLines(folder.isEmpty() ? logDirectory() : folder);
    }

    // Types a digit, then undoes it, `count` keys in all; each key's time from
    // sending it until the title's dirty mark shows it applied, in key order.
    static void typeAndUndo(XcbTestClient& x, std::uint32_t window, int count, QList<qint64>* delays)
    {
        for (int i = 0; i < count; ++i) {
            const bool typing = i % 2 == 0;
            QElapsedTimer timer;
            timer.start();
            ASSERT_TRUE(xdotool(typing ? QStringList { u"type"_s, u"1"_s } : QStringList { u"key"_s, u"ctrl+z"_s }));
            const bool applied
                = pollFor([&] { return x.windowTitle(window).startsWith(u"* "_s) == typing; }, 60000);
            ASSERT_TRUE(applied) << "key " << i << " was never applied; title "
                                 << x.windowTitle(window).toStdString();
            delays->append(timer.elapsed());
        }
    }

    static void kill(QProcess& process)
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
    }

    // Runs xdotool with `arguments` (a window closed or its client killed from
    // outside) and waits for the program to end by itself; kills it when it
    // does not, and says whether it ended.
    static bool endsAfter(QProcess& process, const QStringList& arguments)
    {
        if (!xdotool(arguments))
            return false;
        const bool ended = process.waitForFinished(int(15000 * machineLoadFactor()));
        if (!ended)
            kill(process);
        return ended;
    }

    // The unsaved `7` typed into the chart saved as `saved` is kept in its
    // recovery file, and the next start offers it.
    void expectKeptChangesOffered(XcbTestClient& x, const QString& path, const QByteArray& saved, const QString& title)
    {
        EXPECT_EQ(vorlane::test::readFileBytes(path), saved) << "nothing is saved unasked";
        const QStringList recovery = filesBelowHome(u"*.crash_recovery"_s);
        ASSERT_EQ(recovery.size(), 1);
        EXPECT_TRUE(vorlane::test::readFileBytes(recovery.constFirst()).contains('7'));

        QProcess process;
        ASSERT_NE(start(process, x, path, title), 0u);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !runtimeLines().filter(u"action=run_deferred_restore_backup"_s).isEmpty(); }, 20000))
            << "the kept changes were not offered";
        kill(process);
    }

    QTemporaryDir m_home;
};

} // namespace

namespace {

// One difficulty of one line of a token repeated: each shape once froze the
// editor or filled its memory, through a finding, a squiggle or a kept state
// per token.
struct HostileLine {
    const char* name;
    QByteArray token;
    int repeats;
};

const HostileLine kHostileLines[] = {
    { "letters", "x", 2'000'000 }, // one invalid token, quoted in short
    { "beat_openers", "{", 2'000'000 }, // an unclosed bracket per character
    { "duration_openers", "[", 2'000'000 },
    { "tempo_openers", "(", 2'000'000 },
    { "hold_openers", "h[", 1'000'000 },
    { "slide_steps", "-5", 1'000'000 },
    { "separators", "/", 2'000'000 }, // a repeated separator per pair
    { "branches", "*", 2'000'000 },
    { "star_marks", "$", 2'000'000 },
    { "backquotes", "`", 2'000'000 },
    { "mixed", "{[(-5/*h[$`,", 170'000 },
};

} // namespace

// The syntax list quotes and counts what it does not list, and the editor
// lays out, styles and checks the line without holding up the keys typed into
// it, from the first frame on.
TEST_F(HostileChartProcessTest, AHugeInvalidLineLeavesTheWindowResponsive)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    // The first start of a profile compiles the window's shaders. On the software
    // rasterizer of a machine without a graphics card that holds the render thread
    // for more than a second at the first frame of the workbench, and the interface
    // thread waits for it at its next frame, whatever the chart: a three-line chart
    // shows the same wait. A first start on a small chart leaves the compiled
    // shaders in the profile's cache, where every later start finds them.
    {
        const QString warm = putChart(u"warm"_s, u"maidata.txt"_s, "&title=Warm\n&inote_4=1,2,E\n");
        QProcess process;
        const std::uint32_t window = start(process, x, warm, u"Warm"_s);
        ASSERT_NE(window, 0u);
        focusSourceEditor(x, window);
        QList<qint64> delays;
        typeAndUndo(x, window, 2, &delays);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(x.requestClose(window));
        if (!process.waitForFinished(30000))
            kill(process);
    }
    for (const HostileLine& shape : kHostileLines) {
        SCOPED_TRACE(shape.name);
        const QString name = QString::fromLatin1(shape.name);
        const QByteArray chart = "&title=Hostile\n&inote_4=" + shape.token.repeated(shape.repeats) + "\n";
        const QString path = putChart(name, u"maidata.txt"_s, chart);
        QProcess process;
        // A profile of its own but the warm cache: the run before was killed,
        // and its end is no business of this one.
        process.setProcessEnvironment(shapeEnvironment(name));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(VORLANE_EXECUTABLE), { u"--debug"_s, path });
        // The shell's first frame, titled with the program's name, or already the
        // workbench on a fast machine.
        std::uint32_t window = 0;
        ASSERT_TRUE(pollFor(
            [&] {
                window = x.findWindowByTitle(u"Vorlane"_s);
                if (window == 0)
                    window = x.findWindowByTitle(u"Hostile"_s);
                return window != 0 && x.hasDrawn(window);
            },
            60000))
            << "the window never drew";
        // A digit typed at once, while the workbench is still being made, waits for
        // its editor, which has the keyboard when it comes, and is typed into it.
        QElapsedTimer sinceFirstFrame;
        sinceFirstFrame.start();
        ASSERT_TRUE(xdotool({ u"type"_s, u"1"_s }));
        ASSERT_TRUE(pollFor([&] { return x.windowTitle(window).startsWith(u"* "_s); }, 60000))
            << "the key typed at the first frame was lost; title " << x.windowTitle(window).toStdString();
        const qint64 firstKey = sinceFirstFrame.elapsed();
        const QString logs = logDirectory() + u'/' + name;
        const auto applied = [&] { return runtimeLines(logs).filter(u"phase=analysis_apply"_s).size(); };
        const qsizetype appliedBefore = applied();
        ASSERT_TRUE(xdotool({ u"key"_s, u"ctrl+z"_s }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !x.windowTitle(window).startsWith(u"* "_s); }, 60000));
        // The keys below come once the findings of the chart as it is now
        // have reached the lists and the editor's marks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return applied() > appliedBefore; }, 120000))
            << "the findings were never applied";
        focusSourceEditor(x, window);
        // Each key's time includes starting xdotool (tens of milliseconds with a
        // three-line chart).
        QList<qint64> delays;
        typeAndUndo(x, window, 8, &delays);
        ASSERT_FALSE(HasFatalFailure());
        QStringList shown;
        for (const qint64 delay : delays)
            shown.append(QString::number(delay));
        std::printf("%s: key typed at the first frame applied after %lld ms, then %s ms\n", shape.name,
            static_cast<long long>(firstKey), qPrintable(shown.join(u' ')));
        QList<qint64> sorted = delays;
        std::sort(sorted.begin(), sorted.end());
        // Typed at a pace the user does not feel, the first of them included.
        const double factor = machineLoadFactor();
        if (optimisedBuild()) {
            EXPECT_LT(double(sorted.at(sorted.size() / 2)), 200.0 * factor) << "median of the key delays";
            EXPECT_LT(double(sorted.constLast()), 1000.0 * factor) << "slowest key";
            EXPECT_LT(double(firstKey), 1000.0 * factor) << "the key typed at the first frame";
        }
        kill(process);
    }
}

// A chart whose name leaves no room for the backup names beside it keeps its
// backups in the user's state folder, and the restore offer finds them there.
TEST_F(HostileChartProcessTest, BackupsMoveToTheUserFolderAndAreOfferedFromThere)
{
    const QString name = QString(240, u'n') + u".txt"_s;
    const QString path = putChart(u"named"_s, name, "&title=Named\n&inote_5=1,2,E\n");
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    {
        QProcess process;
        const std::uint32_t window = start(process, x, path, u"Named"_s);
        ASSERT_NE(window, 0u);
        // The user is told where the backups go; the notice takes the keyboard until dismissed.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !runtimeLines().filter(u"action=backups_in_user_folder"_s).isEmpty(); }, 20000));
        QTest::qWait(500);
        ASSERT_TRUE(xdotool({ u"key"_s, u"Escape"_s }));
        ASSERT_TRUE(typeUntilEdited(x, window, u"3,"_s))
            << "the typing never reached the chart; title " << x.windowTitle(window).toStdString();
        const auto latestBackups = [&] { return filesBelow(stateFolder(), u"*.bak"_s); };
        ASSERT_TRUE(QTest::qWaitFor([&] { return !latestBackups().isEmpty(); }, 20000))
            << "no backup in the user's state folder; title " << x.windowTitle(window).toStdString() << "\n"
            << runtimeLines().filter(u"crash_recovery"_s).join(u'\n').toStdString();
        EXPECT_TRUE(latestBackups().constFirst().contains(u"/vorlane/backups/"_s));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath() + u"/.vorlane/.autosave/"_s + name));
        EXPECT_EQ(runtimeLines().filter(u"action=backups_in_user_folder"_s).size(), 1) << "told once";
        kill(process);
    }
    QProcess process;
    const std::uint32_t window = start(process, x, path, u"Named"_s);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !runtimeLines().filter(u"action=run_deferred_restore_backup"_s).isEmpty(); }, 20000));
    const QString offer = runtimeLines().filter(u"action=run_deferred_restore_backup"_s).constFirst();
    EXPECT_TRUE(offer.contains(stateFolder() + u"/vorlane/backups/"_s)) << offer.toStdString();
    kill(process);
}

// Saved, then killed: the backup holds what the file holds, and nothing is offered.
TEST_F(HostileChartProcessTest, NoRestoreOfferForAChartSavedBeforeTheEnd)
{
    const QString path = putChart(u"saved"_s, u"maidata.txt"_s, "&title=Saved\n&inote_5=1,2,E\n");
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    {
        QProcess process;
        const std::uint32_t window = start(process, x, path, u"Saved"_s);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(typeUntilEdited(x, window, u"3,"_s))
            << "the typing never reached the chart; title " << x.windowTitle(window).toStdString();
        const QString latest = QFileInfo(path).absolutePath() + u"/.vorlane/.autosave/maidata.txt/maidata.txt.bak"_s;
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(latest); }, 20000)) << "no latest backup";
        ASSERT_TRUE(xdotool({ u"key"_s, u"ctrl+s"_s }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !x.windowTitle(window).startsWith(u"* "_s); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return vorlane::test::readFileBytes(path) == vorlane::test::readFileBytes(latest); }, 10000));
        kill(process);
    }
    QProcess process;
    const std::uint32_t window = start(process, x, path, u"Saved"_s);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runtimeLines().filter(u"action=drop_clean_backup"_s).isEmpty(); }, 20000))
        << "the abnormal end was not seen";
    QTest::qWait(500);
    EXPECT_TRUE(runtimeLines().filter(u"action=run_deferred_restore_backup"_s).isEmpty());
    EXPECT_TRUE(runtimeLines().filter(u"action=defer_restore_backup"_s).isEmpty());
    kill(process);
}

namespace {

// The highest resident size the process has had, in bytes, or -1.
qint64 peakResidentBytes(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong() * 1024;
    }
    return -1;
}

// `header`, then lines of `perLine` notes named by `note` (the how-manyth
// note of the chart) until the chart holds `bytes` bytes, then the end mark.
QByteArray notesChart(QByteArray header, int perLine, qsizetype bytes, const std::function<QByteArray(int)>& note)
{
    QByteArray chart = std::move(header);
    chart.reserve(bytes + 64);
    int count = 0;
    while (chart.size() < bytes) {
        for (int i = 0; i < perLine; ++i) {
            chart.append(note(count++));
            chart.append(',');
        }
        chart.append('\n');
    }
    chart.append("E\n");
    return chart;
}

// A chart of about `bytes` bytes of taps, eight to a line.
QByteArray tapsChart(qsizetype bytes)
{
    return notesChart("&title=Memory\n&lv_5=13\n&inote_5=(180){8}\n", 8, bytes,
        [](int count) { return QByteArray(1, char('1' + count % 8)); });
}

} // namespace

// A megabyte of notes: opening and analysing it costs about 400 bytes of
// resident memory per chart byte above what a three-note chart costs.
TEST_F(HostileChartProcessTest, AMegabyteChartStaysWithinItsMemoryBound)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    const auto peakAfterAnalysis = [&](const QString& path) -> qint64 {
        const qsizetype applied = runtimeLines().filter(u"phase=analysis_apply"_s).size();
        QProcess process;
        const std::uint32_t window = start(process, x, path, u"Memory"_s);
        if (window == 0)
            return -1;
        const bool done = QTest::qWaitFor(
            [&] { return runtimeLines().filter(u"phase=analysis_apply"_s).size() > applied; }, 120000);
        const qint64 peak = done ? peakResidentBytes(process.processId()) : -1;
        kill(process);
        return peak;
    };
    const qint64 fixed = peakAfterAnalysis(putChart(u"small"_s, u"maidata.txt"_s, tapsChart(64)));
    ASSERT_GT(fixed, 0);
    const QByteArray chart = tapsChart(1 << 20);
    const qint64 peak = peakAfterAnalysis(putChart(u"large"_s, u"maidata.txt"_s, chart));
    ASSERT_GT(peak, 0);
    const double perByte = double(peak - fixed) / double(chart.size());
    // Runs differ by a few percent in where the allocator's pools stand at the peak.
    EXPECT_LT(perByte, 450.0) << "peak " << peak / (1 << 20) << " MB, fixed " << fixed / (1 << 20) << " MB";
    std::cout << "bytes per chart byte above the fixed cost: " << perByte << std::endl;
}

namespace {

// The note text of every difficulty of the community charts, one after
// another and repeated to about `bytes` bytes, then the end mark.
QByteArray communityNotes(qsizetype bytes)
{
    QByteArray once;
    for (const QString& folder : vorlane::test::communityChartFolders()) {
        const QString maidata = QString::fromUtf8(vorlane::test::readFileBytes(folder + u"/maidata.txt"_s));
        bool notes = false;
        for (QString line : maidata.split(u'\n')) {
            line.remove(u'\r');
            if (line.startsWith(u'&')) {
                notes = line.startsWith(u"&inote_"_s);
                line = line.section(u'=', 1);
            }
            if (notes && line.trimmed() != u"E"_s)
                once.append(line.toUtf8()).append('\n');
        }
    }
    if (once.isEmpty())
        return {};
    QByteArray text;
    text.reserve(bytes + once.size());
    while (text.size() < bytes)
        text.append(once);
    text.truncate(text.lastIndexOf('\n', bytes) + 1);
    return text + "E\n";
}

// The number after `field` in a log line, or -1.
qint64 logField(const QString& line, const QString& field)
{
    const qsizetype at = line.indexOf(u' ' + field + u'=');
    if (at < 0)
        return -1;
    bool ok = false;
    const qint64 value = line.mid(at + field.size() + 2).section(u' ', 0, 0).toLongLong(&ok);
    return ok ? value : -1;
}

} // namespace

// Three megabytes of community charts pasted over a short chart's text, through
// the clipboard and the keys, cost at their peak what opening the same text
// costs: the paste's undo step, its styling, the timeline's lines, the hit
// sounds of the new notes and the analysis hold no more than the open's do.
// The pasted text is analysed to the same findings as the opened one.
TEST_F(HostileChartProcessTest, APastedChartPeaksNoHigherThanTheSameChartOpened)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    const QByteArray notes = communityNotes(3 << 20);
    if (notes.isEmpty())
        GTEST_SKIP() << "the community charts are not available";
    const QByteArray header = "&title=Memory\n&lv_5=13\n&inote_5=";
    // Each start has a profile of its own: the run before it was killed, and
    // its end is no business of this one.
    const auto applied = [&](const QString& name) {
        return runtimeLines(logDirectory() + u'/' + name).filter(u"phase=analysis_apply"_s);
    };
    const auto built = [&](const QString& name) {
        return vorlane::test::logLines(logDirectory() + u'/' + name, u"*audio*"_s).filter(u"bass_timeline_built"_s);
    };
    // Whether the hit sounds took the chart's notes since `before` lines.
    const auto soundsMade = [&](const QString& name, qsizetype before, int timeoutMs) {
        return QTest::qWaitFor(
            [&] {
                const QStringList lines = built(name);
                return lines.size() > before && logField(lines.constLast(), u"groups"_s) > 1000;
            },
            timeoutMs);
    };
    const auto startIn = [&](QProcess& process, const QString& name, const QString& chart) {
        return vorlane::test::startEditorWindow(
            process, x, shapeEnvironment(name), QStringLiteral(VORLANE_EXECUTABLE), { u"--debug"_s, chart }, u"Memory"_s);
    };

    // The peak of opening the text, once analysed to `*findings`, clicked into
    // as the pasted one is and with its hit sounds holding the notes too, if
    // they come to; -1 when it never comes so far.
    const auto openedPeak = [&](const QString& name, qint64* findings) -> qint64 {
        QProcess process;
        const std::uint32_t window = startIn(process, name, putChart(name, u"maidata.txt"_s, header + notes));
        EXPECT_NE(window, 0u) << name.toStdString();
        if (window == 0)
            return -1;
        const bool analysed = QTest::qWaitFor([&] { return !applied(name).isEmpty(); }, 180000);
        EXPECT_TRUE(analysed) << name.toStdString() << " never analysed";
        qint64 peak = -1;
        if (analysed) {
            *findings = logField(applied(name).constLast(), u"diagnostics"_s);
            focusSourceEditor(x, window);
            soundsMade(name, 0, vorlane::test::loadScaledMs(20000));
            peak = peakResidentBytes(process.processId());
        }
        kill(process);
        return peak;
    };
    // The peak of pasting the text over a short chart, once the paste is
    // analysed to `findings` and its hit sounds hold its notes; -1 when it
    // never comes so far.
    const auto pastedPeak = [&](const QString& name, qint64 findings) -> qint64 {
        QProcess process;
        const std::uint32_t window
            = startIn(process, name, putChart(name, u"maidata.txt"_s, header + "(120){4}1,2,\nE\n"));
        EXPECT_NE(window, 0u) << name.toStdString();
        if (window == 0)
            return -1;
        qint64 peak = -1;
        if (QTest::qWaitFor([&] { return !applied(name).isEmpty(); }, 60000)) {
            const qsizetype builtBefore = built(name).size();
            const qsizetype appliedBefore = applied(name).size();
            focusSourceEditor(x, window);
            EXPECT_TRUE(xdotool({ u"key"_s, u"ctrl+a"_s, u"ctrl+v"_s }));
            const bool analysed = QTest::qWaitFor(
                [&] {
                    const QStringList lines = applied(name);
                    return lines.size() > appliedBefore && logField(lines.constLast(), u"diagnostics"_s) == findings;
                },
                180000);
            EXPECT_TRUE(analysed) << name.toStdString() << ": the pasted text was never analysed to the opened one's findings; title "
                                  << x.windowTitle(window).toStdString();
            EXPECT_TRUE(x.windowTitle(window).startsWith(u"* "_s)) << name.toStdString();
            const bool sounds = analysed && soundsMade(name, builtBefore, 60000);
            EXPECT_TRUE(!analysed || sounds) << name.toStdString() << ": the hit sounds never took the pasted notes";
            if (sounds)
                peak = peakResidentBytes(process.processId());
        } else {
            ADD_FAILURE() << name.toStdString() << ": the short chart never analysed";
        }
        kill(process);
        return peak;
    };

    // The analysis' passes run side by side, so where their working memory
    // meets differs by some percent from run to run, alike for both: each is
    // measured twice, turn about, and the lower paste is held to the higher
    // open.
    // This process owns the clipboard, and serves it while it waits below.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(notes));
    qint64 findings = -1;
    QList<qint64> opened;
    QList<qint64> pasted;
    for (int round = 1; round <= 2; ++round) {
        opened.append(openedPeak(u"opened%1"_s.arg(round), &findings));
        ASSERT_GT(opened.constLast(), 0);
        ASSERT_GT(findings, 0) << "the charts make findings";
        pasted.append(pastedPeak(u"pasted%1"_s.arg(round), findings));
        ASSERT_GT(pasted.constLast(), 0);
    }
    const qint64 highestOpen = std::max(opened.at(0), opened.at(1));
    const qint64 lowestPaste = std::min(pasted.at(0), pasted.at(1));
    std::cout << "peaks after the paste " << pasted.at(0) / (1 << 20) << " and " << pasted.at(1) / (1 << 20)
              << " MB, after the open " << opened.at(0) / (1 << 20) << " and " << opened.at(1) / (1 << 20) << " MB"
              << std::endl;
    // And where the allocator's pools stand at the peak differs by a few percent.
    EXPECT_LT(double(lowestPaste), 1.1 * double(highestOpen));
}

namespace {

// About `bytes` bytes of notes, sixteen to a line: taps, breaks, EX notes,
// holds, slides and pairs, each line the one before shifted by a note.
QByteArray sixteenNoteChart(const QString& title, qsizetype bytes)
{
    static const char* const notes[16] = { "1", "2b", "3/7", "4h[4:1]", "5", "6x", "7-3[8:1]", "8", "1/5", "2", "3b",
        "4", "5h[2:1]", "6/2", "7", "8x" };
    return notesChart("&title=" + title.toUtf8() + "\n&lv_5=13\n&inote_5=(180){16}\n", 16, bytes,
        [](int count) { return QByteArray(notes[(count / 16 + count % 16) % 16]); });
}

} // namespace

// The window system destroys the main window (a desktop session ending, or
// another program) while the analysis of a three-megabyte chart runs after an
// edit and its undo: the program ends at once as a close does, without a
// crash, and with nothing unsaved it leaves no recovery for the next start.
TEST_F(HostileChartProcessTest, ADestroyedWindowEndsTheProgramCleanlyUnderARunningAnalysis)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    const QString path = putChart(u"destroyed"_s, u"maidata.txt"_s, sixteenNoteChart(u"Destroyed"_s, 3 << 20));
    QProcess process;
    const std::uint32_t window = start(process, x, path, u"Destroyed"_s);
    ASSERT_NE(window, 0u);
    focusSourceEditor(x, window);
    const auto analysesBegun = [&] { return runtimeLines().filter(u"stage=analysis_begin"_s).size(); };
    const qsizetype before = analysesBegun();
    QList<qint64> delays;
    typeAndUndo(x, window, 2, &delays);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return analysesBegun() > before; }, 120000)) << "no analysis of the undone text";

    QElapsedTimer sinceDestroyed;
    sinceDestroyed.start();
    ASSERT_TRUE(endsAfter(process, { u"windowclose"_s, QString::number(window) }))
        << "the program went on without its window";
    std::printf("ended %lld ms after its window was destroyed\n", static_cast<long long>(sinceDestroyed.elapsed()));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "a crash";
    EXPECT_EQ(process.exitCode(), 0);

    const QStringList lines = runtimeLines();
    const qsizetype lost = lines.indexOf(QRegularExpression(u".*action=root_window_lost.*"_s));
    ASSERT_GE(lost, 0);
    EXPECT_FALSE(lines.mid(lost).filter(u"stage=analysis_cancelled"_s).isEmpty()) << "the analysis was under way";
    EXPECT_FALSE(lines.mid(lost).filter(u"action=shutdown_destroy native_window_destroyed"_s).isEmpty());
    EXPECT_FALSE(lines.mid(lost).filter(u"step=event_loop_exit"_s).isEmpty());
    EXPECT_TRUE(filesBelowHome(u"*.crash_recovery"_s).isEmpty()) << "a recovery file of a chart with nothing unsaved";
    EXPECT_TRUE(filesBelowHome(u"session-*.marker"_s).isEmpty()) << "the session counts as abandoned";
}

// Unsaved changes when the window is destroyed: nobody can be asked, so they
// are kept as a crash keeps them, and the next start offers them.
TEST_F(HostileChartProcessTest, ADestroyedWindowKeepsUnsavedChangesForTheNextStart)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    const QByteArray saved = "&title=Kept\n&inote_5=(120){4}1,2,3,4,\nE\n";
    const QString path = putChart(u"kept"_s, u"maidata.txt"_s, saved);
    {
        QProcess process;
        const std::uint32_t window = start(process, x, path, u"Kept"_s);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(typeUntilEdited(x, window, u"7"_s))
            << "the typing never reached the chart; title " << x.windowTitle(window).toStdString();
        ASSERT_TRUE(endsAfter(process, { u"windowclose"_s, QString::number(window) }))
            << "the program went on without its window";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "a crash";
        EXPECT_EQ(process.exitCode(), 0);
    }
    expectKeptChangesOffered(x, path, saved, u"Kept"_s);
}

namespace {

// What an end that the program handled leaves, checked after the connection
// to the display was closed under it: no crash, one way out, no start-up beacon.
void expectHandledDisplayLoss(QProcess& process, const QStringList& runtimeLines, const QStringList& beacons)
{
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "a crash";
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(runtimeLines.filter(u"action=display_lost"_s).size(), 1) << "one way out";
    EXPECT_TRUE(beacons.isEmpty()) << beacons.join(u' ').toStdString();
}

} // namespace

// Another client closes the editor's connection to the X server (`xdotool
// windowkill`) on the huge one-line chart after an edit and its undo: the GL
// driver's next request and Qt's event reader both find out, and the program
// ends once, with nothing unsaved to keep.
TEST_F(HostileChartProcessTest, ALostDisplayConnectionEndsTheProgramOnceWithoutACrash)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    const QString path
        = putChart(u"killed"_s, u"maidata.txt"_s, "&title=Killed\n&inote_4=" + QByteArray(2'000'000, '{') + '\n');
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        QProcess process;
        const std::uint32_t window = start(process, x, path, u"Killed"_s);
        ASSERT_NE(window, 0u);
        focusSourceEditor(x, window);
        QList<qint64> delays;
        typeAndUndo(x, window, 2, &delays);
        ASSERT_FALSE(HasFatalFailure());
        const qint64 pid = process.processId();
        ASSERT_TRUE(endsAfter(process, { u"windowkill"_s, QString::number(window) }))
            << "the program went on without its display";
        expectHandledDisplayLoss(
            process, runtimeLines().filter(u"pid=%1 "_s.arg(pid)), filesBelowHome(u"vorlane_startup_beacon_*"_s));
        EXPECT_TRUE(filesBelowHome(u"*.crash_recovery"_s).isEmpty())
            << "a recovery file of a chart with nothing unsaved";
        EXPECT_TRUE(filesBelowHome(u"session-*.marker"_s).isEmpty()) << "the session counts as abandoned";
    }
}

// Unsaved changes when the connection goes while the preview plays, so that
// the render thread is inside the GL driver: they are kept as a crash keeps
// them, and the next start offers them.
TEST_F(HostileChartProcessTest, ALostDisplayConnectionKeepsUnsavedChangesForTheNextStart)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    const QByteArray saved = "&title=Unsaved\n&inote_5=(120){4}1,2,3,4,5,6,7,8,1,2,3,4,5,6,7,8,\nE\n";
    const QString path = putChart(u"unsaved"_s, u"maidata.txt"_s, saved);
    {
        QProcess process;
        const std::uint32_t window = start(process, x, path, u"Unsaved"_s);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(typeUntilEdited(x, window, u"7"_s))
            << "the typing never reached the chart; title " << x.windowTitle(window).toStdString();
        const auto playing = [&] { return runtimeLines().filter(u"action=play_complete"_s).size(); };
        const qsizetype before = playing();
        ASSERT_TRUE(xdotool({ u"key"_s, u"ctrl+shift+x"_s }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return playing() > before; }, 10000)) << "the preview never played";
        ASSERT_TRUE(endsAfter(process, { u"windowkill"_s, QString::number(window) }))
            << "the program went on without its display";
        expectHandledDisplayLoss(process, runtimeLines(), filesBelowHome(u"vorlane_startup_beacon_*"_s));
    }
    expectKeptChangesOffered(x, path, saved, u"Unsaved"_s);
}

// The desktop session ends right after an edit, before the autosave's two
// seconds have passed: a logout sends SIGTERM, Ctrl+C in the terminal that
// started the editor SIGINT, a closed terminal SIGHUP. The
// editor ends as a close that can ask nobody, with the unsaved text kept for
// the next start, which offers it.
TEST_F(HostileChartProcessTest, AStopSignalKeepsUnsavedChangesForTheNextStart)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    const QByteArray saved = "&title=Signalled\n&inote_5=(120){4}1,2,3,4,\nE\n";
    for (const int signalNumber : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signalNumber);
        const QString path = putChart(u"signal_%1"_s.arg(signalNumber), u"maidata.txt"_s, saved);
        {
            QProcess process;
            const std::uint32_t window = start(process, x, path, u"Signalled"_s);
            ASSERT_NE(window, 0u);
            ASSERT_TRUE(typeUntilEdited(x, window, u"7"_s))
                << "the typing never reached the chart; title " << x.windowTitle(window).toStdString();
            ASSERT_EQ(::kill(pid_t(process.processId()), signalNumber), 0);
            const bool ended = process.waitForFinished(int(15000 * machineLoadFactor()));
            if (!ended)
                kill(process);
            ASSERT_TRUE(ended) << "the program went on after the signal";
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended by the signal unhandled";
            EXPECT_EQ(process.exitCode(), 128 + signalNumber);
        }
        EXPECT_EQ(vorlane::test::readFileBytes(path), saved) << "nothing is saved unasked";
        const QStringList recovery = filesBelow(QFileInfo(path).absolutePath(), u"*.crash_recovery"_s);
        ASSERT_EQ(recovery.size(), 1) << "the unsaved text was not kept";
        EXPECT_TRUE(vorlane::test::readFileBytes(recovery.constFirst()).contains('7'));

        const auto offers = [&] {
            return runtimeLines()
                .filter(u"action=run_deferred_restore_backup"_s)
                .filter(u"chart=%1"_s.arg(path))
                .size();
        };
        QProcess process;
        ASSERT_NE(start(process, x, path, u"Signalled"_s), 0u);
        EXPECT_TRUE(QTest::qWaitFor([&] { return offers() == 1; }, 20000)) << "the kept changes were not offered";
        kill(process);
    }
}

// Two editors of one profile on one chart (opened twice from a file manager),
// each with unsaved text of its own, both killed: neither autosave replaced the
// other's, and the next start offers each text, the second once the first is
// answered. The second editor was told on opening that the first held unsaved
// changes in the chart.
TEST_F(HostileChartProcessTest, TwoEditorsOnOneChartKeepTheirUnsavedTextsApart)
{
    XcbTestClient x(display());
    ASSERT_TRUE(x.isConnected());
    const QByteArray saved = "&title=Shared\n&inote_5=(120){4}1,2,3,4,\nE\n";
    const QString path = putChart(u"shared"_s, u"maidata.txt"_s, saved);
    const QString side = QFileInfo(path).absolutePath() + u"/.vorlane"_s;
    const auto backupHolding = [&](char digit) {
        for (const QString& file : filesBelow(side, u"*.bak"_s)) {
            if (vorlane::test::readFileBytes(file).contains(digit))
                return file;
        }
        return QString();
    };
    {
        QProcess first;
        const std::uint32_t firstWindow = start(first, x, path, u"Shared"_s);
        ASSERT_NE(firstWindow, 0u);
        ASSERT_TRUE(typeUntilEdited(x, firstWindow, u"7"_s))
            << "the typing never reached the first editor; title " << x.windowTitle(firstWindow).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !backupHolding('7').isEmpty(); }, 20000)) << "no autosave of 7";

        QProcess second;
        const std::uint32_t secondWindow = start(second, x, path, u"Shared"_s, { firstWindow });
        ASSERT_NE(secondWindow, 0u);
        const QString told = u"action=open_elsewhere_unsaved pids=%1 "_s.arg(first.processId());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !runtimeLines().filter(told).isEmpty(); }, 20000))
            << "the second editor did not tell of the first one's unsaved changes";
        ASSERT_TRUE(typeUntilEdited(x, secondWindow, u"8"_s))
            << "the typing never reached the second editor; title " << x.windowTitle(secondWindow).toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !backupHolding('8').isEmpty(); }, 20000)) << "no autosave of 8";
        kill(first);
        kill(second);
    }
    EXPECT_FALSE(backupHolding('7').isEmpty()) << "the second editor's autosave replaced the first one's";
    EXPECT_EQ(vorlane::test::readFileBytes(path), saved) << "nothing is saved unasked";

    // Each offer names its backup; once answered, the backup goes into the
    // history, and the log names where. Escape answers no.
    const QRegularExpression offerLine(
        u"action=(run_deferred_restore_backup|offer_other_editor_backup) path=(\\S+) chart="_s);
    const auto offeredPaths = [&] {
        QStringList paths;
        for (const QString& line : runtimeLines()) {
            const QRegularExpressionMatch match = offerLine.match(line);
            if (match.hasMatch())
                paths.append(match.captured(2));
        }
        return paths;
    };
    QProcess third;
    const std::uint32_t window = start(third, x, path, u"Shared"_s);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !offeredPaths().isEmpty(); }, 20000)) << "nothing was offered";
    for (int attempt = 0; offeredPaths().size() < 2 && attempt < 20; ++attempt) {
        ASSERT_TRUE(xdotool({ u"key"_s, u"Escape"_s }));
        if (QTest::qWaitFor([&] { return offeredPaths().size() >= 2; }, vorlane::test::loadScaledMs(1000)))
            break;
    }
    kill(third);
    QList<QByteArray> offered;
    for (const QString& offeredPath : offeredPaths()) {
        QString now = offeredPath;
        const QStringList kept = runtimeLines().filter(u"action=offered_backup_kept path=%1 kept="_s.arg(offeredPath));
        if (!kept.isEmpty())
            now = kept.constFirst().section(u" kept="_s, 1).trimmed();
        offered.append(vorlane::test::readFileBytes(now));
    }
    ASSERT_EQ(offered.size(), 2) << "one text was offered, not both";
    const bool both = (offered[0].contains('7') && offered[1].contains('8'))
        || (offered[0].contains('8') && offered[1].contains('7'));
    EXPECT_TRUE(both) << offered[0].toStdString() << "\n----\n" << offered[1].toStdString();
}
