/*
 * Drives the chart file service against real files in a temporary folder and checks both sides of
 * each call: the result it returns and the workspace and disk it leaves behind. A test opens a
 * chart into the workspace, edits it through workspace setters, then saves, so a save depends on
 * the path, origin and disk version that the open or an earlier save recorded. Failures come from
 * real causes such as a FIFO, a missing folder or an oversized file, or from faults injected
 * through the file operations passed to the service. After a refusal the tests compare revision,
 * path and folder contents with values taken just before it, which shows that a failed call
 * changes nothing.
 */
#include "app/services/workspace/ChartWorkspaceFileService.h"

#include "FaultyFileOps.h"
#include "WorkspaceTestFiles.h"
#include "platform/SystemCodePage.h"
#include "support/TestFifo.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <mutex>
#include <optional>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::test;

using Files = QMap<QString, QByteArray>;

namespace vorlane {
// GoogleTest finds a printer by argument-dependent lookup, so this has to stand in the namespace
// of the result type, not in the anonymous one below. The temporary QDebug ends with its own
// statement, which leaves the text complete before it is copied out.
inline void PrintTo(const WorkspaceSaveResult& result, std::ostream* out)
{
    QString text;
    QDebug(&text) << result;
    *out << text.toStdString();
}
} // namespace vorlane

namespace {

// Holds difficulties 3 and 5, plain line feeds and no byte-order mark. Tests compare files on disk
// with these exact bytes, and one of them relies on the word Main being there to swap for another
// of equal length.
const QByteArray chartBytes
    = "&title=Song\n&des=Main\n&lv_3=7\n&inote_3=(120){4}1,2,E\n&lv_5=12\n&inote_5=(120){4}1,E\n";

// Each test gets a new fixture, so folder, chart and workspace are not shared between tests.
// Services are locals of the test body and are gone before the workspace they work on is
// destroyed.
class ChartWorkspaceFileServiceTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
    // temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        chartFolder = dir.filePath(u"song"_s);
        chartFile = putFile(chartFolder, u"maidata.txt"_s, chartBytes);
    }
    // Cleans the path because results are compared as strings: a doubled separator or a dot
    // segment would fail a comparison although the file is the same.
    QString path(const QString& relative) const { return QDir::cleanPath(dir.filePath(relative)); }

    QTemporaryDir dir;
    QString chartFolder;
    QString chartFile;
    ChartWorkspace workspace;
};

// The cases share one workspace and run in order. The refused ones come after the successful ones,
// so they also show that a refusal keeps the chart loaded before it.
TEST_F(ChartWorkspaceFileServiceTest, OpenAcceptsChartFilesAndFoldersAndRefusesTheRest)
{
    putFile(dir.path(), u"Windows/MAIDATA.TXT"_s, chartBytes);
    putFile(dir.path(), u"Chart.TXT"_s, chartBytes);
    putFile(dir.path(), u"a.SIMAI"_s, chartBytes);
    putFile(dir.path(), u"chart.txt.bak"_s, chartBytes);
    putFile(dir.path(), u"noSuffix"_s, chartBytes);
    QDir().mkpath(path(u"emptyFolder"_s));
    // An empty code stands for a successful open. A folder opens the maidata.txt inside it
    // whatever the case of the name, and the reported path keeps the spelling found on disk. The
    // last suffix decides the type, so chart.txt.bak counts as bak and is refused.
    const struct {
        QString path;
        QString code;
        QString openedFile;
    } cases[] = {
        { chartFolder, QString(), chartFile },
        { path(u"Windows"_s), QString(), path(u"Windows/MAIDATA.TXT"_s) },
        { path(u"Chart.TXT"_s), QString(), path(u"Chart.TXT"_s) },
        { path(u"a.SIMAI"_s), QString(), path(u"a.SIMAI"_s) },
        { path(u"emptyFolder"_s), u"open_failed"_s, QString() },
        { path(u"missing.txt"_s), u"open_failed"_s, QString() },
        { path(u"chart.txt.bak"_s), u"unsupported_file_type"_s, QString() },
        { path(u"noSuffix"_s), u"unsupported_file_type"_s, QString() },
        { QString(), u"path_empty"_s, QString() },
    };
    ChartWorkspaceFileService service(workspace);
    for (const auto& c : cases) {
        // Taken anew for each case, since a successful open moves the revision and the next
        // refusal has to be measured from there.
        const ChartWorkspaceState before = workspace.state();
        const WorkspaceSaveResult result = service.openChart(c.path, ChartDocumentOrigin::LocalFile, 0);
        EXPECT_EQ(result.code, c.code) << c.path.toStdString();
        EXPECT_EQ(result.ok, c.code.isEmpty()) << c.path.toStdString();
        // Holds for refusals too: the result then carries the revision that the workspace still
        // has.
        EXPECT_EQ(result.revision, workspace.state().revision) << c.path.toStdString();
        if (c.code.isEmpty()) {
            EXPECT_EQ(workspace.state().filePath, c.openedFile);
            EXPECT_EQ(workspace.document().title, u"Song"_s);
        } else {
            EXPECT_EQ(workspace.state().revision, before.revision) << c.path.toStdString();
            EXPECT_EQ(workspace.state().generation, before.generation) << c.path.toStdString();
        }
    }
    // A service without a workspace answers with a code of its own for open and save, even when
    // the file itself could be opened.
    ChartWorkspaceFileService detached(nullptr);
    EXPECT_EQ(detached.openChart(chartFile, {}, 0).code, u"workspace_unavailable"_s);
    EXPECT_EQ(detached.save(0).code, u"workspace_unavailable"_s);
}

