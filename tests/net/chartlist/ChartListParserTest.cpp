/*
 * Checks how the bytes of a chart list reply become records, and which replies or single rows are
 * refused. The tests build JSON from small helpers, pass it to parseNetChartList and look at the
 * records, the message and the element count. A reply that is no JSON array is refused as a whole
 * with a message, while a bad row is dropped and its neighbours stay. Much of the rest concerns
 * merging a row's tags without regard to case: the results are compared with those of a plain
 * linear search, and two tests bound the time a flood of tags may take.
 */
#include "net/chartlist/ChartListParser.h"
#include "net/chartlist/ChartSummary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <random>

#include <time.h>

using namespace vorlane::net;
using namespace Qt::StringLiterals;

namespace {

QByteArray listOf(const QJsonArray& elements)
{
    return QJsonDocument(elements).toJson(QJsonDocument::Compact);
}

// The fields a row needs to be kept, plus a title; tests add members or overwrite these, as insert
// replaces an existing key.
QJsonObject chart(const QString& id, const QString& stamp = u"2024-05-01T12:00:00Z"_s)
{
    return QJsonObject { { u"id"_s, id }, { u"title"_s, u"T"_s }, { u"timestamp"_s, stamp } };
}

} // namespace

TEST(ChartListParser, ReadsFieldsByTheStringRule)
{
    QJsonObject first = chart(u"c1"_s, u"2024-05-01T12:00:00.123+08:00"_s);
    // A null and a number both read as an empty string and do not cost the row.
    first.insert(u"artist"_s, QJsonValue::Null);
    first.insert(u"designer"_s, 7);
    first.insert(u"uploader"_s, u" Bob "_s);
    first.insert(u"hash"_s, u"abc"_s);
    first.insert(u"levels"_s, QJsonArray { u"1"_s, 2, u"13+"_s });
    first.insert(u"publicTags"_s, QJsonArray { u"A"_s, u"A"_s });
    first.insert(u"tags"_s, QJsonArray { u" a "_s, u"B"_s, u""_s });
    first.insert(u"contestTag"_s, u"b"_s);
    first.insert(u"tag"_s, u"C"_s);
    // Keys are matched with their case, so this one does not replace "title".
    first.insert(u"Title"_s, u"ignored"_s);
    QString message;
    const NetChartList records = parseNetChartList(listOf({ first, chart(u"c2"_s) }), &message);
    EXPECT_TRUE(message.isEmpty());
    ASSERT_EQ(records.size(), 2);
    const NetChartListItem& r = records[0];
    EXPECT_EQ(r.id, u"c1"_s);
    EXPECT_EQ(r.title, u"T"_s);
    EXPECT_EQ(r.artist, QString());
    EXPECT_EQ(r.designer, QString());
    EXPECT_EQ(r.uploader, u" Bob "_s);
    // The number 2 leaves an empty string in its place, so the levels after it keep their
    // positions.
    EXPECT_EQ(r.levels, (QStringList { u"1"_s, QString(), u"13+"_s }));
    // Public tags are taken as they come, with their duplicate. Then " a " is trimmed and matches
    // "A", "B" is new, the empty entry is skipped, contestTag "b" matches "B", and tag "C" is new.
    EXPECT_EQ(r.tags, (QStringList { u"A"_s, u"A"_s, u"B"_s, u"C"_s }));
    EXPECT_EQ(r.timestamp.timeSpec(), Qt::UTC);
    // 12:00 at +08:00 is 04:00 in UTC; the milliseconds survive.
    EXPECT_EQ(r.timestamp.toString(Qt::ISODateWithMs), u"2024-05-01T04:00:00.123Z"_s);
    EXPECT_EQ(records[1].timestamp.toString(Qt::ISODateWithMs), u"2024-05-01T12:00:00.000Z"_s);

    const QJsonObject summary = chartSummaryJson(r);
    EXPECT_EQ(summary.value("uploadedAtUtc"_L1).toString(), u"2024-05-01T04:00:00.123Z"_s);
    EXPECT_EQ(summary.value("remoteVersion"_L1).toString(), u"abc"_s);
    EXPECT_EQ(summary.value("providerId"_L1).toString(), u"taviro"_s);
    EXPECT_EQ(summary.value("levels"_L1).toArray().at(1).toString(), QString());
    // A row without a hash gives null here, not an empty string.
    EXPECT_TRUE(chartSummaryJson(records[1]).value("remoteVersion"_L1).isNull());
    NetChartListItem tokyo = records[1];
    // The summary converts to UTC itself and does not rely on the parser having done so: 20:00 at
    // +09:00 becomes 11:00.
    tokyo.timestamp = QDateTime::fromString(u"2024-05-10T20:00:00+09:00"_s, Qt::ISODate);
    EXPECT_EQ(chartSummaryJson(tokyo).value("uploadedAtUtc"_L1).toString(), u"2024-05-10T11:00:00.000Z"_s);
}

