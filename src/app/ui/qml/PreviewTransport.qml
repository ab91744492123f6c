import QtQuick
import Vorlane.UI

// The transport row under the preview in its least form: its top edge line,
// which the bottom divider snaps to, and the detach or dock button.
Rectangle {
    id: root

    property bool detached: false
    property bool mirrored: false
    property bool topEdgeHighlighted: false
    readonly property real devicePixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property real topEdgeCenterY: 0.5 / (devicePixelRatio * Theme.uiScale)
    readonly property real minimumWidth: 240

    signal detachRequested()
    signal dockRequested()

    implicitHeight: 40
    color: Theme.surfaceColor(Theme.colors.background.panel)

    Rectangle {
        objectName: "transportTopEdge"
        width: parent.width
        height: root.topEdgeHighlighted ? Theme.splitHandleActiveThickness : 1 / (root.devicePixelRatio * Theme.uiScale)
        y: root.topEdgeCenterY - height / 2
        color: root.topEdgeHighlighted ? Theme.colors.accent.focus : Theme.separatorColor
    }

    IconButton {
        objectName: root.detached ? "previewDockButton" : "previewDetachButton"
        anchors.verticalCenter: parent.verticalCenter
        x: root.mirrored ? 6 : parent.width - width - 6
        iconSource: root.detached ? Qt.resolvedUrl("icons/window-dock.svg") : Qt.resolvedUrl("icons/preview-detach.svg")
        tooltip: root.detached ? qsTrId("preview.window.dock") : qsTrId("preview.window.detach")
        onClicked: root.detached ? root.dockRequested() : root.detachRequested()
    }
}
