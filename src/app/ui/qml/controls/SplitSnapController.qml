import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// Watches a native split view's drag passively and says when the page should
// pin the resized pane to a snap target. It never sets a size: the split
// view resizes, and leaving a snap follows the raw pointer displacement.
Item {
    id: controller

    required property SplitView splitView
    required property Item resizedItem
    required property int resizeDirection
    required property real minimumSize
    required property real maximumSize
    required property var targets
    property bool snapAvailable: true
    readonly property bool horizontal: splitView !== null && splitView.orientation === Qt.Horizontal
    readonly property bool dragAvailable: splitView !== null && resizedItem !== null && splitView.visible
                                          && resizedItem.visible && width > 0 && height > 0
    readonly property real targetSize: snapState.targetSize
    readonly property int snappedTargetIndex: snapState.selectedIndex
    readonly property bool tracking: snapState.active
    readonly property bool constrained: tracking && splitView !== null && splitView.resizing && snapState.snapped
    property bool horizontalAtPress: false
    property real pressPosition: 0
    property real sizeAtPress: 0
    readonly property alias snapState: snapState

    signal finished(real finalSize, real sizeAtPress)

    function pointerPosition() {
        return horizontal ? pointer.point.position.x : pointer.point.position.y
    }

    function currentSize() {
        if (!resizedItem)
            return NaN
        const alongX = tracking ? horizontalAtPress : horizontal
        return alongX ? resizedItem.width : resizedItem.height
    }

    function beginDrag(position) {
        if (!dragAvailable || !isFinite(position))
            return
        horizontalAtPress = horizontal
        pressPosition = position
        sizeAtPress = currentSize()
        snapState.begin(sizeAtPress)
    }

    function updateDrag(position) {
        if (!tracking || !splitView || !splitView.resizing || !isFinite(position))
            return
        snapState.update(sizeAtPress + (position - pressPosition) * resizeDirection)
    }

    function finishDrag(alignRelease) {
        if (!tracking)
            return
        const finalSize = alignRelease && constrained && snapState.releaseReachable ? snapState.releaseSize
                                                                                     : currentSize()
        if (isFinite(finalSize))
            finished(finalSize, sizeAtPress)
        snapState.end()
    }

    width: splitView ? splitView.width : 0
    height: splitView ? splitView.height : 0
    z: 1
    visible: dragAvailable

    onDragAvailableChanged: if (!dragAvailable) finishDrag(false)
    onResizeDirectionChanged: finishDrag(false)
    onHorizontalChanged: finishDrag(false)

    ResizeSnapState {
        id: snapState
        minimumSize: controller.minimumSize
        maximumSize: controller.maximumSize
        targets: controller.snapAvailable ? controller.targets : []
        alignmentTolerance: 0.5 / (Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1)
    }

    Connections {
        target: controller.splitView
        function onResizingChanged() {
            if (controller.splitView.resizing)
                controller.beginDrag(controller.pointerPosition())
            else
                controller.finishDrag(false)
        }
    }

    PointHandler {
        id: pointer
        target: null
        acceptedButtons: Qt.LeftButton
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad | PointerDevice.Stylus
        onPointChanged: controller.updateDrag(controller.pointerPosition())
        onGrabChanged: (transition, eventPoint) => {
            if (transition === PointerDevice.CancelGrabPassive)
                controller.finishDrag(false)
        }
    }
}
