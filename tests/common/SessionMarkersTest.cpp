/*
 * Checks the marker files that tell which chart an editor has open and that stay behind when it is
 * killed. A marker holds the pid, creation time and chart; it lies in the sessions folder of the
 * application name, with a second one, the mark, in the chart's backup folder for editors of other
 * profiles to find. The tests write markers by hand or let child processes play the other editor,
 * then check what is reported and which files remain. Writing and consuming markers do nothing
 * until setSessionMarkersEnabled(true) is called.
 */
#include "ChildProcess.h"
#include "LogTestSupport.h"

#include "common/SessionMarkers.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace vorlane::crash_recovery;
using vorlane::test::fileBytesOrEmpty;
using vorlane::test::runCommonChild;

namespace {

// Each test has its own application name and so its own sessions folder.
class SessionMarkersTest : public vorlane::test::LogFolderTest {
protected:
    // The application name has to change before sessionsDirectory() is asked for, because the
    // folder follows the name. Emptying it removes markers an interrupted earlier run may have
    // left, which a scan would count.
    void SetUp() override
    {
        LogFolderTest::SetUp();
        savedName = QCoreApplication::applicationName();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        appName = QStringLiteral("vorlane-markers-%1").arg(QString::fromLatin1(info->name()));
        QCoreApplication::setApplicationName(appName);
        QDir(sessionsDirectory()).removeRecursively();
        vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    }
    // The folder is removed while the test's name still applies, since with the old name restored
    // sessionsDirectory() would point to another folder.
    void TearDown() override
    {
        setSessionMarkersEnabled(false);
        QDir(sessionsDirectory()).removeRecursively();
        QCoreApplication::setApplicationName(savedName);
        LogFolderTest::TearDown();
    }
    QString markerFile(const QString& name) const { return QDir(sessionsDirectory()).filePath(name); }
    void writeMarker(const QString& name, const QByteArray& content) const
    {
        vorlane::test::writeFileBytes(markerFile(name), content);
    }
    // Pid of a process that has ended.
    static qint64 endedPid()
    {
        QProcess process;
        process.start(QStringLiteral("/bin/true"), {});
        process.waitForFinished();
        return process.processId() ? process.processId() : 999999;
    }

