#include "app/runtime/document/DocumentFileFlow.h"
#include "app/runtime/document/AutosaveFiles.h"
#include "app/services/workspace/ChartWorkspaceFileService.h"

#include "DocumentTestFixture.h"
#include "common/BackupFolder.h"
#include "common/CrashRecovery.h"
#include "common/SessionMarkers.h"
#include "platform/SystemCodePage.h"
#include "support/FullDisk.h"
#include "support/QStringPrinting.h"
#include "support/TestFifo.h"
#include "support/TestSupport.h"
#include "task/LocalizedText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringEncoder>
#include <QTest>

#include <functional>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::runtime;
using vorlane::test::DocumentRig;
using vorlane::test::kChartText;
using vorlane::test::readBytes;
using vorlane::test::writeText;

namespace {

const QString kEditedChart = QStringLiteral("(120){4}1,1,1,1,\nE");

class DocumentFileFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        chart = dir.filePath(QStringLiteral("song/maidata.txt"));
        writeText(chart, kChartText.toUtf8());
        diskBytes = readBytes(chart);
    }

    // Start-up of a runtime that reopens the chart of the last session.
    void reopen(DocumentRig& rig)
    {
        rig.state.lastSessionFilePath = chart;
        ASSERT_TRUE(rig.host->fileFlow().restoreLastSessionFile());
    }

    QString latestFile() const { return autosaveLatestFile(autosaveDirectoryFor(chart)); }

    // Hooks whose clock reads `now`, which the test moves by hand.
    DocumentSessionHooks manualClock()
    {
        DocumentSessionHooks hooks;
        hooks.nowUtcMs = [this] { return now; };
        return hooks;
    }
    qint64 now = 1'000'000'000'000;

    QTemporaryDir dir;
    QString chart;
    QByteArray diskBytes;
};

TEST_F(DocumentFileFlowTest, EditAutosaveCrashReopenRestoresAsUnsavedChanges)
{
    crash_recovery::install();
    QString editedText;
    {
        DocumentRig first;
        reopen(first);
        EXPECT_EQ(first.state.currentFilePath, chart);
        EXPECT_EQ(first.state.recentFiles, QStringList { chart });
        EXPECT_FALSE(first.state.dirty);

        QElapsedTimer sinceEdit;
        sinceEdit.start();
        ASSERT_TRUE(first.workspace.setSelectedChartText(kEditedChart).applied);
        editedText = first.workspace.state().renderedText;
        EXPECT_TRUE(first.state.dirty);
        EXPECT_FALSE(QFileInfo::exists(latestFile())) << "the latest file waits for the edits to pause";
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(QFileInfo::exists(latestFile())); }, 4000));
        EXPECT_GE(sinceEdit.elapsed(), 1900);
        EXPECT_EQ(QString::fromUtf8(readBytes(latestFile())), editedText);
        const QJsonObject manifest
            = QJsonDocument::fromJson(readBytes(autosaveManifestPath(autosaveDirectoryFor(chart)))).object();
        EXPECT_EQ(manifest.value(QStringLiteral("schema")).toString(), QStringLiteral("vorlane_autosave_v2"));

        // The process dies: the crash handler writes the text it was handed.
        crash_recovery::writeActiveSnapshot();
        ASSERT_EQ(QString::fromUtf8(readBytes(crash_recovery::recoveryFilePathForChart(chart))), editedText);
    }
    EXPECT_EQ(readBytes(chart), diskBytes);

    DocumentRig second;
    reopen(second);
    const QString openedText = second.workspace.state().renderedText;
    EXPECT_FALSE(second.state.pendingRestore.backupPath.isEmpty());
    EXPECT_FALSE(openedText.contains(kEditedChart)) << "nothing replaced before the answer";
    ASSERT_TRUE(QTest::qWaitFor([&] { return (second.notices.size()) == (1); }, 2000));
    const QVariantMap offer = second.notices.first().second;
    EXPECT_TRUE(offer.value(QStringLiteral("confirmation")).toBool());
    EXPECT_TRUE(offer.value(QStringLiteral("text")).toString().contains(QStringLiteral("abnormal_exit")));
    second.requests.submitNoticeResult(second.notices.first().first, true);

    EXPECT_EQ(second.workspace.state().renderedText.toStdString(), editedText.toStdString());
    EXPECT_TRUE(second.workspace.state().dirty);
    EXPECT_TRUE(second.state.dirty);
    ASSERT_EQ(second.notices.size(), 2);
    EXPECT_EQ(second.notices.last().second.value(QStringLiteral("text")).toString(),
        QStringLiteral("status.restore_backup.loaded"));
    EXPECT_EQ(readBytes(chart), diskBytes) << "the chart file waits for the user's save";

    QTest::qWait(50);
    EXPECT_EQ(second.notices.size(), 2) << "offered once";
    second.workspace.closeDocument();

    // A clean restart offers nothing again.
    DocumentRig third;
    reopen(third);
    QTest::qWait(50);
    EXPECT_TRUE(third.notices.isEmpty());
}

TEST_F(DocumentFileFlowTest, AChartTooLargeForTheCrashSnapshotIsToldOnceAsANotice)
{
    const vorlane::test::ScopedCatalogue english;
    crash_recovery::install();
    // A name with a placeholder of its own is named as it is.
    chart = dir.filePath(QStringLiteral("song/100%2.txt"));
    writeText(chart, kChartText.toUtf8());
    DocumentRig rig;
    reopen(rig);
    ASSERT_TRUE(rig.notices.isEmpty());
    const QString huge = QStringLiteral("1,").repeated(qsizetype(crash_recovery::kSnapshotCapacity) / 2 + 8);
    ASSERT_TRUE(rig.workspace.setSelectedChartText(huge).applied);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.notices.isEmpty(); }, 5000)) << "no notice reached the user";
    const QVariantMap notice = rig.notices.first().second;
    EXPECT_EQ(notice.value(QStringLiteral("severity")).toString(), QStringLiteral("warning"));
    EXPECT_EQ(notice.value(QStringLiteral("text")).toString(),
        QStringLiteral("100%2.txt is too large to be kept safe against a crash (4.0 MB, the limit is 4 MB). Save it "
                       "often."));
    EXPECT_EQ(notice.value(QStringLiteral("title")).toString(), QStringLiteral("Crash protection is off"));

    ASSERT_TRUE(rig.workspace.setSelectedChartText(huge + QStringLiteral("2,")).applied);
    QTest::qWait(50);
    EXPECT_EQ(rig.notices.size(), 1) << "told once per run";
}

