import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// A clickable row with one label over the shared highlight.
ItemDelegate {
    id: control

    property bool selected: false
    property alias stateColors: chrome.stateColors
    property alias highlightFillsBounds: chrome.fillBounds
    readonly property bool chromeSelected: selected || highlighted
    // The label reads this, never the control's own font, so a derived row
    // can swap the whole font without fighting a grouped font binding.
    property font labelFont: Qt.font({ family: Theme.uiFont, pixelSize: Theme.uiFontSize })
    property int labelRenderType: Text.QtRendering

    leftPadding: Theme.rowPaddingX
    rightPadding: Theme.rowPaddingX
    topPadding: 0
    bottomPadding: 0
    hoverEnabled: true
    implicitHeight: Math.max(Theme.controlMinHeight,
                             implicitContentHeight + 2 * (Theme.chromePadding + Theme.chromeInsetY))

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.labelFont
        renderType: control.labelRenderType
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: !control.enabled ? Theme.colors.text.disabled
                                : (control.chromeSelected || control.hovered || control.visualFocus)
                                  ? Theme.colors.text.active : Theme.colors.text.secondary
    }

    background: HoverChrome {
        id: chrome
        contentHeight: control.implicitContentHeight
        selected: control.chromeSelected
        hovered: control.hovered
        pressed: control.down
        focused: control.visualFocus
    }
}
