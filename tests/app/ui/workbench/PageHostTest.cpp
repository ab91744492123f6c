/*
 * Runs the page host against a real editor session and document model, with the export session and
 * the leave question under the test's control. A move to another page first asks that question,
 * then changes the host's page and the router's page, and then informs the export session. The
 * tests therefore compare three places: the host's getters and signals, the page id in the runtime
 * context, and the calls recorded by the fake session. The host is given the addresses of pointers
 * held in the services, so a test can exchange the object behind them at any time.
 */
#include "app/ui/workbench/PageHost.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/playback/ports/EditorPageRouter.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/document/DocumentModel.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "app/ui/workbench/ExportPageSession.h"

#include "support/TestSupport.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// The export page's session is not part of the program yet: this one records
// what the page host asks of it.
class RecordingExportSession : public QObject, public ExportPageSession {
    Q_OBJECT
    Q_INTERFACES(vorlane::ui::ExportPageSession)
public:
    // Calls are logged as plain strings in the order they arrive, so one list comparison checks
    // content, number and order together.
    void setActiveTab(const QString& tabId) override { calls.append(u"tab:"_s + tabId); }
    int selectedDifficultyId() const override { return selected; }
    void clearPendingExportRange() override { calls.append(u"clearRange"_s); }
    void endPageSession() override { calls.append(u"end"_s); }
    void resetForDocument(int difficultyId) override { calls.append(u"reset:%1"_s.arg(difficultyId)); }

    QStringList calls;
    // Differs from 4 and 5, the difficulties the tests open in the editor, so a value taken from
    // the wrong source is noticed.
    int selected = 6;
};

// The chart has difficulties 4 and 5 and no others; the return test relies on 3 being absent. The
// title is the one part that differs between the two files.
QByteArray chartBytes(const QString& title)
{
    return u"&title=%1\n&first=0\n&wholebpm=120\n&lv_4=10\n&inote_4=(120){4}1,2,3,4,\nE\n"
           "&lv_5=12\n&inote_5=(120){4}5,6,7,8,\nE\n"_s.arg(title)
        .toUtf8();
}

// The page host over the editor's real session and document model, on a chart
// folder "song" and a second chart "other". The leave question is answered by
// the test when `held` is set, else at once by the document model.
class PageHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Starts from empty preferences, so that settings written earlier do not decide a test.
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        chart = dir.filePath(u"song/maidata.txt"_s);
        other = dir.filePath(u"other/maidata.txt"_s);
        test::writeFileBytes(chart, chartBytes(u"Song"_s));
        test::writeFileBytes(other, chartBytes(u"Other"_s));
        // The session has to come first: it fills the service pointers that the document model and
        // the page host are built on.
        session = runtime::makeEditorSession(services);
        document = std::make_unique<DocumentModel>(&services.shell, &services.workspace, &services.fileService,
            &services.analysis, &services.uiRequests, &services.documentBridge, &services.previewSurface);
        services.exportSessionObject = &exportSession;
        // The export session is passed as the address of its slot, so a later change of the slot
        // is seen without building the host again.
        pages = std::make_unique<PageHost>(&services.shell, document.get(), &services.editorPageRouter,
            &services.exportSessionObject);
        pages->setLeaveQuestion([this](PageHost::Answer answer) {
            // Counted before the branch, so `asked` covers held and immediate questions alike.
            ++asked;
            if (held)
                pending = std::move(answer);
            else
                document->confirmLeaveDocument(std::move(answer));
        });
        // Opened after the host was built, so the host sees the document arrive the way it would
        // in the editor.
        ASSERT_TRUE(document->openFile(QUrl::fromLocalFile(chart)));
        ASSERT_TRUE(document->hasDocument());
    }

    // exportSession is declared after services and so is destroyed earlier. Without this the slot
    // would point to a dead object while the document, the session and the services are taken
    // down.
    void TearDown() override { services.exportSessionObject = nullptr; }

    // Read from the runtime context and not from the host, to show that a move has really reached
    // the router.
    QString routerPage() { return session->runtimeContext().activePageId; }

    void answer(bool ok)
    {
        ASSERT_TRUE(pending);
        // Taken out before the call, so that a new question raised by the answer is not
        // overwritten.
        auto a = std::move(pending);
        pending = nullptr;
        a(ok);
    }

    // Declared first and so destroyed last: the folder outlives everything that works on its
    // files.
    QTemporaryDir dir;
    QString chart;
    QString other;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    std::unique_ptr<DocumentModel> document;
    RecordingExportSession exportSession;
    std::unique_ptr<PageHost> pages;
    bool held = false;
    int asked = 0;
    PageHost::Answer pending;
};

} // namespace

