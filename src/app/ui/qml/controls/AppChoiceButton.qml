import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// A checkable text button for one choice of a group, optionally led by a
// difficulty swatch.
ToolButton {
    id: control

    property int difficultyId: 0

    checkable: true
    padding: 0
    leftPadding: 12
    rightPadding: 12
    implicitWidth: implicitContentWidth + 24
    implicitHeight: Theme.controlMinHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    font.family: Theme.uiFont
    font.pixelSize: Theme.uiFontSize

    contentItem: RowLayout {
        spacing: 6

        DifficultySwatch {
            objectName: "swatch"
            visible: control.difficultyId > 0
            difficultyId: control.difficultyId
            Layout.alignment: Qt.AlignVCenter
        }

        Text {
            id: label
            objectName: "label"
            Layout.alignment: Qt.AlignVCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.checked ? Theme.colors.text.active : Theme.colors.text.secondary
        }
    }

    background: HoverChrome {
        objectName: "chrome"
        highlightOutset: 0
        stateColors: Theme.colors.popupState
        contentHeight: 18
        selected: control.checked
        hovered: control.hovered
        pressed: control.down
        focused: control.visualFocus
    }
}
