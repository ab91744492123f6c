/*
 * One QML scene holds four window shortcuts, and an external xdotool process types the chords, so
 * each key passes through the X server's keyboard layout before Qt sees it. For each chord the
 * test snapshots the scene's hit counters, presses, waits for the wanted counter to rise and then
 * compares all four. The window has to be active first, because the keys go to whichever window
 * has the focus.
 */
#include "QmlHarness.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using vorlane::test::QmlTest;

namespace {

// Real X11 key presses (xdotool, US layout) into a window on the private X
// screen: the shifted punctuation keys of the registry's default texts must
// reach the action they name, with one owner per key.
class X11Keys : public QmlTest {
protected:
    static bool press(const QString& keys)
    {
        // Waiting blocks without running this thread's event loop, so the shortcut fires later, in
        // the caller's qWaitFor. A tool that fails to start also ends up as false here.
        QProcess tool;
        tool.start(u"xdotool"_s, { u"key"_s, u"--clearmodifiers"_s, keys });
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }
};

TEST_F(X11Keys, ShiftedPunctuationReachesTheActionItsRegistryTextNames)
{
    if (QStandardPaths::findExecutable(u"xdotool"_s).isEmpty())
        GTEST_SKIP() << "xdotool is missing (scripts/setup.sh installs it)";
    QQuickItem* holder = qml.create(
        "import \"qrc:/Vorlane/UI/controls/WindowKeys.js\" as WindowKeySequences\n"
        "Item {\n"
        "  id: keys\n"
        "  property var hits: ({})\n"
        "  function hit(name) { const h = Object.assign({}, hits); h[name] = (h[name] || 0) + 1; hits = h }\n"
        "  Repeater {\n"
        "    model: [\"Ctrl++\", \"Ctrl+=\", \"Ctrl+Shift+-\", \"Ctrl+-\"]\n"
        "    delegate: Item { required property string modelData\n"
        "      Shortcut { sequences: WindowKeySequences.sequencesFor(modelData); context: Qt.WindowShortcut\n"
        "                 onActivated: keys.hit(modelData) } }\n"
        "  }\n"
        "}");
    ASSERT_TRUE(holder);
    qml.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&qml.window(), 10000));

    struct Case {
        const char* keys;
        const char* action;
    };
    const Case cases[] = {
        { "ctrl+shift+equal", "Ctrl++" },
        { "ctrl+equal", "Ctrl+=" },
        { "ctrl+shift+minus", "Ctrl+Shift+-" },
        { "ctrl+minus", "Ctrl+-" },
    };
    for (const Case& c : cases) {
        const QVariantMap before = holder->property("hits").toMap();
        ASSERT_TRUE(press(QString::fromLatin1(c.keys))) << c.keys;
        const QString wanted = QString::fromLatin1(c.action);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return holder->property("hits").toMap().value(wanted).toInt() > before.value(wanted).toInt();
        }, vorlane::test::loadScaledMs(5000))) << c.keys << " reached no action";
        // Checking the other three counters catches a chord that triggers a neighbour as well. A
        // sequence claimed twice would fail in the wait above, since Qt then emits
        // activatedAmbiguously instead of activated.
        const QVariantMap after = holder->property("hits").toMap();
        for (const QString& action : { u"Ctrl++"_s, u"Ctrl+="_s, u"Ctrl+Shift+-"_s, u"Ctrl+-"_s }) {
            const int delta = after.value(action).toInt() - before.value(action).toInt();
            EXPECT_EQ(delta, action == QLatin1String(c.action) ? 1 : 0) << c.keys << " -> " << action.toStdString();
        }
    }
}

} // namespace
