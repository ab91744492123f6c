import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Controls.impl
import Vorlane.UI

// The drop-down choice: drawn like the text fields, with a chevron; its list
// opens in a drop-down panel of rows, each option optionally in its own font,
// below the box or, without room there, above it.
// Built on the template: every part the style would make is replaced here.
T.ComboBox {
    id: control

    property bool compact: false
    property color backgroundColor: Theme.colors.background.elevated
    property bool outlined: false
    property string fontFamilyRole: ""
    readonly property int optionRenderType: fontFamilyRole !== "" ? Text.NativeRendering : Text.QtRendering
    readonly property FontMetrics optionMetrics: FontMetrics {}

    function optionRecord(index) {
        if (!model || index < 0 || index >= count)
            return undefined
        if (Array.isArray(model))
            return model[index]
        if (typeof model.get === "function")
            return model.get(index)
        return undefined
    }

    function optionFamily(index) {
        if (fontFamilyRole !== "") {
            const record = optionRecord(index)
            const family = record ? record[fontFamilyRole] : undefined
            if (typeof family === "string" && family !== "")
                return family
        }
        return Theme.uiFont
    }

    function optionFont(index) {
        if (fontFamilyRole === "")
            return font
        return Qt.font({ family: optionFamily(index), pixelSize: font.pixelSize, weight: font.weight })
    }

    function measureOptions() {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            optionMetrics.font = optionFont(i)
            widest = Math.max(widest, optionMetrics.advanceWidth(textAt(i)))
        }
        listPanel.optionWidth = Math.ceil(widest) + 2 * Theme.rowPaddingX
    }

    font.family: optionFamily(currentIndex)
    font.pixelSize: compact ? Theme.secondaryFontSize : Theme.uiFontSize
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Theme.controlMinHeight
    Layout.preferredHeight: implicitHeight
    Layout.maximumHeight: implicitHeight
    leftPadding: 10
    rightPadding: 28
    topInset: Theme.chromeInsetY
    bottomInset: Theme.chromeInsetY
    hoverEnabled: true

    contentItem: Text {
        objectName: "comboText"
        leftPadding: 0
        rightPadding: 0
        text: control.displayText
        textFormat: Text.PlainText
        font: control.font
        renderType: control.optionRenderType
        color: control.enabled ? Theme.colors.text.active : Theme.colors.text.disabled
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: IconImage {
        objectName: "chevron"
        x: control.width - width - 8
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 12
        height: 12
        source: "../icons/chevron-down.svg"
        sourceSize: Theme.iconSourceSize(12, 12)
        color: control.enabled ? Theme.colors.text.secondary : Theme.colors.text.disabled
    }

    background: Rectangle {
        objectName: "comboBackground"
        implicitWidth: 140
        radius: Theme.controlRadius
        color: Theme.overlayColor(!control.enabled ? Theme.colors.background.controlDisabled
                                                   : control.down ? Theme.colors.buttonState.pressed
                                                   : control.hovered ? Theme.colors.buttonState.hover
                                                   : (control.popup.visible || control.visualFocus)
                                                     ? Theme.colors.buttonState.selected : control.backgroundColor)
        border.width: 1 / Screen.devicePixelRatio
        border.color: control.enabled && (control.visualFocus || control.popup.visible) ? Theme.colors.accent.primary
                    : control.outlined && control.enabled && control.hovered ? Theme.colors.border.control
                    : control.outlined ? Theme.colors.border.normal
                    : Theme.floatingBorderColor
    }

    delegate: ChromeRow {
        required property int index
        width: ListView.view ? ListView.view.width : control.width
        implicitHeight: 28
        height: 28
        stateColors: Theme.colors.popupState
        highlighted: control.highlightedIndex === index
        text: control.textAt(index)
        labelFont: control.optionFont(index)
        labelRenderType: control.optionRenderType
    }

    popup: AppDropdownPanel {
        id: listPanel
        objectName: "comboPopup"

        property real optionWidth: 0
        // The list is made on the first opening, then kept.
        property bool listMade: false
        readonly property ListView optionList: listLoader.item

        // Below the box, or above it where the window has no room below.
        placementAnchor: control
        placementGap: 2
        implicitWidth: Math.max(control.width, 100, optionWidth + leftPadding + rightPadding)
        width: Math.min(implicitWidth, placer.maximumWidth)
        implicitHeight: Math.min((optionList ? optionList.contentHeight : 0) + topPadding + bottomPadding, 260)

        onAboutToShow: {
            listMade = true
            control.measureOptions()
        }

        contentItem: Loader {
            id: listLoader
            active: listPanel.listMade
            sourceComponent: ListView {
                objectName: "comboList"
                clip: true
                implicitHeight: contentHeight
                model: control.delegateModel
                currentIndex: control.highlightedIndex
                boundsBehavior: Flickable.StopAtBounds
                ScrollIndicator.vertical: ScrollIndicator {
                    objectName: "comboScrollIndicator"
                }
            }
        }
    }
}