// Whatever the bytes on disk look like, the workspace text ends up with plain line feeds and no
// byte-order mark.
TEST_F(ChartWorkspaceFileServiceTest, OpenDecodesLineEndsByteOrderMarksAndOtherEncodings)
{
    QStringEncoder gb18030("GB18030");
    const QString chinese = u"&title=天空之城\n&inote_5=1,E\n"_s;
    // A byte-order mark settles the encoding: the fourth case has one and then a broken sequence,
    // so it fails instead of falling back to the system code page. The GB18030 bytes have no mark
    // and are not valid UTF-8, which is what brings the fallback in.
    const struct {
        const char* name;
        QByteArray bytes;
        QString code;
        bool codePage;
        QString title;
    } cases[] = {
        { "crlf", "&title=A\r\n&inote_5=1,\r\nE\r\n", QString(), false, u"A"_s },
        { "bom", "\xEF\xBB\xBF&title=B\n&inote_5=1,E\n", QString(), false, u"B"_s },
        { "empty", QByteArray(), QString(), false, QString() },
        { "bom with invalid utf-8", "\xEF\xBB\xBF&title=\xC3(\n", u"decode_failed"_s, false, QString() },
        { "gb18030", gb18030.encode(chinese), QString(), true, u"天空之城"_s },
    };
    ChartWorkspaceFileService service(workspace);
    for (const auto& c : cases) {
        // The case name becomes the file name with its spaces turned into underscores, so each
        // case reads a file of its own.
        const QString file = putFile(dir.path(), u"%1.txt"_s.arg(QString::fromLatin1(c.name).replace(u' ', u'_')),
            c.bytes.isEmpty() ? QByteArray(" ") : c.bytes);
        // The empty case was written as a single space and is cut to zero bytes here. A file of
        // length zero is a valid chart with an empty title, not an error.
        if (c.bytes.isEmpty())
            QFile(file).resize(0);
        // The fallback of this machine must be GB18030 for the last case.
        if (c.codePage && platform::systemCodePageName() != "GB18030")
            continue;
        const WorkspaceSaveResult result = service.openChart(file, {}, 0);
        EXPECT_EQ(result.code, c.code) << c.name;
        EXPECT_EQ(result.systemCodePageUsed, c.codePage) << c.name;
        // After a failed decode the workspace still holds the chart of the case before, so its
        // title and text say nothing about this one.
        if (!c.code.isEmpty())
            continue;
        EXPECT_EQ(workspace.document().title, c.title) << c.name;
        EXPECT_FALSE(workspace.state().renderedText.contains(u'\r')) << c.name;
        EXPECT_FALSE(workspace.state().renderedText.contains(QChar(0xFEFF))) << c.name;
    }
}

// A failed open says why: the notice names the reason, so the result carries it.
TEST_F(ChartWorkspaceFileServiceTest, OpenTellsWhyAFileCannotBeRead)
{
    // Written small and then grown to one byte above the limit, the smallest size that has to be
    // refused.
    const QString oversized = putFile(dir.path(), u"big/maidata.txt"_s, "&title=x\n");
    ASSERT_TRUE(QFile(oversized).resize(kChartFileSizeLimit + 1));
    // A regular file that opens and then fails every read (the first page of
    // this process's memory is never mapped).
    QDir().mkpath(path(u"unreadable"_s));
    const QString failingRead = path(u"unreadable/maidata.txt"_s);
    // QFile::link makes a symbolic link, so the path has the name of a chart while reads go to the
    // process memory file. The open succeeds and the first read, at offset 0, fails with EIO.
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, failingRead));
    // The system error is an errno value and stays 0 where the content or the size is the reason.
    // The binary case passes its length because a constructor given just the pointer would stop at
    // the NUL after "&title=a". The invalid byte offset counts from the start of the file: 3 bytes
    // of mark plus the 7 of "&title=" put the broken byte at 10. It is -1 where no such byte was
    // found.
    const struct {
        const char* name;
        QString path;
        QString code;
        ChartReadFailure failure;
        int systemError;
        qint64 invalidByte;
    } cases[] = {
        { "missing", path(u"nowhere/maidata.txt"_s), u"open_failed"_s, ChartReadFailure::NotFound, ENOENT, -1 },
        { "above the size limit", oversized, u"open_failed"_s, ChartReadFailure::TooLarge, 0, -1 },
        { "binary", putFile(dir.path(), u"bin/maidata.txt"_s, QByteArray("&title=a\0b\n", 12)), u"decode_failed"_s,
            ChartReadFailure::Binary, 0, -1 },
        { "not UTF-8 after a byte-order mark", putFile(dir.path(), u"bom/maidata.txt"_s, "\xEF\xBB\xBF&title=\xC3(\n"),
            u"decode_failed"_s, ChartReadFailure::InvalidText, 0, 10 },
        { "read error after the open", failingRead, u"decode_failed"_s, ChartReadFailure::NotReadable, EIO, -1 },
    };
    ChartWorkspaceFileService service(workspace);
    for (const auto& c : cases) {
        const WorkspaceSaveResult result = service.openChart(c.path, ChartDocumentOrigin::LocalFile, 0);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.code, c.code) << c.name;
        EXPECT_EQ(result.readFailure, c.failure) << c.name;
        EXPECT_EQ(result.systemError, c.systemError) << c.name;
        EXPECT_EQ(result.invalidByteOffset, c.invalidByte) << c.name;
        EXPECT_EQ(result.path, c.path) << c.name;
        // Nothing was loaded earlier in this test, so a document here could only come from one of
        // the failed opens.
        EXPECT_FALSE(workspace.state().hasDocument) << c.name;
    }
    // The size travels with the result, so a notice can state it without looking at the file
    // again.
    EXPECT_EQ(service.openChart(oversized, ChartDocumentOrigin::LocalFile, 0).fileSize, kChartFileSizeLimit + 1);
    EXPECT_EQ(QFileInfo(oversized).size(), kChartFileSizeLimit + 1) << "the refused file is untouched";
}

