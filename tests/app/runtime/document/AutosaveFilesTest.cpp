/*
 * Checks the autosave folder kept beside a chart: how its paths are formed, how backups are listed
 * and pruned, and what the manifest says. The tests that need files build the folder inside a
 * QTemporaryDir, write tiny files into it, call the function and read the result back. Listing
 * goes by modification time, so the listing test sets those times itself instead of relying on
 * when the files were written.
 */
#include "app/runtime/document/AutosaveFiles.h"

#include "DocumentTestFixture.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace vorlane::runtime;
using vorlane::test::writeText;

namespace {

// Returns void because the ASSERT macros need it; a failure leaves only this helper and the
// calling test goes on.
void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // The time can be set only on an open file. ReadWrite does not cut the file down, so its
    // content stays.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

TEST(AutosavePaths, FolderAndFilesFollowTheChartFileName)
{
    struct Case {
        QString chart;
        QString folder;
        QString latest;
    };
    // The chart's file name is a folder level of its own, so two charts in one directory keep
    // separate backups. The path is cleaned first: /songs/./b/../a becomes /songs/a. An empty
    // chart path gives an empty folder, and that in turn an empty file path.
    const Case cases[] = {
        { QStringLiteral("/songs/a/chart.txt"), QStringLiteral("/songs/a/.vorlane/.autosave/chart.txt"),
            QStringLiteral("/songs/a/.vorlane/.autosave/chart.txt/chart.txt.bak") },
        { QStringLiteral("/songs/./b/../a/maidata.txt"), QStringLiteral("/songs/a/.vorlane/.autosave/maidata.txt"),
            QStringLiteral("/songs/a/.vorlane/.autosave/maidata.txt/maidata.txt.bak") },
        { QString(), QString(), QString() },
    };
    for (const Case& c : cases) {
        const QString folder = autosaveDirectoryFor(c.chart);
        EXPECT_EQ(folder, c.folder) << c.chart.toStdString();
        EXPECT_EQ(autosaveLatestFile(folder), c.latest) << c.chart.toStdString();
    }
    // The last part of this folder is a single space, which gives no usable name, so the fixed
    // name latest.bak is used.
    EXPECT_EQ(autosaveLatestFile(QStringLiteral("/x/ ")), QStringLiteral("/x/ /latest.bak"));
    // Milliseconds are dropped, not rounded: 08:15:30.999 UTC gives 08-15-30.
    EXPECT_EQ(
        historySnapshotFileName(QDateTime(QDate(2025, 1, 31), QTime(8, 15, 30, 999), Qt::UTC).toMSecsSinceEpoch()),
        QStringLiteral("2025-01-31-08-15-30.bak"));
    EXPECT_FALSE(ensureDirectory(QString()));
}

TEST(AutosaveBackups, ListedNewestFirstWithCrashRecoveryAheadOnEqualTimes)
{
    QTemporaryDir dir;
    const QString folder = autosaveDirectoryFor(dir.filePath(QStringLiteral("maidata.txt")));
    const QString latest = autosaveLatestFile(folder);
    const QString crash = folder + QStringLiteral("/maidata.txt.crash_recovery");
    const QString oldHistory = folder + QStringLiteral("/history/2025-01-01-00-00-00.bak");
    const QString newHistory = folder + QStringLiteral("/history/2025-01-02-00-00-00.bak");
    for (const QString& path : { latest, crash, oldHistory, newHistory })
        writeText(path, "x");
    // Lies in the history folder but does not end in .bak; if it were listed, the count below
    // would be five.
    writeText(folder + QStringLiteral("/history/notes.txt"), "not a backup");
    const QDateTime base(QDate(2025, 3, 1), QTime(12, 0, 0), Qt::UTC);
    // The latest backup and the crash recovery file get the same time on purpose, to force the tie
    // that the crash recovery file has to win. The history files lie two hours and one hour
    // earlier.
    setModified(latest, base);
    setModified(crash, base);
    setModified(oldHistory, base.addSecs(-7200));
    setModified(newHistory, base.addSecs(-3600));

    const QList<BackupEntry> entries = listBackupEntries(folder);
    // Stops the test on a wrong count, since the lines below index four entries.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].kind, BackupEntryKind::CrashRecovery);
    EXPECT_EQ(entries[1].kind, BackupEntryKind::Latest);
    EXPECT_EQ(entries[2].path, newHistory);
    EXPECT_EQ(entries[3].path, oldHistory);
    // Takes the chart path, not the folder, and must agree with the first entry of the list above.
    EXPECT_EQ(newestBackupFor(dir.filePath(QStringLiteral("maidata.txt"))), crash);

    // Equal times get the formatted time once, then the time and the file name.
    const QVariantList list = backupDocumentList(entries);
    // Converted to local time as the labels are, so the check holds in any time zone.
    const QString label = base.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(list[0].toMap().value(QStringLiteral("label")).toString(), label);
    EXPECT_EQ(list[1].toMap().value(QStringLiteral("label")).toString(), label + QStringLiteral("  maidata.txt.bak"));
    EXPECT_TRUE(listBackupEntries(QString()).isEmpty());
}

TEST(AutosaveBackups, PruningKeepsTheThirtyNewestNames)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a"));
    // The day is padded to two digits, so 1 becomes 01 and the names sort in the order of their
    // dates.
    for (int day = 1; day <= 31; ++day)
        writeText(folder + QStringLiteral("/history/2025-01-%1-00-00-00.bak").arg(day, 2, 10, QLatin1Char('0')), "x");
    pruneAutosaveHistory(folder);
    // 31 files against a limit of 30: exactly one has to go, the one of the first day, and the
    // second day stays.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/history/2025-01-01-00-00-00.bak")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/history/2025-01-02-00-00-00.bak")));
    // This folder has neither a latest nor a crash recovery file, so the list holds history
    // entries only.
    EXPECT_EQ(listBackupEntries(folder).size(), 30);
}

