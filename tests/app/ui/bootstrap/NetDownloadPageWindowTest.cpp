// The chart download page in the real window on a private X screen, against our
// local chart service: a search, suggestions, selection, a download and its
// notice, with a chart whose title is markup that must never be fetched, and
// searches that fail, which leave the rows of the one before.
#include "EditorStartup.h"
#include "app/ui/bootstrap/Bootstrap.h"
#include "app/ui/context/ApplicationContext.h"
#include "app/ui/net/NetModel.h"
#include "app/ui/qml/VorlaneQmlImports.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "WindowItemLookup.h"
#include "support/LocalChartService.h"
#include "support/LocalHttpServer.h"
#include "support/PlacedItems.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace vorlane;
using namespace vorlane::ui;
using namespace Qt::StringLiterals;

namespace {

using test::findItem;
using test::findNamed;

class NetDownloadPageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::prepareEditorStart();
        ASSERT_TRUE(m_out.isValid());
    }

    void TearDown() override
    {
        m_bootstrap.reset();
        qunsetenv("VORLANE_NET_BASE_URL");
        LocaleService::instance()->removeTranslator();
    }

    // A click on `item` once it is laid out where it shows.
    void click(QQuickItem* item, QPointF local = QPointF(-1, -1))
    {
        ASSERT_NE(test::placed(item), nullptr);
        if (local.x() < 0)
            local = QPointF(item->width() / 2, item->height() / 2);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, item->mapToScene(local).toPoint());
        QTest::qWait(30);
    }

    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
        QTest::qWait(30);
    }

    // The text of a cell of a result row, or empty while the row has no delegate.
    QString cellText(QQuickItem* table, int row, int column)
    {
        QQuickItem* rowItem = findItem(table, u"row"_s + QString::number(row));
        QQuickItem* text = findItem(findItem(rowItem, u"cell"_s + QString::number(column)), u"cellText"_s);
        return text ? text->property("text").toString() : QString();
    }

    // Starts the editor against `service` and opens the chart download page
    // through the page host, as the menu's "Chart download" does; the page once
    // it is shown and placed, or null with a failure.
    QQuickItem* openDownloadPage(const test::LocalChartService& service)
    {
        qputenv("VORLANE_NET_BASE_URL", service.baseUrl().toString().toUtf8());
        m_bootstrap = std::make_unique<Bootstrap>(QIcon {});
        if (!m_bootstrap->start(QString())
            || !QTest::qWaitFor([&] { return m_bootstrap->workbenchReady(); }, test::loadScaledMs(20000))) {
            ADD_FAILURE() << "the editor's workbench did not come";
            return nullptr;
        }
        m_window = m_bootstrap->rootWindow();
        m_window->requestActivate();
        if (!QTest::qWaitForWindowExposed(m_window)) {
            ADD_FAILURE() << "the window did not show";
            return nullptr;
        }
        m_net = qobject_cast<NetModel*>(m_bootstrap->context()->net());
        if (!m_net) {
            ADD_FAILURE() << "no chart-sharing model";
            return nullptr;
        }
        m_net->setOutputDirectory(m_out.path());
        QMetaObject::invokeMethod(m_bootstrap->context()->pages(), "openNetPage");
        QQuickItem* page = findItem(m_window->contentItem(), u"netDownloadPage"_s);
        // Shown, and placed by the window's next frame.
        if (!page || !QTest::qWaitFor([&] { return page->isVisible() && page->width() > 0; }, test::loadScaledMs(10000))) {
            ADD_FAILURE() << "the download page did not show";
            return nullptr;
        }
        return page;
    }

    QTemporaryDir m_out;
    std::unique_ptr<Bootstrap> m_bootstrap;
    QQuickWindow* m_window = nullptr;
    NetModel* m_net = nullptr;
};

