import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// A text tab in a rounded hover pill, with an optional accessory (a count
// badge, say) after the label. Always as wide as its content.
TabButton {
    id: control

    property bool compact: false
    property Component accessory: null

    width: implicitWidth
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: compact ? Theme.compactControlHeight : Theme.controlMinHeight
    padding: 0
    leftPadding: compact ? Theme.compactTabContentPadding : 12
    rightPadding: compact ? Theme.compactTabContentPadding : 12
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    font.family: Theme.uiFont
    font.pixelSize: compact ? Theme.compactFontSize : Theme.uiFontSize

    contentItem: RowLayout {
        spacing: 6

        Text {
            objectName: "tabLabel"
            Layout.alignment: Qt.AlignVCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.checked ? Theme.colors.text.active : Theme.colors.text.secondary
            verticalAlignment: Text.AlignVCenter
        }

        Loader {
            objectName: "tabAccessory"
            Layout.alignment: Qt.AlignVCenter
            active: control.accessory !== null
            visible: active
            sourceComponent: control.accessory
        }
    }

    background: HoverChrome {
        objectName: "chrome"
        cornerRadius: control.compact ? Theme.compactControlRadius : Theme.controlRadius
        highlightOutset: 0
        stateColors: Theme.colors.popupState
        contentHeight: Theme.controlHighlightHeight - 2 * Theme.chromePadding
        selected: control.checked
        hovered: control.hovered
        pressed: control.down
        focused: control.visualFocus
    }
}
