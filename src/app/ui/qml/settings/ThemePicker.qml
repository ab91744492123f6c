import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorlane.UI

// The palettes of one brightness as tiles, four to a row, each drawn in its own
// palette's colours: a miniature window with a line of coloured chart text and
// the palette's name. A click reports the token; the host stores it.
ColumnLayout {
    id: picker

    required property string label
    required property var options
    required property string currentValue
    required property bool darkPalette
    // The options whose token has a catalogue entry of this brightness, in the options' order.
    readonly property var paletteOptions: {
        const catalog = Theme.themeCatalog || ({})
        const list = options || []
        const result = []
        for (let i = 0; i < list.length; ++i) {
            const entry = list[i] ? catalog[list[i].value] : undefined
            if (entry && !!entry.dark === darkPalette)
                result.push(list[i])
        }
        return result
    }

    signal picked(string value)

    Layout.fillWidth: true
    spacing: 6

    Text {
        objectName: "themePickerLabel"
        visible: picker.label !== ""
        text: picker.label
        textFormat: Text.PlainText
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    // A positioner with widths of its own rather than a grid layout: the tiles are made
    // again while the dialog is hidden, and a layout there can miss that change.
    Grid {
        id: grid
        readonly property real tileWidth: Math.max(0, (width - 3 * columnSpacing) / 4)
        Layout.fillWidth: true
        columns: 4
        columnSpacing: 6
        rowSpacing: 6

        Repeater {
            model: picker.paletteOptions

            delegate: AbstractButton {
                id: tile

                required property var modelData
                readonly property string token: String(modelData.value)
                readonly property var palette: Theme.themeCatalog[token].colors
                readonly property bool selected: picker.currentValue === token
                readonly property bool compact: width < 132
                readonly property color noteColor: palette.syntax.note !== undefined ? palette.syntax.note
                                                                                     : palette.text.editor
                readonly property color beatColor: palette.syntax.beat !== undefined ? palette.syntax.beat
                                                                                     : palette.syntax.keyword

                function span(text, color) {
                    return "<font color=\"" + color + "\">" + text + "</font>"
                }

                objectName: "themeTile_" + token
                width: grid.tileWidth
                implicitWidth: 144
                // Never lower than the whole sample, inset as at its top, over the name
                // row: a CJK font gives the name and the comment taller lines.
                implicitHeight: Math.max(compact ? 92 : 84,
                                         topPadding + 2 * sample.y + sample.height + 4 + nameRow.implicitHeight
                                         + bottomPadding)
                padding: 6
                hoverEnabled: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: String(modelData.label)
                Accessible.checkable: true
                Accessible.checked: selected
                onClicked: picker.picked(token)

                background: Rectangle {
                    radius: Theme.controlRadius
                    color: tile.palette.background.activityBar
                    border.width: tile.selected || tile.visualFocus ? 2 : 1
                    border.color: tile.selected || tile.visualFocus || tile.hovered ? tile.palette.accent.primary
                                                                                    : tile.palette.border.normal
                }

                contentItem: ColumnLayout {
                    spacing: 4

                    Rectangle {
                        id: miniature
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        radius: 3
                        clip: true
                        color: tile.palette.background.surface

                        Rectangle {
                            width: parent.width
                            height: 3
                            color: tile.palette.background.titleBar
                        }

                        Rectangle {
                            y: 3
                            width: 8
                            height: parent.height - 3
                            color: tile.palette.background.activityBar

                            Rectangle {
                                y: 6
                                width: 2
                                height: 10
                                color: tile.palette.accent.primary
                            }
                        }

                        Column {
                            id: sample
                            x: tile.compact ? 11 : 14
                            y: tile.compact ? 4 : 5
                            width: parent.width - x - (tile.compact ? 3 : 6)
                            spacing: tile.compact ? 1 : 2

                            Text {
                                objectName: "themeSample_" + tile.token
                                width: parent.width
                                textFormat: Text.StyledText
                                wrapMode: Text.WrapAnywhere
                                maximumLineCount: tile.compact ? 3 : 2
                                elide: Text.ElideRight
                                font.family: Theme.codeFont.family
                                font.pixelSize: tile.compact ? 10 : 11
                                color: tile.palette.text.editor
                                text: tile.span("(180)", tile.palette.syntax.keyword) + tile.span("{4}", tile.beatColor)
                                      + tile.span("1", tile.noteColor) + "," + tile.span("2x-5", tile.noteColor)
                                      + tile.span("[8:1]", tile.palette.syntax.duration) + ","
                                      + tile.span("3b", tile.noteColor) + "," + tile.span("4h", tile.noteColor)
                                      + tile.span("[4:1]", tile.palette.syntax.duration) + ","
                            }

                            Text {
                                objectName: "themeComment_" + tile.token
                                width: parent.width
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: Theme.codeFont.family
                                font.pixelSize: tile.compact ? 10 : 11
                                color: tile.palette.syntax.comment
                                text: "|| " + qsTrId("dialog.preferences.theme.comment_sample")
                            }
                        }
                    }

                    RowLayout {
                        id: nameRow
                        Layout.fillWidth: true
                        spacing: 4

                        Text {
                            id: name
                            objectName: "themeLabel_" + tile.token
                            Layout.fillWidth: true
                            text: String(tile.modelData.label)
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: tile.palette.text.chrome
                            font.family: Theme.uiFont
                            font.pixelSize: Theme.secondaryFontSize
                        }

                        Rectangle {
                            objectName: "themeDot_" + tile.token
                            visible: tile.selected
                            Layout.preferredWidth: 7
                            Layout.preferredHeight: 7
                            radius: 4
                            color: tile.palette.accent.primary
                        }
                    }
                }

                ToolTip.visible: tile.hovered && name.truncated
                ToolTip.text: String(modelData.label)
            }
        }
    }
}
