/*
 * Runs chart list queries against small hand-made records and compares the results with fixed
 * expectations. A query goes through validation to an error code, through term building to search
 * strings, and through the local filter and sort to an ordered record list. The helpers build
 * records and queries and reduce a result to its ids. Level parsing and the uploader page address
 * are checked on their own.
 */
#include "net/chartlist/ChartListQuery.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace vorlane::net;
using namespace Qt::StringLiterals;

namespace {

// The default stamp is the same for each record, so rows that leave it out tie in time and reach
// the next sort criterion.
NetChartListItem record(const QString& id, const QString& title, const QStringList& levels = {},
    const QString& stamp = u"2024-05-01T00:00:00Z"_s)
{
    NetChartListItem item;
    item.id = id;
    item.title = title;
    item.levels = levels;
    item.timestamp = QDateTime::fromString(stamp, Qt::ISODate).toUTC();
    return item;
}

QStringList ids(const NetChartList& records)
{
    QStringList list;
    for (const NetChartListItem& r : records)
        list << r.id;
    return list;
}

NetChartQuery titled(const QString& title)
{
    NetChartQuery query;
    query.title = title;
    return query;
}

} // namespace

TEST(ChartListQuery, ValidationInItsOrder)
{
    // Starts from a query that passes, so a code in a row comes from what its change does to it.
    const auto with = [](auto change) {
        NetChartQuery query = titled(u"x"_s);
        change(query);
        return query;
    };
    const struct {
        const char* name;
        NetChartQuery query;
        // An empty code means the query is accepted.
        const char* code;
    } cases[] = {
        { "title only", titled(u"x"_s), "" },
        { "provider with a capital", with([](NetChartQuery& q) { q.providerId = u"taviRo"_s; }),
            "capability.unavailable" },
        { "provider wins over missing criteria", with([](NetChartQuery& q) {
             // Two faults at once, a provider id in the wrong case and no title. The provider code
             // is expected, which fixes the order of the checks.
             q.providerId = u"Taviro"_s;
             q.title.clear();
         }),
            "capability.unavailable" },
        { "only a date range", with([](NetChartQuery& q) {
             // A title of blanks counts as no title, and dates alone don't make a search.
             q.title = u"   "_s;
             q.startDate = QDate(2024, 5, 1);
             q.endDate = QDate(2024, 5, 2);
         }),
            "request.invalid" },
        { "a bare tag prefix", with([](NetChartQuery& q) {
             q.title.clear();
             q.tag = u" TAG:  "_s;
         }),
            "request.invalid" },
        { "invalid zone", with([](NetChartQuery& q) { q.timeZone = QTimeZone(); }), "request.invalid" },
        { "sort key in other case", with([](NetChartQuery& q) { q.sort = u"Title_asc"_s; }), "request.invalid" },
        { "every sort key", with([](NetChartQuery& q) { q.sort = u"level_desc"_s; }), "" },
        { "end on the last day",
            with([](NetChartQuery& q) { q.endDate = QDate(std::numeric_limits<int>::max(), 12, 31); }),
            "request.invalid" },
        { "start after end is fine", with([](NetChartQuery& q) {
             // The filter swaps a reversed range, as FiltersLocally checks, so validation has no
             // reason to refuse it.
             q.startDate = QDate(2024, 5, 10);
             q.endDate = QDate(2024, 5, 1);
         }),
            "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(validateChartQuery(c.query), QString::fromLatin1(c.code)) << c.name;
    // The prefix is matched ignoring case and blanks go on both sides, but the letters of the tag
    // stay as typed.
    EXPECT_EQ(normalizeChartTag(u"TAG:  Festival "_s), u"Festival"_s);
    EXPECT_EQ(normalizeChartTag(u" festival"_s), u"festival"_s);
}

TEST(ChartListQuery, SearchStringsPerCriterion)
{
    const auto query = [](auto change) {
        NetChartQuery q;
        change(q);
        return q;
    };
    const struct {
        const char* name;
        NetChartQuery query;
        // Order counts, as whole lists are compared. A tag gives each case form with the prefix
        // and then bare; an uploader gives the prefixed forms before the bare ones. Forms that
        // coincide appear once: bob is already lower case, so four terms remain of six.
        QStringList terms;
    } cases[] = {
        { "tag prefix in capitals and blanks", query([](NetChartQuery& q) { q.tag = u"TAG:  Festival "_s; }),
            { u"tag:Festival"_s, u"Festival"_s, u"tag:festival"_s, u"festival"_s, u"tag:FESTIVAL"_s, u"FESTIVAL"_s } },
        { "case-sensitive uploader", query([](NetChartQuery& q) {
             q.uploader = u" Bob "_s;
             q.caseSensitive = true;
         }),
            { u"uploader:Bob"_s } },
        { "lower-case uploader", query([](NetChartQuery& q) { q.uploader = u"bob"_s; }),
            { u"uploader:bob"_s, u"uploader:BOB"_s, u"bob"_s, u"BOB"_s } },
        { "mixed-case uploader", query([](NetChartQuery& q) { q.uploader = u"Bob Ray"_s; }),
            { u"uploader:Bob Ray"_s, u"uploader:bob ray"_s, u"uploader:BOB RAY"_s, u"Bob Ray"_s, u"bob ray"_s,
                u"BOB RAY"_s } },
        { "search beside an uploader", query([](NetChartQuery& q) {
             // A free search text replaces the uploader: it is trimmed and used alone, without
             // case variants.
             q.search = u" abc "_s;
             q.uploader = u"Bob"_s;
         }),
            { u"abc"_s } },
        { "title", query([](NetChartQuery& q) { q.title = u"Song"_s; }), { u"Song"_s, u"song"_s, u"SONG"_s } },
        { "nothing", query([](NetChartQuery&) {}), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(chartQuerySearchTerms(c.query), c.terms) << c.name;
}

TEST(ChartListQuery, FiltersLocally)
{
    NetChartListItem bob = record(u"1"_s, u"Hello World"_s);
    bob.uploader = u"Bob"_s;
    bob.tags = { u"Festival 2024"_s };
    NetChartListItem bobby = record(u"2"_s, u"Hello"_s);
    bobby.uploader = u"Bobby"_s;
    NetChartListItem late = record(u"3"_s, u"hello"_s, {}, u"2024-05-10T20:00:00Z"_s);
    late.uploader = u"BOB"_s;
    NetChartListItem early = record(u"4"_s, u"other"_s, {}, u"2024-04-30T16:00:00Z"_s);
    early.uploader = u"bob"_s;
    // Shares its id with the first record. Its title contains both o and e, so it passes the title
    // filters on those letters and must be dropped for its id.
    NetChartListItem duplicate = record(u"1"_s, u"Second copy"_s);
    const NetChartList all { bob, bobby, late, early, duplicate };

    const auto run = [&all](auto change) {
        NetChartQuery q;
        change(q);
        // Set after the change, so a row can't alter it. The ids are then sorted as text, which
        // makes these checks about membership and not order.
        q.sort = u"title_asc"_s;
        QStringList got = ids(filterChartList(all, q));
        got.sort();
        return got;
    };
    // The uploader must match as a whole name: Bobby contains bob yet is left out.
    EXPECT_EQ(run([](NetChartQuery& q) { q.uploader = u" bob "_s; }), (QStringList { u"1"_s, u"3"_s, u"4"_s }));
    EXPECT_EQ(run([](NetChartQuery& q) {
        q.uploader = u"Bob"_s;
        q.caseSensitive = true;
    }),
        (QStringList { u"1"_s }));
    EXPECT_EQ(run([](NetChartQuery& q) { q.title = u"HELLO"_s; }), (QStringList { u"1"_s, u"2"_s, u"3"_s }));
    EXPECT_EQ(run([](NetChartQuery& q) {
        q.title = u"Hello"_s;
        q.caseSensitive = true;
    }),
        (QStringList { u"1"_s, u"2"_s }));
    EXPECT_EQ(run([](NetChartQuery& q) { q.tag = u"tag:festival"_s; }), (QStringList { u"1"_s }));
    // The range swapped, both days included; in Tokyo the late chart is on 05-11, the early one on 05-01.
    EXPECT_EQ(run([](NetChartQuery& q) {
        // Each record has an o in its title, so the dates alone decide. Tokyo is nine hours ahead:
        // 20:00 UTC on 05-10 becomes 05:00 the next day and falls out, 16:00 UTC on 04-30 becomes
        // 01:00 on 05-01 and falls in.
        q.title = u"o"_s;
        q.startDate = QDate(2024, 5, 10);
        q.endDate = QDate(2024, 5, 1);
        q.timeZone = QTimeZone("Asia/Tokyo");
    }),
        (QStringList { u"1"_s, u"2"_s, u"4"_s }));
    EXPECT_EQ(run([](NetChartQuery& q) {
        q.title = u"o"_s;
        // With no end date the range is open upwards; in UTC the early chart is still on 04-30 and
        // is left out.
        q.startDate = QDate(2024, 5, 1);
        q.timeZone = QTimeZone("UTC");
    }),
        (QStringList { u"1"_s, u"2"_s, u"3"_s }));
    // The first of two records with one id wins.
    NetChartQuery query = titled(u"e"_s);
    const NetChartList first = filterChartList(all, query);
    EXPECT_EQ(ids(first).count(u"1"_s), 1);
    for (const NetChartListItem& r : first)
        EXPECT_NE(r.title, u"Second copy"_s);
    // No criterion gives an empty list, not the whole input.
    EXPECT_TRUE(filterChartList(all, NetChartQuery()).isEmpty());
}

TEST(ChartListQuery, SortOrders)
{
    // The levels read as 13.5, 14, none, 13.7 and none: the highest readable entry counts. Charts
    // without a level come last in both directions.
    const NetChartList levelled {
        record(u"a"_s, u"A"_s, { u"13+"_s }),
        record(u"b"_s, u"B"_s, { u"14"_s }),
        record(u"c"_s, u"C"_s, { QString(), QString() }),
        record(u"d"_s, u"D"_s, { u"12"_s, u" 13.7 "_s, u"?"_s }),
        record(u"e"_s, u"E"_s, { u"１４"_s }),
    };
    const struct {
        const char* key;
        NetChartList records;
        // Ties keep ascending order even under a descending key: equal stamps go by title ignoring
        // case, and in title_desc abc with id 1 precedes ABC with id 2. An unknown key still
        // yields a fixed order, reversed by a _desc ending.
        QStringList order;
    } cases[] = {
        { "level_desc", levelled, { u"b"_s, u"d"_s, u"a"_s, u"c"_s, u"e"_s } },
        { "level_asc", levelled, { u"a"_s, u"d"_s, u"b"_s, u"c"_s, u"e"_s } },
        { "uploaded_asc",
            { record(u"z"_s, u"beta"_s), record(u"y"_s, u"Alpha"_s), record(u"x"_s, u"alpha"_s),
                record(u"w"_s, u"zeta"_s, {}, u"2023-01-01T00:00:00Z"_s) },
            { u"w"_s, u"x"_s, u"y"_s, u"z"_s } },
        { "uploaded_desc",
            { record(u"w"_s, u"zeta"_s, {}, u"2023-01-01T00:00:00Z"_s), record(u"z"_s, u"beta"_s),
                record(u"y"_s, u"alpha"_s) },
            { u"y"_s, u"z"_s, u"w"_s } },
        { "title_desc", { record(u"2"_s, u"ABC"_s), record(u"1"_s, u"abc"_s), record(u"3"_s, u"Zed"_s) },
            { u"3"_s, u"1"_s, u"2"_s } },
        { "anything_desc", { record(u"1"_s, u"a"_s), record(u"2"_s, u"b"_s) }, { u"2"_s, u"1"_s } },
        { "anything", { record(u"2"_s, u"b"_s), record(u"1"_s, u"a"_s) }, { u"1"_s, u"2"_s } },
    };
    for (const auto& c : cases) {
        NetChartList records = c.records;
        sortChartList(records, QString::fromLatin1(c.key));
        EXPECT_EQ(ids(records), c.order) << c.key;
        // The comparator alone orders the same way.
        const ChartSortContext context { QString::fromLatin1(c.key), QString::fromLatin1(c.key).endsWith("_desc"_L1) };
        // Neighbours must compare strictly one way and not the other; two records that compared as
        // equal would fail here.
        for (qsizetype i = 1; i < records.size(); ++i) {
            EXPECT_TRUE(compareChartListItems(context, records[i - 1], records[i])) << c.key << " at " << i;
            EXPECT_FALSE(compareChartListItems(context, records[i], records[i - 1])) << c.key << " at " << i;
        }
    }
    // A plus adds half a level, so 13+ is 13.5.
    EXPECT_EQ(chartLevelValue(record(u"a"_s, {}, { u"13+"_s })), 13.5);
    EXPECT_EQ(chartLevelValue(record(u"a"_s, {}, { u"7"_s, u"13.7"_s })), 13.7);
    EXPECT_EQ(chartLevelValue(record(u"a"_s, {}, { u"13++"_s, u"+1"_s, u"1.5.2"_s, u".5"_s })), -1);
    EXPECT_EQ(chartLevelValue(record(u"a"_s, {})), -1);
    // The whole trimmed text must be a level: a bare point, a trailing word or full-width digits are not.
    EXPECT_EQ(chartLevelValue(record(u"a"_s, {}, { u" 12.5+ "_s, u"3"_s })), 13.0);
    EXPECT_EQ(chartLevelValue(record(u"a"_s, {}, { u"13."_s, u"13+a"_s, u"13 +"_s, u"\uFF11\uFF13"_s, u"?"_s })), -1);
}

TEST(ChartListQuery, UploaderPageIsFullyEncoded)
{
    EXPECT_EQ(
        uploaderPageReferer(u"http://127.0.0.1:5/"_s, u" Bob Ray "_s), u"http://127.0.0.1:5/space?id=Bob%20Ray"_s);
    // Characters with a meaning in an address are escaped so they stay inside the id value, and é
    // becomes its two UTF-8 bytes, C3 and A9.
    EXPECT_EQ(uploaderPageReferer(u"https://taviro.invalid/"_s, u"a&b/c?é"_s),
        u"https://taviro.invalid/space?id=a%26b%2Fc%3F%C3%A9"_s);
}
