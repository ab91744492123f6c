import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.impl
import Vorlane.UI

// The push button of the chart-sharing pages: an optional leading icon, a
// tooltip that doubles as the accessible name, a small minimum width and a
// flat fill of its own.
AppButton {
    id: control

    property url iconSource
    property string tooltip: ""
    readonly property var interactionColors: destructive ? Theme.colors.dangerState
                                           : emphasized ? Theme.colors.accentState
                                           : Theme.colors.buttonState
    readonly property color foregroundColor: !enabled ? Theme.colors.text.disabled
                                           : destructive ? Theme.colors.text.onDanger
                                           : emphasized ? Theme.colors.text.onAccent
                                           : Theme.colors.text.primary
    readonly property bool hasIcon: iconSource.toString() !== ""

    leftPadding: 10
    rightPadding: 10
    implicitWidth: Math.max(Theme.controlMinHeight, implicitContentWidth + 20)

    Accessible.name: tooltip !== "" ? tooltip : text

    contentItem: RowLayout {
        spacing: 6

        IconImage {
            objectName: "buttonIcon"
            visible: control.hasIcon
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            Layout.alignment: Qt.AlignVCenter
            source: control.iconSource
            sourceSize: Theme.iconSourceSize(16, 16)
            color: control.foregroundColor
        }

        Text {
            objectName: "label"
            visible: control.text !== ""
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.foregroundColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        objectName: "buttonBackground"
        y: Theme.chromeInsetY
        width: control.width
        height: Math.max(0, control.height - 2 * Theme.chromeInsetY)
        radius: Theme.controlRadius
        color: Theme.surfaceColor(!control.enabled ? Theme.colors.background.controlDisabled
                                  : control.down ? control.interactionColors.pressed
                                  : control.hovered ? control.interactionColors.hover
                                  : (control.checked || control.selected) ? control.interactionColors.selected
                                  : control.destructive ? Theme.colors.danger.primary
                                  : control.emphasized ? Theme.colors.accent.primary
                                  : Theme.colors.background.control)
        border.width: 1 / Screen.devicePixelRatio
        border.color: control.enabled && (control.filled || control.visualFocus || control.checked || control.selected)
                      ? (control.destructive ? Theme.colors.danger.primary : Theme.colors.accent.primary)
                      : Theme.colors.border.normal
    }

    Tooltip {
        objectName: "tooltip"
        text: control.tooltip
        visible: control.hovered && control.tooltip !== ""
    }
}
