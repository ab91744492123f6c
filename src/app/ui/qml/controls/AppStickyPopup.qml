import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// A drop-down panel that stays open while the user works in it: it opens
// right-aligned below (or above) its anchor, on the other side where the
// window has no room, as wide as its widest row, and closes on Escape or a
// press outside both itself and the anchor. The anchor's own click toggles
// it by `active`.
AppDropdownPanel {
    id: popup

    property real minimumWidth: 0
    property bool openAbove: false
    property Item anchorItem: null

    // Rows are measured by their own implicit width; only columns are
    // descended into, with their side paddings. Hidden rows count too, so
    // the width holds while rows are shown or hidden.
    function widestChild(item) {
        if (!item)
            return 0
        let widest = 0
        const children = item.children
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            let width = 0
            if (child instanceof Column) {
                const left = Number(child.leftPadding)
                const right = Number(child.rightPadding)
                width = widestChild(child) + (isFinite(left) ? left : 0) + (isFinite(right) ? right : 0)
            } else {
                const implicit = Number(child.implicitWidth)
                width = isFinite(implicit) ? implicit : 0
            }
            widest = Math.max(widest, width)
        }
        return widest
    }

    function openAt(anchor) {
        parent = anchor
        anchorItem = anchor
        open()
    }

    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    implicitWidth: Math.ceil(leftPadding + rightPadding + widestChild(contentItem))
    width: {
        const preferred = Math.max(implicitWidth, minimumWidth)
        return placer.maximumWidth > 0 ? Math.min(preferred, placer.maximumWidth) : preferred
    }
    // Right-aligned with the anchor, on the side `openAbove` asks for while
    // the window has room there.
    placementAnchor: parent
    placementSide: openAbove ? PopupPlacement.Above : PopupPlacement.Below
    placementAlign: PopupPlacement.End
}
