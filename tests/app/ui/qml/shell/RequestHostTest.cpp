/*
 * Drives a UiRequestHost in a QML window through a UiRequestService: a test asks the service,
 * finds the host's dialog by its object name, leaves it by a click, a key or a call, and reads
 * what the callback got. The fixture owns the service and gives it to the host as its "requests"
 * property; two tests clear that property to cut the link. Dialogs open and answers arrive through
 * the event loop, so the tests wait or settle between a step and its check. Callbacks write to
 * locals of the test by reference, so a request has to be answered or cut off before those locals
 * go.
 */
#include "EnglishTexts.h"
#include "QmlHarness.h"

#include "app/services/progress/JobProgressService.h"
#include "app/services/requests/UiRequestService.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using vorlane::JobProgressService;
using vorlane::UiRequestService;
using vorlane::test::childItem;
using vorlane::test::childProperty;
using vorlane::test::QmlTest;

namespace {

// What a footer button looked like when it was read. The item is a plain pointer into the QML
// scene and is not owned, so the list is read afresh for each dialog and not kept.
struct Button {
    QString label;
    bool emphasized;
    bool destructive;
    QQuickItem* item;
};

// Each test gets its own service and host. The helpers take the popup as a plain QObject and read
// it by property name, so they work on the notice, choice and folder dialogs alike.
class RequestHostTest : public QmlTest {
protected:
    void SetUp() override
    {
        // The texts come first, since the tests find buttons by their English labels.
        vorlane::test::installEnglishTexts();
        // The toast test counts on the width of 900 for its centre.
        qml.window().resize(900, 600);
        host = qml.create("UiRequestHost { }");
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use the host
        // without a check.
        ASSERT_NE(host, nullptr);
        host->setProperty("requests", QVariant::fromValue(static_cast<QObject*>(&service)));
    }

    // Searches the host's whole object tree and gives null when there is no such dialog. Some
    // dialogs are looked up again inside a wait, because they may not exist yet when the request
    // has just been made.
    QObject* dialog(const char* name) { return host->findChild<QObject*>(QLatin1String(name)); }

    // The footer's buttons from left to right.
    std::vector<Button> buttons(QObject* popup)
    {
        std::vector<Button> result;
        // A popup without a footer item gives an empty list, so a test that calls front() or
        // back() needs a dialog that is known to have buttons.
        auto* footer = popup->property("footer").value<QQuickItem*>();
        if (!footer)
            return result;
        // A std::function, because the lambda has to call itself by name. It goes down through
        // layout items until it meets a button and does not look inside one.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (child->objectName().startsWith(u"dialogFooter"_s)
                    || child->objectName().startsWith(u"choiceDialogButton_"_s)) {
                    // Hidden buttons are left out, so the result is what the user sees: the plain
                    // notice yields its OK alone.
                    if (child->isVisible())
                        result.push_back({ child->property("text").toString(), child->property("emphasized").toBool(),
                            child->property("destructive").toBool(), child });
                } else {
                    walk(child);
                }
            }
        };
        walk(footer);
        // The order in the item tree need not be the order on screen. Sorting by the scene's x
        // makes front() the leftmost button and back() the rightmost.
        std::sort(result.begin(), result.end(), [](const Button& a, const Button& b) {
            return a.item->mapToScene(QPointF()).x() < b.item->mapToScene(QPointF()).x();
        });
        return result;
    }

    // Puts look and order into one comparable list: "Yes!" is an emphasized button, "Discard~" a
    // destructive one, and "No" has neither mark. A button with both would end in "!~".
    QStringList labels(QObject* popup)
    {
        QStringList list;
        for (const Button& b : buttons(popup))
            list.append(b.label + (b.emphasized ? u"!"_s : QString()) + (b.destructive ? u"~"_s : QString()));
        return list;
    }

    bool isOpen(QObject* popup) { return popup->property("opened").toBool(); }

    UiRequestService service;
    QQuickItem* host = nullptr;
};

} // namespace

