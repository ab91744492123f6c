import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.UI

// The styled tool tip: opens 550 ms after it is asked for, above its parent
// (below it near the window's top), on a floating card.
ToolTip {
    id: tip

    readonly property var hostWindow: parent ? parent.Window.window : null

    z: 1000
    margins: 6
    topMargin: hostWindow && hostWindow.tooltipTopMargin !== undefined ? hostWindow.tooltipTopMargin : 6
    delay: 550
    timeout: 3500
    padding: 6

    y: {
        tip.opened // placed anew at every opening: the parent may have moved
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
