#include "QmlHarness.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using vorlane::test::accessibleName;
using vorlane::test::childItem;
using vorlane::test::childObject;
using vorlane::test::QmlTest;
using namespace Qt::StringLiterals;

namespace {

// The field inside a page-like parent that counts the Escapes reaching it.
constexpr char kField[] = R"(
    FocusScope {
        width: 480; height: 300
        focus: true
        property int escapes: 0
        property int arrows: 0
        property var field: searchField
        // When each request went out, in milliseconds since the epoch.
        property var requestTimes: []
        Keys.onEscapePressed: escapes++
        Keys.onUpPressed: arrows++
        Keys.onDownPressed: arrows++
        Connections {
            target: searchField
            function onSuggestionsRequested() { requestTimes = requestTimes.concat([Date.now()]) }
        }
        NetSearchField {
            id: searchField
            objectName: "searchField"
            x: 20; y: 20; width: 360
            suggestions: []
        }
        AppButton { objectName: "elsewhere"; x: 20; y: 240; text: "Elsewhere" }
    }
)";

class NetSearchFieldTest : public QmlTest {
protected:
    void SetUp() override
    {
        qml.window().requestActivate();
        root = qml.create(kField);
        ASSERT_TRUE(root);
        field = childItem(root, "searchField");
        ASSERT_TRUE(field);
        popup = childObject(field, "suggestionPopup");
        ASSERT_TRUE(popup);
        ASSERT_TRUE(qml.waitUntil([&] { return qml.window().isActive(); }, 5000));
    }

    QStringList rowLabels()
    {
        QStringList labels;
        for (const QVariant& row : field->property("suggestionRows").toList())
            labels << row.toMap().value(u"label"_s).toString();
        return labels;
    }
    // Shown and not fading out.
    bool popupShown() { return popup->property("active").toBool(); }
    QQuickItem* popupRow(int index)
    {
        return childItem(popup->property("contentItem").value<QQuickItem*>(),
            QByteArray("suggestionRow" + QByteArray::number(index)).constData());
    }
    void setSuggestions(const QVariantList& rows) { field->setProperty("suggestions", rows); }
    static QVariantMap suggestion(const QString& label, const QString& kind, const QString& value)
    {
        return { { u"label"_s, label }, { u"kind"_s, kind }, { u"value"_s, value } };
    }
    void focusField() { qml.click(field, QPointF(60, field->height() / 2)); }

    QQuickItem* root = nullptr;
    QQuickItem* field = nullptr;
    QObject* popup = nullptr;
};

TEST_F(NetSearchFieldTest, TypingQuicklyAsksOnce200MillisecondsAfterTheLastKey)
{
    QSignalSpy requested(field, SIGNAL(suggestionsRequested()));
    QSignalSpy dismissed(field, SIGNAL(suggestionsDismissed()));
    focusField();
    EXPECT_TRUE(field->hasActiveFocus());
    // An empty field shows the prefixes at once and asks for nothing.
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(rowLabels(), (QStringList { u"id:"_s, u"hash:"_s, u"tag:"_s, u"uploader:"_s }));
    EXPECT_EQ(requested.count(), 0);

    dismissed.clear();
    // The times are taken before each key goes out, so they bound the timer's
    // restarts from below; on a busy machine the keys can be further apart.
    const qint64 beforeA = QDateTime::currentMSecsSinceEpoch();
    qml.key(Qt::Key_A);
    const qint64 afterA = QDateTime::currentMSecsSinceEpoch();
    const qint64 beforeB = QDateTime::currentMSecsSinceEpoch();
    qml.key(Qt::Key_B);
    const qint64 afterB = QDateTime::currentMSecsSinceEpoch();
    EXPECT_EQ(dismissed.count(), 2); // the list is dropped on every keystroke
    EXPECT_FALSE(popupShown()); // no suggestions yet for "ab"
    ASSERT_TRUE(qml.waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() - afterB > 200
                                          && requested.count() > 0; }, 2000));
    QTest::qWait(300);
    const QVariantList times = root->property("requestTimes").toList();
    ASSERT_FALSE(times.isEmpty());
    // The request for "ab" came 200 ms after the "b" (a coarse timer may fire 5 % early).
    EXPECT_GE(times.last().toLongLong() - beforeB, 190);
    if (afterB - beforeA < 200) {
        EXPECT_EQ(requested.count(), 1); // "a" was only postponed
    } else if (beforeB - afterA >= 200) {
        EXPECT_LE(requested.count(), 2); // the keys were further apart than the pause
    }

    setSuggestions({ suggestion(u"Abyss"_s, u"title"_s, u"Abyss"_s), suggestion(u"abc"_s, u"tag"_s, u"tag:abc"_s),
        suggestion(u"Abel"_s, u"mystery"_s, u"Abel"_s) });
    qml.settle();
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(childItem(popupRow(0), "suggestionHint")->property("text").toString(), u"Song title"_s);
    EXPECT_EQ(childItem(popupRow(1), "suggestionHint")->property("text").toString(), u"Tag"_s);
    EXPECT_EQ(childItem(popupRow(2), "suggestionHint")->property("text").toString(), QString());
    EXPECT_EQ(accessibleName(popupRow(1)), u"abc, Tag"_s);
}

