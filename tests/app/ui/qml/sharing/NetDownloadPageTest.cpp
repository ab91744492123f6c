#include "QmlHarness.h"
#include "sharing/StandInNet.h"

#include <QQmlContext>
#include <QTest>

using vorlane::test::accessibleName;
using vorlane::test::childItem;
using vorlane::test::childObject;
using vorlane::test::QmlTest;
using vorlane::test::StandInNet;
using vorlane::test::toColor;
using namespace Qt::StringLiterals;

namespace {

class NetDownloadPageTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().resize(900, 640);
        qml.window().requestActivate();
        // The name has to exist before the page is created, because the source on the next line
        // binds net to it. The context does not take ownership of the object.
        qml.engine().rootContext()->setContextProperty(u"testNet"_s, &net);
        page = qml.create("NetDownloadPage { width: 900; height: 640; net: testNet }");
        ASSERT_TRUE(page);
        // Keys reach the focused item only in an active window, and activation arrives
        // asynchronously from the window system, hence the wait of up to five seconds.
        ASSERT_TRUE(qml.waitUntil([&] { return qml.window().isActive(); }, 5000));
        field = childItem(page, "searchField");
        // A Popup is a QObject and no visual item, so it is found with childObject and kept as a
        // QObject pointer.
        popup = childObject(page, "filterPopup");
        ASSERT_TRUE(field && popup);
    }

    // The page goes before the stand-in it reads.
    void TearDown() override
    {
        // When SetUp failed before creating the page the pointer is still null, and deleting null
        // does nothing.
        delete page;
        qml.settle();
        QmlTest::TearDown();
    }

    // Leaves the popup fully open whether it starts hidden, closing or already open. A failed
    // ASSERT in here returns from this helper only; the calling test goes on.
    void openFilters()
    {
        // A popup still fading out first finishes closing.
        if (popup->property("closing").toBool()) {
            ASSERT_TRUE(qml.waitUntil([&] { return !popup->property("visible").toBool(); }, 2000));
        }
        if (!popup->property("visible").toBool())
            qml.click(childItem(page, "filterButton"));
        // "opened" turns true once the enter transition has ended, so the controls stand at their
        // final places before a test clicks them.
        ASSERT_TRUE(qml.waitUntil([&] { return popup->property("opened").toBool(); }, 2000));
    }
    // The popup's content hangs under the window's overlay and not under the page, so the search
    // starts at the popup's own content item.
    QQuickItem* popupChild(const char* name)
    {
        return childItem(popup->property("contentItem").value<QQuickItem*>(), name);
    }
    // A form field wraps its real text input and hands it out as the property "input". The result
    // is null when no field has that name or the property holds no item.
    QQuickItem* filterInput(const char* name)
    {
        QObject* field = popupChild(name);
        return field ? qobject_cast<QQuickItem*>(field->property("input").value<QObject*>()) : nullptr;
    }
    // With an empty argument list value(0) is an invalid QVariant and toMap() gives an empty map,
    // so a comparison fails instead of crashing.
    QVariantMap lastQuery() { return net.lastArguments(u"query"_s).value(0).toMap(); }
    int count(const QString& name) { return int(net.callNames().count(name)); }
    // The ids a, b and c are what the tests later use to select or change a single row.
    void threeCharts()
    {
        net.setRows({ StandInNet::chart(u"a"_s, u"Alpha"_s, u"One"_s), StandInNet::chart(u"b"_s, u"Beta"_s, u"Two"_s),
            StandInNet::chart(u"c"_s, u"Gamma"_s, u"Three"_s) });
        qml.settle();
    }
    // The path is appended to an expression: "danger.primary" evaluates
    // Theme.colors.danger.primary. Expected colours thus follow the theme in force instead of
    // being fixed here.
    QColor themeColor(const QByteArray& path) { return toColor(qml.evaluate("Theme.colors." + path)); }

    StandInNet net;
    QQuickItem* page = nullptr;
    QQuickItem* field = nullptr;
    QObject* popup = nullptr;
};

