/*
 * Checks that file, difficulty and folder commands reach the document in the right order, or do
 * not reach it at all. A fake document logs each operation as a short text and answers from flags
 * the test sets. The service asks a leave gate before it replaces or closes the open document, and
 * the fixture's gate counts the questions and answers at once. Signals and toasts are watched with
 * spies, and a callback stands in for opening a folder. Two real files in a temporary directory
 * let the tests tell the open file from another one.
 */
#include "app/ui/commands/CommandService.h"

#include "app/services/requests/UiRequestService.h"
#include "app/ui/settings/LocaleService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::ui::CommandService;

namespace {

// Records every operation the service starts.
class FakeDocument : public vorlane::ui::DocumentCommandTarget {
public:
    QString currentFilePath() const override { return path; }
    bool hasDocument() const override { return document; }
    bool hasChartWorkspace() const override { return workspace; }
    bool leavePromptPending() const override { return promptPending; }
    // Logged even when it fails, so a test can see that the service tried to finish the edits
    // before it went on.
    bool finishPendingEdits() override
    {
        calls << u"finish"_s;
        return editsFinish;
    }
    int currentDifficultyId() const override { return difficulty; }
    // The difficulty changes only when the open succeeds, as a failed open must leave the current
    // state alone. The preferred id is logged but has no effect on the result; that comes from
    // difficultyAfterOpen.
    bool openFileWithDifficulty(const QUrl& url, int preferred) override
    {
        calls << u"openWith %1 %2"_s.arg(url.toLocalFile()).arg(preferred);
        if (opens)
            difficulty = difficultyAfterOpen;
        return opens;
    }
    bool openFile(const QUrl& url) override
    {
        calls << u"open %1"_s.arg(url.toLocalFile());
        return true;
    }
    void showCurrentDocument() override { calls << u"show"_s; }
    void closeDocument() override { calls << u"close"_s; }
    void createDocumentFromPickedAudio() override { calls << u"new"_s; }
    void restoreBackup(const QString& p) override { calls << u"restore %1"_s.arg(p); }
    bool save() override { return record(u"save"_s); }
    bool saveWholeDocument() override { return record(u"saveWhole"_s); }
    bool saveAs(const QUrl& url) override { return record(u"saveAs %1"_s.arg(url.toLocalFile())); }
    bool discardChanges() override { return record(u"discard"_s); }
    void selectDifficulty(int id) override { calls << u"select %1"_s.arg(id); }
    // Success depends on its own flag and not on the shared answer, and makes the new difficulty
    // the current one, which the service can read back afterwards.
    bool addDifficulty(int id) override
    {
        calls << u"add %1"_s.arg(id);
        if (addSucceeds)
            difficulty = id;
        return addSucceeds;
    }
    bool removeDifficulty(int id) override { return record(u"remove %1"_s.arg(id)); }
    bool applyDesignerSlots(const QVariantList& slotValues, bool unified, const QString& name) override
    {
        return record(u"designers %1 %2 %3"_s.arg(slotValues.size()).arg(unified).arg(name));
    }

    // Shared by the operations that need no state: the call is logged whatever the answer is, so
    // refused operations show up in the log too.
    bool record(const QString& call)
    {
        calls << call;
        return answer;
    }