// A FIFO would hold the open until something writes to it, and a device may
// never end: only regular files are read, at once, whether the open was
// prepared ahead or not.
TEST_F(ChartWorkspaceFileServiceTest, OpenRefusesAnythingButARegularFileAtOnce)
{
    // The chart file of this folder is a FIFO, so opening the folder reaches the same obstacle as
    // opening the file by name.
    const TestFifo fifo(path(u"fifo/maidata.txt"_s));
    ASSERT_TRUE(fifo.made());
    QDir().mkpath(path(u"links"_s));
    // Both links end in .txt and pass the suffix check. They are refused for what they point at,
    // which means the type is taken from the link's target.
    ASSERT_TRUE(QFile::link(path(u"fifo/maidata.txt"_s), path(u"links/fifo.txt"_s)));
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, path(u"links/zero.txt"_s)));
    // A folder with an accepted suffix, used below for the reader itself.
    QDir().mkpath(path(u"folder.txt"_s));
    const QString cases[]
        = { path(u"fifo/maidata.txt"_s), path(u"fifo"_s), path(u"links/fifo.txt"_s), path(u"links/zero.txt"_s) };
    // Runs each path with and without preparation. The service is made anew in the inner loop, so
    // nothing prepared for one path can answer for the next.
    for (const bool prepared : { false, true }) {
        for (const QString& file : cases) {
            SCOPED_TRACE(file.toStdString() + (prepared ? " prepared" : ""));
            ChartWorkspaceFileService service(workspace);
            if (prepared)
                service.prepareOpen(file);
            const WorkspaceSaveResult result = service.openChart(file, ChartDocumentOrigin::LocalFile, 0);
            EXPECT_EQ(result.code, u"open_failed"_s);
            EXPECT_EQ(result.readFailure, ChartReadFailure::NotRegular);
            EXPECT_FALSE(workspace.state().hasDocument);
        }
    }
    // Calls the reader directly, because an open given a folder would look for a chart file inside
    // it instead of reading the folder.
    EXPECT_EQ(readChartFile(path(u"folder.txt"_s)).failure, ChartReadFailure::NotRegular);
    // Asked after all opens have been tried, so it covers the prepared ones as well.
    EXPECT_FALSE(fifo.readerWasStuck()) << "an open waited on the FIFO";
    // The temporary service lives until the end of the full expression, long enough for the open.
    // It shows that an ordinary file still loads after the refusals.
    EXPECT_TRUE(ChartWorkspaceFileService(workspace).openChart(chartFile, ChartDocumentOrigin::LocalFile, 0).ok);
}

// The offset is where the broken sequence starts, not the byte at which it turns out to be broken.
// In the last case the x at index 2 interrupts a three-byte sequence begun at index 0, so the
// answer is 0. Valid input gives -1.
TEST(ChartFileReading, FirstInvalidUtf8Offset)
{
    const struct {
        QByteArray bytes;
        qint64 offset;
    } cases[] = {
        { "plain", -1 },
        { "\xE5\xA4\xA9\xF0\x9F\x8E\xB5", -1 },
        { "ab\xC3", 2 }, // cut short
        { "ab\xC0\xAF", 2 }, // overlong
        { "a\xED\xA0\x80", 1 }, // surrogate
        { "a\xF4\x90\x80\x80", 1 }, // above U+10FFFF
        { "abc\x80", 3 }, // lone continuation
        { "\xE5\xA4x", 0 },
    };
    // Printed as hex, since most of these bytes are not valid text.
    for (const auto& c : cases)
        EXPECT_EQ(firstInvalidUtf8Offset(c.bytes), c.offset) << c.bytes.toHex().toStdString();
}