// All cases run against one host and one service, so a case has to leave its dialog closed before
// the next one asks.
TEST_F(RequestHostTest, EveryRequestKindShowsItsButtonsAndAnswersOnceOneTurnLater)
{
    // How the dialog is left: a button by its label, or Escape.
    const struct {
        const char* kind;
        // Labels in the notation of labels(), left to right.
        QStringList shown;
        const char* leave;
        // Yes/no answers are written as "true" and "false" so that they fit one column with the
        // choice ids. The undismissable case expects an empty id.
        QString answer;
    } cases[] = {
        { "confirmation", { u"No"_s, u"Yes!"_s }, "Yes", u"true"_s },
        { "confirmation", { u"No"_s, u"Yes!"_s }, "No", u"false"_s },
        { "confirmation", { u"No"_s, u"Yes!"_s }, "Escape", u"false"_s },
        { "action", { u"Close"_s, u"Retry!"_s }, "Retry", u"true"_s },
        { "action", { u"Close"_s, u"Retry!"_s }, "Close", u"false"_s },
        { "action", { u"Close"_s, u"Retry!"_s }, "Escape", u"false"_s },
        { "choice", { u"Save!"_s, u"Discard~"_s, u"Cancel"_s }, "Discard", u"discard"_s },
        { "choice", { u"Save!"_s, u"Discard~"_s, u"Cancel"_s }, "Save", u"save"_s },
        { "choice", { u"Save!"_s, u"Discard~"_s, u"Cancel"_s }, "Escape", u"cancel"_s },
        { "undismissable", { u"Later"_s, u"Now!"_s }, "Escape", QString() },
    };
    for (const auto& c : cases) {
        const std::string tag = std::string(c.kind) + " " + c.leave;
        // The optional tells "not answered yet" from an empty answer, which a plain QString could
        // not do for the undismissable case.
        std::optional<QString> answer;
        const std::string kind = c.kind;
        QObject* popup = nullptr;
        if (kind == "confirmation") {
            // The action label of a confirmation is not shown.
            service.requestConfirmation(u"Replace?"_s, u"Replace the file?"_s, u"Ignored"_s,
                [&](bool chosen) { answer = chosen ? u"true"_s : u"false"_s; });
            popup = dialog("uiRequestNoticeDialog");
        } else if (kind == "action") {
            // A notice with an action label takes a callback: the action button answers true,
            // while Close and Escape answer false.
            service.requestNotice(UiRequestService::Warning, u"Failed"_s, u"It failed."_s, u"Details"_s, u"Retry"_s,
                [&](bool chosen) { answer = chosen ? u"true"_s : u"false"_s; });
            popup = dialog("uiRequestNoticeDialog");
        } else {
            // The role decides the look: "accept" shows as emphasized, "destructive" as
            // destructive, and "reject" or no role as plain. So Save, Discard, Cancel read
            // "Save!", "Discard~", "Cancel".
            const QVariantList choices = kind == "choice"
                ? QVariantList { QVariantMap { { u"id"_s, u"save"_s }, { u"label"_s, u"Save"_s }, { u"role"_s, u"accept"_s } },
                      QVariantMap { { u"id"_s, u"discard"_s }, { u"label"_s, u"Discard"_s }, { u"role"_s, u"destructive"_s } },
                      QVariantMap { { u"id"_s, u"cancel"_s }, { u"label"_s, u"Cancel"_s }, { u"role"_s, u"reject"_s } } }
                : QVariantList { QVariantMap { { u"id"_s, u"later"_s }, { u"label"_s, u"Later"_s } },
                      QVariantMap { { u"id"_s, u"now"_s }, { u"label"_s, u"Now"_s }, { u"role"_s, u"accept"_s } } };
            // The fourth argument is the id that Escape answers with. It is "cancel" for the first
            // set; the other set passes an empty string, and Escape then answers with an empty id.
            service.requestChoice(u"Unsaved"_s, u"Save first?"_s, choices, kind == "choice" ? u"cancel"_s : QString(),
                [&](const QString& id) { answer = id; });
            popup = dialog("uiRequestChoiceDialog");
        }
        ASSERT_NE(popup, nullptr) << tag;
        ASSERT_TRUE(qml.waitUntil([&] { return isOpen(popup); })) << tag;
        EXPECT_EQ(labels(popup), c.shown) << tag << " " << labels(popup).join(u',').toStdString();

        if (std::string(c.leave) == "Escape") {
            qml.key(Qt::Key_Escape);
        } else {
            bool clicked = false;
            // Found by label and not by position, since the same label set is left through
            // different buttons.
            for (const Button& b : buttons(popup)) {
                if (b.label == QLatin1String(c.leave)) {
                    qml.click(b.item);
                    clicked = true;
                }
            }
            ASSERT_TRUE(clicked) << tag;
        }
        // Both conditions are needed: the answer and the closing need not fall in the same turn,
        // and confirmations and notices share one dialog, so an open one would be taken for that
        // of the next case.
        ASSERT_TRUE(qml.waitUntil([&] { return answer.has_value() && !isOpen(popup); })) << tag;
        EXPECT_EQ(*answer, c.answer) << tag;
    }
}