TEST_F(NetSearchFieldTest, EscapeClosesThePopupOnceThenPassesOn)
{
    focusField();
    ASSERT_TRUE(popupShown());
    qml.key(Qt::Key_Escape);
    EXPECT_EQ(root->property("escapes").toInt(), 0);
    EXPECT_TRUE(field->property("suggestionsSuppressed").toBool());
    ASSERT_TRUE(qml.waitUntil([&] { return !popupShown(); }, 2000));
    qml.key(Qt::Key_Escape);
    EXPECT_EQ(root->property("escapes").toInt(), 1);
    // Down and Up are not taken while the popup is closed.
    qml.key(Qt::Key_Down);
    EXPECT_EQ(field->property("suggestionIndex").toInt(), -1);

    // A click in the search button's strip is no click into the text; one in the text resumes.
    qml.click(field, QPointF(10, 1));
    EXPECT_TRUE(field->property("suggestionsSuppressed").toBool());
    qml.click(field, QPointF(80, field->height() / 2));
    EXPECT_FALSE(field->property("suggestionsSuppressed").toBool());
    EXPECT_TRUE(popupShown());
}

TEST_F(NetSearchFieldTest, KeysWrapThroughTheRowsAndEnterPicksAPrefix)
{
    QSignalSpy requested(field, SIGNAL(suggestionsRequested()));
    QSignalSpy searched(field, SIGNAL(searchRequested()));
    focusField();
    qml.key(Qt::Key_Up);
    EXPECT_EQ(field->property("suggestionIndex").toInt(), 3);
    qml.key(Qt::Key_Down);
    EXPECT_EQ(field->property("suggestionIndex").toInt(), 0);
    qml.key(Qt::Key_Down);
    qml.key(Qt::Key_Down);
    EXPECT_EQ(field->property("suggestionIndex").toInt(), 2);
    EXPECT_TRUE(popupRow(2)->property("highlighted").toBool());
    qml.key(Qt::Key_Return);
    EXPECT_EQ(field->property("text").toString(), u"tag:"_s);
    EXPECT_EQ(field->property("cursorPosition").toInt(), 4);
    EXPECT_EQ(searched.count(), 0);
    ASSERT_TRUE(qml.waitUntil([&] { return requested.count() == 1; }, 2000));

    // A picked suggestion searches; Enter with nothing highlighted searches too.
    setSuggestions({ suggestion(u"drum"_s, u"tag"_s, u"tag:drum"_s) });
    qml.settle();
    ASSERT_TRUE(popupShown());
    qml.key(Qt::Key_Down);
    qml.key(Qt::Key_Return);
    EXPECT_EQ(field->property("text").toString(), u"tag:drum"_s);
    EXPECT_EQ(searched.count(), 1);
    QMetaObject::invokeMethod(field, "suppressSuggestionsAfterSearch");
    qml.settle();
    // After a search the focus coming back does not reopen the popup.
    qml.click(childItem(root, "elsewhere"));
    EXPECT_FALSE(field->hasActiveFocus());
    field->forceActiveFocus();
    qml.settle();
    EXPECT_TRUE(field->property("searchSubmitted").toBool());
    EXPECT_FALSE(popupShown());
    qml.key(Qt::Key_Return);
    EXPECT_EQ(searched.count(), 2);
}

TEST_F(NetSearchFieldTest, BlankTextOffersPrefixesAndTheButtonsKeepTheFocus)
{
    QSignalSpy requested(field, SIGNAL(suggestionsRequested()));
    QSignalSpy searched(field, SIGNAL(searchRequested()));
    QQuickItem* clear = childItem(field, "clearButton");
    QQuickItem* search = childItem(field, "searchButton");
    EXPECT_FALSE(clear->isVisible());
    EXPECT_EQ(field->property("leftPadding").toDouble(), 26);
    EXPECT_EQ(field->property("rightPadding").toDouble(), 10);
    // The search button on an empty field only focuses it and shows the prefixes.
    qml.click(search);
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(searched.count(), 0);

    qml.key(Qt::Key_Space);
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(field->property("rightPadding").toDouble(), clear->width());
    EXPECT_EQ(rowLabels().first(), u"id:"_s);
    EXPECT_TRUE(popupShown());
    QTest::qWait(300);
    EXPECT_EQ(requested.count(), 0); // a blank asks for nothing
    qml.click(search);
    EXPECT_EQ(searched.count(), 0);

    qml.typeText(u"x"_s);
    qml.click(search);
    EXPECT_EQ(searched.count(), 1);
    qml.click(clear);
    EXPECT_EQ(field->property("text").toString(), QString());
    EXPECT_TRUE(field->hasActiveFocus());
    EXPECT_TRUE(popupShown());

    // Hovering a row highlights it; a press outside closes the popup for good.
    qml.hover(popupRow(1));
    EXPECT_EQ(field->property("suggestionIndex").toInt(), 1);
    qml.click(root, QPointF(460, 280));
    ASSERT_TRUE(qml.waitUntil([&] { return !popupShown(); }, 2000));
    EXPECT_TRUE(field->property("suggestionsSuppressed").toBool());
    EXPECT_EQ(field->property("maximumLength").toInt(), 512);
    EXPECT_EQ(accessibleName(field), u"Search songs, artists or chart designers…"_s);
}

