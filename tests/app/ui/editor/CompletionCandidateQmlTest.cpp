/*
 * Shows a QML list over the candidate model in a window and checks the delegates the view really
 * built, so both the model's change signals and the role names are covered. The model is given to
 * the engine before the QML is created. After that, each step edits the model by key, takes a
 * fresh snapshot of the delegates and compares it with the expected rows.
 */
#include "app/ui/editor/CompletionCandidateModel.h"
#include "app/ui/editor/EditorCompletionCandidates.h"
#include "support/PlacedItems.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using vorlane::ui::CompletionCandidateModel;

namespace {

// A candidate editor's list: one delegate per row, reading the five roles.
const char kListQml[] = R"(
import QtQuick
ListView {
    width: 200; height: 600
    model: candidates
    delegate: Item {
        required property string candidateKey
        required property string draftValue
        required property bool placeholderRow
        required property bool removable
        required property string validationMessage
        width: 200; height: 20
    }
}
)";

// Holds copies of the delegate properties, so a snapshot can still be read after the view has
// dropped or rebuilt its items.
struct Row {
    QString key;
    QString draft;
    bool placeholder = false;
    bool removable = false;
};

// The rows as the shown list has made and laid them out.
std::vector<Row> delegates(QQuickItem* view)
{
    std::vector<Row> rows;
    const int count = view->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* item = vorlane::test::listEntry(view, i);
        // One missing delegate discards the whole snapshot, so the caller's size assertion stops
        // the test before a row is indexed.
        if (!item)
            return {};
        rows.push_back({ item->property("candidateKey").toString(), item->property("draftValue").toString(),
            item->property("placeholderRow").toBool(), item->property("removable").toBool() });
    }
    return rows;
}

} // namespace

TEST(CompletionCandidateQml, ListViewFollowsRowsPlaceholderAndMoves)
{
    QQuickWindow window; // outlives the list shown in it
    window.resize(200, 600);
    QQmlEngine engine;
    CompletionCandidateModel model(int(vorlane::editor_assist::CompletionCandidateKind::Division));
    // The model has to be in the context before create(), because that is when the list's "model:
    // candidates" binding looks the name up. The engine does not own it. As a local declared
    // before root, it outlives the list.
    engine.rootContext()->setContextProperty(u"candidates"_s, &model);
    QQmlComponent component(&engine);
    component.setData(kListQml, QUrl(u"file:///CandidateList.qml"_s));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* view = qobject_cast<QQuickItem*>(root.get());
    ASSERT_NE(view, nullptr);
    // This sets the visual parent, without which the list belongs to no window; ownership stays
    // with root.
    view->setParentItem(window.contentItem());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, vorlane::test::kWindowWaitMs));

    auto rows = delegates(view);
    // Three default divisions, 16, 24 and 32, plus the placeholder row.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].draft, u"16"_s);
    EXPECT_TRUE(rows[0].removable);
    EXPECT_TRUE(rows[3].placeholder);
    EXPECT_FALSE(rows[3].removable);

    // Typing into the placeholder adds a new one; clearing the text takes it away again.
    model.setDraft(rows[3].key, u"４８"_s);
    rows = delegates(view);
    ASSERT_EQ(rows.size(), 5u);
    // The full-width digits were stored as half-width ones.
    EXPECT_EQ(rows[3].draft, u"48"_s);
    EXPECT_FALSE(rows[3].placeholder);
    EXPECT_TRUE(rows[4].placeholder);
    model.setDraft(rows[3].key, QString());
    rows = delegates(view);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[3].placeholder);

    // Moving row 0 to index 2 turns 16, 24, 32 into 24, 32, 16, and the placeholder stays last.
    model.moveCandidate(rows[0].key, 2);
    rows = delegates(view);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].draft, u"24"_s);
    EXPECT_EQ(rows[2].draft, u"16"_s);
    EXPECT_TRUE(rows[3].placeholder);
}
