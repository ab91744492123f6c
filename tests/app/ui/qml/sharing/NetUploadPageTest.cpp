#include "QmlHarness.h"
#include "sharing/StandInUpload.h"

#include <QQmlContext>
#include <QTest>

#include <utility>

using vorlane::test::accessibleName;
using vorlane::test::childItem;
using vorlane::test::childObject;
using vorlane::test::QmlTest;
using vorlane::test::StandInUpload;
using vorlane::test::toColor;
using namespace Qt::StringLiterals;

namespace {

class NetUploadPageTest : public QmlTest {
protected:
    // The order matters. testUpload must be in the root context before the page is created,
    // because the page's uploadModel is bound to that name. The window must be active before a
    // test starts, since items get active focus, and with it typed keys, only in an active window.
    // A failed ASSERT here skips the test body, but TearDown() still runs.
    void SetUp() override
    {
        qml.window().resize(900, 700);
        qml.window().requestActivate();
        qml.engine().rootContext()->setContextProperty(u"testUpload"_s, &upload);
        page = qml.create("NetUploadPage { width: 900; height: 700; uploadModel: testUpload }");
        ASSERT_TRUE(page);
        ASSERT_TRUE(qml.waitUntil([&] { return qml.window().isActive(); }, 5000));
    }

    // The page goes before the stand-in it reads.
    void TearDown() override
    {
        // If creation failed, page is null and the delete does nothing. The context holds only a
        // plain pointer to upload, which is a member and so outlives this function.
        delete page;
        qml.settle();
        QmlTest::TearDown();
    }

