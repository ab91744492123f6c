/*
 * Runs the chart library page over a temporary folder of small chart files and checks listing,
 * filtering, searching, keyboard use, menus and the change of folder. A test calls create(), which
 * stores the folder in the preferences, builds the page, finds its model and waits for the scan to
 * end. It then acts through the harness and compares three views of the result: the songs the
 * model passes, the row items that show them, and the requests the page has recorded. A request is
 * the chart's URL, a space and the difficulty, where 0 stands for no preference.
 */
#include "QmlHarness.h"

#include "app/ui/library/ChartLibraryCoverProvider.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "ChartSession.h"
#include "support/PlacedItems.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// Missing parent folders are created first. The file is closed when the function returns, so its
// text is on disk before a scan begins. A failed assertion leaves this function only, not the test
// that called it.
void writeText(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// The page over the real library model and cover provider, on a library
// folder that the test writes; the process runs under the C locale.
class ChartLibraryPageTest : public QmlTest {
protected:
    // The songs are chosen for their differences. Folder a has an empty level for difficulty 3 and
    // a short id, b has a title in lower case, c has a single difficulty, Aria has neither title
    // nor difficulties, and e has no chart file and must not be counted.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        qml.window().resize(340, 700);
        // The provider has to be known to the engine before create() loads a page that asks for
        // covers.
        vorlane::ui::registerChartLibraryCoverProvider(qml.engine());
        library = folder.filePath(u"library"_s);
        writeText(library + u"/a/maidata.txt"_s,
            u"&title=Song 10\n&artist=Band\n&shortid=42\n&lv_3=\n&inote_3=1,\nE\n&lv_5=13+\n&inote_5=1,\nE\n"_s);
        writeText(library + u"/b/maidata.txt"_s,
            u"&title=song 2\n&artist=Band\n&lv_1=2\n&inote_1=1,\nE\n&lv_2=4\n&inote_2=1,\nE\n"_s);
        writeText(library + u"/c/maidata.txt"_s, u"&title=Song 1\n&artist=Other\n&lv_4=9\n&inote_4=1,\nE\n"_s);
        writeText(library + u"/Aria/maidata.txt"_s, u"&artist=Nobody\n"_s);
        QDir().mkpath(library + u"/e"_s);
    }

    // The nested object is a copy, so it is changed and then inserted again, which keeps the other
    // preferences as they were. An empty path removes the key instead of storing an empty text.
    void storeDirectory(const QString& path)
    {
        vorlane::app_preferences::updatePreferencesDocument([&path](QJsonObject& document) {
            QJsonObject app = document.value("app"_L1).toObject();
            if (path.isEmpty())
                app.remove("chart_library_directory"_L1);
            else
                app.insert("chart_library_directory"_L1, path);
            document.insert("app"_L1, app);
        });
    }

    // The page is not handed the directory, so the preference has to be written before the page is
    // created. The function can be called again within a test: it replaces page and model, and the
    // caller deletes the old page first.
    void create(const QString& directory, const QString& activeChart = {})
    {
        storeDirectory(directory);
        page = qml.create("ChartLibraryPage { anchors.fill: parent; activeChartPath: \"" + activeChart.toUtf8()
            + "\"\n  property var requests: []; property var folders: []\n"
              "  onChartRequested: function(chart, d) { requests = requests.concat([chart.toString() + \" \" + d]) }\n"
              "  onChartFolderRequested: function(chart) { folders = folders.concat([chart.toString()]) } }");
        ASSERT_TRUE(page);
        for (QObject* child : page->children()) {
            // Matching a part of the class name also accepts a name with a namespace in front of
            // it.
            if (QByteArray(child->metaObject()->className()).contains("ChartLibraryModel"))
                model = child;
        }
        ASSERT_TRUE(model);
        if (!directory.isEmpty()) {
            // The wait is skipped without a directory, since there is then nothing to scan.
            ASSERT_TRUE(qml.waitUntil([&] { return !model->property("scanning").toBool(); }, 10000));
        }
        qml.settle(50);
    }

    QQuickItem* item(const char* name) const { return childItem(page, name); }
    QQuickItem* list() const { return item("chartLibrarySongList"); }
    // The song's row once the list shows it.
    QQuickItem* rowAt(int index) const { return vorlane::test::listEntry(list(), index); }
    // These titles come from the model's filtered songs and not from the row items, so a test that
    // is about what a row displays has to look at rowAt() as well.
    QStringList rows() const
    {
        QStringList titles;
        for (const QVariant& song : shownSongs())
            titles << song.toMap().value(u"title"_s).toString();
        return titles;
    }
    QVariantList shownSongs() const
    {
        QVariantList songs;
        QMetaObject::invokeMethod(model, "filteredSongs", Q_RETURN_ARG(QVariantList, songs));
        return songs;
    }
    QStringList requests() const { return page->property("requests").toStringList(); }
    // Builds the URL text in the form the page's handlers record, so that requests can be compared
    // as plain strings.
    QString chartOf(const char* folderName) const
    {
        return QUrl::fromLocalFile(library + u"/"_s + QLatin1String(folderName) + u"/maidata.txt"_s).toString();
    }
    QString text(const char* name) const { return item(name)->property("text").toString(); }
    int songIndex() const { return list()->property("songIndex").toInt(); }
    // The function is declared in QML with untyped parameters, which is why both arguments travel
    // as QVariant.
    void select(int id, bool on)
    {
        QMetaObject::invokeMethod(page, "setDifficultySelected", Q_ARG(QVariant, id), Q_ARG(QVariant, on));
        qml.settle();
    }
    // The old text is cleared directly and the new one typed as keys, which need the focus in the
    // field. An empty query therefore just clears the search.
    void type(const QString& query)
    {
        QQuickItem* search = item("chartLibrarySearch");
        search->setProperty("text", QString());
        search->forceActiveFocus();
        qml.typeText(query);
    }
    // Walks the visual tree depth first and keeps the visible badges in child order. For Song 10
    // that gives "ADV" and "13+", so first() and last() are the lowest and the highest difficulty.
    // Hidden items are passed over, since a row may hold badges it does not show at the moment.
    static QList<QQuickItem*> badges(QQuickItem* row)
    {
        QList<QQuickItem*> found;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->isVisible() && item->objectName().startsWith(u"chartLibrary"_s)
                && (item->objectName().endsWith(u"Badge"_s) || item->objectName().endsWith(u"CreateDifficulty"_s)))
                found.append(item);
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(row);
        return found;
    }
    static QStringList badgeTexts(QQuickItem* row)
    {
        QStringList texts;
        // The create badge is written as "+", so one list can describe songs with and without
        // difficulties.
        for (QQuickItem* badge : badges(row))
            texts << (badge->objectName() == u"chartLibraryCreateDifficulty"_s ? u"+"_s
                                                                               : badge->property("text").toString());
        return texts;
    }

    QTemporaryDir folder;
    QString library;
    QQuickItem* page = nullptr;
    QObject* model = nullptr;
};

} // namespace

