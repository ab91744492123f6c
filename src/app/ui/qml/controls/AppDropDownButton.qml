import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.UI

// A framed label with a chevron for a menu the page owns; as wide as the
// widest of `sizeToLabels`, so it keeps its width while the label changes.
AbstractButton {
    id: control

    property bool expanded: false
    property bool compact: false
    property string tooltip: ""
    property var sizeToLabels: []
    property int chevronSize: 12
    property int longestLabelWidth: 0

    function syncLongestLabelWidth() {
        let widest = currentProbe.contentWidth
        for (let i = 0; i < labelProbes.count; ++i) {
            const probe = labelProbes.itemAt(i)
            if (probe)
                widest = Math.max(widest, probe.contentWidth)
        }
        longestLabelWidth = Math.ceil(widest)
    }

    font.family: Theme.uiFont
    font.pixelSize: Theme.captionFontSize
    topPadding: 0
    bottomPadding: 0
    leftPadding: compact ? 6 : 8
    rightPadding: compact ? 6 : 8
    implicitWidth: leftPadding + rightPadding + longestLabelWidth + 6 + chevronSize
    implicitHeight: Theme.compactControlHeight
    Layout.minimumHeight: implicitHeight
    Layout.maximumHeight: implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: tooltip !== "" ? tooltip : text

    Component.onCompleted: syncLongestLabelWidth()

    Column {
        x: -10000
        y: -10000
        enabled: false
        opacity: 0

        Text {
            id: currentProbe
            font: control.font
            text: control.text
            textFormat: Text.PlainText
            onContentWidthChanged: control.syncLongestLabelWidth()
        }

        Repeater {
            id: labelProbes
            model: control.sizeToLabels
            onItemAdded: control.syncLongestLabelWidth()
            onItemRemoved: control.syncLongestLabelWidth()

            Text {
                required property var modelData
                font: control.font
                text: String(modelData)
                textFormat: Text.PlainText
                onContentWidthChanged: control.syncLongestLabelWidth()
            }
        }
    }

    contentItem: Item {
        Text {
            id: label
            objectName: "label"
            anchors.left: parent.left
            anchors.right: chevron.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            elide: Text.ElideRight
            color: control.enabled ? Theme.colors.text.primary : Theme.colors.text.disabled
        }

        IconImage {
            id: chevron
            objectName: "chevron"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: control.chevronSize
            height: control.chevronSize
            source: "../icons/chevron-down.svg"
            sourceSize: Theme.iconSourceSize(width, height)
            color: !control.enabled ? Theme.colors.text.disabled
                                    : (control.expanded || control.hovered || control.visualFocus)
                                      ? Theme.colors.text.active : Theme.colors.text.secondary
        }
    }

    background: HoverChrome {
        objectName: "chrome"
        cornerRadius: Theme.controlRadius
        stateColors: Theme.colors.buttonState
        contentHeight: Math.max(label.implicitHeight, control.chevronSize)
        baseColor: Theme.colors.background.elevated
        borderColor: Theme.floatingBorderColor
        borderWidth: 1 / Screen.devicePixelRatio
        selected: control.expanded
        hovered: control.hovered
        pressed: control.down
        focused: control.visualFocus
    }

    Tooltip {
        text: control.tooltip
        // Never over the list the button opens.
        visible: control.hovered && control.tooltip !== "" && !control.expanded
    }
}
