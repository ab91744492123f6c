import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.UI

// The styled tool tip: opens 550 ms after it is asked for, above its parent
// (below it near the window's top), on a floating card. Beside its parent
// instead when `besideParent` is set (a menu row, whose neighbours must stay
// readable): right of it, or left where the window ends, `sideGap` away.
ToolTip {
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

    x: {
        tip.opened
        if (!besideParent || !parent)
            return (parent ? parent.width - implicitWidth : 0) / 2
        const overlay = hostWindow ? T.Overlay.overlay : null
        const right = parent.width + sideGap
        if (!overlay || parent.mapToItem(overlay, right + implicitWidth, 0).x <= overlay.width - rightMargin)
            return right
        return -implicitWidth - sideGap
    }
    y: {
        tip.opened // placed anew at every opening: the parent may have moved
        if (besideParent)
            return parent ? (parent.height - implicitHeight) / 2 : 0
        const above = -implicitHeight - 6
        const overlay = parent && hostWindow ? T.Overlay.overlay : null
        const anchorTop = overlay ? parent.mapToItem(overlay, 0, 0).y : 0
        if (anchorTop + above >= topMargin)
            return above
        return parent ? parent.height + 6 : 6
    }

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        color: Theme.colors.text.primary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    background: FloatingCard {
        popup: tip
        cornerRadius: Theme.controlRadius
    }

    enter: Transition {
        PropertyAction { property: "opacity"; value: 1 }
    }

    exit: FadeTransition {
        appearing: false
        initialOpacity: tip.opacity
    }
}