    QQuickItem* item(const char* name) { return childItem(page, name); }
    // isVisible() is the effective visibility, so an item inside a hidden parent counts as not
    // shown. False can also mean that no item has this name.
    bool shown(const char* name)
    {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Needs an existing item, as the result of the lookup is used unchecked; shown() is the one
    // that copes with a missing item.
    QString text(const char* name) { return item(name)->property("text").toString(); }
    int count(const QString& name) { return int(upload.callNames().count(name)); }
    // Both indexes count from 0: cell(2, 0) looks for "row2" among the children of the table
    // body's contentItem, then for "cell0" inside it. Gives null when no such row item exists, so
    // check the result before using it.
    QQuickItem* cell(int rowIndex, int column)
    {
        QQuickItem* body = childItem(item("queueTable"), "tableBody");
        const QString rowName = u"row"_s + QString::number(rowIndex);
        for (QQuickItem* row : body->property("contentItem").value<QQuickItem*>()->childItems())
            if (row->objectName() == rowName)
                return childItem(row, QByteArray("cell" + QByteArray::number(column)).constData());
        return nullptr;
    }
    // Replaces the whole queue with rows 0 to 3, none of them selected.
    void fourFolders()
    {
        upload.setRows({ StandInUpload::folder(u"A"_s), StandInUpload::folder(u"B"_s), StandInUpload::folder(u"C"_s),
            StandInUpload::folder(u"D"_s) });
        qml.settle();
    }

    // GoogleTest builds a new fixture for each test, so every test starts with default states, no
    // rows and an empty call list.
    StandInUpload upload;
    // Owned by the fixture: made in SetUp(), deleted in TearDown().
    QQuickItem* page = nullptr;
};

TEST_F(NetUploadPageTest, SignedOutWithAnEmptyQueue)
{
    EXPECT_TRUE(shown("accountGrid"));
    EXPECT_TRUE(shown("rememberRow"));
    EXPECT_FALSE(shown("signedInRow"));
    EXPECT_EQ(text("mainButton"), u"Upload queue"_s);
    EXPECT_FALSE(item("mainButton")->isEnabled());
    EXPECT_TRUE(item("mainButton")->property("emphasized").toBool());
    EXPECT_TRUE(shown("queueHint"));
    EXPECT_EQ(text("queueHint"), u"Choose a chart folder and add it to the queue."_s);
    EXPECT_EQ(text("queueCount"), u"0 charts in queue"_s);
    EXPECT_FALSE(shown("statusLine"));
    EXPECT_FALSE(shown("progressBar"));
    EXPECT_FALSE(shown("logView"));
    // These buttons act on rows of the queue, and there are none yet.
    for (const char* name : { "moveUpButton", "moveDownButton", "removeSelectedButton", "clearQueueButton" })
        EXPECT_FALSE(item(name)->isEnabled()) << name;

    // The two fields share the row equally; the password is masked.
    QQuickItem* user = item("usernameField");
    QQuickItem* pass = item("passwordField");
    EXPECT_GT(user->width(), 300);
    EXPECT_EQ(user->width(), pass->width());
    // x() is relative to the parent, so this gap is meaningful only while both fields have the
    // same parent.
    EXPECT_EQ(pass->x() - (user->x() + user->width()), 12);
    EXPECT_EQ(item("passwordInput")->property("echoMode").toInt(), 2); // TextInput.Password
    EXPECT_EQ(accessibleName(item("usernameInput")), u"Username"_s);
    EXPECT_EQ(accessibleName(item("passwordInput")), u"Password"_s);
    EXPECT_EQ(accessibleName(item("rootInput")), u"Chart root directory"_s);
    EXPECT_EQ(accessibleName(item("browseButton")), u"Browse…"_s);
    EXPECT_EQ(accessibleName(item("moveUpButton")), u"Move up"_s);
    EXPECT_EQ(accessibleName(item("moveDownButton")), u"Move down"_s);
    EXPECT_EQ(item("browseButton")->width(), 36); // icon only
    // Each column arrives as a map. A column without a title would add an empty string, so the
    // comparison below checks the number and order of the columns too. It also fixes the numbers
    // passed to cell(): 0 is "#", 1 is "Chart folder".
    const QStringList titles = [&] {
        QStringList list;
        for (const QVariant& column : item("queueTable")->property("columns").toList())
            list << column.toMap().value(u"title"_s).toString();
        return list;
    }();
    EXPECT_EQ(titles, (QStringList { u"#"_s, u"Chart folder"_s, u"Files"_s, u"Status"_s }));
    EXPECT_TRUE(item("queueTable")->property("reorderable").toBool());
    // Must match a role name of the model; StandInUpload::folder() fills this role with several
    // lines of text.
    EXPECT_EQ(item("queueTable")->property("wrappingRole").toString(), u"fileNames"_s);
}

// The user name and password are written on every keystroke; Enter in the
// password field and "Log in" sign in; the remember box writes its new state.
TEST_F(NetUploadPageTest, TheFormWritesEveryEditAndSignsIn)
{
    qml.click(item("usernameInput"));
    qml.typeText(u"bo"_s);
    EXPECT_EQ(upload.username(), u"bo"_s);
    EXPECT_EQ(count(u"setUsername"_s), 2);
    qml.click(item("passwordInput"));
    qml.typeText(u"pw"_s);
    EXPECT_EQ(count(u"setPassword"_s), 2);
    EXPECT_EQ(upload.password(), u"pw"_s);
    // Typing alone must not sign in. The count is not reset below, so Return brings it to 1 and
    // the button to 2.
    EXPECT_EQ(count(u"login"_s), 0);
    qml.key(Qt::Key_Return);
    EXPECT_EQ(count(u"login"_s), 1);
    qml.click(item("loginButton"));
    EXPECT_EQ(count(u"login"_s), 2);

    // remember starts as false, so the first click has to write true.
    qml.click(item("rememberBox"));
    EXPECT_EQ(upload.lastArguments(u"setRemember"_s), QVariantList { true });
    EXPECT_TRUE(item("rememberBox")->property("checked").toBool());
    // The box keeps following the model after a click.
    upload.setRemember(false);
    qml.settle();
    EXPECT_FALSE(item("rememberBox")->property("checked").toBool());
    upload.setState("secureStorageAvailable", false);
    qml.settle();
    EXPECT_FALSE(item("rememberBox")->isEnabled());

    // Signed in: one row naming the account, with "Log out".
    upload.setUsername(u"bob"_s);
    upload.setState("loggedIn", true);
    qml.settle();
    EXPECT_FALSE(shown("accountGrid"));
    EXPECT_FALSE(shown("rememberRow"));
    EXPECT_TRUE(shown("signedInRow"));
    EXPECT_EQ(text("loggedInCaption"), u"Logged in as bob"_s);
    qml.click(item("logoutButton"));
    EXPECT_EQ(count(u"logout"_s), 1);
}

TEST_F(NetUploadPageTest, ASignInRunningCanBeCancelled)
{
    // Busy with an empty queue is how a running sign-in looks to the page.
    upload.setState("busy", true);
    qml.settle();
    EXPECT_FALSE(item("accountArea")->isEnabled());
    EXPECT_FALSE(item("rootField")->isEnabled());
    EXPECT_EQ(text("mainButton"), u"Cancel task"_s);
    EXPECT_TRUE(item("mainButton")->isEnabled());
    EXPECT_FALSE(item("mainButton")->property("emphasized").toBool());
    ASSERT_TRUE(shown("progressBar"));
    EXPECT_TRUE(item("progressBar")->property("indeterminate").toBool());
    // No status text: the rounded percentage.
    EXPECT_EQ(text("statusLine"), u"0%"_s);
    // The same button cancels while busy and uploads otherwise, so both counts are checked.
    // cancel() only records, which leaves busy set for the steps that follow.
    qml.click(item("mainButton"));
    EXPECT_EQ(count(u"cancel"_s), 1);
    EXPECT_EQ(count(u"upload"_s), 0);

    // Uploading a queue: the bar is determinate and the status line shows the latest text.
    fourFolders();
    // 0.416 is 41.6 percent, which rounds to 42; cutting off the decimals would show 41. The rows
    // and the progress have both changed since the bar was indeterminate.
    upload.setState("progress", 0.416);
    qml.settle();
    EXPECT_FALSE(item("progressBar")->property("indeterminate").toBool());
    EXPECT_EQ(text("statusLine"), u"42%"_s);
    EXPECT_FALSE(item("moveUpButton")->isEnabled());
    EXPECT_FALSE(item("queueTable")->property("interactive").toBool());
    upload.setState("statusText", u"Uploading..."_s);
    qml.settle();
    EXPECT_EQ(text("statusLine"), u"Uploading..."_s);

    // Finished with failures: the bar stays at its value and the retry is offered.
    upload.setState("busy", false);
    // progress is still 0.416 and the four rows are still queued; only the two flags change.
    upload.setState("retryAvailable", true);
    qml.settle();
    EXPECT_TRUE(shown("progressBar"));
    EXPECT_EQ(text("mainButton"), u"Retry pending uploads"_s);
    EXPECT_TRUE(item("mainButton")->property("emphasized").toBool());
    // A retry uses the same upload() command as a first upload. The count was 0 before this click.
    qml.click(item("mainButton"));
    EXPECT_EQ(count(u"upload"_s), 1);
    upload.setState("retryAvailable", false);
    qml.settle();
    EXPECT_EQ(text("mainButton"), u"Upload queue"_s);
}

TEST_F(NetUploadPageTest, QueueCommandsAndDrops)
{
    fourFolders();
    EXPECT_FALSE(shown("queueHint"));
    EXPECT_EQ(text("queueCount"), u"4 charts in queue"_s);
    EXPECT_TRUE(item("mainButton")->isEnabled());
    const struct {
        const char* button;
        QString call;
        QVariantList arguments;
    } buttons[] = {
        { "moveUpButton", u"moveSelected"_s, { -1 } },
        { "moveDownButton", u"moveSelected"_s, { 1 } },
        { "removeSelectedButton", u"removeSelected"_s, {} },
        { "clearQueueButton", u"clearQueue"_s, {} },
        { "browseButton", u"browse"_s, {} },
        { "addButton", u"addDirectory"_s, {} },
    };
    for (const auto& b : buttons) {
        // Starting from an empty list, a size of 1 shows that the click sent this command and
        // nothing else. The ASSERT also protects the calls[0] reads.
        upload.calls.clear();
        qml.click(item(b.button));
        ASSERT_EQ(upload.calls.size(), 1) << b.button;
        EXPECT_EQ(upload.calls[0].first, b.call);
        EXPECT_EQ(upload.calls[0].second, b.arguments);
    }

    // The chart root is written when editing ends.
    upload.calls.clear();
    // Unlike the user name and password, nothing is written during typing; Return then sends the
    // whole path.
    qml.click(item("rootInput"));
    qml.typeText(u"/srv/charts"_s);
    EXPECT_EQ(count(u"setRootDirectory"_s), 0);
    qml.key(Qt::Key_Return);
    EXPECT_EQ(upload.lastArguments(u"setRootDirectory"_s), QVariantList { u"/srv/charts"_s });

    // A click on a row's text selects it; a press on its number starts a drag.
    upload.calls.clear();
    // Row 1, column 1 is a text cell. Comparing the whole list also proves that the click did not
    // start a drag.
    qml.click(childItem(cell(1, 1), "cellText"));
    EXPECT_EQ(upload.calls, (QList<QPair<QString, QVariantList>> { { u"selectRow"_s, { 1 } } }));
    upload.calls.clear();
    QQuickItem* handle = cell(0, 0);
    QQuickItem* target = cell(2, 0);
    ASSERT_TRUE(handle && target);
    // QTest sends mouse events in window coordinates, so the points inside the cells are mapped to
    // the scene first.
    const QPointF start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
    // Three quarters of the way down is in the lower half of row 2, which means dropping after it.
    const QPointF end = target->mapToScene(QPointF(target->width() / 2, target->height() * 0.75));
    QTest::mousePress(&qml.window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
    // Moves in small steps, as a real drag would, so that the press can turn into a drag on the
    // way. Dividing by 8.0 keeps the fraction: step 4 is halfway and step 8 is exactly the end
    // point, while integer division would give 0 until the last step.
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(&qml.window(), (start + (end - start) * (step / 8.0)).toPoint());
        qml.settle(10);
    }
    QTest::mouseRelease(&qml.window(), Qt::LeftButton, Qt::NoModifier, end.toPoint());
    qml.settle();
    EXPECT_EQ(upload.lastArguments(u"startRowDrag"_s), QVariantList { 0 });
    // The position counts the dragged row as still in place: after row 2 is position 3, though the
    // row would end up at index 2 once taken out of index 0.
    EXPECT_EQ(upload.lastArguments(u"moveSelectedTo"_s), QVariantList { 3 }); // the lower half of the third row
}

// "View log" flips the log view, which keeps its state while the page is hidden.
// What failed shows in the danger colour, with Retry while trying again may
// mend it; a request for the sign-in moves the focus where it asks.
TEST_F(NetUploadPageTest, FailuresOfferRetryAndTheSignInTakesTheFocus)
{
    upload.setState("statusText", u"Could not reach the chart-sharing service."_s);
    upload.setState("statusIsError", true);
    upload.setState("failureRetryable", true);
    qml.settle();
    // The expected colour is read from the theme, so a changed palette does not break the test.
    // toColor() brings both sides to one form.
    EXPECT_EQ(toColor(item("statusLine")->property("color")), toColor(qml.evaluate("Theme.colors.danger.primary")));
    ASSERT_TRUE(shown("retryFailedButton"));
    qml.click(item("retryFailedButton"));
    EXPECT_EQ(count(u"retryFailed"_s), 1);
    // The status text stays; only the flags are cleared, so the line must fall back to its normal
    // colour.
    upload.setState("failureRetryable", false);
    upload.setState("statusIsError", false);
    qml.settle();
    EXPECT_FALSE(shown("retryFailedButton"));
    EXPECT_EQ(toColor(item("statusLine")->property("color")), toColor(qml.evaluate("Theme.colors.text.secondary")));

    for (const auto& [focus, name] : { std::pair { "login", "loginButton" }, std::pair { "username", "usernameInput" },
             std::pair { "password", "passwordInput" } }) {
        emit upload.signInRequested(QString::fromLatin1(focus));
        qml.settle();
        EXPECT_TRUE(item(name)->hasActiveFocus()) << focus;
    }
}

TEST_F(NetUploadPageTest, TheLogViewIsAToggleThatSurvivesHiding)
{
    // The tags in the text are there on purpose: the log must show them as typed, which is why the
    // plain text format is checked below.
    upload.setState("logText", u"Upload log: /x/net-upload.log\n10:00:00  <b>Alpha</b>  Uploaded"_s);
    qml.settle();
    EXPECT_FALSE(shown("logView"));
    qml.click(item("viewLogButton"));
    ASSERT_TRUE(shown("logView"));
    EXPECT_TRUE(item("viewLogButton")->property("checked").toBool());
    EXPECT_EQ(item("logView")->height(), 110);
    QQuickItem* log = item("logText");
    EXPECT_TRUE(log->property("readOnly").toBool());
    EXPECT_TRUE(log->property("selectByMouse").toBool());
    EXPECT_EQ(log->property("textFormat").toInt(), 0); // TextEdit.PlainText
    EXPECT_EQ(log->property("text").toString(), upload.logText);
    // A new line keeps the end of the log in view.
    upload.setState("logText", upload.logText + u"\n10:00:05  Upload complete: 1 succeeded, 0 failed, 0 awaiting confirmation"_s);
    qml.settle();
    // A cursor position equal to the length of the text is the very end, behind the new line.
    EXPECT_EQ(log->property("cursorPosition").toInt(), upload.logText.size());

    // While the page is hidden, its children are effectively hidden too. The log view must come
    // back because its toggle is still on, and the clicks below show that button and view are
    // still in step.
    page->setVisible(false);
    qml.settle();
    page->setVisible(true);
    qml.settle();
    EXPECT_TRUE(shown("logView"));
    qml.click(item("viewLogButton"));
    EXPECT_FALSE(shown("logView"));
    EXPECT_FALSE(item("viewLogButton")->property("checked").toBool());
    qml.click(item("viewLogButton"));
    EXPECT_TRUE(shown("logView"));
}

} // namespace