TEST_F(ChartLibraryPageTest, RowsFollowTheModelsOrderUnderTheCLocaleWithTheirBadges)
{
    // The expected order and texts below belong to the C locale, so a run under another one stops
    // here with a clear reason.
    ASSERT_STREQ(qgetenv("LC_ALL").constData(), "C") << "CTest runs these cases under the C locale";
    ASSERT_EQ(QLocale::system().name(), u"C"_s);
    create(library);
    // Digits are compared as numbers and case is ignored. A plain comparison of characters would
    // give "Song 1", "Song 10", "song 2". Aria has no title in its file and takes the name of its
    // folder.
    EXPECT_EQ(rows(), (QStringList { u"Aria"_s, u"Song 1"_s, u"song 2"_s, u"Song 10"_s }));
    EXPECT_EQ(text("chartLibraryResultCount"), u"4 / 4 songs"_s);
    EXPECT_FALSE(item("chartLibraryEmptyState")->isVisible());
    // The last row shows "ADV" because its difficulty 3 has notes but an empty level, so the badge
    // falls back to a short name.
    const struct {
        int index;
        QStringList badges;
    } expected[] = { { 0, { u"+"_s } }, { 1, { u"9"_s } }, { 2, { u"2"_s, u"4"_s } }, { 3, { u"ADV"_s, u"13+"_s } } };
    for (const auto& e : expected) {
        QQuickItem* row = rowAt(e.index);
        ASSERT_TRUE(row) << e.index;
        EXPECT_EQ(badgeTexts(row), e.badges) << e.index;
        EXPECT_GE(row->height(), 60);
    }
    QQuickItem* master = badges(rowAt(3)).last();
    EXPECT_EQ(vorlane::test::accessibleName(master), u"Open Master"_s);
    EXPECT_DOUBLE_EQ(master->width(), 30);
    EXPECT_DOUBLE_EQ(master->height(), 16);
    EXPECT_EQ(vorlane::test::accessibleName(badges(rowAt(0)).first()), u"New"_s);
    // The cover tile stands while the row has room for it and goes when it has not.
    EXPECT_TRUE(childItem(rowAt(1), "coverTile")->isVisible());
    qml.window().resize(120, 700);
    qml.settle(50);
    EXPECT_FALSE(childItem(rowAt(1), "coverTile")->isVisible());
}