TEST_F(NetDownloadPageWindowTest, SearchSelectAndDownloadTwoChartsInTheWindow)
{
    // Markup in a title must stay text: this server would see the fetch of the picture.
    test::LocalHttpServer picture;
    ASSERT_TRUE(picture.listen(QHostAddress(u"127.0.0.2"_s)));
    const QString hostile = u"<img src=\"http://127.0.0.2:%1/x.png\">"_s.arg(picture.port());

    test::LocalChartService service;
    ASSERT_TRUE(service.start());
    service.addChart(test::LocalChartService::sampleChart(u"1"_s, u"Alpha song"_s));
    service.addChart(test::LocalChartService::sampleChart(u"2"_s, u"Beta song"_s));
    service.addChart(test::LocalChartService::sampleChart(u"3"_s, hostile));
    QQuickItem* page = openDownloadPage(service);
    ASSERT_TRUE(page);
    NetModel* net = m_net;
    QQuickItem* field = findItem(page, u"searchField"_s);
    QQuickItem* table = findItem(page, u"resultTable"_s);
    ASSERT_TRUE(field && table);

    // A suggestion for the markup title shows it as typed.
    click(field);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000));
    type(u"img"_s);
    QObject* popup = findNamed(field, u"suggestionPopup"_s);
    ASSERT_TRUE(popup);
    const auto firstLabel = [&] {
        QQuickItem* label = findItem(popup->property("contentItem").value<QQuickItem*>(), u"suggestionLabel"_s);
        return label ? label->property("text").toString() : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool() && firstLabel() == hostile; }, 10000))
        << firstLabel().toStdString();

    // Search by a word all three charts share.
    click(findItem(field, u"clearButton"_s));
    type(u"designer"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !net->busy() && net->resultCount() == 3; }, 10000))
        << net->errorText().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cellText(table, 2, 1).isEmpty(); }, 5000));
    QStringList titles;
    for (int row = 0; row < 3; ++row)
        titles << cellText(table, row, 1);
    EXPECT_TRUE(titles.contains(hostile)) << titles.join(u" | "_s).toStdString();
    EXPECT_EQ(findItem(page, u"resultCount"_s)->property("text").toString(), u"3 results"_s);

    // The markup title is elided in its column: its tooltip shows it whole, as text.
    const int hostileRow = int(titles.indexOf(hostile));
    QQuickItem* hostileText = test::placed(findItem(
        findItem(findItem(table, u"row"_s + QString::number(hostileRow)), u"cell1"_s), u"cellText"_s));
    ASSERT_TRUE(hostileText) << "laid out, as its cut is";
    if (hostileText->property("truncated").toBool()) {
        QTest::mouseMove(m_window, hostileText->mapToScene(QPointF(10, hostileText->height() / 2)).toPoint());
        QObject* tip = findNamed(hostileText, u"cellTooltip"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tip->property("opened").toBool(); }, 5000));
        EXPECT_EQ(tip->property("text").toString(), hostile);
    }

    // Two charts selected by a tap on their title, then downloaded.
    QList<int> others;
    for (int row = 0; row < 3; ++row)
        if (row != hostileRow)
            others << row;
    for (int row : others)
        click(findItem(findItem(table, u"row"_s + QString::number(row)), u"cell1"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return net->selectedCount() == 2; }, 5000));
    QQuickItem* download = findItem(page, u"downloadButton"_s);
    EXPECT_EQ(download->property("text").toString(), u"Download 2 Items"_s);
    EXPECT_TRUE(findItem(page, u"cancelSelectionButton"_s)->isVisible());
    QSignalSpy finished(net, &NetModel::downloadFinished);
    click(download);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000)) << net->errorText().toStdString();
    EXPECT_EQ(finished.first().first().toString().toStdString(), "Download complete: 2 succeeded, 0 failed");
    QObject* toast = findNamed(m_window->contentItem(), u"downloadToast"_s);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->property("message").toString().toStdString(), "Download complete: 2 succeeded, 0 failed");
    EXPECT_TRUE(toast->property("visible").toBool());
    // The downloaded rows now open their folders.
    ASSERT_TRUE(QTest::qWaitFor([&] { return net->downloadableCount() == 1; }, 5000));

    QTest::qWait(200);
    EXPECT_TRUE(picture.requests().isEmpty());
    m_bootstrap.reset();
}