TEST_F(RequestHostTest, PlainNoticeShowsOkAndMarkupStaysLiteral)
{
    // The tags must reach the screen as typed: the text is compared unchanged, so escaping or
    // stripping it would fail as well as rendering it.
    service.showNotice(UiRequestService::Information, u"Note"_s, u"<b>bold</b> <img src=\"x.png\">"_s, u"<i>d</i>"_s);
    QObject* popup = dialog("uiRequestNoticeDialog");
    qml.settle(200);
    ASSERT_TRUE(isOpen(popup));
    // No callback and no action label leave a single button, without the emphasis mark.
    EXPECT_EQ(labels(popup), QStringList { u"OK"_s });
    auto* message = popup->findChild<QQuickItem*>(u"choiceDialogMessage"_s);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->property("textFormat").toInt(), 0); // Text.PlainText
    EXPECT_EQ(message->property("text").toString(), u"<b>bold</b> <img src=\"x.png\">"_s);
    auto* details = popup->findChild<QQuickItem*>(u"choiceDialogDetails"_s);
    EXPECT_EQ(details->property("textFormat").toInt(), 0);
    qml.click(buttons(popup).front().item);
    qml.settle(200);
    EXPECT_FALSE(isOpen(popup));
}

TEST_F(RequestHostTest, ChainedQuestionsShowInTurnAndAnswersDropOnceTheServiceIsGone)
{
    int answers = 0;
    service.requestConfirmation(u"First"_s, u"First question"_s, QString(), [&](bool) {
        ++answers;
        // The second question is asked from inside the first one's answer. A host that closed its
        // dialog after passing on the answer would close the new question with it.
        service.requestConfirmation(u"Second"_s, u"Second question"_s, QString(), [&](bool) { ++answers; });
    });
    QObject* popup = dialog("uiRequestNoticeDialog");
    qml.settle(200);
    // The rightmost button is Yes, as the table of the first test shows.
    qml.click(buttons(popup).back().item);
    qml.settle(300);
    // One and not two: the second question is up but still waits for its answer.
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(isOpen(popup));
    EXPECT_EQ(popup->findChild<QQuickItem*>(u"choiceDialogMessage"_s)->property("text").toString(), u"Second question"_s);

    // Two notices in a row: the second replaces the first; only it is answered.
    int first = 0;
    int second = 0;
    // Escape answers the second question, which brings the count to 2 and clears the dialog for
    // the notices.
    qml.key(Qt::Key_Escape);
    qml.settle(300);
    EXPECT_EQ(answers, 2);
    // Both notices are asked in the same turn, with no event loop run between them, so the dialog
    // has to end up with the later text.
    service.requestNotice(UiRequestService::Information, u"A"_s, u"one"_s, {}, u"Go"_s, [&](bool) { ++first; });
    service.requestNotice(UiRequestService::Information, u"B"_s, u"two"_s, {}, u"Go"_s, [&](bool) { ++second; });
    qml.settle(200);
    EXPECT_EQ(popup->findChild<QQuickItem*>(u"choiceDialogMessage"_s)->property("text").toString(), u"two"_s);
    // Cuts the host off while notice B is still open. The click must then close the dialog without
    // a callback: both counters stay at 0.
    host->setProperty("requests", QVariant::fromValue(static_cast<QObject*>(nullptr)));
    qml.click(buttons(popup).back().item);
    qml.settle(300);
    EXPECT_FALSE(isOpen(popup));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0); // the service was gone when the answer went out
}

