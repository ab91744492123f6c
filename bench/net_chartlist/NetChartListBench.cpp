// Chart list replies of 1 MiB and 16 MiB (about 84,000 charts): parsing next to
// the bare JSON parse, the local filter, the sorts, and the longest stall of the
// GUI thread during a whole search of the large list through the provider. Also
// hostile replies of one row whose tags fill the whole reply.
#include "net/NetHttpTransport.h"
#include "net/NetProvider.h"
#include "net/chartlist/ChartListParser.h"
#include "net/chartlist/ChartListQuery.h"

#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <map>

using namespace vorlane::net;
using namespace Qt::StringLiterals;

namespace {

// A reply of about `bytes` bytes in the service's shape.
QByteArray generatedList(qsizetype bytes)
{
    QJsonArray rows;
    // Starts at 2 for the array's brackets. Each row then adds its compact length and 1 for the
    // comma, so the loop stops at the first row that reaches the wanted size.
    qsizetype size = 2;
    for (int i = 0; size < bytes; ++i) {
        // Values derive from the row number, which makes the list the same on every run. Row 7 has
        // the levels 3, 9, 12+ and an empty one. Titles repeat after 9973 * 7 = 69,811 rows, so
        // the large list contains equal titles, while id and hash stay unique. Days run from 01 to
        // 28 and are valid dates.
        const QJsonObject row {
            { u"id"_s, QString::number(100000 + i) },
            { u"title"_s, u"Song %1 (mix %2)"_s.arg(i % 9973).arg(i % 7) },
            { u"artist"_s, u"Artist %1"_s.arg(i % 311) },
            { u"designer"_s, u"designer%1"_s.arg(i % 97) },
            { u"uploader"_s, u"up%1"_s.arg(i % 53) },
            { u"hash"_s, u"%1"_s.arg(i, 32, 16, QChar(u'0')) },
            { u"levels"_s,
                QJsonArray {
                    QString::number(1 + i % 5), QString::number(6 + i % 4), u"%1+"_s.arg(10 + i % 5), QString() } },
            { u"tags"_s, QJsonArray { u"stream"_s, u"tech"_s } },
            { u"timestamp"_s, u"2024-05-%1T10:20:30.123+08:00"_s.arg(1 + i % 28, 2, 10, QChar(u'0')) },
        };
        size += QJsonDocument(row).toJson(QJsonDocument::Compact).size() + 1;
        rows.append(row);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

const QByteArray& list(qsizetype mib)
{
    // Both lists are built on the first call, whichever is asked for, and then kept. Callers fetch
    // their list before the timed loop so that this cost stays out. Any size other than 1 selects
    // the large one.
    static const QByteArray small = generatedList(1 << 20);
    static const QByteArray large = generatedList(16 << 20);
    return mib == 1 ? small : large;
}

// The floor for the parser benchmark below: the same bytes through Qt's JSON parser, with no
// records made from them.
void BM_BareFromJson(benchmark::State& state)
{
    const QByteArray& body = list(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_BareFromJson)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// The records counter shows how many rows the parser kept, so a drop in time caused by dropped
// rows can be told from a real gain.
void BM_ParseNetChartList(benchmark::State& state)
{
    const QByteArray& body = list(state.range(0));
    qsizetype records = 0;
    for (auto _ : state)
        records = parseNetChartList(body).size();
    state.counters["records"] = double(records);
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseNetChartList)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// One row whose "tags" fill about `mib` MiB: all distinct (kind 0), or 200
// words over and over in ever other letter cases, in ASCII (kind 1) or in
// Cyrillic (kind 2).
const QByteArray& tagFlood(qsizetype mib, qint64 kind)
{
    static std::map<std::pair<qsizetype, qint64>, QByteArray> made;
    // Looking up a new key inserts an empty body, which serves as the sign that it has yet to be
    // generated. References into a std::map stay valid when other keys are added, so returning one
    // is sound.
    QByteArray& body = made[{ mib, kind }];
    if (!body.isEmpty())
        return body;
    QJsonArray tags;
    qsizetype size = 0;
    for (int i = 0; size < (mib << 20); ++i) {
        QString tag = kind == 0 ? u"tag%1"_s.arg(i)
            : kind == 1         ? u"word%1tag"_s.arg(i % 200)
                                : u"слово%1тег"_s.arg(i % 200);
        // i / 200 counts the rounds through the 200 words, and its bits choose the letters to
        // raise. Round 0 stays in lower case; at i = 600 the round is 3, bits 0 and 1 are set, and
        // word0tag becomes WOrd0tag. Digits have no case and do not change. k % 20 keeps the shift
        // below the width of int.
        for (qsizetype k = 0; kind != 0 && k < tag.size(); ++k) {
            if ((i / 200) >> (k % 20) & 1)
                tag[k] = tag[k].toUpper();
        }
        // The 3 stands for the two quotes and the comma: word0tag counts as 11.
        size += tag.size() + 3;
        tags.append(tag);
    }
    const QJsonObject row { { u"id"_s, u"flood"_s }, { u"timestamp"_s, u"2024-05-01T10:20:30Z"_s },
        { u"tags"_s, tags } };
    body = QJsonDocument(QJsonArray { row }).toJson(QJsonDocument::Compact);
    return body;
}

void BM_BareFromJsonTagFlood(benchmark::State& state)
{
    const QByteArray& body = tagFlood(state.range(0), state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body));
    state.SetBytesProcessed(state.iterations() * body.size());
}
// The product gives six runs: each of the two sizes with each of the three kinds. The parser
// benchmark below uses the same set, so the rows can be compared pair by pair.
BENCHMARK(BM_BareFromJsonTagFlood)->ArgsProduct({ { 1, 16 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

void BM_ParseNetChartListTagFlood(benchmark::State& state)
{
    const QByteArray& body = tagFlood(state.range(0), state.range(1));
    qsizetype records = 0;
    for (auto _ : state)
        records = parseNetChartList(body).size();
    state.counters["records"] = double(records);
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseNetChartListTagFlood)->ArgsProduct({ { 1, 16 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond);

void BM_FilterByTitle(benchmark::State& state)
{
    const NetChartList records = parseNetChartList(list(state.range(0)));
    NetChartQuery query;
    // Generated titles end in (mix 0) to (mix 6), so this text occurs in one row of seven. Parsing
    // is done before the loop and is not measured.
    query.title = u"mix 3"_s;
    query.sort = u"uploaded_desc"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(filterChartList(records, query));
}
BENCHMARK(BM_FilterByTitle)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void sortBench(benchmark::State& state, const QString& key)
{
    // mid() caps the list at 84,000 rows and returns fewer if the list is shorter, so the records
    // counter gives the number actually sorted.
    const NetChartList records = parseNetChartList(list(16)).mid(0, 84000);
    for (auto _ : state) {
        state.PauseTiming();
        NetChartList copy = records;
        // Assigning the list only shares its data. Detaching here makes the real copy while the
        // clock is paused; otherwise the first write inside the sort would make it in measured
        // time. It also means that each iteration sorts the original order, not an already sorted
        // list.
        copy.detach();
        state.ResumeTiming();
        sortChartList(copy, key);
    }
    state.counters["records"] = double(records.size());
}
void BM_SortTitleAsc(benchmark::State& state)
{
    sortBench(state, u"title_asc"_s);
}
void BM_SortLevelDesc(benchmark::State& state)
{
    sortBench(state, u"level_desc"_s);
}
BENCHMARK(BM_SortTitleAsc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortLevelDesc)->Unit(benchmark::kMillisecond);

// A whole query of the 16 MiB list from a server on its own thread; the counter
// is the longest gap between two turns of the GUI thread's event loop.
void BM_SearchLargeListGuiStall(benchmark::State& state)
{
    QThread serverThread;
    serverThread.start();
    // An object that lives in the server thread, used as the context for invokeMethod so that the
    // lambdas run there.
    QObject inThread;
    inThread.moveToThread(&serverThread);
    vorlane::test::LocalHttpServer* server = nullptr;
    // The server is created on the thread that will serve it, since Qt sockets belong to the
    // thread that made them. The blocking connection returns after the lambda has finished, so the
    // server pointer is set and listening has been requested before the URL is read. It would
    // deadlock if both sides were the same thread.
    QMetaObject::invokeMethod(
        &inThread,
        [&server] {
            server = new vorlane::test::LocalHttpServer;
            server->listen();
            vorlane::test::LocalHttpServer::Response response;
            response.body = list(16);
            // The handler holds its own copy of the response, which shares the body's bytes
            // instead of duplicating 16 MiB.
            server->setHandler([response](const vorlane::test::LocalHttpServer::Request&) { return response; });
        },
        Qt::BlockingQueuedConnection);
    NetHttpTransport transport;
    qint64 longest = 0;
    qint64 now = 0;
    for (auto _ : state) {
        // A fresh provider each time: the cache would answer the second search.
        NetProvider provider(transport, nullptr, server->url(u"/api3/api"_s), [&now] { return now; });
        bool done = false;
        provider.execute(
            { u"host_bench"_s, u"net.queries.create"_s,
                { { u"providerId"_s, u"taviro"_s }, { u"search"_s, u"song"_s }, { u"sort"_s, u"level_desc"_s } }, {} },
            {}, [&done](NetTaskResult) { done = true; });
        QElapsedTimer turn;
        // Started after execute() has returned, so the gaps cover the turns of the event loop
        // while the search is under way.
        turn.start();
        QTimer tick;
        tick.setInterval(2);
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, turn.restart()); });
        tick.start();
        // Keeps this thread's events moving until the completion callback sets done. The 5 ms
        // limit hands control back regularly so that the flag is checked again; a single long
        // event still runs to its end and shows up as a gap between ticks.
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    state.counters["longest_gui_gap_ms"] = double(longest);
    // The server is deleted on its own thread, and this has to come before quit(), because the
    // blocking call needs that thread's event loop to be running. The wait() afterwards matters
    // because destroying a QThread that is still running aborts the program.
    QMetaObject::invokeMethod(
        &inThread, [server] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
}
BENCHMARK(BM_SearchLargeListGuiStall)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Exempts the loopback names from any proxy set in the environment. It is done first, before
    // Qt or the network code can read the variable.
    qputenv("no_proxy", "127.0.0.1,localhost");
    // The timers and processEvents() in the search benchmark need an application object that lives
    // until the last benchmark has ended.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