// Text made of spaces only counts as blank, both in the search field and in the filter form.
TEST_F(NetDownloadPageTest, BlankTextsSendNoQuery)
{
    qml.click(field);
    qml.typeText(u"  "_s);
    // Typing may already have caused calls; from here on the counts belong to the Return key
    // alone.
    net.calls.clear();
    qml.key(Qt::Key_Return);
    EXPECT_EQ(count(u"query"_s), 0);
    EXPECT_EQ(count(u"clearSuggestions"_s), 1); // only dismissed
    EXPECT_TRUE(field->property("suggestionsSuppressed").toBool());
    EXPECT_FALSE(field->property("searchSubmitted").toBool());

    openFilters();
    EXPECT_TRUE(filterInput("uploaderField")->hasActiveFocus()); // the popup focuses "User ID"
    EXPECT_FALSE(popupChild("querySubmitButton")->isEnabled());
    // No click comes first: the space lands in the uploader input because opening the popup gave
    // it the focus.
    qml.typeText(u" "_s);
    qml.key(Qt::Key_Return);
    EXPECT_EQ(count(u"query"_s), 0);
    EXPECT_EQ(accessibleName(filterInput("uploaderField")), u"User ID"_s);
    EXPECT_EQ(popupChild("connectionText")->property("text").toString(), u"Not checked"_s);
}

TEST_F(NetDownloadPageTest, QueryParametersAreTheFormAsTyped)
{
    openFilters();
    qml.click(filterInput("tagField"));
    // The spaces around the word do not make it blank, and they are sent along: the expected tag
    // below is " drum " and not "drum".
    qml.typeText(u" drum "_s);
    EXPECT_TRUE(popupChild("querySubmitButton")->isEnabled());
    qml.key(Qt::Key_Return);
    ASSERT_EQ(count(u"query"_s), 1);
    const QVariantMap expected = { { u"search"_s, QString() }, { u"uploader"_s, QString() }, { u"tag"_s, u" drum "_s },
        { u"title"_s, QString() }, { u"caseSensitive"_s, false }, { u"forceRefresh"_s, false },
        { u"sort"_s, u"title_asc"_s } };
    // The whole map is compared, so a key that is added, missing or of another value fails, not
    // just a wrong tag.
    EXPECT_EQ(lastQuery(), expected);
    // Sending the query closes the popup, but its exit transition may still be running. Hidden and
    // still closing both pass; standing open does not.
    EXPECT_FALSE(popup->property("visible").toBool() && popup->property("opened").toBool()
                 && !popup->property("closing").toBool());
    EXPECT_TRUE(field->property("searchSubmitted").toBool());

    // "Case-insensitive match" off: the next query and suggestion request are case-sensitive.
    openFilters();
    qml.click(popupChild("fuzzyBox"));
    qml.click(popupChild("refreshBox"));
    // Nothing is typed for this second query; the button is usable because the tag of the first
    // one still stands in the form.
    qml.click(popupChild("querySubmitButton"));
    ASSERT_EQ(count(u"query"_s), 2);
    EXPECT_EQ(lastQuery().value(u"caseSensitive"_s), QVariant(true));
    EXPECT_EQ(lastQuery().value(u"forceRefresh"_s), QVariant(true));
    qml.click(field);
    qml.typeText(u"ab"_s);
    // The request follows the typing with a delay, so it is waited for. The check of "search"
    // below makes sure that it carries both characters and was not sent for "a" alone.
    ASSERT_TRUE(qml.waitUntil([&] { return count(u"requestSuggestions"_s) == 1; }, 2000));
    const QVariantMap suggestion = net.lastArguments(u"requestSuggestions"_s).value(0).toMap();
    // QVariantMap keeps its keys sorted, which gives the alphabetical order here. A suggestion
    // request has neither "forceRefresh" nor "sort".
    EXPECT_EQ(suggestion.keys(), (QStringList { u"caseSensitive"_s, u"search"_s, u"tag"_s, u"title"_s, u"uploader"_s }));
    EXPECT_EQ(suggestion.value(u"caseSensitive"_s), QVariant(true));
    EXPECT_EQ(suggestion.value(u"search"_s), QVariant(u"ab"_s));
}

