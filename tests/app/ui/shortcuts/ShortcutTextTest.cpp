/*
 * Tests the functions that turn shortcut text into one normal form and match it against wheel
 * events, mostly with tables of inputs and expected results. Text is parsed into either a key
 * sequence or a wheel direction with modifiers, and the normalising, display and matching
 * functions are checked against the same rules. Text that does not parse gives an empty result.
 */
#include "app/ui/shortcuts/ShortcutText.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Empty portable text marks an input that must be rejected. The direction is 1 for up, 2 for down
// and 0 for a keyboard or invalid binding.
struct TextCase {
    QString input;
    QString portable;
    QString display;
    int wheelDirection;
};

TEST(ShortcutText, NormalisesAndDisplaysBindings)
{
    // Modifiers come out in a fixed order and without repeats, whatever the input order:
    // "WheelDown+Shift+Ctrl" becomes "Ctrl+Shift+WheelDown". With Ctrl+Shift, plus turns into
    // equals and underscore into minus, while "Ctrl++" without Shift stays as it is.
    const QList<TextCase> cases = {
        { u"ctrl + wheel up"_s, u"Ctrl+WheelUp"_s, u"Ctrl+Wheel Up"_s, 1 },
        { u"WheelDown+Shift+Ctrl"_s, u"Ctrl+Shift+WheelDown"_s, u"Ctrl+Shift+Wheel Down"_s, 2 },
        { u"Wheel Up"_s, u"WheelUp"_s, u"Wheel Up"_s, 1 },
        { u"meta+ALT+ctrl+ctrl+wheeldown"_s, u"Ctrl+Alt+Meta+WheelDown"_s, u"Ctrl+Alt+Meta+Wheel Down"_s, 2 },
        { u"WheelUp+WheelDown"_s, QString(), QString(), 0 },
        { u"Ctrl+Frobnicate"_s, QString(), QString(), 0 },
        { u"   "_s, QString(), QString(), 0 },
        { QString(), QString(), QString(), 0 },
        { u"  Ctrl+Shift+C "_s, u"Ctrl+Shift+C"_s, u"Ctrl+Shift+C"_s, 0 },
        { u"Ctrl+Shift++"_s, u"Ctrl+Shift+="_s, u"Ctrl+Shift+="_s, 0 },
        { u"Ctrl+Shift+_"_s, u"Ctrl+Shift+-"_s, u"Ctrl+Shift+-"_s, 0 },
        { u"Ctrl++"_s, u"Ctrl++"_s, u"Ctrl++"_s, 0 },
        { u"Space"_s, u"Space"_s, u"Space"_s, 0 },
        { u"Alt"_s, u"Alt"_s, u"Alt"_s, 0 },
        { u"Insert"_s, u"Ins"_s, u"Ins"_s, 0 },
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        const vorlane::ParsedShortcut parsed = vorlane::parseShortcut(c.input);
        EXPECT_EQ(parsed.portableText, c.portable);
        EXPECT_EQ(vorlane::normalizeShortcutText(c.input), c.portable);
        EXPECT_EQ(vorlane::shortcutDisplayText(c.input), c.display);
        EXPECT_EQ(parsed.wheelDirection, c.wheelDirection);
        EXPECT_EQ(parsed.isValid(), !c.portable.isEmpty());
        EXPECT_EQ(parsed.isWheel(), c.wheelDirection != 0);
        // Wheel bindings never carry a key sequence; keyboard ones always do.
        EXPECT_EQ(parsed.keySequence.isEmpty(), c.wheelDirection != 0 || c.portable.isEmpty());
    }
}

TEST(ShortcutText, ShiftedZoomKeysEqualUnshiftedOnes)
{
    EXPECT_EQ(
        vorlane::parseShortcut(u"Ctrl+Shift++"_s).keySequence, vorlane::parseShortcut(u"Ctrl+Shift+="_s).keySequence);
    // A sequence without one of the zoom keys passes through unchanged.
    EXPECT_EQ(vorlane::applyZoomShortcutAliases(QKeySequence(u"Ctrl+J"_s)), QKeySequence(u"Ctrl+J"_s));
}

