// Touch-pad authoring: the stage maps the mouse to sensor names and hands
// hover, press and release to the runtime, which owns the click logic.
#include "preview/quick_scene/PreviewQuickSceneRoot.h"

#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QHoverEvent>
#include <QMouseEvent>

using vorlane::preview::scene::frameRectForSize;
using vorlane::preview::scene::layoutSquareRect;
using vorlane::preview::scene::touchPadAtPoint;

// Works from the runtime's current snapshot, not from a frame state set by the caller. An empty
// name stands for no runtime, no snapshot, authoring off or a point outside the square, and
// callers treat these alike.
QString PreviewQuickSceneRoot::touchPadAtItemPoint(const QPointF& point) const
{
    if (!m_runtime)
        return {};
    const auto snapshot = m_runtime->frameState();
    if (!snapshot || !snapshot->touchPadAuthoringEnabled)
        return {};
    const QRectF square = layoutSquareRect(frameRectForSize(itemFrameSize()), snapshot->layoutSquareScale);
    // Written as a negation so that a NaN width is refused too, and a zero width cannot reach the
    // division below.
    if (!(square.width() > 0.0) || !square.contains(point))
        return {};
    // Scales from item pixels to stage units: with the square's left edge at 100 and a width of
    // 500, x = 350 becomes half of kStageUnits.
    const double k = vorlane::preview::scene::kStageUnits / square.width();
    return touchPadAtPoint(QPointF((point.x() - square.left()) * k, (point.y() - square.top()) * k));
}

void PreviewQuickSceneRoot::updateTouchPadHover(const QPointF& point)
{
    if (m_runtime)
        m_runtime->setTouchPadHover(touchPadAtItemPoint(point));
}

void PreviewQuickSceneRoot::hoverMoveEvent(QHoverEvent* event)
{
    updateTouchPadHover(event->position());
    QQuickItem::hoverMoveEvent(event);
}

void PreviewQuickSceneRoot::hoverLeaveEvent(QHoverEvent* event)
{
    if (m_runtime)
        m_runtime->setTouchPadHover(QString());
    QQuickItem::hoverLeaveEvent(event);
}

void PreviewQuickSceneRoot::mousePressEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    if ((button == Qt::LeftButton || button == Qt::RightButton) && m_runtime) {
        const QString pad = touchPadAtItemPoint(event->position());
        if (!pad.isEmpty()) {
            m_runtime->setTouchPadHover(pad);
            if (m_runtime->pressTouchPad(pad)) {
                // Remembered only when the runtime took the press, so a release of the other
                // button, or after a refused press, goes to the base class.
                m_pressedButton = int(button);
                event->accept();
                return;
            }
        }
    }
    // Not a pad press: the items below get it.
    QQuickItem::mousePressEvent(event);
}

void PreviewQuickSceneRoot::mouseMoveEvent(QMouseEvent* event)
{
    const auto snapshot = m_runtime ? m_runtime->frameState() : nullptr;
    // While authoring is on the move is consumed even between pads, where the hover becomes empty.
    if (snapshot && snapshot->touchPadAuthoringEnabled) {
        updateTouchPadHover(event->position());
        event->accept();
        return;
    }
    QQuickItem::mouseMoveEvent(event);
}

void PreviewQuickSceneRoot::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    const auto snapshot = m_runtime ? m_runtime->frameState() : nullptr;
    if ((button == Qt::LeftButton || button == Qt::RightButton) && int(button) == m_pressedButton && snapshot
        && !snapshot->pressedTouchPad.isEmpty()) {
        // The pad under the release point may differ from the pressed one, or be empty after a
        // drag outside; the runtime gets it as it is.
        const QString pad = touchPadAtItemPoint(event->position());
        m_pressedButton = 0;
        QChar separator = QLatin1Char(',');
        if (button == Qt::LeftButton) {
            const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
            // Right gives a comma, left a slash, and left with both Ctrl and Shift held a
            // backtick. One of the two modifiers alone still gives the slash.
            separator = (event->modifiers() & both) == both ? QChar(0x60) : QLatin1Char('/');
        }
        m_runtime->releaseTouchPad(pad, separator);
        event->accept();
        return;
    }
    QQuickItem::mouseReleaseEvent(event);
}

// A press whose grab is lost gets no release here, so both the runtime's pressed pad and the
// remembered button are dropped.
void PreviewQuickSceneRoot::mouseUngrabEvent()
{
    if (m_runtime)
        m_runtime->clearPressedTouchPad();
    m_pressedButton = 0;
    QQuickItem::mouseUngrabEvent();
}