TEST_F(ChartWorkspaceFileServiceTest, OpenReportsPositionedDiagnostics)
{
    const QString file = putFile(dir.path(), u"bad.txt"_s, "&title=x\n&inote_5=1,\n2,Q,E\n");
    ChartWorkspaceFileService service(workspace);
    // Connected before the open, so it would also catch a second signal sent while the chart
    // loads.
    QSignalSpy spy(&workspace, &ChartWorkspace::changed);
    const WorkspaceSaveResult result = service.openChart(file, {}, 0);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(spy.count(), 1);
    ASSERT_EQ(result.diagnostics.size(), 1);
    EXPECT_EQ(result.diagnostics[0].line, 3);
    EXPECT_EQ(result.diagnostics[0].column, 3);

    // Deferred: the same findings come from a pool thread, after the open.
    std::mutex mutex;
    // The optional tells "not called yet" from "called with an empty list", which a bare list
    // could not.
    std::optional<QList<WorkspaceDiagnostic>> later;
    // Passing a callback is what defers the check. It runs on another thread and writes to locals
    // of this test through references, so the test has to wait for it and both sides have to take
    // the mutex.
    const WorkspaceSaveResult deferred = service.openChart(file, {}, 0, [&](const QList<WorkspaceDiagnostic>& found) {
        const std::lock_guard lock(mutex);
        later = found;
    });
    ASSERT_TRUE(deferred.ok);
    // The findings go to the callback instead, so an empty list here does not mean that the chart
    // has no errors.
    EXPECT_TRUE(deferred.diagnostics.isEmpty());
    EXPECT_TRUE(workspace.state().renderedText.contains(u"2,Q,E"_s)) << "loaded all the same";
    // qWaitFor keeps the event loop running while it polls. The lock is held just inside the
    // predicate; holding it across the wait would block the callback that is being waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const std::lock_guard lock(mutex);
        return later.has_value();
    }));
    const std::lock_guard lock(mutex);
    ASSERT_EQ(later->size(), 1);
    EXPECT_EQ(later->at(0).line, 3);
    EXPECT_EQ(later->at(0).column, 3);
    EXPECT_EQ(later->at(0).message, result.diagnostics[0].message);
}

// The start prepares its chart while the window is made; the open takes the
// file as it is by then, and a prepared chart never stands in for another.
TEST_F(ChartWorkspaceFileServiceTest, APreparedOpenTakesTheFileAsItIsWhenOpened)
{
    const QString other = putFile(dir.path(), u"other/maidata.txt"_s, "&title=Other\n&inote_1=1,E\n");
    const QByteArray changed = "&title=Changed\n&lv_2=3\n&inote_2=(90){4}3,4,E\n";
    // The step named meanwhile runs between preparing and opening, and an empty function means
    // that nothing happens. An empty title marks the case whose open has to fail. The last case
    // prepares one chart and opens another.
    const struct {
        const char* name;
        QString prepared;
        std::function<void()> meanwhile;
        QString opened;
        QString title;
    } cases[] = {
        { "unchanged folder", chartFolder, {}, chartFolder, u"Song"_s },
        { "rewritten", chartFile, [&] { writeFileBytes(chartFile, changed); }, chartFile, u"Changed"_s },
        { "removed", chartFile, [&] { QFile::remove(chartFile); }, chartFile, QString() },
        { "another chart", other, {}, chartFolder, u"Song"_s },
    };
    // Does nothing with the findings; passing it selects the deferred check for the prepared open
    // and the plain one alike.
    const auto deferred = [](const QList<WorkspaceDiagnostic>&) { };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases rewrite or remove this file, so each one starts by putting the first bytes
        // back.
        writeFileBytes(chartFile, chartBytes);
        ChartWorkspace prepared;
        ChartWorkspaceFileService service(prepared);
        service.prepareOpen(c.prepared);
        if (c.meanwhile) {
            // Changed once the prepared read is most likely done; earlier the
            // read may see the change itself, and the case passes either way.
            QThread::msleep(50);
            c.meanwhile();
        }
        // Asks for difficulty 3, which the first chart has and the rewritten one lacks, as it
        // holds difficulty 2 alone. The comparison below therefore covers a request that is met
        // and one that falls back.
        const WorkspaceSaveResult result = service.openChart(c.opened, ChartDocumentOrigin::LocalFile, 3, deferred);
        // The yardstick: the same open without preparation, in a workspace of its own. Whatever
        // the file has become by now, both must agree on code, text, path and selection.
        ChartWorkspace plain;
        const WorkspaceSaveResult expected
            = ChartWorkspaceFileService(plain).openChart(c.opened, ChartDocumentOrigin::LocalFile, 3, deferred);
        EXPECT_EQ(result.ok, !c.title.isEmpty());
        EXPECT_EQ(result.code, expected.code);
        EXPECT_EQ(prepared.document().title, c.title);
        EXPECT_EQ(prepared.state().renderedText, plain.state().renderedText);
        EXPECT_EQ(prepared.state().filePath, plain.state().filePath);
        EXPECT_EQ(prepared.state().selectedDifficulty, plain.state().selectedDifficulty);
        EXPECT_EQ(prepared.state().dirty, false);
        // What was prepared is used once: a later open reads the file again.
        writeFileBytes(chartFile, changed);
        // Needed even after the removed case, where the first open failed: the same service has to
        // recover once the file is back.
        ASSERT_TRUE(service.openChart(chartFile, ChartDocumentOrigin::LocalFile, 0, deferred).ok);
        EXPECT_EQ(prepared.document().title, u"Changed"_s);
    }
}