TEST(ChartListParser, RefusesWholeRepliesOnlyWhenTheyAreNoArray)
{
    // Nested far deeper than Qt's JSON reader accepts; this has to end in the same refusal as
    // other broken text.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const struct {
        QByteArray body;
        bool refused;
    } cases[] = {
        { "[]", false },
        { R"({"error": "x"})", true },
        { R"([{"id": "a", "timestamp": "2024-05-01T00:00:00Z"})", true },
        { "", true },
        { "\"text\"", true },
        { deep, true },
        { R"([1, "two", null, [], {"id": "ok", "timestamp": "2024-05-01T00:00:00Z"}])", false },
    };
    for (const auto& c : cases) {
        QString message = u"untouched"_s;
        // Starts at -1 so that the 0 expected after a refusal must have been written by the
        // parser.
        qsizetype elements = -1;
        const NetChartList records = parseNetChartList(c.body, &message, &elements);
        EXPECT_EQ(message, c.refused ? u"Net returned an invalid chart list."_s : u"untouched"_s)
            << c.body.left(40).constData();
        if (c.refused) {
            EXPECT_TRUE(records.isEmpty());
            EXPECT_EQ(elements, 0);
        }
    }
    qsizetype elements = 0;
    const NetChartList mixed = parseNetChartList(
        R"([1, "two", null, [], {"id": "ok", "timestamp": "2024-05-01T00:00:00Z"}])", nullptr, &elements);
    // The count covers the array's elements before any are dropped: five here, of which one
    // becomes a record. The message pointer may be null.
    EXPECT_EQ(elements, 5);
    ASSERT_EQ(mixed.size(), 1);
    EXPECT_EQ(mixed[0].id, u"ok"_s);
}

// A number no double holds makes the JSON reader refuse the whole document;
// the rows read only strings, so such a number costs no row but its own when
// it stands where a string is needed.
TEST(ChartListParser, ANumberNoDoubleHoldsLeavesTheOtherRowsReadable)
{
    // Left without its closing brace so that each case can append one more member.
    const QByteArray a = R"({"id": "a", "timestamp": "2024-05-01T00:00:00Z")";
    // The title holds an escaped quote and then 1e999: inside a string these characters are text
    // and must come through unchanged.
    const QByteArray b = R"({"id": "b", "title": "x\"1e999", "timestamp": "2024-05-01T00:00:00Z"})";
    // The largest double is about 1.797e308, so 1.8e308 is just too big, while 1e-999 is too small
    // to be told from zero. Where such a number stands in a level, that level reads as empty;
    // where it stands as the id, the row is lost.
    const struct {
        QByteArray body;
        QStringList ids; // empty: refused
        QStringList levels; // of row "a"
    } cases[] = {
        { "[" + a + R"(, "downloads": 1e999}, )" + b + "]", { u"a"_s, u"b"_s }, {} },
        { "[" + a + R"(, "plays": -2E+400}, )" + b + "]", { u"a"_s, u"b"_s }, {} },
        { "[" + a + R"(, "rating": 1e-999}, )" + b + "]", { u"a"_s, u"b"_s }, {} },
        { "[" + a + R"(, "levels": ["12", 1.8e308, "13+"]}, )" + b + "]", { u"a"_s, u"b"_s },
            { u"12"_s, QString(), u"13+"_s } },
        { "[1e999, " + a + "}, " + b + "]", { u"a"_s, u"b"_s }, {} },
        { R"([{"id": 1e999, "timestamp": "2024-05-01T00:00:00Z"}, )" + b + "]", { u"b"_s }, {} },
        { "[" + a + R"(, "n": [1e999, {"m": -1e999}]}, )" + b + "]", { u"a"_s, u"b"_s }, {} },
        // Not numbers by the JSON grammar: still no list.
        { "[" + a + R"(, "n": 01e999}])", {}, {} },
        { "[" + a + R"(, "n": -}])", {}, {} },
        { "[" + a + R"(, "n": 1e999)", {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.constData());
        QString message;
        qsizetype elements = -1;
        const NetChartList records = parseNetChartList(c.body, &message, &elements);
        QStringList ids;
        for (const NetChartListItem& record : records)
            ids << record.id;
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(message.isEmpty(), !c.ids.isEmpty()) << message.toStdString();
        if (!c.ids.isEmpty()) {
            // Both rows count as elements even in the case where the bad id leaves only row "b".
            EXPECT_GE(elements, 2);
        }
        // first() and last() need a list that is not empty, and the values below only make sense
        // for the expected rows.
        if (ids == c.ids && !ids.isEmpty()) {
            // Row "b" is last in every accepted case.
            EXPECT_EQ(records.last().title, u"x\"1e999"_s);
            EXPECT_EQ(records.first().levels, c.levels);
        }
    }
}