TEST_F(NetDownloadPageTest, ChoosingASortOrderAppliesItAtOnceAndSendsIt)
{
    threeCharts();
    openFilters();
    QQuickItem* sortBox = popupChild("sortBox");
    ASSERT_TRUE(sortBox);
    EXPECT_EQ(sortBox->property("currentText").toString(), u"Title A to Z"_s);
    EXPECT_EQ(sortBox->property("count").toInt(), 6);
    EXPECT_EQ(accessibleName(sortBox), u"Sort"_s);
    qml.click(sortBox);
    // The combo box has a popup of its own, which must be fully open before one of its entries can
    // be clicked.
    QObject* list = childObject(sortBox, "comboPopup");
    ASSERT_TRUE(qml.waitUntil([&] { return list->property("opened").toBool(); }, 2000));
    QQuickItem* listView = childItem(list->property("contentItem").value<QQuickItem*>(), "comboList");
    ASSERT_TRUE(listView);
    // The sixth entry: "Status: descending".
    QQuickItem* contentItem = listView->property("contentItem").value<QQuickItem*>();
    QQuickItem* sixth = nullptr;
    // The list's content item may hold more than entries, so both index and text must match. The
    // index is zero-based, 5 for the sixth entry; an item without that property reads as 0 and
    // cannot pass.
    for (QQuickItem* item : contentItem->childItems())
        if (item->property("index").toInt() == 5 && item->property("text").toString() == u"Status: descending"_s)
            sixth = item;
    ASSERT_TRUE(sixth);
    qml.click(sixth);
    ASSERT_EQ(count(u"setSort"_s), 1);
    EXPECT_EQ(net.lastArguments(u"setSort"_s), (QVariantList { u"status_desc"_s }));
    // Choosing an order only reports it. The typed search below shows that the next query then
    // carries the same order.
    EXPECT_EQ(count(u"query"_s), 0);
    qml.click(field);
    qml.typeText(u"x"_s);
    qml.key(Qt::Key_Return);
    EXPECT_EQ(lastQuery().value(u"sort"_s), QVariant(u"status_desc"_s));
}