TEST(AutosaveManifest, DescribesTheFolderWithSortedKeys)
{
    QTemporaryDir dir;
    const QString chart = dir.filePath(QStringLiteral("song/./maidata.txt"));
    const QString folder = autosaveDirectoryFor(chart);
    writeText(autosaveLatestFile(folder), "abc");
    // The later date is written first, so the history order checked below cannot come from the
    // order of writing.
    writeText(folder + QStringLiteral("/history/2025-01-02-00-00-00.bak"), "de");
    writeText(folder + QStringLiteral("/history/2025-01-01-00-00-00.bak"), "f");
    ASSERT_TRUE(writeAutosaveManifest(folder, chart, QByteArray(32, '\xab')));

    const QByteArray bytes = vorlane::test::readBytes(autosaveManifestPath(folder));
    // Looks at the raw bytes because parsing would lose the layout: an indent of four spaces, and
    // "history" as the first key in sorted order.
    EXPECT_TRUE(bytes.startsWith("{\n    \"history\": [")) << bytes.constData();
    const QJsonObject manifest = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(manifest.value(QStringLiteral("schema")).toString(), QStringLiteral("vorlane_autosave_v2"));
    EXPECT_EQ(
        manifest.value(QStringLiteral("source_path")).toString(), dir.filePath(QStringLiteral("song/maidata.txt")));
    EXPECT_EQ(manifest.value(QStringLiteral("source_relative_path")).toString(), QStringLiteral("maidata.txt"));
    EXPECT_EQ(manifest.value(QStringLiteral("latest_file")).toString(), QStringLiteral("maidata.txt.bak"));
    EXPECT_EQ(manifest.value(QStringLiteral("history_limit")).toInt(), 30);
    EXPECT_EQ(manifest.value(QStringLiteral("history_interval_ms")).toInt(), 120000);
    // The signature is stored as hexadecimal text: 32 bytes of 0xab become "ab" 32 times, 64
    // characters in all.
    EXPECT_EQ(
        manifest.value(QStringLiteral("saved_reference_signature")).toString(), QStringLiteral("ab").repeated(32));
    EXPECT_EQ(manifest.value(QStringLiteral("latest")).toObject().value(QStringLiteral("size_bytes")).toInt(), 3);
    const QJsonArray history = manifest.value(QStringLiteral("history")).toArray();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].toObject().value(QStringLiteral("file")).toString(),
        QStringLiteral("history/2025-01-01-00-00-00.bak"));
    EXPECT_EQ(manifest.value(QStringLiteral("history_count")).toInt(), 2);
    // The closing Z marks the time as UTC in ISO 8601.
    EXPECT_TRUE(manifest.value(QStringLiteral("updated_at")).toString().endsWith(QLatin1Char('Z')));
    // Without a chart path there is no source to describe, so the call reports failure.
    EXPECT_FALSE(writeAutosaveManifest(folder, QString(), {}));
}

} // namespace
