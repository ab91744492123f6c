/*
 * Turns shortcut strings into one canonical form and compares wheel events with them.
 * parseShortcut is the centre: it tries the text as a wheel binding first and then as a key
 * sequence, and the normalizing, display and matching functions all go through it. A wheel binding
 * is held as modifiers plus a direction because QKeySequence has no wheel input. Nothing here
 * keeps state between calls.
 */
#include "app/ui/shortcuts/ShortcutText.h"

#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

// Leaves out flags such as KeypadModifier, which would otherwise make the exact comparison with a
// binding's modifiers fail.
constexpr int kModifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

QString wheelWordPortable(int direction)
{
    return direction == 1 ? u"WheelUp"_s : u"WheelDown"_s;
}

// Parses "Ctrl+Shift+WheelDown" style texts; false when the text is no wheel binding.
bool parseWheelBinding(const QString& text, ParsedShortcut& out)
{
    const QStringList parts = text.split(u'+', Qt::SkipEmptyParts);
    int modifiers = 0;
    int direction = 0;
    for (const QString& part : parts) {
        QString word;
        // Inner spaces are dropped too, so the display form "Ctrl+Wheel Up" parses back to the
        // same binding as "Ctrl+WheelUp".
        for (const QChar c : part.toLower()) {
            if (!c.isSpace())
                word += c;
        }
        if (word == "wheelup"_L1 || word == "wheeldown"_L1) {
            // A second wheel word makes the text invalid, even when it repeats the same direction.
            if (direction != 0)
                return false;
            direction = word == "wheelup"_L1 ? 1 : 2;
            continue;
        }
        if (!parseShortcutModifier(part, modifiers))
            return false;
    }
    if (direction == 0)
        return false;
    // The text is rebuilt from the flags, so order, case and repeats vanish: "wheelup+shift+ctrl"
    // becomes "Ctrl+Shift+WheelUp". The result is written only from here on, so parseShortcut can
    // go on using it after a failure.
    const QString prefix = shortcutModifierText(modifiers);
    out.portableText = prefix.isEmpty() ? wheelWordPortable(direction) : prefix + u'+' + wheelWordPortable(direction);
    out.keySequence = QKeySequence();
    out.modifiers = modifiers;
    out.wheelDirection = direction;
    return true;
}

int wheelEventDirection(const QWheelEvent& event)
{
    // Vertical movement decides; horizontal movement counts only when there is no vertical part.
    // Pixel deltas serve only events whose angle delta is zero on both axes.
    auto component = [](QPoint delta) { return delta.y() != 0 ? delta.y() : delta.x(); };
    int value = component(event.angleDelta());
    if (event.angleDelta().isNull())
        value = component(event.pixelDelta());
    if (value > 0)
        return 1;
    if (value < 0)
        return 2;
    return 0;
}

} // namespace

bool parseShortcutModifier(const QString& word, int& modifiers)
{
    const QString key = word.trimmed().toLower();
    if (key == "ctrl"_L1)
        modifiers |= Qt::ControlModifier;
    else if (key == "shift"_L1)
        modifiers |= Qt::ShiftModifier;
    else if (key == "alt"_L1)
        modifiers |= Qt::AltModifier;
    else if (key == "meta"_L1)
        modifiers |= Qt::MetaModifier;
    else
        return false;
    return true;
}

QString shortcutModifierText(int modifiers)
{
    QStringList names;
    if (modifiers & Qt::ControlModifier)
        names << u"Ctrl"_s;
    if (modifiers & Qt::ShiftModifier)
        names << u"Shift"_s;
    if (modifiers & Qt::AltModifier)
        names << u"Alt"_s;
    if (modifiers & Qt::MetaModifier)
        names << u"Meta"_s;
    return names.join(u'+');
}

QKeySequence applyZoomShortcutAliases(const QKeySequence& sequence)
{
    // The whole sequence is compared, so one with several chords passes through unchanged.
    const QString portable = sequence.toString(QKeySequence::PortableText);
    if (portable == "Ctrl+Shift++"_L1)
        return QKeySequence(u"Ctrl+Shift+="_s, QKeySequence::NativeText);
    if (portable == "Ctrl+Shift+_"_L1)
        return QKeySequence(u"Ctrl+Shift+-"_s, QKeySequence::NativeText);
    return sequence;
}

ParsedShortcut parseShortcut(const QString& text)
{
    ParsedShortcut result;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return result;
    if (parseWheelBinding(trimmed, result))
        return result;
    // Input is read as native text but stored as portable text, so what is saved does not depend
    // on the platform's key names.
    const QKeySequence sequence = applyZoomShortcutAliases(QKeySequence(trimmed, QKeySequence::NativeText));
    // Words QKeySequence cannot place become unknown keys with no text: invalid too.
    const QString portable = sequence.isEmpty() ? QString() : sequence.toString(QKeySequence::PortableText);
    if (portable.isEmpty())
        return ParsedShortcut();
    result.portableText = portable;
    result.keySequence = sequence;
    return result;
}

QString normalizeShortcutText(const QString& text)
{
    return parseShortcut(text).portableText;
}

QStringList normalizeShortcutTextList(const QStringList& texts)
{
    QStringList out;
    for (const QString& text : texts) {
        // Repeats are checked after normalizing, so "ctrl+wheelup" and "Ctrl+Wheel Up" leave a
        // single entry.
        const QString portable = normalizeShortcutText(text);
        if (!portable.isEmpty() && !out.contains(portable))
            out << portable;
    }
    return out;
}

QString shortcutDisplayText(const QString& text)
{
    const ParsedShortcut parsed = parseShortcut(text);
    if (!parsed.isValid())
        return QString();
    if (!parsed.isWheel())
        return parsed.keySequence.toString(QKeySequence::NativeText);
    const QString wheel = parsed.wheelDirection == 1 ? u"Wheel Up"_s : u"Wheel Down"_s;
    const QString modifiers = shortcutModifierText(parsed.modifiers);
    return modifiers.isEmpty() ? wheel : u"%1+%2"_s.arg(modifiers, wheel);
}

bool wheelEventMatchesShortcuts(const QWheelEvent* event, const QStringList& shortcuts)
{
    if (event == nullptr || shortcuts.isEmpty())
        return false;
    const int direction = wheelEventDirection(*event);
    const int modifiers = int(event->modifiers()) & kModifierMask;
    for (const QString& text : shortcuts) {
        const ParsedShortcut parsed = parseShortcut(text);
        // Modifiers must match exactly: Ctrl+Shift with the wheel does not trigger "Ctrl+WheelUp".
        // An event without movement has direction 0 and matches nothing, since isWheel requires a
        // direction other than 0.
        if (parsed.isWheel() && parsed.wheelDirection == direction && parsed.modifiers == modifiers)
            return true;
    }
    return false;
}

} // namespace vorlane
