/*
 * Exercises shortcut assignment, refusal, reset, reload and display by running ShortcutModel over
 * a real ShortcutRegistry rooted in a temporary folder. Fixture tests reach both objects through
 * model(), which builds them on its first call, so whatever must already lie in the folder has to
 * be put there before that call. Within a test, state accumulates: later expectations rest on the
 * bindings and revision left by earlier steps. The revision counter and signal spies show whether
 * a call counted as a change. The overlap rule is checked apart, through a static function that
 * needs no folder.
 */
#include "app/ui/shortcuts/ShortcutModel.h"
#include "app/ui/shortcuts/ShortcutRegistry.h"
#include "app/ui/shortcuts/ShortcutText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using vorlane::ShortcutRegistry;
using vorlane::ui::ShortcutModel;

namespace {

// The real registry over a private application folder.
class ShortcutModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_previousDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_root.path()));
    }
    // Runs before the fixture's members are destroyed, so the process has left the temporary
    // folder by the time QTemporaryDir removes it. Some platforms refuse to delete the current
    // directory.
    void TearDown() override { QDir::setCurrent(m_previousDirectory); }

    // Call it before the first model(), so that the registry is built with the file in place. A
    // failed ASSERT here returns from this helper only; the calling test carries on.
    void writeUserFile(const QJsonObject& object)
    {
        QFile file(QDir(m_root.path()).filePath(u"shortcuts.json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(object).toJson());
    }
    ShortcutModel& model()
    {
        // Registry and model are built together and kept, so each later call in the test sees the
        // same bindings and revision.
        if (!m_model) {
            m_registry = std::make_unique<ShortcutRegistry>(m_root.path());
            m_model = std::make_unique<ShortcutModel>(*m_registry);
        }
        return *m_model;
    }
    QString binding(const QString& id) { return model().gestureText(id); }

    // Declaration order matters: members are destroyed in reverse, so the model goes before the
    // registry it was built on, and the folder goes last.
    QTemporaryDir m_root;
    QString m_previousDirectory;
    std::unique_ptr<ShortcutRegistry> m_registry;
    std::unique_ptr<ShortcutModel> m_model;
};

} // namespace