TEST_F(PageHostTest, TheExportPageOpensThroughTheLeaveQuestionAndSwitchesTabsWithout)
{
    QSignalSpy active(pages.get(), &PageHost::activePageIdChanged);
    QSignalSpy pendingChanged(pages.get(), &PageHost::navigationPendingChanged);
    held = true;
    // True means the move was accepted and the question asked, not that the page is open; the page
    // id is still empty below.
    ASSERT_TRUE(pages->openVideoExportPage(u"export"_s));
    EXPECT_TRUE(pages->navigationPending());
    EXPECT_EQ(pages->activePageId(), QString()) << "nothing moves while the question is open";
    EXPECT_FALSE(pages->openLatencyPage()) << "a second move while one is open is refused";
    EXPECT_FALSE(pages->openVideoExportPage(u"batch"_s));
    EXPECT_EQ(asked, 1);

    answer(true);
    EXPECT_FALSE(pages->navigationPending());
    // One change when the question opened and one when it was answered. The refused moves in
    // between emit nothing.
    EXPECT_EQ(pendingChanged.count(), 2);
    EXPECT_EQ(pages->activePageId(), u"export"_s);
    EXPECT_TRUE(pages->overlayActive());
    EXPECT_EQ(routerPage(), u"export"_s);
    EXPECT_EQ(active.count(), 1);
    // The tab is the one of the accepted request; the refused "batch" leaves no trace.
    EXPECT_EQ(exportSession.calls, QStringList { u"tab:export"_s });

    // On the export page the tab changes at once, compared exactly.
    held = false;
    // Anything other than exactly "batch" selects the export tab, so "Batch" with a capital gives
    // "export".
    const struct {
        QString asked;
        QString tab;
    } tabs[] = { { u"batch"_s, u"batch"_s }, { u"Batch"_s, u"export"_s }, { u"anything"_s, u"export"_s } };
    for (const auto& t : tabs) {
        exportSession.calls.clear();
        EXPECT_TRUE(pages->openVideoExportPage(t.asked));
        EXPECT_EQ(exportSession.calls, QStringList { u"tab:"_s + t.tab }) << t.asked.toStdString();
    }
    // Still one question in all: a tab change does not leave the document.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(active.count(), 1);
}

TEST_F(PageHostTest, ANoOrADocumentChangedMeanwhileRejectsTheMove)
{
    QSignalSpy rejected(pages.get(), &PageHost::navigationRejected);
    held = true;

    ASSERT_TRUE(pages->openLatencyPage());
    answer(false);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(pages->activePageId(), QString());
    EXPECT_EQ(exportSession.calls, QStringList { u"clearRange"_s }) << "a rejection forgets the pending range";

    ASSERT_TRUE(pages->openVideoExportPage(u"export"_s));
    // The yes that follows was meant for the first document. The host must notice the change and
    // reject the move, as it does after a no.
    ASSERT_TRUE(document->openFile(QUrl::fromLocalFile(other))) << "replaced while the question is open";
    answer(true);
    EXPECT_EQ(rejected.count(), 2);
    EXPECT_EQ(pages->activePageId(), QString());
    EXPECT_NE(routerPage(), u"export"_s);
}

