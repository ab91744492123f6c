// The cover page's Layout menu and preset manager in the real module over a
// stand-in session: the rows and their order, recent and preset rows that
// follow the session's lists while the menu is open, and the manager's
// name field, rows and rename mode.
#include "export/CoverFixture.h"
#include "support/PlacedItems.h"

#include <QQmlContext>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using vorlane::test::childItem;
using vorlane::test::CoverFixture;

class CoverLayoutMenuTest : public CoverFixture {
protected:
    QObject* menu() const { return object("layoutMenu"); }
    QObject* presetMenu() const { return menu()->property("presetMenu").value<QObject*>(); }
    QObject* dialog() const { return object("presetDialog"); }

    void openMenu()
    {
        qml.click(part("layoutButton"));
        ASSERT_TRUE(qml.waitUntil([&] { return menu()->property("opened").toBool(); }));
    }
    void openPresetMenu()
    {
        openMenu();
        qml.click(shownRow(menu(), u"Presets"_s));
        ASSERT_TRUE(qml.waitUntil([&] { return presetMenu()->property("opened").toBool(); }));
    }
    QQuickItem* row(QObject* in, int index) const
    {
        QQuickItem* found = nullptr;
        QMetaObject::invokeMethod(in, "itemAt", Q_RETURN_ARG(QQuickItem*, found), Q_ARG(int, index));
        return found;
    }
    // The menu's rows top to bottom: "---" for a shown separator (a hidden one
    // is left out), otherwise the text, "(off)" when disabled.
    QStringList rows(QObject* in) const
    {
        QStringList shownRows;
        const int count = in->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* r = row(in, i);
            if (!r)
                continue;
            if (QString::fromLatin1(r->metaObject()->className()).contains(u"MenuSeparator"_s)) {
                if (r->isVisible())
                    shownRows << u"---"_s;
                continue;
            }
            shownRows << r->property("text").toString() + (r->isEnabled() ? QString() : u" (off)"_s);
        }
        return shownRows;
    }
    QQuickItem* rowNamed(QObject* in, const QString& text) const
    {
        const int count = in->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* r = row(in, i);
            if (r && r->property("text").toString() == text)
                return r;
        }
        return nullptr;
    }
    // The open menu's row that reads `text`, once it shows there to be clicked.
    static QQuickItem* shownRow(QObject* in, const QString& text)
    {
        return vorlane::test::menuEntryWhere(
            in, [&](QQuickItem* r) { return r->property("text").toString() == text; }, text);
    }
};

const QString kTop[] = { u"Reset to default…"_s, u"Save layout to file…"_s, u"Import layout file…"_s, u"---"_s };

QStringList layoutRows(const QStringList& recent, bool clearEnabled)
{
    QStringList expected(std::begin(kTop), std::end(kTop));
    expected << recent << u"---"_s << (clearEnabled ? u"Clear recent"_s : u"Clear recent (off)"_s) << u"---"_s
             << u"Presets"_s;
    return expected;
}

