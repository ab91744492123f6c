import QtQuick

// Free window chrome: a left drag past the platform's threshold hands the
// window to the window system's move, a left double-click maximises or
// restores it.
Item {
    id: area

    required property var hostWindow
    required property var windowChrome

    // A mouse area rather than a drag and a tap handler: on X11 the window
    // manager takes the release of a system move, and Qt 6.4's pointer
    // handlers then keep a stale grab and miss the next double-click.
    MouseArea {
        id: mouse
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        property point pressedAt
        property bool moving: false

        onPressed: function(event) {
            pressedAt = Qt.point(event.x, event.y)
            moving = false
        }
        onPositionChanged: function(event) {
            if (moving || !pressed || !area.hostWindow)
                return
            const threshold = Qt.styleHints.startDragDistance
            if (Math.abs(event.x - pressedAt.x) > threshold || Math.abs(event.y - pressedAt.y) > threshold) {
                moving = true
                area.hostWindow.startSystemMove()
            }
        }
        onDoubleClicked: if (area.windowChrome) area.windowChrome.handleTitleBarDoubleClick()
    }
}