// Repeats are found after normalising, so "ctrl+wheelup" equals "Ctrl+WheelUp". The first of each
// stays in its place.
TEST(ShortcutText, ListDropsInvalidAndRepeatedEntries)
{
    EXPECT_EQ(vorlane::normalizeShortcutTextList({ u"Ctrl+WheelUp"_s, u"ctrl+wheelup"_s, QString() }),
        QStringList { u"Ctrl+WheelUp"_s });
    EXPECT_EQ(vorlane::normalizeShortcutTextList({ u"WheelDown"_s, u"Nonsense+Key"_s, u"Ctrl+J"_s, u"WheelDown"_s }),
        (QStringList { u"WheelDown"_s, u"Ctrl+J"_s }));
}

TEST(ShortcutText, ModifierWords)
{
    // Each recognised word adds its flag to the same variable; the unknown word "control" returns
    // false and leaves the flags as they were.
    int flags = 0;
    EXPECT_TRUE(vorlane::parseShortcutModifier(u" SHIFT "_s, flags));
    EXPECT_TRUE(vorlane::parseShortcutModifier(u"ctrl"_s, flags));
    EXPECT_FALSE(vorlane::parseShortcutModifier(u"control"_s, flags));
    EXPECT_EQ(flags, int(Qt::ShiftModifier | Qt::ControlModifier));
    EXPECT_EQ(vorlane::shortcutModifierText(flags), u"Ctrl+Shift"_s);
    EXPECT_EQ(vorlane::shortcutModifierText(0), QString());
}

QWheelEvent wheel(QPoint pixelDelta, QPoint angleDelta, Qt::KeyboardModifiers modifiers)
{
    return QWheelEvent(
        QPointF(5, 5), QPointF(5, 5), pixelDelta, angleDelta, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
}

// A pixel delta counts when there is no angle delta, and a positive horizontal turn counts as up.
// One matching entry in the list is enough, and entries that are invalid or for the keyboard are
// passed over. An event without movement matches neither direction.
TEST(ShortcutText, WheelEventsMatchDirectionAndExactModifiers)
{
    struct WheelCase {
        QPoint pixel;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        QStringList shortcuts;
        bool expected;
    };
    const QList<WheelCase> cases = {
        { {}, { 0, 120 }, Qt::ControlModifier, { u"Ctrl+WheelUp"_s }, true },
        { {}, { 0, 120 }, Qt::ControlModifier | Qt::ShiftModifier, { u"Ctrl+WheelUp"_s }, false },
        { {}, { 0, -120 }, Qt::ControlModifier, { u"Ctrl+WheelUp"_s }, false },
        { { 0, -3 }, {}, Qt::NoModifier, { u"WheelDown"_s }, true },
        { {}, { 120, 0 }, Qt::NoModifier, { u"WheelUp"_s }, true },
        // Keypad is not one of the four modifiers that count.
        { {}, { 0, 120 }, Qt::ControlModifier | Qt::KeypadModifier, { u"Ctrl+WheelUp"_s }, true },
        { {}, { 0, 120 }, Qt::ControlModifier, { u"Ctrl+J"_s, u"junk"_s, u"Ctrl+WheelUp"_s }, true },
        { {}, { 0, 120 }, Qt::ControlModifier, {}, false },
        { {}, {}, Qt::NoModifier, { u"WheelUp"_s, u"WheelDown"_s }, false },
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const WheelCase& c = cases[i];
        const QWheelEvent event = wheel(c.pixel, c.angle, c.modifiers);
        EXPECT_EQ(vorlane::wheelEventMatchesShortcuts(&event, c.shortcuts), c.expected);
    }
    // A null event is a valid argument and matches nothing.
    EXPECT_FALSE(vorlane::wheelEventMatchesShortcuts(nullptr, { u"WheelUp"_s }));
}

} // namespace
