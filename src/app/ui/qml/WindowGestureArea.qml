import QtQuick

// Free window chrome: a left drag hands the window to the window system's
// move, a left double-click maximises or restores it.
Item {
    id: area

    required property var hostWindow
    required property var windowChrome

    DragHandler {
        target: null
        acceptedButtons: Qt.LeftButton
        onActiveChanged: if (active && area.hostWindow) area.hostWindow.startSystemMove()
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onDoubleTapped: if (area.windowChrome) area.windowChrome.handleTitleBarDoubleClick()
    }
}
