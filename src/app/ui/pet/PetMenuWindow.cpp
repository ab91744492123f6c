/*
 * Runs a popup window that closes itself. Showing it leads to an expose event, which starts the
 * input grab; the grab routes outside presses to mousePressEvent. Hiding it by any path releases
 * the grab and resets the state for the next popup.
 */
#include "app/ui/pet/PetMenuWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace vorlane::ui {

PetMenuWindow::PetMenuWindow(QWindow* parent)
    : QQuickWindow(parent)
{
    connect(this, &QWindow::activeChanged, this, &PetMenuWindow::closeOnDeactivation);
}

void PetMenuWindow::popupAt(QWindow* owner, int x, int y)
{
    setTransientParent(owner);
    setPosition(x, y);
    show();
    requestActivate();
}

void PetMenuWindow::exposeEvent(QExposeEvent* event)
{
    QQuickWindow::exposeEvent(event);
    if (isExposed() && !m_grabbed)
        grabInput();
}

void PetMenuWindow::hideEvent(QHideEvent* event)
{
    if (m_grabbed) {
        setMouseGrabEnabled(false);
        setKeyboardGrabEnabled(false);
        m_grabbed = false;
    }
    m_wasActive = false;
    m_grabAttempts = 0;
    QQuickWindow::hideEvent(event);
}

void PetMenuWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QQuickWindow::keyPressEvent(event);
}

void PetMenuWindow::mousePressEvent(QMouseEvent* event)
{
    // Under the grab, presses anywhere on the screen arrive here.
    if (!QRectF(QPointF(0, 0), QSizeF(size())).contains(event->position())) {
        event->accept();
        close();
        return;
    }
    QQuickWindow::mousePressEvent(event);
}

// A window just mapped may not take the grab yet; it is tried again shortly,
// for a second at most.
void PetMenuWindow::grabInput()
{
    // The count restarts only in hideEvent. Twenty tries at 50 ms intervals span just under a
    // second.
    if (!isVisible() || ++m_grabAttempts > 20)
        return;
    const bool mouse = setMouseGrabEnabled(true);
    const bool keyboard = setKeyboardGrabEnabled(true);
    m_grabbed = mouse;
    if (!mouse || !keyboard) {
        if (mouse)
            setMouseGrabEnabled(false);
        m_grabbed = false;
        // The timer is tied to this window and dies with it. The menu may have been hidden or
        // grabbed meanwhile, so both are checked again.
        QTimer::singleShot(50, this, [this] {
            if (isVisible() && !m_grabbed)
                grabInput();
        });
        return;
    }
    requestActivate();
}

void PetMenuWindow::closeOnDeactivation()
{
    if (isActive()) {
        m_wasActive = true;
        return;
    }
    // A new window can be inactive before its first activation; only losing an activation it once
    // had closes it.
    if (m_wasActive && isVisible())
        close();
    m_wasActive = false;
}

} // namespace vorlane::ui
