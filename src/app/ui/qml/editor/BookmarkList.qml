import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// One editor's bookmarks: a click jumps to the line, Delete removes the
// bookmark, F2 renames it.
ListView {
    id: root

    required property var editor
    property var bookmarks: []

    model: bookmarks
    clip: true

    Rectangle {
        parent: root
        z: -1
        anchors.fill: parent
        color: Theme.overlayColor(Theme.colors.background.elevated)
    }

    delegate: ChromeRow {
        id: row
        required property var modelData
        width: root.width
        text: qsTrId("qml.line_1_2").arg(modelData.line).arg(modelData.title)
        Accessible.name: text
        Accessible.role: Accessible.ListItem
        onClicked: root.editor.jumpToLine(modelData.line)
        Keys.onPressed: function(event) {
            if (event.key === Qt.Key_Delete) {
                root.editor.deleteBookmarkAtLine(modelData.line)
                event.accepted = true
            } else if (event.key === Qt.Key_F2) {
                root.editor.promptRenameBookmark(modelData.line)
                event.accepted = true
            }
        }
    }
}
