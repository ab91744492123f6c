/*
 * Tests how ShortcutRegistry combines a built-in table with a shortcuts.json in the user folder
 * and another in the working directory, and how edits reach the user file. A test puts JSON on
 * disk first and then constructs a registry, which has read the files by the time its constructor
 * returns. Results are checked through the getters, through the JSON read back, and often through
 * a second registry on the same folder, which stands for a restart. The process working directory
 * is shared state, so the fixture moves it into a temporary tree and restores it afterwards.
 */
#include "app/ui/shortcuts/ShortcutRegistry.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "support/FullDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using vorlane::ShortcutRegistry;

namespace {

// A private user folder, application folder and working directory for each test.
class ShortcutRegistryTest : public ::testing::Test {
protected:
    // The working directory is also a source of bindings, so the test moves into an empty folder.
    // A shortcuts.json lying where the test program was started would otherwise change the
    // results. A fatal failure here makes GoogleTest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkpath(u"user"_s));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(u"program"_s));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(u"work"_s));
        m_previousDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(workDir()));
    }
    // Runs before m_root is destroyed, so the process has left the work folder by the time the
    // tree is deleted. Some platforms refuse to remove a folder that is a process's current
    // directory.
    void TearDown() override { QDir::setCurrent(m_previousDirectory); }

    QString userDir() const { return m_root.filePath(u"user"_s); }
    QString workDir() const { return m_root.filePath(u"work"_s); }
    QString programDir() const { return m_root.filePath(u"program"_s); }
    QString programFile() const { return QDir(programDir()).filePath(u"shortcuts.json"_s); }
    QString userFile() const { return QDir(userDir()).filePath(u"shortcuts.json"_s); }
    QString workFile() const { return QDir(workDir()).filePath(u"shortcuts.json"_s); }

    // Replaces the whole file; its destructor closes it, so the content is written out before a
    // registry is built. The ASSERT macros need a void function, and a failed one leaves only this
    // helper, not the calling test.
    static void writeJson(const QString& path, const QJsonObject& object)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(object).toJson());
    }
    // Takes bytes as they are, for content that is not valid JSON.
    static void writeRaw(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // A missing, unreadable or malformed file gives an empty object, the same as a file holding an
    // empty object. A test that must tell these apart needs a further check, such as
    // QFile::exists.
    static QJsonObject readJson(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // Wraps one entry in the file layout: the id "a.b" with a shortcut entry becomes {"actions":
    // {"a.b": {"shortcut": ...}}}.
    static QJsonObject actionsWith(const QString& id, const QJsonObject& entry)
    {
        return QJsonObject { { u"actions"_s, QJsonObject { { id, entry } } } };
    }
    // Assigning a new result to an existing pointer builds and loads the new registry first and
    // destroys the old one after that.
    std::unique_ptr<ShortcutRegistry> makeRegistry() const { return std::make_unique<ShortcutRegistry>(userDir()); }
    // A registry that takes over an older copy kept in the program's folder.
    std::unique_ptr<ShortcutRegistry> makeMigratingRegistry() const
    {
        return std::make_unique<ShortcutRegistry>(userDir(), programDir());
    }

    // GoogleTest creates a new fixture object for each test, so each test gets its own tree,
    // deleted together with the object.
    QTemporaryDir m_root;
    QString m_previousDirectory;
};

// Neither folder holds a file here, so what the getters return comes from the built-in table or
// from the caller's fallback. The fallback "x" would show up if a wheel gesture had no default.
TEST_F(ShortcutRegistryTest, BuiltInTableGivesEveryDefault)
{
    const auto registry = makeRegistry();
    EXPECT_EQ(registry->gestureText(u"timeline.zoom_in"_s, u"x"_s), u"Ctrl+WheelUp"_s);
    EXPECT_EQ(registry->gestureText(u"timeline.zoom_out"_s, u"x"_s), u"Ctrl+WheelDown"_s);
    EXPECT_EQ(registry->keySequence(u"transform.mirror_lr"_s, {}), QKeySequence(u"Ctrl+J"_s));
    EXPECT_EQ(registry->keySequence(u"preview.pause_display_hold"_s, {}), QKeySequence(Qt::Key_Alt));
    EXPECT_EQ(registry->keySequence(u"file.quit"_s, {}), QKeySequence(u"Ctrl+Esc"_s));
    // The plus sign is both separator and key: this text means Ctrl together with the plus key.
    EXPECT_EQ(registry->gestureText(u"transform.subdivision_half_up"_s, {}), u"Ctrl++"_s);
    EXPECT_EQ(registry->gestureText(u"editor.overwrite_mode"_s, {}), u"Ins"_s);
    // Actions without a default have no binding: the caller's fallback applies.
    EXPECT_EQ(registry->defaultText(u"editor.normalize_chart"_s), QString());
    EXPECT_EQ(registry->gestureText(u"editor.normalize_chart"_s, u"fb"_s), u"fb"_s);
    EXPECT_EQ(registry->gestureText(u"no.such.action"_s, u"fb"_s), u"fb"_s);

    const QList<vorlane::ShortcutAction> editable = registry->editableActions();
    // The size and both ends of the list are pinned, so adding or removing an editable built-in
    // action means changing this number. Another test relies on the third place as well.
    ASSERT_EQ(editable.size(), 28);
    EXPECT_EQ(editable.first().id, u"transform.mirror_lr"_s);
    EXPECT_EQ(editable.first().labelEn, u"Mirror Left/Right"_s);
    EXPECT_EQ(editable.first().labelZh, u"左右镜像"_s);
    EXPECT_EQ(editable.first().labelKey, u"action.transform.mirror_lr"_s);
    EXPECT_EQ(editable.first().defaultText, u"Ctrl+J"_s);
    EXPECT_EQ(editable.last().id, u"editor.overwrite_mode"_s);
    for (const auto& action : editable)
        EXPECT_NE(action.id, u"file.quit"_s);
    // A default alone does not make an action editable: file.quit has Ctrl+Esc but is not in the
    // list, so the edit is refused. That no user file exists afterwards shows that neither
    // construction nor a refused edit writes one.
    EXPECT_FALSE(registry->setShortcutText(u"file.quit"_s, u"Ctrl+Q"_s));
    EXPECT_FALSE(QFile::exists(userFile()));
}

TEST_F(ShortcutRegistryTest, UserFilesApplyInOrderBuiltInUserFolderWorkingDirectory)
{
    writeJson(userFile(),
        QJsonObject { { u"actions"_s,
            QJsonObject {
                { u"transform.mirror_lr"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+1"_s } } },
                { u"transform.mirror_ud"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+2"_s } } },
                // A user default does not replace the built-in one, but binds the action.
                { u"transform.rotate_180"_s,
                    QJsonObject { { u"default"_s, u"Ctrl+3"_s }, { u"label_en"_s, u"Other"_s } } },
            } } });
    // Now transform.mirror_ud stands in both files. Ctrl+2 from the user folder is replaced by
    // Ctrl+4 from the working directory, while transform.mirror_lr keeps Ctrl+1 because a later
    // file changes only the entries it names.
    writeJson(workFile(), actionsWith(u"transform.mirror_ud"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+4"_s } }));
    const auto registry = makeRegistry();
    EXPECT_EQ(registry->gestureText(u"transform.mirror_lr"_s, {}), u"Ctrl+1"_s);
    EXPECT_EQ(registry->gestureText(u"transform.mirror_ud"_s, {}), u"Ctrl+4"_s);
    EXPECT_EQ(registry->gestureText(u"transform.rotate_180"_s, {}), u"Ctrl+3"_s);
    // The binding in force and the default are separate values: the action now answers to Ctrl+3,
    // yet its default stays the built-in Ctrl+L, which is what a reset goes back to.
    EXPECT_EQ(registry->defaultText(u"transform.rotate_180"_s), u"Ctrl+L"_s);
    // The first document with an entry fixes the labels.
    EXPECT_EQ(registry->editableActions()[2].labelEn, u"Rotate 180"_s);

    // The working directory is taken again at every later load.
    QTemporaryDir other;
    writeJson(QDir(other.path()).filePath(u"shortcuts.json"_s),
        actionsWith(u"transform.mirror_ud"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+5"_s } }));
    ASSERT_TRUE(QDir::setCurrent(other.path()));
    registry->load();
    EXPECT_EQ(registry->gestureText(u"transform.mirror_ud"_s, {}), u"Ctrl+5"_s);
}

// Each case stores one entry for transform.toggle_break, whose built-in binding is Ctrl+B, and
// reads it with a new registry. A blank shortcut is a deliberate "no key", so it gives empty text;
// a shortcut that cannot be used leaves Ctrl+B in force. The fallback "fb" is expected in no case,
// since it applies only to an action without any binding record.
TEST_F(ShortcutRegistryTest, EntryRules)
{
    struct Case {
        const char* name;
        QJsonObject entry;
        QString expected; // gesture text of transform.toggle_break, fallback "fb"
    };
    const QList<Case> cases = {
        { "blank shortcut unbinds", QJsonObject { { u"shortcut"_s, u"   "_s } }, QString() },
        { "unparseable shortcut keeps the earlier binding", QJsonObject { { u"shortcut"_s, u"Ctrl+Bogus"_s } },
            u"Ctrl+B"_s },
        { "non-string shortcut blocks the default", QJsonObject { { u"shortcut"_s, 5 }, { u"default"_s, u"Ctrl+7"_s } },
            u"Ctrl+B"_s },
        { "shortcut wins over default",
            QJsonObject { { u"shortcut"_s, u"ctrl+shift+b"_s }, { u"default"_s, u"Ctrl+7"_s } }, u"Ctrl+Shift+B"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Truncating the file drops the entry of the case before, so the cases do not mix.
        writeJson(userFile(), actionsWith(u"transform.toggle_break"_s, c.entry));
        const auto registry = makeRegistry();
        EXPECT_EQ(registry->gestureText(u"transform.toggle_break"_s, u"fb"_s), c.expected);
        // The same rule holds for key sequences: in the blank case the expected text is empty, so
        // the sequence must be empty too and not the fallback F1. Portable text keeps the
        // comparison independent of the platform's key names.
        EXPECT_EQ(registry->keySequence(u"transform.toggle_break"_s, QKeySequence(u"F1"_s)),
            QKeySequence(c.expected, QKeySequence::PortableText));
    }
}

TEST_F(ShortcutRegistryTest, EditableListRules)
{
    // A value that is neither a string nor an array leaves nothing editable. Setting, clearing and
    // resetting all depend on that list, so each of them is refused even for an action with a
    // built-in binding.
    writeJson(userFile(), QJsonObject { { u"editable"_s, 7 } });
    auto registry = makeRegistry();
    EXPECT_TRUE(registry->editableActions().isEmpty());
    EXPECT_FALSE(registry->setShortcutText(u"transform.mirror_lr"_s, u"Ctrl+1"_s));
    EXPECT_FALSE(registry->clearShortcut(u"transform.mirror_lr"_s));
    EXPECT_FALSE(registry->resetShortcut(u"transform.mirror_lr"_s));

    writeJson(userFile(),
        QJsonObject { { u"editable"_s,
            QJsonArray { u" editor.font_increase "_s, 3, u""_s, u"transform.mirror_lr"_s, u"ui.zoom_in"_s } } });
    registry = makeRegistry();
    QStringList ids;
    for (const auto& action : registry->editableActions())
        ids << action.id;
    // The padded first id is trimmed and its old name becomes ui.zoom_in; the number and the empty
    // string are dropped; the later ui.zoom_in is a repeat and does not appear twice. The order of
    // first mention is kept, and ui.zoom_reset follows at the end although the file does not name
    // it.
    EXPECT_EQ(ids, (QStringList { u"ui.zoom_in"_s, u"transform.mirror_lr"_s, u"ui.zoom_reset"_s }));

    // A plain string counts as a list with one id. Without an old zoom id in it, ui.zoom_reset is
    // not added.
    writeJson(userFile(), QJsonObject { { u"editable"_s, u"transform.toggle_ex"_s } });
    registry = makeRegistry();
    ASSERT_EQ(registry->editableActions().size(), 1);
    EXPECT_EQ(registry->editableActions().first().id, u"transform.toggle_ex"_s);
}

// Old ids are mapped while the file is read: Ctrl+F1 under editor.font_decrease ends up on
// ui.zoom_out. Where the old and the current id both have an entry, the current one wins, so
// ui.zoom_in gets Ctrl+F3 and not Ctrl+F2. The old id itself is left without a binding, so asking
// for it gives the caller's fallback.
TEST_F(ShortcutRegistryTest, LegacyZoomEntriesBindTheCurrentIds)
{
    writeJson(userFile(),
        QJsonObject { { u"actions"_s,
            QJsonObject {
                { u"editor.font_decrease"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+F1"_s } } },
                { u"editor.font_increase"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+F2"_s } } },
                { u"ui.zoom_in"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+F3"_s } } },
            } } });
    const auto registry = makeRegistry();
    EXPECT_EQ(registry->gestureText(u"ui.zoom_out"_s, {}), u"Ctrl+F1"_s);
    EXPECT_EQ(registry->gestureText(u"ui.zoom_in"_s, {}), u"Ctrl+F3"_s);
    EXPECT_EQ(registry->gestureText(u"editor.font_increase"_s, u"none"_s), u"none"_s);
}

TEST_F(ShortcutRegistryTest, ContextualEntriesNeedABindingAndRecordsNeedEditableIds)
{
    // Three outcomes from one section: custom.tool is new but has a usable shortcut and is bound;
    // custom.other has only a label and a default that does not parse, so it stays unbound;
    // transform.mirror_lr has a blank shortcut, which removes its built-in Ctrl+J.
    writeJson(userFile(),
        QJsonObject { { u"contextual"_s,
            QJsonObject {
                { u"custom.tool"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+F9"_s }, { u"label_en"_s, u"Tool"_s } } },
                { u"custom.other"_s,
                    QJsonObject { { u"label_en"_s, u"No binding"_s }, { u"default"_s, u"Bogus+Key"_s } } },
                { u"transform.mirror_lr"_s, QJsonObject { { u"shortcut"_s, u""_s } } },
            } } });
    const auto registry = makeRegistry();
    EXPECT_EQ(registry->gestureText(u"custom.tool"_s, {}), u"Ctrl+F9"_s);
    EXPECT_EQ(registry->gestureText(u"custom.other"_s, u"fb"_s), u"fb"_s);
    // Empty text and not "fb": an action that was unbound on purpose must not get its key back
    // through a caller's fallback.
    EXPECT_EQ(registry->gestureText(u"transform.mirror_lr"_s, u"fb"_s), QString());
    // A binding from a file does not make an id editable; only the editable list decides that.
    for (const auto& action : registry->editableActions())
        EXPECT_NE(action.id, u"custom.tool"_s);
}

TEST_F(ShortcutRegistryTest, RebindingIsSavedAndReadBack)
{
    // The "notes" and "owner" values mean nothing to the bindings. They are here to show that a
    // save merges into the existing file and keeps content it does not use.
    writeJson(userFile(),
        QJsonObject { { u"notes"_s, QJsonArray { u"keep me"_s } },
            { u"actions"_s, QJsonObject { { u"transform.toggle_ex"_s, QJsonObject { { u"owner"_s, u"me"_s } } } } } });
    auto registry = makeRegistry();
    // The spy follows this one object, not the registry that replaces it below. No event loop runs
    // before the signals are counted, so each save has to finish inside the edit call.
    QSignalSpy saved(registry.get(), &ShortcutRegistry::saveFinished);
    EXPECT_TRUE(registry->setShortcutText(u"transform.toggle_ex"_s, u" ctrl+shift+e "_s));
    EXPECT_TRUE(registry->clearShortcut(u"transform.toggle_break"_s));
    EXPECT_FALSE(registry->setShortcutText(u"transform.toggle_ex"_s, u"Bogus+Key"_s));
    // Three calls but two saves: the text that does not parse is refused before anything is
    // written, and the binding set just before stays.
    ASSERT_EQ(saved.size(), 2);
    EXPECT_TRUE(saved.at(1).at(0).toBool());
    EXPECT_FALSE(registry->lastSaveFailed());
    EXPECT_FALSE(registry->hasPendingOverrides());

    const QJsonObject file = readJson(userFile());
    EXPECT_EQ(file.value(u"schema"_s).toInt(), 1);
    EXPECT_EQ(file.value(u"notes"_s).toArray().first().toString(), u"keep me"_s);
    const QJsonObject actions = file.value(u"actions"_s).toObject();
    EXPECT_EQ(actions.value(u"transform.toggle_ex"_s).toObject().value(u"shortcut"_s).toString(), u"Ctrl+Shift+E"_s);
    EXPECT_EQ(actions.value(u"transform.toggle_ex"_s).toObject().value(u"owner"_s).toString(), u"me"_s);
    // toString() gives empty text for a missing key too. The reload below settles it: it yields
    // empty text instead of the built-in Ctrl+B, so the clearing itself was stored.
    EXPECT_EQ(actions.value(u"transform.toggle_break"_s).toObject().value(u"shortcut"_s).toString(), QString());

    registry = makeRegistry();
    EXPECT_EQ(registry->gestureText(u"transform.toggle_ex"_s, {}), u"Ctrl+Shift+E"_s);
    EXPECT_EQ(registry->gestureText(u"transform.toggle_break"_s, u"fb"_s), QString());

    // Resetting removes the explicit binding when the default then applies anyway.
    EXPECT_TRUE(registry->resetShortcut(u"transform.toggle_ex"_s));
    EXPECT_FALSE(readJson(userFile())
                     .value(u"actions"_s)
                     .toObject()
                     .value(u"transform.toggle_ex"_s)
                     .toObject()
                     .contains(u"shortcut"_s));
    EXPECT_EQ(makeRegistry()->gestureText(u"transform.toggle_ex"_s, {}), u"Ctrl+N"_s);
}

// Removing the shortcut is not enough here, because at the next load the file's own default,
// Ctrl+9, would bind the action. The reset therefore writes the built-in Ctrl+J as an explicit
// shortcut: Ctrl+8 before, Ctrl+J after it, and Ctrl+J again in a new registry.
TEST_F(ShortcutRegistryTest, ResetAgainstAUserDefaultWritesTheBuiltInDefault)
{
    writeJson(userFile(),
        actionsWith(
            u"transform.mirror_lr"_s, QJsonObject { { u"default"_s, u"Ctrl+9"_s }, { u"shortcut"_s, u"Ctrl+8"_s } }));
    auto registry = makeRegistry();
    EXPECT_EQ(registry->gestureText(u"transform.mirror_lr"_s, {}), u"Ctrl+8"_s);
    EXPECT_TRUE(registry->resetShortcut(u"transform.mirror_lr"_s));
    EXPECT_EQ(registry->gestureText(u"transform.mirror_lr"_s, {}), u"Ctrl+J"_s);
    EXPECT_EQ(readJson(userFile())
                  .value(u"actions"_s)
                  .toObject()
                  .value(u"transform.mirror_lr"_s)
                  .toObject()
                  .value(u"shortcut"_s)
                  .toString(),
        u"Ctrl+J"_s);
    EXPECT_EQ(makeRegistry()->gestureText(u"transform.mirror_lr"_s, {}), u"Ctrl+J"_s);
}

// An edit goes to the section where the entry already stands, so that one action does not end up
// with entries in two sections. An edit of ui.zoom_in whose binding came from the old id is
// written under the current id in that same section.
TEST_F(ShortcutRegistryTest, SavesIntoTheSectionThatHoldsTheEntry)
{
    writeJson(userFile(),
        QJsonObject { { u"contextual"_s,
            QJsonObject {
                { u"transform.rotate_180"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+F5"_s } } },
                { u"editor.font_increase"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+F6"_s } } },
            } } });
    auto registry = makeRegistry();
    EXPECT_EQ(registry->gestureText(u"ui.zoom_in"_s, {}), u"Ctrl+F6"_s);
    EXPECT_TRUE(registry->setShortcutText(u"transform.rotate_180"_s, u"Ctrl+F7"_s));
    EXPECT_TRUE(registry->setShortcutText(u"ui.zoom_in"_s, u"Ctrl+F8"_s));
    const QJsonObject file = readJson(userFile());
    const QJsonObject contextual = file.value(u"contextual"_s).toObject();
    EXPECT_EQ(contextual.value(u"transform.rotate_180"_s).toObject().value(u"shortcut"_s).toString(), u"Ctrl+F7"_s);
    EXPECT_EQ(contextual.value(u"ui.zoom_in"_s).toObject().value(u"shortcut"_s).toString(), u"Ctrl+F8"_s);
    // The old id loses its shortcut in the same save, so the file no longer holds two bindings for
    // one action.
    EXPECT_FALSE(contextual.value(u"editor.font_increase"_s).toObject().contains(u"shortcut"_s));
    EXPECT_FALSE(file.contains(u"actions"_s));
    registry = makeRegistry();
    EXPECT_EQ(registry->gestureText(u"ui.zoom_in"_s, {}), u"Ctrl+F8"_s);
    EXPECT_EQ(registry->gestureText(u"transform.rotate_180"_s, {}), u"Ctrl+F7"_s);
}

// An edit and its save are reported separately. The setter returns true because the edit was
// accepted and is in force; the failed write shows in the signal's argument, in lastSaveFailed()
// and in hasPendingOverrides().
TEST_F(ShortcutRegistryTest, FailedSavesKeepEditsInForceAndAreReported)
{
    struct Case {
        const char* name;
        // Puts the given path into a state in which the registry cannot save to it.
        std::function<void(const QString&)> prepare;
    };
    const QList<Case> cases = {
        { "newer schema",
            [](const QString& path) {
                // Saves write schema 1, so 2 marks a file from a newer format, which must not be
                // overwritten.
                writeJson(path, QJsonObject { { u"schema"_s, 2 } });
            } },
        // A folder where the file should be cannot be read or replaced.
        { "unreadable file", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path may hold a file or a folder, depending on the case, so both kinds are removed:
        // the first call handles a file, the second a folder with its content.
        QFile::remove(userFile());
        QDir(userFile()).removeRecursively();
        c.prepare(userFile());
        auto registry = makeRegistry();
        QSignalSpy saved(registry.get(), &ShortcutRegistry::saveFinished);
        EXPECT_TRUE(registry->setShortcutText(u"transform.toggle_ex"_s, u"Ctrl+F11"_s));
        ASSERT_EQ(saved.size(), 1);
        EXPECT_FALSE(saved.first().first().toBool());
        EXPECT_TRUE(registry->lastSaveFailed());
        EXPECT_TRUE(registry->hasPendingOverrides());
        // Trying again while the cause is still there fails again and must not drop the pending
        // edit.
        EXPECT_FALSE(registry->saveOverrides());
        // The edit survives reloads until a save succeeds.
        registry->load();
        EXPECT_EQ(registry->gestureText(u"transform.toggle_ex"_s, {}), u"Ctrl+F11"_s);
        // Applies to the newer schema case only, where the file must still hold exactly what was
        // put there. In the other case the path is a folder and there is nothing to compare.
        if (QFileInfo(userFile()).isFile()) {
            EXPECT_EQ(readJson(userFile()), (QJsonObject { { u"schema"_s, 2 } }));
        }

        // Once the file can be written again the pending edit reaches it.
        QFile::remove(userFile());
        QDir(userFile()).removeRecursively();
        EXPECT_TRUE(registry->saveOverrides());
        EXPECT_FALSE(registry->lastSaveFailed());
        EXPECT_EQ(readJson(userFile())
                      .value(u"actions"_s)
                      .toObject()
                      .value(u"transform.toggle_ex"_s)
                      .toObject()
                      .value(u"shortcut"_s)
                      .toString(),
            u"Ctrl+F11"_s);
    }
}

TEST_F(ShortcutRegistryTest, InvalidUserFileIsRebuiltEmpty)
{
    // A file that does not parse is handled during construction: its content is kept under a
    // second name, an empty document takes its place and the built-in bindings apply.
    writeRaw(userFile(), "{ not json");
    const auto registry = makeRegistry();
    EXPECT_EQ(registry->gestureText(u"transform.mirror_lr"_s, {}), u"Ctrl+J"_s);
    EXPECT_EQ(readJson(userFile()), QJsonObject());
    // The end of the copy's name varies, so it is found by pattern, and exactly one copy may
    // exist.
    const QStringList backups = QDir(userDir()).entryList({ u"shortcuts.json.corrupt-*"_s }, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    // The copy is named once, for the notice of the reset.
    EXPECT_EQ(registry->takeResetCopyPath(), QDir(userDir()).filePath(backups.first()));
    EXPECT_EQ(registry->takeResetCopyPath(), QString());
    registry->load();
    EXPECT_EQ(registry->takeResetCopyPath(), QString()) << "the rebuilt file is read as it is";
}

// The copy an older version kept beside the program is taken over as the user
// copy once; from then on edits go to the user copy and the old file, which an
// installed program cannot write, is neither written nor read again, also not
// as the working directory's copy when the program runs from its own folder.
TEST_F(ShortcutRegistryTest, AnOlderCopyBesideTheProgramIsTakenOverOnce)
{
    // The "notes" value shows that the file is taken over whole, not just its bindings; the
    // comparison below covers the complete object.
    const QJsonObject old { { u"notes"_s, QJsonArray { u"mine"_s } },
        { u"actions"_s,
            QJsonObject { { u"transform.mirror_lr"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+1"_s } } } } } };
    writeJson(programFile(), old);
    auto registry = makeMigratingRegistry();
    EXPECT_EQ(registry->gestureText(u"transform.mirror_lr"_s, {}), u"Ctrl+1"_s);
    EXPECT_EQ(readJson(userFile()), old);

    ASSERT_TRUE(registry->setShortcutText(u"transform.mirror_ud"_s, u"Ctrl+2"_s));
    EXPECT_FALSE(registry->lastSaveFailed());
    const QJsonObject actions = readJson(userFile()).value(u"actions"_s).toObject();
    // The save after the takeover has to keep the earlier Ctrl+1 next to the new Ctrl+2.
    EXPECT_EQ(actions.value(u"transform.mirror_lr"_s).toObject().value(u"shortcut"_s).toString(), u"Ctrl+1"_s);
    EXPECT_EQ(actions.value(u"transform.mirror_ud"_s).toObject().value(u"shortcut"_s).toString(), u"Ctrl+2"_s);
    EXPECT_EQ(readJson(programFile()), old) << "the old copy is left as it was";

    // Ctrl+9 is a marker: if the old file were read again, transform.mirror_lr would show it
    // instead of Ctrl+1.
    writeJson(programFile(), actionsWith(u"transform.mirror_lr"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+9"_s } }));
    // The second round is the harder one. A file in the working directory normally overrides the
    // user file, and here that place holds the old copy, so the registry has to leave it out.
    for (const QString& workingDirectory : { workDir(), programDir() }) {
        SCOPED_TRACE(workingDirectory.toStdString());
        ASSERT_TRUE(QDir::setCurrent(workingDirectory));
        registry = makeMigratingRegistry();
        EXPECT_EQ(registry->gestureText(u"transform.mirror_lr"_s, {}), u"Ctrl+1"_s);
        EXPECT_EQ(registry->gestureText(u"transform.mirror_ud"_s, {}), u"Ctrl+2"_s);
    }
}

// An old copy that is missing or damaged gives nothing and is left alone; one
// that cannot be copied yet still gives its bindings, and the next save keeps
// them beside the edit.
TEST_F(ShortcutRegistryTest, AnOldCopyThatCannotBeTakenOverIsLeftAsItWas)
{
    // Unlike a damaged user file, a damaged old copy is neither renamed nor rebuilt: its bytes
    // stay, no second copy appears and no user file is created from it.
    writeRaw(programFile(), "{ not json");
    auto registry = makeMigratingRegistry();
    EXPECT_EQ(registry->gestureText(u"transform.mirror_lr"_s, {}), u"Ctrl+J"_s);
    EXPECT_FALSE(QFile::exists(userFile()));
    QFile damaged(programFile());
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), QByteArray("{ not json"));
    // Closed before the removal below, since an open file cannot be deleted on every platform.
    damaged.close();
    EXPECT_TRUE(QDir(programDir()).entryList({ u"shortcuts.json.corrupt-*"_s }, QDir::Files).isEmpty());
    QFile::remove(programFile());
    registry = makeMigratingRegistry();
    EXPECT_FALSE(QFile::exists(userFile()));

    writeJson(programFile(), actionsWith(u"transform.mirror_lr"_s, QJsonObject { { u"shortcut"_s, u"Ctrl+1"_s } }));
    {
        // Lasts only while the registry is constructed, so the takeover cannot write the user file
        // but the edit after this block can.
        const vorlane::test::ScopedFullDisk full;
        registry = makeMigratingRegistry();
    }
    EXPECT_EQ(registry->gestureText(u"transform.mirror_lr"_s, {}), u"Ctrl+1"_s);
    ASSERT_TRUE(registry->setShortcutText(u"transform.mirror_ud"_s, u"Ctrl+2"_s));
    EXPECT_FALSE(registry->lastSaveFailed());
    // Only transform.mirror_ud was edited, yet both bindings must be in the file. Once a user file
    // exists the old copy is no longer read, so a binding left out of this save would be lost at
    // the next start.
    const QJsonObject actions = readJson(userFile()).value(u"actions"_s).toObject();
    EXPECT_EQ(actions.value(u"transform.mirror_lr"_s).toObject().value(u"shortcut"_s).toString(), u"Ctrl+1"_s);
    EXPECT_EQ(actions.value(u"transform.mirror_ud"_s).toObject().value(u"shortcut"_s).toString(), u"Ctrl+2"_s);
}

// The program's registry keeps its copy in the configuration folder, beside the
// preferences, and takes over the one of its own folder.
TEST(ShortcutRegistryPaths, TheUserCopyLivesBesideThePreferences)
{
    // This is the process-wide registry with its real paths, not one on a temporary folder. The
    // test therefore does without the fixture and only compares paths, making no edit.
    const ShortcutRegistry& registry = ShortcutRegistry::instance();
    EXPECT_EQ(registry.userFilePath(), vorlane::app_preferences::appConfigFilePath(u"shortcuts.json"_s));
    EXPECT_EQ(QFileInfo(registry.userFilePath()).path(),
        QFileInfo(vorlane::app_preferences::appConfigFilePath(u"preferences_v2.json"_s)).path());
    EXPECT_EQ(registry.legacyFilePath(), QDir(QCoreApplication::applicationDirPath()).filePath(u"shortcuts.json"_s));
}

TEST_F(ShortcutRegistryTest, ResetAllRestoresEveryDefaultWithOneSave)
{
    auto registry = makeRegistry();
    ASSERT_TRUE(registry->setShortcutText(u"transform.mirror_lr"_s, u"Ctrl+F2"_s));
    ASSERT_TRUE(registry->clearShortcut(u"preview.speed_up"_s));
    // Created after the two edits, so their saves are not counted and the single signal below
    // belongs to the reset alone.
    QSignalSpy saved(registry.get(), &ShortcutRegistry::saveFinished);
    EXPECT_TRUE(registry->resetAllShortcuts());
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(registry->gestureText(u"transform.mirror_lr"_s, {}), u"Ctrl+J"_s);
    EXPECT_EQ(registry->gestureText(u"preview.speed_up"_s, {}), u"Ctrl+P"_s);
    // A new registry shows that the reset reached the disk: both the changed and the cleared
    // action are back at their defaults.
    registry = makeRegistry();
    EXPECT_EQ(registry->gestureText(u"transform.mirror_lr"_s, {}), u"Ctrl+J"_s);
    EXPECT_EQ(registry->gestureText(u"preview.speed_up"_s, {}), u"Ctrl+P"_s);
}

} // namespace
