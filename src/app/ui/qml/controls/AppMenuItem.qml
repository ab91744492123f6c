import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Vorlane.UI

// A menu row: optional difficulty swatch, label, key text, check mark or
// submenu arrow over the shared highlight. A hidden row takes no height.
// What a row does not show costs little: the swatch is made only for a
// difficulty, the icons are read only while shown, the highlight the first
// time the row shows one, the tool tip the first time a row with tip text is
// hovered.
T.MenuItem {
    id: control

    property bool compact: false
    property string tooltip: ""
    property string shortcutText: ""
    property int difficultyId: 0
    readonly property string shownShortcutText: shortcutText !== "" ? shortcutText
                                                 : action && action.shortcutText !== undefined && action.shortcutText
                                                   ? String(action.shortcutText) : ""
    readonly property real chromeWidth: leftPadding + rightPadding + (checkable ? 14 + 10 : 0)
                                        + (difficultyId > 0 ? Theme.difficultySwatchSize + 10 : 0)
    readonly property color labelColor: !enabled ? Theme.colors.text.disabled
                                                 : (hovered || (highlighted && visualFocus) || checked)
                                                   ? Theme.colors.text.active : Theme.colors.text.secondary
    readonly property bool rightToLeft: mirrored
    readonly property bool tipWanted: hovered && tooltip !== ""
    // The row's tool tip, once made.
    property T.ToolTip tooltipPopup: null

    onTipWantedChanged: {
        if (!tipWanted || tooltipPopup)
            return
        tooltipPopup = Qt.createComponent("Tooltip.qml").createObject(control, {
            objectName: "menuItemTooltip",
            besideParent: true,
            // Past the menu's own padding, so it never covers the menu.
            sideGap: Qt.binding(function() { return Theme.menuPadding + 6 }),
            text: Qt.binding(function() { return control.tooltip }),
            visible: Qt.binding(function() { return control.tipWanted })
        })
    }

    hoverEnabled: true
    implicitHeight: compact ? Theme.compactControlHeight : Theme.menuRowHeight
    height: visible ? implicitHeight : 0
    // Each part is rounded up on its own: the row layout hands out whole
    // pixels, and a label short of its width by a fraction is elided.
    implicitWidth: Math.ceil(chromeWidth) + Math.ceil(Math.max(labelMetrics.advanceWidth, label.implicitWidth))
                   + (shownShortcutText !== "" ? Math.ceil(keyText.implicitWidth) + 10 : 0)
    topPadding: 3
    bottomPadding: 3
    leftPadding: subMenu && rightToLeft ? 40 : 12
    rightPadding: subMenu && !rightToLeft ? 40 : 16
    font.family: Theme.uiFont
    font.pixelSize: compact ? Theme.compactFontSize : Theme.uiFontSize

    TextMetrics {
        id: labelMetrics
        font: control.font
        text: control.text
    }

    contentItem: RowLayout {
        spacing: 10

        Loader {
            active: control.difficultyId > 0
            visible: active
            Layout.alignment: Qt.AlignVCenter
            sourceComponent: DifficultySwatch {
                difficultyId: control.difficultyId
            }
        }

        MnemonicLabel {
            id: label
            objectName: "menuItemLabel"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: control.text
            mnemonicVisible: true
            font: control.font
            color: control.labelColor
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }

        Text {
            id: keyText
            objectName: "menuItemShortcut"
            visible: control.shownShortcutText !== ""
            Layout.alignment: Qt.AlignVCenter
            Layout.minimumWidth: implicitWidth
            text: control.shownShortcutText
            textFormat: Text.PlainText
            font: control.font
            color: Theme.colors.text.disabled
            opacity: control.enabled ? 1 : 0.55
        }

        Item {
            visible: control.checkable
            Layout.preferredWidth: 14
        }
    }

    indicator: IconImage {
        objectName: "menuItemCheck"
        x: control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 14
        height: 14
        visible: control.checkable && control.checked
        source: control.checkable && control.checked ? "../icons/check.svg" : ""
        sourceSize: Theme.iconSourceSize(14, 14)
        color: control.enabled ? Theme.colors.text.active : Theme.colors.text.disabled
    }

    arrow: IconImage {
        objectName: "menuItemArrow"
        x: control.rightToLeft ? 16 : control.width - width - 16
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 14
        height: 14
        visible: !!control.subMenu
        mirror: control.rightToLeft
        source: control.subMenu ? "../icons/chevron-right.svg" : ""
        sourceSize: Theme.iconSourceSize(14, 14)
        color: control.enabled ? Theme.colors.text.active : Theme.colors.text.disabled
    }

    // The highlight, made the first time the row shows one, then kept.
    property bool chromeMade: false
    readonly property bool chromeShown: hovered || highlighted || down || checked || visualFocus
    onChromeShownChanged: if (chromeShown) chromeMade = true

    background: Loader {
        active: control.chromeMade || control.chromeShown
        sourceComponent: HoverChrome {
            objectName: "chrome"
            fillBounds: true
            highlightOutset: 0
            cornerRadius: control.compact ? Theme.compactControlRadius : Theme.controlRadius
            stateColors: Theme.colors.popupState
            selected: control.checked
            hovered: control.hovered || (control.highlighted && control.visualFocus)
            pressed: control.down
            focused: control.visualFocus
        }
    }
}
