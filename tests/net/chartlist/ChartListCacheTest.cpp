/*
 * Checks which chart list queries share a cache entry and how long an entry lives. The first test
 * compares the key text built for each kind of query, and so what is trimmed, lower-cased or left
 * out. The second drives a single cache with a clock it moves by hand; its steps build on the
 * entries and the time left by the steps before, so their order matters.
 */
#include "net/chartlist/ChartListCache.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace vorlane::net;
using namespace Qt::StringLiterals;

namespace {

NetChartQuery byUploader(const QString& uploader, bool caseSensitive = false)
{
    NetChartQuery query;
    query.uploader = uploader;
    query.caseSensitive = caseSensitive;
    return query;
}

NetChartList oneRecord(const QString& id)
{
    NetChartListItem item;
    item.id = id;
    return { item };
}

} // namespace

TEST(ChartListCache, KeysNameWhatTheServiceIsAsked)
{
    NetChartQuery search;
    search.search = u" Abc "_s;
    search.caseSensitive = true;
    // A search is trimmed but keeps its case, and the case flag is not part of its key.
    EXPECT_EQ(chartListCacheKey(search), uR"(["taviro","search","Abc"])"_s);
    search.caseSensitive = false;
    EXPECT_EQ(chartListCacheKey(search), uR"(["taviro","search","Abc"])"_s);
    EXPECT_EQ(chartListCacheKey(byUploader(u"Alice"_s)), uR"(["taviro","uploader","alice",false])"_s);
    EXPECT_EQ(chartListCacheKey(byUploader(u"Alice"_s)), chartListCacheKey(byUploader(u"ALICE"_s)));
    // With case sensitivity on, the name stays as typed and the flag in the key turns true, so the
    // two modes never share an entry.
    EXPECT_EQ(chartListCacheKey(byUploader(u"Alice"_s, true)), uR"(["taviro","uploader","Alice",true])"_s);
    EXPECT_NE(chartListCacheKey(byUploader(u"Alice"_s, true)), chartListCacheKey(byUploader(u"ALICE"_s, true)));
    // The uploader decides the kind: the title and the tag only filter.
    NetChartQuery filtered = byUploader(u"alice"_s);
    filtered.title = u"Song"_s;
    filtered.tag = u"x"_s;
    // The sort order and the start date leave the key alone as well.
    filtered.sort = u"level_asc"_s;
    filtered.startDate = QDate(2024, 1, 1);
    EXPECT_EQ(chartListCacheKey(filtered), chartListCacheKey(byUploader(u"Alice"_s)));
    NetChartQuery tag;
    tag.tag = u"Tag: Fest"_s;
    tag.title = u"t"_s;
    // The "Tag: " prefix goes, the rest is lower-cased, and the title beside the tag has no
    // effect.
    EXPECT_EQ(chartListCacheKey(tag), uR"(["taviro","tag","fest",false])"_s);
    NetChartQuery title;
    title.title = u" Song "_s;
    EXPECT_EQ(chartListCacheKey(title), uR"(["taviro","title","song",false])"_s);
}

TEST(ChartListCache, ExpiresReplacesAndClearsAtTheLimit)
{
    qint64 now = 1000;
    // The clock reads `now` by reference, so assigning to it moves the cache's time.
    ChartListCache cache([&now] { return now; });
    const NetChartList records = oneRecord(u"r"_s);
    cache.store(byUploader(u"Alice"_s), records, 3);
    ChartListCache::Lookup hit = cache.lookup(byUploader(u"ALICE"_s));
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(hit.skippedRows, 3);
    // Shared, not copied.
    EXPECT_EQ(hit.records.constData(), records.constData());

    NetChartQuery forced = byUploader(u"Alice"_s);
    forced.forceRefresh = true;
    EXPECT_FALSE(cache.lookup(forced).found);
    // A forced refresh misses but leaves the entry in place.
    EXPECT_EQ(cache.size(), 1);

    // An entry stored at 1000 is live up to an age of kLifetimeMs - 1 and stale at exactly
    // kLifetimeMs.
    now = 1000 + ChartListCache::kLifetimeMs - 1;
    EXPECT_TRUE(cache.lookup(byUploader(u"Alice"_s)).found);
    now = 1000 + ChartListCache::kLifetimeMs;
    EXPECT_FALSE(cache.lookup(byUploader(u"Alice"_s)).found);
    // The lookup that met the stale entry also removed it.
    EXPECT_EQ(cache.size(), 0);

    // A store sweeps the stale entries first; at 100 live ones it clears them all.
    cache.store(byUploader(u"stale"_s), records, 0);
    now += ChartListCache::kLifetimeMs;
    for (int i = 0; i < 100; ++i)
        cache.store(byUploader(QString::number(i)), records, 0);
    // Had "stale" stayed, it and 99 others would have made 100, and the last store of the loop
    // would have cleared them all.
    EXPECT_EQ(cache.size(), 100);
    EXPECT_TRUE(cache.lookup(byUploader(u"0"_s)).found);
    cache.store(byUploader(u"new"_s), oneRecord(u"n"_s), 1);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_TRUE(cache.lookup(byUploader(u"new"_s)).found);
    // Replacing an entry keeps one.
    cache.store(byUploader(u"NEW"_s), oneRecord(u"m"_s), 2);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(cache.lookup(byUploader(u"new"_s)).records.first().id, u"m"_s);
}