    QString savedName;
    QString appName;
};

TEST_F(SessionMarkersTest, ScanClaimsMarkersOfEndedOrReplacedProcessesOnly)
{
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    const QByteArray selfCreated = QByteArray::number(static_cast<qulonglong>(processCreationTime(::getpid())));
    // A created value of 0 does not count as a mismatch (see session-5), so the session-4 case
    // proves a matching time only if this process's own is not 0.
    ASSERT_NE(processCreationTime(::getpid()), 0u);
    QProcess sleeper;
    sleeper.start(QStringLiteral("/bin/sleep"), { QStringLiteral("30") });
    ASSERT_TRUE(sleeper.waitForStarted());
    const QByteArray running = QByteArray::number(sleeper.processId());

    // claimed tells whether the scan takes the file away, which is not the same as reporting its
    // chart: session-6 is claimed but names no chart.
    struct Case {
        const char* file;
        QByteArray content;
        bool claimed;
    };
    // A marker stays only if its pid runs and its creation time does not contradict it. session-3
    // has this process's pid but created=12345, so the pid counts as reused. In session-7 the pid
    // is no number, which is treated like the missing one in session-2, and the later of its two
    // chart lines wins. other.txt stays since its name is not that of a marker.
    const Case cases[] = {
        { "session-1.marker",
            "pid=" + QByteArray::number(endedPid()) + "\ncreated=5\nchart=/songs/Ended/./maidata.txt\nbackup_tag=77\n",
            true },
        { "session-2.marker", "created=5\nchart=/songs/NoPid/maidata.txt\n", true },
        { "session-3.marker", "pid=" + self + "\ncreated=12345\nchart=/songs/Reused/maidata.txt\n", true },
        { "session-4.marker", "pid=" + self + "\ncreated=" + selfCreated + "\nchart=/songs/Self/maidata.txt\n", false },
        { "session-5.marker", "pid=" + running + "\ncreated=0\nchart=/songs/Running/maidata.txt\n", false },
        { "session-6.marker", "pid=" + QByteArray::number(endedPid()) + "\ncreated=1\nchart=\n", true },
        { "session-7.marker", "  pid=abc \nchart=/a\nchart=/songs/Later/maidata.txt\n", true },
        { "other.txt", "pid=-1\nchart=/songs/NotAMarker\n", false },
    };
    for (const Case& c : cases)
        writeMarker(QString::fromLatin1(c.file), c.content);

    const AbandonedSessions sessions = scanAbandonedSessionMarkers();
    // The sleeper has to be alive during the scan for session-5 to count as running, so it is
    // killed only now.
    sleeper.kill();
    sleeper.waitForFinished();
    const QList<QString> charts = sessions.keys();
    EXPECT_EQ(QSet<QString>(charts.cbegin(), charts.cend()),
        (QSet<QString> { QStringLiteral("/songs/Ended/maidata.txt"), QStringLiteral("/songs/NoPid/maidata.txt"),
            QStringLiteral("/songs/Reused/maidata.txt"), QStringLiteral("/songs/Later/maidata.txt") }));
    // Each tells the tag of the backup names its editor wrote under.
    ASSERT_EQ(sessions.value(QStringLiteral("/songs/Ended/maidata.txt")).size(), 1);
    EXPECT_EQ(sessions.value(QStringLiteral("/songs/Ended/maidata.txt")).first().backupTag, QStringLiteral("77"));
    ASSERT_EQ(sessions.value(QStringLiteral("/songs/Reused/maidata.txt")).size(), 1);
    EXPECT_EQ(sessions.value(QStringLiteral("/songs/Reused/maidata.txt")).first().backupTag, QString());
    EXPECT_EQ(sessions.value(QStringLiteral("/songs/Reused/maidata.txt")).first().pid, qint64(::getpid()));
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(markerFile(QString::fromLatin1(c.file))), !c.claimed) << c.file;
    const QString log = QString::fromUtf8(readLog(QStringLiteral("vorlane_runtime_debug.log")));
    // Five of the files are claimed: sessions 1, 2, 3, 6 and 7. The one with the empty chart is
    // logged too, though it is missing from the four charts above.
    EXPECT_EQ(log.count(QStringLiteral("action=abandoned_session_marker_found")), 5);
    EXPECT_TRUE(log.contains(QStringLiteral("action=abandoned_session_marker_found chart= pid=")));
}

TEST_F(SessionMarkersTest, MarkerOfAKilledEditorIsFoundAtTheNextStartOnce)
{
    const QString chart = logPath(QStringLiteral("Song/maidata.txt"));
    QProcessEnvironment env;
    env.insert(QStringLiteral("VORLANE_LOG_DIR"), dir.path());
    // The child gets this test's application name, so its marker lands in the folder this process
    // looks in. It ends by a crash exit, without the cleanup of a normal end.
    const auto run = runCommonChild({ QStringLiteral("marker"), appName, chart }, env);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, QProcess::CrashExit);
    const QStringList markers = QDir(sessionsDirectory()).entryList({ QStringLiteral("session-*.marker") });
    ASSERT_EQ(markers.size(), 1);
    const QByteArray content = fileBytesOrEmpty(markerFile(markers.first()));
    EXPECT_TRUE(content.startsWith("pid="));
    EXPECT_TRUE(content.contains("\ncreated="));
    EXPECT_TRUE(content.endsWith("\nchart=" + chart.toUtf8() + "\n"));

    // The two lookups that find nothing, with markers off and with another letter case, must not
    // use the session up, as the third one still has to report it.
    EXPECT_TRUE(consumeAbandonedSessions(chart).isEmpty()) << "markers are off";
    setSessionMarkersEnabled(true);
    EXPECT_TRUE(consumeAbandonedSessions(logPath(QStringLiteral("song/maidata.txt"))).isEmpty())
        << "letter case counts";
    const QList<EndedSession> found = consumeAbandonedSessions(logPath(QStringLiteral("Song/./maidata.txt")));
    ASSERT_EQ(found.size(), 1);
    // Rebuilds the marker's first line from the reported pid: for "pid=4321\n" indexOf gives 8 and
    // left(9) keeps the line with its newline.
    EXPECT_EQ("pid=" + QByteArray::number(found.first().pid) + '\n', content.left(content.indexOf('\n') + 1));
    EXPECT_TRUE(consumeAbandonedSessions(chart).isEmpty()) << "reported once";
    EXPECT_TRUE(QDir(sessionsDirectory()).entryList({ QStringLiteral("session-*.marker") }).isEmpty());
}