TEST_F(DocumentFileFlowTest, OfferIsDroppedWhenAnotherChartOpensFirstAndNoMeansNoWrite)
{
    const QString recovery = crash_recovery::recoveryFilePathForChart(chart);
    writeText(recovery, "&title=Crashed\n");
    const QString other = dir.filePath(QStringLiteral("other/maidata.txt"));
    writeText(other, kChartText.toUtf8());
    {
        DocumentRig rig;
        reopen(rig);
        EXPECT_EQ(readBytes(rig.state.pendingRestore.backupPath), QByteArray("&title=Crashed\n"))
            << "the pending offer keeps its source";
        const DocumentOpenPayload payload = prepareDocumentOpenPayload(other, false);
        ASSERT_TRUE(payload.ok);
        rig.host->fileFlow().applyOpenedDocumentState(payload.path, payload.textEncoding, payload.document, -1);
        QTest::qWait(50);
        EXPECT_TRUE(rig.notices.isEmpty());
    }
    {
        writeText(recovery, "&title=Crashed\n");
        DocumentRig rig;
        reopen(rig);
        const QString openedText = rig.workspace.state().renderedText;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (rig.notices.size()) == (1); }, 2000));
        rig.requests.submitNoticeResult(rig.notices.first().first, false);
        EXPECT_EQ(rig.workspace.state().renderedText, openedText);
        EXPECT_FALSE(rig.state.dirty);
        QTest::qWait(50);
        EXPECT_EQ(rig.notices.size(), 1);
    }
}

TEST_F(DocumentFileFlowTest, SnapshotsFollowTheTextAndTheTwoMinuteHistorySpacing)
{
    DocumentRig rig(manualClock());
    reopen(rig);
    DocumentFileFlow& flow = rig.host->fileFlow();
    const QString folder = autosaveDirectoryFor(chart);
    const auto historyCount = [&] {
        return QDir(autosaveHistoryDirectory(folder)).entryList({ QStringLiteral("*.bak") }, QDir::Files).size();
    };

    // Edited and undone: the saved text is never written.
    const QString savedChart = rig.workspace.document().difficulty(5)->chart;
    rig.workspace.setSelectedChartText(kEditedChart);
    rig.host->refreshDirtyState();
    EXPECT_TRUE(flow.autosaveHistoryTimer()->isActive());
    EXPECT_EQ(flow.autosaveHistoryTimer()->interval(), 120000);
    EXPECT_EQ(flow.autosaveDebounceTimer()->interval(), 2000);
    rig.workspace.setSelectedChartText(savedChart);
    flow.writeAutosaveSnapshot(true);
    EXPECT_FALSE(QFileInfo::exists(autosaveLatestFile(folder)));
    EXPECT_EQ(rig.state.autosave.unsavedSinceMs, -1);

    rig.workspace.setSelectedChartText(kEditedChart);
    flow.writeAutosaveSnapshot(true);
    EXPECT_TRUE(QFileInfo::exists(autosaveLatestFile(folder)));
    EXPECT_EQ(historyCount(), 0);
    now += 119'999;
    flow.writeAutosaveSnapshot(true);
    EXPECT_EQ(historyCount(), 0) << "unsaved for less than two minutes";
    now += 1;
    flow.writeAutosaveSnapshot(false);
    EXPECT_EQ(historyCount(), 0) << "the debounce write never takes a history snapshot";
    flow.writeAutosaveSnapshot(true);
    EXPECT_EQ(historyCount(), 1);
    now += 200'000;
    flow.writeAutosaveSnapshot(true);
    EXPECT_EQ(historyCount(), 1) << "the same text again";

    rig.workspace.setSelectedChartText(QStringLiteral("(120){4}2,2,2,2,\nE"));
    now += 1'000;
    flow.writeAutosaveSnapshot(true);
    EXPECT_EQ(historyCount(), 2);
    EXPECT_EQ(rig.state.autosave.lastHistorySnapshotMs, now);

    rig.workspace.setSelectedChartText(QStringLiteral("(120){4}3,3,3,3,\nE"));
    now += 119'000;
    flow.writeAutosaveSnapshot(true);
    EXPECT_EQ(historyCount(), 2) << "two minutes since the previous snapshot";
    now += 1'000;
    flow.writeAutosaveSnapshot(true);
    EXPECT_EQ(historyCount(), 3);

    rig.state.dirty = false;
    rig.host->refreshDirtyState();
    EXPECT_FALSE(flow.autosaveHistoryTimer()->isActive());
}

// A full disk while the latest autosave, the manifest and a history snapshot
// are due: each keeps what it held, and the first write after space returns
// catches up with the text.
TEST_F(DocumentFileFlowTest, AFullDiskLeavesTheBackupsAsTheyWere)
{
    DocumentRig rig(manualClock());
    reopen(rig);
    DocumentFileFlow& flow = rig.host->fileFlow();
    const QString folder = autosaveDirectoryFor(chart);
    const auto folderFiles = [&] {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden)
            + QDir(autosaveHistoryDirectory(folder)).entryList(QDir::Files | QDir::Hidden);
    };

    rig.workspace.setSelectedChartText(kEditedChart);
    flow.writeAutosaveSnapshot(true);
    const QByteArray latest = readBytes(latestFile());
    const QByteArray manifest = readBytes(autosaveManifestPath(folder));
    const QStringList files = folderFiles();
    ASSERT_FALSE(latest.isEmpty());
    ASSERT_FALSE(manifest.isEmpty());

    const QString later = QStringLiteral("(120){4}2,2,2,2,\nE");
    rig.workspace.setSelectedChartText(later);
    now += 120'000;
    {
        const vorlane::test::ScopedFullDisk full;
        flow.writeAutosaveSnapshot(true);
    }
    EXPECT_EQ(readBytes(latestFile()), latest);
    EXPECT_EQ(readBytes(autosaveManifestPath(folder)), manifest);
    EXPECT_EQ(folderFiles(), files) << "a history snapshot or a temporary file was left";

    flow.writeAutosaveSnapshot(true);
    EXPECT_TRUE(QString::fromUtf8(readBytes(latestFile())).contains(QStringLiteral("2,2,2,2,")));
    EXPECT_EQ(QDir(autosaveHistoryDirectory(folder)).entryList({ QStringLiteral("*.bak") }, QDir::Files).size(), 1);
}

