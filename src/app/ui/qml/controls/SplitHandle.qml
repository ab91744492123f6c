import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.UI

// The divider between resizable panes: one unit thick in the layout, caught
// 4 units to either side, thickened while hovered or pressed and more while
// locked to a snap target.
Item {
    id: handle

    property bool showDivider: true
    property bool snapped: false
    property bool handlePressed: T.SplitHandle.pressed
    property bool handleHovered: T.SplitHandle.hovered
    readonly property bool handleActive: handlePressed || handleHovered
    property bool verticalDivider: parent !== null && parent.orientation === Qt.Horizontal
    readonly property real devicePixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property real lineThickness: snapped ? Theme.splitHandleSnapThickness
                                                  : handleActive ? Theme.splitHandleActiveThickness
                                                                 : 1 / devicePixelRatio
    property bool wasPressed: false

    signal released()

    // Offset of a line of thickness t centred in a band of the given extent,
    // rounded down to a whole device pixel.
    function lineOffset(extent, thickness) {
        return Math.floor((extent - thickness) * devicePixelRatio / 2) / devicePixelRatio
    }

    implicitWidth: Theme.splitDividerThickness
    implicitHeight: Theme.splitDividerThickness
    z: 1
    containmentMask: hitArea

    onHandlePressedChanged: {
        if (wasPressed && !handlePressed)
            released()
        wasPressed = handlePressed
    }
    onVisibleChanged: wasPressed = false

    Item {
        id: hitArea
        objectName: "hitArea"
        x: handle.verticalDivider ? (handle.width - Theme.splitHandleHitExtent) / 2 : 0
        y: handle.verticalDivider ? 0 : (handle.height - Theme.splitHandleHitExtent) / 2
        width: handle.verticalDivider ? Theme.splitHandleHitExtent : handle.width
        height: handle.verticalDivider ? handle.height : Theme.splitHandleHitExtent
    }

    HoverHandler {
        cursorShape: handle.verticalDivider ? Qt.SplitHCursor : Qt.SplitVCursor
    }

    Rectangle {
        objectName: "handleFill"
        anchors.fill: parent
        color: Theme.surfaceColor(Theme.colors.background.panel)
    }

    Rectangle {
        id: line
        objectName: "handleLine"
        x: handle.verticalDivider ? handle.lineOffset(handle.width, handle.lineThickness) : 0
        y: handle.verticalDivider ? 0 : handle.lineOffset(handle.height, handle.lineThickness)
        width: handle.verticalDivider ? handle.lineThickness : handle.width
        height: handle.verticalDivider ? handle.height : handle.lineThickness
        visible: handle.showDivider || handle.handleActive
        color: handle.handleActive ? Theme.colors.accent.focus : Theme.separatorColor
    }
}