// A badge is as wide as its level, never less than 30 and never past a
// limit, where a long level is cut and told in the tool tip.
TEST_F(ChartLibraryPageTest, ABadgeIsAsWideAsItsLevelUpToALimit)
{
    const QString levels = folder.filePath(u"levels"_s);
    // The levels grow from one character to a long sentence, so the same row covers the smallest
    // width, widths between the limits and the cut text.
    writeText(levels + u"/x/maidata.txt"_s,
        u"&title=Wide\n&lv_3=9\n&inote_3=1,\nE\n&lv_4=12+\n&inote_4=1,\nE\n&lv_5=13+?\n&inote_5=1,\nE\n"
        "&lv_6=14+?!?\n&inote_6=1,\nE\n&lv_7=A level far too long for any badge\n&inote_7=1,\nE\n"_s);
    create(levels);
    QQuickItem* row = rowAt(0);
    ASSERT_TRUE(row);
    const QList<QQuickItem*> shown = badges(row);
    ASSERT_EQ(badgeTexts(row),
        (QStringList { u"9"_s, u"12+"_s, u"13+?"_s, u"14+?!?"_s, u"A level far too long for any badge"_s }));
    for (int i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        QQuickItem* label = childItem(shown[i], "badgeLabel");
        ASSERT_TRUE(label);
        EXPECT_GE(shown[i]->width(), 30);
        EXPECT_LE(shown[i]->width(), 72);
        EXPECT_EQ(label->property("truncated").toBool(), i == 4);
        EXPECT_EQ(shown[i]->property("tipWanted").toBool(), i == 4);
        // Badges may wrap onto a further line, so the gap is checked just between neighbours at
        // the same height. A badge at x 0 with a width of 30 puts the next one at 34.
        if (i > 0 && shown[i]->y() == shown[i - 1]->y()) {
            EXPECT_DOUBLE_EQ(shown[i]->x(), shown[i - 1]->x() + shown[i - 1]->width() + 4) << "side by side, 4 apart";
        }
    }
    EXPECT_DOUBLE_EQ(shown[0]->width(), 30);
    EXPECT_GT(shown[3]->width(), 30) << "a level wider than the face widens it";
    EXPECT_DOUBLE_EQ(shown[4]->width(), 72);
}

