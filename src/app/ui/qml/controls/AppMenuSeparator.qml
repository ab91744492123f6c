import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// A one-device-pixel line between groups of menu rows; hidden, it takes no
// height.
MenuSeparator {
    id: control

    topPadding: 7
    bottomPadding: 7
    leftPadding: 6
    rightPadding: 6
    height: visible ? implicitHeight : 0

    contentItem: Rectangle {
        implicitWidth: 1
        implicitHeight: 1 / Screen.devicePixelRatio
        color: Theme.separatorColor
    }
}