// Walks one page through idle, selected, paused and running. State left by one stage, such as the
// three selected rows, is still there in the next, so the order of the blocks matters.
TEST_F(NetDownloadPageTest, ButtonsFollowTheSelectionAndTheJobs)
{
    threeCharts();
    QQuickItem* download = childItem(page, "downloadButton");
    QQuickItem* cancel = childItem(page, "cancelSelectionButton");
    QQuickItem* cancelTask = childItem(page, "cancelTaskButton");
    QQuickItem* resume = childItem(page, "resumeButton");
    EXPECT_TRUE(download->isVisible());
    EXPECT_FALSE(download->isEnabled());
    EXPECT_EQ(download->property("text").toString(), u"Download"_s);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(childItem(page, "resultCount")->property("text").toString(), u"3 results"_s);
    EXPECT_FALSE(childItem(page, "queryHint")->isVisible());

    net.selectAll(true);
    qml.settle();
    EXPECT_TRUE(download->isEnabled());
    EXPECT_EQ(download->property("text").toString(), u"Download 3 Items"_s);
    EXPECT_TRUE(cancel->isVisible());
    QQuickItem* table = childItem(page, "resultTable");
    EXPECT_EQ(table->property("selectionState").toInt(), int(Qt::Checked));
    // Two of three rows remain selected, which turns the table's state from checked to partially
    // checked.
    net.setSelected(u"b"_s, false);
    qml.settle();
    EXPECT_EQ(table->property("selectionState").toInt(), int(Qt::PartiallyChecked));
    net.calls.clear();
    qml.click(download);
    EXPECT_EQ(net.lastArguments(u"downloadSelected"_s), (QVariantList { true, false }));

    // Escape clears the selection while nothing runs; a query clears it first.
    page->forceActiveFocus();
    // The focus sits on the page itself, so the key is not taken by a text field.
    qml.key(Qt::Key_Escape);
    EXPECT_EQ(net.lastArguments(u"selectAll"_s), (QVariantList { false }));
    net.selectAll(true);
    net.calls.clear();
    qml.click(field);
    qml.typeText(u"q"_s);
    qml.key(Qt::Key_Return);
    // filter() keeps the order of the calls, so this proves that the selection is cleared before
    // the query goes out. The anchors keep out names that merely contain one of the two words.
    EXPECT_EQ(net.callNames().filter(QRegularExpression(u"^(selectAll|query)$"_s)),
        (QStringList { u"selectAll"_s, u"query"_s }));

    // A paused download: resume and cancel the task, nothing of the selection.
    net.selectAll(true);
    // The rows stay selected while the task is set to downloading and paused, which shows that a
    // task hides the selection's buttons even then.
    net.setState("downloading", true);
    net.setState("paused", true);
    net.setState("progressText", u"Downloading 1/3"_s);
    net.setState("errorText", u"Net: upstream.rate_limited (HTTP 429)"_s);
    qml.settle();
    EXPECT_TRUE(resume->isVisible());
    EXPECT_TRUE(cancelTask->isVisible());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(download->isVisible());
    EXPECT_FALSE(childItem(page, "searchRow")->isEnabled());
    EXPECT_FALSE(table->property("interactive").toBool());
    QQuickItem* status = childItem(page, "statusLine");
    // Progress and error share one line, joined by a middle dot, and the error decides the colour.
    EXPECT_EQ(status->property("text").toString(), u"Downloading 1/3 \u00B7 Net: upstream.rate_limited (HTTP 429)"_s);
    EXPECT_EQ(toColor(status->property("color")), themeColor("danger.primary"));
    QQuickItem* bar = childItem(page, "progressBar");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(bar->property("indeterminate").toBool()); // paused: no sweep
    EXPECT_EQ(toColor(childItem(bar, "progressFill")->property("color")), themeColor("text.secondary"));
    // The fill is measured against this width further down: a quarter of 221 is 55.25, a half
    // 110.5.
    EXPECT_EQ(bar->width(), 221);
    EXPECT_EQ(bar->height(), 4);
    EXPECT_EQ(accessibleName(bar), u"Current file progress"_s);
    net.calls.clear();
    page->forceActiveFocus();
    qml.key(Qt::Key_Escape); // not consumed while working
    EXPECT_EQ(count(u"selectAll"_s), 0);
    qml.click(resume);
    EXPECT_EQ(count(u"resumeDownload"_s), 1);

    // Running without a known fraction: a quarter-length fill sweeps.
    net.setState("paused", false);
    net.setState("errorText", QString());
    qml.settle();
    // No progress has been set so far in this test, so once the pause ends the bar has no fraction
    // to show.
    EXPECT_TRUE(bar->property("indeterminate").toBool());
    QQuickItem* fill = childItem(bar, "progressFill");
    EXPECT_DOUBLE_EQ(fill->width(), bar->width() / 4);
    const double x0 = fill->x();
    // The sweep is an animation, so real time has to pass between the two readings of x.
    QTest::qWait(300);
    EXPECT_NE(fill->x(), x0);
    EXPECT_EQ(status->property("text").toString(), u"Downloading 1/3"_s);
    EXPECT_EQ(toColor(status->property("color")), themeColor("text.secondary"));
    // A known fraction ends the sweep: the fill goes back to the left edge and its width becomes
    // the fraction, here one half.
    net.setState("progress", 0.5);
    qml.settle();
    EXPECT_DOUBLE_EQ(fill->width(), bar->width() / 2);
    EXPECT_DOUBLE_EQ(fill->x(), 0);
}