TEST_F(SessionMarkersTest, OwnMarkerIsWrittenReplacedAndRemoved)
{
    const QString own = sessionMarkerPath();
    EXPECT_EQ(QFileInfo(own).fileName(), QStringLiteral("session-%1.marker").arg(::getpid()));
    writeSessionMarker(QStringLiteral("/songs/a/maidata.txt"));
    EXPECT_FALSE(QFileInfo::exists(own)) << "markers are off";

    setSessionMarkersEnabled(true);
    writeSessionMarker(QStringLiteral("/songs/a/maidata.txt"));
    EXPECT_EQ(fileBytesOrEmpty(own), sessionMarkerContent(QStringLiteral("/songs/a/maidata.txt")));
    EXPECT_EQ(fileBytesOrEmpty(own),
        QByteArray("pid=") + QByteArray::number(qint64(::getpid()))
            + "\ncreated=" + QByteArray::number(static_cast<qulonglong>(processCreationTime(::getpid())))
            + "\nchart=/songs/a/maidata.txt\n");
    writeSessionMarker(QStringLiteral("/songs/b/maidata.txt"));
    EXPECT_TRUE(fileBytesOrEmpty(own).endsWith("chart=/songs/b/maidata.txt\n"));
    // An empty chart path removes the marker instead of writing one without a chart.
    writeSessionMarker(QString());
    EXPECT_FALSE(QFileInfo::exists(own));
    writeSessionMarker(QStringLiteral("/songs/c/maidata.txt"));
    deleteSessionMarker();
    EXPECT_FALSE(QFileInfo::exists(own));
}