TEST_F(ChartLibraryPageTest, TheFilterAndBadgesChooseTheDifficultyToOpen)
{
    create(library);
    select(5, true);
    select(3, true);
    // The selection keeps the order of choosing and is not sorted.
    EXPECT_EQ(page->property("selectedDifficulties").toList(), (QVariantList { 5, 3 }));
    EXPECT_EQ(rows(), QStringList { u"Song 10"_s });
    EXPECT_TRUE(item("chartLibraryDifficultyFilter")->property("active").toBool());
    // With 5 and 3 selected, a click on the row itself opens 3, the lower one, although 5 was
    // chosen first. A click on a badge opens that badge's own difficulty, here 5.
    qml.click(rowAt(0), QPointF(200, 10));
    qml.click(badges(rowAt(0)).last());
    EXPECT_EQ(requests(), (QStringList { chartOf("a") + u" 3"_s, chartOf("a") + u" 5"_s }));
    EXPECT_EQ(text("chartLibraryResultCount"), u"1 / 4 songs"_s);

    select(5, false);
    select(3, false);
    select(4, true);
    EXPECT_EQ(rows(), QStringList { u"Song 1"_s }) << "a song with 1 and 2 does not pass a filter on 4";
    select(4, false);
    EXPECT_EQ(rows().size(), 4);

    // A song without difficulties: its create badge and its row both open it without a preference.
    page->setProperty("requests", QVariantList());
    // The recorded requests were emptied just before, so the comparison covers these two clicks
    // alone.
    qml.click(badges(rowAt(0)).first());
    qml.click(rowAt(0), QPointF(200, 10));
    EXPECT_EQ(requests(), (QStringList { chartOf("Aria") + u" 0"_s, chartOf("Aria") + u" 0"_s }));

    // The filter popup stays open while its rows are toggled.
    qml.click(item("chartLibraryDifficultyFilter"));
    QObject* popup = page->findChild<QObject*>(u"chartLibraryDifficultyMenu"_s);
    ASSERT_TRUE(qml.waitUntil([&] { return popup->property("opened").toBool(); }, 5000));
    EXPECT_TRUE(page->property("popupActive").toBool());
    QList<QQuickItem*> options;
    // The options are found by walking the popup's content. The lambda is held in a std::function
    // because it has to call itself.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
        if (i->objectName() == u"chartLibraryDifficultyOption"_s)
            options << i;
        for (QQuickItem* child : i->childItems())
            walk(child);
    };
    walk(popup->property("contentItem").value<QQuickItem*>());
    ASSERT_EQ(options.size(), 7);

    // The order of child items need not be the order on screen, so the options are sorted by
    // height. After that, index n stands for difficulty n + 1: clicking index 1 and then 0 selects
    // 2 and then 1.
    std::sort(options.begin(), options.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    EXPECT_EQ(options.at(6)->property("text").toString(), u"Utage"_s);
    qml.click(options.at(1));
    qml.click(options.at(0));
    EXPECT_TRUE(popup->property("visible").toBool());
    EXPECT_EQ(page->property("selectedDifficulties").toList(), (QVariantList { 2, 1 }));
    EXPECT_EQ(rows(), QStringList { u"song 2"_s });
    qml.key(Qt::Key_Escape);
    EXPECT_FALSE(page->property("popupActive").toBool());
}

