/*
 * Checks which folder a folder-mode FileChooserDialog hands back and how its rows look once
 * picked. Every test starts on a fresh temporary tree, and a wrapper item gathers each folder the
 * dialog reports into a list that the test reads back after confirming. Opening and confirming
 * wait until the dialog has really appeared or gone, so one dialog can be taken through several
 * rounds in a test. Rows are looked up by name at each use, so no row pointer is held across a
 * change of folder.
 */
#include "EnglishTexts.h"
#include "QmlHarness.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::test::childItem;
using vorlane::test::QmlTest;

namespace {

// The program's own dialog as a folder dialog, over a folder of two chart
// folders and a file.
class FolderChooserTest : public QmlTest {
protected:
    void SetUp() override
    {
        // Comes before the dialog is created, because the test compares its English wording, such
        // as "Folder to open: ".
        vorlane::test::installEnglishTexts();
        ASSERT_TRUE(dir.isValid());
        // The cleaned path has forward slashes and no doubled separators, so URLs and texts built
        // from it can be compared exactly with the dialog's.
        root = QDir::cleanPath(dir.path());
        ASSERT_TRUE(QDir().mkpath(root + u"/alpha"_s));
        ASSERT_TRUE(QDir().mkpath(root + u"/beta"_s));
        QFile file(root + u"/notes.txt"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        qml.window().resize(900, 700);
        // The handler assigns a new array made by concat, which adds each choice at the end; that
        // is why later checks read the last entry and the size.
        holder = qml.create("Item { anchors.fill: parent\n"
                            "  property alias dialog: chooser\n"
                            "  property var chosen: []\n"
                            "  FileChooserDialog { id: chooser; folderMode: true; title: \"Choose folder\"\n"
                            "    onFolderChosen: function(folderUrl) { chosen = chosen.concat([folderUrl.toString()]) } } }");
        ASSERT_NE(holder, nullptr);
        dialog = holder->property("dialog").value<QObject*>();
    }

    void openAt(const QString& folder)
    {
        // Parameters without a type in a QML function are QVariants to the meta-object system, so
        // the URL is passed as one; another argument type would not match the function.
        QMetaObject::invokeMethod(dialog, "openFolder", Q_ARG(QVariant, QUrl::fromLocalFile(folder)));
        ASSERT_TRUE(qml.waitUntil([&] { return dialog->property("opened").toBool(); }, 5000));
    }
    // Starts one level above the content item, so a search also finds items that lie beside the
    // content.
    QQuickItem* content() const { return dialog->property("contentItem").value<QQuickItem*>()->parentItem(); }
    // Gives null when no row has that name, which is how the test proves that a file is not
    // listed.
    QQuickItem* entry(const QString& name) const { return childItem(content(), (u"fileDialogEntry_"_s + name).toUtf8()); }
    QStringList chosen() const { return holder->property("chosen").toStringList(); }
    void confirm()
    {
        QMetaObject::invokeMethod(dialog, "confirm");
        ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000));
    }

    QTemporaryDir dir;
    QString root;
    QQuickItem* holder = nullptr;
    QObject* dialog = nullptr;
};

} // namespace

