import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.UI

// An icon (with an optional label) or a text glyph over the shared highlight;
// its tip doubles as its accessible name.
AbstractButton {
    id: control

    property url iconSource
    property url filledIconSource
    property string label: ""
    property string glyph: ""
    property string tooltip: ""
    property bool active: false
    property bool compact: false
    property int iconWidth: compact ? 14 : 16
    property int iconHeight: compact ? 14 : 16
    property real cornerRadius: compact ? Theme.compactControlRadius : Theme.controlRadius
    property real highlightOutset: 0
    property alias backgroundFillsWidth: chrome.fillWidth
    property var stateColors: Theme.colors.buttonState
    property Item keyForwardTarget: null
    // A popup opened from the button: its tip stays hidden meanwhile, so that
    // it never covers the popup's rows.
    property bool popupOpen: false
    // A press hides the tip until the pointer leaves.
    property bool tipDismissed: false
    readonly property real horizontalInset: chrome.horizontalInset
    readonly property real contentImplicitWidth: glyph !== ""
                                                 ? glyphLabel.implicitWidth
                                                 : iconWidth + (label !== "" ? labelText.implicitWidth + 5 : 0)
    readonly property color defaultGlyphColor: !enabled ? Theme.colors.text.disabled
                                                        : (active || checked || hovered || visualFocus)
                                                          ? Theme.colors.text.active : Theme.colors.text.secondary
    readonly property color glyphColor: defaultGlyphColor

    implicitWidth: compact ? Theme.compactControlHeight
                           : Math.max(Theme.controlMinHeight,
                                      contentImplicitWidth + 2 * (Theme.chromePadding + Theme.chromeInsetX))
    implicitHeight: compact ? Theme.compactControlHeight
                            : Math.max(Theme.controlMinHeight,
                                       (glyph !== "" ? glyphLabel.implicitHeight : iconHeight)
                                       + 2 * (Theme.chromePadding + Theme.chromeInsetY))
    hoverEnabled: true
    onPressedChanged: if (pressed) tipDismissed = true
    onHoveredChanged: if (!hovered) tipDismissed = false

    Accessible.name: tooltip
    Keys.priority: Keys.BeforeItem
    Keys.forwardTo: keyForwardTarget ? [keyForwardTarget] : []

    contentItem: Item {
        Row {
            id: contentRow
            objectName: "contentRow"
            anchors.centerIn: parent
            spacing: 5
            visible: control.glyph === ""

            IconImage {
                objectName: "icon"
                width: control.iconWidth
                height: control.iconHeight
                anchors.verticalCenter: parent.verticalCenter
                source: (control.active || control.checked) && control.filledIconSource.toString() !== ""
                        ? control.filledIconSource : control.iconSource
                sourceSize: Theme.iconSourceSize(control.iconWidth, control.iconHeight)
                color: control.glyphColor
            }

            Text {
                id: labelText
                objectName: "labelText"
                visible: control.label !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: control.label
                textFormat: Text.PlainText
                color: control.glyphColor
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
            }
        }

        Text {
            id: glyphLabel
            objectName: "glyphLabel"
            anchors.centerIn: parent
            visible: control.glyph !== ""
            text: control.glyph
            textFormat: Text.PlainText
            color: control.glyphColor
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize + 2
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    background: HoverChrome {
        id: chrome
        objectName: "chrome"
        cornerRadius: control.cornerRadius
        highlightOutset: control.highlightOutset
        stateColors: control.stateColors
        contentWidth: control.contentImplicitWidth
        contentHeight: Theme.controlHighlightHeight - 2 * Theme.chromePadding
        selected: control.active || control.checked
        hovered: control.hovered
        pressed: control.down
        focused: control.visualFocus
    }

    Tooltip {
        objectName: "tooltip"
        text: control.tooltip
        visible: control.hovered && control.tooltip !== "" && !control.tipDismissed && !control.popupOpen
    }
}
