import QtQuick

// Opens a context menu over its parent: a right click, a long press on a
// touch screen, or (through handleKey) the Menu key and Shift+F10. Newer Qt
// attaches this to items as ContextMenu.menu.
Item {
    id: area

    // A Menu (opened with openFrom() where it has one, else popup()) or any
    // Popup (placed, then opened); or the Component of one, made as a child of
    // the parent on the first opening and kept from then on.
    property var menu: null
    // The menu: `menu` itself, or what was made of its component (null until
    // the first opening).
    readonly property var menuObject: menuFromComponent ? madeMenu : menu
    readonly property bool menuFromComponent: !!menu && typeof menu.createObject === "function"
    property var madeMenu: null

    anchors.fill: parent

    // The menu, made now if it comes from a component and is not there yet.
    function ensureMenu() {
        if (menuFromComponent && !madeMenu && parent)
            madeMenu = menu.createObject(parent)
        return menuObject
    }

    function openAt(x, y) {
        if (!menu || !enabled || !parent)
            return
        const shown = ensureMenu()
        if (!shown)
            return
        if (typeof shown.openFrom === "function") {
            // A menu that keeps itself inside the window on its own terms.
            shown.openFrom(parent, x, y)
        } else if (shown.popup !== undefined && typeof shown.popup === "function") {
            shown.popup(parent, Qt.point(x, y))
        } else {
            shown.parent = parent
            shown.x = x
            shown.y = y
            shown.open()
        }
    }

    // For the keyboard: the place of the text cursor when the parent has one.
    function openFromKeyboard() {
        const host = parent
        if (!host)
            return
        const cursor = host.cursorRectangle
        if (cursor !== undefined)
            openAt(cursor.x, cursor.y + cursor.height)
        else
            openAt(host.width / 2, host.height / 2)
    }

    // Call from the parent's Keys.onPressed; accepts the event it handles.
    function handleKey(event) {
        if (!enabled || !menu)
            return false
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))) {
            event.accepted = true
            openFromKeyboard()
            return true
        }
        return false
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => area.openAt(eventPoint.position.x, eventPoint.position.y)
    }

    TapHandler {
        acceptedDevices: PointerDevice.TouchScreen
        onLongPressed: area.openAt(point.position.x, point.position.y)
    }
}
