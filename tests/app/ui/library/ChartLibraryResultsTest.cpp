/*
 * Checks the list model that filters a library's songs by text and difficulty and offers them as
 * rows. Tests hand over song maps with setSongs(), change the filter with setFilter() and read the
 * titles back through the row data. Filter changes must insert and remove single rows, while new
 * songs reset the model. Several tests apply filters one after another to the same object, so each
 * outcome also depends on the rows that the previous filter left.
 */
#include "app/ui/library/ChartLibraryResults.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QUrl>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// Makes a song map with the fields that the filter might look at. The folder name and the level
// 13+ are there as bait: searches for them must find nothing.
QVariantMap song(const QString& title, const QString& artist, const QString& songId, const QList<int>& ids,
    const QString& variant = QString())
{
    QVariantList difficulties;
    for (const int id : ids)
        difficulties.append(QVariantMap { { u"id"_s, id }, { u"level"_s, u"13+"_s } });
    return { { u"title"_s, title }, { u"artist"_s, artist }, { u"songId"_s, songId }, { u"variant"_s, variant },
        { u"folder"_s, u"folder_"_s + title }, { u"difficulties"_s, difficulties } };
}

// Reads through data(), as a view would, not through songs(). The first role after Qt::UserRole
// holds the whole song map.
QStringList titles(const ChartLibraryResults& results)
{
    QStringList shown;
    for (int row = 0; row < results.rowCount(); ++row)
        shown.append(results.data(results.index(row), Qt::UserRole + 1).toMap().value(u"title"_s).toString());
    return shown;
}

} // namespace

TEST(ChartLibraryResultsTest, QueryAndDifficultiesSelectInTheLibrarysOrder)
{
    ChartLibraryResults results;
    // Checks every row removal and insertion the filter changes announce.
    QAbstractItemModelTester tester(&results, QAbstractItemModelTester::FailureReportingMode::Fatal);
    results.setSongs({ song(u"Aria"_s, u"Nobody"_s, QString(), {}), song(u"Song 1"_s, u"Blue"_s, u"000007"_s, { 2 }),
        song(u"song 2"_s, u"Red"_s, QString(), { 1, 2 }, u"alt-x"_s),
        song(u"Song 10"_s, u"Green Band"_s, u"000042"_s, { 3, 5 }) });
    // Among several chosen difficulties one match is enough: { 1, 3 } accepts song 2, which has 1
    // and 2. The text and the difficulties must both fit, so "song" with { 4 } finds nothing. The
    // query "10green" would match if title "Song 10" and artist "Green Band" were simply joined.
    const struct {
        const char16_t* query;
        QList<int> difficulties;
        QStringList expected;
    } cases[] = {
        { u"", {}, { u"Aria"_s, u"Song 1"_s, u"song 2"_s, u"Song 10"_s } },
        { u"  SONG 1 ", {}, { u"Song 1"_s, u"Song 10"_s } }, // trimmed, any case
        { u"0004", {}, { u"Song 10"_s } }, // the song id
        { u"green", {}, { u"Song 10"_s } }, // the artist
        { u"alt", {}, { u"song 2"_s } }, // the variant
        { u"10green", {}, {} }, // never across two fields
        { u"13+", {}, {} }, // levels are not searched
        { u"folder", {}, {} }, // nor the folder name
        { u"", { 5, 3 }, { u"Song 10"_s } },
        { u"", { 2 }, { u"Song 1"_s, u"song 2"_s } },
        { u"song", { 4 }, {} },
        { u"song 2", { 1, 3 }, { u"song 2"_s } },
    };
    // The filter is not cleared between cases, so the tester sees rows leave and return in many
    // combinations.
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.query).toStdString());
        results.setFilter(QString::fromUtf16(c.query), c.difficulties);
        EXPECT_EQ(titles(results), c.expected);
        EXPECT_EQ(results.count(), c.expected.size());
        EXPECT_EQ(results.songs().size(), c.expected.size());
    }

    // A song shown before and after a change keeps its row object; only the others go and come.
    results.setFilter(QString(), {});
    // A persistent index follows its row through insertions and removals, but a model reset would
    // invalidate it.
    const QPersistentModelIndex kept(results.index(3)); // "Song 10"
    QSignalSpy resets(&results, &QAbstractItemModel::modelReset);
    results.setFilter(u"song 1"_s, {});
    ASSERT_TRUE(kept.isValid());
    // "song 1" keeps Song 1 and Song 10, so Song 10 moves from row 3 to row 1.
    EXPECT_EQ(kept.row(), 1);
    EXPECT_EQ(resets.size(), 0);
}