TEST_F(RequestHostTest, SeveralFoldersGoToTheServicesOwnPicker)
{
    QTemporaryDir folder;
    // Several folders go to the service's own picker, no Qt dialog.
    vorlane::FileRequest folders;
    // Together with requestFiles, the plural call, this asks for several folders.
    folders.selectFolder = true;
    folders.startPath = folder.path();
    bool pickerCalled = false;
    // The picker notes whether it was given the test window as its parent and completes at once
    // with an empty list, so the request ends without a real chooser.
    service.setNativeFolderPicker([&](QObject*, QObject* parentWindow, const QString&, const QUrl&,
                                      UiRequestService::FolderPickCompletion completion) {
        pickerCalled = parentWindow == &qml.window();
        completion({}, QString());
    });
    service.requestFiles(folders, [](const QStringList&) {});
    qml.settle(50);
    EXPECT_TRUE(pickerCalled);
    // The host holds no folder request of its own, so it did not open its chooser beside the
    // service's picker.
    EXPECT_TRUE(host->property("activeFolderRequestId").toString().isEmpty());
}

// Without a desktop chooser (no portal) several folders are picked in the
// program's own dialog: it lists only folders, a click picks or unpicks one, a
// double click enters one, and with nothing picked the folder shown is the answer.
TEST_F(RequestHostTest, SeveralFoldersWithoutADesktopChooserArePickedInTheOwnDialog)
{
    QTemporaryDir folder;
    // The path "gamma/inner" makes both levels. The inner folder gives the test an entry to wait
    // for after it has entered gamma.
    for (const char* name : { "alpha", "beta", "gamma/inner" })
        ASSERT_TRUE(QDir(folder.path()).mkpath(QString::fromLatin1(name)));
    QFile file(folder.filePath(u"maidata.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    vorlane::FileRequest request;
    request.title = u"Select Chart Folders"_s;
    request.selectFolder = true;
    request.startPath = folder.path();
    // The rest depends on this: with a picker set, as in the test above, the request would go
    // there and the host's own dialog would not open.
    ASSERT_FALSE(service.nativeFolderPickerAvailable());

    // The callback writes into the caller's optional, which therefore has to outlive the request.
    // The lambda returns a value, so it can use EXPECT but not ASSERT; callers check the result
    // where null would matter.
    const auto ask = [&](std::optional<QStringList>& answer) {
        service.requestFiles(request, [&answer](const QStringList& paths) { answer = paths; });
        qml.settle(50);
        QObject* chooser = dialog("uiRequestFolderChooser");
        EXPECT_NE(chooser, nullptr);
        if (chooser) {
            EXPECT_TRUE(qml.waitUntil([&] { return isOpen(chooser); }));
        }
        return chooser;
    };
    // Gives null when the entry is not listed, which the test uses both to prove that files are
    // hidden and to wait for a folder to load. The search starts at the content item's parent to
    // take in the whole popup.
    const auto row = [&](QObject* chooser, const char* name) {
        return childItem(chooser->property("contentItem").value<QQuickItem*>()->parentItem(),
            (std::string("fileDialogEntry_") + name).c_str());
    };
    // A failed ASSERT leaves just this lambda and not the test; the wait that follows each call
    // then ends the test, since no answer comes.
    const auto press = [&](QObject* chooser, const char* label) {
        QQuickItem* target = nullptr;
        for (const Button& b : buttons(chooser))
            if (b.label == QString::fromLatin1(label))
                target = b.item;
        ASSERT_NE(target, nullptr) << label << " in " << labels(chooser).join(u' ').toStdString();
        qml.click(target);
    };

    std::optional<QStringList> answer;
    QObject* chooser = ask(answer);
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->property("title").toString(), u"Select Chart Folders"_s);
    EXPECT_EQ(labels(chooser), (QStringList { u"Cancel"_s, u"Select!"_s }));
    EXPECT_EQ(row(chooser, "maidata.txt"), nullptr) << "no files in a folder chooser";
    // Three clicks toggle alpha on, beta on and alpha off, which leaves beta as the one folder
    // picked.
    qml.click(row(chooser, "alpha"));
    qml.click(row(chooser, "beta"));
    qml.click(row(chooser, "alpha")); // unpicked again
    qml.settle(50);
    EXPECT_TRUE(row(chooser, "beta")->property("selected").toBool());
    EXPECT_FALSE(row(chooser, "alpha")->property("selected").toBool());
    press(chooser, "Select");
    ASSERT_TRUE(qml.waitUntil([&] { return answer.has_value(); }));
    // A picked folder is the answer in place of the folder shown.
    EXPECT_EQ(*answer, QStringList { folder.filePath(u"beta"_s) });

    // Nothing picked: the folder shown; a double click went into gamma first.
    answer.reset();
    chooser = ask(answer);
    QQuickItem* gamma = row(chooser, "gamma");
    ASSERT_NE(gamma, nullptr);
    // The point lies 20 from the row's left edge and halfway down, turned into window coordinates
    // as the mouse event needs them.
    QTest::mouseDClick(&qml.window(), Qt::LeftButton, {}, gamma->mapToScene(QPointF(20, gamma->height() / 2)).toPoint());
    // Select must wait until gamma's content is listed; pressed too early, it could answer with
    // the start folder.
    ASSERT_TRUE(qml.waitUntil([&] { return row(chooser, "inner") != nullptr; }));
    press(chooser, "Select");
    ASSERT_TRUE(qml.waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, QStringList { folder.filePath(u"gamma"_s) });

    // A typed folder that is not there is refused in the dialog; Cancel answers nothing.
    answer.reset();
    chooser = ask(answer);
    QQuickItem* name = childItem(chooser->property("contentItem").value<QQuickItem*>()->parentItem(), "fileDialogName");
    ASSERT_NE(name, nullptr);
    name->setProperty("text", u"missing"_s);
    press(chooser, "Select");
    qml.settle(50);
    // Select with a name that does not exist gives no answer at all; the dialog stays and names
    // the missing folder in its problem text.
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(childProperty(chooser, "fileDialogProblem", "text").toString().contains(u"missing"_s));
    press(chooser, "Cancel");
    ASSERT_TRUE(qml.waitUntil([&] { return answer.has_value(); }));
    // Cancel does call back, with an empty list: the optional has a value, and that value is
    // empty.
    EXPECT_TRUE(answer->isEmpty());
}

// One folder is picked in the program's own folder dialog, opened in the
// request's start folder with nothing selected: Open answers the folder shown,
// closing answers empty.
TEST_F(RequestHostTest, OneFolderIsPickedInTheProgramsOwnFolderDialog)
{
    QTemporaryDir folder;
    // There has to be a sub-folder, or the check that nothing is selected would pass without
    // proving anything.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(u"first"_s)));
    vorlane::FileRequest request;
    request.selectFolder = true;
    request.startPath = folder.path();
    // The same request is made twice, once for each way out. The second round also shows that the
    // dialog opens again in the start folder.
    for (const bool confirm : { true, false }) {
        SCOPED_TRACE(confirm ? "opened" : "closed");
        std::optional<QString> picked;
        service.requestFile(request, [&](const QString& path) { picked = path; });
        QObject* popup = nullptr;
        // The lookup is part of the wait, so it does not matter whether the dialog exists yet when
        // the request returns.
        ASSERT_TRUE(qml.waitUntil([&] {
            popup = dialog("uiRequestFolderDialog");
            return popup && isOpen(popup);
        }));
        EXPECT_TRUE(popup->property("folderMode").toBool());
        EXPECT_EQ(popup->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder.path()));
        EXPECT_FALSE(popup->property("hasSelection").toBool()) << "the first sub-folder is not picked for the user";
        // Calls the dialog's own functions, so this test does not depend on button labels.
        QMetaObject::invokeMethod(popup, confirm ? "confirm" : "close");
        ASSERT_TRUE(qml.waitUntil([&] { return picked.has_value() && !isOpen(popup); }));
        EXPECT_EQ(*picked, confirm ? QDir::cleanPath(folder.path()) : QString());
    }
}

