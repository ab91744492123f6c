/*
 * Tests NetModel, the model behind the chart-sharing page, and the sentences shown for its error
 * codes, mostly in two settings. NetStack runs the model over the job registry, NetService, the
 * provider and the HTTP transport against a local chart service whose replies a test can script by
 * path. GrantingEngine stands in for the provider instead, so that the test itself reports task
 * events and results. Calls on the model start their work at once, but its end arrives through the
 * event loop, so a test calls, waits with waitUntil and then compares rows, texts and signal
 * counts.
 */
#include "app/services/jobs/ErrorObject.h"
#include "app/services/jobs/JobRegistry.h"
#include "app/services/net/NetConfig.h"
#include "app/services/net/NetService.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/net/NetErrorText.h"
#include "app/ui/net/NetModel.h"
#include "net/NetHttpTransport.h"
#include "net/NetProvider.h"

#include "../../../net/NetTestSupport.h"
#include "../document/DocumentModelHarness.h"
#include "services/net/ForwardingNetEngine.h"
#include "services/net/ScriptedNetEngine.h"
#include "support/LocalChartService.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

using namespace vorlane;
using namespace vorlane::test;
using namespace Qt::StringLiterals;

namespace {

// Turns the event loop until the condition holds or the time is up, and returns whether it holds.
// The condition is evaluated once more for the return value, so it must be repeatable without side
// effects, and one that comes true in the last pass still counts. A condition that is always false
// makes this a plain wait of timeoutMs, which some tests use to let a late answer arrive.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Queued work of this thread runs only while events are processed, so sleeping here instead
    // would hold up the very change being waited for.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The real provider, with results pages that can be made to fail from the Nth on.
class PagedEngine : public ForwardingNetEngine {
public:
    using ForwardingNetEngine::ForwardingNetEngine;
    // Counts the reads of results pages and, once the count reaches failFromPage, answers with an
    // expired query without asking the provider. With failFromPage 2 the first read passes through
    // and the second fails. Other operations go to the inner engine untouched.
    NetCallResult call(const QString& principal, const QString& operation, const QJsonObject& payload) override
    {
        if (operation == u"net.queries.results") {
            // Counted before the comparison, so the failing read is included: a failure from page
            // 2 leaves the count at 2.
            ++pageReads;
            if (failFromPage > 0 && pageReads >= failFromPage)
                return { QJsonValue(),
                    QJsonObject { { u"code"_s, u"query.expired"_s }, { u"message"_s, u""_s }, { u"retryable"_s, false } } };
        }
        return m_inner.call(principal, operation, payload);
    }

    // Runs on over all searches of one engine. A test that wants page 2 of a later search to fail
    // sets it back to 0 first: left at 3 by an earlier search, the next read would be the fourth
    // and fail at once.
    int pageReads = 0;
    // 0 lets every page through.
    int failFromPage = 0;
};

// The whole stack the program runs, against our local chart service, with a real
// document model for previews.
struct NetStack {
    // Members are destroyed in reverse order, so what others refer to is declared first: the
    // transport before the provider, the provider before the engine, the registry and the engine
    // before netService. The catalogue leads and outlives them, because the tests compare English
    // texts.
    const ScopedCatalogue english;
    LocalChartService service;
    net::NetHttpTransport transport;
    std::unique_ptr<net::NetProvider> provider;
    std::unique_ptr<PagedEngine> engine;
    JobRegistry registry;
    std::unique_ptr<NetService> netService;
    DocumentModelHarness document { false };
    std::unique_ptr<ui::NetModel> model;
    QTemporaryDir top;
    // Lies inside top, so a test can switch to the parent or to a folder beside it, and whatever
    // is downloaded goes away with the temporary directory.
    QString out;

    NetStack()
    {
        EXPECT_TRUE(proxiesCleared);
        EXPECT_TRUE(service.start());
        // Far above the 405 charts of the largest test here, so the service has no need to split
        // its list.
        service.setPageSize(100000);
        // The provider is given the address once, here. A test that closes the server and wants
        // the same stack to reach it again therefore has to listen on the same port.
        provider = std::make_unique<net::NetProvider>(transport, nullptr, service.baseUrl());
        engine = std::make_unique<PagedEngine>(*provider);
        netService = std::make_unique<NetService>(registry, *engine);
        ui::installNetDocumentFunctions(*netService, *document.model);
        model = std::make_unique<ui::NetModel>(netService.get());
        model->attachServices(document.model.get(), &document.requests);
        // Cleaned first, because the model cleans the folder it is given and the tests compare the
        // two texts exactly.
        out = QDir::cleanPath(top.filePath(u"out"_s));
        // Made before it is set, so that each stack starts with an output folder that exists.
        QDir().mkpath(out);
        model->setOutputDirectory(out);
    }
    // Takes the stack down while its members still exist. In reverse member order document would
    // go before netService, so the service's preview opener and document identity function are
    // emptied here, before the document model they concern is gone. The model is dropped last in
    // this body but ahead of the members, since it was given plain pointers to netService,
    // document.model and document.requests.
    ~NetStack()
    {
        registry.cancelAll();
        netService->setPreviewOpener({});
        netService->setDocumentIdentityFunction({});
        registry.cancelAll();
        model.reset();
    }

    // Adds a sample chart with one level, 12, unless told otherwise. The upload time is 10:00 UTC
    // plus one second per character of the id: "1" gives 10:00:01 and "c001" gives 10:00:04. Ids
    // of equal length thus share an upload time, so a test must not rely on that time to order
    // them.
    void addChart(const QString& id, const QString& title, const QStringList& levels = { u"12"_s })
    {
        LocalChartService::Chart chart = LocalChartService::sampleChart(id, title);
        chart.levels = levels;
        chart.uploadedAt = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).addSecs(id.size());
        service.addChart(chart);
    }
    // Searches (every chart by default) and waits for the rows.
    void search(QVariantMap parameters = {})
    {
        // A caller that gives only a sort still gets the default text, and one that brings its own
        // text keeps it.
        if (!parameters.contains(u"search"_s))
            parameters.insert(u"search"_s, u"designer"_s);
        model->query(parameters);
        // A request refused on the spot leaves the model idle with its reason in errorText, which
        // is reported here instead of waiting. The ASSERT returns from this helper only: the
        // calling test goes on, so it has to check its row count itself.
        ASSERT_TRUE(model->busy()) << model->errorText().toStdString();
        EXPECT_TRUE(waitUntil([this] { return !model->busy(); }));
    }
    // Reads one role over the rows in their present order, so comparing the ChartIdRole column
    // checks a sort.
    QStringList column(int role) const
    {
        QStringList values;
        for (int row = 0; row < model->rowCount(); ++row)
            values << model->data(model->index(row), role).toString();
        return values;
    }
    // -1 for an id that is not among the rows, in which case value() asks data() with an invalid
    // index.
    int rowOf(const QString& chartId) const { return int(column(ui::NetModel::ChartIdRole).indexOf(chartId)); }
    QVariant value(const QString& chartId, int role) const { return model->data(model->index(rowOf(chartId)), role); }
    // Tells file fetches from searches by the path alone: each recorded request that is not for
    // the list counts. A preview without its video makes three.
    int resourceGets() const
    {
        int count = 0;
        for (const LocalHttpServer::Request& request : service.requests())
            count += request.path.contains("/maichart/list") ? 0 : 1;
        return count;
    }
};

// Takes the folders the desktop would open, so no file browser starts.
class OpenedFolders : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // setUrlHandler finds this slot by its name, given as the string "open", so renaming it would
    // compile and yet leave the tests without their folders.
    void open(const QUrl& url) { urls.append(url); }
};

// The body of a list reply as the service sends it: a bare JSON array, with no object around it.
QByteArray listReply(const QJsonArray& rows)
{
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// One row in the service's own field names (id, publicTags, timestamp), which the client turns
// into the names chartSummary uses (chartId, tags, uploadedAtUtc). Use this one for scripted HTTP
// replies and chartSummary for scripted engines.
QJsonObject listRow(const QString& id, const QString& title, const QStringList& levels, const QStringList& tags = {})
{
    return { { u"id"_s, id }, { u"title"_s, title }, { u"artist"_s, u"artist"_s }, { u"designer"_s, u"designer"_s },
        { u"uploader"_s, u"uploader"_s }, { u"hash"_s, u"h"_s }, { u"levels"_s, QJsonArray::fromStringList(levels) },
        { u"publicTags"_s, QJsonArray::fromStringList(tags) }, { u"timestamp"_s, u"2024-05-01T10:00:00.000Z"_s } };
}

// One chart of a results page, as the client hands it over.
QJsonObject chartSummary(const QString& id, const QString& title, const QStringList& levels = {})
{
    return { { u"providerId"_s, u"taviro"_s }, { u"chartId"_s, id }, { u"title"_s, title }, { u"artist"_s, u""_s },
        { u"designer"_s, u""_s }, { u"uploader"_s, u""_s }, { u"levels"_s, QJsonArray::fromStringList(levels) },
        { u"tags"_s, QJsonArray {} }, { u"uploadedAtUtc"_s, u"2024-05-01T10:00:00.000Z"_s },
        { u"remoteVersion"_s, QJsonValue() } };
}

// The result of a search job that found `count` charts.
net::NetTaskResult queryFound(int count)
{
    // The reference is the same "query_1" that answerResultPages puts on its page. matchedCount
    // has to be given by the caller and should agree with the number of summaries served.
    return { QJsonObject { { u"queryRef"_s, u"query_1"_s }, { u"matchedCount"_s, count }, { u"skippedRows"_s, 0 },
                 { u"completeness"_s, u"unknown"_s }, { u"expiresAt"_s, u"2030-01-01T00:00:00.000Z"_s } },
        {}, false };
}

// A scripted provider that grants every folder and serves one page of results.
struct GrantingEngine : ScriptedNetEngine {
    // Grants whatever folder and principal are asked for with one fixed reference, so downloads
    // get past the folder step and their task reaches the test.
    QString grantDirectory(const QString&, const QString&) override { return u"directory_test"_s; }
    // Set this before finishing a search task, because the model reads the results page only after
    // the search has ended. The summaries are captured by value, so the caller's array may change
    // or go out of scope afterwards. The null nextCursor ends the reading after one page, and any
    // other operation is refused as unavailable.
    void answerResultPages(const QJsonArray& summaries)
    {
        onCall = [summaries](const QString&, const QString& operation, const QJsonObject&) -> NetCallResult {
            if (operation != u"net.queries.results")
                return { QJsonValue(), makeErrorObject(u"capability.unavailable"_s, QString(), false) };
            return { QJsonObject { { u"queryRef"_s, u"query_1"_s }, { u"items"_s, summaries },
                         { u"nextCursor"_s, QJsonValue() }, { u"matchedCount"_s, summaries.size() },
                         { u"completeness"_s, u"unknown"_s } },
                {} };
        };
    }
};

} // namespace