TEST_F(NetDownloadPageTest, ActivityLineNamesWhatRuns)
{
    struct Case {
        const char* property;
        const char* expected;
    };
    net.statusText = u"Found 3"_s;
    net.connectionText = u"Checking connection…"_s;
    const Case cases[] = {
        { nullptr, "Found 3" },
        { "previewing", "Preparing preview…" },
        { "probing", "Checking connection…" },
        { "busy", "Searching…" },
    };
    // The flags are not lowered between rounds, so each later case must win over the earlier ones:
    // probing over previewing, and busy over both. The null case raises no flag and only sets the
    // status text again.
    for (const Case& c : cases) {
        if (c.property)
            net.setState(c.property, true);
        else
            net.setState("statusText", net.statusText);
        qml.settle();
        EXPECT_EQ(page->property("activityText").toString(), QString::fromUtf8(c.expected)) << c.expected;
    }
    // An error after a failed query reads alone.
    net.busy = net.probing = net.previewing = false;
    // "Found 3" and the connection text are still set at this point, yet only the error may be
    // shown.
    net.setState("errorText", u"Net: request.invalid"_s);
    qml.settle();
    EXPECT_EQ(childItem(page, "statusLine")->property("text").toString(), u"Net: request.invalid"_s);
}

// Over the empty table: how to search before any search, that one runs, that
// nothing matched after one; after a failed one, above the table, why, with
// Retry that searches again; the count and the status line do not repeat a
// failed search.
TEST_F(NetDownloadPageTest, TheEmptyTableSaysWhatTheLastSearchFound)
{
    QQuickItem* hint = childItem(page, "queryHint");
    QQuickItem* failure = childItem(page, "queryFailure");
    QQuickItem* retry = childItem(page, "queryRetryButton");
    ASSERT_TRUE(hint && failure && retry);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->property("text").toString(), u"Search by keyword or enter a filter."_s);
    EXPECT_FALSE(failure->isVisible());

    net.setState("searched", true);
    qml.settle();
    EXPECT_EQ(hint->property("text").toString(), u"No charts match this search."_s);
    // A search still running has found nothing yet, which is not "no match".
    net.setState("busy", true);
    qml.settle();
    EXPECT_EQ(hint->property("text").toString(), u"Searching the chart-sharing service…"_s);
    net.setState("busy", false);
    qml.settle();
    EXPECT_EQ(hint->property("text").toString(), u"No charts match this search."_s);

    const QString offline = u"Could not reach the chart-sharing service. Check your network connection, then try again."_s;
    // The three values describe one failure and are settled together, so the checks never see a
    // half-set state.
    net.setState("errorText", offline);
    net.setState("queryFailed", true);
    net.setState("queryRetryable", true);
    qml.settle();
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(childItem(page, "queryFailureText")->property("text").toString(), offline);
    EXPECT_FALSE(childItem(page, "resultCount")->isVisible()) << "no count of a search that failed";
    EXPECT_FALSE(childItem(page, "statusLine")->isVisible()) << "said once, above the table";
    EXPECT_TRUE(retry->isVisible());
    EXPECT_FALSE(retry->isEnabled()) << "nothing typed to search for";
    qml.click(field);
    qml.typeText(u"alpha"_s);
    // Clearing after the typing leaves the click on Retry as the only source of the query counted
    // next.
    net.calls.clear();
    qml.click(retry);
    EXPECT_EQ(count(u"query"_s), 1);
    EXPECT_EQ(lastQuery().value(u"search"_s).toString(), u"alpha"_s);

    // A failure that trying again would not mend offers no Retry.
    net.setState("queryRetryable", false);
    qml.settle();
    EXPECT_FALSE(retry->isVisible());
}

