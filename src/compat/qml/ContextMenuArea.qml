import QtQuick

// Opens a context menu over its parent: a right click, a long press on a
// touch screen, or (through handleKey) the Menu key and Shift+F10. Newer Qt
// attaches this to items as ContextMenu.menu.
Item {
    id: area

    // A Menu (opened with popup()) or any Popup (placed, then opened).
    property var menu: null

    anchors.fill: parent

    function openAt(x, y) {
        if (!menu || !enabled || !parent)
            return
        if (menu.popup !== undefined && typeof menu.popup === "function") {
            menu.popup(parent, Qt.point(x, y))
        } else {
            menu.parent = parent
            menu.x = x
            menu.y = y
            menu.open()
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
