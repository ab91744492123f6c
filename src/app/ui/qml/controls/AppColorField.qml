import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// One colour: a text field that takes the colour as text and a swatch that
// opens a picker (saturation/value square, hue strip, presets). Typed text
// is reported as typed when the edit finishes; the picker reports #RRGGBB
// continuously while the user drags in it.
RowLayout {
    id: field

    property string color: "#FFFFFF"
    property var presets: ["#FFFFFF", "#000000", "#808080", "#FF4D6D", "#FF9F1C", "#FFD60A", "#4CD964", "#2EC4F0",
        "#3D7BFF", "#A259FF"]
    readonly property alias picker: picker

    signal edited(string color)

    function normalized(value) {
        const c = typeof value === "string" ? Qt.color(value) : value
        return String(c).toUpperCase()
    }

    spacing: 6
    Layout.fillWidth: true

    onColorChanged: hexField.text = color
    Component.onCompleted: hexField.text = color

    AppTextField {
        id: hexField
        objectName: "colorFieldText"
        Layout.fillWidth: true
        onEditingFinished: field.edited(text)
    }

    AbstractButton {
        id: swatch
        objectName: "colorFieldSwatch"
        implicitWidth: 22
        implicitHeight: 22
        hoverEnabled: true
        Accessible.name: qsTrId("color_picker.open")
        onClicked: {
            if (picker.active)
                picker.close()
            else
                picker.openFor(swatch)
        }

        background: Rectangle {
            radius: Theme.controlRadius
            color: field.color
            border.width: Theme.controlBorderWidth
            border.color: swatch.hovered || picker.visible ? Theme.colors.accent.primary : Theme.colors.border.control
        }

        Tooltip {
            text: qsTrId("color_picker.open")
            visible: swatch.hovered && !picker.visible
        }
    }

    AppStickyPopup {
        id: picker
        objectName: "colorPicker"

        readonly property int areaWidth: 200
        readonly property real minimumVisible: 0.2
        property real hue: 0
        property real saturation: 0
        property real value: 1

        function takeColour(text) {
            const c = Qt.color(text)
            if (c.hsvHue >= 0)
                hue = c.hsvHue
            saturation = c.hsvSaturation
            value = c.hsvValue
        }

        function openFor(anchor) {
            takeColour(field.color)
            // Measured in the popup layer, which the interface zoom scales.
            const layer = popupLayer
            const below = layer ? anchor.mapToItem(layer, 0, anchor.height).y : 0
            openAbove = !!layer && placer.room.height > 0 && below + implicitHeight > placer.room.height - placer.margin
            openAt(anchor)
        }

        function emitPicked() {
            field.edited(field.normalized(Qt.hsva(hue, saturation, value, 1)))
        }

        function pickInSquare(x, y) {
            saturation = Math.max(0, Math.min(1, x / svArea.width))
            value = 1 - Math.max(0, Math.min(1, y / svArea.height))
            emitPicked()
        }

        function pickOnStrip(x) {
            hue = Math.max(0, Math.min(0.9999, x / hueStrip.width))
            if (saturation < minimumVisible)
                saturation = 1
            if (value < minimumVisible)
                value = 1
            emitPicked()
        }

        padding: 10

        Column {
            spacing: 8

            Rectangle {
                id: svArea
                objectName: "svArea"
                implicitWidth: picker.areaWidth
                implicitHeight: 140
                width: implicitWidth
                height: implicitHeight
                radius: Theme.controlRadius
                color: Qt.hsva(picker.hue, 1, 1, 1)

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.controlRadius
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: "#FFFFFFFF" }
                        GradientStop { position: 1; color: "#00FFFFFF" }
                    }
                }

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.controlRadius
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#00000000" }
                        GradientStop { position: 1; color: "#FF000000" }
                    }
                    border.width: 1 / Screen.devicePixelRatio
                    border.color: Theme.colors.border.control
                }

                Rectangle {
                    objectName: "svMarker"
                    width: 12
                    height: 12
                    radius: 6
                    x: picker.saturation * svArea.width - width / 2
                    y: (1 - picker.value) * svArea.height - height / 2
                    color: "transparent"
                    border.width: 2
                    border.color: picker.value > 0.5 && picker.saturation < 0.5 ? "#000000" : "#FFFFFF"
                }

                MouseArea {
                    objectName: "svMouseArea"
                    anchors.fill: parent
                    preventStealing: true
                    onPressed: mouse => picker.pickInSquare(mouse.x, mouse.y)
                    onPositionChanged: mouse => {
                        if (pressed)
                            picker.pickInSquare(mouse.x, mouse.y)
                    }
                }
            }

            Rectangle {
                id: hueStrip
                objectName: "hueStrip"
                implicitWidth: picker.areaWidth
                implicitHeight: 12
                width: implicitWidth
                height: implicitHeight
                radius: 6
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0 / 6; color: "#FF0000" }
                    GradientStop { position: 1 / 6; color: "#FFFF00" }
                    GradientStop { position: 2 / 6; color: "#00FF00" }
                    GradientStop { position: 3 / 6; color: "#00FFFF" }
                    GradientStop { position: 4 / 6; color: "#0000FF" }
                    GradientStop { position: 5 / 6; color: "#FF00FF" }
                    GradientStop { position: 6 / 6; color: "#FF0000" }
                }

                Rectangle {
                    objectName: "hueMarker"
                    width: 6
                    height: hueStrip.height + 4
                    radius: 3
                    x: picker.hue * hueStrip.width - width / 2
                    y: (hueStrip.height - height) / 2
                    color: "#FFFFFF"
                    border.width: 1
                    border.color: "#80000000"
                }

                MouseArea {
                    objectName: "hueMouseArea"
                    anchors.fill: parent
                    anchors.topMargin: -4
                    anchors.bottomMargin: -4
                    preventStealing: true
                    onPressed: mouse => picker.pickOnStrip(mouse.x)
                    onPositionChanged: mouse => {
                        if (pressed)
                            picker.pickOnStrip(mouse.x)
                    }
                }
            }

            // The row spans exactly the square's width; the item keeps the
            // popup's measure free of the spacing's rounding.
            Item {
                implicitWidth: picker.areaWidth
                implicitHeight: 16

                Row {
                    objectName: "presetRow"
                    width: picker.areaWidth
                    spacing: (picker.areaWidth - field.presets.length * 16) / Math.max(1, field.presets.length - 1)

                    Repeater {
                        model: field.presets

                        AbstractButton {
                            id: preset
                            required property string modelData
                            objectName: "preset-" + modelData
                            implicitWidth: 16
                            implicitHeight: 16
                            hoverEnabled: true
                            Accessible.name: modelData
                            onClicked: {
                                picker.takeColour(modelData)
                                field.edited(field.normalized(modelData))
                            }

                            background: Rectangle {
                                radius: Theme.controlRadius
                                color: preset.modelData
                                border.width: preset.hovered ? Theme.controlBorderWidth : 1 / Screen.devicePixelRatio
                                border.color: preset.hovered ? Theme.colors.accent.primary : Theme.colors.border.control
                            }
                        }
                    }
                }
            }
        }
    }
}