// Open right after the dialog appears takes the folder it shows: nothing is
// selected for the user. A click selects a sub-folder for Open, a double
// click goes into it; only folders are listed.
TEST_F(FolderChooserTest, OpenTakesTheFolderShownUnlessASubFolderIsSelected)
{
    openAt(root);
    ASSERT_NE(entry(u"alpha"_s), nullptr);
    ASSERT_NE(entry(u"beta"_s), nullptr);
    EXPECT_EQ(entry(u"notes.txt"_s), nullptr) << "a folder dialog lists no files";
    EXPECT_FALSE(entry(u"alpha"_s)->property("selected").toBool());
    EXPECT_FALSE(childItem(content(), "fileDialogName")->isVisible());
    EXPECT_TRUE(childItem(content(), "fileDialogNewFolder")->isVisible());
    EXPECT_EQ(childItem(content(), "fileDialogChosenFolder")->property("text").toString(),
        u"Folder to open: "_s + QDir::toNativeSeparators(root));
    confirm();
    // Compares the whole list, so a choice reported twice would fail as well as a wrong one.
    EXPECT_EQ(chosen(), QStringList { QUrl::fromLocalFile(root).toString() });

    openAt(root);
    qml.click(entry(u"alpha"_s));
    EXPECT_TRUE(entry(u"alpha"_s)->property("selected").toBool());
    EXPECT_FALSE(entry(u"beta"_s)->property("selected").toBool());
    EXPECT_EQ(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(root)) << "a click does not enter";
    // The text uses the platform's separators, while the chosen folder is compared as a URL, which
    // has forward slashes everywhere.
    EXPECT_EQ(childItem(content(), "fileDialogChosenFolder")->property("text").toString(),
        u"Folder to open: "_s + QDir::toNativeSeparators(root + u"/alpha"_s));
    confirm();
    EXPECT_EQ(chosen().last(), QUrl::fromLocalFile(root + u"/alpha"_s).toString());

    openAt(root);
    EXPECT_FALSE(entry(u"alpha"_s)->property("selected").toBool()) << "a new opening starts unselected";
    // Raises the row's signal directly, so going into the folder is tested without depending on
    // the timing of two real clicks.
    QMetaObject::invokeMethod(entry(u"beta"_s), "doubleClicked");
    qml.settle();
    EXPECT_EQ(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(root + u"/beta"_s));
    // beta is now the folder shown, so confirming hands back beta itself.
    confirm();
    EXPECT_EQ(chosen().last(), QUrl::fromLocalFile(root + u"/beta"_s).toString());

    openAt(root + u"/beta"_s);
    qml.click(childItem(content(), "fileDialogUp"));
    qml.settle();
    EXPECT_EQ(dialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(root));
    EXPECT_FALSE(dialog->property("hasSelection").toBool()) << "going up selects nothing";
    QMetaObject::invokeMethod(dialog, "close");
    // The three are root, alpha and beta from the confirmed rounds; the fourth opening ended with
    // close and adds none.
    EXPECT_EQ(chosen().size(), 3) << "closing chooses nothing";
}

// Picked folders of a several-folder dialog all look picked, the one under
// the pointer too, in a light and a dark palette.
TEST_F(FolderChooserTest, APickedFolderStaysHighlightedUnderThePointer)
{
    QObject* prefs = qml.createObject("QtObject { property bool blurMaterialsEnabled: true\n"
                                      "property bool darkTheme: false\nproperty string activeThemeToken: \"light\"\n"
                                      "property int fontSize: 13\nproperty int uiScalePercent: 100 }");
    // The theme now takes its settings from this object, so the loop can switch palettes by
    // writing to it.
    qml.theme()->setProperty("preferences", QVariant::fromValue(prefs));
    // In this mode a click adds a row to the selection and a second click on the same row takes it
    // out again.
    dialog->setProperty("selectMultiple", true);
    const auto fill = [&](const QString& name) {
        return childItem(entry(name), "fill")->property("color").value<QColor>();
    };
    for (const auto& [token, dark] : { std::pair { "light", false }, std::pair { "dark", true } }) {
        SCOPED_TRACE(token);
        prefs->setProperty("activeThemeToken", QString::fromLatin1(token));
        prefs->setProperty("darkTheme", dark);
        // Relies on each opening starting unselected: if the picks of the light round were kept,
        // the clicks below would undo them in the dark round.
        openAt(root);
        qml.click(entry(u"alpha"_s));
        qml.click(entry(u"beta"_s));
        qml.hover(entry(u"beta"_s));
        // Leaves time for a change of the fill colour to finish, so that final colours are
        // compared.
        qml.settle(300);
        ASSERT_TRUE(entry(u"alpha"_s)->property("selected").toBool());
        ASSERT_TRUE(entry(u"beta"_s)->property("selected").toBool());
        ASSERT_TRUE(entry(u"beta"_s)->property("hovered").toBool());
        EXPECT_EQ(fill(u"beta"_s), fill(u"alpha"_s));
        // Two invisible fills would be equal too, so this makes sure that a highlight is drawn at
        // all.
        EXPECT_NE(fill(u"beta"_s).alpha(), 0);

        // A folder that is not picked still shows the pointer over it.
        qml.click(entry(u"beta"_s));
        // The pointer still rests on beta after the click that took it out, so its fill now shows
        // hovering alone while alpha's shows the selection.
        qml.settle(300);
        EXPECT_FALSE(entry(u"beta"_s)->property("selected").toBool());
        EXPECT_NE(fill(u"beta"_s), fill(u"alpha"_s));
        EXPECT_NE(fill(u"beta"_s).alpha(), 0);
        QMetaObject::invokeMethod(dialog, "close");
        // The dialog must be gone before the next round changes the palette and opens it again.
        ASSERT_TRUE(qml.waitUntil([&] { return !dialog->property("visible").toBool(); }, 5000));
    }
}
