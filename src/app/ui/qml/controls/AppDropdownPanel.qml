import QtQuick
import QtQuick.Templates as T
import Vorlane.UI

// The base of lists and panels that drop out of a control: an item of the
// window's overlay on a floating card, shown at once and faded out in 90 ms.
// `active` drops as the fade starts, so a toggle pressed during the fade
// opens the panel again. With a `placementAnchor` the panel is placed against
// it at every opening and while its size changes, on `placementSide` when
// there is room there, else on the other side; every panel stays 7 units
// inside the window at every interface zoom. Built on the template: the
// style's parts are replaced here.
T.Popup {
    id: panel

    property bool closing: false
    readonly property bool active: visible && !closing

    property Item placementAnchor: null
    property int placementSide: PopupPlacement.Below
    property int placementAlign: PopupPlacement.Start
    property real placementGap: 0
    readonly property Item popupLayer: T.Overlay.overlay
    readonly property PopupPlacer placer: PopupPlacer {
        popup: panel
        layer: panel.popupLayer
    }

    function placeAtAnchor() {
        if (placementAnchor)
            placer.placeAgainst(placementAnchor, placementSide, placementAlign, placementGap, width, implicitHeight)
    }

    margins: Theme.menuPadding
    leftMargin: placer.margin
    topMargin: placer.margin
    rightMargin: placer.rightMargin
    bottomMargin: placer.bottomMargin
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
    // Placed once every handler of the opening has run (a list measures its
    // rows then), before the first frame.
    onVisibleChanged: if (visible) placeAtAnchor()
    onImplicitHeightChanged: if (visible) placeAtAnchor()
    onWidthChanged: if (visible) placeAtAnchor()

    enter: Transition {
        PropertyAction { property: "opacity"; value: 1 }
    }

    exit: FadeTransition {
        appearing: false
        initialOpacity: panel.opacity
    }
}
