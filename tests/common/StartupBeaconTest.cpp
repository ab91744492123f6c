#include "LogTestSupport.h"

#include "common/OperationScope.h"
#include "common/StartupBeacon.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

using namespace vorlane::logging;
using vorlane::test::fileBytesOrEmpty;
using vorlane::test::LogFolderTest;
using vorlane::test::splitLines;

namespace {

using StartupBeaconTest = LogFolderTest;

TEST_F(StartupBeaconTest, EarlyLoggingCreatesTheBeaconAndLinesAppendInOrder)
{
    initEarlyLogging("2.1.0");
    const QString path = logPath(QStringLiteral("vorlane_startup_beacon_%1.txt").arg(::getpid()));
    ASSERT_EQ(startupBeaconPath(), path);
    appendStartupBeaconLine("phase=veh_installed");
    appendStartupBeaconLine(nullptr);
    appendStartupBeaconLine("phase=dpi_aware_set ok=1 err=0");

    const QStringList lines = splitLines(fileBytesOrEmpty(path));
    ASSERT_EQ(lines.size(), 4);
    // Decimal numbers without leading zeros, no milliseconds.
    const QRegularExpression first(
        QStringLiteral("^pid=%1 utc=[1-9]\\d{3}-[1-9]\\d?-[1-9]\\d?T(0|[1-9]\\d?):(0|[1-9]\\d?):"
                       "(0|[1-9]\\d?)Z version=2\\.1\\.0$")
            .arg(::getpid()));
    EXPECT_TRUE(first.match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("logdir=") + QDir::cleanPath(dir.path()));
    EXPECT_EQ(lines[2], QStringLiteral("phase=veh_installed"));
    EXPECT_EQ(lines[3], QStringLiteral("phase=dpi_aware_set ok=1 err=0"));

    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A new start replaces the old beacon; an empty version leaves the field out.
    initEarlyLogging("");
    const QStringList again = splitLines(fileBytesOrEmpty(path));
    ASSERT_EQ(again.size(), 2);
    EXPECT_FALSE(again[0].contains(QStringLiteral("version=")));
    EXPECT_TRUE(again[0].endsWith(QLatin1Char('Z')));
}

TEST_F(StartupBeaconTest, VanishedBeaconIsNotRecreatedAndLongLinesAreCut)
{
    initEarlyLogging("v");
    const QString path = startupBeaconPath();
    QByteArray longLine(5000, 'x');
    appendStartupBeaconLine(longLine.constData());
    const QStringList lines = splitLines(fileBytesOrEmpty(path));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].size(), 4096);

    ASSERT_TRUE(QFile::remove(path));
    appendStartupBeaconLine("phase=after_removal");
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(StartupBeaconTest, BeaconFollowsAndCopiesIntoProjectFolders)
{
    initEarlyLogging("v");
    appendStartupBeaconLine("phase=start");
    const QString name = QStringLiteral("vorlane_startup_beacon_%1.txt").arg(::getpid());
    const QString first = logPath(QStringLiteral("chartA/.vorlane/logs"));
    const QString second = logPath(QStringLiteral("chartB/.vorlane/logs"));

    rebindCrashBreadcrumbFiles(QStringLiteral("   "));
    EXPECT_EQ(startupBeaconPath(), logPath(name)) << "a blank folder changes nothing";

    rebindCrashBreadcrumbFiles(first + QStringLiteral("/"));
    EXPECT_EQ(startupBeaconPath(), first + QLatin1Char('/') + name);
    appendStartupBeaconLine("phase=in_first");
    rebindCrashBreadcrumbFiles(first);
    QStringList lines = splitLines(fileBytesOrEmpty(first + QLatin1Char('/') + name));
    ASSERT_EQ(lines.size(), 4) << "rebinding to the same folder copies nothing";
    EXPECT_EQ(lines[2], QStringLiteral("phase=start"));
    EXPECT_EQ(lines[3], QStringLiteral("phase=in_first"));

    rebindCrashBreadcrumbFiles(second);
    appendStartupBeaconLine("phase=in_second");
    lines = splitLines(fileBytesOrEmpty(second + QLatin1Char('/') + name));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], QStringLiteral("phase=in_first"));
    EXPECT_EQ(lines[4], QStringLiteral("phase=in_second"));
    EXPECT_EQ(splitLines(fileBytesOrEmpty(logPath(name))).size(), 3) << "the start-up copy stays as it was";
}

} // namespace