// Stores a value for the output folder, then builds a model without a service on it. A missing
// value, blanks and a number fall back to the desktop folder, while a path with text in it is
// taken letter for letter, doubled slashes included. The calls that need a service must return
// quietly: no job, no change signal, no row.
TEST(NetModel, WithoutAServiceItServesNoRowsAndTheOutputFolderFallsBack)
{
    const ScopedCatalogue english;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // With an empty desktop path the fallback cases would compare nothing with nothing and pass.
    ASSERT_FALSE(desktop.isEmpty());
    const struct {
        QJsonValue stored;
        QString expected;
    } cases[] = {
        { QJsonValue(), desktop },
        { u"   "_s, desktop },
        { 42, desktop },
        { u"/srv/charts//x/"_s, u"/srv/charts//x/"_s }, // used exactly as stored
    };
    for (const auto& c : cases) {
        // Written before the model is built, as the model under test is expected to start from the
        // stored value.
        updateNetConfig({ { u"last_net_batch_output_dir"_s, c.stored } });
        ui::NetModel model(nullptr);
        QSignalSpy changed(&model, &ui::NetModel::changed);
        EXPECT_EQ(model.outputDirectory(), c.expected);
        EXPECT_FALSE(model.working());
        EXPECT_EQ(model.resultCount(), 0);
        // -1 stands for a progress that is not known, as opposed to 0, which would draw an empty
        // bar.
        EXPECT_EQ(model.progress(), -1.0);
        EXPECT_EQ(model.roleNames().size(), 12);
        // QML finds roles by name, and the numbers follow on from Qt::UserRole, which is 256: the
        // first role is 257, and with twelve of them the last is 268.
        EXPECT_EQ(model.roleNames().value(257), "chartId");
        EXPECT_EQ(model.roleNames().value(267), "downloadInProgress");
        EXPECT_EQ(model.roleNames().value(268), "downloadFailed");
        // callApi gives its refusal back as an error object for the caller, so unlike a failed
        // search it needs no signal.
        const auto [result, error] = model.callApi(u"net.probes.create"_s, { { u"providerId"_s, u"taviro"_s } });
        EXPECT_TRUE(result.isNull());
        EXPECT_EQ(error.value(u"code"_s).toString(), u"capability.unavailable"_s);
        model.query({});
        model.probe();
        model.startDownload({ u"1"_s }, false, false);
        EXPECT_EQ(changed.count(), 0);
        // There are no rows, so index(0) is already invalid and data() has to cope with it.
        EXPECT_FALSE(model.data(model.index(0), ui::NetModel::TitleRole).isValid());
    }
}

// Takes one model through its display texts, its sorts, selection and the search for downloads
// already on disk. The steps build on each other: the sort left by one is the start of the next,
// and the selection of six is what the folder check later cuts to five.
TEST(NetModel, RolesSortsAndSelection)
{
    NetStack s;
    // Chosen for the edges. Chart a has blank levels, which are dropped ("13+"), and a blank tag,
    // which is kept ("a, , b"). Chart d has a level that is no number. Charts e2 and e1 have the
    // same title but for case and the same level, and arrive in the order opposite to the one
    // expected, so the reply's order cannot pass for a tie rule.
    const QJsonArray rows { listRow(u"a"_s, u"Alpha"_s, { u""_s, u" "_s, u"13+"_s }, { u"a"_s, u""_s, u"b"_s }),
        listRow(u"b"_s, u"Bravo"_s, { u"12"_s, u"13"_s }), listRow(u"c"_s, u"Charlie"_s, { u"14"_s }),
        listRow(u"d"_s, u"Delta"_s, { u"?"_s }), listRow(u"e2"_s, u"abc"_s, { u"1"_s }),
        listRow(u"e1"_s, u"ABC"_s, { u"1"_s }) };
    // The scripted reply takes the place of the service's own search, so these rows come back
    // whatever text is searched for.
    s.service.scriptPath("/maichart/list", reply(200, listReply(rows)));
    s.search({ { u"sort"_s, u"title_asc"_s } });
    ASSERT_EQ(s.model->resultCount(), 6);
    EXPECT_EQ(s.value(u"a"_s, ui::NetModel::LevelsRole).toString(), u"13+"_s);
    EXPECT_EQ(s.value(u"b"_s, ui::NetModel::LevelsRole).toString(), u"12 / 13"_s);
    EXPECT_EQ(s.value(u"a"_s, ui::NetModel::TagsRole).toString(), u"a, , b"_s);
    EXPECT_EQ(s.value(u"a"_s, ui::NetModel::ItemStateRole).toString(), u"Pending download"_s);

    // The entries run in this order on one model, so the two keys the model does not take must
    // show the order of level_asc before them. Ties stay e1, e2 in both directions, since only the
    // main key is turned round. The level "?" of chart d comes last upwards as well as downwards.
    const struct {
        QString key;
        QStringList order;
    } sorts[] = {
        { u"title_asc"_s, { u"e1"_s, u"e2"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s } },
        { u"title_desc"_s, { u"d"_s, u"c"_s, u"b"_s, u"a"_s, u"e1"_s, u"e2"_s } },
        { u"level_desc"_s, { u"c"_s, u"a"_s, u"b"_s, u"e1"_s, u"e2"_s, u"d"_s } },
        { u"level_asc"_s, { u"e1"_s, u"e2"_s, u"b"_s, u"a"_s, u"c"_s, u"d"_s } },
        { u"Title_asc"_s, { u"e1"_s, u"e2"_s, u"b"_s, u"a"_s, u"c"_s, u"d"_s } }, // refused: order kept
        { u"uploaded_desc"_s, { u"e1"_s, u"e2"_s, u"b"_s, u"a"_s, u"c"_s, u"d"_s } },
    };
    for (const auto& sort : sorts) {
        s.model->setSort(sort.key);
        EXPECT_EQ(s.column(ui::NetModel::ChartIdRole), sort.order) << sort.key.toStdString();
    }

    // The same order again resets nothing.
    QSignalSpy resets(s.model.get(), &QAbstractItemModel::modelReset);
    // Also shows that the two refused keys were not remembered: had one replaced level_asc,
    // setting level_asc now would be a change and reset the rows.
    s.model->setSort(u"level_asc"_s);
    EXPECT_EQ(resets.count(), 0);

    // Selection: one notification over all rows for the one role.
    QSignalSpy rowsChanged(s.model.get(), &QAbstractItemModel::dataChanged);
    s.model->setSelected(u"b"_s, true);
    s.model->setSelected(u"nowhere"_s, true);
    EXPECT_EQ(s.model->selectedCount(), 1);
    // Two signals for two calls: the unknown id selects nothing, so the count of selected charts
    // stays 1, but its call still notifies.
    ASSERT_EQ(rowsChanged.count(), 2);
    EXPECT_EQ(rowsChanged[0][0].toModelIndex().row(), 0);
    EXPECT_EQ(rowsChanged[0][1].toModelIndex().row(), 5);
    EXPECT_EQ(rowsChanged[0][2].value<QList<int>>(), QList<int> { ui::NetModel::SelectedRole });

    // A chart whose folder lies in the output folder is downloaded, deselected
    // and no longer selectable; under a status sort it ranks as succeeded.
    s.model->selectAll(true);
    EXPECT_EQ(s.model->selectedCount(), 6);
    // A chart's folder is named by its title and its id in brackets. These three files are enough
    // for it to count as downloaded; a video is not needed. The model does not notice the folder
    // until the output folder is set to a different one and the disk is looked at again.
    QDir().mkpath(s.out + u"/Charlie [c]"_s);
    for (const char* name : { "maidata.txt", "track.mp3", "bg.jpg" })
        writeFileBytes(s.out + u"/Charlie [c]/"_s + QString::fromLatin1(name), "x");
    s.model->setOutputDirectory(s.out + u"/"_s); // cleaned to the same text: no rescan
    EXPECT_EQ(s.model->selectedCount(), 6);
    // Blanks at the ends are cut and the path is cleaned, so this comes out as the parent of the
    // output folder. "Charlie [c]" does not lie directly in there, so the six charts stay
    // selected.
    s.model->setOutputDirectory(u"  "_s + s.top.path() + u"//sub/..//  "_s);
    EXPECT_EQ(s.model->outputDirectory(), QDir::cleanPath(s.top.path()));
    EXPECT_EQ(s.model->selectedCount(), 6);
    // Changing back is what makes the model look again. It now finds the folder, marks chart c as
    // done and takes it out of the selection: 6 becomes 5.
    s.model->setOutputDirectory(s.out);
    EXPECT_TRUE(s.value(u"c"_s, ui::NetModel::DownloadedRole).toBool());
    EXPECT_EQ(s.value(u"c"_s, ui::NetModel::ItemStateRole).toString(), u"Done (folder)"_s);
    EXPECT_EQ(s.model->selectedCount(), 5);
    EXPECT_EQ(s.model->downloadableCount(), 5);
    QSignalSpy changed(s.model.get(), &ui::NetModel::changed);
    s.model->setSelected(u"c"_s, true);
    // Selecting a downloaded chart is dropped silently, so the page is not told of a change that
    // did not happen.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(s.value(u"c"_s, ui::NetModel::SelectedRole).toBool());
    s.model->setSort(u"status_asc"_s);
    // Within the same state the rows go by title, upwards in both directions. Only chart c moves,
    // from the end to the front, and the five pending ones keep their order e1, e2, a, b, d.
    EXPECT_EQ(s.column(ui::NetModel::ChartIdRole), (QStringList { u"e1"_s, u"e2"_s, u"a"_s, u"b"_s, u"d"_s, u"c"_s }));
    s.model->setSort(u"status_desc"_s);
    EXPECT_EQ(s.column(ui::NetModel::ChartIdRole), (QStringList { u"c"_s, u"e1"_s, u"e2"_s, u"a"_s, u"b"_s, u"d"_s }));
    // The folder in use is also the one stored for the next start.
    EXPECT_EQ(netConfigValue(u"last_net_batch_output_dir"_s).toString(), s.out);
}

