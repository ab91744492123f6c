import QtQuick

// Free window chrome: a left drag past the platform's threshold hands the
// window to the window system's move, a left double-click maximises or
// restores it.
Item {
    id: area

    required property var hostWindow
    required property var windowChrome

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