TEST_F(PageHostTest, LeavingTheExportPageReturnsToTheRememberedEditor)
{
    const struct {
        const char* name;
        // Nothing remembered and an empty string are different cases: the first returns to
        // difficulty 4, active before the export page, the second to the chart page with
        // difficulty 0.
        std::optional<QString> target;
        QString page; // the host's page afterwards
        QString routerPage;
        // For "difficulty:5" the chart has that difficulty and the router ends on 5. Difficulty 3
        // is not in the chart, so the chart page opens with 0 instead of failing.
        int difficulty; // the router's difficulty afterwards, -1: not checked
        bool latencySignal;
    } cases[] = {
        { "difficulty key", u"difficulty:5"_s, QString(), u"chart"_s, 5, false },
        { "difficulty gone", u"difficulty:3"_s, QString(), u"chart"_s, 0, false },
        { "metadata", u"metadata"_s, QString(), u"metadata"_s, -1, false },
        { "bare chart page", QString(), QString(), u"chart"_s, 0, false },
        { "latency", u"latency"_s, u"latency"_s, u"latency"_s, -1, true },
        { "nothing remembered", std::nullopt, QString(), u"chart"_s, 4, false },
    };
    EditorPageRouter* router = services.editorPageRouter;
    for (const auto& c : cases) {
        // Every row starts from difficulty 4, so the 4 expected in the last row does not depend on
        // the row before it.
        ASSERT_TRUE(pages->ensureDifficultyPageActive(4)) << c.name;
        if (c.target)
            pages->rememberEditorReturnTarget(*c.target);
        ASSERT_TRUE(pages->openVideoExportPage(u"export"_s)) << c.name;
        ASSERT_EQ(pages->activePageId(), u"export"_s) << c.name;

        // Three signals write into one list, because separate spies would give counts but not the
        // order between signals.
        QStringList order;
        auto a = QObject::connect(pages.get(), &PageHost::activePageIdChanged, [&] { order.append(u"page"_s); });
        auto b = QObject::connect(pages.get(), &PageHost::latencyPageActivated, [&] { order.append(u"latency"_s); });
        auto d = QObject::connect(pages.get(), &PageHost::overlayPageLeft, [&] { order.append(u"left"_s); });
        ASSERT_TRUE(pages->leaveOverlayPage()) << c.name;
        // The lambdas refer to this round's `order`, so they must be gone before it goes out of
        // scope.
        QObject::disconnect(a);
        QObject::disconnect(b);
        QObject::disconnect(d);

        EXPECT_EQ(pages->activePageId(), c.page) << c.name;
        EXPECT_EQ(routerPage(), c.routerPage) << c.name;
        if (c.difficulty >= 0) {
            EXPECT_EQ(router->currentDifficultyId(), c.difficulty) << c.name;
        }
        // Listeners of overlayPageLeft may rely on the new page being in place: the page id
        // changes first, the latency page is announced next, and the leaving comes last.
        const QStringList expected = c.latencySignal ? QStringList { u"page"_s, u"latency"_s, u"left"_s }
                                                     : QStringList { u"page"_s, u"left"_s };
        EXPECT_EQ(order, expected) << c.name;
        // The latency row ends on a page of the host's own, which has to be cleared before the
        // next row can start from the editor.
        if (pages->activePageId() == u"latency"_s) {
            ASSERT_TRUE(pages->clearEditorPresentation());
        }
    }
}

TEST_F(PageHostTest, ToolPagesAndRefusals)
{
    // The latency page is no overlay: leaving an overlay there is done at once.
    ASSERT_TRUE(pages->openLatencyPage());
    EXPECT_EQ(pages->activePageId(), u"latency"_s);
    EXPECT_FALSE(pages->overlayActive());
    QSignalSpy active(pages.get(), &PageHost::activePageIdChanged);
    QSignalSpy left(pages.get(), &PageHost::overlayPageLeft);
    // Leaving succeeds without an overlay and emits nothing, so a caller need not test for one
    // first.
    EXPECT_TRUE(pages->leaveOverlayPage());
    EXPECT_EQ(active.count(), 0);
    EXPECT_EQ(left.count(), 0);

    // Chart-sharing pages: only the two ids, upload only when switched on.
    EXPECT_FALSE(pages->netUploadEnabled());
    EXPECT_FALSE(pages->openNetPage(u"net-upload"_s));
    EXPECT_FALSE(pages->openNetPage(u"net-other"_s));
    EXPECT_FALSE(pages->openNetPage(u"export"_s));
    QSignalSpy net(pages.get(), &PageHost::netPageActivated);
    // Without an argument the download page opens.
    ASSERT_TRUE(pages->openNetPage());
    EXPECT_EQ(pages->activePageId(), u"net-download"_s);
    ASSERT_EQ(net.count(), 1);
    EXPECT_EQ(net.first().first().toString(), u"net-download"_s);

    // Closing the document keeps a chart-sharing page; it leaves the latency page.
    document->closeDocument();
    ASSERT_FALSE(document->hasDocument());
    EXPECT_EQ(pages->activePageId(), u"net-download"_s);
    EXPECT_FALSE(pages->openLatencyPage()) << "no document";
    EXPECT_FALSE(pages->openVideoExportPage(u"export"_s)) << "no document";
    EXPECT_FALSE(pages->openCoverExport());
    EXPECT_TRUE(pages->openNetPage(u"net-download"_s)) << "no document needed";
}