// Follows one document from a preview that may not be written over, through a save to a new file,
// to a local chart that saves normally. The steps depend on each other and cannot be reordered.
TEST_F(ChartWorkspaceFileServiceTest, SavesWriteUtf8AndRespectTheOriginAndScope)
{
    ChartWorkspaceFileService service(workspace);
    ASSERT_TRUE(service.openChart(chartFile, ChartDocumentOrigin::NetPreview, 5).ok);
    ASSERT_TRUE(workspace.setMetadataField(0, u"曲"_s));
    EXPECT_EQ(service.save(0).code, u"save_as_required"_s);
    // A detour through the parent folder names the same file, so the refusal compares cleaned
    // paths and not the spelling given.
    EXPECT_EQ(service.saveAs(chartFolder + u"/../song/maidata.txt"_s, 0).code, u"save_as_required"_s);
    EXPECT_EQ(readFileBytes(chartFile), chartBytes);

    const QString copy = chartFolder + u"/copy.txt"_s;
    // Saving under another path is the way out for a preview: it takes on the new path and becomes
    // a local file, which is why the plain save further down is accepted.
    const WorkspaceSaveResult savedAs = service.saveAs(copy, 0);
    ASSERT_TRUE(savedAs.ok) << ::testing::PrintToString(savedAs);
    EXPECT_EQ(savedAs.revision, workspace.state().revision);
    EXPECT_EQ(workspace.state().filePath, copy);
    EXPECT_EQ(workspace.state().origin, ChartDocumentOrigin::LocalFile);
    EXPECT_FALSE(workspace.state().dirty);
    const QByteArray written = readFileBytes(copy);
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
    // The file holds exactly the text that the workspace renders, encoded as UTF-8 without a mark.
    EXPECT_EQ(QString::fromUtf8(written), workspace.state().renderedText);

    ASSERT_TRUE(workspace.setMetadataField(1, u"Artist"_s));
    // Goes to the copy, as that is the document's path by now. The file first opened keeps its
    // bytes, as checked two lines below.
    ASSERT_TRUE(service.save(0).ok);
    EXPECT_TRUE(QString::fromUtf8(readFileBytes(copy)).contains(u"&artist=Artist"_s));
    EXPECT_EQ(readFileBytes(chartFile), chartBytes);

    ASSERT_TRUE(workspace.removeDifficulty(3));
    // A scope above zero names one difficulty and needs it to exist. Scope -1 has no such need and
    // still saves after the removal.
    EXPECT_EQ(service.save(3).code, u"difficulty_unavailable"_s);
    EXPECT_TRUE(service.save(-1).ok);
    EXPECT_EQ(service.saveAs(QString(), 0).code, u"path_empty"_s);
    workspace.closeDocument();
    EXPECT_EQ(service.save(0).code, u"document_unavailable"_s);
}

// Opening, writing and committing each fail in turn. Every round opens the chart again, which
// drops the edit that the round before could not save.
TEST_F(ChartWorkspaceFileServiceTest, AFailedWriteLeavesFileAndWorkspaceAsTheyWere)
{
    for (WriterFault fault : { WriterFault::Open, WriterFault::Write, WriterFault::Commit }) {
        FaultyFileOps faulty;
        faulty.writerFault = [fault](const QString&, int) { return fault; };
        const ChartFileOps ops = faulty.ops();
        ChartWorkspaceFileService service(workspace, ops);
        ASSERT_TRUE(service.openChart(chartFile, {}, 0).ok);
        ASSERT_TRUE(workspace.setMetadataField(0, u"Edited"_s));
        const ChartWorkspaceState before = workspace.state();
        QSignalSpy spy(&workspace, &ChartWorkspace::changed);

        const WorkspaceSaveResult result = service.save(0);
        // Indexed by the fault's value less one, so the order has to match the enum: Open is 1 and
        // picks open_failed, Commit is 3 and picks commit_failed. A new fault placed before these
        // would shift the lookup.
        const QString expected[] = { u"open_failed"_s, u"write_failed"_s, u"commit_failed"_s };
        EXPECT_EQ(result.code, expected[int(fault) - 1]);
        EXPECT_EQ(result.path, chartFile);
        EXPECT_NE(result.fileError, 0);
        EXPECT_FALSE(result.errorString.isEmpty());
        EXPECT_EQ(result.revision, before.revision);
        // The spy was set up after the edit, so a count of zero means that the failed save itself
        // raised no change.
        EXPECT_EQ(spy.count(), 0);
        EXPECT_TRUE(workspace.state().dirty);
        EXPECT_EQ(workspace.state().revision, before.revision);
        // Compares names as well as bytes, so a partly written or temporary file left in the
        // folder would fail here too.
        EXPECT_EQ(folderSnapshot(chartFolder), (Files { { u"maidata.txt"_s, chartBytes } }));

        // Writes a given document to a path without saving the workspace, which is why its result
        // carries revision 0. The target folder is new, and no file may remain in it after the
        // failure.
        const WorkspaceSaveResult created = service.writeDocumentFile(path(u"new/maidata.txt"_s), workspace.document());
        EXPECT_EQ(created.code, expected[int(fault) - 1]);
        EXPECT_EQ(created.revision, 0u);
        EXPECT_TRUE(folderSnapshot(path(u"new"_s)).isEmpty());
    }
}

