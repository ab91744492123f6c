import QtQuick
import QtQuick.Templates as T
import Vorlane.UI

// The base of lists and panels that drop out of a control: an item of the
// window's overlay on a floating card, shown at once and faded out in 90 ms.
// `active` drops as the fade starts, so a toggle pressed during the fade
// opens the panel again. Built on the template: the style's parts are
// replaced here.
T.Popup {
    id: panel

    property bool closing: false
    readonly property bool active: visible && !closing

    margins: Theme.menuPadding
    padding: Theme.menuPadding
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    background: FloatingCard {
        popup: panel
    }

    onAboutToShow: closing = false
    onAboutToHide: closing = true
    onClosed: closing = false

    enter: Transition {
        PropertyAction { property: "opacity"; value: 1 }
    }

    exit: FadeTransition {
        appearing: false
        initialOpacity: panel.opacity
    }
}