// A row a summary could not hold would fail every page of its query: dropped and counted instead.
TEST(ChartListParser, DropsMalformedAndHostileRows)
{
    // Takes the object by value, so each case changes its own copy.
    const auto with = [](QJsonObject object, const QString& key, const QJsonValue& value) {
        object.insert(key, value);
        return object;
    };
    // The arrays are built first because a table entry cannot hold a loop; 65 levels and 257 tags
    // are each too many for a row.
    QJsonArray tooManyLevels;
    for (int i = 0; i < 65; ++i)
        tooManyLevels.append(u"1"_s);
    QJsonArray tooManyTags;
    for (int i = 0; i < 257; ++i)
        tooManyTags.append(QString::number(i));
    // Most cases come in pairs around a limit. The title limit counts characters and not UTF-16
    // units: 4096 emoji take 8192 units and are still kept. Time is judged after conversion to
    // UTC: 01:00 at +01:00 on the first day of year 1 is midnight and kept, while 00:30 falls on
    // the day before and is dropped.
    const struct {
        const char* name;
        QJsonObject element;
        bool kept;
    } cases[] = {
        { "plain", chart(u"abc"_s), true },
        { "id with every allowed sign", chart(u"A0_.:-z"_s), true },
        { "id of 128", chart(QString(128, u'x')), true },
        { "numeric id", with(chart(u"x"_s), u"id"_s, 42), false },
        { "empty id", chart(QString()), false },
        { "id with a slash", chart(u"a/b"_s), false },
        { "id of 129", chart(QString(129, u'x')), false },
        { "id starting with a dot", chart(u".abc"_s), false },
        { "id with a line feed", chart(u"abc\n"_s), false },
        { "no timestamp", with(chart(u"x"_s), u"timestamp"_s, QJsonValue()), false },
        { "numeric timestamp", with(chart(u"x"_s), u"timestamp"_s, 1714521600), false },
        { "no date-time", chart(u"x"_s, u"yesterday"_s), false },
        { "year 1 in UTC", chart(u"x"_s, u"0001-01-01T01:00:00+01:00"_s), true },
        { "before year 1 in UTC", chart(u"x"_s, u"0001-01-01T00:30:00+01:00"_s), false },
        { "title of 4096", with(chart(u"x"_s), u"title"_s, QString(4096, u't')), true },
        { "title of 4096 astral characters", with(chart(u"x"_s), u"title"_s, QString(4096, u't').replace(u't', u"😀"_s)),
            true },
        { "title of 4097", with(chart(u"x"_s), u"title"_s, QString(4097, u't')), false },
        { "uploader of 4097", with(chart(u"x"_s), u"uploader"_s, QString(4097, u'u')), false },
        { "65 levels", with(chart(u"x"_s), u"levels"_s, tooManyLevels), false },
        { "a level of 33", with(chart(u"x"_s), u"levels"_s, QJsonArray { QString(33, u'1') }), false },
        { "257 tags", with(chart(u"x"_s), u"tags"_s, tooManyTags), false },
        { "a tag of 257", with(chart(u"x"_s), u"publicTags"_s, QJsonArray { QString(257, u'g') }), false },
    };
    for (const auto& c : cases) {
        const NetChartList records = parseNetChartList(listOf({ c.element }));
        // The name goes into the failure text, since all cases share this line.
        EXPECT_EQ(records.size(), c.kept ? 1 : 0) << c.name;
    }
}

