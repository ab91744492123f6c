import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.UI

// One document tab of the editor's strip: swatch or icon, label, optional
// secondary text and a close button. It only reports clicks and close
// requests; the strip places, sizes, orders and activates the tabs.
Item {
    id: tab

    property string text: ""
    property string secondaryText: ""
    property url iconSource
    property url filledIconSource
    property int difficultyId: 0
    property string tooltip: ""
    property bool active: false
    property bool dragging: false
    property bool closable: false
    property bool showSeparator: false
    property real preferredTabWidth: 160
    readonly property real outlineWidth: 1 / Screen.devicePixelRatio
    readonly property bool hovered: button.hovered || closeButton.hovered
    readonly property bool closeButtonPressed: closeButton.down
    readonly property color contentColor: active || dragging ? Theme.colors.text.active : Theme.colors.text.secondary

    signal clicked()
    signal closeRequested()

    implicitWidth: preferredTabWidth
    implicitHeight: Theme.workspaceHeaderHeight
    z: dragging ? 10 : active ? 1 : 0

    Rectangle {
        id: fill
        objectName: "tabFill"
        anchors.fill: parent
        anchors.topMargin: tab.dragging && !tab.active ? 3 : 0
        anchors.bottomMargin: tab.dragging && !tab.active ? 3 : 0
        anchors.leftMargin: tab.dragging && !tab.active ? 2 : 0
        anchors.rightMargin: tab.dragging && !tab.active ? 2 : 0
        visible: !tab.active
        radius: Theme.editorTabRadius
        color: tab.dragging ? Theme.surfaceColor(Theme.colors.background.surface)
                            : button.down ? Theme.overlayColor(Theme.colors.state.pressed)
                            : tab.hovered ? Theme.overlayColor(Theme.colors.state.hover)
                            : "transparent"
        border.width: tab.dragging ? tab.outlineWidth : 0
        border.color: Theme.colors.accent.primary

        Behavior on color {
            ColorAnimation { duration: 110; easing.type: Easing.OutCubic }
        }
    }

    Rectangle {
        objectName: "tabSeparator"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: tab.outlineWidth
        height: Theme.uiFontSize + 3
        color: Theme.separatorColor
        opacity: tab.showSeparator && !tab.active && !tab.hovered && !tab.dragging ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
        }
    }

    AbstractButton {
        id: button
        objectName: "tabButton"
        anchors.fill: parent
        padding: 0
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.name: tab.secondaryText !== "" ? tab.text + " " + tab.secondaryText : tab.text
        Accessible.description: tab.tooltip
        onClicked: tab.clicked()

        // Takes the middle button's presses, so the button clicks only for
        // the primary one.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.MiddleButton
            onClicked: {
                if (tab.closable)
                    tab.closeRequested()
            }
        }

        contentItem: Item {}
        background: null
    }

    Rectangle {
        objectName: "tabFocusRing"
        anchors.fill: parent
        anchors.margins: Theme.controlBorderWidth * 2
        radius: Theme.smallControlRadius
        color: "transparent"
        border.width: Theme.controlBorderWidth
        border.color: Theme.colors.accent.focus
        visible: button.visualFocus && !tab.dragging
    }

    RowLayout {
        id: contentRow
        objectName: "tabContent"
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 9
        spacing: 6

        DifficultySwatch {
            objectName: "tabSwatch"
            visible: tab.difficultyId > 0
            difficultyId: tab.difficultyId
            Layout.alignment: Qt.AlignVCenter
        }

        IconImage {
            objectName: "tabIcon"
            visible: tab.difficultyId <= 0 && tab.iconSource.toString() !== ""
            Layout.preferredWidth: 15
            Layout.preferredHeight: 15
            Layout.alignment: Qt.AlignVCenter
            source: tab.active && tab.filledIconSource.toString() !== "" ? tab.filledIconSource : tab.iconSource
            sourceSize: Theme.iconSourceSize(15, 15)
            color: tab.contentColor

            Behavior on color {
                ColorAnimation { duration: 140; easing.type: Easing.OutCubic }
            }
        }

        Text {
            objectName: "tabLabel"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: tab.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            font.family: Theme.uiFont
            font.pixelSize: Theme.secondaryFontSize
            color: tab.contentColor

            Behavior on color {
                ColorAnimation { duration: 140; easing.type: Easing.OutCubic }
            }
        }

        Text {
            objectName: "tabSecondaryText"
            visible: tab.secondaryText !== ""
            Layout.alignment: Qt.AlignVCenter
            text: tab.secondaryText
            textFormat: Text.PlainText
            font.family: Theme.uiFont
            font.pixelSize: Theme.secondaryFontSize
            color: Theme.colors.text.secondary
            verticalAlignment: Text.AlignVCenter
        }

        AbstractButton {
            id: closeButton
            objectName: "tabCloseButton"
            visible: tab.closable
            Layout.preferredWidth: tab.closable ? 24 : 0
            Layout.preferredHeight: 24
            Layout.alignment: Qt.AlignVCenter
            opacity: tab.active || tab.hovered || tab.dragging || closeButton.activeFocus ? 1 : 0
            enabled: (tab.active || tab.hovered || closeButton.activeFocus) && !tab.dragging
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.name: qsTrId("qml.close_1").arg(tab.text)
            onClicked: tab.closeRequested()

            Behavior on opacity {
                NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
            }

            contentItem: Item {
                IconImage {
                    objectName: "tabCloseIcon"
                    anchors.centerIn: parent
                    width: 14
                    height: 14
                    source: "../icons/close.svg"
                    sourceSize: Theme.iconSourceSize(14, 14)
                    color: Theme.colors.text.secondary
                }
            }

            background: Rectangle {
                radius: Theme.smallControlRadius
                color: closeButton.down ? Theme.colors.buttonState.pressed
                                        : closeButton.hovered ? Theme.colors.buttonState.hover : "transparent"
                border.width: closeButton.visualFocus ? Theme.controlBorderWidth : 0
                border.color: Theme.colors.accent.focus
            }

            Tooltip {
                objectName: "closeTooltip"
                text: qsTrId("qml.close_ctrl_w")
                visible: closeButton.hovered
            }
        }
    }

    Tooltip {
        objectName: "tabTooltip"
        parent: button
        text: tab.tooltip
        visible: !tab.dragging && button.hovered && !closeButton.hovered && tab.tooltip !== ""
    }
}
