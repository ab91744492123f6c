import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.Compat as Compat
import Vorlane.UI

// A small floating capsule button on a sidebar's edge. Presses and wheel
// turns on it never reach what lies beneath, even while it is disabled.
Item {
    id: pill

    property url iconSource
    property int iconSize: 13
    property string tooltip: ""
    property string accessibleName: tooltip
    property string buttonObjectName: ""
    property bool interactive: true
    readonly property alias hovered: button.hovered
    readonly property alias pressed: button.down
    readonly property alias visualFocus: button.visualFocus

    signal clicked()

    implicitWidth: 22
    implicitHeight: 44

    MouseArea {
        objectName: "inputBlocker"
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
        onPressed: mouse => mouse.accepted = true
        onWheel: wheel => wheel.accepted = true
    }

    Compat.RectangularShadow {
        anchors.fill: button
        visible: button.visible
        radius: button.width / 2
        blur: 12
        offset: Qt.vector2d(0, 2)
        color: Qt.rgba(0, 0, 0, Theme.darkTheme ? 0.36 : 0.14)
    }

    AbstractButton {
        id: button
        objectName: pill.buttonObjectName
        anchors.fill: parent
        hoverEnabled: true
        enabled: pill.interactive
        Accessible.name: pill.accessibleName
        onClicked: pill.clicked()

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }

        background: Rectangle {
            objectName: "pillBackground"
            radius: width / 2
            color: Theme.overlayColor(button.down ? Theme.colors.buttonState.pressed
                                                  : button.hovered ? Theme.colors.buttonState.hover
                                                                   : Theme.colors.background.elevated)
            border.width: button.visualFocus ? Theme.controlBorderWidth : 1 / Screen.devicePixelRatio
            border.color: button.visualFocus ? Theme.colors.accent.focus : Theme.colors.border.control
        }

        contentItem: Item {
            IconImage {
                objectName: "pillIcon"
                anchors.centerIn: parent
                width: pill.iconSize
                height: pill.iconSize
                source: pill.iconSource
                sourceSize: Theme.iconSourceSize(pill.iconSize, pill.iconSize)
                color: button.hovered || button.visualFocus ? Theme.colors.text.active
                                                            : Theme.colors.text.secondary
            }
        }

        Tooltip {
            text: pill.tooltip
            visible: button.hovered && pill.tooltip !== ""
        }
    }
}
