import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.impl
import Vorlane.UI

// A sidebar navigation row: an optional 16-unit icon before the label. A
// wrapping row shows a label too long for one line on more lines and grows.
ChromeRow {
    id: row

    property int textLeftPadding: 20
    property bool wrapLabel: false
    property bool emphasizedText: false
    property real textPixelSize: Theme.uiFontSize
    property url iconSource
    property url filledIconSource
    readonly property bool hasIcon: iconSource.toString() !== ""
    readonly property color contentColor: !enabled ? Theme.colors.text.disabled
                                                   : (chromeSelected || hovered || visualFocus)
                                                     ? Theme.colors.text.active
                                                     : emphasizedText ? Theme.colors.text.primary
                                                                      : Theme.colors.text.secondary

    stateColors: Theme.colors.listState
    implicitHeight: wrapLabel ? Math.max(30, label.implicitHeight + 12) : 30
    height: implicitHeight
    leftPadding: hasIcon ? 8 : textLeftPadding

    contentItem: RowLayout {
        spacing: 6

        IconImage {
            objectName: "navRowIcon"
            visible: row.hasIcon
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            Layout.alignment: Qt.AlignVCenter
            source: row.selected && row.filledIconSource.toString() !== "" ? row.filledIconSource
                                                                             : row.iconSource
            sourceSize: Theme.iconSourceSize(16, 16)
            color: row.contentColor
        }

        Text {
            id: label
            objectName: "navRowLabel"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: row.text
            textFormat: Text.PlainText
            color: row.contentColor
            font.family: Theme.uiFont
            font.pixelSize: row.textPixelSize
            elide: row.wrapLabel ? Text.ElideNone : Text.ElideRight
            wrapMode: row.wrapLabel ? Text.Wrap : Text.NoWrap
            verticalAlignment: Text.AlignVCenter
        }
    }
}