namespace {

// How the tags were merged before they were told apart by a set: a linear
// search of the list with the case-insensitive comparison, for each entry.
QStringList mergedByLinearSearch(const QStringList& publicTags, const QStringList& tags)
{
    // The public tags go in unchecked, duplicates included; only the entries of `tags` are
    // compared.
    QStringList merged = publicTags;
    for (const QString& entry : tags) {
        const QString tag = entry.trimmed();
        // The first spelling met is the one kept; a later one that differs only in case is left
        // out.
        if (!tag.isEmpty() && !merged.contains(tag, Qt::CaseInsensitive))
            merged.append(tag);
    }
    return merged;
}

QJsonObject chartWithTags(const QString& id, const QStringList& publicTags, const QStringList& tags)
{
    QJsonObject object = chart(id);
    object.insert(u"publicTags"_s, QJsonArray::fromStringList(publicTags));
    object.insert(u"tags"_s, QJsonArray::fromStringList(tags));
    return object;
}

} // namespace

// Every character with another case, next to its upper, lower and folded
// forms, and words that case and fold apart: the merge keeps exactly what the
// case-insensitive comparison keeps.
TEST(ChartListParser, MergesTagsAsTheCaseInsensitiveComparisonDoes)
{
    QStringList cased;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are halves of a UTF-16 pair and no characters of their own.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        // One changed form is enough, as some characters change in only one of the three.
        if (one.toUpper() != one || one.toLower() != one || one.toCaseFolded() != one)
            cased.append(one);
    }
    ASSERT_GT(cased.size(), 2000);
    QList<std::pair<QStringList, QStringList>> rows; // public tags, tags
    // Sixty characters in four forms make 240 tags, so even with one public tag a row stays under
    // the limit of 256 and is not dropped.
    for (qsizetype first = 0; first < cased.size(); first += 60) {
        QStringList tags;
        // The padded form must be trimmed before it is compared, or it would count as a new tag.
        for (const QString& one : cased.mid(first, 60))
            tags << one.toCaseFolded() << one.toUpper() << u" %1 "_s.arg(one) << one.toLower();
        // Every second row also starts with a public tag, so merging into an empty and into a
        // filled list are both covered.
        rows.append({ first % 120 == 0 ? QStringList { cased[first].toUpper() } : QStringList(), tags });
    }
    // Words on which case mappings disagree. Unicode folds the Kelvin sign to k, the Ohm sign to ω
    // and the long s to s, while ß in upper case becomes the two letters SS. The linear search
    // decides which of these count as equal.
    rows.append({ { u"Straße"_s, u"straße"_s },
        { u"STRASSE"_s, u"strasse"_s, u"STRAẞE"_s, u"ǅemal"_s, u"ǆemal"_s, u"Ǆemal"_s, u"\u212Aelvin"_s, u"kelvin"_s,
            u"\u2126m"_s, u"ωm"_s, u"ſun"_s, u"Sun"_s, u"İstanbul"_s, u"istanbul"_s, u"ıstanbul"_s, u"𐐀𐐁"_s, u"𐐨𐐩"_s,
            u"Σίσυφος"_s, u"σίσυφοσ"_s, u"ΣΊΣΥΦΟΣ"_s } });
    QJsonArray elements;
    for (qsizetype i = 0; i < rows.size(); ++i)
        elements.append(chartWithTags(u"c%1"_s.arg(i), rows[i].first, rows[i].second));
    const NetChartList records = parseNetChartList(listOf(elements));
    // With no row dropped, index i means the same row in both lists.
    ASSERT_EQ(records.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList expected = mergedByLinearSearch(rows[i].first, rows[i].second);
        // A longer result would have cost the row its place, and the comparison below would be
        // meaningless.
        ASSERT_LE(expected.size(), 256);
        EXPECT_EQ(records[i].tags, expected) << "row " << i << ": " << rows[i].second.join(u' ').toStdString();
    }
}