TEST_F(DocumentFileFlowTest, RemovingASavedDifficultyKeepsItsTextAsAHistorySnapshot)
{
    DocumentRig rig;
    reopen(rig);
    const QString folder = autosaveDirectoryFor(chart);
    const auto historyTexts = [&] {
        QStringList texts;
        for (const BackupEntry& entry : listBackupEntries(folder)) {
            if (entry.kind == BackupEntryKind::History)
                texts.append(QString::fromUtf8(readBytes(entry.path)));
        }
        return texts;
    };
    ASSERT_TRUE(rig.workspace.addDifficulty(2));
    ASSERT_TRUE(rig.workspace.removeDifficulty(2));
    EXPECT_TRUE(historyTexts().isEmpty()) << "a difficulty never saved loses nothing";

    rig.workspace.selectDifficulty(4);
    rig.workspace.setSelectedChartText(QStringLiteral("(120){4}8,8,\nE"));
    const QString beforeRemoval = rig.workspace.state().renderedText;
    ASSERT_TRUE(rig.workspace.removeDifficulty(4));
    const QStringList texts = historyTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first(), beforeRemoval) << "the document as it was before the removal";
    EXPECT_TRUE(texts.first().contains(QStringLiteral("&inote_4=")));
}

TEST_F(DocumentFileFlowTest, PreviewDocumentsGetNoAutosaveOrRecentEntry)
{
    DocumentRig rig;
    rig.workspace.loadDocument(kChartText, chart, 0, ChartDocumentOrigin::NetPreview);
    rig.workspace.setSelectedChartText(kEditedChart);
    rig.host->fileFlow().writeAutosaveSnapshot(true);
    rig.host->addRecentDocument(chart);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("song/.vorlane"))));
    EXPECT_TRUE(rig.state.recentFiles.isEmpty());
    EXPECT_EQ(rig.settingsSaves, 0);
    EXPECT_FALSE(rig.host->fileFlow().autosaveDebounceTimer()->isActive());
}

TEST_F(DocumentFileFlowTest, BackupsDecodeStrictlyOrNotAtAll)
{
    DocumentRig rig;
    reopen(rig);
    const QString folder = autosaveDirectoryFor(chart);
    const QString openedText = rig.workspace.state().renderedText;

    // A backup in the system code page.
    QString sample;
    QByteArray legacy;
    for (const QString& candidate : { QStringLiteral("中文"), QStringLiteral("Café") }) {
        QStringEncoder encoder(platform::systemCodePageName().constData());
        const QByteArray bytes = encoder.encode(QStringLiteral("&title=%1\n&lv_5=1\n&inote_5=1,\n").arg(candidate));
        QStringDecoder strict(QStringDecoder::Utf8);
        const QString asUtf8 = strict.decode(bytes);
        if (!encoder.hasError() && strict.hasError() && !asUtf8.isEmpty()) {
            sample = candidate;
            legacy = bytes;
            break;
        }
    }
    ASSERT_FALSE(legacy.isEmpty()) << "no sample for " << platform::systemCodePageName().constData();
    EXPECT_EQ(decodeBackupText(legacy).value_or(QString()).left(7 + sample.size()), QStringLiteral("&title=") + sample);
    EXPECT_EQ(decodeBackupText(QByteArray("\xEF\xBB\xBF&title=A")), QStringLiteral("&title=A"));
    EXPECT_FALSE(decodeBackupText(QByteArray("\xEF\xBB\xBF&title=\xFF")).has_value());

    const QString damaged = folder + QStringLiteral("/history/2025-01-01-00-00-00.bak");
    writeText(damaged, QByteArray("\xEF\xBB\xBF&title=\xFF\n"));
    rig.host->fileFlow().applyBackupFile(damaged, QStringLiteral("Restore Backup"));
    EXPECT_EQ(rig.workspace.state().renderedText, openedText);
    ASSERT_EQ(rig.notices.size(), 1);
    EXPECT_EQ(rig.notices.last().second.value(QStringLiteral("severity")).toString(), QStringLiteral("error"));

    const QString legacyFile = folder + QStringLiteral("/history/2025-01-02-00-00-00.bak");
    writeText(legacyFile, legacy);
    rig.host->restoreBackup(legacyFile);
    ASSERT_EQ(rig.notices.size(), 2);
    rig.requests.submitNoticeResult(rig.notices.last().first, true);
    EXPECT_EQ(rig.workspace.document().title, sample);
    EXPECT_TRUE(rig.state.dirty);

    rig.host->restoreBackup(dir.filePath(QStringLiteral("gone.bak")));
    EXPECT_EQ(rig.notices.last().second.value(QStringLiteral("severity")).toString(), QStringLiteral("warning"));
}

