// The chart upload page in the real window on a private X screen, against our
// local chart service: sign-in through the form, a scan of a real chart folder,
// the upload and its log, with no QML warning on the way.
#include "app/services/json/JsonObjectFile.h"
#include "app/services/json/NetConfigFile.h"
#include "app/ui/bootstrap/Bootstrap.h"
#include "app/ui/context/ApplicationContext.h"
#include "app/ui/net/NetUploadModel.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "WindowItemLookup.h"
#include "support/LocalChartService.h"
#include "support/PlacedItems.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

// Both variables are file-wide because a Qt message handler is a plain function pointer with no
// state of its own. SetUp empties the list and installs the handler, the handler appends to the
// list, and TearDown puts the earlier handler back and fails the test if the list holds anything.
QStringList qmlWarnings;
QtMessageHandler previousHandler = nullptr;

// Debug and info messages are never recorded. Anything graver counts if its category is a QML or
// JavaScript one, or if its text names a .qml file, so "Page.qml:12: ..." is caught under an
// unrelated category too.
void recordQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const QByteArray category(context.category ? context.category : "");
    if (type != QtDebugMsg && type != QtInfoMsg
        && (category.startsWith("qt.qml") || category.startsWith("js") || category == "qml"
            || message.contains(u".qml:"_s)))
        qmlWarnings << message;
    // Passed on whether recorded or not, so recording hides nothing from the test's output.
    if (previousHandler)
        previousHandler(type, context, message);
}

using test::findItem;
using test::findNamed;

// Each test holds its Bootstrap in a local and resets it at its end, before TearDown runs, so
// warnings given while the window is taken down count as well.
class NetUploadPageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(u"Vorlane"_s);
        // Qt Quick Controls takes its style when the first QML importing it loads, so this has to
        // come before a Bootstrap starts.
        QQuickStyle::setStyle(u"Basic"_s);
        // value() returns a copy, so the "ui" object is taken out, changed and put back; its other
        // keys are kept, and a missing "ui" starts as an empty object.
        app_preferences::updatePreferencesDocument([](QJsonObject& document) {
            QJsonObject ui = document.value("ui"_L1).toObject();
            ui.insert("setup_completed"_L1, true);
            document.insert("ui"_L1, ui);
        });
        LocaleService::instance()->applyEffectiveLanguage();
        // Emptied and hooked last, so messages from the preparation above are not held against the
        // test.
        qmlWarnings.clear();
        previousHandler = qInstallMessageHandler(recordQmlWarnings);
    }

    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        qunsetenv("VORLANE_NET_BASE_URL");
        LocaleService::instance()->removeTranslator();
        EXPECT_TRUE(qmlWarnings.isEmpty()) << qmlWarnings.join(u'\n').toStdString();
    }

    // Both tests call this before building their Bootstrap, so the switch is already on disk when
    // the editor starts.
    static void setUploadSwitch(bool on)
    {
        const QString path = configFileBesidePreferences(u"config.json"_s);
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(writeJsonObjectFile(path, QJsonObject { { u"net_config"_s, on } }));
    }

    // A click on `item` once it is laid out where it shows.
    void click(QQuickItem* item)
    {
        // A failed ASSERT leaves only this helper, before `item` is used below; the calling test
        // carries on to its next check.
        ASSERT_NE(test::placed(item), nullptr);
        // The click position is in window coordinates, so the item's centre is mapped first: a 100
        // by 40 item is hit at its own (50, 20).
        QTest::mouseClick(
            m_window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        QTest::qWait(30);
    }

    // Each character as a key press carrying its text, as a keyboard layout would send it.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            // With no real key code, the event's text alone carries the character, which lets "ä"
            // through just like "b".
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_window, &press);
            QCoreApplication::sendEvent(m_window, &release);
        }
        QTest::qWait(30);
    }

    // Row 0, column 1 is looked up as "row0", then "cell1", then "cellText". No text item gives an
    // empty string, so a wait can poll this until the row appears.
    QString cellText(QQuickItem* table, int row, int column)
    {
        QQuickItem* rowItem = findItem(table, u"row"_s + QString::number(row));
        QQuickItem* text = findItem(findItem(rowItem, u"cell"_s + QString::number(column)), u"cellText"_s);
        return text ? text->property("text").toString() : QString();
    }

    // Borrowed from the test's Bootstrap; click() and type() need it set first.
    QQuickWindow* m_window = nullptr;
};

