import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.UI

// How the preview stage draws the chart: normal rendering or muri analysis,
// and the current mode's extras (the smooth-slide switch, or the analysis
// parameters). A sticky popup: choices leave it open. It keeps no state of
// its own; every value is read from the preview view model and every choice
// is sent back to it.
AppStickyPopup {
    id: menu

    required property var previewSession

    component ModeRow: ChromeRow {
        id: row

        required property string label
        required property bool active

        stateColors: Theme.colors.popupState
        selected: active
        implicitHeight: Theme.menuRowHeight
        leftPadding: 12
        rightPadding: 16
        implicitWidth: Math.ceil(14 + 10 + labelMetrics.advanceWidth + leftPadding + rightPadding)
        checkable: true
        checked: active
        text: label
        Accessible.name: label

        TextMetrics {
            id: labelMetrics
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
            text: row.label
        }

        contentItem: Item {
            Text {
                objectName: "modeLabel"
                anchors.left: parent.left
                anchors.right: checkMark.left
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: row.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
                color: !row.enabled ? Theme.colors.text.disabled
                                    : (row.active || row.hovered || row.down) ? Theme.colors.text.active
                                                                              : Theme.colors.text.secondary
            }

            IconImage {
                id: checkMark
                objectName: "modeCheck"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                visible: row.active
                source: "../icons/check.svg"
                sourceSize: Theme.iconSourceSize(14, 14)
                color: Theme.colors.text.active
            }
        }
    }

    component ParameterRow: Column {
        id: parameter

        required property string title
        required property string valueText
        required property real from
        required property real to
        required property real stepSize
        required property real value

        signal edited(int newValue)

        function resync() {
            if (!parameterSlider.pressed)
                parameterSlider.value = value
        }

        height: Theme.menuParameterRowHeight
        spacing: 0
        topPadding: 4
        bottomPadding: 4

        Item {
            width: parameter.width
            implicitWidth: titleMetrics.advanceWidth + 8 + valueMetrics.advanceWidth
            implicitHeight: Theme.menuRowHeight
            height: implicitHeight

            TextMetrics {
                id: titleMetrics
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
                text: parameter.title
            }
            TextMetrics {
                id: valueMetrics
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
                text: parameter.valueText
            }

            Text {
                objectName: "parameterTitle"
                anchors.left: parent.left
                anchors.right: valueLabel.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: parameter.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
                color: Theme.colors.text.primary
            }
            Text {
                id: valueLabel
                objectName: "parameterValue"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: parameter.valueText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
                color: Theme.colors.text.secondary
            }
        }

        AppSlider {
            id: parameterSlider
            objectName: "parameterSlider"
            width: parameter.width
            implicitWidth: 160
            implicitHeight: Theme.menuRowHeight
            from: parameter.from
            to: parameter.to
            stepSize: parameter.stepSize
            snapMode: Slider.SnapAlways
            value: parameter.value
            onMoved: parameter.edited(Math.round(value))
        }
    }

    Column {
        id: content
        spacing: 0
        width: menu.availableWidth

        ModeRow {
            objectName: "normalRenderingRow"
            width: content.width
            label: qsTrId("qml.normal_rendering")
            active: !menu.previewSession.muriCheckEnabled
            onClicked: menu.previewSession.setMuriCheckEnabled(false)
        }

        ModeRow {
            objectName: "muriAnalysisRow"
            width: content.width
            label: qsTrId("qml.muri_analysis")
            active: !!menu.previewSession.muriCheckEnabled
            onClicked: menu.previewSession.setMuriCheckEnabled(true)
        }

        Item {
            objectName: "modeSeparator"
            width: content.width
            implicitHeight: 15
            height: implicitHeight

            Rectangle {
                objectName: "modeSeparatorLine"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                height: 1 / Screen.devicePixelRatio
                color: Theme.separatorColor
            }
        }

        AppSwitch {
            id: smoothSwitch
            objectName: "smoothSwitch"
            visible: !menu.previewSession.muriCheckEnabled
            width: content.width
            leftPadding: 12
            rightPadding: 16
            text: qsTrId("qml.smooth_star_clear_animation")
            checked: !!menu.previewSession.smoothStarErase
            onToggled: {
                if (checked !== !!menu.previewSession.smoothStarErase)
                    menu.previewSession.setSmoothStarErase(checked)
            }
        }

        Column {
            id: muriParameters
            objectName: "muriParameters"

            readonly property var ranges: menu.previewSession.muriParameterRanges
            readonly property real rowContentWidth: Math.max(0, width - leftPadding - rightPadding)

            visible: !!menu.previewSession.muriCheckEnabled
            width: content.width
            spacing: 0
            leftPadding: 12
            rightPadding: 16
            topPadding: 0
            bottomPadding: 0

            ParameterRow {
                id: handRow
                objectName: "handRadiusRow"
                width: muriParameters.rowContentWidth
                title: qsTrId("qml.hand_radius")
                valueText: qsTrId("qml.1").arg(Math.round(menu.previewSession.muriHandRadiusPx * 100
                                                          / muriParameters.ranges.handRadiusDefault))
                from: muriParameters.ranges.handRadiusMin
                to: muriParameters.ranges.handRadiusMax
                stepSize: muriParameters.ranges.handRadiusStep
                value: menu.previewSession.muriHandRadiusPx
                onEdited: newValue => menu.previewSession.setMuriHandRadiusPx(newValue)
            }

            ParameterRow {
                id: tapRow
                objectName: "tapOnSlideRow"
                width: muriParameters.rowContentWidth
                title: qsTrId("validation.tap_on_slide_threshold")
                valueText: qsTrId("qml.milliseconds_value").arg(menu.previewSession.muriTapOnSlideThresholdMs)
                from: muriParameters.ranges.tapOnSlideThresholdMin
                to: muriParameters.ranges.tapOnSlideThresholdMax
                stepSize: muriParameters.ranges.tapOnSlideThresholdStep
                value: menu.previewSession.muriTapOnSlideThresholdMs
                onEdited: newValue => menu.previewSession.setMuriTapOnSlideThresholdMs(newValue)
            }
        }
    }

    Connections {
        target: menu.previewSession
        ignoreUnknownSignals: true
        function onRenderModeChanged() {
            if (smoothSwitch.checked !== !!menu.previewSession.smoothStarErase)
                smoothSwitch.checked = !!menu.previewSession.smoothStarErase
        }
        function onMuriParametersChanged() {
            handRow.resync()
            tapRow.resync()
        }
    }
}