// A search that fails says why above the table, where the rows of the search
// before stay and can still be read, with Retry where trying again may help;
// a reply of the wrong length reads as a search's, not a download's.
TEST_F(NetDownloadPageWindowTest, AFailedSearchSaysWhyAboveTheRowsOfTheSearchBefore)
{
    test::LocalChartService service;
    ASSERT_TRUE(service.start());
    const QStringList found { u"Alpha song"_s, u"Beta song"_s, u"Gamma song"_s };
    for (int i = 0; i < 3; ++i)
        service.addChart(test::LocalChartService::sampleChart(QString::number(i + 1), found[i]));
    QQuickItem* page = openDownloadPage(service);
    ASSERT_TRUE(page);
    NetModel* net = m_net;
    QQuickItem* field = findItem(page, u"searchField"_s);
    QQuickItem* table = findItem(page, u"resultTable"_s);
    QQuickItem* failure = findItem(page, u"queryFailure"_s);
    QQuickItem* retry = findItem(page, u"queryRetryButton"_s);
    ASSERT_TRUE(field && table && failure && retry);
    const auto titles = [&] {
        QStringList shown;
        for (int row = 0; row < 3; ++row)
            shown << cellText(table, row, 1);
        shown.sort();
        return shown;
    };

    click(field);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, test::loadScaledMs(5000)));
    type(u"song"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !net->busy() && titles() == found; }, test::loadScaledMs(10000)))
        << titles().join(u" | "_s).toStdString();
    EXPECT_FALSE(failure->isVisible());

    test::LocalHttpServer::Response longer;
    longer.body = QByteArray("[]").leftJustified(64, ' ');
    longer.omitContentLength = true;
    longer.headers.append({ QByteArray("Content-Length"), QByteArray("5, 5") });
    test::LocalHttpServer::Response serverError;
    serverError.status = 500;
    serverError.body = "{}";
    const struct {
        const char* name;
        test::LocalHttpServer::Response reply;
        QString sentence;
        bool retry;
    } cases[] = {
        { "longer than its length", longer,
            u"The chart-sharing service's answer to the search was not of the length it announced, so it was not "
            u"used. Try again later."_s,
            false },
        { "an error of the service", serverError,
            u"The chart-sharing service answered with an error. Try again later."_s, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearScripts();
        service.scriptPath("/maichart/list", c.reply);
        // One letter less each time, so no answer kept from the search before serves it.
        click(field);
        QTest::keyClick(m_window, Qt::Key_End);
        QTest::keyClick(m_window, Qt::Key_Backspace);
        QTest::keyClick(m_window, Qt::Key_Return);
        QQuickItem* sentence = findItem(failure, u"queryFailureText"_s);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !net->busy() && failure->isVisible() && sentence->property("text").toString() == c.sentence; },
            test::loadScaledMs(10000)))
            << sentence->property("text").toString().toStdString();
        EXPECT_EQ(retry->isVisible(), c.retry);
        EXPECT_FALSE(findItem(page, u"resultCount"_s)->isVisible());
        EXPECT_FALSE(findItem(page, u"queryHint"_s)->isVisible());
        // The rows stay readable below the notice.
        EXPECT_EQ(net->resultCount(), 3);
        EXPECT_EQ(titles(), found);
        // Once the page is laid out again, the table starts below the notice.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return failure->mapToScene(QPointF(0, failure->height())).y() <= table->mapToScene(QPointF(0, 0)).y();
            },
            test::loadScaledMs(5000)));
    }

    // Retry searches again; its results replace the rows and the notice goes.
    service.clearScripts();
    service.addChart(test::LocalChartService::sampleChart(u"99"_s, u"Delta song"_s));
    ASSERT_TRUE(retry->isEnabled());
    click(retry);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !net->busy() && net->resultCount() == 4; }, test::loadScaledMs(10000)))
        << net->errorText().toStdString();
    EXPECT_FALSE(failure->isVisible());
    EXPECT_EQ(findItem(page, u"resultCount"_s)->property("text").toString(), u"4 results"_s);
    m_bootstrap.reset();
}

} // namespace
