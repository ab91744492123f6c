#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWindow;

namespace vorlane::ui {

// Holds the key presses and releases a window gets while what should take
// them is still being made, and hands them to the window in their order once
// released, through the keyboard's own path (shortcuts, then the focus item).
class HeldKeyInput : public QObject {
public:
    // A key held down for long repeats; past this many the rest are dropped.
    static constexpr int kHeldLimit = 1024;

    explicit HeldKeyInput(QWindow* window, QObject* parent = nullptr);

    // Stops holding and hands the held keys to the window at once, before any
    // key typed after this call. The window's next frame waits for the input
    // the platform has already queued: keys typed at a new editor reach it
    // ahead of its first layout.
    void release();
    bool holding() const { return m_holding; }
    int heldCount() const { return int(m_keys.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key {
        QEvent::Type type = QEvent::KeyPress;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode = 0;
        quint32 virtualKey = 0;
        quint32 nativeModifiers = 0;
        QString text;
        bool autoRepeat = false;
        ushort count = 1;
        quint64 timestamp = 0;
    };

    QPointer<QWindow> m_window;
    QList<Key> m_keys;
    bool m_holding = true;
    bool m_deferringFrame = false;
};

} // namespace vorlane::ui
