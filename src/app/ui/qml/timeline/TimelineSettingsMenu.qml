pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The timeline's settings popup: waveform and grid-line brightness, and
// following the editor's chart-source position. Sticky: it stays open while
// the sliders move. Every control mirrors the state bridge and only asks it
// (or the timeline view model) for changes.
AppStickyPopup {
    id: menu

    required property var stateBridge
    required property var timelineSession
    readonly property int brightnessPercentMin: 20
    readonly property int brightnessPercentMax: 200
    readonly property int brightnessPercentStep: 5

    function percentFromBrightness(value) {
        const steps = Math.floor(value * 100 / brightnessPercentStep + 0.5)
        return Math.max(brightnessPercentMin, Math.min(brightnessPercentMax, steps * brightnessPercentStep))
    }

    openAbove: true

    component ParameterItem: Item {
        id: row

        required property string text
        required property string valueText
        required property real from
        required property real to
        required property real stepSize
        required property real value
        readonly property alias slider: slider

        signal edited(real value)

        implicitHeight: Theme.menuParameterRowHeight
        implicitWidth: Math.max(188, 12 + titleMetrics.advanceWidth + 8 + valueMetrics.advanceWidth + 16)

        onValueChanged: if (!slider.pressed) slider.value = row.value

        TextMetrics {
            id: titleMetrics
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
            text: row.text
        }

        TextMetrics {
            id: valueMetrics
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
            text: row.valueText
        }

        Column {
            x: 12
            y: 4
            width: Math.max(0, row.width - 12 - 16)

            Item {
                width: parent.width
                height: Theme.menuRowHeight

                Text {
                    objectName: "parameterTitle"
                    anchors.left: parent.left
                    anchors.right: valueLabel.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.text.primary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                }

                Text {
                    id: valueLabel
                    objectName: "parameterValue"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.valueText
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignRight
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                }
            }

            AppSlider {
                id: slider
                objectName: "parameterSlider"
                width: parent.width
                height: Theme.menuRowHeight
                from: row.from
                to: row.to
                stepSize: row.stepSize
                snapMode: Slider.SnapAlways
                value: row.value
                Accessible.name: row.text
                onMoved: row.edited(value)
                onPressedChanged: if (!pressed) value = row.value
            }
        }
    }

    contentItem: Column {
        ParameterItem {
            objectName: "waveformBrightnessRow"
            width: parent.width
            text: qsTrId("shell.timeline_waveform_brightness")
            valueText: qsTrId("qml.1").arg(Math.round((menu.stateBridge ? menu.stateBridge.waveformBrightness : 0.5) * 100))
            from: menu.brightnessPercentMin
            to: menu.brightnessPercentMax
            stepSize: menu.brightnessPercentStep
            value: menu.percentFromBrightness(menu.stateBridge ? menu.stateBridge.waveformBrightness : 0.5)
            onEdited: value => {
                if (menu.stateBridge)
                    menu.stateBridge.waveformBrightness = value / 100
            }
        }

        ParameterItem {
            objectName: "measureLineBrightnessRow"
            width: parent.width
            text: qsTrId("shell.timeline_measure_line_brightness")
            valueText: qsTrId("qml.1").arg(Math.round((menu.stateBridge ? menu.stateBridge.measureLineBrightness : 1.0) * 100))
            from: menu.brightnessPercentMin
            to: menu.brightnessPercentMax
            stepSize: menu.brightnessPercentStep
            value: menu.percentFromBrightness(menu.stateBridge ? menu.stateBridge.measureLineBrightness : 1.0)
            onEdited: value => {
                if (menu.stateBridge)
                    menu.stateBridge.measureLineBrightness = value / 100
            }
        }

        AppMenuSeparator {
            width: parent.width
        }

        AppSwitch {
            id: followSwitch
            objectName: "followCodeSwitch"
            width: parent.width
            height: Theme.menuRowHeight
            leftPadding: 12
            rightPadding: 16
            text: menu.timelineSession ? menu.timelineSession.followCodeLabel : ""
            checked: !!menu.stateBridge && menu.stateBridge.followPreviewEnabled
            Accessible.description: qsTrId("qml.follow_current_chart_source_position")
            onToggled: {
                if (menu.stateBridge && checked !== menu.stateBridge.followPreviewEnabled)
                    menu.timelineSession.followPreviewToggled(checked)
                checked = !!menu.stateBridge && menu.stateBridge.followPreviewEnabled
            }

            Connections {
                target: menu.stateBridge
                function onFollowPreviewEnabledChanged() {
                    followSwitch.checked = menu.stateBridge.followPreviewEnabled
                }
            }
        }
    }
}