// A FIFO in the chart's place, or named as a backup, would hold the read
// until something writes to it: neither the crash check of an open nor a
// restore waits on one.
TEST_F(DocumentFileFlowTest, NeitherTheCrashCheckNorARestoreWaitsOnAFifo)
{
    const QString swapped = dir.filePath(QStringLiteral("swapped/maidata.txt"));
    const vorlane::test::TestFifo chartFifo(swapped);
    ASSERT_TRUE(chartFifo.made());
    const QString recovery = crash_recovery::recoveryFilePathForChart(swapped);
    writeText(recovery, kChartText.toUtf8());
    DocumentRig rig;
    rig.host->fileFlow().applyOpenedDocumentState(
        swapped, TextEncoding::Utf8, simai::SimaiDocument::parse(kChartText), -1);
    EXPECT_EQ(readBytes(rig.state.pendingRestore.backupPath), kChartText.toUtf8())
        << "a chart that cannot be read keeps its offer";
    EXPECT_FALSE(chartFifo.readerWasStuck()) << "the crash check waited on the FIFO";

    const QString backup = autosaveHistoryDirectory(autosaveDirectoryFor(chart)) + QStringLiteral("/fifo.bak");
    const vorlane::test::TestFifo backupFifo(backup);
    ASSERT_TRUE(backupFifo.made());
    DocumentRig restoring;
    reopen(restoring);
    const QString openedText = restoring.workspace.state().renderedText;
    restoring.host->fileFlow().applyBackupFile(backup, QStringLiteral("Restore Backup"));
    EXPECT_EQ(restoring.workspace.state().renderedText, openedText);
    ASSERT_FALSE(restoring.notices.isEmpty());
    EXPECT_EQ(restoring.notices.last().second.value(QStringLiteral("severity")).toString(), QStringLiteral("error"));
    EXPECT_FALSE(backupFifo.readerWasStuck()) << "the restore waited on the FIFO";
}

TEST(DocumentOpenPayload, ReadsChartFilesAndFindsTheTrackInAnyCase)
{
    QTemporaryDir dir;
    writeText(dir.filePath(QStringLiteral("a/MAIDATA.TXT")), "&title=A\n");
    writeText(dir.filePath(QStringLiteral("a/Track.MP3")), "x");
    writeText(dir.filePath(QStringLiteral("a/track.ogg")), "x");
    writeText(dir.filePath(QStringLiteral("a/notes.md")), "&title=A\n");
    QString probed;
    const DocumentOpenPayload payload
        = prepareDocumentOpenPayload(dir.filePath(QStringLiteral("a/./MAIDATA.TXT")), true, [&](const QString& p) {
              probed = p;
              return 61.5;
          });
    EXPECT_TRUE(payload.ok);
    EXPECT_EQ(payload.path, dir.filePath(QStringLiteral("a/MAIDATA.TXT")));
    EXPECT_EQ(payload.document.title, QStringLiteral("A"));
    EXPECT_EQ(payload.trackPath, dir.filePath(QStringLiteral("a/Track.MP3")));
    EXPECT_EQ(probed, payload.trackPath);
    EXPECT_TRUE(payload.hasTrackDuration);
    EXPECT_FALSE(prepareDocumentOpenPayload(dir.filePath(QStringLiteral("a/notes.md")), false).ok);
    EXPECT_FALSE(prepareDocumentOpenPayload(QString(), false).ok);

    DocumentRig rig;
    rig.state.lastSessionFilePath = dir.filePath(QStringLiteral("a/notes.md"));
    EXPECT_FALSE(rig.host->fileFlow().restoreLastSessionFile());
    EXPECT_FALSE(rig.state.lastSessionFilePath.isEmpty());
    rig.state.lastSessionFilePath = dir.filePath(QStringLiteral("gone/maidata.txt"));
    EXPECT_FALSE(rig.host->fileFlow().restoreLastSessionFile());
    EXPECT_TRUE(rig.state.lastSessionFilePath.isEmpty()) << "a missing file is not tried again";
}