// A failed page discards the pages read before it and keeps the rows of the
// search before, with their selection and states: only a search that succeeds
// replaces them.
TEST(NetModel, AllResultPagesAreLoadedBeforeOneResetAndAFailedPageKeepsTheRows)
{
    NetStack s;
    // Padded to three digits, c000 to c404, so that the order as text is also the order by number.
    for (int i = 0; i < 405; ++i)
        s.addChart(u"c%1"_s.arg(i, 3, 10, QChar(u'0')), u"Title %1"_s.arg(i, 3, 10, QChar(u'0')));
    QSignalSpy resets(s.model.get(), &QAbstractItemModel::modelReset);
    s.search({ { u"sort"_s, u"title_asc"_s } });
    // The 405 charts come in three reads, yet the view is reset once, after the last of them. A
    // reset for each page would show partial results and lose the place in the list.
    EXPECT_EQ(s.engine->pageReads, 3);
    EXPECT_EQ(s.model->resultCount(), 405);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(s.model->errorText(), QString());
    EXPECT_TRUE(s.model->searched());
    EXPECT_FALSE(s.model->queryFailed());

    // The count stands at 3 from the search before. Without this the first read of the next search
    // would already be past page 2 and fail, and the case of a page read and then thrown away
    // would not be met.
    s.engine->pageReads = 0;
    s.engine->failFromPage = 2;
    // Selected before the failing search, to show that the kept rows are the same rows with their
    // state and not a list built anew.
    s.model->setSelected(u"c001"_s, true);
    const QStringList before = s.column(ui::NetModel::ChartIdRole);
    const QString state = s.value(u"c001"_s, ui::NetModel::ItemStateRole).toString();
    s.search({ { u"search"_s, u"Title"_s }, { u"sort"_s, u"title_asc"_s } });
    EXPECT_EQ(s.engine->pageReads, 2);
    EXPECT_EQ(s.model->errorText(), u"These results have expired. Search again."_s);
    EXPECT_EQ(s.column(ui::NetModel::ChartIdRole), before);
    EXPECT_EQ(resets.count(), 1) << "the pages read before the failure never reach the rows";
    EXPECT_EQ(s.model->selectedCount(), 1);
    EXPECT_TRUE(s.value(u"c001"_s, ui::NetModel::SelectedRole).toBool());
    EXPECT_EQ(s.value(u"c001"_s, ui::NetModel::ItemStateRole).toString(), state);
    EXPECT_TRUE(s.model->queryFailed());
    // The scripted error itself carries retryable false, so that flag alone does not settle this.
    // Making the search anew gives a fresh query, which is why the model still offers it.
    EXPECT_TRUE(s.model->queryRetryable()) << "search again";
}

// With the service out of reach a search says so in a sentence, keeps the
// results of the search before and can be made again; once the service is
// back the same search finds its charts. The connection check says so too.
TEST(NetModel, OfflineASearchSaysSoKeepsTheOldResultsAndCanBeMadeAgain)
{
    NetStack s;
    s.addChart(u"1"_s, u"Alpha song"_s);
    s.addChart(u"2"_s, u"Alpine"_s);
    EXPECT_FALSE(s.model->searched()) << "no search yet: the page shows how to search";
    s.search({ { u"search"_s, u"Alp"_s } });
    ASSERT_EQ(s.model->resultCount(), 2);
    EXPECT_TRUE(s.model->searched());

    // Read before closing, since the provider keeps the address it was built with and the server
    // has to come back on this very port.
    const quint16 port = s.service.server().port();
    s.service.server().close();
    const QString offline = u"Could not reach the chart-sharing service. Check your network connection, then try again."_s;
    // "Alp" finds both charts and "Alpine" one, so the row count tells which search the rows
    // belong to: 2 while the old rows stand, 1 once the new search has succeeded.
    s.search({ { u"search"_s, u"Alpine"_s } });
    EXPECT_EQ(s.model->errorText(), offline);
    EXPECT_TRUE(s.model->queryFailed());
    EXPECT_TRUE(s.model->queryRetryable());
    EXPECT_EQ(s.model->resultCount(), 2) << "the rows of \"Alp\" stay until a search succeeds";
    // The check has its own text in connectionText. It names the same cause, in the same sentence,
    // as the failed search does in errorText.
    s.model->probe();
    ASSERT_TRUE(waitUntil([&] { return !s.model->probing(); }));
    EXPECT_EQ(s.model->connectionText(), offline);

    ASSERT_TRUE(s.service.server().listen(QHostAddress::LocalHost, port));
    // The same request as the one that failed. Its success has to clear both the sentence and the
    // failure mark.
    s.search({ { u"search"_s, u"Alpine"_s } });
    EXPECT_EQ(s.model->errorText(), QString());
    EXPECT_FALSE(s.model->queryFailed());
    EXPECT_EQ(s.model->resultCount(), 1);
}