// An editor of another profile (another home, another account) on the same
// chart is found through its mark in the chart's backup folder, by whatever
// path it reached the chart; once it has ended it runs no more. A close takes
// its mark; a kill with unsaved changes leaves it, telling of the changes,
// until it is released; a kill without any lets the mark go.
TEST_F(SessionMarkersTest, AnEditorOfAnotherProfileIsFoundThroughTheChartsBackupFolder)
{
    const QString chart = logPath(QStringLiteral("Song/maidata.txt"));
    vorlane::test::writeFileBytes(chart, "&title=Song\n");
    // The other editor opens the chart through this link, so the lookup by the real path succeeds
    // only if both spellings lead to the same backup folder.
    const QString linked = logPath(QStringLiteral("Linked"));
    ASSERT_TRUE(QFile::link(logPath(QStringLiteral("Song")), linked));
    setSessionMarkersEnabled(true);
    for (const bool killed : { false, true }) {
        SCOPED_TRACE(killed ? "killed" : "closed");
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Moves the child's configuration folder, and with it its sessions folder, away from this
        // process's.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), logPath(QStringLiteral("other-profile")));
        other.setProcessEnvironment(env);
        other.start(QString::fromUtf8(VORLANE_COMMON_TEST_CHILD),
            { QStringLiteral("holder"), QStringLiteral("vorlane-other"), linked + QStringLiteral("/maidata.txt") });
        // The child's "ready" is the sign that its mark is in place; looking earlier could miss
        // it.
        ASSERT_TRUE(other.waitForReadyRead(30000));
        ASSERT_EQ(other.readAllStandardOutput(), QByteArray("ready\n"));
        EXPECT_TRUE(QDir(sessionsDirectory()).entryList({ QStringLiteral("session-*.marker") }).isEmpty())
            << "the other editor's profile is not this one";

        const QList<LiveSession> live = liveSessionsOf(chart);
        ASSERT_EQ(live.size(), 1);
        EXPECT_EQ(live.first().pid, other.processId());
        EXPECT_TRUE(live.first().unsaved);
        EXPECT_TRUE(live.first().backupTag.isEmpty());

        // Read while the child runs, because QProcess::processId() returns 0 once it has ended.
        const qint64 pid = other.processId();
        const QString mark = QFileInfo(holderMarkPath(chart)).path() + QStringLiteral("/editor-%1.marker").arg(pid);
        EXPECT_TRUE(QFileInfo::exists(mark));
        // kill() gives the child no chance to clean up. Closing its standard input is what makes
        // it end by itself.
        if (killed)
            other.kill();
        else
            other.closeWriteChannel();
        ASSERT_TRUE(other.waitForFinished(30000));
        EXPECT_TRUE(liveSessionsOf(chart).isEmpty());
        if (killed) {
            // Asking for ended sessions does not remove the mark; it goes with
            // releaseEndedSession(), so a session with unsaved changes can be found again until
            // then.
            const QList<EndedSession> ended = endedSessionsOf(chart);
            ASSERT_EQ(ended.size(), 1);
            EXPECT_EQ(ended.first().pid, pid);
            EXPECT_TRUE(ended.first().backupTag.isEmpty());
            EXPECT_TRUE(QFileInfo::exists(mark));
            releaseEndedSession(chart, pid);
        }
        EXPECT_FALSE(QFileInfo::exists(mark));
        EXPECT_TRUE(endedSessionsOf(chart).isEmpty());
    }
    QProcessEnvironment otherProfile;
    otherProfile.insert(QStringLiteral("XDG_CONFIG_HOME"), logPath(QStringLiteral("other-profile")));
    const auto clean
        = runCommonChild({ QStringLiteral("marker"), QStringLiteral("vorlane-other"), chart }, otherProfile);
    ASSERT_TRUE(clean.finished);
    // Counted before the lookups, since the two that follow are expected to clear the mark of an
    // editor that had nothing unsaved.
    const QStringList left = QDir(QFileInfo(holderMarkPath(chart)).path()).entryList({ QStringLiteral("editor-*") });
    ASSERT_EQ(left.size(), 1) << "the killed editor left no mark";
    EXPECT_TRUE(liveSessionsOf(chart).isEmpty());
    EXPECT_TRUE(endedSessionsOf(chart).isEmpty());
    EXPECT_TRUE(QDir(QFileInfo(holderMarkPath(chart)).path()).entryList({ QStringLiteral("editor-*") }).isEmpty());

    // This process's own mark follows its chart and goes with its marker.
    const QString own = holderMarkPath(chart);
    writeSessionMarker(chart);
    EXPECT_EQ(fileBytesOrEmpty(own), fileBytesOrEmpty(sessionMarkerPath()));
    // Switching to another chart must take the mark out of the first chart's folder, or this
    // process would seem to have both open.
    writeSessionMarker(logPath(QStringLiteral("Other/maidata.txt")));
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo::exists(holderMarkPath(logPath(QStringLiteral("Other/maidata.txt")))));
    deleteSessionMarker();
    EXPECT_FALSE(QFileInfo::exists(holderMarkPath(logPath(QStringLiteral("Other/maidata.txt")))));
}

// A marker that cannot be written or removed is logged with its path and
// left as it is; nothing is retried.
TEST_F(SessionMarkersTest, FailuresAreLoggedAndNotRetried)
{
    setSessionMarkersEnabled(true);
    const QString own = sessionMarkerPath();
    // A file where the sessions folder should be.
    vorlane::test::writeFileBytes(sessionsDirectory(), "");
    writeSessionMarker(QStringLiteral("/songs/a/maidata.txt"));
    EXPECT_FALSE(QFileInfo::exists(own));
    ASSERT_TRUE(QFile::remove(sessionsDirectory()));
    // A folder, not empty, where the own marker should be.
    ASSERT_TRUE(QDir().mkpath(own + QStringLiteral("/inner")));
    deleteSessionMarker();
    EXPECT_TRUE(QFileInfo(own).isDir());

    const QString log = QString::fromUtf8(readLog(QStringLiteral("vorlane_runtime_debug.log")));
    // A second failed attempt would log a second line, so a count of one rules out a retry.
    EXPECT_EQ(log.count(QStringLiteral("action=session_marker_write_failed path=%1 err=").arg(own)), 1);
    EXPECT_EQ(log.count(QStringLiteral("action=session_marker_delete_failed path=%1 err=").arg(own)), 1);
}

} // namespace