// Saving into another folder takes the chart's side files along. The test first makes that fail at
// different stages and expects the target exactly as it was, then lets it succeed and looks at
// what arrived.
TEST_F(ChartWorkspaceFileServiceTest, SaveAsCarriesTheChartFolderAllOrNothing)
{
    // Covers different kinds of side file: a track, a background with an upper-case name, a video
    // in a subfolder that the chart has to name, and a file in a hidden folder.
    putFile(chartFolder, u"track.mp3"_s, "track");
    putFile(chartFolder, u"BG.PNG"_s, "image");
    putFile(chartFolder, u"clips/intro.mp4"_s, "video");
    putFile(chartFolder, u".vorlane/prefs.json"_s, "prefs");
    const QString outside = putFile(dir.path(), u"downloads/secret.mp4"_s, "not the chart's");
    const QString target = path(u"existing"_s);
    // The target already has a chart and a background of another type, so a rollback has something
    // to restore and a success has something to replace.
    putFile(target, u"bg.jpg"_s, "their jpg");
    putFile(target, u"maidata.txt"_s, "their chart");
    const Files targetBefore = folderSnapshot(target);

    for (const QString& video : { u"clips/intro.mp4"_s, outside }) {
        // The chart file's commit is the last writer and fails: nothing may stay changed.
        FaultyFileOps faulty;
        // Fails just the commit of the chart file. The side files have been written by then, so
        // the unchanged target proves that they were taken back.
        faulty.writerFault = [&target](const QString& path, int) {
            return path == target + u"/maidata.txt"_s ? WriterFault::Commit : WriterFault::None;
        };
        const ChartFileOps ops = faulty.ops();
        ChartWorkspaceFileService failing(workspace, ops);
        ASSERT_TRUE(failing.openChart(chartFile, {}, 0).ok);
        // Field 4 is the video. One round names a file inside the chart folder and the other a
        // file outside it, and the rollback has to hold for both.
        ASSERT_TRUE(workspace.setMetadataField(4, video));
        const ChartWorkspaceState before = workspace.state();
        EXPECT_EQ(failing.saveAs(target + u"/maidata.txt"_s, 0).code, u"commit_failed"_s);
        EXPECT_EQ(folderSnapshot(target), targetBefore);
        EXPECT_EQ(workspace.state().revision, before.revision);
        EXPECT_EQ(workspace.state().filePath, chartFile);
    }
    {
        // A side file that cannot be copied fails the save before the chart is written.
        FaultyFileOps faulty;
        // Fails while the track is copied. The code differs from that of a failed chart write, so
        // a caller can tell which part went wrong.
        faulty.writerFault = [&target](const QString& path, int) {
            return path == target + u"/track.mp3"_s ? WriterFault::Write : WriterFault::None;
        };
        const ChartFileOps ops = faulty.ops();
        ChartWorkspaceFileService failing(workspace, ops);
        // The document is the one left by the loop above, still unsaved and still belonging to the
        // first folder.
        const ChartWorkspaceState before = workspace.state();
        EXPECT_EQ(failing.saveAs(target + u"/maidata.txt"_s, 0).code, u"resource_copy_failed"_s);
        EXPECT_EQ(folderSnapshot(target), targetBefore);
        EXPECT_EQ(workspace.state().revision, before.revision);
        EXPECT_EQ(workspace.state().filePath, chartFile);
    }

    ChartWorkspaceFileService service(workspace);
    // A target folder that cannot be made: a file stands where it should be.
    putFile(dir.path(), u"blocker"_s, "a file");
    const WorkspaceSaveResult blocked = service.saveAs(path(u"blocker/sub/maidata.txt"_s), 0);
    EXPECT_EQ(blocked.code, u"mkpath_failed"_s);
    EXPECT_EQ(blocked.path, path(u"blocker"_s)) << "the file in the way";
    // The system reports ENOTDIR because a path component is a file. The result names that
    // component, not the deeper folder that was asked for.
    EXPECT_EQ(blocked.systemError, ENOTDIR);
    EXPECT_EQ(readFileBytes(path(u"blocker"_s)), "a file");
    EXPECT_EQ(workspace.state().filePath, chartFile);
    // The loop left the outside video in the field. Pointing it back at the clip is what makes the
    // clip travel with this save.
    ASSERT_TRUE(workspace.setMetadataField(4, u"clips/intro.mp4"_s));
    ASSERT_TRUE(service.saveAs(target + u"/maidata.txt"_s, 0).ok);
    // The target's bg.jpg does not share a name with the carried BG.PNG, so it would have stayed
    // beside it as a second background. It is renamed to bg_bak.jpg instead of being deleted.
    const Files after = folderSnapshot(target);
    EXPECT_EQ(after.value(u"track.mp3"_s), "track");
    EXPECT_EQ(after.value(u"BG.PNG"_s), "image");
    EXPECT_EQ(after.value(u"clips/intro.mp4"_s), "video");
    EXPECT_EQ(after.value(u".vorlane/prefs.json"_s), "prefs");
    EXPECT_EQ(after.value(u"bg_bak.jpg"_s), "their jpg"); // removed from use, kept
    EXPECT_FALSE(after.contains(u"bg.jpg"_s));
    EXPECT_EQ(workspace.document().video, u"clips/intro.mp4"_s);
    EXPECT_EQ(workspace.state().filePath, target + u"/maidata.txt"_s);

    // A video outside the chart folder is never carried; the field stays as written.
    const QString third = path(u"third"_s);
    ASSERT_TRUE(workspace.setMetadataField(4, outside));
    ASSERT_TRUE(service.saveAs(third + u"/maidata.txt"_s, 0).ok);
    EXPECT_EQ(workspace.document().video, outside);
    EXPECT_FALSE(folderSnapshot(third).contains(u"media/secret.mp4"_s));
    // The full list also shows what stays behind: clips/intro.mp4, since the video field no longer
    // names it, and the bg_bak.jpg set aside earlier. The keys come sorted from the map, upper
    // case before lower case.
    EXPECT_EQ(folderSnapshot(third).keys(),
        (QStringList { u".vorlane/prefs.json"_s, u"BG.PNG"_s, u"maidata.txt"_s, u"track.mp3"_s }));
}

