import QtQuick
import QtQuick.Layouts
import Vorlane.UI

// The thin bar along the bottom of the main window: the document's path, an
// update badge, and the active editor's state.
Rectangle {
    id: bar

    property string documentName: ""
    property int cursorLine: 1
    property int cursorColumn: 1
    property string selectionBeatText: ""
    property string selectionBeatTooltip: ""
    property bool metadataActive: false
    property bool difficultyActive: false
    property bool updateAvailable: false
    property string updateVersion: ""

    signal updateActivated()

    implicitHeight: Theme.statusBarHeight
    color: Theme.surfaceColor(Theme.colors.background.statusBar)

    component StatusText: Text {
        id: field
        property string tooltipText: ""
        textFormat: Text.PlainText
        font.family: Theme.uiFont
        font.pixelSize: Theme.secondaryFontSize
        color: enabled ? Theme.colors.text.status : Theme.colors.text.disabled
        Layout.alignment: Qt.AlignVCenter

        HoverHandler {
            id: hover
            enabled: field.tooltipText.length > 0
        }
        Tooltip {
            visible: hover.enabled && hover.hovered
            text: field.tooltipText
        }
    }

    Rectangle {
        objectName: "statusBarSeparator"
        width: parent.width
        height: 1 / ((bar.Window.window && bar.Window.window.screen ? bar.Window.window.screen.devicePixelRatio : Screen.devicePixelRatio)
                     * Theme.uiScale)
        color: Theme.separatorColor
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 14

        StatusText {
            objectName: "statusBarDocument"
            visible: bar.documentName.length > 0
            Layout.fillWidth: true
            elide: Text.ElideMiddle
            text: bar.documentName
        }
        // Holds the right-hand fields at the right edge while there is no
        // document; with one the document field fills the row instead.
        Item {
            objectName: "statusBarSpacer"
            visible: bar.documentName.length === 0
            Layout.fillWidth: true
            Layout.preferredWidth: 0
        }
        StatusText {
            objectName: "statusBarUpdateBadge"
            visible: bar.updateAvailable
            text: qsTrId("status.update_available").arg(bar.updateVersion)
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: bar.updateActivated()
            }
        }
        StatusText {
            objectName: "statusBarMetadata"
            visible: bar.metadataActive
            text: qsTrId("dialog.unsaved_field_changes.field.metadata")
        }
        StatusText {
            objectName: "statusBarCursor"
            visible: bar.difficultyActive
            text: qsTrId("qml.line_1_column_2").arg(bar.cursorLine).arg(bar.cursorColumn)
        }
        StatusText {
            objectName: "statusBarSelectionBeats"
            visible: bar.difficultyActive && bar.selectionBeatText.length > 0
            text: bar.selectionBeatText
            tooltipText: bar.selectionBeatTooltip
        }
        StatusText {
            objectName: "statusBarLanguage"
            visible: bar.difficultyActive
            text: "simai"
        }
    }
}
