#pragma once

#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace vorlane::ui {

// The pet's context menu as a small top-level window of its own, so that it is
// not clipped to the pet window. While shown it holds the pointer and keyboard,
// and it closes on Escape, on a press outside it and when it loses activation.
class PetMenuWindow : public QQuickWindow {
    Q_OBJECT

public:
    explicit PetMenuWindow(QWindow* parent = nullptr);

    // Shows the menu with its top-left corner at (x, y), over `owner`, and activates it.
    Q_INVOKABLE void popupAt(QWindow* owner, int x, int y);

protected:
    void exposeEvent(QExposeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void grabInput();
    void closeOnDeactivation();

    bool m_grabbed = false;
    bool m_wasActive = false;
    int m_grabAttempts = 0;
};

} // namespace vorlane::ui
