import QtQuick
import QtQuick.Templates as T
import Vorlane.UI

// The styled tool tip: opens 550 ms after it is asked for, above its parent
// (below it near the window's top), on a floating card. Beside its parent
// instead when `besideParent` is set (a menu row, whose neighbours must stay
// readable): right of it, or left where the window ends, `sideGap` away.
// Its text, card and transitions are made the first time it opens. Presses
// pass through it to what lies under it.
T.ToolTip {
    id: tip

    readonly property var hostWindow: parent ? parent.Window.window : null
    property bool besideParent: false
    property real sideGap: 6

    z: 1000
    margins: 6
    topMargin: hostWindow && hostWindow.tooltipTopMargin !== undefined ? hostWindow.tooltipTopMargin : 6
    delay: 550
    timeout: 3500
    padding: 6
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    // Placed anew at every opening (the parent may have moved); nothing is
    // worked out for a tip that has not opened.
    x: {
        if (!tip.opened && !tip.visible)
            return 0
        if (!parent)
            return 0
        const overlay = hostWindow ? T.Overlay.overlay : null
        if (!besideParent) {
            // Centred on the parent and kept inside the overlay's margins here:
            // the popup positioner keeps a popup inside the window's size in
            // pixels, which the interface zoom makes wider than the overlay.
            const centred = (parent.width - implicitWidth) / 2
            if (!overlay)
                return centred
            const left = parent.mapToItem(overlay, centred, 0).x
            const inside = Math.max(leftMargin, Math.min(left, overlay.width - rightMargin - implicitWidth))
            return centred + inside - left
        }
        const right = parent.width + sideGap
        if (!overlay || parent.mapToItem(overlay, right + implicitWidth, 0).x <= overlay.width - rightMargin)
            return right
        return -implicitWidth - sideGap
    }
    y: {
        if (!tip.opened && !tip.visible)
            return 0
        if (besideParent)
            return parent ? (parent.height - implicitHeight) / 2 : 0
        const above = -implicitHeight - 6
        const overlay = parent && hostWindow ? T.Overlay.overlay : null
        const anchorTop = overlay ? parent.mapToItem(overlay, 0, 0).y : 0
        if (anchorTop + above >= topMargin)
            return above
        return parent ? parent.height + 6 : 6
    }

    // The text, card and transitions, once made.
    property QtObject parts: null

    onAboutToShow: {
        if (parts)
            return
        parts = Qt.createComponent("TooltipParts.qml").createObject(tip, { tip: tip })
        contentItem = parts.label
        background = parts.card
        enter = parts.enterTransition
        exit = parts.exitTransition
        // A tip never takes the pointer: a press on it, shown or fading out,
        // reaches the control under it (the card's parent is the popup's item).
        parts.card.parent.containmentMask = parts.noHitArea
    }
}