TEST_F(RequestHostTest, ToastsFadeAtTheTopCentreAndNeverTakeClicks)
{
    // The toast is made between frames; it is there without a request.
    QQuickItem* toast = nullptr;
    // The toast is searched for under the window's content item and not under the host. The inner
    // check keeps a toast once found from being overwritten by a later child that has none.
    ASSERT_TRUE(qml.waitUntil([&] {
        for (QQuickItem* child : qml.window().contentItem()->childItems())
            if (!toast)
                toast = childItem(child, "uiRequestToast");
        return toast != nullptr;
    }));
    // The run of line breaks between the words must come out as one space: "Saved twice".
    service.showToast(UiRequestService::Error, u"Saved\r\n\ntwice"_s);
    // Kept short so that the checks see the toast at full opacity, before it fades.
    qml.settle(20);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->opacity(), 1.0);
    // A disabled item gets no mouse events in Qt Quick, so clicks go to what lies beneath the
    // toast.
    EXPECT_FALSE(toast->isEnabled());
    EXPECT_EQ(toast->y(), 21.0);
    // The window is 900 wide, so the middle of the toast belongs at 450, whatever its own width.
    EXPECT_NEAR(toast->x() + toast->width() / 2, 450.0, 0.5);
    EXPECT_EQ(childItem(toast, "toastText")->property("text").toString(), u"Saved twice"_s);
    EXPECT_TRUE(childItem(toast, "toastErrorIcon")->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast->isVisible(); }, 5000));
}