// No recent files: one disabled placeholder between the first two separators
// and a disabled Clear recent. Saved layouts arrive at the top of the section
// while the menu stays open, by base name with the full path as tip.
TEST_F(CoverLayoutMenuTest, RecentRowsFollowTheListWhileOpen)
{
    openMenu();
    EXPECT_EQ(menu()->property("openRightAligned").toBool(), true);
    EXPECT_EQ(menu()->property("hugContent").toBool(), true);
    EXPECT_EQ(rows(menu()), layoutRows({ u"(No recent files)"_s + u" (off)"_s }, false));
    EXPECT_EQ(rowNamed(menu(), u"(No recent files)"_s)->property("tooltip").toString(), QString());

    session->saveLayout();
    qml.settle();
    EXPECT_TRUE(menu()->property("opened").toBool());
    EXPECT_EQ(rows(menu()), layoutRows({ u"saved-1.vorcover"_s }, true));
    EXPECT_EQ(rowNamed(menu(), u"saved-1.vorcover"_s)->property("tooltip").toString(),
        u"/home/user/layouts/saved-1.vorcover"_s);
    session->saveLayout();
    session->setRecentLayoutFiles(session->property("recentLayoutFiles").toStringList() << u"C:\\layouts\\old.vorcover"_s);
    qml.settle();
    EXPECT_EQ(rows(menu()), layoutRows({ u"saved-2.vorcover"_s, u"saved-1.vorcover"_s, u"old.vorcover"_s }, true));

    qml.click(shownRow(menu(), u"saved-1.vorcover"_s));
    EXPECT_EQ(session->calls().last(), u"openRecentLayout(\"/home/user/layouts/saved-1.vorcover\")"_s);
    EXPECT_TRUE(qml.waitUntil([&] { return !menu()->property("visible").toBool(); }));

    openMenu();
    qml.click(shownRow(menu(), u"Clear recent"_s));
    EXPECT_EQ(session->calls().last(), u"clearRecentLayouts()"_s);
    ASSERT_TRUE(qml.waitUntil([&] { return !menu()->property("visible").toBool(); }));
    openMenu();
    EXPECT_EQ(rows(menu()), layoutRows({ u"(No recent files) (off)"_s }, false));
}

// Made between frames with its lists already filled, as the cover page can
// be, the menu still lists the recent files and both kinds of preset in the
// lists' order.
TEST_F(CoverLayoutMenuTest, MadeBetweenFramesItListsEveryRowInOrder)
{
    session->setPresetNames({ u"Third"_s, u"Second"_s, u"First"_s });
    session->setRecentLayoutFiles({ u"/l/c.vorcover"_s, u"/l/b.vorcover"_s, u"/l/a.vorcover"_s });
    qml.settle();
    qml.engine().rootContext()->setContextProperty(u"testCoverPage"_s, object("page"));
    qml.incubateBetweenFrames();
    QQuickItem* holder = qml.create("Item { width: 380; height: 600; property alias loader: loader\n"
                                    "  Loader { id: loader; asynchronous: true\n"
                                    "    sourceComponent: Item { property alias menu: menu\n"
                                    "      CoverLayoutMenu { id: menu; page: testCoverPage } } } }");
    ASSERT_TRUE(holder);
    QObject* loader = holder->property("loader").value<QObject*>();
    ASSERT_TRUE(qml.waitUntil([&] { return loader->property("item").value<QQuickItem*>() != nullptr; }, 5000));
    QObject* made = loader->property("item").value<QQuickItem*>()->property("menu").value<QObject*>();
    ASSERT_TRUE(made);
    QMetaObject::invokeMethod(made, "open");
    ASSERT_TRUE(qml.waitUntil([&] { return made->property("opened").toBool(); }));
    EXPECT_EQ(rows(made), layoutRows({ u"c.vorcover"_s, u"b.vorcover"_s, u"a.vorcover"_s }, true));
    QObject* presets = made->property("presetMenu").value<QObject*>();
    QMetaObject::invokeMethod(presets, "open");
    ASSERT_TRUE(qml.waitUntil([&] { return presets->property("opened").toBool(); }));
    EXPECT_EQ(rows(presets),
        QStringList({ u"Centered card"_s, u"Card and chart frame"_s, u"---"_s, u"Third"_s, u"Second"_s, u"First"_s,
            u"---"_s, u"Manage presets..."_s }));
}

TEST_F(CoverLayoutMenuTest, LayoutRowsCallTheSession)
{
    for (const QString& text : { u"Reset to default…"_s, u"Save layout to file…"_s, u"Import layout file…"_s }) {
        openMenu();
        qml.click(shownRow(menu(), text));
        EXPECT_TRUE(qml.waitUntil([&] { return !menu()->property("visible").toBool(); }));
    }
    EXPECT_EQ(session->calls(), QStringList({ u"resetLayout()"_s, u"saveLayout()"_s, u"importLayout()"_s }));
    EXPECT_NE(childItem(root, "coverResetLayoutItem"), nullptr);
}

