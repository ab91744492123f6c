import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// A switch with a 28 x 16 pill track, by default at the right edge of a
// full-width row; `sectionTitle` makes it read as a group's caption.
Switch {
    id: control

    property bool sectionTitle: false
    property bool indicatorOnRight: true

    Layout.fillWidth: true
    font.family: Theme.uiFont
    font.pixelSize: sectionTitle ? Theme.sectionTitleFontSize : Theme.uiFontSize
    hoverEnabled: true
    padding: 0
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    implicitHeight: Theme.controlMinHeight
    implicitWidth: Math.ceil(leftPadding + rightPadding + track.implicitWidth
                             + (text !== "" ? spacing + labelMetrics.advanceWidth : 0))

    TextMetrics {
        id: labelMetrics
        font: control.font
        text: control.text
    }

    indicator: Rectangle {
        id: track
        objectName: "track"
        implicitWidth: 28
        implicitHeight: 16
        x: control.indicatorOnRight ? control.width - control.rightPadding - width : control.leftPadding
        y: (control.height - height) / 2
        radius: height / 2
        color: Theme.overlayColor(control.checked ? Theme.colors.accent.muted : Theme.colors.toggle.track)
        opacity: control.enabled ? 1 : 0.45

        Rectangle {
            objectName: "knob"
            width: 12
            height: 12
            radius: 6
            y: (parent.height - height) / 2
            x: control.checked ? parent.width - width - 2 : 2
            color: control.checked ? Theme.colors.toggle.checkedKnob : Theme.colors.toggle.knob
            border.width: 1
            border.color: Theme.colors.toggle.knobBorder

            Behavior on x {
                NumberAnimation { duration: 100 }
            }
        }
    }

    contentItem: Text {
        objectName: "label"
        leftPadding: control.indicatorOnRight ? 0 : track.width + control.spacing
        rightPadding: control.indicatorOnRight ? track.width + control.spacing : 0
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        verticalAlignment: Text.AlignVCenter
        color: !control.enabled ? Theme.colors.text.disabled
                                : control.sectionTitle ? Theme.colors.text.section : Theme.colors.text.secondary
    }
}