// A search answered with a body of another length than the reply declares, or
// with a length that does not read, says so in a sentence of its own, not as a
// download, and the rows of the search before stay.
TEST(NetModel, ASearchAnsweredAtTheWrongLengthSaysSoAndKeepsTheRows)
{
    // The body is far longer than 5 bytes. "5, 5" is one length given twice and reads as 5, so the
    // body does not match it; "+5" is not made of digits and does not read at all. The two cases
    // need different sentences.
    const QByteArray body = listReply({ listRow(u"9"_s, u"Other"_s, { u"13"_s }) });
    const struct {
        const char* name;
        LocalHttpServer::Response reply;
        QString sentence;
    } cases[] = {
        { "longer than its length, given twice", withContentLengths(reply(200, body), { "5, 5" }),
            u"The chart-sharing service's answer to the search was not of the length it announced, so it was not "
            u"used. Try again later."_s },
        { "a length that does not read", withContentLengths(reply(200, body), { "+5" }),
            u"The chart-sharing service sent an answer whose length could not be read, so it was not used and "
            u"nothing of it was kept. Try again later."_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A stack of its own for each case, so that neither the scripted reply nor the rows of one
        // case reach the next.
        NetStack s;
        s.addChart(u"1"_s, u"Alpha song"_s);
        s.search({ { u"search"_s, u"Alp"_s } });
        ASSERT_EQ(s.column(ui::NetModel::ChartIdRole), QStringList { u"1"_s });
        s.service.scriptPath("/maichart/list", c.reply);
        s.search({ { u"search"_s, u"Alpha"_s } }); // not an answer kept from the search before
        EXPECT_TRUE(s.model->queryFailed());
        EXPECT_EQ(s.model->errorText(), c.sentence);
        EXPECT_EQ(s.column(ui::NetModel::ChartIdRole), QStringList { u"1"_s });
    }
}

// A chain of redirects that never ends says so; a redirect the client will not
// follow (to another host in the clear) reads as the error it answered.
TEST(NetModel, ASearchRedirectedWithoutEndSaysSo)
{
    // The location leads back to the list path, which is scripted to redirect again, so only the
    // client's own limit on redirects can end the search.
    NetStack s;
    s.addChart(u"1"_s, u"Alpha song"_s);
    LocalHttpServer::Response loop;
    loop.status = 302;
    loop.headers.append(qMakePair(QByteArray("Location"), QByteArray("/api3/api/maichart/list?again=1")));
    s.service.scriptPath("/maichart/list", loop);
    s.search({ { u"search"_s, u"Alp"_s } });
    EXPECT_EQ(s.model->errorText(), u"The chart-sharing service redirected too many times. Try again later."_s);
    EXPECT_TRUE(s.model->queryFailed());

    LocalHttpServer::Response away = loop;
    // The name ends in .invalid, which is reserved and never resolves. A client that followed it
    // would report that the network failed, not an HTTP error, so the sentence shows that the
    // redirect was left alone.
    away.headers = { qMakePair(QByteArray("Location"), QByteArray("http://another-host.invalid/list")) };
    // The endless redirect is taken out first, so that the new reply is the one the search meets.
    s.service.clearScripts();
    s.service.scriptPath("/maichart/list", away);
    s.search({ { u"search"_s, u"Alpha"_s } });
    EXPECT_EQ(s.model->errorText(), ui::netErrorSentence(u"upstream.http_error"_s));
}

// Every code the chart-sharing client, its dispatcher and the job registry
// return reads as a sentence of its own in each language, never as the code.
TEST(NetErrorText, EveryCodeIsASentenceInEachLanguage)
{
    for (const char* language : { "en_US", "ja_JP", "zh_CN" }) {
        SCOPED_TRACE(language);
        const ScopedCatalogue catalogue { QString::fromLatin1(language) };
        // Started anew for each language, since a sentence has to be unique among the codes of one
        // language and not across languages.
        QSet<QString> seen;
        for (const QString& code : ui::knownNetErrorCodes()) {
            const QString sentence = ui::netErrorSentence(code);
            // A text beginning with "net.error" would be a catalogue key and not a sentence.
            EXPECT_FALSE(sentence.startsWith(u"net.error"_s)) << code.toStdString();
            EXPECT_FALSE(sentence.contains(code)) << code.toStdString();
            EXPECT_TRUE(!seen.contains(sentence)) << "shared by another code: " << code.toStdString();
            seen.insert(sentence);
        }
        // The one place where the code may show: for a code without a sentence, the name is all
        // there is to report.
        EXPECT_TRUE(ui::netErrorSentence(u"upstream.rejected"_s).contains(u"upstream.rejected"_s)) << "an unknown code is named";
        // Too large means another thing to a search, a download and a sign-in than to an upload.
        const QString general = ui::netErrorSentence(u"upstream.payload_too_large"_s);
        const QString search
            = ui::netErrorSentence(u"upstream.payload_too_large"_s, ui::NetErrorContext::Search);
        const QString download
            = ui::netErrorSentence(u"upstream.payload_too_large"_s, ui::NetErrorContext::Download);
        const QString signIn = ui::netErrorSentence(u"upstream.payload_too_large"_s, ui::NetErrorContext::SignIn);
        // A set drops duplicates, so a size of 4 means that the general sentence and the three for
        // their contexts all differ.
        EXPECT_EQ(QSet<QString>({ general, search, download, signIn }).size(), 4);
        EXPECT_FALSE(search.startsWith(u"net.error"_s) || download.startsWith(u"net.error"_s)
            || signIn.startsWith(u"net.error"_s));
        // A code without a sentence for the context falls back to the general one.
        EXPECT_EQ(ui::netErrorSentence(u"upstream.network"_s, ui::NetErrorContext::Download),
            ui::netErrorSentence(u"upstream.network"_s));
        // A reply of the wrong length is no file of a chart to a search.
        const QString cutSearch = ui::netErrorSentence(u"resource.incomplete"_s, ui::NetErrorContext::Search);
        EXPECT_NE(cutSearch, ui::netErrorSentence(u"resource.incomplete"_s));
        EXPECT_FALSE(cutSearch.startsWith(u"net.error"_s));
    }
    // The loop above checks just what the list holds and would also pass on an empty list. These
    // eight codes pin down that codes from different areas are in it.
    for (const char* code : { "upstream.network", "upstream.timeout", "request.invalid", "job.cancelled",
             "query.expired", "file.write_failed", "credential_store.unavailable", "diagnostic.unavailable" })
        EXPECT_TRUE(ui::knownNetErrorCodes().contains(QString::fromLatin1(code))) << code;
    EXPECT_TRUE(ui::isRetryableNetError(u"upstream.network"_s));
    EXPECT_FALSE(ui::isRetryableNetError(u"request.invalid"_s));
}

TEST(NetModel, QueryProbeAndSuggestionTexts)
{
    NetStack s;
    s.addChart(u"1"_s, u"Alpha song"_s);
    s.addChart(u"2"_s, u"Alpine"_s);

    QSignalSpy suggestionsChanged(s.model.get(), &ui::NetModel::suggestionsChanged);
    s.model->requestSuggestions({ { u"search"_s, u"Alp"_s } });
    // The suggestions come in a single change. A first change that merely emptied the list before
    // the answer would make the count below 2.
    ASSERT_TRUE(waitUntil([&] { return !s.model->suggestions().isEmpty(); }));
    EXPECT_EQ(suggestionsChanged.count(), 1);
    // A request followed at once by a clearing never shows its suggestions.
    s.model->requestSuggestions({ { u"search"_s, u"Alpine"_s } });
    // A new request empties the suggestions at once, so those for "Alp" are not shown under a
    // different text while the answer is on its way.
    EXPECT_TRUE(s.model->suggestions().isEmpty());
    s.model->clearSuggestions();
    const int afterClearing = int(suggestionsChanged.count());
    // The full 300 ms pass here, because the condition never holds. That gives the answer to the
    // request for "Alpine" time to come in, so the checks below show that it was dropped and not
    // merely late.
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(s.model->suggestions().isEmpty());
    EXPECT_EQ(suggestionsChanged.count(), afterClearing);

    s.model->probe();
    // Text and state change within probe() itself, before any event is handled, so the page shows
    // the check from the first moment.
    EXPECT_EQ(s.model->connectionText(), u"Checking connection…"_s);
    EXPECT_TRUE(s.model->probing());
    // Nothing else starts while the check runs.
    s.model->query({});
    // The query is ignored, not queued: the model must not start it after the check either.
    EXPECT_FALSE(s.model->busy());
    ASSERT_TRUE(waitUntil([&] { return !s.model->probing(); }));
    EXPECT_EQ(s.model->connectionText(), u"Connection normal"_s);

    s.service.scriptPath("/maichart/list", reply(500, "{}"));
    s.search({ { u"search"_s, u"Alp"_s } });
    EXPECT_EQ(s.model->errorText(), u"The chart-sharing service answered with an error. Try again later."_s);
    // No search has succeeded on this model yet, so there are no earlier rows to keep.
    EXPECT_EQ(s.model->resultCount(), 0);
    EXPECT_TRUE(s.model->queryRetryable());
    s.service.clearScripts();
    s.search({ { u"search"_s, u"Alp"_s } });
    EXPECT_EQ(s.model->errorText(), QString());
    EXPECT_EQ(s.model->resultCount(), 2);
    EXPECT_FALSE(s.model->queryFailed());

    // A request the Net API refuses never sets a job, and leaves the rows.
    s.model->query({ { u"search"_s, u"x"_s }, { u"startDate"_s, u"2024-01-01"_s } });
    EXPECT_FALSE(s.model->busy());
    EXPECT_EQ(s.model->errorText(),
        u"The request was incomplete or not valid. Check what you entered, then try again."_s);
    EXPECT_TRUE(s.model->queryFailed());
    EXPECT_EQ(s.model->resultCount(), 2);
    EXPECT_FALSE(s.model->queryRetryable()) << "the same request fails again";
}

// The sort a search asks the service for and the order the model keeps, what a
// cancelled search or connection check leaves, a slow connection, and a
// download that failed for one of its charts ending as a failure.
TEST(NetModel, SearchesCarryTheirSortAndJobEndsLeaveTheirTexts)
{
    // Uses no HTTP. Each job waits in engine.tasks until the test finishes it, so the order of
    // events is fixed. The task counts run through the whole test: four searches, a cancelled one
    // as 5, two checks as 6 and 7 and the download as 8. A job added in between shifts the numbers
    // after it.
    const ScopedCatalogue english;
    GrantingEngine engine;
    // By title, ignoring case, the order is b, a, c; by falling level it is a, c, b. The two
    // differ, and neither is the order of the page, so the rows show which sort was in force.
    engine.answerResultPages({ chartSummary(u"a"_s, u"Bravo"_s, { u"14"_s }),
        chartSummary(u"b"_s, u"alpha"_s, { u"12"_s }), chartSummary(u"c"_s, u"Charlie"_s, { u"13"_s }) });
    JobRegistry registry;
    NetService service(registry, engine);
    ui::NetModel model(&service);
    const auto order = [&] {
        QStringList ids;
        for (int row = 0; row < model.rowCount(); ++row)
            ids << model.data(model.index(row), ui::NetModel::ChartIdRole).toString();
        return ids;
    };
    // Jobs reach the engine through the event loop, so the task is not there yet when the call on
    // the model returns. The comparison is exact: a job too many fails the wait as well.
    const auto started = [&](size_t count) { return waitUntil([&] { return engine.tasks.size() == count; }); };

    // The cases run in this order on one model. The second expects a, c, b because a sort the
    // model does not know leaves level_desc from the first in place. The third gives no sort and
    // falls back to titles. The last sends title_asc, as the download states a status order goes
    // by are known to the model and not to the service; with no chart downloaded, the rows tie and
    // go by title.
    const struct {
        const char* name;
        QVariantMap parameters;
        QString sent;
        QStringList order;
    } searches[] = {
        { "a sort of the model's", { { u"search"_s, u"x"_s }, { u"sort"_s, u"level_desc"_s } }, u"level_desc"_s,
            { u"a"_s, u"c"_s, u"b"_s } },
        { "one only the service knows keeps the model's", { { u"search"_s, u"x"_s }, { u"sort"_s, u"uploaded_desc"_s } },
            u"uploaded_desc"_s, { u"a"_s, u"c"_s, u"b"_s } },
        { "none: titles, and the service's default", { { u"search"_s, u"x"_s } }, u"uploaded_desc"_s,
            { u"b"_s, u"a"_s, u"c"_s } },
        { "a status order asks for titles", { { u"search"_s, u"x"_s }, { u"sort"_s, u"status_desc"_s } },
            u"title_asc"_s, { u"b"_s, u"a"_s, u"c"_s } },
    };
    for (const auto& search : searches) {
        SCOPED_TRACE(search.name);
        const size_t before = engine.tasks.size();
        model.query(search.parameters);
        ASSERT_TRUE(started(before + 1));
        EXPECT_EQ(engine.tasks.back()->request.payload.value(u"sort"_s).toString(), search.sent);
        // Finishing the search task only hands over the query's reference. The model then reads
        // the page through onCall, and it stays busy until that is done.
        ScriptedNetEngine::finish(engine.tasks.back(), queryFound(3));
        ASSERT_TRUE(waitUntil([&] { return !model.busy(); }));
        EXPECT_EQ(order(), search.order);
    }

    // Cancelled: the rows and texts stay as they were.
    engine.onCancel = [](const ScriptedNetEngine::TaskPtr& task) {
        ScriptedNetEngine::finish(task, { QJsonValue(), makeErrorObject(u"job.cancelled"_s, QString(), false), false });
    };
    model.query({ { u"search"_s, u"y"_s } });
    ASSERT_TRUE(started(5));
    model.cancelQuery();
    ASSERT_TRUE(waitUntil([&] { return !model.busy(); }));
    // A cancelled search was ended by the user and so is no failure: no sentence, no mark, and the
    // three rows of the search before.
    EXPECT_EQ(model.errorText(), QString());
    EXPECT_FALSE(model.queryFailed());
    EXPECT_EQ(model.resultCount(), 3);

    model.probe();
    ASSERT_TRUE(started(6));
    ScriptedNetEngine::finish(engine.tasks.back(),
        { QJsonObject { { u"classification"_s, u"slow"_s }, { u"elapsedMs"_s, 1500 }, { u"upstreamStatus"_s, 200 } },
            {}, false });
    ASSERT_TRUE(waitUntil([&] { return !model.probing(); }));
    // A slow answer is still a connection, with a text of its own, and does not count as an error.
    EXPECT_EQ(model.connectionText(), u"Connection slow"_s);
    model.probe();
    ASSERT_TRUE(started(7));
    model.cancelProbe();
    ASSERT_TRUE(waitUntil([&] { return !model.probing(); }));
    // Unlike a cancelled search, a cancelled check says so: its text would otherwise go on
    // claiming that the check is running.
    EXPECT_EQ(model.connectionText(), ui::netErrorSentence(u"job.cancelled"_s));

    // One chart saved, one failed: the job ends "partial", told as a failure.
    QTemporaryDir out;
    model.setOutputDirectory(out.path());
    QSignalSpy finished(&model, &ui::NetModel::downloadFinished);
    model.startDownload({ u"a"_s, u"b"_s }, false, false);
    ASSERT_TRUE(started(8));
    // The first number is the place in the list given to startDownload, so 0 is chart a and 1 is
    // chart b.
    ScriptedNetEngine::event(engine.tasks.back(), { 0, u"succeeded"_s, u"publish"_s, {}, {}, {} });
    ScriptedNetEngine::event(engine.tasks.back(),
        { 1, u"failed"_s, u"track"_s, makeErrorObject(u"resource.incomplete"_s, QString(), false), {}, {} });
    // The job itself ends without an error although one chart failed. The summary and the failure
    // flag, the second argument of the signal, have to come from the counts: 1 succeeded and 1
    // failed out of 2.
    ScriptedNetEngine::finish(engine.tasks.back(),
        { QJsonObject { { u"itemIds"_s, QJsonArray {} }, { u"manifests"_s, QJsonArray {} },
              { u"directoryArtifacts"_s, QJsonArray {} },
              { u"counts"_s,
                  QJsonObject { { u"total"_s, 2 }, { u"succeeded"_s, 1 }, { u"failed"_s, 1 }, { u"pending"_s, 0 },
                      { u"cancelled"_s, 0 }, { u"skipped"_s, 0 }, { u"unknown"_s, 0 } } } },
            {}, false });
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished[0][0].toString(), u"Download complete: 1 succeeded, 1 failed"_s);
    EXPECT_TRUE(finished[0][1].toBool());
}