TEST_F(PageHostTest, DocumentChangesOnTheExportPage)
{
    // Router on 5, export session on 6: the two sources for the cover's difficulty can be told
    // apart.
    ASSERT_TRUE(pages->ensureDifficultyPageActive(5));
    QSignalSpy cover(pages.get(), &PageHost::coverWindowRequested);
    ASSERT_TRUE(pages->openCoverExport());
    ASSERT_TRUE(pages->openVideoExportPage(u"export"_s));
    ASSERT_TRUE(pages->openCoverExport());
    // An explicit difficulty wins over both sources, even on the export page.
    ASSERT_TRUE(pages->openCoverExport(2));
    ASSERT_EQ(cover.count(), 3);
    EXPECT_EQ(cover.at(0).first().toInt(), 5) << "the router's difficulty off the export page";
    EXPECT_EQ(cover.at(1).first().toInt(), 6) << "the export session's difficulty on it";
    EXPECT_EQ(cover.at(2).first().toInt(), 2);

    // A replaced document keeps the export page and re-targets the session.
    exportSession.calls.clear();
    QSignalSpy active(pages.get(), &PageHost::activePageIdChanged);
    ASSERT_TRUE(document->openFile(QUrl::fromLocalFile(other)));
    EXPECT_EQ(pages->activePageId(), u"export"_s);
    EXPECT_EQ(active.count(), 0);
    // Looks for the reset among the calls instead of comparing the whole list, since its place
    // among other calls is not fixed here.
    EXPECT_TRUE(exportSession.calls.contains(u"reset:%1"_s.arg(document->currentDifficultyId())))
        << exportSession.calls.join(u' ').toStdString();

    // Closing the document leaves it and ends the page session.
    exportSession.calls.clear();
    document->closeDocument();
    EXPECT_EQ(pages->activePageId(), QString());
    EXPECT_EQ(active.count(), 1);
    // Exactly one call: closing ends the session without a reset or a tab change.
    EXPECT_EQ(exportSession.calls, QStringList { u"end"_s });
}

TEST_F(PageHostTest, WithoutAnExportSessionEveryExportOperationRefuses)
{
    QObject notASession;
    // An empty slot and an object that does not implement the interface must behave alike.
    for (QObject* slot : { static_cast<QObject*>(nullptr), &notASession }) {
        services.exportSessionObject = slot;
        EXPECT_FALSE(pages->openVideoExportPage(u"export"_s));
        EXPECT_FALSE(pages->openExportPage());
        pages->openBatchExport();
        EXPECT_EQ(pages->activePageId(), QString());
        // The refusal comes before the leave question, so nobody is asked about a move that cannot
        // happen.
        EXPECT_EQ(asked, 0);
    }
    // The shell's requests reach the same logic.
    services.exportSessionObject = &exportSession;
    QSignalSpy normalize(pages.get(), &PageHost::normalizeWholeChartRequested);
    QSignalSpy preferences(pages.get(), &PageHost::preferencesRequested);
    QSignalSpy tools(pages.get(), &PageHost::mediaToolsRequested);
    emit services.shell.selectionRangeExportPageRequested();
    EXPECT_EQ(pages->activePageId(), u"export"_s);
    emit services.shell.normalizeWholeChartRequested();
    EXPECT_EQ(normalize.count(), 0) << "not on the export page";
    emit services.shell.mediaToolsRequested();
    // Passed on from the export page, unlike the normalize request just before it.
    EXPECT_EQ(tools.count(), 1);
    emit services.shell.preferencesRequested();
    EXPECT_EQ(preferences.count(), 1);
    EXPECT_EQ(pages->activePageId(), QString()) << "the preferences leave the overlay first";
    emit services.shell.normalizeWholeChartRequested();
    // The request that was dropped on the export page goes through now that the overlay has been
    // left.
    EXPECT_EQ(normalize.count(), 1);
}

#include "PageHostTest.moc"
