import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.UI

// The styled popup menu: an item of the window's overlay on a floating card,
// shown at once and faded out. A press inside it keeps a text field's edit.
// It stays 7 units inside the window at every interface zoom; opened through
// openAt or openFrom it takes the other side of its anchor where the window
// has no room on the first. Built on the template: every part the style would
// make is replaced here.
T.Menu {
    id: menu

    property bool preservesEditTarget: true
    property bool retainBackdrop: false
    property bool closing: false
    readonly property bool active: visible && !closing
    property bool hugContent: false
    property Item anchorItem: null
    property bool openRightAligned: false
    readonly property Item popupLayer: T.Overlay.overlay
    readonly property PopupPlacer placer: PopupPlacer {
        popup: menu
        layer: menu.popupLayer
    }

    function widestItemWidth() {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item)
                widest = Math.max(widest, item.implicitWidth)
        }
        return widest
    }

    function popupWidthForAnchor(anchor) {
        const preferred = Math.max(implicitWidth, anchor && !hugContent ? anchor.width : 0)
        return placer.maximumWidth > 0 ? Math.min(preferred, placer.maximumWidth) : preferred
    }

    function measuredHeight() {
        let sum = 0
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item)
                sum += item.implicitHeight
        }
        const spacing = contentItem && contentItem.spacing !== undefined ? contentItem.spacing : 0
        return Math.ceil(topPadding + bottomPadding + sum + Math.max(0, count - 1) * spacing)
    }

    // Puts a row that `instantiator` made for its model index `index` among
    // that instantiator's rows already here, in model order: one made between
    // frames hands its rows over in any order (last first, as a rule). The
    // instantiator's rows follow `first` rows of the menu's own (0 if absent).
    function insertInstantiatedItem(instantiator, index, item, first) {
        let at = first === undefined ? 0 : first
        for (let i = 0; i < index; ++i) {
            if (instantiator.objectAt(i))
                ++at
        }
        insertItem(at, item)
    }

    // As insertInstantiatedItem, for rows that follow the menu's own row `anchor`.
    function insertInstantiatedItemAfter(instantiator, index, item, anchor) {
        let first = 0
        for (let i = 0; i < count; ++i) {
            if (itemAt(i) === anchor) {
                first = i + 1
                break
            }
        }
        insertInstantiatedItem(instantiator, index, item, first)
    }

    // Opens the menu directly above `anchor` (below it where the window has no
    // room above); a press on the anchor is left to the anchor, which toggles
    // the menu.
    function openAt(anchor) {
        if (!anchor || !anchor.Window.window)
            return
        parent = anchor
        closePolicy = Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        anchorItem = anchor
        if (contentItem && typeof contentItem.forceLayout === "function")
            contentItem.forceLayout()
        placer.placeAgainst(anchor, PopupPlacement.Above,
                            openRightAligned ? PopupPlacement.End : PopupPlacement.Start, 0, width, measuredHeight())
        open()
    }

    // Opens the menu as popup(item, x, y) does, with its top-left corner at
    // (x, y) of `item`; a menu asked for below, above or beside the item takes
    // the other side where the window has no room, one asked for at a point
    // inside the item opens above the point then.
    function openFrom(item, x, y) {
        if (!item || !item.Window.window)
            return
        parent = item
        if (contentItem && typeof contentItem.forceLayout === "function")
            contentItem.forceLayout()
        placer.placeFrom(item, x, y, width, measuredHeight())
        open()
    }

    // Places the menu again after it changed its size while open.
    function reposition() {
        placer.placeAgain(width, measuredHeight())
    }

    onImplicitHeightChanged: if (active) reposition()
    onWidthChanged: if (active) reposition()
    onCountChanged: if (active) reposition()

    padding: Theme.menuPadding
    leftMargin: placer.margin
    topMargin: placer.margin
    rightMargin: placer.rightMargin
    bottomMargin: placer.bottomMargin
    overlap: 1
    font.family: Theme.uiFont
    font.pixelSize: Theme.uiFontSize
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    implicitWidth: {
        count // re-measured when rows come and go
        return Math.max(hugContent ? 0 : 180, Math.ceil(leftPadding + rightPadding + widestItemWidth()))
    }
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    width: popupWidthForAnchor(anchorItem)

    delegate: AppMenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        // Scrolls where the menu was cut to the window's room.
        interactive: contentHeight + menu.topPadding + menu.bottomPadding > menu.height + 0.5
        clip: true
        currentIndex: menu.currentIndex
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    background: FloatingCard {
        popup: menu
        retainBackdrop: menu.retainBackdrop
    }

    onAboutToShow: closing = false
    onAboutToHide: closing = true
    // A later popup() or open() is left to the toolkit, inside the same margins.
    onClosed: {
        closing = false
        placer.request = null
    }

    enter: Transition {
        PropertyAction { property: "opacity"; value: 1 }
    }

    exit: FadeTransition {
        appearing: false
        initialOpacity: menu.opacity
    }
}