    QString path;
    bool document = true;
    bool workspace = true;
    bool promptPending = false;
    bool editsFinish = true;
    // 0 means that the chart has no current difficulty.
    int difficulty = 0;
    int difficultyAfterOpen = 0;
    bool opens = true;
    bool addSucceeds = true;
    bool answer = true;
    // Kept in call order, and the tests compare the whole list, so an extra, missing or reordered
    // call fails.
    QStringList calls;
};

// Owns everything the service points to. The service is made inside each test and so is gone
// before these members are.
class CommandServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        chart = dir.filePath(u"song/maidata.txt"_s);
        // The directory has to exist before the file is opened, because QFile creates a file but
        // not its parent folders.
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"song"_s)));
        QFile file(chart);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        other = dir.filePath(u"other.txt"_s);
        QFile second(other);
        ASSERT_TRUE(second.open(QIODevice::WriteOnly));
        // Makes the chart the open file; the second file stays the one that is not open.
        document.path = chart;
    }

    // Without the bridge the gate stays an empty function, which stands for a missing document
    // session.
    std::unique_ptr<CommandService> makeService(bool withBridge = true)
    {
        CommandService::LeaveGate gate;
        if (withBridge) {
            // The answer is given inside the call, so a test can check the document right after a
            // command without running an event loop. The return value is true even when leaving is
            // refused: the refusal travels through the answer alone.
            gate = [this](std::function<void(bool)> answer) {
                ++leaveRequests;
                answer(mayLeave);
                return true;
            };
        }
        return std::make_unique<CommandService>(&document, gate, &requests, nullptr, [this](const QUrl& url) {
            openedFolders << url.toLocalFile();
            return folderOpens;
        });
    }

    QTemporaryDir dir;
    QString chart;
    QString other;
    FakeDocument document;
    vorlane::UiRequestService requests;
    int leaveRequests = 0;
    bool mayLeave = true;
    bool folderOpens = true;
    QStringList openedFolders;
};

// Opening the open file again shows it, without a leave question or a reload.
TEST_F(CommandServiceTest, OpeningTheOpenFileShowsIt)
{
    const auto service = makeService();
    // The path takes a detour through ".." and still has to be recognised as the open file, so
    // comparing the plain strings would not be enough.
    service->openDocument(QUrl::fromLocalFile(dir.filePath(u"song/../song/maidata.txt"_s)));
    service->openRecentDocument(chart);
    EXPECT_EQ(leaveRequests, 0);
    EXPECT_EQ(document.calls, (QStringList { u"show"_s, u"show"_s }));
}

TEST_F(CommandServiceTest, CommandsWaitForTheLeaveAnswer)
{
    const auto service = makeService();
    const QString missing = dir.filePath(u"missing.txt"_s);
    service->openDocument(QUrl::fromLocalFile(missing)); // never taken for the open file
    service->openRecentDocument(u" "_s + other); // leading blank kept
    service->openRecentDocument(u"   "_s);
    service->newDocument();
    service->restoreBackupDocument(u"  "_s);
    service->restoreBackupDocument(u"/b/backup.txt"_s);
    service->closeDocument();
    // Seven commands were given, but the two with a blank path end before the gate is asked, which
    // leaves 5 questions.
    EXPECT_EQ(leaveRequests, 5);
    // The double blank after "open" is one from the log format and one from the path itself. The
    // missing file is handed to the document as well; the service does not stop it for not
    // existing.
    EXPECT_EQ(document.calls,
        (QStringList { u"openWith %1 0"_s.arg(missing), u"open  %1"_s.arg(other), u"new"_s, u"restore /b/backup.txt"_s,
            u"close"_s }));

    document.calls.clear();
    // With leaving refused the gate is still asked, but no operation may reach the document.
    mayLeave = false;
    service->openDocument(QUrl::fromLocalFile(other));
    service->newDocument();
    service->closeDocument();
    EXPECT_TRUE(document.calls.isEmpty());

    // With no document there is nothing to leave, so closing must not ask, although the gate would
    // agree.
    document.document = false;
    mayLeave = true;
    leaveRequests = 0;
    service->closeDocument();
    EXPECT_EQ(leaveRequests, 0);
}

// A missing gate is not taken as consent: commands that would leave the document do nothing, while
// saving, which needs no question, goes through.
TEST_F(CommandServiceTest, NothingRunsWithoutADocumentSession)
{
    const auto service = makeService(false);
    service->openDocument(QUrl::fromLocalFile(other));
    service->newDocument();
    service->closeDocument();
    EXPECT_TRUE(document.calls.isEmpty());
    // Commands without the gate still run.
    EXPECT_TRUE(service->saveDocument());
    EXPECT_EQ(document.calls, QStringList { u"save"_s });
}

