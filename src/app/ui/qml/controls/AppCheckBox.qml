import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.UI

// A check box with its label at the left and its box at the right edge; on
// and partly on show in the muted accent.
CheckBox {
    id: control

    property bool compact: false
    readonly property int boxSize: compact ? 13 : 15

    spacing: compact ? 4 : 6
    font.family: Theme.uiFont
    font.pixelSize: compact ? Theme.compactFontSize : Theme.secondaryFontSize
    padding: 0
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    implicitHeight: 24
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    indicator: Item {
        objectName: "indicator"
        implicitWidth: control.boxSize
        implicitHeight: control.boxSize
        x: control.width - control.rightPadding - width
        y: (control.height - height) / 2

        Rectangle {
            objectName: "box"
            anchors.fill: parent
            radius: Theme.smallControlRadius
            border.width: 1
            color: Theme.overlayColor(control.checkState !== Qt.Unchecked ? Theme.colors.accent.muted : "transparent")
            border.color: control.checkState !== Qt.Unchecked ? Theme.colors.accent.muted
                                                              : control.hovered ? Theme.colors.text.secondary
                                                                                : Theme.colors.toggle.border
        }

        IconImage {
            objectName: "checkMark"
            anchors.centerIn: parent
            width: control.compact ? 9 : 11
            height: width
            source: "qrc:/icons/checkmark.svg"
            sourceSize: Theme.iconSourceSize(width, height)
            color: Theme.colors.toggle.checkedKnob
            visible: control.checkState === Qt.Checked
        }

        Rectangle {
            objectName: "dash"
            anchors.centerIn: parent
            width: control.compact ? 6 : 8
            height: 2
            radius: 1
            color: Theme.colors.toggle.checkedKnob
            visible: control.checkState === Qt.PartiallyChecked
        }

        Rectangle {
            objectName: "focusRing"
            anchors.fill: parent
            anchors.margins: -2
            radius: Theme.smallControlRadius + 2
            color: "transparent"
            border.width: 1
            border.color: Theme.colors.accent.focus
            visible: control.visualFocus
        }
    }

    contentItem: Text {
        objectName: "label"
        rightPadding: control.boxSize + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? Theme.colors.text.primary : Theme.colors.text.disabled
        verticalAlignment: Text.AlignVCenter
    }
}