// The host listens from its start while its dialogs are still being made:
// requests that come then are shown at once, none is lost.
TEST_F(RequestHostTest, RequestsThatComeWhileTheDialogsAreMadeAreShown)
{
    // Made between frames as in the program's window, not at once.
    qml.engine().setIncubationController(qml.window().incubationController());
    // The fixture's host lets go of the service, so that the new host alone shows the requests
    // below.
    host->setProperty("requests", QVariant());
    QQmlComponent component(&qml.engine());
    component.setData("import Vorlane.UI\nUiRequestHost { }", QUrl(u"qrc:/vorlane-tests/EarlyHost.qml"_s));
    // Creation is split in two so that "requests" can be set before the component completes: the
    // host then has its service from the start.
    auto* early = qobject_cast<QQuickItem*>(component.beginCreate(qml.engine().rootContext()));
    ASSERT_NE(early, nullptr) << component.errorString().toStdString();
    early->setParentItem(qml.window().contentItem());
    // The parent item places the host in the scene; the QObject parent owns it if the test ends
    // early.
    early->setParent(qml.window().contentItem());
    early->setProperty("requests", QVariant::fromValue(static_cast<QObject*>(&service)));
    component.completeCreate();
    const auto child = [&](const char* name) { return early->findChild<QObject*>(QLatin1String(name)); };
    // No event loop has run since completion, so the dialogs have not been made yet. Without this
    // state the checks below would not test an early request.
    EXPECT_EQ(child("uiRequestNoticeDialog"), nullptr) << "made in the same turn";

    std::optional<bool> noticed;
    service.requestNotice(UiRequestService::Warning, u"Failed"_s, u"It failed."_s, {}, u"Retry"_s,
        [&](bool chosen) { noticed = chosen; });
    service.showToast(UiRequestService::Information, u"Saved"_s);
    // Looked up with no wait in between: the request itself must bring the dialog into being.
    QObject* notice = child("uiRequestNoticeDialog");
    ASSERT_NE(notice, nullptr) << "made for the request, in its turn";
    EXPECT_NE(child("uiRequestToast"), nullptr);
    EXPECT_FALSE(early->property("activeNoticeId").toString().isEmpty());
    ASSERT_TRUE(qml.waitUntil([&] { return isOpen(notice); }));
    EXPECT_EQ(notice->findChild<QQuickItem*>(u"choiceDialogMessage"_s)->property("text").toString(), u"It failed."_s);
    EXPECT_EQ(labels(notice), (QStringList { u"Close"_s, u"Retry!"_s }));
    qml.key(Qt::Key_Escape);
    ASSERT_TRUE(qml.waitUntil([&] { return noticed.has_value(); }));
    EXPECT_FALSE(*noticed);
    // Deleting it here also takes it out of its parent, so it is not deleted twice.
    delete early;
}