TEST_F(NetDownloadPageTest, SlashFocusesTheSearchAndTheToastShowsOnlyWhileVisible)
{
    qml.click(field);
    qml.typeText(u"abc"_s);
    // This one click switches the option off; the last check of the test finds it still off after
    // the page was hidden and shown.
    qml.click(childItem(page, "pvBox"));
    page->forceActiveFocus();
    qml.settle();
    // With the focus on the page the slash acts as a shortcut: it moves the focus and selects the
    // text, and no "/" is added to it.
    qml.key(Qt::Key_Slash);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_EQ(field->property("selectedText").toString(), u"abc"_s);
    // While the field has the focus "/" is typed.
    qml.key(Qt::Key_End);
    // End has dropped the selection first; otherwise the slash would replace "abc" instead of
    // following it.
    qml.key(Qt::Key_Slash);
    EXPECT_EQ(field->property("text").toString(), u"abc/"_s);

    // The toast is searched from the window's content item and not from the page.
    QObject* toast = childObject(qml.window().contentItem(), "downloadToast");
    ASSERT_TRUE(toast);
    emit net.downloadFinished(u"Download complete: 3 succeeded, 0 failed"_s, false);
    qml.settle();
    EXPECT_EQ(toast->property("message").toString(), u"Download complete: 3 succeeded, 0 failed"_s);
    EXPECT_EQ(toast->property("severity").toString(), u"information"_s);
    EXPECT_EQ(toast->property("holdDuration").toInt(), 1400);
    EXPECT_TRUE(toast->property("visible").toBool());

    // Hidden: the notice is dropped; the typed texts and options survive.
    openFilters();
    page->setVisible(false);
    qml.settle();
    EXPECT_TRUE(qml.waitUntil([&] { return !popup->property("visible").toBool(); }, 2000));
    // The first toast is dismissed by hand, so one seen visible afterwards could only come from
    // the second signal.
    QMetaObject::invokeMethod(toast, "dismiss");
    emit net.downloadFinished(u"Download complete: 0 succeeded, 1 failed"_s, true);
    qml.settle();
    EXPECT_FALSE(toast->property("visible").toBool());
    page->setVisible(true);
    qml.settle();
    EXPECT_EQ(field->property("text").toString(), u"abc/"_s);
    EXPECT_FALSE(childItem(page, "pvBox")->property("checked").toBool());
}

// The popup keeps its 336 until the page leaves less than that beside a total margin of 32, and
// never goes below zero: 368 - 32 = 336, 300 - 32 = 268, and 20 - 32 = -12 becomes 0.
TEST_F(NetDownloadPageTest, FilterPopupFitsANarrowPage)
{
    struct Case {
        double pageWidth;
        double expected;
    };
    const Case cases[] = { { 900, 336 }, { 368, 336 }, { 300, 268 }, { 20, 0 } };
    for (const Case& c : cases) {
        page->setWidth(c.pageWidth);
        qml.settle();
        EXPECT_DOUBLE_EQ(popup->property("width").toDouble(), c.expected) << c.pageWidth;
    }
    // The full width comes back because the controls clicked below have to be within reach.
    page->setWidth(900);
    // Output folder: committed on editing finished.
    QQuickItem* output = childItem(page, "outputInput");
    qml.click(output);
    qml.typeText(u"/tmp/charts"_s);
    EXPECT_EQ(count(u"setOutputDirectory"_s), 0);
    qml.key(Qt::Key_Return);
    EXPECT_EQ(net.lastArguments(u"setOutputDirectory"_s), (QVariantList { u"/tmp/charts"_s }));
    qml.click(childItem(page, "browseButton"));
    EXPECT_EQ(count(u"browseOutputDirectory"_s), 1);
}

} // namespace