// With the same folder as source and target there is nothing to copy, and the side files must not
// be duplicated or renamed.
TEST_F(ChartWorkspaceFileServiceTest, SaveAsInTheSameFolderCarriesNothing)
{
    putFile(chartFolder, u"track.mp3"_s, "track");
    ChartWorkspaceFileService service(workspace);
    ASSERT_TRUE(service.openChart(chartFile, {}, 0).ok);
    ASSERT_TRUE(service.saveAs(chartFolder + u"/other.simai"_s, 0).ok);
    // Hidden entries are listed too, so a leftover with a leading dot would show up. The chart
    // first opened stays beside the new one.
    EXPECT_EQ(QDir(chartFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { u"maidata.txt"_s, u"other.simai"_s, u"track.mp3"_s }));
}

TEST_F(ChartWorkspaceFileServiceTest, CommunityChartsOpenAndSaveUnchanged)
{
    VORLANE_REQUIRE_CHARTS();
    ChartWorkspaceFileService service(workspace);
    for (const QString& folder : communityChartFolders()) {
        const WorkspaceSaveResult opened = service.openChart(folder, {}, 0);
        ASSERT_TRUE(opened.ok) << folder.toStdString() << ' ' << opened.code.toStdString();
        EXPECT_FALSE(opened.systemCodePageUsed);
        // A selection of 0 means that no difficulty was found, so this asserts that each folder
        // has at least one.
        EXPECT_GT(workspace.state().selectedDifficulty, 0) << folder.toStdString();
        const QString copy = dir.filePath(u"copies/%1.txt"_s.arg(QFileInfo(folder).fileName()));
        ASSERT_TRUE(service.writeDocumentFile(copy, workspace.document()).ok);
        // Compares with the rendered text and not with the source file, whose line ends or mark
        // may differ.
        EXPECT_EQ(QString::fromUtf8(readFileBytes(copy)), workspace.state().renderedText) << folder.toStdString();
    }
}

} // namespace