TEST_F(ChartLibraryPageTest, SearchLooksInTitlesArtistsAndSongIdsAndReturnOpensTheFirst)
{
    create(library);
    // The second query shows that outer blanks and case are ignored and that a part of a title is
    // enough: "song 1" is found in "Song 1" and in "Song 10". The third finds Aria by its artist.
    const struct {
        const char* query;
        QStringList rows;
    } cases[] = {
        { "0004", { u"Song 10"_s } }, // through the zero-padded id 000042
        { "  SONG 1 ", { u"Song 1"_s, u"Song 10"_s } },
        { "nobody", { u"Aria"_s } },
        { "Master", {} }, // difficulty names are not searched
        { "Expert", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        type(QString::fromLatin1(c.query));
        EXPECT_EQ(rows(), c.rows);
        // Typing a search must not put the keyboard cursor on a row.
        EXPECT_EQ(songIndex(), -1);
    }
    // The last query of the table matched nothing, and the checks up to the Return key rely on
    // that state.
    EXPECT_TRUE(item("chartLibraryEmptyState")->isVisible());
    EXPECT_EQ(text("chartLibraryEmptyMessage"), u"No charts found"_s);
    EXPECT_EQ(text("chartLibraryResultCount"), u"0 / 4 songs"_s);
    qml.key(Qt::Key_Return);
    EXPECT_TRUE(requests().isEmpty()) << "nothing to open";

    type(u"band"_s);
    qml.key(Qt::Key_Return);
    // "band" matches the artist of song 2 and of Song 10. Return opens the first of them in list
    // order, without a difficulty.
    EXPECT_EQ(requests(), QStringList { chartOf("b") + u" 0"_s });
    // Escape gives up the focus and keeps the text.
    qml.key(Qt::Key_Escape);
    EXPECT_FALSE(item("chartLibrarySearch")->hasActiveFocus());
    EXPECT_EQ(item("chartLibrarySearch")->property("text").toString(), u"band"_s);
}

TEST_F(ChartLibraryPageTest, RowsKeptOrReusedAcrossSearchesShowTheirOwnSong)
{
    create(library);
    // The order of the queries matters. From the first to the second, index 0 changes from Song 1
    // to song 2 while index 1 keeps Song 10; the third then grows the list to four rows and the
    // fourth shrinks it to one.
    const struct {
        const char* query;
        QStringList titles;
        QList<QStringList> badges;
    } cases[] = {
        { "song 1", { u"Song 1"_s, u"Song 10"_s }, { { u"9"_s }, { u"ADV"_s, u"13+"_s } } },
        { "band", { u"song 2"_s, u"Song 10"_s }, { { u"2"_s, u"4"_s }, { u"ADV"_s, u"13+"_s } } },
        { "", { u"Aria"_s, u"Song 1"_s, u"song 2"_s, u"Song 10"_s },
            { { u"+"_s }, { u"9"_s }, { u"2"_s, u"4"_s }, { u"ADV"_s, u"13+"_s } } },
        { "nobody", { u"Aria"_s }, { { u"+"_s } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        type(QString::fromLatin1(c.query));
        // The titles have to match before the rows are looked up by index, because the loop takes
        // its range from the expected titles.
        ASSERT_EQ(rows(), c.titles);
        for (int i = 0; i < c.titles.size(); ++i) {
            QQuickItem* row = rowAt(i);
            ASSERT_TRUE(row) << i;
            EXPECT_EQ(row->property("text").toString(), c.titles.at(i));
            // The row's own text and the label inside it are checked separately, so a row that
            // updates one and keeps the other from its former song is noticed.
            EXPECT_EQ(childItem(row, "songName")->property("text").toString(), c.titles.at(i));
            EXPECT_EQ(badgeTexts(row), c.badges.at(i)) << i;
        }
    }
    // A reused row opens its new song.
    type(u"band"_s);
    // The query before this one showed Aria at index 0, so the click fails if the row still holds
    // the former song's chart.
    qml.click(rowAt(0), QPointF(200, 10));
    qml.click(badges(rowAt(1)).last());
    EXPECT_EQ(requests(), (QStringList { chartOf("b") + u" 0"_s, chartOf("a") + u" 5"_s }));
}

TEST_F(ChartLibraryPageTest, ReturnOnABadgePressesTheCreateBadgeFirstAndOpensTheCursorsSongOtherwise)
{
    create(library);
    // The create badge of the song without difficulties shows a press, then opens it.
    QQuickItem* createBadge = badges(rowAt(0)).first();
    ASSERT_EQ(createBadge->objectName(), u"chartLibraryCreateDifficulty"_s);
    createBadge->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Return);
    // This is read directly after the key, before the delayed click, so nothing that processes
    // events for long may come between the two.
    EXPECT_TRUE(createBadge->property("lively").toBool()) << "the pressed face first";
    EXPECT_TRUE(requests().isEmpty()) << "the click follows the press";
    ASSERT_TRUE(qml.waitUntil([&] { return !requests().isEmpty(); }, 5000));
    EXPECT_EQ(requests(), QStringList { chartOf("Aria") + u" 0"_s });
    EXPECT_FALSE(createBadge->property("lively").toBool());

    // On a difficulty badge the key reaches the list, which opens the cursor's song.
    page->setProperty("requests", QVariantList());
    QQuickItem* levelBadge = badges(rowAt(2)).last();
    ASSERT_EQ(levelBadge->objectName(), u"chartLibraryDifficultyBadge"_s);
    levelBadge->forceActiveFocus(Qt::TabFocusReason);
    qml.key(Qt::Key_Enter);
    // The pause leaves time for a late click of the badge itself. Comparing the whole list then
    // shows that exactly one request was made, and that it was not for song 2, to which the badge
    // belongs.
    qml.settle(150);
    EXPECT_EQ(requests(), QStringList { chartOf("Aria") + u" 0"_s }) << "no cursor yet: the first song";
}

TEST_F(ChartLibraryPageTest, TheKeyboardMovesItsOwnCursorAndOpensTheSongMenu)
{
    create(library);
    QQuickItem* search = item("chartLibrarySearch");
    search->forceActiveFocus();
    qml.key(Qt::Key_Down);
    EXPECT_EQ(songIndex(), 0);
    EXPECT_TRUE(list()->hasActiveFocus());
    EXPECT_TRUE(rowAt(0)->property("highlighted").toBool());
    qml.key(Qt::Key_Up);
    EXPECT_EQ(songIndex(), 0) << "the first row keeps the cursor";
    // Five steps down from index 0 in a list of four rows would lead to 5, so the cursor has to
    // stop at 3. The step up that follows puts it on index 2, song 2, where the menu checks expect
    // it.
    for (int i = 0; i < 5; ++i)
        qml.key(Qt::Key_Down);
    EXPECT_EQ(songIndex(), 3) << "the last row keeps the cursor";
    qml.key(Qt::Key_Up);
    qml.key(Qt::Key_Return);
    EXPECT_EQ(requests(), QStringList { chartOf("b") + u" 0"_s });

    // The song menu at the cursor row's lower-left corner, by the menu key and by Shift+F10.
    QObject* menu = page->findChild<QObject*>(u"chartLibrarySongMenu"_s);
    for (const auto& [key, modifiers] : { std::pair { Qt::Key_Menu, Qt::NoModifier },
             std::pair { Qt::Key_F10, Qt::ShiftModifier } }) {
        SCOPED_TRACE(key);
        // The focus is set again in each pass because the menu took the keys while it was open.
        // The cursor itself stays on row 2 after Escape.
        list()->forceActiveFocus();
        qml.key(key, modifiers);
        ASSERT_TRUE(vorlane::test::placedPopup(menu));
        // The content item's parent is the item that the popup places, so its origin is the menu's
        // corner in the scene.
        QQuickItem* popupItem = menu->property("contentItem").value<QQuickItem*>()->parentItem();
        const QPointF corner = rowAt(2)->mapToScene(QPointF(0, rowAt(2)->height()));
        EXPECT_NEAR(popupItem->mapToScene(QPointF()).x(), corner.x(), 1);
        EXPECT_NEAR(popupItem->mapToScene(QPointF()).y(), corner.y(), 1);
        EXPECT_TRUE(page->property("popupActive").toBool());
        qml.key(Qt::Key_Escape);
        ASSERT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }, 5000));
    }
    list()->forceActiveFocus();
    qml.key(Qt::Key_Menu);
    // The entry is clicked next, so this waits until the menu is fully open and not merely placed.
    ASSERT_TRUE(qml.waitUntil([&] { return menu->property("opened").toBool(); }, 5000));
    QQuickItem* openFolder = vorlane::test::menuEntry(menu, 0);
    ASSERT_TRUE(openFolder);
    qml.click(openFolder);
    EXPECT_EQ(page->property("folders").toStringList(), QStringList { chartOf("b") });

    // Without a cursor row the keys do nothing; Down in a field without rows stays in the field.
    type(u"zzz"_s);
    qml.key(Qt::Key_Down);
    EXPECT_TRUE(search->hasActiveFocus());
    EXPECT_EQ(songIndex(), -1);
}

