import QtQuick
import QtQuick.Window

// The desktop pet's window in its least form: a frameless tool window that
// shows only while a controller says so and has placed it; without a
// controller it never shows.
Window {
    id: overlay

    required property var controller
    required property var hostWindow
    property bool positionApplied: false

    function place() {
        if (!controller || positionApplied)
            return
        controller.prepareWindow(overlay)
        const host = hostWindow
        const at = controller.initialPosition(width, height, host ? host.x : 0, host ? host.y : 0,
                                              host ? host.width : 0, host ? host.height : 0)
        if (at && at.x !== undefined && at.y !== undefined) {
            x = at.x
            y = at.y
        }
        positionApplied = true
    }

    width: 160
    height: 160
    color: "transparent"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.NoDropShadowWindowHint
    visible: !!controller && !!controller.visible && positionApplied

    Component.onCompleted: place()
    onControllerChanged: place()
    onClosing: function(close) {
        if (controller)
            controller.visible = false
    }
}
