import QtQuick
import QtQuick.Templates as T
import Vorlane.UI

// Keeps a popup `margin` inside the window's popup layer at every interface
// zoom. The zoom scales the layer, while the toolkit's positioner keeps popups
// inside the window's size in pixels: the popup binds its four margins to
// `margin`, `rightMargin` and `bottomMargin`, so that what the toolkit places
// (a submenu) stays inside the layer too, and lets this object place it
// against an item or at a position of the toolkit's kind. A request is kept,
// so that the popup can be placed again while it is open.
QtObject {
    id: placer

    required property T.Popup popup
    // The popup's layer: its T.Overlay.overlay.
    property Item layer: null
    readonly property var window: layer ? layer.Window.window : null
    readonly property real margin: Theme.menuPadding
    readonly property size room: PopupPlacement.room(window ? Qt.size(window.width, window.height) : Qt.size(0, 0),
                                                     layer ? Qt.size(layer.width, layer.height) : Qt.size(0, 0))
    readonly property real rightMargin: PopupPlacement.farMargin(window ? window.width : 0, room.width, margin)
    readonly property real bottomMargin: PopupPlacement.farMargin(window ? window.height : 0, room.height, margin)
    // The widest a popup may be.
    readonly property real maximumWidth: Math.max(0, room.width - 2 * margin)

    property var request: null
    property bool heightCut: false

    function layerRect(item) {
        return item.mapToItem(layer, 0, 0, item.width, item.height)
    }

    // Against `anchor`, on `side` (PopupPlacement.Below, Above, After, Before)
    // with `align` (Start, End) and `gap` units between them.
    function placeAgainst(anchor, side, align, gap, width, height) {
        request = { anchor: anchor, side: side, align: align, gap: gap }
        return placeAgain(width, height)
    }

    // With its top-left corner at (x, y) of `parentItem`, as popup(parentItem, x, y) puts it.
    function placeFrom(parentItem, x, y, width, height) {
        request = { parentItem: parentItem, position: Qt.point(x, y) }
        return placeAgain(width, height)
    }

    // The last request again, for the popup's present size; its height is cut
    // to the room it gets, and follows its implicit height again once uncut.
    function placeAgain(width, height) {
        const p = placer.popup
        const target = request ? (request.anchor || request.parentItem) : null
        if (!target || !target.Window.window || !layer || !p.parent || room.width <= 0 || room.height <= 0)
            return false
        const size = Qt.size(width, height)
        const r = request.anchor
            ? PopupPlacement.place(layerRect(target), size, room, request.side, request.align, request.gap, margin)
            : PopupPlacement.placeAt(layerRect(target), request.position, size, room, margin)
        const at = p.parent.mapFromItem(layer, r.x, r.y)
        p.x = at.x
        p.y = at.y
        if (r.height < height - 0.5) {
            p.height = r.height
            heightCut = true
        } else if (heightCut) {
            p.height = undefined
            heightCut = false
        }
        return true
    }
}