// The right button on a row that is not the open chart only opens the song
// menu where it was pressed; the left button opens the song.
TEST_F(ChartLibraryPageTest, ARightClickOnARowOpensItsMenuAndLeavesTheOpenChart)
{
    // Song 1 is the open chart here, so that row 2 is a song whose opening would be a visible
    // change.
    create(library, library + u"/c/maidata.txt"_s);
    QQuickItem* row = rowAt(2);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->property("text").toString(), u"song 2"_s);
    ASSERT_FALSE(row->property("selected").toBool());
    QObject* menu = page->findChild<QObject*>(u"chartLibrarySongMenu"_s);
    ASSERT_TRUE(menu);

    const QPointF at(40, 20);
    qml.click(row, at, Qt::RightButton);
    ASSERT_TRUE(vorlane::test::placedPopup(menu));
    EXPECT_TRUE(requests().isEmpty()) << "the right button opened the chart";
    EXPECT_EQ(menu->property("chart").toUrl().toString(), chartOf("b"));
    QQuickItem* popupItem = menu->property("contentItem").value<QQuickItem*>()->parentItem();
    const QPointF pressed = row->mapToScene(at);
    EXPECT_NEAR(popupItem->mapToScene(QPointF()).x(), pressed.x(), 1);
    EXPECT_NEAR(popupItem->mapToScene(QPointF()).y(), pressed.y(), 1);
    qml.key(Qt::Key_Escape);
    ASSERT_TRUE(qml.waitUntil([&] { return !menu->property("visible").toBool(); }, 5000));
    EXPECT_TRUE(requests().isEmpty());

    // The same point is pressed with the left button, so the difference in the result comes from
    // the button alone.
    qml.click(row, at);
    EXPECT_EQ(requests(), QStringList { chartOf("b") + u" 0"_s });
    EXPECT_FALSE(menu->property("visible").toBool());
}