// Runs three downloads in a row on one model: one that succeeds, one with nothing left to do and
// one that fails. The signal spy is shared, so the second entry belongs to the failing download
// only if the middle one reports nothing.
TEST(NetModel, DownloadsEndWithTheirSummary)
{
    NetStack s;
    s.addChart(u"1"_s, u"First"_s);
    s.addChart(u"2"_s, u"Second"_s);
    s.search();
    ASSERT_EQ(s.model->resultCount(), 2);

    QSignalSpy finished(s.model.get(), &ui::NetModel::downloadFinished);
    s.model->setSelected(u"1"_s, true);
    s.model->downloadSelected(false, false);
    EXPECT_TRUE(s.model->downloading());
    // Both are set before startDownload's work begins, so the counter shows from the first moment:
    // none finished out of one.
    EXPECT_EQ(s.model->progressText(), u"0/1"_s);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished[0][0].toString(), u"Download complete: 1 succeeded, 0 failed"_s);
    EXPECT_FALSE(finished[0][1].toBool());
    EXPECT_FALSE(s.model->downloading());
    EXPECT_EQ(s.model->progressText(), QString());
    EXPECT_EQ(s.value(u"1"_s, ui::NetModel::ItemStateRole).toString(), u"Done (folder)"_s);
    EXPECT_TRUE(s.value(u"1"_s, ui::NetModel::DownloadedRole).toBool());
    // A finished chart leaves the selection, so that pressing download again does not fetch it a
    // second time.
    EXPECT_EQ(s.model->selectedCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(s.out + u"/First [1]/maidata.txt"_s));

    // Downloaded charts are not downloaded again.
    s.model->selectAll(true);
    // Select all passes over the downloaded chart 1, so with chart 2 taken out nothing is
    // selected.
    s.model->setSelected(u"2"_s, false);
    // Set up after the selection has changed, so that it counts only what downloadSelected does.
    QSignalSpy changed(s.model.get(), &ui::NetModel::changed);
    s.model->downloadSelected(false, false);
    EXPECT_EQ(changed.count(), 0);

    // One missing file is enough to fail the whole chart: the other files of chart 2 are served as
    // usual, and it still does not count as downloaded.
    s.service.scriptPath("/maichart/2/track", reply(404, "{}"));
    s.model->activateDownload(u"2"_s, false, false);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 2; }));
    EXPECT_EQ(finished[1][0].toString(), u"Download complete: 0 succeeded, 1 failed"_s);
    EXPECT_TRUE(finished[1][1].toBool());
    EXPECT_TRUE(s.value(u"2"_s, ui::NetModel::ItemStateRole).toString().startsWith(u"Failed: "_s));
    EXPECT_FALSE(s.value(u"2"_s, ui::NetModel::DownloadedRole).toBool());
}

// No job of the four lets the order change under it, nor keeps the refused key
// for a later sort: the download makes a status order tell from a title order.
TEST(NetModel, ASortChangeWhileAJobRunsIsIgnored)
{
    NetStack s;
    // Titles give 2, 1, 3. Falling levels 14, 13, 12 give the same, so for that key the order
    // alone would not reveal a sort that got through, but the reset count would.
    s.addChart(u"1"_s, u"Bravo"_s, { u"13"_s });
    s.addChart(u"2"_s, u"Alpha"_s, { u"14"_s });
    s.addChart(u"3"_s, u"Charlie"_s, { u"12"_s });
    s.search({ { u"sort"_s, u"title_asc"_s } });
    const QStringList byTitle { u"2"_s, u"1"_s, u"3"_s };
    ASSERT_EQ(s.column(ui::NetModel::ChartIdRole), byTitle);

    // The download goes first on purpose. Once chart 1 is done, a status order differs from the
    // title order, so a sort that gets through during one of the later jobs shows in the rows.
    const struct {
        const char* name;
        std::function<void()> start;
    } jobs[] = {
        { "a download",
            [&] {
                s.model->setSelected(u"1"_s, true);
                s.model->downloadSelected(false, false);
            } },
        { "a search", [&] { s.model->query({ { u"search"_s, u"designer"_s } }); } },
        { "a connection check", [&] { s.model->probe(); } },
        { "a preview", [&] { s.model->preview(u"3"_s, false); } },
    };
    for (const auto& job : jobs) {
        SCOPED_TRACE(job.name);
        job.start();
        // The job has to be under way on return from start(): no events are handled before the
        // sort is tried.
        ASSERT_TRUE(s.model->working());
        // Counts only resets caused by setSort. The search job resets the rows itself, but not
        // before events are handled in the wait below, and by then the count has been checked.
        QSignalSpy resets(s.model.get(), &QAbstractItemModel::modelReset);
        for (const QString& key : { u"status_desc"_s, u"level_desc"_s, u"title_desc"_s })
            s.model->setSort(key);
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(s.column(ui::NetModel::ChartIdRole), byTitle);
        ASSERT_TRUE(waitUntil([&] { return !s.model->working(); }));
        EXPECT_EQ(s.model->errorText(), QString());
        EXPECT_EQ(s.column(ui::NetModel::ChartIdRole), byTitle);
    }
    // With no job left the key is taken: the downloaded and the previewed chart
    // rank as succeeded, above the pending one.
    ASSERT_TRUE(s.value(u"1"_s, ui::NetModel::DownloadedRole).toBool());
    s.model->setSort(u"status_desc"_s);
    // Chart 1 was downloaded and chart 3 previewed, so both rank above the pending chart 2, and
    // between themselves they go by title, Bravo before Charlie.
    EXPECT_EQ(s.column(ui::NetModel::ChartIdRole), (QStringList { u"1"_s, u"3"_s, u"2"_s }));
}

// "Browse…" asks for a folder starting at the current one; a chosen folder
// becomes the output folder, a cancelled one changes nothing, and no folder is
// asked for while a job runs.
TEST(NetModel, BrowsingForTheOutputFolderTakesOnlyAChosenFolder)
{
    NetStack s;
    // Collects the requests the page's dialog would answer. The test then plays the dialog and
    // replies with the id of the request.
    QList<QPair<QString, QVariantMap>> asked;
    QObject::connect(&s.document.requests, &UiRequestService::fileRequested,
        [&asked](const QString& id, const QVariantMap& request) { asked.append({ id, request }); });
    const QString chosen = QDir::cleanPath(s.top.filePath(u"chosen"_s));
    QDir().mkpath(chosen);

    s.model->browseOutputDirectory();
    ASSERT_EQ(asked.size(), 1);
    // Refers into the list, so it must not be used after the next request has been appended.
    const QVariantMap& request = asked.first().second;
    EXPECT_EQ(request.value(u"title"_s).toString(), u"Output directory"_s);
    EXPECT_EQ(request.value(u"startPath"_s).toString(), s.out);
    EXPECT_TRUE(request.value(u"selectFolder"_s).toBool());
    EXPECT_FALSE(request.value(u"saveMode"_s).toBool());
    EXPECT_TRUE(request.value(u"nameFilters"_s).toStringList().isEmpty());
    // The answer is taken within this call, and the folder is both in use and stored when it
    // returns.
    s.document.requests.submitFileResult(asked.first().first, QUrl::fromLocalFile(chosen));
    EXPECT_EQ(s.model->outputDirectory(), chosen);
    EXPECT_EQ(netConfigValue(u"last_net_batch_output_dir"_s).toString(), chosen);

    s.model->browseOutputDirectory();
    ASSERT_EQ(asked.size(), 2);
    // The next request starts at the folder just chosen and not at the one the stack began with.
    EXPECT_EQ(asked.last().second.value(u"startPath"_s).toString(), chosen);
    // A cancelled request must neither empty the folder nor fall back to the default.
    s.document.requests.cancelFileRequest(asked.last().first);
    EXPECT_EQ(s.model->outputDirectory(), chosen);

    s.addChart(u"1"_s, u"Alpha"_s);
    s.search();
    s.model->setSelected(u"1"_s, true);
    s.model->downloadSelected(false, false);
    ASSERT_TRUE(s.model->working());
    s.model->browseOutputDirectory();
    // A new output folder in the middle of a job would part the files being written from the rows
    // that report them.
    EXPECT_EQ(asked.size(), 2) << "no folder request while a job runs";
    ASSERT_TRUE(waitUntil([&] { return !s.model->working(); }));
    EXPECT_TRUE(s.value(u"1"_s, ui::NetModel::DownloadedRole).toBool());
}