// A row past the tag limit is dropped, so its other tags are not merged: a
// reply of one row of 100,000 distinct tags once took most of a minute on the
// interface thread.
TEST(ChartListParser, StopsMergingTheTagsOfARowPastTheLimit)
{
    QStringList distinct;
    QStringList cases;
    for (int i = 0; i < 100000; ++i) {
        distinct.append(u"tag%1"_s.arg(i));
        // The numbers repeat after 200 entries, so the 100,000 entries merge to the first 200.
        cases.append(i % 2 ? u"tag%1"_s.arg(i % 200) : u"TAG%1"_s.arg(i % 200));
    }
    // Exactly as many tags as a row may have: one more new tag drops the row, while any number of
    // repeats does not.
    const QStringList first256 = distinct.mid(0, 256);
    const struct {
        const char* name;
        QJsonObject row;
        bool kept;
    } rows[] = {
        { "100,000 distinct tags", chartWithTags(u"flood"_s, {}, distinct), false },
        { "256 public tags and 100,000 more", chartWithTags(u"public"_s, first256, distinct.mid(256)), false },
        { "256 public tags and their case variants",
            chartWithTags(u"variants"_s, first256, first256.join(u'\n').toUpper().split(u'\n')), true },
        { "200 tags in 100,000 case variants", chartWithTags(u"cases"_s, {}, cases), true },
    };
    QJsonArray elements;
    for (const auto& row : rows)
        elements.append(row.row);
    const QByteArray body = listOf(elements);
    // Parsing runs on another thread so that the wait can give up after ten seconds. The lambda
    // holds its own copy of the body. After a timeout the test still ends only when the parse
    // does, because the destructor of a future from std::async waits for it.
    auto parsing = std::async(std::launch::async, [body] { return parseNetChartList(body); });
    ASSERT_EQ(parsing.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "parsing took 10 s or more";
    const NetChartList records = parsing.get();
    QStringList kept;
    for (const NetChartListItem& record : records)
        kept.append(record.id);
    QStringList expected;
    for (const auto& row : rows) {
        if (row.kept)
            expected.append(row.row.value("id"_L1).toString());
    }
    EXPECT_EQ(kept, expected);
    // Fatal, as the two lines below index the records.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].tags, first256);
    // Each tag keeps the spelling and the place of its first appearance.
    EXPECT_EQ(records[1].tags, cases.mid(0, 200));
}

// Words of one to nine characters with other cases, ASCII and not, from
// the other planes too, in upper, lower, folded and mixed cases and padded
// with spaces of many kinds: the merge keeps exactly what the
// case-insensitive comparison keeps, however the characters fall into the
// blocks it folds together.
TEST(ChartListParser, MergesLongerTagsAsTheCaseInsensitiveComparisonDoes)
{
    QStringList cased;
    for (char32_t c = 0; c <= 0x1E943; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString one = QString::fromUcs4(&c, 1);
        if (one.toUpper() != one || one.toLower() != one || one.toCaseFolded() != one)
            cased.append(one);
    }
    ASSERT_GT(cased.size(), 2000);
    // QString::trimmed strips all of these, so spaces outside ASCII must go from both ends as
    // well.
    const QStringList spaces = { u" "_s, u"\t"_s, u"\u00A0"_s, u"\u1680"_s, u"\u2003"_s, u"\u3000"_s, u"\u2028"_s };
    // Around the spaces, letters that fold into ASCII, a lone surrogate.
    const QStringList letters = { u"\u00A1"_s, u"\u167F"_s, u"k"_s, u"\u212A"_s, u"s"_s, u"\u017F"_s,
        QString(QChar(0xD800)), QString(QChar(0xDC00)) };
    // The seed is fixed and the standard defines this generator's numbers, so each run gets the
    // same words. `pick` reduces them with a plain remainder, since the library's distributions
    // may differ between implementations.
    std::mt19937 random(7);
    const auto pick = [&](qsizetype n) { return qsizetype(random() % quint32(n)); };
    QList<QStringList> rows;
    for (int r = 0; r < 60; ++r) {
        QStringList tags;
        // Each word adds four variants of three entries, so twenty words fill a row with 240.
        while (tags.size() < 240) {
            QString word;
            // About one piece in four comes from `letters`, the rest from `cased`, which keeps the
            // unusual neighbours frequent.
            for (qsizetype n = 1 + pick(9); n > 0; --n)
                word += pick(4) == 0 ? letters.at(pick(letters.size())) : cased.at(pick(cased.size()));
            for (const QString& variant : { word, word.toUpper(), word.toLower(), word.toCaseFolded() }) {
                QString mixed;
                // This walks UTF-16 units: the halves of a surrogate pair have no case of their
                // own and pass through unchanged, so characters of the other planes stay whole.
                for (qsizetype k = 0; k < variant.size(); ++k)
                    mixed += pick(2) ? variant.at(k).toUpper() : variant.at(k).toLower();
                // The variant as it is, then the mixed form, bare one time in three and otherwise
                // with a space in front, then the mixed form with a space behind.
                tags << variant << (pick(3) == 0 ? mixed : spaces.at(pick(spaces.size())) + mixed)
                     << mixed + spaces.at(pick(spaces.size()));
            }
        }
        rows.append(tags);
    }
    QJsonArray elements;
    for (qsizetype i = 0; i < rows.size(); ++i)
        elements.append(chartWithTags(u"c%1"_s.arg(i), {}, rows[i]));
    const NetChartList records = parseNetChartList(listOf(elements));
    qsizetype kept = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList expected = mergedByLinearSearch({}, rows[i]);
        if (expected.size() > 256)
            continue;
        // `kept` is also the index into the records, which hold only the rows the parser kept.
        ASSERT_LT(kept, records.size());
        // The id shows that the record belongs to row i before its tags are compared.
        EXPECT_EQ(records[kept].id, u"c%1"_s.arg(i));
        EXPECT_EQ(records[kept].tags, expected) << "row " << i;
        ++kept;
    }
    EXPECT_EQ(records.size(), kept);
    EXPECT_GT(kept, 40);
}