TEST_F(ChartLibraryPageTest, EmptyStatesSayWhyAndOfferTheFolderWhereItHelps)
{
    QDir().mkpath(folder.filePath(u"bare"_s));
    // The search row disappears only when no folder was ever chosen. A folder that cannot be found
    // offers the button to choose another, while one that exists without charts does not.
    const struct {
        const char* name;
        QString directory;
        QString message;
        bool button;
        bool searchRow;
    } cases[] = {
        { "none chosen", QString(), u"No library folder selected"_s, true, false },
        { "missing", folder.filePath(u"gone"_s), u"Library folder unavailable"_s, true, true },
        { "no charts", folder.filePath(u"bare"_s), u"No charts found"_s, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        create(c.directory);
        EXPECT_TRUE(item("chartLibraryEmptyState")->isVisible());
        EXPECT_EQ(text("chartLibraryEmptyMessage"), c.message);
        EXPECT_EQ(item("chartLibraryEmptyFolderButton")->isVisible(), c.button);
        EXPECT_EQ(item("chartLibrarySearchRow")->isVisible(), c.searchRow);
        EXPECT_FALSE(item("chartLibraryResultCount")->isVisible());
        EXPECT_FALSE(item("chartLibraryDifficultyFilter")->isVisible());
        EXPECT_EQ(item("chartLibraryFolderButton")->isVisible(), !c.directory.isEmpty());
        // The page goes before the next pass creates its own, so that lookups and the window hold
        // one page at a time. The model is a child of the page and is deleted with it.
        delete page;
    }
}

TEST_F(ChartLibraryPageTest, AcceptingAFolderClearsTheFilterKeepsTheSearchAndMarksTheOpenChart)
{
    // The open chart reached through a symbolic link is still the marked one.
    const QString link = folder.filePath(u"linked"_s);
    // The page is given the path through the link while the library lists the real folder, so the
    // two can be matched only after the link is resolved.
    ASSERT_TRUE(QFile::link(library + u"/c"_s, link));
    create(library, link + u"/maidata.txt"_s);
    QQuickItem* current = rowAt(1);
    ASSERT_EQ(current->property("text").toString(), u"Song 1"_s);
    EXPECT_TRUE(current->property("selected").toBool());
    EXPECT_TRUE(vorlane::test::accessibleName(current).endsWith(u", Currently editing"_s));
    EXPECT_FALSE(rowAt(2)->property("selected").toBool());

    select(4, true);
    item("chartLibrarySearch")->setProperty("text", u"song"_s);
    const QString other = folder.filePath(u"other"_s);
    // The song is made to tell both rules apart: its title matches the search for "song", which
    // stays, but it has only difficulty 2, so a filter on 4 that was not cleared would hide it.
    writeText(other + u"/x/maidata.txt"_s, u"&title=Song X\n&lv_2=3\n&inote_2=1,\nE\n"_s);
    QObject* dialog = page->findChild<QObject*>(u"chartLibraryFolderDialog"_s);
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(page, "openDirectoryPicker");
    ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("visible").toBool(); }, 5000));
    EXPECT_TRUE(page->property("popupActive").toBool());
    EXPECT_EQ(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(library)) << "opens in the library";
    EXPECT_EQ(dialog->property("chosenFolder").toUrl(), QUrl::fromLocalFile(library)) << "no sub-folder selected";
    // The name is an absolute path, so the chosen folder becomes that path itself and not a
    // sub-folder of the library.
    dialog->setProperty("selectedName", other);
    EXPECT_EQ(dialog->property("chosenFolder").toUrl(), QUrl::fromLocalFile(other));
    QMetaObject::invokeMethod(dialog, "confirm");
    // Both conditions are needed: right after confirming, the model may not be scanning yet and
    // may still hold the old songs.
    ASSERT_TRUE(qml.waitUntil(
        [&] { return !model->property("scanning").toBool() && rows() == QStringList { u"Song X"_s }; }, 10000));
    EXPECT_TRUE(page->property("selectedDifficulties").toList().isEmpty());
    EXPECT_EQ(item("chartLibrarySearch")->property("text").toString(), u"song"_s);
    EXPECT_TRUE(page->property("loaded").toBool());
    EXPECT_EQ(vorlane::app_preferences::readPreferencesDocument()
                  .value("app"_L1)
                  .toObject()
                  .value("chart_library_directory"_L1)
                  .toString(),
        other);
}

