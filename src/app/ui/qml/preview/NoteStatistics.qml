import QtQuick
import QtQuick.Controls.impl
import Vorlane.UI

// The chart's note counts under the preview: one cell per kind (icon, name,
// reached/total). Six cells in a row when they fit, else three columns in
// two rows; efficient mode shows bordered text cells. Cells are kept across
// refreshes of the same length and only their bindings take the new list.
Item {
    id: stats

    required property var statistics
    property bool dataAvailable: true
    property bool efficientMode: false
    readonly property int iconSlotWidth: 24
    readonly property int contentSpacing: 6
    readonly property real textColumnWidth: Math.max(nameWidthProbe.implicitWidth, valueWidthProbe.implicitWidth)
    readonly property real contentWidth: iconSlotWidth + contentSpacing + textColumnWidth
    readonly property int minCellWidth: 88
    readonly property bool wideLayout: width >= minCellWidth * 6
    readonly property int columns: wideLayout ? 6 : 3
    readonly property int rows: wideLayout ? 1 : 2
    readonly property int entryCount: statistics ? statistics.length : 0
    readonly property string unavailableText: "\u2014"

    implicitHeight: efficientMode ? 76 : wideLayout ? 55 : 96
    height: implicitHeight

    Text {
        id: nameWidthProbe
        visible: false
        text: qsTrId("note_stats.touch")
        textFormat: Text.PlainText
        font.family: Theme.uiFont
        font.pixelSize: Theme.secondaryFontSize
    }

    Text {
        id: valueWidthProbe
        visible: false
        text: "8888/8888"
        textFormat: Text.PlainText
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    // The cells come between frames once the window has settled, in the space
    // kept for them: the counts show a frame after the panes around them.
    DeferredLoader {
        id: gridLoader
        objectName: "statisticsGridLoader"
        anchors.fill: parent
        anchors.margins: 4
        visible: !stats.efficientMode
        sourceComponent: Grid {
            id: grid
            objectName: "statisticsGrid"
            visible: !stats.efficientMode
            columns: stats.columns
            rowSpacing: 0
            columnSpacing: 0

            Repeater {
                model: stats.entryCount

                Item {
                    id: cell
                    required property int index
                    readonly property var entry: stats.statistics[index] || ({})
                    readonly property string kind: String(entry.kind || "")

                    objectName: "statCell-" + kind
                    width: grid.width / stats.columns
                    height: grid.height / stats.rows

                    Row {
                        anchors.centerIn: parent
                        width: Math.min(stats.contentWidth, cell.width - 8)
                        height: Math.max(28, textColumn.implicitHeight)
                        spacing: stats.contentSpacing

                        Item {
                            width: stats.iconSlotWidth
                            height: 28
                            anchors.verticalCenter: parent.verticalCenter

                            Image {
                                objectName: "noteImage"
                                anchors.centerIn: parent
                                visible: cell.kind !== "total"
                                width: cell.kind === "hold" ? 18 : cell.kind === "slide" ? 24 : 20
                                height: cell.kind === "hold" ? 26 : cell.kind === "slide" ? 24 : 20
                                fillMode: cell.kind === "hold" ? Image.Stretch : Image.PreserveAspectFit
                                smooth: true
                                source: visible ? String(cell.entry.iconSource || "") : ""
                                sourceSize: Theme.iconSourceSize(width, height)
                            }

                            IconImage {
                                objectName: "totalIcon"
                                anchors.centerIn: parent
                                anchors.verticalCenterOffset: -1
                                visible: cell.kind === "total"
                                width: 26
                                height: 26
                                source: "../icons/chart.svg"
                                sourceSize: Theme.iconSourceSize(26, 26)
                                color: Theme.colors.text.secondary
                            }
                        }

                        Column {
                            id: textColumn
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - stats.iconSlotWidth - parent.spacing
                            spacing: 2

                            Text {
                                objectName: "nameLabel"
                                width: parent.width
                                text: String(cell.entry.name || "")
                                textFormat: Text.PlainText
                                color: Theme.colors.text.secondary
                                font.family: Theme.uiFont
                                font.pixelSize: Theme.secondaryFontSize
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                            }

                            Text {
                                objectName: "valueLabel"
                                width: parent.width
                                height: valueWidthProbe.implicitHeight
                                text: stats.dataAvailable ? String(cell.entry.value || "") : stats.unavailableText
                                textFormat: Text.PlainText
                                color: Theme.colors.text.primary
                                font.family: Theme.uiFont
                                font.pixelSize: stats.wideLayout ? Theme.uiFontSize : Theme.secondaryFontSize
                                horizontalAlignment: Text.AlignLeft
                                verticalAlignment: Text.AlignVCenter
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Math.max(1, Theme.secondaryFontSize - 1)
                            }
                        }
                    }
                }
            }
        }
    }

    Grid {
        id: textGrid
        objectName: "statisticsTextGrid"
        anchors.fill: parent
        anchors.margins: 6
        visible: stats.efficientMode
        columns: 3
        spacing: 6

        Repeater {
            model: stats.efficientMode ? stats.entryCount : 0

            Rectangle {
                id: textCell
                required property int index
                readonly property var entry: stats.statistics[index] || ({})

                objectName: "statTextCell-" + String(entry.kind || "")
                width: (textGrid.width - 2 * 6) / 3
                height: (textGrid.height - 6) / 2
                radius: Theme.controlRadius
                color: Theme.overlayColor(Theme.colors.background.control)
                border.width: 1
                border.color: entry.kind === "total" ? Theme.colors.accent.focus : Theme.separatorColor

                Text {
                    objectName: "textCellLabel"
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    text: String(textCell.entry.name || "") + "  "
                          + (stats.dataAvailable ? String(textCell.entry.value || "") : stats.unavailableText)
                    textFormat: Text.PlainText
                    color: stats.enabled ? Theme.colors.text.primary : Theme.colors.text.disabled
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.max(1, Theme.secondaryFontSize - 1)
                }
            }
        }
    }
}
