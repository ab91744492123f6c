import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The push button of dialogs and pages; `emphasized` gives the accent fill,
// `destructive` the danger fill (and wins).
Button {
    id: control

    property bool emphasized: false
    property bool destructive: false
    property bool selected: false
    property alias backgroundFillsWidth: chrome.fillWidth
    readonly property bool filled: emphasized || destructive

    font.family: Theme.uiFont
    font.pixelSize: Theme.uiFontSize
    font.weight: filled ? Font.DemiBold : Font.Normal
    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    implicitHeight: Theme.controlMinHeight
    implicitWidth: Math.max(92, label.implicitWidth + 24)
    Layout.preferredHeight: implicitHeight
    Layout.maximumHeight: implicitHeight
    hoverEnabled: true

    contentItem: Text {
        id: label
        objectName: "label"
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: !control.enabled ? Theme.colors.text.disabled
                                : control.destructive ? Theme.colors.text.onDanger
                                                      : control.emphasized ? Theme.colors.text.onAccent
                                                                           : Theme.colors.text.primary
    }

    background: HoverChrome {
        id: chrome
        objectName: "chrome"
        baseColor: !control.enabled ? Theme.colors.background.elevated
                                    : control.destructive ? Theme.colors.danger.primary
                                                          : control.emphasized ? Theme.colors.accent.primary
                                                                               : Theme.colors.background.elevated
        stateColors: control.destructive ? Theme.colors.dangerState
                                         : control.emphasized ? Theme.colors.accentState : Theme.colors.buttonState
        selected: control.selected || control.checked
        hovered: control.hovered
        pressed: control.down
        focused: control.visualFocus
    }
}