TEST_F(ChartLibraryPageTest, LookAlikeSongsShowTheirFolderNames)
{
    writeText(library + u"/twin one/maidata.txt"_s, u"&title=Twin\n&artist=Pair\n&lv_1=1\n&inote_1=1,\nE\n"_s);
    // Title and artist differ from the other twin's in their case alone, which still counts as
    // looking alike.
    writeText(library + u"/twin two/maidata.txt"_s, u"&title=TWIN\n&artist=pair\n&lv_1=1\n&inote_1=1,\nE\n"_s);
    create(library);
    QStringList variants;
    for (int i = 0; i < rows().size(); ++i) {
        QQuickItem* variant = childItem(rowAt(i), "variantName");
        variants << (variant->isVisible() ? variant->property("text").toString() : QString());
    }
    // The four songs from SetUp have no double, so their rows show no folder name and leave an
    // empty text in the list.
    EXPECT_EQ(variants.count(QString()), 4);
    EXPECT_TRUE(variants.contains(u"twin one"_s) && variants.contains(u"twin two"_s));
    const int twin = variants.indexOf(u"twin one"_s);
    EXPECT_GT(rowAt(twin)->height(), rowAt(1)->height() - 1) << "the row grows by the line";
    // "two" occurs in no title or artist of this library, so the one match must come from the
    // folder name.
    type(u"two"_s);
    EXPECT_EQ(rows().size(), 1) << "the variant is searched";
}

TEST_F(ChartLibraryPageTest, MarkupInChartTextsFetchesNothing)
{
    const vorlane::test::ServedPicture picture;
    ASSERT_TRUE(picture.listening);
    const QString& img = picture.markup;
    // The same markup goes into title, artist and level, so the song name, the tool tips and the
    // badge are all given it.
    writeText(library + u"/hostile/maidata.txt"_s,
        u"&title=%1 with a long title that is elided\n&artist=%1\n&lv_5=%1\n&inote_5=1,\nE\n"_s.arg(img));
    create(library);
    type(u"elided"_s);
    ASSERT_EQ(rows().size(), 1);
    QQuickItem* row = rowAt(0);
    ASSERT_TRUE(row);
    // The title has to be cut for its tool tip to be of use, which is why the text is made long.
    EXPECT_TRUE(childItem(row, "songName")->property("truncated").toBool());
    qml.hover(row, QPointF(80, 10));
    QObject* tip = row->findChild<QObject*>(u"chartLibrarySongTooltip"_s);
    ASSERT_TRUE(qml.waitUntil([&] { return tip->property("opened").toBool(); }, 5000));
    // The tip carries the markup as it was written, so what matters is how the text is shown and
    // not that the tag was removed.
    EXPECT_TRUE(tip->property("text").toString().startsWith(img));
    qml.hover(badges(row).first());
    // The wait is long enough for the badge's tool tip to appear as well, before the server's
    // record is read.
    qml.settle(800);
    qml.leave();
    EXPECT_TRUE(picture.server.requests().isEmpty());
}

TEST_F(ChartLibraryPageTest, CommunityChartsEachGetATitleAndABadge)
{
    VORLANE_REQUIRE_CHARTS();
    create(vorlane::test::chartsDir());
    const QVariantList songs = shownSongs();
    // Each chart folder has to yield one song, so a folder that fails to load is noticed by the
    // count.
    EXPECT_EQ(songs.size(), vorlane::test::communityChartFolders().size());
    // The loop reads the model's data and not the rows, since a long list has items for just a
    // part of its songs.
    for (const QVariant& entry : songs) {
        const QVariantMap song = entry.toMap();
        EXPECT_FALSE(song.value(u"title"_s).toString().trimmed().isEmpty());
        EXPECT_FALSE(song.value(u"difficulties"_s).toList().isEmpty()) << song.value(u"title"_s).toString().toStdString();
    }
    // Rows are made for the visible part only.
    EXPECT_LT(list()->property("contentItem").value<QQuickItem*>()->childItems().size(), songs.size());
}
