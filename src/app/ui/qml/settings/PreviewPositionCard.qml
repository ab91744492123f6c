import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// A picture card of the interface layout: a miniature workbench with the
// preview on one side of the editor and its caption. It only draws and
// reports clicks; the owner binds `selected` and writes the setting.
AbstractButton {
    id: card

    required property bool previewOnLeft
    required property bool selected
    readonly property string layoutLabel: previewOnLeft ? qsTrId("dialog.preferences.layout.preview_editor")
                                                        : qsTrId("dialog.preferences.layout.editor_preview")

    implicitWidth: 180
    implicitHeight: (width - 24) * 10 / 16 + 46
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.name: qsTrId("dialog.preferences.interface_layout") + ": " + layoutLabel

    background: Rectangle {
        objectName: "cardBackground"
        radius: Theme.controlRadius
        color: Theme.overlayColor(card.selected ? Theme.colors.state.selected
                                                : card.down ? Theme.colors.state.pressed
                                                            : card.hovered ? Theme.colors.state.hover
                                                                           : Theme.colors.background.control)
        border.width: card.selected || card.visualFocus ? 2 : 1
        border.color: card.selected || card.visualFocus ? Theme.colors.accent.primary : Theme.colors.border.control
    }

    contentItem: Item {
        Rectangle {
            id: miniature
            objectName: "miniature"

            readonly property real contentLeft: sidebarBar.x + sidebarBar.width + 4
            readonly property real contentWidth: width - contentLeft - 5
            readonly property real paneWidth: (contentWidth - 8) / 2

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            height: width * 10 / 16
            radius: Theme.compactControlRadius
            color: Theme.surfaceColor(Theme.colors.background.surface)
            border.width: 1
            border.color: Theme.colors.border.normal

            Rectangle {
                objectName: "titleBar"
                x: 5
                y: 5
                width: miniature.width - 10
                height: 5
                radius: 2
                color: Theme.colors.border.control
            }

            Rectangle {
                id: sidebarBar
                objectName: "sidebarBar"
                x: 5
                y: 14
                width: 0.14 * miniature.width
                height: miniature.height - 19
                radius: 2
                color: Theme.colors.border.control
            }

            Item {
                id: previewPane
                objectName: "previewPane"
                // The stage circle fills the area above the controls, 4 px above them.
                readonly property real circleDiameter: Math.min(width - 8, height - controlGrid.height - 4 - 8)
                x: card.previewOnLeft ? miniature.contentLeft : miniature.width - miniature.paneWidth - 5
                y: 14
                width: miniature.paneWidth
                height: miniature.height - 19

                Item {
                    objectName: "previewCircleArea"
                    width: parent.width
                    height: controlGrid.y - 4

                    Rectangle {
                        objectName: "previewCircle"
                        x: (parent.width - width) / 2
                        y: (parent.height - height) / 2
                        width: previewPane.circleDiameter
                        height: previewPane.circleDiameter
                        radius: previewPane.circleDiameter / 2
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.colors.accent.primary
                    }
                }

                Row {
                    id: controlGrid
                    objectName: "controlGrid"
                    readonly property real cellWidth: (width - 6) / 3
                    width: previewPane.circleDiameter
                    height: 5
                    x: (previewPane.width - width) / 2
                    y: previewPane.height - height
                    spacing: 3

                    Repeater {
                        model: 3
                        delegate: Item {
                            width: controlGrid.cellWidth
                            height: 5

                            Rectangle {
                                y: 1
                                width: 3
                                height: 3
                                radius: 1
                                color: Theme.colors.text.disabled
                            }
                            Rectangle {
                                x: 5
                                y: 0
                                width: parent.width - 5
                                height: 1
                                color: Theme.colors.text.disabled
                            }
                            Rectangle {
                                x: 5
                                y: 4
                                width: 0.6 * (parent.width - 5)
                                height: 1
                                color: Theme.colors.text.secondary
                            }
                        }
                    }
                }
            }

            Item {
                id: editorPane
                objectName: "editorPane"
                x: card.previewOnLeft ? miniature.width - miniature.paneWidth - 5 : miniature.contentLeft
                y: 14
                width: miniature.paneWidth
                height: miniature.height - 19

                Column {
                    y: 6
                    width: parent.width
                    spacing: 5

                    Repeater {
                        model: [0.85, 0.6, 0.75, 0.5]
                        delegate: Rectangle {
                            required property real modelData
                            width: modelData * editorPane.width
                            height: 2
                            radius: 1
                            color: Theme.colors.text.disabled
                        }
                    }
                }

                Rectangle {
                    id: editorStrip
                    objectName: "editorStrip"
                    y: parent.height - height
                    width: parent.width
                    height: 18
                    radius: 2
                    color: Theme.colors.border.control

                    Repeater {
                        model: 5
                        delegate: Rectangle {
                            required property int index
                            x: (index + 1) * editorStrip.width / 6
                            y: 3
                            width: 1
                            height: 12
                            color: Theme.colors.text.disabled
                        }
                    }
                }
            }
        }

        Text {
            objectName: "caption"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
            text: card.layoutLabel
            textFormat: Text.PlainText
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
            color: card.selected ? Theme.colors.text.active : Theme.colors.text.secondary
        }
    }
}