// A language change while a picker is open re-labels it in place: its title
// and its filters; an update for another request changes nothing.
TEST_F(RequestHostTest, ALanguageChangeRelabelsTheOpenPicker)
{
    QTemporaryDir folder;
    // Shared because the renderers hold their own copy of the pointer: the flag lives as long as
    // any text that reads it, and one change reaches them all.
    auto german = std::make_shared<bool>(false);
    const auto text = [german](const QString& en, const QString& de) {
        // The renderer reads the flag on each call, so the same text can come out in English first
        // and in German later.
        return vorlane::LocalizedText::fromRenderer([german, en, de] { return *german ? de : en; });
    };
    // Saving and opening use two different dialogs, so both are taken through the language change.
    for (const bool save : { true, false }) {
        SCOPED_TRACE(save ? "save" : "open");
        *german = false;
        vorlane::FileRequest request;
        request.title = text(u"Save chart"_s, u"Chart speichern"_s);
        request.nameFilters = { text(u"Charts (*.txt)"_s, u"Charts (*.txt) de"_s), text(u"All files (*)"_s, u"Alle Dateien (*)"_s) };
        request.saveMode = save;
        request.startPath = folder.filePath(u"maidata.txt"_s);
        std::optional<QString> picked;
        service.requestFile(request, [&](const QString& path) { picked = path; });
        QObject* chooser = nullptr;
        ASSERT_TRUE(qml.waitUntil([&] {
            chooser = dialog(save ? "uiRequestSaveDialog" : "uiRequestOpenDialog");
            return chooser && isOpen(chooser);
        }));
        EXPECT_EQ(chooser->property("title").toString(), u"Save chart"_s);
        EXPECT_EQ(chooser->property("nameFilters").toStringList(), (QStringList { u"Charts (*.txt)"_s, u"All files (*)"_s }));
        if (save) {
            EXPECT_EQ(chooser->property("defaultSuffix").toString(), u"txt"_s);
        }
        // The filter the user picked stays picked.
        QObject* type = vorlane::test::childObject(chooser->property("contentItem").value<QObject*>(), "fileDialogType");
        ASSERT_NE(type, nullptr);
        // The index is set and the signal raised by hand, which together stand for a user's pick
        // of the second filter.
        type->setProperty("currentIndex", 1);
        QMetaObject::invokeMethod(type, "activated", Q_ARG(int, 1));
        *german = true;
        // Changing the flag alone tells nobody; this call makes the service send the texts again.
        // The filter list is replaced, yet the index must stay at 1 and not fall back to 0.
        service.retranslate();
        qml.settle();
        EXPECT_EQ(chooser->property("title").toString(), u"Chart speichern"_s);
        EXPECT_EQ(chooser->property("nameFilters").toStringList(),
            (QStringList { u"Charts (*.txt) de"_s, u"Alle Dateien (*)"_s }));
        EXPECT_EQ(type->property("currentIndex").toInt(), 1);
        // This id belongs to no open request, so the title "Other" must not appear.
        emit service.fileUpdated(u"file-unknown"_s, QVariantMap { { u"title"_s, u"Other"_s } });
        qml.settle();
        EXPECT_EQ(chooser->property("title").toString(), u"Chart speichern"_s);
        QMetaObject::invokeMethod(chooser, "close");
        // Closing counts as an answer too. Waiting for it keeps the callback from writing to
        // "picked" after this round has ended.
        ASSERT_TRUE(qml.waitUntil([&] { return picked.has_value() && !isOpen(chooser); }));
    }
}