// A file declared larger than a download may keep fails its row at once, with
// a sentence and the failure mark, and leaves nothing in the output folder; a
// chart file without a length is cut at its limit the same way.
TEST(NetModel, AFileOverItsLimitFailsTheRowAtOnceAndLeavesNothing)
{
    NetStack s;
    s.addChart(u"1"_s, u"Huge track"_s);
    s.addChart(u"2"_s, u"Endless chart"_s);
    LocalHttpServer::Response huge = reply(200, {}, "audio/mpeg");
    // 5368709120 bytes are 5 GiB, above the 4 GiB for media. The declared length gives this away
    // before the body is read.
    huge.generatedBytes = qint64(5368709120);
    s.service.scriptPath("/maichart/1/track", huge);
    LocalHttpServer::Response endless = reply(200, {}, "text/plain");
    // Without a length there is nothing to judge beforehand, so the client has to count what it
    // receives and stop at the 16 MiB for the chart text.
    endless.endless = true;
    endless.omitContentLength = true;
    endless.generatedByte = ',';
    s.service.scriptPath("/maichart/2/chart", endless);
    s.search();
    ASSERT_EQ(s.model->resultCount(), 2);

    const QString sentence = u"Failed: The chart-sharing service sent a file larger than Vorlane accepts (16 MiB for "
                             u"maidata.txt, 4 GiB for media), so the download stopped and nothing was kept. (HTTP 200)"_s;
    QSignalSpy finished(s.model.get(), &ui::NetModel::downloadFinished);
    for (const QString& id : { u"1"_s, u"2"_s }) {
        SCOPED_TRACE(id.toStdString());
        // The server's counter runs on over both charts, so each round compares with the value at
        // its start.
        const qint64 sentBefore = s.service.server().generatedBytesSent();
        EXPECT_FALSE(s.value(id, ui::NetModel::DownloadFailedRole).toBool());
        s.model->activateDownload(id, true, false);
        // Longer than the usual wait, as the endless file has to deliver its 16 MiB before it is
        // cut off.
        ASSERT_TRUE(waitUntil([&] { return !s.model->downloading(); }, 60000));
        EXPECT_EQ(finished.last().at(0).toString(), u"Download complete: 0 succeeded, 1 failed"_s);
        EXPECT_EQ(s.value(id, ui::NetModel::ItemStateRole).toString(), sentence);
        EXPECT_TRUE(s.value(id, ui::NetModel::DownloadFailedRole).toBool());
        EXPECT_FALSE(s.value(id, ui::NetModel::DownloadedRole).toBool());
        // No staging folder, no partial file, no chart folder.
        EXPECT_EQ(QDir(s.out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        const qint64 sent = s.service.server().generatedBytesSent() - sentBefore;
        // The bound is 64 MiB for both. For chart 2 that is the limit of 16 plus 48 for what was
        // sent before the stop took effect. For chart 1 it is a small part of 5 GiB, so the
        // transfer cannot have run on to the limit.
        EXPECT_LT(sent, id == u"1"_s ? qint64(64) << 20 : (qint64(16) << 20) + (qint64(48) << 20));
    }

    // The next attempt clears the mark while it runs.
    s.service.clearScripts();
    s.model->activateDownload(u"1"_s, false, false);
    // Checked before any event is handled: the mark goes when the download starts and not only
    // when it succeeds, so a row never shows an old failure while it is being fetched.
    EXPECT_FALSE(s.value(u"1"_s, ui::NetModel::DownloadFailedRole).toBool());
    ASSERT_TRUE(waitUntil([&] { return !s.model->downloading(); }));
    EXPECT_TRUE(s.value(u"1"_s, ui::NetModel::DownloadedRole).toBool());
    EXPECT_FALSE(s.value(u"1"_s, ui::NetModel::DownloadFailedRole).toBool());
}

// A declared length of anything but digits (the same number repeated may be
// joined) fails the row with a sentence that says so, and keeps none of the
// chart's files; the same bodies under lengths that read are a download.
TEST(NetModel, ALengthThatDoesNotReadFailsTheRowAndKeepsNothing)
{
    // Both fields mean 5 to a lenient reader, and the body "12345" has exactly 5 bytes. Only the
    // way the length is written decides, so a client that took "+5" for 5 would fail the first
    // case.
    const struct {
        QByteArray field;
        bool downloaded;
    } cases[] = { { "+5", false }, { "5, 5", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.constData());
        NetStack s;
        s.addChart(u"1"_s, u"Short"_s);
        // The path covers whatever is fetched for chart 1, so its four files arrive with the same
        // body and the same length field.
        s.service.scriptPath(
            "/maichart/1/", withContentLengths(reply(200, "12345", "application/octet-stream"), { c.field }));
        s.search();
        ASSERT_EQ(s.model->resultCount(), 1);
        s.model->activateDownload(u"1"_s, true, false);
        ASSERT_TRUE(waitUntil([&] { return !s.model->downloading(); }));
        EXPECT_EQ(s.value(u"1"_s, ui::NetModel::DownloadedRole).toBool(), c.downloaded);
        // Hidden entries are listed as well, so that a staging folder with a leading dot would not
        // go unnoticed.
        const QStringList kept = QDir(s.out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (!c.downloaded) {
            EXPECT_EQ(s.value(u"1"_s, ui::NetModel::ItemStateRole).toString(),
                u"Failed: The chart-sharing service sent an answer whose length could not be read, so it was not "
                u"used and nothing of it was kept. Try again later. (HTTP 200)"_s);
            EXPECT_EQ(kept, QStringList());
            continue;
        }
        ASSERT_EQ(kept, QStringList { u"Short [1]"_s });
        // The video is among the files because activateDownload was asked for it with its second
        // argument.
        for (const QString& file : { u"maidata.txt"_s, u"track.mp3"_s, u"bg.jpg"_s, u"pv.mp4"_s })
            EXPECT_EQ(readFileBytes(s.out + u"/Short [1]/"_s + file), QByteArray("12345")) << file.toStdString();
    }
}

// A search or a suggestion answered without end stops at the list's limit: the
// search says so in a sentence of its own, the suggestions stay empty.
TEST(NetModel, ASearchOrSuggestionAnsweredWithoutEndStopsAtItsLimit)
{
    NetStack s;
    s.addChart(u"1"_s, u"Alpha song"_s);
    LocalHttpServer::Response endless = reply(200, {}, "application/json");
    // Sent in chunks and so without a length: the client can stop only by counting. Spaces are
    // valid around JSON, so no wrong character ends the reading early either.
    endless.endless = true;
    endless.chunked = true;
    endless.generatedByte = ' ';
    s.service.scriptPath("/maichart/list", endless);
    const qint64 limit = qint64(16) << 20;

    qint64 sentBefore = s.service.server().generatedBytesSent();
    QSignalSpy suggestionsChanged(s.model.get(), &ui::NetModel::suggestionsChanged);
    s.model->requestSuggestions({ { u"search"_s, u"Alp"_s } });
    // The server sees the client drop the stream, which proves that the request was given up and
    // not left to run in the background.
    ASSERT_TRUE(waitUntil([&] { return s.service.server().droppedStreams() == 1; }));
    // 16 MiB for the limit plus 48 MiB for data already on its way, 64 MiB in all.
    EXPECT_LT(s.service.server().generatedBytesSent() - sentBefore, limit + (qint64(48) << 20));
    // A last moment for a late change: a failed suggestion is to stay silent, with no signal and
    // no error.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(s.model->suggestions().isEmpty());
    EXPECT_EQ(suggestionsChanged.count(), 0);

    // Taken anew, so that the bytes of the suggestion request do not count against the search.
    sentBefore = s.service.server().generatedBytesSent();
    s.search({ { u"search"_s, u"Alp"_s } });
    EXPECT_TRUE(s.model->queryFailed());
    EXPECT_EQ(s.model->errorText(),
        u"The chart-sharing service sent a larger answer than Vorlane accepts (16 MiB), so the search stopped. "
        u"Narrow the search, then try again."_s);
    EXPECT_LT(s.service.server().generatedBytesSent() - sentBefore, limit + (qint64(48) << 20));
}

// Item texts, the counter and the bar, from item events a scripted engine reports.
TEST(NetModel, ItemTextsCounterAndProgress)
{
    const ScopedCatalogue english;
    GrantingEngine engine;
    QJsonArray summaries;
    QStringList ids;
    // Charts c0 to c9 are titled T0 to T9, so in title order the row, the chart and the item
    // number in an event are the same number. The checks by row below rely on it.
    for (int i = 0; i < 10; ++i) {
        ids << u"c%1"_s.arg(i);
        summaries.append(chartSummary(ids.last(), u"T%1"_s.arg(i)));
    }
    engine.answerResultPages(summaries);
    JobRegistry registry;
    NetService service(registry, engine);
    ui::NetModel model(&service);
    model.query({ { u"search"_s, u"t"_s } });
    ASSERT_TRUE(waitUntil([&] { return engine.tasks.size() == 1; }));
    ScriptedNetEngine::finish(engine.tasks[0], queryFound(10));
    ASSERT_TRUE(waitUntil([&] { return !model.busy(); }));
    ASSERT_EQ(model.resultCount(), 10) << model.errorText().toStdString();

    model.startDownload(ids, false, true);
    // The download is under way on return, but its task reaches the engine only through the event
    // loop, hence the wait that follows.
    ASSERT_TRUE(model.downloading()) << model.errorText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return engine.tasks.size() == 2; }));
    const ScriptedNetEngine::TaskPtr task = engine.tasks[1];
    // Adds the HTTP status only when there is one. With 403 the row's text ends in "(HTTP 403)",
    // and with 0 nothing is appended.
    const auto error = [](const QString& code, int status) {
        QJsonObject e = makeErrorObject(code, QString(), false);
        if (status > 0)
            e.insert(u"upstreamStatus"_s, status);
        return e;
    };
    // The byte counts are passed as text, "50" of "200". A null total means that the size is not
    // known.
    const auto progress = [](const QJsonValue& received, const QJsonValue& total) {
        return QJsonObject { { u"fileProgress"_s,
            QJsonObject { { u"bytesReceived"_s, received }, { u"bytesTotal"_s, total } } } };
    };
    const auto send = [&](int item, const QString& state, const QString& phase, const QJsonObject& e = {},
                          const QJsonObject& details = {}) {
        ScriptedNetEngine::event(task, net::NetTaskEvent { item, state, phase, e, details, {} });
    };
    const auto rowText = [&](int row) { return model.data(model.index(row), ui::NetModel::ItemStateRole).toString(); };
    // -1 is no place in the list: this event is about the job as a whole and changes no row's
    // text.
    send(-1, u"running"_s, u"download"_s);
    for (int i = 0; i < 3; ++i) {
        send(i, u"running"_s, u"chart"_s);
        send(i, u"succeeded"_s, u"publish"_s);
    }
    // From here each item gets a different state or phase, so that every row shows a text of its
    // own: failed, paused, retrying, packaging, two files and checking.
    send(3, u"running"_s, u"track"_s);
    send(3, u"failed"_s, u"track"_s, error(u"resource.incomplete"_s, 0));
    send(4, u"running"_s, u"track"_s);
    send(4, u"blocked"_s, u"track"_s, error(u"upstream.blocked"_s, 403));
    send(5, u"running"_s, u"track"_s);
    send(5, u"retry_wait"_s, u"track"_s, error(u"upstream.rate_limited"_s, 429));
    send(6, u"running"_s, u"publish"_s);
    send(7, u"running"_s, u"video"_s, {}, progress(u"0"_s, u"0"_s));
    send(8, u"running"_s, u"image"_s, {}, progress(u"50"_s, u"200"_s));
    send(9, u"running"_s, u"verify"_s, {}, progress(u"10"_s, QJsonValue()));
    // The events are queued, so the model knows nothing of them before this.
    QCoreApplication::processEvents();

    // Three succeeded and one failed make four finished charts. The paused one and the one waiting
    // to retry are still open and do not count.
    EXPECT_EQ(model.progressText(), u"4/10"_s);
    // 50 of 200. Item 9 reported later but without a total, and the total of item 7 is 0, which
    // gives no share to show, so item 8 decides.
    EXPECT_DOUBLE_EQ(model.progress(), 0.25); // the last running item with a known total
    const QStringList texts { u"Done (folder)"_s, u"Done (folder)"_s, u"Done (folder)"_s,
        u"Failed: Some of the chart's files could not be downloaded completely. Download the chart again."_s,
        u"Paused (HTTP 403)"_s,
        u"Retrying: track.mp3: The chart-sharing service asked to slow down. Wait a minute, then try again. (HTTP 429)"_s, u"Packaging ZIP..."_s, u"Downloading: pv.mp4"_s,
        u"Downloading: bg.jpg"_s, u"Preparing download…"_s };
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(rowText(row), texts[row]) << row;
        // Rows 5 to 9 are in progress, and that includes the one waiting to retry. The paused row
        // 4 is not, as it goes on only when the user resumes.
        EXPECT_EQ(model.data(model.index(row), ui::NetModel::DownloadInProgressRole).toBool(), row >= 5) << row;
    }
    // No directory artifact came, so nothing counts as downloaded.
    EXPECT_EQ(model.downloadableCount(), 10);

    // bytesReceived above bytesTotal is clamped; the bar goes back to unknown without a total.
    send(8, u"running"_s, u"image"_s, {}, progress(u"900"_s, u"200"_s));
    QCoreApplication::processEvents();
    // 900 of 200 would be 4.5 and is held at 1.
    EXPECT_DOUBLE_EQ(model.progress(), 1.0);
    send(8, u"running"_s, u"image"_s, {}, progress(u"10"_s, QJsonValue()));
    QCoreApplication::processEvents();
    // Item 8 was the last one with a total, so no share is left to show.
    EXPECT_DOUBLE_EQ(model.progress(), -1.0);

    // Cancelled: one "Download canceled", not a failure; the row texts stay.
    QSignalSpy finished(&model, &ui::NetModel::downloadFinished);
    model.cancelTask();
    // Cancelling only asks for the end. The download counts as running until the task has really
    // finished, which the next call does.
    EXPECT_TRUE(model.downloading());
    ScriptedNetEngine::finish(task, net::NetTaskResult { QJsonValue(), error(u"job.cancelled"_s, 0), false });
    QCoreApplication::processEvents();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][0].toString(), u"Download canceled"_s);
    EXPECT_FALSE(finished[0][1].toBool());
    EXPECT_FALSE(model.downloading());
    EXPECT_EQ(model.progress(), -1.0);
    EXPECT_EQ(model.progressText(), QString());
    EXPECT_EQ(rowText(3), u"Failed: Some of the chart's files could not be downloaded completely. Download the chart again."_s);
}