// While the input method composes, the popup stays hidden and Up, Down and
// Escape reach the page; the end of the composition, committed or given up,
// asks for suggestions once.
TEST_F(NetSearchFieldTest, ACompositionHoldsThePopupAndItsEndAsksAgain)
{
    const struct {
        const char* name;
        QString commit;
        QString text; // after the composition
    } cases[] = {
        { "given up", QString(), u"ab"_s },
        { "committed", u"\u4f60"_s, u"ab\u4f60"_s },
    };
    QSignalSpy requested(field, SIGNAL(suggestionsRequested()));
    focusField();
    qml.typeText(u"ab"_s);
    ASSERT_TRUE(qml.waitUntil([&] { return requested.count() == 1; }, 2000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setSuggestions({ suggestion(u"abyss"_s, u"title"_s, u"abyss"_s) });
        qml.settle();
        ASSERT_TRUE(popupShown());
        requested.clear();
        root->setProperty("escapes", 0);
        root->setProperty("arrows", 0);

        QInputMethodEvent preedit(u"ni"_s, {});
        QCoreApplication::sendEvent(field, &preedit);
        EXPECT_TRUE(field->property("inputMethodComposing").toBool());
        ASSERT_TRUE(qml.waitUntil([&] { return !popupShown(); }, 2000));
        qml.key(Qt::Key_Down);
        qml.key(Qt::Key_Up);
        qml.key(Qt::Key_Escape);
        EXPECT_EQ(root->property("arrows").toInt(), 2);
        EXPECT_EQ(root->property("escapes").toInt(), 1);
        EXPECT_EQ(field->property("suggestionIndex").toInt(), -1);
        EXPECT_FALSE(field->property("suggestionsSuppressed").toBool());
        QTest::qWait(300);
        EXPECT_EQ(requested.count(), 0);
        EXPECT_FALSE(popupShown());

        QInputMethodEvent end;
        end.setCommitString(c.commit);
        QCoreApplication::sendEvent(field, &end);
        EXPECT_FALSE(field->property("inputMethodComposing").toBool());
        EXPECT_EQ(field->property("text").toString(), c.text);
        ASSERT_TRUE(qml.waitUntil([&] { return requested.count() > 0; }, 2000));
        QTest::qWait(300);
        EXPECT_EQ(requested.count(), 1);
        // The page's answer shows again.
        setSuggestions({ suggestion(u"abc"_s, u"tag"_s, u"tag:abc"_s) });
        qml.settle();
        EXPECT_TRUE(popupShown());
    }
}

// Leaving the window closes the popup and has the page drop its list.
TEST_F(NetSearchFieldTest, DeactivatingTheWindowDismissesTheSuggestions)
{
    QSignalSpy dismissed(field, SIGNAL(suggestionsDismissed()));
    focusField();
    ASSERT_TRUE(popupShown());
    dismissed.clear();

    QWindow other;
    other.resize(100, 100);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(qml.waitUntil([&] { return !qml.window().isActive(); }, 5000));
    ASSERT_TRUE(qml.waitUntil([&] { return !popupShown(); }, 2000));
    EXPECT_TRUE(field->property("suggestionsSuppressed").toBool());
    EXPECT_GE(dismissed.count(), 1);
    EXPECT_EQ(field->property("suggestionIndex").toInt(), -1);
}

TEST_F(NetSearchFieldTest, ADisabledFieldNeverShowsThePopup)
{
    focusField();
    ASSERT_TRUE(popupShown());
    field->setEnabled(false);
    qml.settle();
    ASSERT_TRUE(qml.waitUntil([&] { return !popupShown(); }, 2000));
    field->setEnabled(true);
    QMetaObject::invokeMethod(field, "focusForSearch");
    qml.settle();
    EXPECT_TRUE(popupShown());
}

} // namespace