// A save onto the chart's own file never writes over what another program or
// window put there since the document read or wrote it; only the bytes count.
TEST_F(ChartWorkspaceFileServiceTest, ASaveRefusesAChartFileChangedOnDiskUntilToldToOverwrite)
{
    // Works on a copy, as replace changes its object in place. Main and Else have the same length,
    // so a check of the size alone would miss this change.
    const QByteArray sameSize = QByteArray(chartBytes).replace("Main", "Else");
    // Each change runs after the chart was read. The flag says whether the save has to be refused:
    // different bytes or a folder in the way are, but a later time with the same bytes is not, and
    // neither is a removed file, since there is nothing left to lose.
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
        bool refused;
    } cases[] = {
        { "other bytes of the same size", [&](const QString& file) { writeFileBytes(file, sameSize); }, true },
        { "longer", [](const QString& file) { writeFileBytes(file, chartBytes + "&artist=B\n"); }, true },
        { "emptied", [](const QString& file) { writeFileBytes(file, QByteArray()); }, true },
        { "a folder in its place",
            [](const QString& file) {
                QFile::remove(file);
                QDir().mkpath(file);
            },
            true },
        { "the same bytes at a later time",
            [](const QString& file) {
                // Qt sets file times through an open file, hence the open before the call. The
                // bytes are not touched.
                QFile touched(file);
                ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
                ASSERT_TRUE(
                    touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
            },
            false },
        { "removed", [](const QString& file) { QFile::remove(file); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = putFile(dir.filePath(QString::fromLatin1(c.name)), u"maidata.txt"_s, chartBytes);
        ChartWorkspaceFileService service(workspace);
        ASSERT_TRUE(service.openChart(file, {}, 0).ok);
        ASSERT_TRUE(workspace.setMetadataField(0, u"Mine"_s));
        c.change(file);
        // Taken after the change, so the comparison below shows that the other program's version
        // survived the refusal, not the one first read.
        const QMap<QString, QByteArray> before = folderSnapshot(QFileInfo(file).path());
        const quint64 revision = workspace.state().revision;

        const WorkspaceSaveResult refused = service.save(0);
        if (!c.refused) {
            EXPECT_TRUE(refused.ok) << ::testing::PrintToString(refused);
            continue;
        }
        EXPECT_EQ(refused.code, u"changed_on_disk"_s);
        EXPECT_EQ(refused.path, file);
        EXPECT_EQ(refused.revision, revision);
        EXPECT_EQ(folderSnapshot(QFileInfo(file).path()), before);
        EXPECT_TRUE(workspace.state().dirty);
        // Another spelling of the same file is the same file; the scoped saves ask too.
        EXPECT_EQ(
            service.saveAs(QFileInfo(file).path() + u"/../"_s + QFileInfo(file).dir().dirName() + u"/maidata.txt"_s, 0)
                .code,
            u"changed_on_disk"_s);
        // A narrower scope still rewrites the whole file, so it has to ask just as a full save
        // does.
        EXPECT_EQ(service.save(-1).code, u"changed_on_disk"_s);

        // The overwrite steps are for a regular file; with a folder in its place there are no
        // bytes to read back.
        if (QFileInfo(file).isDir())
            continue;
        // The permission is given with this one call. The save after it passes no option and
        // succeeds because the file now matches what was written.
        const WorkspaceSaveResult overwritten = service.save(0, ChangedChartFile::Overwrite);
        ASSERT_TRUE(overwritten.ok) << ::testing::PrintToString(overwritten);
        EXPECT_TRUE(readFileBytes(file).contains("&title=Mine"));
        // What this save wrote is the new reference: the next save goes through.
        ASSERT_TRUE(workspace.setMetadataField(1, u"Artist"_s));
        EXPECT_TRUE(service.save(0).ok);
    }
}

// The folder of the file the document read is gone since (renamed with the
// chart's track): a save is refused until it may make the folder again, and
// even then a file another program put there meanwhile is not overwritten.
TEST_F(ChartWorkspaceFileServiceTest, AFolderGoneSinceTheReadIsMadeAgainOnlyWhenAllowed)
{
    putFile(chartFolder, u"track.mp3"_s, "track");
    ChartWorkspaceFileService service(workspace);
    ASSERT_TRUE(service.openChart(chartFile, {}, 0).ok);
    ASSERT_TRUE(workspace.setMetadataField(0, u"Mine"_s));
    const QString moved = path(u"moved"_s);
    // Moves the chart and its track away together, so the recorded path points into a folder that
    // no longer exists.
    ASSERT_TRUE(QDir().rename(chartFolder, moved));
    const Files movedBefore = folderSnapshot(moved);
    // Whole document, metadata and a single difficulty: all three need the folder and are refused
    // alike.
    for (const int scope : { 0, -1, 5 }) {
        SCOPED_TRACE(scope);
        const WorkspaceSaveResult refused = service.save(scope);
        EXPECT_EQ(refused.code, u"folder_missing"_s);
        EXPECT_EQ(refused.path, chartFolder);
        // The refusal must not create the folder on the way, or the next save would find it and go
        // through.
        EXPECT_FALSE(QFileInfo::exists(chartFolder));
    }
    EXPECT_TRUE(workspace.state().dirty);

    putFile(chartFolder, u"maidata.txt"_s, "&title=Theirs\n");
    // Permission to make the folder does not extend to the file. The folder exists again with
    // other bytes in it, so the changed file is reported instead.
    EXPECT_EQ(service.save(0, ChangedChartFile::RecreateFolder).code, u"changed_on_disk"_s);
    EXPECT_EQ(readFileBytes(chartFile), "&title=Theirs\n");
    ASSERT_TRUE(QDir(chartFolder).removeRecursively());

    const WorkspaceSaveResult remade = service.save(0, ChangedChartFile::RecreateFolder);
    ASSERT_TRUE(remade.ok) << ::testing::PrintToString(remade);
    // Just the chart is written again. The track stays in the renamed folder, which keeps all its
    // files as they were.
    EXPECT_EQ(folderSnapshot(chartFolder).keys(), QStringList { u"maidata.txt"_s });
    EXPECT_TRUE(readFileBytes(chartFile).contains("&title=Mine"));
    EXPECT_EQ(folderSnapshot(moved), movedBefore);
    EXPECT_FALSE(workspace.state().dirty);
}

// The version used for the comparison follows the document: an open records it, and each
// successful save moves it to the file just written.
TEST_F(ChartWorkspaceFileServiceTest, OnlyTheFileTheDocumentReadOrWroteIsCompared)
{
    ChartWorkspaceFileService service(workspace);
    ASSERT_TRUE(service.openChart(chartFile, {}, 0).ok);
    EXPECT_EQ(service.chartDiskVersion().path, chartFile);
    EXPECT_EQ(service.chartDiskVersion().size, chartBytes.size());

    // Save As onto a file of other bytes was confirmed in the file dialog; a new file has nothing to lose.
    const QString other = putFile(chartFolder, u"other.txt"_s, "&title=Other\n");
    ASSERT_TRUE(workspace.setMetadataField(0, u"Mine"_s));
    // The target's bytes differ from the document's, yet no change is reported, since this file
    // was not the one read or written before.
    ASSERT_TRUE(service.saveAs(other, 0).ok);
    EXPECT_TRUE(service.saveAs(path(u"fresh/maidata.txt"_s), 0).ok);
    EXPECT_EQ(service.chartDiskVersion().path, path(u"fresh/maidata.txt"_s));

    // The chart first read is no longer the document's file: changing it is nobody's business.
    writeFileBytes(chartFile, "&title=Changed\n");
    ASSERT_TRUE(workspace.setMetadataField(1, u"Artist"_s));
    // Passes although the first chart was just altered, as the save goes to the fresh file.
    EXPECT_TRUE(service.save(0).ok);
    writeFileBytes(path(u"fresh/maidata.txt"_s), "&title=Changed\n");
    // The same alteration made to the current file is refused, which shows that the reference
    // moved and was not simply dropped.
    EXPECT_EQ(service.save(0).code, u"changed_on_disk"_s);
}