// Each request is turned down within startDownload, with the sentence set and no download started,
// so nothing has to be waited for. The model is used again after each refusal, which shows that a
// refused request does not block the next one.
TEST(NetModel, BadDownloadRequestsAreReported)
{
    NetStack s;
    s.addChart(u"1"_s, u"First"_s);
    s.search();
    // A regular file where a parent folder would have to be.
    writeFileBytes(s.out + u"/a file"_s, "x");
    const QString invalid = u"The request was incomplete or not valid. Check what you entered, then try again."_s;
    const struct {
        QString directory;
        QStringList ids;
        QString error;
    } cases[] = {
        { u"relative/folder"_s, { u"1"_s }, invalid },
        { u"/proc/not-creatable"_s, { u"1"_s },
            u"The download folder /proc/not-creatable could not be created. Choose another folder."_s },
        { s.out + u"/a file/charts"_s, { u"1"_s },
            u"The download folder %1/a file/charts could not be created. Choose another folder."_s.arg(s.out) },
        { QString(), [] {
             QStringList ids;
             for (int i = 0; i < 501; ++i)
                 ids << u"c%1"_s.arg(i);
             return ids;
         }(), invalid },
    };
    // An empty folder in the table stands for the stack's own output folder, which is good. In the
    // last case the 501 ids alone are therefore at fault.
    for (const auto& c : cases) {
        s.model->setOutputDirectory(c.directory.isEmpty() ? s.out : c.directory);
        s.model->startDownload(c.ids, false, false);
        EXPECT_EQ(s.model->errorText(), c.error) << c.directory.toStdString();
        EXPECT_FALSE(s.model->downloading());
    }
}