TEST_F(DocumentFileFlowTest, LeavingWritesTheSnapshotThenAsksTheHandler)
{
    DocumentRig rig;
    reopen(rig);
    std::optional<bool> answer;
    rig.host->requestLeaveDocument([&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, true);
    EXPECT_FALSE(QFileInfo::exists(latestFile())) << "unchanged text writes nothing";

    rig.workspace.setSelectedChartText(kEditedChart);
    answer.reset();
    rig.host->requestLeaveDocument([&](bool ok) { answer = ok; });
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(QFileInfo::exists(latestFile()));

    std::function<void(bool)> pending;
    rig.host->setLeavePromptHandler([&](std::function<void(bool)> done) { pending = std::move(done); });
    answer.reset();
    rig.host->requestLeaveDocument([&](bool ok) { answer = ok; });
    EXPECT_FALSE(answer.has_value());
    ASSERT_TRUE(pending);
    pending(true);
    EXPECT_EQ(answer, true);
}

// Leaving without the question keeps unsaved changes as a crash would, in the
// latest autosave and the crash-recovery file, which the next start offers;
// a chart with nothing unsaved writes neither.
TEST_F(DocumentFileFlowTest, LeavingUnaskedKeepsUnsavedChangesForTheNextStart)
{
    const QString recovery = crash_recovery::recoveryFilePathForChart(chart);
    QString editedText;
    {
        DocumentRig rig;
        reopen(rig);
        int asked = 0;
        rig.host->setLeavePromptHandler([&](std::function<void(bool)>) { ++asked; });
        EXPECT_FALSE(rig.host->fileFlow().keepUnsavedWork());
        EXPECT_FALSE(QFileInfo::exists(latestFile()));
        EXPECT_FALSE(QFileInfo::exists(recovery));

        ASSERT_TRUE(rig.workspace.setSelectedChartText(kEditedChart).applied);
        editedText = rig.workspace.state().renderedText;
        EXPECT_TRUE(rig.host->fileFlow().keepUnsavedWork());
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(QString::fromUtf8(readBytes(latestFile())), editedText);
        EXPECT_EQ(QString::fromUtf8(readBytes(recovery)), editedText);
    }
    EXPECT_EQ(readBytes(chart), diskBytes);

    DocumentRig next;
    reopen(next);
    EXPECT_FALSE(next.state.pendingRestore.backupPath.isEmpty()) << "the next start offers the kept changes";
}

// An edit undone back to the saved text leaves a crash nothing to write, so
// the next start offers no restore of text that was never left unsaved.
TEST_F(DocumentFileFlowTest, AnEditUndoneToTheSavedTextDisarmsTheCrashSnapshot)
{
    crash_recovery::install();
    DocumentRig rig;
    reopen(rig);
    const int difficulty = rig.workspace.state().selectedDifficulty;
    const QString savedChart = rig.workspace.document().difficulty(difficulty)->chart;
    ASSERT_TRUE(rig.workspace.setSelectedChartText(kEditedChart).applied);
    ASSERT_TRUE(rig.state.dirty);
    EXPECT_GE(crash_recovery::activeSnapshotHalf(), 0);

    ASSERT_TRUE(rig.workspace.setSelectedChartText(savedChart).applied);
    ASSERT_FALSE(rig.state.dirty);
    EXPECT_EQ(crash_recovery::activeSnapshotHalf(), -1);
    crash_recovery::writeActiveSnapshot();
    EXPECT_FALSE(QFileInfo::exists(crash_recovery::recoveryFilePathForChart(chart)));
}

// The program ends without a word after each case: the next start sees an
// abandoned session for the chart, as after kill -9, and offers the newest
// backup unless it holds the saved text. Each test sees its own sessions
// folder, so no marker of a real run is claimed.
class AbandonedSessionTest : public DocumentFileFlowTest {
protected:
    void SetUp() override
    {
        DocumentFileFlowTest::SetUp();
        savedName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(u"vorlane-abandoned-%1"_s.arg(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        crash_recovery::setSessionMarkersEnabled(true);
    }
    void TearDown() override
    {
        crash_recovery::setSessionMarkersEnabled(false);
        crash_recovery::abandonedSessions().clear();
        QDir(crash_recovery::sessionsDirectory()).removeRecursively();
        QCoreApplication::setApplicationName(savedName);
    }
    // The chart was open in an editor of this profile that ended without a
    // word, writing under the names of the tag (empty: the chart's own).
    void markAbandoned(const QString& tag = QString(), qint64 pid = 0)
    {
        crash_recovery::abandonedSessions()[QDir::cleanPath(chart)].append(crash_recovery::EndedSession { pid, tag });
    }
    // Pid of a process that has ended.
    static qint64 endedPid()
    {
        QProcess process;
        process.start(u"true"_s, QStringList());
        EXPECT_TRUE(process.waitForStarted(10000));
        const qint64 pid = process.processId();
        process.waitForFinished(10000);
        return pid;
    }
    // The mark an editor of any profile leaves in the chart's backup folder.
    QString editorMark(qint64 pid) const { return autosaveDirectoryFor(chart) + u"/editor-%1.marker"_s.arg(pid); }
    void writeEditorMark(qint64 pid, const QString& tag, bool unsaved) const
    {
        QByteArray mark = "pid=" + QByteArray::number(pid) + "\ncreated=0\nchart=" + chart.toUtf8() + '\n';
        if (!tag.isEmpty())
            mark += "backup_tag=" + tag.toUtf8() + '\n';
        if (unsaved)
            mark += "unsaved=1\n";
        writeText(editorMark(pid), mark);
    }
    static void setModified(const QString& path, const QDateTime& time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    // A start after an abnormal end: what it offers, empty for nothing.
    QString offerAfterAbandonedSession()
    {
        markAbandoned();
        DocumentRig rig;
        reopen(rig);
        return rig.state.pendingRestore.backupPath;
    }

    QString savedName;
};

// Unsaved text in the latest autosave and a history snapshot, then the text
// back to the saved one by a discard, an undo or a save: two abnormal ends in
// a row offer nothing, and the backups stay listed.
TEST_F(AbandonedSessionTest, SavingDiscardingOrUndoingEndsTheOfferOfTheUnsavedText)
{
    struct Case {
        const char* name;
        std::function<void(DocumentRig&, const QString& savedChart)> backToSaved;
    };
    const Case cases[] = {
        { "discard", [](DocumentRig& rig, const QString&) { ASSERT_TRUE(rig.workspace.revertDifficulty(0).applied); } },
        { "undo", [](DocumentRig& rig, const QString& saved) { ASSERT_TRUE(rig.workspace.setSelectedChartText(saved).applied); } },
        { "save",
            [](DocumentRig& rig, const QString&) {
                ChartWorkspaceFileService files(rig.workspace);
                ASSERT_TRUE(files.save(0, ChangedChartFile::Overwrite).ok);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(chart, kChartText.toUtf8());
        QDir(autosaveDirectoryFor(chart)).removeRecursively();
        now = 1'000'000'000'000;
        {
            DocumentRig rig(manualClock());
            reopen(rig);
            const QString savedChart
                = rig.workspace.document().difficulty(rig.workspace.state().selectedDifficulty)->chart;
            ASSERT_TRUE(rig.workspace.setSelectedChartText(kEditedChart).applied);
            rig.host->fileFlow().writeAutosaveSnapshot(true);
            now += 120'000;
            ASSERT_TRUE(rig.workspace.setSelectedChartText(u"(120){4}2,2,\nE"_s).applied);
            rig.host->fileFlow().writeAutosaveSnapshot(true);
            ASSERT_TRUE(rig.workspace.setSelectedChartText(u"(120){4}3,3,\nE"_s).applied);
            ASSERT_EQ(listBackupEntries(autosaveDirectoryFor(chart)).size(), 2) << "latest and one history snapshot";
            c.backToSaved(rig, savedChart);
            ASSERT_FALSE(rig.state.dirty);
        }
        EXPECT_EQ(offerAfterAbandonedSession(), QString());
        EXPECT_EQ(offerAfterAbandonedSession(), QString()) << "an older backup offered after a second end";
        EXPECT_EQ(listBackupEntries(autosaveDirectoryFor(chart)).size(), 2) << "the backups stay for a restore by hand";
    }
}

// A restored backup shows as unsaved changes; a crash, a lost display or an
// abnormal end right after it keeps it like any unsaved edit, also when its
// source was the crash-recovery file that the restore used up.
TEST_F(AbandonedSessionTest, ARestoredTextIsKeptAsAnUnsavedEditIs)
{
    crash_recovery::install();
    const QString recovery = crash_recovery::recoveryFilePathForChart(chart);
    writeText(recovery, QByteArray("&title=Crashed\n&lv_5=12\n&inote_5=(120){4}4,4,\nE\n"));
    QString restored;
    {
        markAbandoned();
        DocumentRig rig;
        reopen(rig);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.notices.size() == 1; }, 2000));
        rig.requests.submitNoticeResult(rig.notices.first().first, true);
        ASSERT_TRUE(rig.state.dirty);
        restored = rig.workspace.state().renderedText;
        ASSERT_TRUE(restored.contains(u"Crashed"_s));
        EXPECT_EQ(QString::fromUtf8(readBytes(latestFile())), restored) << "kept at once, not after two minutes";
        QFile::remove(recovery);
        crash_recovery::writeActiveSnapshot();
        EXPECT_EQ(QString::fromUtf8(readBytes(recovery)), restored) << "nothing armed for a crash";
        QFile::remove(recovery);
    }
    const QString offer = offerAfterAbandonedSession();
    ASSERT_FALSE(offer.isEmpty()) << "the restored text was lost";
    EXPECT_EQ(QString::fromUtf8(readBytes(offer)), restored);
}

// The offer after an abnormal end, restored and then discarded, or declined:
// the document is as saved, the next two abnormal ends offer nothing, and the
// offered text stays listed for a restore by hand. The chart file is written
// by hand, not in the form the program writes it, and an older autosave with
// other unsaved text lies beside the offered one: the answer settles it, so
// it is not offered in its place.
TEST_F(AbandonedSessionTest, ARestoreDiscardedOrDeclinedIsNotOfferedAgain)
{
    struct Case {
        const char* name;
        bool restore;
    };
    const QByteArray offered("&title=Crashed\n&lv_5=12\n&inote_5=(120){4}4,4,\nE\n");
    for (const Case c : { Case { "restored then discarded", true }, Case { "declined", false } }) {
        SCOPED_TRACE(c.name);
        QDir(autosaveDirectoryFor(chart)).removeRecursively();
        ASSERT_NE(simai::SimaiDocument::parse(kChartText).toText(), kChartText);
        writeText(latestFile(), QByteArray("&title=Older\n&lv_5=12\n&inote_5=(120){4}5,5,\nE\n"));
        {
            QFile older(latestFile());
            ASSERT_TRUE(older.open(QIODevice::ReadWrite));
            ASSERT_TRUE(older.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
        }
        writeText(crash_recovery::recoveryFilePathForChart(chart), offered);
        {
            markAbandoned();
            DocumentRig rig;
            reopen(rig);
            ASSERT_TRUE(QTest::qWaitFor([&] { return rig.notices.size() == 1; }, 2000));
            rig.requests.submitNoticeResult(rig.notices.first().first, c.restore);
            if (c.restore) {
                ASSERT_TRUE(rig.state.dirty);
                ASSERT_TRUE(rig.workspace.state().renderedText.contains(u"Crashed"_s)) << "the newest was not offered";
                ASSERT_TRUE(rig.workspace.revertDifficulty(0).applied);
                EXPECT_FALSE(rig.workspace.state().dirty) << "the discard left the restored document changed";
                EXPECT_FALSE(rig.state.dirty);
            }
            rig.host->fileFlow().releaseCrashRecoveryFile();
        }
        EXPECT_EQ(readBytes(chart), kChartText.toUtf8());
        EXPECT_EQ(offerAfterAbandonedSession(), QString());
        EXPECT_EQ(offerAfterAbandonedSession(), QString()) << "offered again after a second end";
        QStringList listed;
        for (const BackupEntry& entry : listChartBackupEntries(chart))
            listed.append(QString::fromUtf8(readBytes(entry.path)));
        EXPECT_TRUE(listed.contains(QString::fromUtf8(offered))) << "the offered text is gone";
    }
}

// Another editor of the chart that kept its backups under names of its own
// (its process id after the chart's name): while it runs nothing of it is
// offered; once it is gone, its unsaved text is offered once, and a text it
// left that is the saved one goes without a word. An editor that holds the
// chart's own names makes this one keep its backups apart.
TEST_F(AbandonedSessionTest, AnotherEditorsBackupsAreOfferedOnceAndOnlyWhenItIsGone)
{
    QProcess ended;
    ended.start(u"true"_s, QStringList());
    ASSERT_TRUE(ended.waitForFinished(10000));
    const QString gone = QString::number(ended.processId());
    const QString running = QString::number(qint64(::getppid()));
    const auto writeMarker = [&](const QString& pid, const QString& tag, bool unsaved = false) {
        QByteArray marker = "pid=" + pid.toUtf8() + "\ncreated=0\nchart=" + chart.toUtf8() + '\n';
        if (!tag.isEmpty())
            marker += "backup_tag=" + tag.toUtf8() + '\n';
        if (unsaved)
            marker += "unsaved=1\n";
        writeText(crash_recovery::sessionsDirectory() + u"/session-%1.marker"_s.arg(pid), marker);
    };
    const QString folder = autosaveDirectoryFor(chart);
    const QByteArray unsaved("&title=Elsewhere\n&lv_5=12\n&inote_5=(120){4}3,3,\nE\n");
    struct Case {
        const char* name;
        QString writer; // the other editor's tag
        bool writerRuns;
        QByteArray text;
        bool offered;
        bool fileStays;
    };
    const Case cases[] = {
        { "gone with unsaved text", gone, false, unsaved, true, false },
        { "gone with the saved text", gone, false, kChartText.toUtf8(), false, false },
        { "running", running, true, unsaved, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir(crash_recovery::sessionsDirectory()).removeRecursively();
        const QString theirs = folder + u"/maidata.txt.%1.bak"_s.arg(c.writer);
        writeText(theirs, c.text);
        if (c.writerRuns)
            writeMarker(running, c.writer);
        {
            DocumentRig rig;
            reopen(rig);
            EXPECT_EQ(rig.state.pendingRestore.backupPath.isEmpty(), !c.offered);
            if (c.offered) {
                EXPECT_EQ(readBytes(rig.state.pendingRestore.backupPath), c.text);
                ASSERT_TRUE(QTest::qWaitFor([&] { return rig.notices.size() == 1; }, 2000));
                // This profile ended normally: not asked as its own abnormal end.
                EXPECT_TRUE(rig.notices.first().second.value(u"text"_s).toString().contains(u"other_editor"_s));
                rig.requests.submitNoticeResult(rig.notices.first().first, false);
                EXPECT_FALSE(rig.state.dirty);
            }
        }
        EXPECT_EQ(QFileInfo::exists(theirs), c.fileStays);
        // This run too ends without a word, before any newer autosave.
        markAbandoned();
        DocumentRig later;
        reopen(later);
        EXPECT_EQ(later.state.pendingRestore.backupPath, QString()) << "offered again";
        QStringList listed;
        for (const BackupEntry& entry : listChartBackupEntries(chart))
            listed.append(QString::fromUtf8(readBytes(entry.path)));
        EXPECT_EQ(listed.contains(QString::fromUtf8(unsaved)), c.text == unsaved) << "the other editor's text is gone";
    }

    // The chart's own names are taken by a running editor that holds unsaved
    // changes: the user is told so, and this one's edits go to names of its own.
    QDir(folder).removeRecursively();
    QDir(crash_recovery::sessionsDirectory()).removeRecursively();
    writeMarker(running, QString(), true);
    writeText(latestFile(), unsaved);
    DocumentRig rig;
    reopen(rig);
    ASSERT_EQ(rig.notices.size(), 1);
    EXPECT_EQ(rig.notices.first().second.value(u"title"_s).toString(),
        LocalizedText::translated("crash_recovery.notice.open_elsewhere_title").toString());
    EXPECT_EQ(rig.notices.first().second.value(u"text"_s).toString(),
        LocalizedText::translated("crash_recovery.notice.open_elsewhere").toString());
    ASSERT_TRUE(rig.workspace.setSelectedChartText(kEditedChart).applied);
    rig.host->fileFlow().writeAutosaveSnapshot(false);
    const QString own = folder + u"/maidata.txt.%1.bak"_s.arg(QCoreApplication::applicationPid());
    EXPECT_TRUE(QString::fromUtf8(readBytes(own)).contains(kEditedChart));
    EXPECT_TRUE(crash_recovery::recoveryFilePathForChart(chart).endsWith(
        u"maidata.txt.%1.crash_recovery"_s.arg(QCoreApplication::applicationPid())));
    // Discarded: its own backup goes, the other editor's stays as it was.
    ASSERT_TRUE(rig.workspace.revertDifficulty(0).applied);
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_EQ(readBytes(latestFile()), unsaved) << "the other editor's latest autosave was replaced";
    crash_recovery::setOwnBackupTag(chart, QString());
}

// Two profiles edited the chart and were killed, a under the chart's own
// backup names and b under names of its own, b's text the newer. Each
// profile's start offers its own text first, as the text of the abnormal end,
// and nothing of the other's: its backup and mark stay for that profile's
// start, and the restore and the autosave after it write over neither. The
// newest backup, of a process that left no mark at all, comes after the own
// one as another window's. A mark with nothing left under its names goes.
TEST_F(AbandonedSessionTest, EachProfileIsOfferedItsOwnTextAndTheOthersBackupIsLeftAlone)
{
    const vorlane::test::ScopedCatalogue english;
    struct Editor {
        const char* profile;
        qint64 pid;
        QString tag;
        QString file;
        QByteArray text;
    };
    const QString folder = autosaveDirectoryFor(chart);
    const qint64 pidA = endedPid();
    const qint64 pidB = endedPid();
    const qint64 pidC = endedPid();
    const QString unmarked = folder + u"/maidata.txt.%1.bak"_s.arg(endedPid());
    const QByteArray unmarkedText("&title=Typed without a mark\n&lv_5=12\n&inote_5=(120){4}7,7,\nE\n");
    const Editor a { "a", pidA, QString(), latestFile(), "&title=Typed in a\n&lv_5=12\n&inote_5=(120){4}5,5,\nE\n" };
    const Editor b { "b", pidB, QString::number(pidB), folder + u"/maidata.txt.%1.bak"_s.arg(pidB),
        "&title=Typed in b\n&lv_5=12\n&inote_5=(120){4}6,6,\nE\n" };
    for (const bool startsB : { false, true }) {
        const Editor& self = startsB ? b : a;
        const Editor& other = startsB ? a : b;
        SCOPED_TRACE(self.profile);
        QDir(folder).removeRecursively();
        crash_recovery::abandonedSessions().clear();
        for (const Editor* editor : { &a, &b }) {
            writeText(editor->file, editor->text);
            writeEditorMark(editor->pid, editor->tag, true);
        }
        setModified(a.file, QDateTime::currentDateTime().addSecs(-120));
        setModified(b.file, QDateTime::currentDateTime().addSecs(-60));
        writeText(unmarked, unmarkedText);
        writeEditorMark(pidC, QString::number(pidC), true);
        markAbandoned(self.tag, self.pid);

        DocumentRig rig(manualClock());
        reopen(rig);
        const QList<RecoveryOffer> offers = rig.state.pendingRestore.offers;
        ASSERT_EQ(offers.size(), 2);
        EXPECT_EQ(rig.state.pendingRestore.backupPath, offers.first().path);
        EXPECT_EQ(QString::fromUtf8(readBytes(offers.at(0).path)), QString::fromUtf8(self.text));
        EXPECT_EQ(QString::fromUtf8(readBytes(offers.at(1).path)), QString::fromUtf8(unmarkedText));
        EXPECT_EQ(QString::fromUtf8(readBytes(other.file)), QString::fromUtf8(other.text));
        EXPECT_TRUE(QFileInfo::exists(editorMark(other.pid))) << "the other profile's mark went";
        EXPECT_FALSE(QFileInfo::exists(editorMark(self.pid)));
        EXPECT_FALSE(QFileInfo::exists(editorMark(pidC)));
        // The chart's own names are free unless another profile left text under them.
        EXPECT_EQ(crash_recovery::ownBackupTag(chart).isEmpty(), self.tag.isEmpty());

        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.notices.size() == 1; }, 2000));
        EXPECT_TRUE(rig.notices.first().second.value(u"text"_s).toString().startsWith(
            u"Vorlane did not exit normally last time."_s));
        rig.requests.submitNoticeResult(rig.notices.first().first, true);
        ASSERT_TRUE(rig.state.dirty);
        EXPECT_TRUE(rig.workspace.state().renderedText.contains(u"Typed in "_s + QLatin1StringView(self.profile)));
        // The restore's notice, then the unmarked backup's question, declined.
        ASSERT_EQ(rig.notices.size(), 3);
        EXPECT_TRUE(rig.notices.last().second.value(u"text"_s).toString().startsWith(
            u"Another Vorlane window also had unsaved changes in this chart."_s));
        rig.requests.submitNoticeResult(rig.notices.last().first, false);
        ASSERT_TRUE(rig.workspace.setSelectedChartText(kEditedChart).applied);
        now += 120'000;
        rig.host->fileFlow().writeAutosaveSnapshot(true);
        EXPECT_TRUE(QString::fromUtf8(readBytes(ownLatestFileFor(chart))).contains(kEditedChart));
        QTest::qWait(50);
        EXPECT_EQ(rig.notices.size(), 3) << "another offer, or a backup told missing";
        EXPECT_EQ(QString::fromUtf8(readBytes(other.file)), QString::fromUtf8(other.text))
            << "the other profile's backup was replaced";
        crash_recovery::setOwnBackupTag(chart, QString());
    }
}

// One profile's two windows were killed, one under the chart's own names and
// one under names of its own: the start offers the newer as the text of the
// abnormal end and then the other as another window's. When the second
// backup is gone before its turn (another editor took it, or the history was
// pruned), it is passed over without a word.
TEST_F(AbandonedSessionTest, AProfilesTwoWindowsAreOfferedInTurnAndAGoneBackupIsPassedOver)
{
    const vorlane::test::ScopedCatalogue english;
    const QString folder = autosaveDirectoryFor(chart);
    const qint64 pidOwnNames = endedPid();
    const qint64 pidApart = endedPid();
    const QString apart = folder + u"/maidata.txt.%1.bak"_s.arg(pidApart);
    const QByteArray olderText("&title=Older window\n&lv_5=12\n&inote_5=(120){4}5,5,\nE\n");
    for (const bool gone : { false, true }) {
        SCOPED_TRACE(gone ? "second gone" : "second there");
        QDir(folder).removeRecursively();
        crash_recovery::abandonedSessions().clear();
        writeText(latestFile(), olderText);
        setModified(latestFile(), QDateTime::currentDateTime().addSecs(-60));
        writeText(apart, "&title=Newer window\n&lv_5=12\n&inote_5=(120){4}6,6,\nE\n");
        markAbandoned(QString(), pidOwnNames);
        markAbandoned(QString::number(pidApart), pidApart);

        DocumentRig rig;
        reopen(rig);
        const QList<RecoveryOffer> offers = rig.state.pendingRestore.offers;
        ASSERT_EQ(offers.size(), 2);
        EXPECT_EQ(QString::fromUtf8(readBytes(offers.at(1).path)), QString::fromUtf8(olderText));
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.notices.size() == 1; }, 2000));
        EXPECT_TRUE(rig.notices.first().second.value(u"text"_s).toString().startsWith(
            u"Vorlane did not exit normally last time."_s));
        if (gone) {
            ASSERT_TRUE(QFile::remove(offers.at(1).path));
        }
        rig.requests.submitNoticeResult(rig.notices.first().first, false);
        QTest::qWait(50);
        ASSERT_EQ(rig.notices.size(), gone ? 1 : 2);
        if (!gone) {
            EXPECT_TRUE(rig.notices.last().second.value(u"confirmation"_s).toBool());
            EXPECT_TRUE(rig.notices.last().second.value(u"text"_s).toString().startsWith(
                u"Another Vorlane window also had unsaved changes in this chart."_s));
        }
        EXPECT_FALSE(rig.state.dirty);
    }
}