TEST(ShortcutOverlap, CollisionRule)
{
    // Two bindings overlap when they are equal or one is the leading part of the other, in either
    // order. Sharing only a first chord is not enough: "Ctrl+K, Ctrl+C" and "Ctrl+K, Ctrl+D" can
    // coexist. Whole chords are compared, not text, so "Ctrl+W" does not match "Ctrl+WheelUp".
    // Empty or unparsable text overlaps nothing, not even another empty text.
    const struct {
        const char* a;
        const char* b;
        bool overlap;
    } cases[] = {
        { "Ctrl+K", "Ctrl+K", true },
        { "Ctrl+K", "Ctrl+J", false },
        { "Ctrl+K, Ctrl+C", "Ctrl+K", true },
        { "Ctrl+K", "Ctrl+K, Ctrl+C", true },
        { "Ctrl+K, Ctrl+C", "Ctrl+K, Ctrl+D", false },
        { "Ctrl+Shift+K", "Ctrl+K", false },
        { "Ctrl+WheelUp", "Ctrl+WheelUp", true },
        { "ctrl+wheelup", "Ctrl+WheelUp", true },
        { "Ctrl+WheelUp", "Ctrl+WheelDown", false },
        { "Ctrl+WheelUp", "Shift+WheelUp", false },
        { "Ctrl+WheelUp", "Ctrl+W", false },
        { "", "", false },
        { "", "Ctrl+K", false },
        { "not a shortcut!!", "Ctrl+K", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortcutModel::shortcutsOverlap(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.overlap)
            << c.a << " / " << c.b;
    }
}

TEST_F(ShortcutModelTest, AssignmentReleasesEveryOverlappingBinding)
{
    QSignalSpy revision(&model(), &ShortcutModel::revisionChanged);
    EXPECT_EQ(model().revision(), 1u);
    ASSERT_EQ(binding(u"transform.mirror_ud"_s), u"Ctrl+K"_s);
    EXPECT_TRUE(model().setShortcutText(u"transform.mirror_lr"_s, u"Ctrl+K"_s));
    EXPECT_EQ(binding(u"transform.mirror_lr"_s), u"Ctrl+K"_s);
    EXPECT_EQ(binding(u"transform.mirror_ud"_s), QString());
    // Two bindings changed, one gained and one released, yet the assignment counts as a single
    // step from 1 to 2 with one signal.
    EXPECT_EQ(model().revision(), 2u);
    EXPECT_EQ(revision.count(), 1);
    EXPECT_FALSE(model().overlapsOtherShortcut(u"transform.mirror_lr"_s));
    EXPECT_FALSE(model().overlapsOtherShortcut(u"transform.mirror_ud"_s)); // unbound now

    // A two-chord binding overlaps both single chords it starts with.
    ASSERT_TRUE(model().setShortcutText(u"transform.rotate_180"_s, u"Ctrl+J"_s));
    ASSERT_TRUE(model().setShortcutText(u"transform.toggle_ex"_s, u"Ctrl+K, Ctrl+J"_s));
    // Only the leading chord collides. mirror_lr held Ctrl+K and loses it, while rotate_180 keeps
    // Ctrl+J, which is merely the second chord of the new binding.
    EXPECT_EQ(binding(u"transform.mirror_lr"_s), QString());
    EXPECT_EQ(binding(u"transform.rotate_180"_s), u"Ctrl+J"_s);
    EXPECT_EQ(binding(u"transform.toggle_ex"_s), u"Ctrl+K, Ctrl+J"_s);

    // Resetting brings the default back and frees it from the others.
    ASSERT_TRUE(model().setShortcutText(u"transform.toggle_break"_s, u"Ctrl+N"_s));
    // Ctrl+N is the default of toggle_ex, but it is free to take while toggle_ex holds its
    // two-chord binding.
    EXPECT_EQ(binding(u"transform.toggle_ex"_s), u"Ctrl+K, Ctrl+J"_s);
    const qulonglong before = model().revision();
    model().resetShortcut(u"transform.toggle_ex"_s);
    EXPECT_EQ(binding(u"transform.toggle_ex"_s), u"Ctrl+N"_s);
    EXPECT_EQ(binding(u"transform.toggle_break"_s), QString());
    EXPECT_EQ(model().revision(), before + 1);
    model().resetShortcut(u"file.quit"_s); // not editable
    model().resetShortcut(u"no.such.action"_s);
    EXPECT_EQ(model().revision(), before + 1);
}

TEST_F(ShortcutModelTest, ReservedKeysNameTheirOwners)
{
    EXPECT_EQ(model().reservedShortcutOwner(u"Ctrl+S"_s), u"action.save"_s);
    EXPECT_EQ(model().reservedShortcutOwner(u"Ctrl+C"_s), u"action.copy"_s);
    EXPECT_EQ(model().reservedShortcutOwner(u"Ctrl+F"_s), u"metadata.find"_s);
    EXPECT_EQ(model().reservedShortcutOwner(u"Ctrl+Shift+N"_s), u"action.new"_s);
    EXPECT_EQ(model().reservedShortcutOwner(u"Ctrl+Esc"_s), u"shortcut.file.quit"_s);
    // Ctrl+J is the default of mirror_lr, yet it has no reserved owner: a binding of an editable
    // action can be taken over, a reserved one cannot.
    EXPECT_EQ(model().reservedShortcutOwner(u"Ctrl+J"_s), QString());
    // Every platform binding of a standard key is reserved, whichever the platform plugin gives.
    for (const QKeySequence& close : QKeySequence::keyBindings(QKeySequence::Close))
        EXPECT_EQ(model().reservedShortcutOwner(close.toString(QKeySequence::PortableText)), u"qml.close_document"_s);
    // A two-chord binding starting with a reserved key is reserved too.
    EXPECT_EQ(model().reservedShortcutOwner(u"Ctrl+S, Ctrl+J"_s), u"action.save"_s);

    const qulonglong before = model().revision();
    // Four refusals: two reserved keys, a text that is no key, and an action that is not editable.
    // None may touch the binding or the revision.
    EXPECT_FALSE(model().setShortcutText(u"transform.mirror_lr"_s, u"Ctrl+S"_s));
    EXPECT_FALSE(model().setShortcutText(u"transform.mirror_lr"_s, u"Ctrl+Shift+N"_s));
    EXPECT_FALSE(model().setShortcutText(u"transform.mirror_lr"_s, u"garbage key"_s));
    EXPECT_FALSE(model().setShortcutText(u"file.quit"_s, u"Ctrl+G"_s));
    EXPECT_EQ(binding(u"transform.mirror_lr"_s), u"Ctrl+J"_s);
    EXPECT_EQ(model().revision(), before);
}

TEST_F(ShortcutModelTest, ResetAllKeepsCollidingDefaultsAndReloadAlwaysCounts)
{
    // A user action whose default collides with a built-in default.
    QJsonObject actions { { u"custom.mirror"_s,
        QJsonObject { { u"label_key"_s, u"custom.mirror"_s }, { u"default"_s, u"Ctrl+K"_s } } } };
    QJsonArray editable { u"transform.mirror_ud"_s, u"custom.mirror"_s, u"timeline.zoom_in"_s };
    writeUserFile(QJsonObject { { u"editable"_s, editable }, { u"actions"_s, actions } });
    EXPECT_TRUE(model().overlapsOtherShortcut(u"custom.mirror"_s));
    // Unlike resetShortcut(), a full reset releases nothing, so both actions end up on Ctrl+K. The
    // whole reset is one revision step.
    model().resetAllShortcuts();
    EXPECT_EQ(binding(u"custom.mirror"_s), u"Ctrl+K"_s);
    EXPECT_EQ(binding(u"transform.mirror_ud"_s), u"Ctrl+K"_s);
    EXPECT_EQ(model().revision(), 2u);

    const QVariantList rows = model().editableShortcuts();
    // Rows follow the order of the "editable" array, which the fixed indexes below depend on.
    ASSERT_EQ(rows.size(), 3);
    const QVariantMap custom = rows.at(1).toMap();
    EXPECT_EQ(custom.value(u"id"_s), u"custom.mirror"_s);
    EXPECT_EQ(custom.value(u"labelFallback"_s), u"custom.mirror"_s); // no English label
    EXPECT_EQ(custom.value(u"shortcutText"_s), QKeySequence(u"Ctrl+K"_s).toString(QKeySequence::NativeText));
    EXPECT_TRUE(custom.value(u"isDefault"_s).toBool());
    const QVariantMap wheel = rows.at(2).toMap();
    EXPECT_EQ(wheel.value(u"shortcutText"_s), vorlane::shortcutDisplayText(u"Ctrl+WheelUp"_s));
    EXPECT_EQ(wheel.value(u"defaultText"_s), wheel.value(u"shortcutText"_s));

    ASSERT_TRUE(model().setShortcutText(u"timeline.zoom_in"_s, u"Shift+WheelUp"_s));
    // Rows are fetched again because the list taken earlier is a snapshot from before the
    // assignment.
    EXPECT_FALSE(model().editableShortcuts().at(2).toMap().value(u"isDefault"_s).toBool());

    QSignalSpy revision(&model(), &ShortcutModel::revisionChanged);
    const qulonglong before = model().revision();
    model().reload();
    model().reload();
    // Each reload counts and signals, even the second one, with nothing changed in between.
    EXPECT_EQ(model().revision(), before + 2);
    EXPECT_EQ(revision.count(), 2);
    EXPECT_EQ(binding(u"timeline.zoom_in"_s), u"Shift+WheelUp"_s);
}

TEST_F(ShortcutModelTest, TextsAndCapture)
{
    const int ctrl = int(Qt::ControlModifier);
    // Keypad and group-switch modifiers are dropped, so both events give plain Ctrl+K.
    EXPECT_EQ(model().shortcutTextForKeyEvent(Qt::Key_K, ctrl | int(Qt::KeypadModifier)), u"Ctrl+K"_s);
    EXPECT_EQ(model().shortcutTextForKeyEvent(Qt::Key_K, ctrl | int(Qt::GroupSwitchModifier)), u"Ctrl+K"_s);
    EXPECT_EQ(model().shortcutTextForKeyEvent(Qt::Key_F5, int(Qt::ShiftModifier | Qt::AltModifier)),
        QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F5).toString(QKeySequence::PortableText));

    EXPECT_EQ(model().sequence(u"transform.mirror_lr"_s), u"Ctrl+J"_s);
    // The second argument is returned for an unknown id; without it the result is empty.
    EXPECT_EQ(model().sequence(u"no.such.action"_s, u"Ctrl+Q"_s), u"Ctrl+Q"_s);
    EXPECT_EQ(model().sequence(u"no.such.action"_s), QString());
    EXPECT_EQ(
        model().displayText(u"transform.mirror_lr"_s), QKeySequence(u"Ctrl+J"_s).toString(QKeySequence::NativeText));
    EXPECT_EQ(model().gestureText(u"timeline.zoom_in"_s), u"Ctrl+WheelUp"_s);
    // The expected text is computed, since the keys of Save depend on the platform.
    EXPECT_EQ(model().standardDisplayText(int(QKeySequence::Save)),
        QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText));

    QSignalSpy capture(&model(), &ShortcutModel::captureActiveChanged);
    model().setCaptureActive(true);
    // Setting the same value again emits nothing, hence one signal for two calls.
    model().setCaptureActive(true);
    EXPECT_TRUE(model().captureActive());
    EXPECT_EQ(capture.count(), 1);
}

TEST_F(ShortcutModelTest, FailedSaveIsPassedOn)
{
    // A folder in place of the user file: the write cannot succeed.
    ASSERT_TRUE(QDir(m_root.path()).mkpath(u"shortcuts.json"_s));
    QSignalSpy saved(&model(), &ShortcutModel::saveFinished);
    // True means the binding was accepted, not that it was stored. The failure arrives through
    // saveFinished and lastSaveFailed(), and the new binding stays in effect.
    EXPECT_TRUE(model().setShortcutText(u"transform.mirror_lr"_s, u"Ctrl+G"_s));
    // Stops the test here if no signal came, because last() needs a non-empty list.
    ASSERT_GE(saved.count(), 1);
    EXPECT_FALSE(saved.last().at(0).toBool());
    EXPECT_TRUE(model().lastSaveFailed());
    EXPECT_EQ(binding(u"transform.mirror_lr"_s), u"Ctrl+G"_s);
}
