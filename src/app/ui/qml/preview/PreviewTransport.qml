import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Window
import Vorlane.UI

// The preview's transport bar: the playhead on a scrub slider and, below it,
// stop, play/pause, the time readout, range playback, the rate and picture
// menus and the detach or dock button. Every seek goes through the session's
// scrub calls; the bar never writes the playhead itself.
Item {
    id: bar

    required property var previewSession
    required property var preferences
    required property var exportSession
    property bool dataAvailable: true
    property bool exportPageActive: false
    property bool detached: false
    property bool topEdgeHighlighted: false
    property bool transportMirrored: false

    readonly property real topEdgeCenterY: 0.5 / (Screen.devicePixelRatio * Theme.uiScale)
    readonly property real progressTopInset: 3
    readonly property real controlsBottomInset: 5
    readonly property real interactionGap: Theme.panelPadding

    readonly property real lowerBoundSeconds: {
        if (!dataAvailable || !previewSession)
            return 0
        const lower = Number(previewSession.lowerBoundSeconds)
        return isFinite(lower) ? Math.min(0, lower) : 0
    }
    readonly property bool rangeAvailable: !!exportSession.rangePreviewAvailable
    readonly property real selectedRangeStartSeconds: rangeAvailable ? exportSession.exportStartSeconds : 0
    readonly property real selectedRangeEndSeconds: rangeAvailable ? exportSession.exportEndSeconds : 0
    readonly property real progressEndSeconds: !dataAvailable ? 0
                                               : rangeAvailable ? exportSession.contentDurationSeconds
                                                                : previewSession.durationSeconds

    // The labels of the runtime's rate ladder, which size the rate button.
    readonly property var rateLabels: PlaybackRates.steps.map(rate => qsTrId("qml.1x").arg(rate))
    property bool scrubActive: false
    property real activeScrubSecond: 0
    readonly property real displayedSeconds: !visible || !dataAvailable ? 0
                                             : scrubActive ? activeScrubSecond : previewSession.positionSeconds

    readonly property int _visibleButtonCount: 4 + (rangeButton.visible ? 1 : 0) + (canvasButton.visible ? 1 : 0)
    readonly property real _fixedChromeWidth: stopButton.implicitWidth + playButton.implicitWidth
                                              + (rangeButton.visible ? rangeButton.implicitWidth : 0)
                                              + rateButton.implicitWidth
                                              + (canvasButton.visible ? canvasButton.implicitWidth : 0)
                                              + (detached ? dockButton.implicitWidth : detachButton.implicitWidth)
                                              + controlRow.spacing * _visibleButtonCount
    readonly property real minimumWidth: _fixedChromeWidth + 16 + 40
    readonly property bool timeFitsFull: _fixedChromeWidth + (fullTimeMetrics.advanceWidth + 8) + 16 <= width

    signal detachRequested()
    signal dockRequested()

    function closeMenus() {
        if (rateMenuLoader.item)
            rateMenuLoader.item.close()
        if (canvasMenuLoader.item)
            canvasMenuLoader.item.close()
    }

    function toggleMenu(loader, anchor) {
        const menu = loader.ensure()
        if (menu.active)
            menu.close()
        else
            menu.openAt(anchor)
    }

    function formatTime(totalSeconds) {
        const t = Number(totalSeconds)
        const negative = t < -0.0001
        const whole = Math.floor(Math.abs(t) + 0.0001)
        const minutes = Math.floor(whole / 60)
        const seconds = whole % 60
        const mm = String(minutes).padStart(2, "0")
        const ss = String(seconds).padStart(2, "0")
        return (negative ? "-" : "") + mm + ":" + ss
    }

    function boundedScrubSecond(second) {
        if (!(exportSession.rangePlaybackEnabled && exportSession.rangePreviewAvailable))
            return second
        const start = selectedRangeStartSeconds <= 0.000001 ? lowerBoundSeconds : selectedRangeStartSeconds
        return Math.max(start, Math.min(second, selectedRangeEndSeconds))
    }

    function moveRangeScrub(pointerX) {
        const handleWidth = slider.handle ? slider.handle.width : 0
        const travel = Math.max(1, slider.availableWidth - handleWidth)
        const fraction = Math.max(0, Math.min(1, (pointerX - slider.leftPadding - handleWidth / 2) / travel))
        const second = boundedScrubSecond(slider.from + fraction * (slider.to - slider.from))
        slider.value = second
        activeScrubSecond = second
        previewSession.updateScrub(second)
    }

    implicitHeight: progressTopInset + slider.height + interactionGap + controlRow.implicitHeight + controlsBottomInset

    Rectangle {
        objectName: "topEdge"
        z: 1
        width: bar.width
        height: bar.topEdgeHighlighted ? Theme.splitHandleActiveThickness
                                       : 1 / (Screen.devicePixelRatio * Theme.uiScale)
        y: bar.topEdgeCenterY - height / 2
        color: bar.topEdgeHighlighted ? Theme.colors.accent.focus : Theme.separatorColor
    }

    AppSlider {
        id: slider
        objectName: "progressSlider"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: bar.progressTopInset
        height: 24
        from: bar.lowerBoundSeconds
        to: bar.progressEndSeconds
        live: true
        focusPolicy: Qt.TabFocus
        rangeMarkersVisible: bar.dataAvailable && bar.rangeAvailable
        rangeStartValue: bar.selectedRangeStartSeconds <= 0.000001 ? from : bar.selectedRangeStartSeconds
        rangeEndValue: bar.selectedRangeEndSeconds
        rangeHighlightVisible: rangeMarkersVisible && !!bar.exportSession.rangePlaybackEnabled

        onPressedChanged: {
            if (pressed) {
                bar.scrubActive = true
                bar.activeScrubSecond = value
                bar.previewSession.beginScrub()
                return
            }
            if (!bar.scrubActive)
                return
            const second = bar.activeScrubSecond
            bar.scrubActive = false
            bar.previewSession.endScrub(second)
        }
        onMoved: {
            bar.activeScrubSecond = value
            bar.previewSession.updateScrub(bar.activeScrubSecond)
        }
    }

    Binding {
        target: slider
        property: "value"
        value: Math.max(slider.from, Math.min(slider.to, Number(bar.previewSession.positionSeconds)))
        when: bar.visible && !slider.pressed && !bar.scrubActive
        restoreMode: Binding.RestoreNone
    }

    MouseArea {
        id: rangeScrubArea
        objectName: "rangeScrubArea"
        x: slider.x
        y: slider.y
        width: slider.width
        height: slider.height
        z: 0.5
        visible: slider.rangeHighlightVisible

        onPressed: mouse => {
            bar.scrubActive = true
            bar.previewSession.beginScrub()
            bar.moveRangeScrub(mouse.x)
        }
        onPositionChanged: mouse => {
            if (pressed)
                bar.moveRangeScrub(mouse.x)
        }
        onReleased: mouse => {
            bar.moveRangeScrub(mouse.x)
            bar.previewSession.endScrub(bar.activeScrubSecond)
            bar.scrubActive = false
        }
        onCanceled: {
            bar.previewSession.endScrub(bar.activeScrubSecond)
            bar.scrubActive = false
        }
    }

    TextMetrics {
        id: fullTimeMetrics
        font.family: Theme.uiFont
        font.pixelSize: Theme.secondaryFontSize
        text: bar.formatTime(bar.displayedSeconds) + " / " + bar.formatTime(bar.progressEndSeconds)
    }

    RowLayout {
        id: controlRow
        objectName: "controlRow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.bottomMargin: bar.controlsBottomInset
        spacing: 5
        layoutDirection: bar.transportMirrored ? Qt.RightToLeft : Qt.LeftToRight

        IconButton {
            id: stopButton
            objectName: "stopButton"
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight
            focusPolicy: Qt.TabFocus
            iconSource: "../icons/stop.svg"
            tooltip: qsTrId("preview.stop")
            onClicked: bar.previewSession.stop()
        }

        IconButton {
            id: playButton
            objectName: "playButton"
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight
            focusPolicy: Qt.TabFocus
            iconSource: bar.previewSession.playing ? "../icons/pause.svg" : "../icons/play.svg"
            tooltip: bar.previewSession.playing ? qsTrId("preview.pause") : qsTrId("preview.play")
            onClicked: bar.previewSession.playing = !bar.previewSession.playing
        }

        Text {
            id: readout
            objectName: "timeReadout"
            Layout.fillWidth: true
            Layout.minimumWidth: 40
            Layout.alignment: Qt.AlignVCenter
            text: bar.formatTime(bar.displayedSeconds)
                  + (bar.timeFitsFull ? " / " + bar.formatTime(bar.progressEndSeconds) : "")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: bar.transportMirrored ? Text.AlignRight : Text.AlignLeft
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.secondaryFontSize
        }

        IconButton {
            id: rangeButton
            objectName: "exportRangeModeButton"
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight
            visible: bar.rangeAvailable
            enabled: bar.dataAvailable && bar.rangeAvailable
                     && bar.exportSession.exportEndSeconds > bar.exportSession.exportStartSeconds
            focusPolicy: Qt.TabFocus
            active: !!bar.exportSession.rangePlaybackEnabled
            iconSource: "../icons/range-play.svg"
            filledIconSource: "../icons/range-play-active.svg"
            tooltip: qsTrId("preview.range_mode")
            onClicked: bar.exportSession.rangePlaybackEnabled = !bar.exportSession.rangePlaybackEnabled
        }

        AppDropDownButton {
            id: rateButton
            objectName: "rateButton"
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight
            Layout.alignment: Qt.AlignVCenter
            text: qsTrId("qml.1x").arg(bar.previewSession.rate)
            sizeToLabels: bar.rateLabels
            expanded: !!rateMenuLoader.item && rateMenuLoader.item.active
            tooltip: qsTrId("qml.playback_speed")
            Accessible.description: qsTrId("qml.open_playback_speed_presets")
            onClicked: bar.toggleMenu(rateMenuLoader, rateButton)
        }

        IconButton {
            id: canvasButton
            objectName: "canvasOptionsButton"
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight
            visible: !bar.exportPageActive
            active: !!canvasMenuLoader.item && canvasMenuLoader.item.active
            popupOpen: !!canvasMenuLoader.item && canvasMenuLoader.item.visible
            iconSource: "../icons/preview-settings.svg"
            filledIconSource: "../icons/preview-settings-fill.svg"
            tooltip: qsTrId("preview.canvas.menu_tooltip")
            Accessible.description: qsTrId("preview.canvas.menu_description")
            onClicked: bar.toggleMenu(canvasMenuLoader, canvasButton)
        }

        IconButton {
            id: detachButton
            objectName: "previewDetachButton"
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight
            visible: !bar.detached
            iconSource: "../icons/preview-detach.svg"
            tooltip: qsTrId("preview.window.detach")
            onClicked: bar.detachRequested()
        }

        IconButton {
            id: dockButton
            objectName: "previewDockButton"
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight
            visible: bar.detached
            iconSource: "../icons/preview-dock.svg"
            tooltip: qsTrId("preview.window.dock")
            onClicked: bar.dockRequested()
        }
    }

    // The menus are made between frames once the workbench has settled, or on their first opening.
    DeferredLoader {
        id: rateMenuLoader
        objectName: "rateMenuLoader"
        sourceComponent: PreviewRateMenu {
            objectName: "rateMenu"
            previewSession: bar.previewSession
        }
    }

    DeferredLoader {
        id: canvasMenuLoader
        objectName: "canvasMenuLoader"
        sourceComponent: PreviewCanvasMenu {
            objectName: "canvasMenu"
            preferences: bar.preferences
            previewSession: bar.previewSession
        }
    }
}