TEST_F(CommandServiceTest, LibraryChartOfTheOpenFile)
{
    // One row for a request to show a chart from the open file: the difficulty before, the one
    // asked for, whether adding works, then the ids signalled and the calls expected.
    struct Case {
        int current;
        int preferred;
        bool addSucceeds;
        QList<int> emitted;
        QStringList calls;
    };
    // Without a current difficulty, 5 is added, and the signal is sent only if that works. With
    // one, a preferred id of 0 means the current difficulty: 3 and 0 give 3, while 3 and 6 give 6.
    // No select call is expected, so the signal alone carries the choice.
    const QList<Case> cases = {
        { 0, 0, true, { 5 }, { u"finish"_s, u"add 5"_s } },
        { 0, 0, false, {}, { u"finish"_s, u"add 5"_s } },
        { 3, 0, true, { 3 }, { u"finish"_s } },
        { 3, 6, true, { 6 }, { u"finish"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current * 10 + c.preferred);
        document.calls.clear();
        document.difficulty = c.current;
        document.addSucceeds = c.addSucceeds;
        // Made anew for each row together with its spy, so the signals counted belong to this row
        // alone.
        const auto service = makeService();
        QSignalSpy opened(service.get(), &CommandService::libraryChartOpened);
        service->openLibraryChart(QUrl::fromLocalFile(chart), c.preferred);
        QList<int> emitted;
        for (const auto& args : opened)
            emitted << args.at(0).toInt();
        EXPECT_EQ(emitted, c.emitted);
        EXPECT_EQ(document.calls, c.calls);
        // The file is already open, so nothing is left and no question is due; unfinished edits
        // are still completed first.
        EXPECT_EQ(leaveRequests, 0);
    }

    // A pending prompt or an invalid edit stops it.
    document.difficulty = 3;
    document.promptPending = true;
    auto service = makeService();
    QSignalSpy opened(service.get(), &CommandService::libraryChartOpened);
    service->openLibraryChart(QUrl::fromLocalFile(chart), 0);
    // The first obstacle is removed before the second is set, so each attempt is stopped by one
    // cause only. The spy covers both.
    document.promptPending = false;
    document.editsFinish = false;
    service->openLibraryChart(QUrl::fromLocalFile(chart), 0);
    EXPECT_EQ(opened.size(), 0);
}

TEST_F(CommandServiceTest, LibraryChartOfAnotherFile)
{
    const auto service = makeService();
    QSignalSpy opened(service.get(), &CommandService::libraryChartOpened);
    document.difficultyAfterOpen = 4;
    service->openLibraryChart(QUrl::fromLocalFile(other), 4);
    // For another file the service goes straight to opening it with the preferred id; no separate
    // finish call is expected here.
    EXPECT_EQ(document.calls, QStringList { u"openWith %1 4"_s.arg(other) });
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().at(0).toInt(), 4);

    // A chart without difficulties gets difficulty 5.
    document.calls.clear();
    document.difficultyAfterOpen = 0;
    document.difficulty = 0;
    // Difficulty 2 is asked for, but the opened chart reports 0, so 5 is added and signalled in
    // place of the preferred id.
    service->openLibraryChart(QUrl::fromLocalFile(other), 2);
    EXPECT_EQ(document.calls, (QStringList { u"openWith %1 2"_s.arg(other), u"add 5"_s }));
    EXPECT_EQ(opened.last().at(0).toInt(), 5);

    document.calls.clear();
    document.opens = false;
    service->openLibraryChart(QUrl::fromLocalFile(other), 2);
    // A failed open sends no signal, so the count stays at the 2 from the successful opens above.
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(CommandServiceTest, ChartFolderOpening)
{
    const auto service = makeService();
    QSignalSpy toasts(&requests, &vorlane::UiRequestService::toastRequested);
    EXPECT_TRUE(service->openCurrentFolder());
    EXPECT_TRUE(service->openChartFolder(QUrl::fromLocalFile(dir.filePath(u"song"_s))));
    // What gets opened is the folder that contains the given path. For the chart file that is the
    // song folder; for the song folder itself it is the directory above.
    EXPECT_EQ(
        openedFolders, (QStringList { QDir(dir.filePath(u"song"_s)).absolutePath(), QDir(dir.path()).absolutePath() }));
    EXPECT_EQ(toasts.size(), 0);

    // Three ways to fail with one toast each: an empty URL, a folder that does not exist and a
    // folder callback that returns false.
    EXPECT_FALSE(service->openChartFolder(QUrl()));
    EXPECT_FALSE(service->openChartFolder(QUrl::fromLocalFile(dir.filePath(u"gone/maidata.txt"_s))));
    folderOpens = false;
    EXPECT_FALSE(service->openChartFolder(QUrl::fromLocalFile(chart)));
    ASSERT_EQ(toasts.size(), 3);
    EXPECT_EQ(toasts.first().at(0).toString(), u"error"_s);
    // No language is set yet in this test, so the text is the bare key. This check has to come
    // before the language is chosen below.
    EXPECT_EQ(toasts.first().at(1).toString(), u"library.open_chart_folder_failed"_s);

    // A folder that would not open is named in the toast, in the UI language.
    vorlane::LocaleService::instance()->setLanguage(u"en"_s);
    const QString song = QDir::toNativeSeparators(QFileInfo(chart).absolutePath());
    // The path in the toast is the containing folder in the platform's own separators, so the
    // expected text is converted the same way. An empty URL has no folder to name and gets the
    // sentence without one.
    const struct {
        QUrl url;
        QString toast;
    } named[] = {
        { QUrl::fromLocalFile(chart), u"Could not open the chart folder: "_s + song },
        { QUrl::fromLocalFile(dir.filePath(u"gone/maidata.txt"_s)),
            u"Could not open the chart folder: "_s + QDir::toNativeSeparators(dir.filePath(u"gone"_s)) },
        { QUrl(), u"Could not open the chart folder."_s },
    };
    for (const auto& c : named) {
        toasts.clear();
        EXPECT_FALSE(service->openChartFolder(c.url));
        ASSERT_EQ(toasts.size(), 1);
        EXPECT_EQ(toasts.first().at(1).toString(), c.toast);
    }

    // No open path is a quiet refusal: the result is false but no toast appears, unlike an empty
    // URL passed to openChartFolder.
    document.path.clear();
    toasts.clear();
    EXPECT_FALSE(service->openCurrentFolder());
    EXPECT_EQ(toasts.size(), 0);
}

TEST_F(CommandServiceTest, ForwardedOperationsPassResultsThrough)
{
    const auto service = makeService();
    // With the document answering false, each command has to return false as well; a service that
    // ignored the result would fail here.
    document.answer = false;
    EXPECT_FALSE(service->saveWholeDocument());
    EXPECT_FALSE(service->saveDocumentAs(QUrl::fromLocalFile(u"/x/y.txt"_s)));
    EXPECT_FALSE(service->removeDifficulty(2));
    EXPECT_FALSE(service->applyDesignerSlots({ 1, 2 }, true, u"Name"_s));
    document.answer = true;
    EXPECT_TRUE(service->addDifficulty(7));
    service->selectDifficulty(7);
    service->discardDocumentChanges();
    // The designer entry logs the number of slots, the unified flag as 1 and the name, which shows
    // that all three arguments arrive.
    EXPECT_EQ(document.calls,
        (QStringList { u"saveWhole"_s, u"saveAs /x/y.txt"_s, u"remove 2"_s, u"designers 2 1 Name"_s, u"add 7"_s,
            u"select 7"_s, u"discard"_s }));
    // The shortcut list follows the order of the transform commands, so positions 5 and 14 change
    // if a row is inserted before them.
    const QStringList ids = service->shortcutCommandIds();
    ASSERT_EQ(ids.size(), 15);
    EXPECT_EQ(ids[5], u"transform.subdivision_up"_s);
    EXPECT_EQ(ids[14], u"transform.random_rotate"_s);
}

} // namespace
