import QtQuick
import QtQuick.Controls.Basic
import Vorlane.Compat as Compat
import Vorlane.UI

// A picture card of the navigation mode: a miniature navigation column, with
// the activity rail (standard) or as one page of everything (classic), and its
// caption. It only draws and reports clicks; the owner binds `selected` and
// writes the setting.
AbstractButton {
    id: card

    required property bool classic
    required property bool selected
    readonly property string layoutLabel: classic ? qsTrId("dialog.preferences.sidebar_mode.efficient")
                                                  : qsTrId("dialog.preferences.sidebar_mode.standard")

    implicitWidth: 200
    implicitHeight: (width - 24) * 10 / 16 + 46
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    Accessible.role: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.name: qsTrId("dialog.preferences.sidebar_mode") + ": " + layoutLabel

    component MiniLine: Rectangle {
        height: 2
        radius: 1
        color: Theme.colors.text.disabled
    }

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
            x: 12
            y: 12
            width: parent.width - 24
            height: width * 10 / 16
            radius: Theme.compactControlRadius
            color: Theme.surfaceColor(Theme.colors.background.surface)
            border.width: 1
            border.color: Theme.colors.border.normal

            Compat.RectangularShadow {
                objectName: "navigationShadow"
                x: navigationColumn.x
                y: navigationColumn.y
                width: navigationColumn.width
                height: navigationColumn.height
                radius: 3
                blur: 6
                offset: Qt.vector2d(0, 1)
                color: Qt.rgba(0, 0, 0, Theme.popupShadowOpacity)
            }

            Rectangle {
                id: navigationColumn
                objectName: "navigationColumn"
                x: 6
                y: 6
                width: 0.2 * miniature.width
                height: miniature.height - 12
                radius: 3
                color: Theme.colors.border.control

                Item {
                    objectName: "activityRail"
                    visible: !card.classic
                    width: 9
                    height: parent.height

                    Rectangle {
                        x: 1
                        y: 1
                        width: 8
                        height: parent.height - 2
                        radius: 2
                        color: Theme.colors.background.activityBar
                    }

                    Repeater {
                        model: 3
                        delegate: Rectangle {
                            required property int index
                            x: 3
                            y: 8 + index * 12
                            width: 4
                            height: 4
                            radius: 1
                            color: Theme.colors.text.secondary
                        }
                    }

                    Rectangle {
                        x: 3
                        y: parent.height - 6 - height
                        width: 4
                        height: 4
                        radius: 1
                        color: Theme.colors.text.secondary
                    }
                }

                Item {
                    id: panel
                    objectName: "sidebarPanel"
                    x: card.classic ? 0 : 9
                    width: parent.width - x
                    height: parent.height

                    MiniLine { x: 4; y: 8; width: 10; color: Theme.colors.text.secondary }
                    MiniLine { x: 4; y: 20; width: panel.width - 9 }
                    MiniLine { x: 4; y: 29; width: panel.width - 9 }
                    MiniLine { x: 4; y: 43; width: 8; color: Theme.colors.text.secondary }
                    MiniLine { objectName: "fifthLine"; x: card.classic ? 4 : 8; y: 52; width: panel.width - x - 5 }
                    MiniLine { visible: card.classic; x: 4; y: 65; width: panel.width - 9 }
                    MiniLine { visible: card.classic; x: 4; y: 74; width: panel.width - 9 }

                    Item {
                        objectName: "panelFooter"
                        visible: card.classic
                        x: 4
                        y: panel.height - 5 - height
                        width: panel.width - 9
                        height: 3

                        Rectangle {
                            width: 3
                            height: 3
                            radius: 1
                            color: Theme.colors.text.secondary
                        }
                        MiniLine { x: 6; y: 1; width: parent.width - x }
                    }
                }
            }

            Row {
                id: statisticsGrid
                objectName: "statisticsGrid"
                readonly property real cellWidth: (width - 6) / 3
                x: 0.38 * miniature.width
                width: miniature.width - x - 12
                height: card.classic ? 12 : 6
                y: navigationColumn.y + navigationColumn.height - height
                spacing: 3

                Repeater {
                    model: 3
                    delegate: Item {
                        width: statisticsGrid.cellWidth
                        height: statisticsGrid.height

                        Rectangle {
                            visible: card.classic
                            anchors.fill: parent
                            radius: 3
                            color: Theme.overlayColor(Theme.colors.background.control)
                            border.width: 1
                            border.color: Theme.colors.border.control

                            Rectangle {
                                anchors.centerIn: parent
                                width: 0.55 * parent.width
                                height: 1
                                radius: 1
                                color: Theme.colors.text.disabled
                            }
                        }

                        Item {
                            visible: !card.classic
                            anchors.fill: parent

                            Rectangle {
                                y: 1
                                width: 3
                                height: 3
                                radius: 1
                                color: Theme.colors.text.disabled
                            }
                            Rectangle {
                                x: 7
                                width: parent.width - 9
                                height: 1
                                color: Theme.colors.text.disabled
                            }
                            Rectangle {
                                x: 7
                                y: 5
                                width: 0.6 * (parent.width - 9)
                                height: 1
                                color: Theme.colors.text.secondary
                            }
                        }
                    }
                }
            }
        }

        Text {
            objectName: "caption"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 9
            text: card.layoutLabel
            textFormat: Text.PlainText
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
            color: card.selected ? Theme.colors.text.active : Theme.colors.text.secondary
        }
    }
}