TEST_F(NetUploadPageWindowTest, SignInScanAndUploadAFolderInTheWindow)
{
    setUploadSwitch(true);
    test::LocalChartService service;
    ASSERT_TRUE(service.start());
    service.addAccount(u"bob"_s, u"pässwörd"_s);
    // Set before the Bootstrap is built; TearDown unsets it so that the next test does not inherit
    // it.
    qputenv("VORLANE_NET_BASE_URL", service.baseUrl().toString().toUtf8());
    QTemporaryDir charts;
    // Cleaned so that it can be compared as text with the model's root directory later.
    const QString root = QDir::cleanPath(charts.filePath(u"charts"_s));
    test::writeFileBytes(root + u"/Alpha/maidata.txt"_s, "&title=Alpha\n");
    test::writeFileBytes(root + u"/Alpha/track.mp3"_s, QByteArray(4000, 't'));
    test::writeFileBytes(root + u"/Alpha/bg.jpg"_s, QByteArray(700, 'i'));

    auto bootstrap = std::make_unique<Bootstrap>(QIcon {});
    ASSERT_TRUE(bootstrap->start(QString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bootstrap->workbenchReady(); }, test::loadScaledMs(20000)));
    m_window = bootstrap->rootWindow();
    ASSERT_TRUE(m_window);
    m_window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    auto* model = qobject_cast<NetUploadModel*>(bootstrap->context()->netUpload());
    ASSERT_TRUE(model);

    bool opened = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(
        bootstrap->context()->pages(), "openNetPage", Q_RETURN_ARG(bool, opened), Q_ARG(QString, u"net-upload"_s)));
    EXPECT_TRUE(opened);
    QQuickItem* page = findItem(m_window->contentItem(), u"netUploadPage"_s);
    ASSERT_TRUE(page);
    // Shown, and placed by the window's next frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isVisible() && page->width() > 0; }, test::loadScaledMs(10000)));

    // The form: every keystroke reaches the model; the password stays masked.
    click(findItem(page, u"usernameInput"_s));
    type(u"bob"_s);
    QQuickItem* password = findItem(page, u"passwordInput"_s);
    click(password);
    type(u"pässwörd"_s);
    EXPECT_EQ(model->username(), u"bob"_s);
    EXPECT_EQ(model->password(), u"pässwörd"_s);
    // displayText is what the field draws, while the model above holds the real characters.
    EXPECT_NE(password->property("displayText").toString(), u"pässwörd"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->loggedIn(); }, 10000)) << model->statusText().toStdString();
    QQuickItem* caption = findItem(page, u"loggedInCaption"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return caption->isVisible(); }, 5000));
    EXPECT_EQ(caption->property("text").toString(), u"Logged in as bob"_s);

    // The chart root, committed by Enter, then scanned into the queue.
    click(findItem(page, u"rootInput"_s));
    type(root);
    QTest::keyClick(m_window, Qt::Key_Return);
    EXPECT_EQ(model->rootDirectory(), root);
    click(findItem(page, u"addButton"_s));
    QQuickItem* table = findItem(page, u"queueTable"_s);
    // Being idle is also true before a scan begins, so the row's title is awaited too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->busy() && cellText(table, 0, 1) == u"Alpha"_s; }, 10000))
        << model->statusText().toStdString();
    EXPECT_EQ(findItem(page, u"queueCount"_s)->property("text").toString(), u"1 charts in queue"_s);
    EXPECT_FALSE(findItem(page, u"queueHint"_s)->isVisible());

    // The upload, then the log.
    QQuickItem* mainButton = findItem(page, u"mainButton"_s);
    EXPECT_EQ(mainButton->property("text").toString(), u"Upload queue"_s);
    click(mainButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->busy() && cellText(table, 0, 3) == u"Uploaded"_s; }, 20000))
        << model->statusText().toStdString();
    EXPECT_EQ(findItem(page, u"statusLine"_s)->property("text").toString(),
        u"Upload complete: 1 succeeded, 0 failed, 0 awaiting confirmation"_s);
    // Asked of the service itself, so success does not rest on the page's own wording.
    EXPECT_EQ(service.uploads().size(), 1);
    click(findItem(page, u"viewLogButton"_s));
    QQuickItem* log = findItem(page, u"logText"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log->isVisible(); }, 5000));
    EXPECT_TRUE(log->property("text").toString().startsWith(u"Upload log: "_s));
    EXPECT_FALSE(log->property("text").toString().contains(u"pässwörd"_s));

    bootstrap.reset();
}

TEST_F(NetUploadPageWindowTest, WithTheSwitchOffThePageCannotBeOpened)
{
    setUploadSwitch(false);
    auto bootstrap = std::make_unique<Bootstrap>(QIcon {});
    ASSERT_TRUE(bootstrap->start(QString()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bootstrap->workbenchReady(); }, test::loadScaledMs(20000)));
    m_window = bootstrap->rootWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    // Starts as true, so the false expected below can only come from the call's answer.
    bool opened = true;
    ASSERT_TRUE(QMetaObject::invokeMethod(
        bootstrap->context()->pages(), "openNetPage", Q_RETURN_ARG(bool, opened), Q_ARG(QString, u"net-upload"_s)));
    EXPECT_FALSE(opened);
    // The page is made between frames once the workbench has settled, and stays hidden.
    QQuickItem* page = nullptr;
    // The assignment inside the condition is meant: it keeps the found page for the check below
    // and ends the wait once it is not null.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (page = findItem(m_window->contentItem(), u"netUploadPage"_s)); }, test::loadScaledMs(20000)));
    // Staying hidden gives no event to wait for, so a fixed pause leaves time for a late showing
    // to be noticed.
    QTest::qWait(200);
    EXPECT_FALSE(page->isVisible());
    bootstrap.reset();
}

} // namespace