// Backups that cannot be written are told once per run, with the file, the
// reason and the folder; the edits go on meanwhile.
TEST_F(DocumentFileFlowTest, AnAutosaveThatCannotWriteIsToldOnce)
{
    const vorlane::test::ScopedCatalogue english;
    DocumentRig rig(manualClock());
    reopen(rig);
    DocumentFileFlow& flow = rig.host->fileFlow();
    rig.workspace.setSelectedChartText(kEditedChart);
    {
        const vorlane::test::ScopedFullDisk full;
        flow.writeAutosaveSnapshot(false);
        rig.workspace.setSelectedChartText(QStringLiteral("(120){4}2,2,\nE"));
        now += 120'000;
        flow.writeAutosaveSnapshot(true);
        EXPECT_TRUE(flow.keepUnsavedWork());
        EXPECT_FALSE(QFileInfo::exists(latestFile()));
    }
    ASSERT_EQ(rig.notices.size(), 1) << "told once per run";
    const QVariantMap notice = rig.notices.first().second;
    EXPECT_EQ(notice.value(QStringLiteral("severity")).toString(), QStringLiteral("warning"));
    EXPECT_EQ(notice.value(QStringLiteral("title")).toString(), QStringLiteral("Autosave failed"));
    EXPECT_EQ(notice.value(QStringLiteral("text")).toString(),
        QStringLiteral("Couldn't write maidata.txt.bak: unknown reason. Until %1 can be written again, unsaved "
                       "changes have no backup: save often.")
            .arg(QDir::toNativeSeparators(autosaveDirectoryFor(chart))));

    flow.writeAutosaveSnapshot(false);
    EXPECT_TRUE(QString::fromUtf8(readBytes(latestFile())).contains(QStringLiteral("2,2,")));
    EXPECT_EQ(rig.notices.size(), 1);
}

} // namespace
