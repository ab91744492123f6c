#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>

class QWheelEvent;

namespace vorlane {

// One shortcut string, parsed. Keyboard bindings carry a key sequence; wheel
// bindings ("Ctrl+WheelUp") carry modifiers and a direction instead.
struct ParsedShortcut {
    QString portableText; // canonical form; empty when the input is not a shortcut
    QKeySequence keySequence;
    int modifiers = 0; // Qt::KeyboardModifiers of a wheel binding
    int wheelDirection = 0; // 0 keyboard, 1 wheel up, 2 wheel down

    bool isValid() const { return !portableText.isEmpty(); }
    bool isWheel() const { return wheelDirection != 0; }
};

ParsedShortcut parseShortcut(const QString& text);

// The portable text of a shortcut string; empty when it is not a valid shortcut.
QString normalizeShortcutText(const QString& text);

// Portable texts of the list, invalid ones and exact repeats dropped, order kept.
QStringList normalizeShortcutTextList(const QStringList& texts);

// Native key-sequence text, or "Ctrl+Wheel Up" style for wheel bindings; empty when invalid.
QString shortcutDisplayText(const QString& text);

// "Ctrl", "Shift", "Alt", "Meta" as present, in that order, joined with "+".
QString shortcutModifierText(int modifiers);

// True when the word names a modifier; its flag is then OR-ed into `modifiers`.
bool parseShortcutModifier(const QString& word, int& modifiers);

// Shifted and unshifted zoom keys denote one binding: Ctrl+Shift++ → Ctrl+Shift+=,
// Ctrl+Shift+_ → Ctrl+Shift+-.
QKeySequence applyZoomShortcutAliases(const QKeySequence& sequence);

// True when a wheel binding of the list has the event's direction and modifiers.
bool wheelEventMatchesShortcuts(const QWheelEvent* event, const QStringList& shortcuts);

} // namespace vorlane
