import QtQuick
import Vorlane.UI

// The editor area of the workbench. It owns the window's editor input context;
// the source editor and its pages take this place.
Item {
    id: pane

    property var hostWindow: Window.window
    readonly property EditorInputContext inputContext: inputContextObject

    EditorInputContext {
        id: inputContextObject
        window: pane.hostWindow
    }

    Rectangle {
        objectName: "editorPaneBody"
        anchors.fill: parent
        color: Theme.overlayColor(Theme.colors.background.panel)
        radius: Theme.workspaceRadius
    }
}
