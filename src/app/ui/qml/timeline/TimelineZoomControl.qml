import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.UI

// The timeline's zoom field: the current preset in percent (its button
// opens the preset menu), a stepper of two arrows, the wheel and the Up and
// Down keys. It keeps no zoom of its own: every step asks the state bridge
// for a preset and the label shows what the bridge reports.
Control {
    id: control

    required property var stateBridge
    readonly property var presets: stateBridge ? stateBridge.zoomPresetValues : []
    readonly property int presetIndex: {
        if (!stateBridge)
            return -1
        const scale = stateBridge.zoomScale
        for (let i = 0; i < presets.length; ++i) {
            if (Math.abs(presets[i] - scale) < 1e-6)
                return i
        }
        return -1
    }
    readonly property real horizontalInset: Theme.chromeInsetX - Theme.chromeHighlightOutset
    readonly property real verticalInset: Theme.chromeInsetY - Theme.chromeHighlightOutset
    readonly property real stepperWidth: Theme.compactControlHeight - 2
    readonly property real strokeWidth: 1 / Screen.devicePixelRatio
    readonly property real bodyWidth: Math.max(54, Math.ceil(labelProbe.implicitWidth + 4 * Theme.chromePadding))
    property real wheelRemainder: 0
    // Made between frames once the workbench has settled, or on the first opening.
    readonly property QtObject menu: zoomMenuLoader.item
    readonly property bool menuActive: !!menu && menu.active

    function closeMenu() {
        if (menu)
            menu.close()
    }

    function stepPresets(steps) {
        if (!enabled || steps === 0)
            return
        const target = Math.max(0, Math.min(presets.length - 1, presetIndex + steps))
        if (target !== presetIndex)
            stateBridge.applyZoomPreset(presets[target])
    }

    function stateFill(pressed, hovered, focused, selected) {
        if (pressed)
            return Theme.overlayColor(Theme.colors.buttonState.pressed)
        if (hovered)
            return Theme.overlayColor(Theme.colors.buttonState.hover)
        if (focused || selected)
            return Theme.overlayColor(Theme.colors.buttonState.selected)
        return "transparent"
    }

    implicitWidth: bodyWidth + stepperWidth + 2 * horizontalInset
    implicitHeight: Theme.controlHighlightHeight + 2 * verticalInset
    enabled: presetIndex >= 0
    font.family: Theme.uiFont
    font.pixelSize: Theme.captionFontSize
    leftPadding: horizontalInset + strokeWidth
    rightPadding: horizontalInset + strokeWidth
    topPadding: verticalInset + strokeWidth
    bottomPadding: verticalInset + strokeWidth

    Keys.onPressed: event => {
        if (event.modifiers !== Qt.NoModifier)
            return
        if (event.key === Qt.Key_Up) {
            control.stepPresets(1)
            event.accepted = true
        } else if (event.key === Qt.Key_Down) {
            control.stepPresets(-1)
            event.accepted = true
        }
    }

    Text {
        id: labelProbe
        visible: false
        font: control.font
        textFormat: Text.PlainText
        text: control.presets.map(value => qsTrId("qml.1").arg(Math.round(value * 100))).join("\n")
    }

    Timer {
        id: wheelReset
        interval: 250
        onTriggered: control.wheelRemainder = 0
    }

    WheelHandler {
        target: null
        acceptedModifiers: Qt.NoModifier
        onWheel: event => {
            const delta = event.angleDelta.y
            if (delta === 0) {
                event.accepted = false
                return
            }
            if (control.wheelRemainder !== 0 && Math.sign(control.wheelRemainder) !== Math.sign(delta))
                control.wheelRemainder = 0
            control.wheelRemainder += delta
            wheelReset.restart()
            const steps = Math.trunc(control.wheelRemainder / 120)
            if (steps !== 0) {
                control.wheelRemainder -= steps * 120
                control.closeMenu()
                control.stepPresets(steps)
            }
            event.accepted = true
        }
    }

    background: Rectangle {
        objectName: "zoomChrome"
        x: control.horizontalInset
        y: control.verticalInset
        width: control.width - 2 * control.horizontalInset
        height: control.height - 2 * control.verticalInset
        radius: Theme.controlRadius
        color: Theme.surfaceColor(Theme.colors.background.elevated)
        border.width: control.strokeWidth
        border.color: Theme.floatingBorderColor
        antialiasing: true
    }

    component ArrowButton: AbstractButton {
        id: arrow

        required property bool increase
        readonly property real cornerRadius: Theme.controlRadius - control.strokeWidth

        x: valueButton.width + control.strokeWidth
        y: increase ? 0 : parent.height / 2
        width: parent.width - x
        height: parent.height / 2
        enabled: increase ? control.presetIndex >= 0 && control.presetIndex < control.presets.length - 1
                          : control.presetIndex > 0
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.name: increase ? qsTrId("qml.zoom_in") : qsTrId("qml.zoom_out")
        onClicked: {
            control.closeMenu()
            control.stepPresets(increase ? 1 : -1)
        }

        background: Item {
            clip: true
            // Only the outer corner is rounded: the other three lie outside the clip.
            Rectangle {
                x: -arrow.cornerRadius
                y: arrow.increase ? 0 : -arrow.cornerRadius
                width: parent.width + arrow.cornerRadius
                height: parent.height + arrow.cornerRadius
                radius: arrow.cornerRadius
                color: !arrow.enabled ? "transparent"
                                      : control.stateFill(arrow.down, arrow.hovered, arrow.visualFocus, false)
            }
        }

        contentItem: Item {
            IconImage {
                objectName: arrow.increase ? "timelineZoomIncreaseIcon" : "timelineZoomDecreaseIcon"
                x: (parent.width - width) / 2
                y: (parent.height - height) / 2
                width: 10
                height: 10
                rotation: arrow.increase ? 180 : 0
                source: "../icons/chevron-down.svg"
                sourceSize: Theme.iconSourceSize(10, 10)
                color: !arrow.enabled ? Theme.colors.text.disabled
                                      : (arrow.hovered || arrow.visualFocus) ? Theme.colors.text.active
                                                                            : Theme.colors.text.secondary
            }
        }

        Tooltip {
            text: arrow.increase ? qsTrId("qml.zoom_in") : qsTrId("qml.zoom_out")
            visible: arrow.hovered
        }
    }

    contentItem: Item {
        AbstractButton {
            id: valueButton
            objectName: "timelineZoomValueButton"
            width: parent.width - control.stepperWidth
            height: parent.height
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.name: qsTrId("qml.timeline_zoom")
            Accessible.description: qsTrId("qml.open_timeline_zoom_presets")
            onClicked: {
                const menu = zoomMenuLoader.ensure()
                if (menu.active)
                    menu.close()
                else
                    menu.openAt(control)
            }

            background: Item {
                clip: true
                Rectangle {
                    readonly property real cornerRadius: Theme.controlRadius - control.strokeWidth
                    width: parent.width + cornerRadius
                    height: parent.height
                    radius: cornerRadius
                    color: control.stateFill(valueButton.down, valueButton.hovered, valueButton.visualFocus,
                                             control.menuActive)
                }
            }

            contentItem: Text {
                objectName: "timelineZoomLabel"
                text: qsTrId("qml.1").arg(control.stateBridge ? Math.round(control.stateBridge.zoomScale * 100) : 50)
                textFormat: Text.PlainText
                font: control.font
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: !control.enabled ? Theme.colors.text.disabled
                       : (valueButton.hovered || valueButton.visualFocus || control.menuActive)
                         ? Theme.colors.text.active : Theme.colors.text.primary
            }

            Tooltip {
                text: qsTrId("qml.timeline_zoom")
                visible: valueButton.hovered
            }
        }

        Rectangle {
            objectName: "stepperDivider"
            x: valueButton.width
            width: control.strokeWidth
            height: parent.height
            color: Theme.floatingBorderColor
        }

        Rectangle {
            objectName: "stepperMidline"
            x: valueButton.width + Theme.chromePadding
            y: (parent.height - height) / 2
            width: control.stepperWidth - 2 * Theme.chromePadding
            height: control.strokeWidth
            color: Theme.floatingBorderColor
        }

        ArrowButton {
            objectName: "timelineZoomIncreaseButton"
            increase: true
        }

        ArrowButton {
            objectName: "timelineZoomDecreaseButton"
            increase: false
        }
    }

    DeferredLoader {
        id: zoomMenuLoader
        objectName: "timelineZoomMenuLoader"
        sourceComponent: TimelineZoomMenu {
            objectName: "timelineZoomMenu"
            stateBridge: control.stateBridge
        }
    }
}