// A profile without a desktop folder: the desktop's own download folder when
// it has one, else the desktop folder, made by the first download, which the
// page says until then.
TEST(NetModel, TheDefaultDownloadFolderIsOneOfTheUsersFoldersThatExists)
{
    // Declared before the two variables, so the folder still exists when they are put back at the
    // end of the test.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString root = QDir::cleanPath(home.path());
    const ScopedEnv homeVariable("HOME", root.toUtf8());
    const ScopedEnv configVariable("XDG_CONFIG_HOME", (root + u"/config"_s).toUtf8());
    // QStandardPaths reads the user's folders from this file. The names differ from the usual
    // Desktop and Downloads, so a path put together from fixed names would not pass.
    writeFileBytes(root + u"/config/user-dirs.dirs"_s,
        "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
    // A stored folder would be used ahead of any default, so it is cleared first.
    updateNetConfig({ { u"last_net_batch_output_dir"_s, QJsonValue() } });
    {
        ui::NetModel model(nullptr);
        EXPECT_EQ(model.outputDirectory(), root + u"/Schreibtisch"_s) << "neither exists: the desktop folder";
        EXPECT_TRUE(model.outputDirectoryMissing());
        EXPECT_FALSE(QFileInfo::exists(model.outputDirectory())) << "made by a download, not by looking";
    }
    ASSERT_TRUE(QDir().mkpath(root + u"/Fetched"_s));
    {
        // The download folder exists now and the desktop folder still does not, so the one that is
        // there is taken and nothing has to be made.
        ui::NetModel model(nullptr);
        EXPECT_EQ(model.outputDirectory(), root + u"/Fetched"_s);
        EXPECT_FALSE(model.outputDirectoryMissing());
    }
    ASSERT_TRUE(QDir().mkpath(root + u"/Schreibtisch"_s));
    ui::NetModel model(nullptr);
    // With both present the desktop folder goes first: the download folder only stands in for one
    // that is missing.
    EXPECT_EQ(model.outputDirectory(), root + u"/Schreibtisch"_s);
}

// The first download makes the missing folder and the note under the field goes.
TEST(NetModel, TheFirstDownloadMakesTheMissingFolder)
{
    // The folder lacks three levels, not, yet and there, so the whole path has to be made and not
    // just its last part.
    NetStack s;
    s.addChart(u"1"_s, u"First"_s);
    s.search();
    const QString folder = s.out + u"/not/yet/there"_s;
    s.model->setOutputDirectory(folder);
    EXPECT_TRUE(s.model->outputDirectoryMissing());
    QSignalSpy finished(s.model.get(), &ui::NetModel::downloadFinished);
    s.model->startDownload({ u"1"_s }, false, false);
    // Checked without handling events: the folder is made within startDownload, before any file is
    // fetched.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_FALSE(s.model->outputDirectoryMissing());
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(QFileInfo::exists(folder + u"/First [1]/maidata.txt"_s));
}

TEST(NetModel, ARateLimitedImagePausesAndResumeFetchesOnlyTheOpenCharts)
{
    NetStack s;
    s.addChart(u"1"_s, u"First"_s);
    s.addChart(u"2"_s, u"Second"_s);
    s.search();
    LocalHttpServer::Response limited = reply(429, "{}");
    // Each call covers one request, so the image of chart 2 is answered 429 three times running. A
    // single refusal would only lead to another attempt.
    s.service.scriptPathOnce("/maichart/2/image", limited);
    s.service.scriptPathOnce("/maichart/2/image", limited);
    s.service.scriptPathOnce("/maichart/2/image", limited);
    QSignalSpy finished(s.model.get(), &ui::NetModel::downloadFinished);
    // Resuming without a pause does nothing and reports nothing, so the page need not guard
    // against it.
    s.model->resumeDownload(); // not paused: nothing
    EXPECT_EQ(s.model->errorText(), QString());
    s.model->selectAll(true);
    s.model->downloadSelected(false, false);
    ASSERT_TRUE(waitUntil([&] { return s.model->paused(); }));
    EXPECT_EQ(s.model->errorText(),
        u"The chart-sharing service asked to slow down. Wait a minute, then try again. (HTTP 429)"_s);
    EXPECT_TRUE(s.model->errorText().endsWith(u" (HTTP 429)"_s));
    // A paused download is still a running one: it has not reported an end, and its finished
    // charts are kept for the resume.
    EXPECT_TRUE(s.model->downloading());
    EXPECT_EQ(finished.count(), 0);

    const int before = s.resourceGets();
    s.service.clearScripts();
    s.model->resumeDownload();
    EXPECT_FALSE(s.model->paused());
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    // The summary covers the whole download and not just the part after the pause, so chart 1 from
    // before it is counted.
    EXPECT_EQ(finished[0][0].toString(), u"Download complete: 2 succeeded, 0 failed"_s);
    // Chart 1 was done before the pause: only chart 2 is fetched again.
    for (int i = 0; i < s.service.requests().size(); ++i) {
        if (i >= before) {
            EXPECT_TRUE(s.service.requests()[i].path.contains("/maichart/2/")) << s.service.requests()[i].path.data();
        }
    }
}

// Opens one chart's preview three times: fetched afresh, opened from the prepared copy, and turned
// down because the document changed. The count of file requests tells the first from the second,
// and the third leaves the user's edit in place.
TEST(NetModel, APreviewOpensAsTheDocumentAndIsReused)
{
    NetStack s;
    s.addChart(u"7"_s, u"Preview me"_s);
    s.search();
    s.model->preview(u"7"_s, false);
    EXPECT_TRUE(s.model->previewing());
    EXPECT_EQ(s.value(u"7"_s, ui::NetModel::ItemStateRole).toString(), u"Preparing preview…"_s);
    ASSERT_TRUE(waitUntil([&] { return !s.model->previewing(); }));
    EXPECT_EQ(s.model->errorText(), QString());
    EXPECT_EQ(s.model->statusText(), u"Preview opened"_s);
    EXPECT_EQ(s.value(u"7"_s, ui::NetModel::ItemStateRole).toString(), u"Preview opened"_s);
    EXPECT_EQ(s.resourceGets(), 3); // no video asked
    // The document knows that it came from a preview, which is what keeps a save from writing into
    // the temporary copy.
    const QJsonObject state = s.document.model->documentStateJson();
    EXPECT_EQ(state.value(u"origin"_s).toString(), u"net_preview"_s);
    const QString opened = s.document.workspace.state().filePath;
    EXPECT_TRUE(opened.endsWith(u"/maidata.txt"_s)) << opened.toStdString();
    EXPECT_TRUE(opened.contains(u"net-preview-"_s)) << opened.toStdString();
    // Saving asks for a new place instead of writing into the preview copy.
    const qsizetype fileRequests = s.document.fileRequests.size();
    s.document.model->save();
    // One more file request means that the save asked where to put the chart.
    EXPECT_EQ(s.document.fileRequests.size(), fileRequests + 1);

    // Within the hour the prepared copy is opened again without a request.
    s.model->preview(u"7"_s, false);
    ASSERT_TRUE(waitUntil([&] { return !s.model->previewing(); }));
    EXPECT_EQ(s.model->statusText(), u"Preview opened"_s);
    EXPECT_EQ(s.resourceGets(), 3);

    // An edit between the request and the opening keeps the edited chart.
    s.model->preview(u"7"_s, false);
    // Made before any event is handled, so it falls between the request and the opening. The
    // document no longer matches what the request expected, and opening the preview now would
    // throw the edit away.
    s.document.model->setChartText(u"2,\n"_s);
    ASSERT_TRUE(waitUntil([&] { return !s.model->previewing(); }));
    EXPECT_EQ(s.model->errorText(), u"The open chart changed meanwhile. Open the preview again."_s);
    EXPECT_EQ(s.value(u"7"_s, ui::NetModel::ItemStateRole).toString(),
        u"The open chart changed meanwhile. Open the preview again."_s);
    // The text is still there and still unsaved.
    EXPECT_TRUE(s.document.model->documentStateJson().value(u"dirty"_s).toBool());
}

// A preview reference the provider never handed out (or one that has expired)
// ends the open with "query.expired" and leaves the document as it was.
TEST(NetModel, AnUnknownPreviewReferenceIsExpiredAndOpensNothing)
{
    NetStack s;
    const QJsonObject state = s.document.model->documentStateJson();
    // The workspace, open generation and revision are those of the document as it is, so the
    // unknown reference is the only thing that can make the job fail.
    const QJsonObject request { { u"previewRef"_s, u"preview_unknown"_s },
        { u"expectedWorkspaceId"_s, state.value(u"workspaceId"_s) },
        { u"expectedDocumentOpenGeneration"_s, state.value(u"documentOpenGeneration"_s) },
        { u"expectedRevision"_s, state.value(u"revision"_s) } };
    const ApiOperationResult outcome = s.netService->submit(u"desktop"_s, u"net.previews.open"_s, request, u"k"_s);
    // The submission itself is accepted. The reference is checked while the job runs, so the error
    // is found on the job and not here.
    ASSERT_TRUE(outcome.ok()) << QJsonDocument(outcome.error).toJson().constData();
    const QString id = outcome.result.toObject().value(u"jobId"_s).toString();
    // Asked for under the same "desktop" principal that submitted it.
    const auto job = [&] { return s.registry.job(id, u"desktop"_s); };
    ASSERT_TRUE(waitUntil([&] { return job().value(u"state"_s).toString() == u"failed"_s; }))
        << QJsonDocument(job()).toJson().constData();
    const QJsonObject error = job().value(u"error"_s).toObject();
    EXPECT_EQ(error.value(u"code"_s).toString(), u"query.expired"_s);
    // The default of true makes a missing flag fail the check as well.
    EXPECT_FALSE(error.value(u"retryable"_s).toBool(true));
    EXPECT_FALSE(s.document.model->hasDocument());
    // The whole state is compared, so even a change of revision without any opened document would
    // show.
    EXPECT_EQ(s.document.model->documentStateJson(), state);
}

// The output folder named through a symbolic link: the download lands in the
// link's target and its row opens the folder there.
TEST(NetModel, AnOutputFolderReachedThroughALinkKeepsItsDownloads)
{
    NetStack s;
    s.addChart(u"1"_s, u"First"_s);
    s.search();
    const QString target = s.out + u"/real"_s;
    const QString link = s.out + u"/link"_s;
    // The target has to exist before the link is set as the output folder, or the link would lead
    // nowhere.
    ASSERT_TRUE(QDir().mkpath(target));
    ASSERT_TRUE(QFile::link(target, link));
    s.model->setOutputDirectory(link);
    QSignalSpy finished(s.model.get(), &ui::NetModel::downloadFinished);
    s.model->activateDownload(u"1"_s, false, false);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished[0][0].toString(), u"Download complete: 1 succeeded, 0 failed"_s);
    EXPECT_TRUE(QFileInfo(target + u"/First [1]/maidata.txt"_s).isFile());
    // The row has to find its files although their real path differs from the folder the user
    // chose.
    EXPECT_TRUE(s.value(u"1"_s, ui::NetModel::DownloadedRole).toBool());
    EXPECT_EQ(s.value(u"1"_s, ui::NetModel::ItemStateRole).toString(), u"Done (folder)"_s);

    OpenedFolders opened;
    // The handler is set for the whole process and points to a local object, so it is removed
    // again right after the call that needs it.
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    // On a chart already downloaded the same call opens its folder instead of fetching it again.
    s.model->activateDownload(u"1"_s, false, false);
    QDesktopServices::unsetUrlHandler(u"file"_s);
    ASSERT_EQ(opened.urls.size(), 1);
    // The folder is opened at its real place in the target and not by way of the link.
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(target + u"/First [1]"_s));
    EXPECT_FALSE(s.model->downloading());
}

TEST(NetModel, DownloadedFoldersOpenAndAMissingOneIsReported)
{
    NetStack s;
    s.addChart(u"1"_s, u"First"_s);
    s.search();
    QSignalSpy finished(s.model.get(), &ui::NetModel::downloadFinished);
    // The first activation downloads the chart. The same call further down opens the folder and,
    // with the folder gone, reports it.
    s.model->activateDownload(u"1"_s, false, false);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));

    OpenedFolders opened;
    QDesktopServices::setUrlHandler(u"file"_s, &opened, "open");
    s.model->activateDownload(u"1"_s, false, false);
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls[0], QUrl::fromLocalFile(s.out + u"/First [1]"_s));

    // Removed behind the model's back, so the row still counts as downloaded until it is
    // activated.
    QDir(s.out + u"/First [1]"_s).removeRecursively();
    s.model->activateDownload(u"1"_s, false, false);
    QDesktopServices::unsetUrlHandler(u"file"_s);
    // Nothing was handed to the desktop: the folder is checked before it is opened.
    EXPECT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(s.model->errorText(), u"The download folder could not be opened."_s);
    // The row goes back to not downloaded but does not start a download by itself, so the next
    // activation can fetch the chart again.
    EXPECT_FALSE(s.value(u"1"_s, ui::NetModel::DownloadedRole).toBool());
    EXPECT_FALSE(s.model->downloading());
    // An id that is not among the rows starts nothing.
    s.model->activateDownload(u"unknown"_s, false, false);
    EXPECT_FALSE(s.model->downloading());
}

#include "NetModelTest.moc"
