/*
 * Checks how typed text and a record list become suggestions. The table goes through
 * buildQuerySuggestions and flattens the JSON it returns to one line per entry, so kind, label,
 * value and order are compared at once. The second test drives offerSuggestion on a state of its
 * own, to look at lists and keys that the JSON doesn't show.
 */
#include "net/chartlist/QuerySuggestions.h"

#include <QJsonObject>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace vorlane::net;
using namespace Qt::StringLiterals;

namespace {

NetChartListItem chart(const QString& title, const QString& artist = {}, const QString& uploader = {},
    const QStringList& tags = {}, const QString& designer = {})
{
    NetChartListItem item;
    item.id = title;
    item.title = title;
    item.artist = artist;
    item.designer = designer;
    item.uploader = uploader;
    item.tags = tags;
    return item;
}

QStringList described(const QJsonArray& suggestions)
{
    QStringList out;
    for (const QJsonValue& v : suggestions) {
        const QJsonObject o = v.toObject();
        out << o.value("kind"_L1).toString() + u'|' + o.value("label"_L1).toString() + u'|'
                + o.value("value"_L1).toString();
    }
    return out;
}

} // namespace

TEST(QuerySuggestions, Table)
{
    NetChartList nineTitles;
    // The artist, uploader and tag repeat in all nine records but are suggested once each. They
    // take three of the eight places, which leaves room for five titles.
    for (int i = 1; i <= 9; ++i)
        nineTitles << chart(u"Star %1"_s.arg(i), u"Star artist"_s, u"Star uploader"_s, { u"Star tag"_s });
    NetChartList threeAndTen;
    for (int i = 1; i <= 10; ++i)
        threeAndTen << chart(u"A star %1"_s.arg(i));
    // The titles that begin with star are spread among the ten that merely contain it, so a result
    // in record order would fail: prefix matches come first, then the others until eight are
    // reached.
    threeAndTen.insert(4, chart(u"Star one"_s));
    threeAndTen.insert(7, chart(u"Star two"_s));
    threeAndTen.append(chart(u"Star three"_s));

    const struct {
        const char* name;
        QString text;
        NetChartList records;
        // Kinds don't block each other: FOO as a title and Foo as an artist both stay, while foo
        // as a second title is dropped. A typed uploader or tag prefix limits the result to that
        // kind.
        QStringList expected;
    } cases[] = {
        { "no records", u"abc"_s, {}, {} },
        { "blank needle after the prefix", u"uploader:   "_s, { chart(u"x"_s, {}, u"Bob"_s) }, {} },
        { "title equal to an artist, twice, in two cases", u"foo"_s,
            { chart(u"FOO"_s, u"Foo"_s), chart(u"foo"_s, u"foo bar"_s) },
            { u"title|FOO|FOO"_s, u"artist|Foo|Foo"_s, u"artist|foo bar|foo bar"_s } },
        { "uploader mode in capitals", u"UPLOADER: bo"_s,
            { chart(u"Bob song"_s, u"Bo"_s, u" Bob "_s, { u"bob tag"_s }), chart(u"x"_s, {}, u"Jimbo"_s) },
            { u"uploader|Bob|uploader:Bob"_s, u"uploader|Jimbo|uploader:Jimbo"_s } },
        { "tag mode", u"Tag:fest"_s,
            { chart(u"Fest song"_s, {}, u"fest uploader"_s, { u" Festival "_s, u"Summer fest"_s }) },
            { u"tag|Festival|tag:Festival"_s, u"tag|Summer fest|tag:Summer fest"_s } },
        { "nine titles beginning with the needle: the first eight", u"star"_s, nineTitles,
            { u"title|Star 1|Star 1"_s, u"artist|Star artist|Star artist"_s,
                u"uploader|Star uploader|uploader:Star uploader"_s, u"tag|Star tag|tag:Star tag"_s,
                u"title|Star 2|Star 2"_s, u"title|Star 3|Star 3"_s, u"title|Star 4|Star 4"_s,
                u"title|Star 5|Star 5"_s } },
        { "three prefix labels and ten that contain", u"star"_s, threeAndTen,
            { u"title|Star one|Star one"_s, u"title|Star two|Star two"_s, u"title|Star three|Star three"_s,
                u"title|A star 1|A star 1"_s, u"title|A star 2|A star 2"_s, u"title|A star 3|A star 3"_s,
                u"title|A star 4|A star 4"_s, u"title|A star 5|A star 5"_s } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(described(buildQuerySuggestions(c.text, c.records)), c.expected) << c.name;
}

// A candidate dropped from a full list does not take its key, so it is not blocked elsewhere.
TEST(QuerySuggestions, AFullListTakesNoKey)
{
    SuggestionState state;
    state.needle = u"s"_s;
    // These labels contain the needle without beginning with it, and fill that list to its limit
    // of eight.
    for (int i = 0; i < 8; ++i)
        offerSuggestion(state, u"title"_s, u"x s%1"_s.arg(i), {});
    offerSuggestion(state, u"title"_s, u"x s8"_s, {});
    EXPECT_EQ(state.containsList.size(), 8);
    EXPECT_FALSE(state.keys.contains(u"title"_s + QChar(u'\0') + u"x s8"_s));
    offerSuggestion(state, u"title"_s, u"s0 X"_s, {});
    // The prefix list has room of its own. S0 x differs from s0 X in case alone, so it counts as a
    // repeat.
    offerSuggestion(state, u"title"_s, u"S0 x"_s, {});
    EXPECT_EQ(state.prefixList.size(), 1);
}