// Built-ins first, no separator below them until a preset is saved, then the
// anchor separator with the presets after it; built-ins that need a chart
// frame are off without one, saved presets stay on.
TEST_F(CoverLayoutMenuTest, PresetSubmenuFollowsTheLists)
{
    openPresetMenu();
    EXPECT_EQ(presetMenu()->objectName(), u"coverPresetMenu"_s);
    EXPECT_EQ(rows(presetMenu()),
        QStringList({ u"Centered card"_s, u"Card and chart frame"_s, u"---"_s, u"Manage presets..."_s }));

    session->setPresetNames({ u"Mine"_s });
    qml.settle();
    EXPECT_EQ(rows(presetMenu()), QStringList({ u"Centered card"_s, u"Card and chart frame"_s, u"---"_s, u"Mine"_s,
                                      u"---"_s, u"Manage presets..."_s }));
    session->setPresetNames({ u"Second"_s, u"Mine"_s });
    session->setChartFrames(false, 0, false);
    qml.settle();
    EXPECT_EQ(rows(presetMenu()), QStringList({ u"Centered card"_s, u"Card and chart frame (off)"_s, u"---"_s,
                                      u"Second"_s, u"Mine"_s, u"---"_s, u"Manage presets..."_s }));

    QMetaObject::invokeMethod(rowNamed(presetMenu(), u"Mine"_s), "triggered");
    QMetaObject::invokeMethod(rowNamed(presetMenu(), u"Centered card"_s), "triggered");
    EXPECT_EQ(session->calls(), QStringList({ u"applyPreset(\"Mine\")"_s, u"applyBuiltinPreset(\"centered_card\")"_s }));

    session->setPresetNames({});
    qml.settle();
    EXPECT_EQ(rows(presetMenu()),
        QStringList({ u"Centered card"_s, u"Card and chart frame (off)"_s, u"---"_s, u"Manage presets..."_s }));

    QMetaObject::invokeMethod(rowNamed(presetMenu(), u"Manage presets..."_s), "triggered");
    EXPECT_TRUE(qml.waitUntil([&] { return dialog()->property("opened").toBool(); }));
}

class CoverPresetDialogTest : public CoverFixture {
protected:
    QObject* dialog() const { return object("presetDialog"); }
    QQuickItem* nameField() const { return dialog()->property("nameField").value<QQuickItem*>(); }
    QQuickItem* dialogItem(const char* name) const { return childItem(dialog(), name); }
    QList<QQuickItem*> presetRows() const
    {
        QList<QQuickItem*> found;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
            for (QQuickItem* child : at->childItems()) {
                if (child->objectName() == u"coverPresetRow"_s)
                    found << child;
                else
                    collect(child);
            }
        };
        collect(dialog()->property("contentItem").value<QQuickItem*>());
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return found;
    }
    void openDialog()
    {
        QMetaObject::invokeMethod(dialog(), "open");
        ASSERT_TRUE(qml.waitUntil([&] { return dialog()->property("opened").toBool(); }));
    }
    void closeDialog()
    {
        qml.key(Qt::Key_Escape);
        ASSERT_TRUE(qml.waitUntil([&] { return !dialog()->property("visible").toBool(); }));
    }
};

