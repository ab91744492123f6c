import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Vorlane.UI

// A span of the chart's content picked on one time lane. Range mode moves
// either end or the whole span; fixed-length mode moves a window of fixed
// length, seeks inside it and nudges it with Left/Right. Every change goes
// out through `applyRange`; the span shown always comes back through the
// bound inputs. The preview is scrubbed along with each gesture.
Item {
    id: selector

    required property var exportSession
    required property var previewSession

    property string objectNamePrefix: "exportRange"
    property bool fixedLength: false
    property var applyRange: function(start, end) { selector.exportSession.setExportRangeSeconds(start, end) }
    property var previewSecondFor: function(second) { return selector.previewSecondForRangeSecond(second) }
    property real windowPlayheadSeconds: -1
    property real windowMoveOffsetSeconds: 0
    property var previewSecondForWindowOffset: function(offset) {
        return selector.previewSecondFor(selector.startSeconds + offset)
    }
    property real totalSeconds: Math.max(0, numberOf(exportSession ? exportSession.contentDurationSeconds : 0))
    property real minimumRangeSeconds: Math.max(0, numberOf(exportSession ? exportSession.minimumExportRangeSeconds : 0))
    property real requestedStartSeconds: numberOf(exportSession ? exportSession.exportStartSeconds : 0)
    property real requestedEndSeconds: numberOf(exportSession ? exportSession.exportEndSeconds : 0)

    readonly property real startSeconds: Math.max(0, Math.min(totalSeconds, requestedStartSeconds))
    readonly property real endSeconds: Math.max(startSeconds + minimumRangeSeconds,
                                                Math.min(totalSeconds, requestedEndSeconds))
    readonly property real playheadSeconds: Math.max(0, Math.min(totalSeconds, numberOf(previewSession ? previewSession.positionSeconds : 0)))
    readonly property real renderDpr: {
        const d = Number(Screen.devicePixelRatio)
        return Math.max(1, isNaN(d) || d === 0 ? 1 : d) * Theme.uiScale
    }
    readonly property real timestampBandHeight: 0
    readonly property real displaySecond: draggingTarget !== "" ? dragPreviewSecond : hoverSecond
    readonly property real timestampWidth: Math.max(1, Math.ceil(Math.max(widestTime.advanceWidth, totalTime.advanceWidth)))
    readonly property bool windowMoving: fixedLength && draggingTarget === "range" && dragMoved

    property string draggingTarget: ""
    property real dragStartSeconds: 0
    property real dragEndSeconds: 0
    property real dragPressSecond: 0
    property real dragPreviewSecond: 0
    property real hoverSecond: 0
    property real dragWindowOffsetSeconds: 0
    property real dragPressX: 0
    property bool dragMoved: false

    signal windowSeeked()

    function numberOf(value) {
        const n = Number(value)
        return isNaN(n) ? 0 : n
    }

    function formatSecond(second) {
        const ms = Math.max(0, Math.floor(numberOf(second) * 1000 + 0.5))
        const minutes = Math.floor(ms / 60000)
        const seconds = Math.floor(ms / 1000) % 60
        const millis = ms % 1000
        const pad = function(value, width) { return String(value).padStart(width, "0") }
        return pad(minutes, 2) + ":" + pad(seconds, 2) + "." + pad(millis, 3)
    }

    function previewSecondForRangeSecond(second) {
        if (second <= 0.000001 && exportSession && exportSession.introEnabled && exportSession.fullRangeExport && previewSession)
            return numberOf(previewSession.lowerBoundSeconds)
        return second
    }

    // A plain seek to the selected start, after the start was typed in.
    function seekToSelectedStart() {
        if (!previewSession)
            return
        previewSession.positionSeconds = previewSecondFor(startSeconds)
    }

    function windowLengthSeconds() { return Math.max(0.001, endSeconds - startSeconds) }

    function windowOffsetForX(x) {
        const length = windowLengthSeconds()
        return Math.max(0, Math.min(length - 0.001, (x - lane.visualStartX)
                                    / Math.max(1, lane.visualEndX - lane.visualStartX) * length))
    }

    function moveWindowTo(nextStart) {
        const length = windowLengthSeconds()
        const start = Math.max(0, Math.min(totalSeconds - length, nextStart))
        applyRange(start, start + length)
        return start
    }

    function beginWindowGesture(target, x) {
        draggingTarget = target
        dragPressX = x
        dragPressSecond = lane.secondForX(x)
        dragMoved = false
        dragWindowOffsetSeconds = target === "playhead" ? windowOffsetForX(x) : windowMoveOffsetSeconds
        if (target === "jump") {
            moveWindowTo(dragPressSecond - windowLengthSeconds() * 0.5)
            draggingTarget = "range"
            dragMoved = true
        }
        dragStartSeconds = startSeconds
        dragPreviewSecond = target === "playhead" ? startSeconds + dragWindowOffsetSeconds : startSeconds
        previewSession.beginScrub()
        if (dragMoved || target === "playhead")
            previewSession.updateScrub(previewSecondForWindowOffset(dragWindowOffsetSeconds))
    }

    function updateWindowGesture(x) {
        if (draggingTarget === "playhead") {
            dragWindowOffsetSeconds = windowOffsetForX(x)
            dragPreviewSecond = startSeconds + dragWindowOffsetSeconds
        } else if (draggingTarget === "range") {
            if (!dragMoved && Math.abs(x - dragPressX) < 3)
                return
            dragMoved = true
            const s = lane.unclampedSecondForX(x)
            dragPreviewSecond = moveWindowTo(s <= 0 ? 0 : s >= totalSeconds ? totalSeconds
                                                                             : dragStartSeconds + s - dragPressSecond)
        } else {
            return
        }
        previewSession.updateScrub(previewSecondForWindowOffset(dragWindowOffsetSeconds))
    }

    function endWindowGesture() {
        if (draggingTarget === "")
            return
        const seeked = draggingTarget === "playhead" || (draggingTarget === "range" && !dragMoved)
        if (draggingTarget === "range" && !dragMoved)
            dragWindowOffsetSeconds = windowOffsetForX(dragPressX)
        previewSession.endScrub(previewSecondForWindowOffset(dragWindowOffsetSeconds))
        draggingTarget = ""
        dragMoved = false
        if (seeked)
            windowSeeked()
    }

    function nudgeWindow(deltaSeconds) {
        moveWindowTo(startSeconds + deltaSeconds)
        previewSession.positionSeconds = previewSecondForWindowOffset(windowMoveOffsetSeconds)
    }

    function beginDrag(target, second) {
        draggingTarget = target
        dragStartSeconds = startSeconds
        dragEndSeconds = endSeconds
        dragPressSecond = second
        dragPreviewSecond = target === "end" ? endSeconds : startSeconds
        previewSession.beginScrub()
    }

    function updateDrag(second) {
        const atStart = second <= 0
        const atEnd = second >= totalSeconds
        const delta = second - dragPressSecond
        if (draggingTarget === "start") {
            const next = Math.max(0, Math.min(dragEndSeconds - minimumRangeSeconds, atStart ? 0 : dragStartSeconds + delta))
            applyRange(next, dragEndSeconds)
            dragPreviewSecond = next
        } else if (draggingTarget === "end") {
            const next = Math.max(dragStartSeconds + minimumRangeSeconds,
                                  Math.min(totalSeconds, atEnd ? totalSeconds : dragEndSeconds + delta))
            applyRange(dragStartSeconds, next)
            dragPreviewSecond = next
        } else if (draggingTarget === "range") {
            const shift = atStart ? -dragStartSeconds
                                  : atEnd ? totalSeconds - dragEndSeconds
                                          : Math.max(-dragStartSeconds, Math.min(totalSeconds - dragEndSeconds, delta))
            applyRange(dragStartSeconds + shift, dragEndSeconds + shift)
            dragPreviewSecond = dragStartSeconds + shift
        } else {
            return
        }
        previewSession.updateScrub(previewSecondFor(dragPreviewSecond))
    }

    function endDrag() {
        if (draggingTarget === "")
            return
        previewSession.endScrub(previewSecondFor(dragPreviewSecond))
        draggingTarget = ""
    }

    implicitHeight: timestampBandHeight + 16 + Theme.captionFontSize + 6
    Layout.fillWidth: true
    activeFocusOnTab: fixedLength

    Keys.onPressed: function(event) {
        if (!fixedLength || !exportSession || !previewSession || (event.key !== Qt.Key_Left && event.key !== Qt.Key_Right))
            return
        const step = (event.modifiers & Qt.ShiftModifier) ? 1.0 : 0.1
        nudgeWindow(event.key === Qt.Key_Left ? -step : step)
        event.accepted = true
    }

    TextMetrics {
        id: widestTime
        font.family: Theme.uiFont
        font.pixelSize: Theme.captionFontSize
        text: "88:88.888"
    }

    TextMetrics {
        id: totalTime
        font.family: Theme.uiFont
        font.pixelSize: Theme.captionFontSize
        text: selector.formatSecond(selector.totalSeconds)
    }

    Item {
        id: lane
        objectName: selector.objectNamePrefix + "Lane"
        y: selector.timestampBandHeight
        width: selector.width
        height: 16

        readonly property real sideInset: 10
        readonly property real trackY: 5
        readonly property real trackHeight: 6
        readonly property real handleWidth: 14
        readonly property real handleHeight: 14
        readonly property real handleHitRadius: handleWidth * 0.5 + 3
        readonly property real minimumVisualSelectionWidth: handleWidth * 3
        readonly property int playheadWidthDevicePixels: 2

        readonly property real availableTrackWidth: Math.max(1, width - 2 * sideInset)
        readonly property real actualStartX: xForSecond(selector.startSeconds)
        readonly property real actualEndX: xForSecond(selector.endSeconds)
        readonly property real visualSelectionWidth: Math.min(availableTrackWidth,
                                                              Math.max(minimumVisualSelectionWidth, actualEndX - actualStartX))
        readonly property real visualStartX: Math.max(sideInset, Math.min(width - sideInset - visualSelectionWidth,
                                                                          (actualStartX + actualEndX - visualSelectionWidth) * 0.5))
        readonly property real visualEndX: visualStartX + visualSelectionWidth
        readonly property bool rangeCanShift: selector.totalSeconds > selector.endSeconds - selector.startSeconds
        readonly property bool playheadShown: !selector.fixedLength || selector.windowPlayheadSeconds >= 0
                                              || selector.numberOf(selector.previewSession ? selector.previewSession.positionSeconds : 0) >= 0
        readonly property int playheadCenterDeviceX: {
            selector.windowPlayheadSeconds; selector.playheadSeconds; visualStartX; visualEndX; x; width
            return Math.floor((sceneOriginX() + playheadX()) * selector.renderDpr + 0.5)
        }
        readonly property int playheadLeftDeviceX: playheadCenterDeviceX - Math.floor(playheadWidthDevicePixels * 0.5)
        readonly property real playheadLeftX: playheadLeftDeviceX / selector.renderDpr - sceneOriginX()
        readonly property real playheadWidth: playheadWidthDevicePixels / selector.renderDpr

        function xForSecond(second) {
            if (selector.totalSeconds <= 0)
                return sideInset
            return sideInset + Math.max(0, Math.min(1, second / selector.totalSeconds)) * availableTrackWidth
        }
        function unclampedSecondForX(x) { return (x - sideInset) / availableTrackWidth * selector.totalSeconds }
        function secondForX(x) { return Math.max(0, Math.min(selector.totalSeconds, unclampedSecondForX(x))) }
        function sceneOriginX() {
            const origin = lane.mapToItem(null, 0, 0).x / Theme.uiScale
            return isFinite(origin) ? origin : 0
        }
        function playheadX() {
            if (selector.fixedLength && selector.windowPlayheadSeconds >= 0)
                return visualStartX + selector.windowPlayheadSeconds / selector.windowLengthSeconds()
                       * (visualEndX - visualStartX)
            return xForSecond(selector.playheadSeconds)
        }
        function targetAt(x, y) {
            if (selector.fixedLength) {
                if (playheadShown && selector.windowPlayheadSeconds >= 0 && Math.abs(x - playheadX()) <= 4)
                    return "playhead"
                if (x >= visualStartX - handleHitRadius && x <= visualEndX + handleHitRadius)
                    return "range"
                return rangeCanShift ? "jump" : ""
            }
            if (Math.abs(x - visualStartX) <= handleHitRadius)
                return "start"
            if (Math.abs(x - visualEndX) <= handleHitRadius)
                return "end"
            if (x > visualStartX + handleHitRadius && x < visualEndX - handleHitRadius
                    && y >= trackY && y <= trackY + trackHeight && rangeCanShift)
                return "range"
            return ""
        }

        Rectangle {
            x: lane.sideInset
            y: lane.trackY
            width: lane.availableTrackWidth
            height: lane.trackHeight
            radius: height / 2
            color: Theme.colors.border.control
        }

        Rectangle {
            id: rangeBody
            objectName: selector.objectNamePrefix + "SelectedBody"
            x: lane.visualStartX
            y: lane.trackY
            width: Math.max(1, lane.visualEndX - lane.visualStartX)
            height: lane.trackHeight
            radius: 3
            color: Theme.colors.accent.muted
        }

        Rectangle {
            objectName: selector.objectNamePrefix + "Playhead"
            visible: lane.playheadShown
            x: lane.playheadLeftX
            y: 1
            width: lane.playheadWidth
            height: lane.height - 2
            antialiasing: false
            color: Theme.colors.syntax.warning

            Rectangle {
                width: 8
                height: 6
                x: (parent.width - width) / 2
                y: -1
                rotation: 45
                antialiasing: false
                color: parent.color
            }
        }

        component Handle: Rectangle {
            id: handle
            property bool dragged: false
            property bool gripOnRight: true
            width: lane.handleWidth
            height: lane.handleHeight
            y: (lane.height - height) / 2
            radius: 3
            color: Theme.colors.accent.primary
            border.width: dragged ? 2 : 0
            border.color: Theme.colors.accent.soft

            Rectangle {
                width: 3
                height: handle.height - 8
                radius: 1
                x: handle.gripOnRight ? handle.width - width : 0
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.colors.accent.soft
            }
        }

        Handle {
            objectName: selector.objectNamePrefix + "StartHandle"
            x: lane.visualStartX - width / 2
            dragged: selector.draggingTarget === "start"
        }

        Handle {
            objectName: selector.objectNamePrefix + "EndHandle"
            x: lane.visualEndX - width / 2
            dragged: selector.draggingTarget === "end"
            gripOnRight: false
        }

        MouseArea {
            id: laneMouse
            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
            cursorShape: {
                if (selector.draggingTarget === "range")
                    return Qt.ClosedHandCursor
                if (selector.draggingTarget !== "")
                    return Qt.SizeHorCursor
                const target = lane.targetAt(mouseX, mouseY)
                return target === "range" ? Qt.OpenHandCursor
                     : target === "jump" ? Qt.PointingHandCursor
                     : target === "" ? Qt.ArrowCursor : Qt.SizeHorCursor
            }
            onEntered: selector.hoverSecond = lane.secondForX(mouseX)
            onPressed: function(mouse) {
                selector.hoverSecond = lane.secondForX(mouse.x)
                const target = lane.targetAt(mouse.x, mouse.y)
                if (target === "" || !selector.exportSession || !selector.previewSession)
                    return
                if (selector.fixedLength) {
                    selector.forceActiveFocus(Qt.MouseFocusReason)
                    selector.beginWindowGesture(target, mouse.x)
                } else {
                    selector.beginDrag(target, lane.unclampedSecondForX(mouse.x))
                }
            }
            onPositionChanged: function(mouse) {
                selector.hoverSecond = lane.secondForX(mouse.x)
                if (!pressed || selector.draggingTarget === "")
                    return
                if (selector.fixedLength)
                    selector.updateWindowGesture(mouse.x)
                else
                    selector.updateDrag(lane.unclampedSecondForX(mouse.x))
            }
            onReleased: selector.fixedLength ? selector.endWindowGesture() : selector.endDrag()
            onCanceled: selector.fixedLength ? selector.endWindowGesture() : selector.endDrag()
        }
    }

    Item {
        objectName: selector.objectNamePrefix + "Timestamp"
        z: 1
        width: selector.timestampWidth
        height: stampText.implicitHeight
        x: Math.max(0, Math.min(selector.width - width, lane.xForSecond(selector.displaySecond) - width * 0.5))
        y: -height
        visible: laneMouse.containsMouse || selector.draggingTarget !== ""

        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: 3
            color: Theme.overlayColor(Theme.colors.background.elevated, Theme.popupOpacity)
        }

        Text {
            id: stampText
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            text: selector.formatSecond(selector.displaySecond)
            textFormat: Text.PlainText
            color: Theme.colors.text.primary
            font.family: Theme.uiFont
            font.pixelSize: Theme.captionFontSize
        }
    }

    Text {
        x: lane.x
        y: lane.y + lane.height + 3
        text: selector.formatSecond(0)
        textFormat: Text.PlainText
        color: Theme.colors.text.disabled
        font.family: Theme.uiFont
        font.pixelSize: Theme.captionFontSize
    }

    Text {
        x: lane.x + lane.width - implicitWidth
        y: lane.y + lane.height + 3
        text: selector.formatSecond(selector.totalSeconds)
        textFormat: Text.PlainText
        color: Theme.colors.text.disabled
        font.family: Theme.uiFont
        font.pixelSize: Theme.captionFontSize
    }
}