TEST(ChartLibraryResultsTest, AQueryThatExtendsThePreviousOneNarrowsItsRowsAndAWiderOneBringsSongsBack)
{
    ChartLibraryResults results;
    QAbstractItemModelTester tester(&results, QAbstractItemModelTester::FailureReportingMode::Fatal);
    results.setSongs({ song(u"Song 1"_s, u"Blue"_s, QString(), { 2 }), song(u"Song 12"_s, u"Red"_s, QString(), { 3 }),
        song(u"Song 21"_s, u"Blue"_s, QString(), { 2 }), song(u"Song 120"_s, u"Red"_s, QString(), { 2 }) });
    // The order of the steps matters. At "song 2" the only row left is Song 120, so narrowing the
    // shown rows would lose Song 21. Likewise, widening the difficulties from { 2 } to { 2, 3 }
    // under the same query must bring back Song 12, which has only difficulty 3.
    const struct {
        const char16_t* query;
        QList<int> difficulties;
        QStringList expected;
    } steps[] = {
        { u"song 1", {}, { u"Song 1"_s, u"Song 12"_s, u"Song 120"_s } },
        { u"song 12", {}, { u"Song 12"_s, u"Song 120"_s } }, // extends: the rows shown narrow
        { u"song 120", {}, { u"Song 120"_s } },
        { u"song 2", {}, { u"Song 21"_s } }, // no longer an extension: every song again
        { u"", { 2 }, { u"Song 1"_s, u"Song 21"_s, u"Song 120"_s } },
        { u"song 1", { 2 }, { u"Song 1"_s, u"Song 120"_s } }, // narrows under the same difficulties
        { u"song 1", { 2, 3 }, { u"Song 1"_s, u"Song 12"_s, u"Song 120"_s } }, // a wider filter, same query
        { u"song 12", { 3 }, { u"Song 12"_s } }, // an extension under another filter looks at every song
        { u"song 12", {}, { u"Song 12"_s, u"Song 120"_s } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QString::fromUtf16(step.query).toStdString());
        results.setFilter(QString::fromUtf16(step.query), step.difficulties);
        EXPECT_EQ(titles(results), step.expected);
    }
}

// What a row binds to comes ready from the model, per shown row.
TEST(ChartLibraryResultsTest, RowsCarryWhatTheyShowAsRoles)
{
    ChartLibraryResults results;
    // The blanks around the artist stay in the map, and the role is expected to trim them.
    QVariantMap first = song(u"Song A"_s, u"  Band  "_s, QString(), {}, u"alt"_s);
    first.insert(u"chart"_s, QUrl::fromLocalFile(u"/lib/a/maidata.txt"_s));
    first.insert(u"pathKey"_s, u"/lib/a/maidata.txt"_s);
    first.insert(u"coverKey"_s, u"L2xpYi9h"_s);
    // Replaces the empty difficulty list that song() put in. One level is blank and the other is
    // padded, to reach both ways of making a badge label.
    first.insert(u"difficulties"_s,
        QVariantList { QVariantMap { { u"id"_s, 3 }, { u"shortName"_s, u"ADV"_s }, { u"level"_s, u" "_s } },
            QVariantMap { { u"id"_s, 5 }, { u"shortName"_s, u"MAS"_s }, { u"level"_s, u" 13+ "_s } } });
    // The wanted song is second in the library but first among the rows, so a role that used the
    // row number on the unfiltered list would answer for "Other".
    results.setSongs({ song(u"Other"_s, u"X"_s, QString(), { 1 }), first });
    results.setFilter(u"song a"_s, {});
    ASSERT_EQ(results.rowCount(), 1);
    const QHash<int, QByteArray> names = results.roleNames();
    // Looks the role number up by its name, so the test does not depend on how the roles are
    // numbered. An unknown name gives -1 and is reported.
    const auto role = [&](const char* name) {
        const int found = names.key(QByteArray(name), -1);
        EXPECT_NE(found, -1) << name;
        return results.data(results.index(0), found);
    };
    EXPECT_EQ(role("title").toString(), u"Song A"_s);
    EXPECT_EQ(role("artist").toString(), u"Band"_s);
    EXPECT_EQ(role("variant").toString(), u"alt"_s);
    EXPECT_EQ(role("chart").toUrl(), QUrl::fromLocalFile(u"/lib/a/maidata.txt"_s));
    EXPECT_EQ(role("pathKey").toString(), u"/lib/a/maidata.txt"_s);
    EXPECT_EQ(role("coverKey").toString(), u"L2xpYi9h"_s);
    EXPECT_EQ(role("difficultyIds").toList(), (QVariantList { 3, 5 }));
    // The level trimmed, else the short name.
    EXPECT_EQ(role("badgeLabels").toStringList(), (QStringList { u"ADV"_s, u"13+"_s }));
    EXPECT_EQ(role("modelData").toMap().value(u"title"_s).toString(), u"Song A"_s);
}

TEST(ChartLibraryResultsTest, NewSongsKeepTheFilterAndRowsAnswerOnlyInRange)
{
    ChartLibraryResults results;
    // The filter is set while there are no songs and must apply to those that arrive later. The
    // spies come afterwards, so they count only what follows.
    results.setFilter(u"song"_s, {});
    QSignalSpy counts(&results, &ChartLibraryResults::countChanged);
    QSignalSpy resets(&results, &QAbstractItemModel::modelReset);
    results.setSongs({ song(u"Song A"_s, u"X"_s, QString(), { 1 }), song(u"Other"_s, u"Y"_s, QString(), { 1 }) });
    EXPECT_EQ(titles(results), QStringList { u"Song A"_s });
    // The count went from 0 to 1: it is the number of rows shown, not of songs given.
    EXPECT_EQ(counts.size(), 1);
    EXPECT_EQ(resets.size(), 1);
    // An unchanged filter does nothing.
    results.setFilter(u" SONG "_s, {});
    // " SONG " equals the current query after trimming and ignoring case, so the rows are left
    // alone.
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(results.get(0).value(u"title"_s).toString(), u"Song A"_s);
    // One row is shown, so 1 is just past the end. Both this and a negative row give an empty map.
    EXPECT_TRUE(results.get(1).isEmpty());
    EXPECT_TRUE(results.get(-1).isEmpty());
    EXPECT_FALSE(results.data(results.index(0), Qt::DisplayRole).isValid());
    EXPECT_EQ(results.roleNames().value(Qt::UserRole + 1), QByteArray("modelData"));
    results.setSongs({});
    EXPECT_EQ(results.rowCount(), 0);
    // The second change is the count falling from 1 to 0.
    EXPECT_EQ(counts.size(), 2);
}
