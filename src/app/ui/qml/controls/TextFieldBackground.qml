import QtQuick
import Vorlane.UI

// The fill and outline shared by the text field and the text area: an
// accent outline while focused or hovered, a hairline when outlined.
Rectangle {
    id: fill

    required property Item control
    readonly property real hairline: 1 / Screen.devicePixelRatio
    readonly property bool accented: control.enabled && (control.activeFocus || (control.hovered && !control.outlined))

    objectName: "fieldBackground"
    radius: Theme.controlRadius
    color: Theme.overlayColor(control.enabled ? control.backgroundColor : Theme.colors.background.controlDisabled)
    border.width: accented ? Theme.controlBorderWidth : control.outlined ? hairline : 0
    border.color: accented ? Theme.colors.accent.primary
                           : !control.outlined ? "transparent"
                                               : control.enabled && control.hovered ? Theme.colors.border.control
                                                                                    : Theme.colors.border.normal
}