// A reply of 16 MiB of 200 tags over and over in ever other letter cases
// parses within twice the time its JSON takes alone: the merge costs each
// entry no more than the JSON parse of it. The least of several interleaved
// runs of each is compared, on this thread's clock.
TEST(ChartListParser, MergesAFloodOfCaseVariantsWithinTheTimeOfItsJson)
{
    // Qt's JSON reader is always optimised; the comparison means nothing against an unoptimised parser.
    if (!vorlane::test::optimisedBuild())
        GTEST_SKIP() << "a bound on time of an optimised build; this build is not optimised";
    QJsonArray tags;
    for (int i = 0; i < 1300000; ++i) {
        QString tag = u"word%1tag"_s.arg(i % 200);
        for (qsizetype k = 0; k < tag.size(); ++k) {
            // Bit k of i / 200 puts character k into upper case. For i = 600 that is 3, binary 11,
            // so "word0tag" becomes "WOrd0tag"; a bit that meets a digit changes nothing.
            if ((i / 200) >> (k % 20) & 1)
                tag[k] = tag[k].toUpper();
        }
        tags.append(tag);
    }
    const QByteArray body = listOf(QJsonArray {
        QJsonObject { { u"id"_s, u"flood"_s }, { u"timestamp"_s, u"2024-05-01T10:20:30Z"_s }, { u"tags"_s, tags } } });
    // 15 << 20 is 15 MiB: a much smaller body would make the times too short to compare.
    ASSERT_GT(body.size(), 15 << 20);
    // Processor time of this thread, so waiting for other processes does not count.
    const auto threadSeconds = [] {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    };
    // Infinity lets the first round's time win the comparison with std::min.
    double json = std::numeric_limits<double>::infinity();
    double parse = json;
    for (int round = 0; round < 5; ++round) {
        double start = threadSeconds();
        bool isArray = false;
        {
            // The inner block destroys the document before the clock is read, so freeing it counts
            // in the JSON time.
            const QJsonDocument document = QJsonDocument::fromJson(body);
            isArray = document.isArray();
        }
        // Disturbances only ever add time, so the least of the five rounds comes closest to the
        // true cost.
        json = std::min(json, threadSeconds() - start);
        ASSERT_TRUE(isArray);
        start = threadSeconds();
        const NetChartList records = parseNetChartList(body);
        parse = std::min(parse, threadSeconds() - start);
        ASSERT_EQ(records.size(), 1);
        // All 1,300,000 entries must fall back to 200 tags, or the time would be that of a merge
        // that did not do its work.
        ASSERT_EQ(records[0].tags.size(), 200);
    }
    EXPECT_LT(parse, 2 * json) << "JSON " << json * 1e3 << " ms, parse " << parse * 1e3 << " ms";
}