// Save is off for a blank name, passes the name as typed and clears the
// field; the field keeps an unsaved name across closing.
TEST_F(CoverPresetDialogTest, NameFieldAndSave)
{
    openDialog();
    EXPECT_EQ(dialog()->property("title").toString(), u"Presets"_s);
    EXPECT_EQ(dialog()->property("width").toDouble(), 480);
    EXPECT_EQ(nameField()->property("placeholderText").toString(), u"Preset name:"_s);
    QQuickItem* save = dialogItem("coverSavePresetButton");
    QQuickItem* empty = dialogItem("coverNoPresetsText");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(save->isEnabled());

    typeInto(nameField(), u"   "_s, false);
    EXPECT_FALSE(save->isEnabled());
    typeInto(nameField(), u"  Mine "_s, false);
    EXPECT_TRUE(save->isEnabled());
    qml.click(save);
    EXPECT_EQ(session->calls(), QStringList({ u"savePreset(\"  Mine \")"_s }));
    EXPECT_EQ(nameField()->property("text").toString(), QString());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(empty->isVisible());
    ASSERT_EQ(presetRows().size(), 1);
    EXPECT_EQ(childItem(presetRows().first(), "coverPresetName")->property("text").toString(), u"Mine"_s);

    typeInto(nameField(), u"Draft"_s, false);
    closeDialog();
    openDialog();
    EXPECT_EQ(nameField()->property("text").toString(), u"Draft"_s);

    // The one footer button closes, without emphasis.
    QQuickItem* close = childItem(dialog()->property("footer").value<QQuickItem*>(), "dialogFooterAccept");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->property("text").toString(), u"Close"_s);
    EXPECT_FALSE(close->property("emphasized").toBool());
    qml.click(close);
    EXPECT_TRUE(qml.waitUntil([&] { return !dialog()->property("visible").toBool(); }));
}

// Apply and Delete act at once; Rename switches the row to a field with the
// name, whose confirmation sends the old name and the edited one (the old
// name twice when nothing was typed) and ends the mode.
TEST_F(CoverPresetDialogTest, RowsApplyRenameAndDelete)
{
    session->setPresetNames({ u"Mine"_s, u"Other"_s });
    openDialog();
    ASSERT_EQ(presetRows().size(), 2);
    QQuickItem* mine = presetRows().at(0);
    qml.click(childItem(mine, "coverApplyPresetButton"));
    EXPECT_EQ(session->calls().last(), u"applyPreset(\"Mine\")"_s);

    qml.click(childItem(mine, "coverRenamePresetButton"));
    QQuickItem* field = childItem(mine, "coverPresetRenameField");
    QQuickItem* confirm = childItem(mine, "coverConfirmRenameButton");
    EXPECT_TRUE(field->isVisible());
    EXPECT_FALSE(childItem(mine, "coverPresetName")->isVisible());
    EXPECT_FALSE(childItem(mine, "coverApplyPresetButton")->isVisible());
    EXPECT_EQ(field->property("text").toString(), u"Mine"_s);
    qml.click(confirm);
    EXPECT_EQ(session->calls().last(), u"renamePreset(\"Mine\", \"Mine\")"_s);
    EXPECT_FALSE(mine->property("renaming").toBool());

    // Closing the dialog does not end a rename; a blank name cannot be confirmed.
    qml.click(childItem(mine, "coverRenamePresetButton"));
    typeInto(field, u"  "_s, false);
    EXPECT_FALSE(confirm->isEnabled());
    closeDialog();
    openDialog();
    EXPECT_TRUE(mine->property("renaming").toBool());
    typeInto(field, u"Ours"_s, false);
    EXPECT_EQ(mine->property("editingName").toString(), u"Ours"_s);
    qml.click(confirm);
    EXPECT_EQ(session->calls().last(), u"renamePreset(\"Mine\", \"Ours\")"_s);
    ASSERT_EQ(presetRows().size(), 2);
    EXPECT_EQ(childItem(presetRows().at(0), "coverPresetName")->property("text").toString(), u"Ours"_s);

    // A new list ends a rename in progress in another row.
    qml.click(childItem(presetRows().at(1), "coverRenamePresetButton"));
    qml.click(childItem(presetRows().at(0), "coverDeletePresetButton"));
    EXPECT_EQ(session->calls().last(), u"removePreset(\"Ours\")"_s);
    ASSERT_EQ(presetRows().size(), 1);
    EXPECT_FALSE(presetRows().at(0)->property("renaming").toBool());
    EXPECT_EQ(childItem(presetRows().at(0), "coverPresetName")->property("text").toString(), u"Other"_s);
}

} // namespace
