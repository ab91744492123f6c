import QtQuick
import Vorlane.UI

// The workbench's left edge in its least form: the activity bar and a plain
// panel whose content is laid out at the expanded width and clipped to the
// width the split view gives it.
Item {
    id: root

    required property var viewState
    required property var documentSession
    required property var preferences
    required property var commands
    required property var pages

    property bool compact: false
    property real expandedContentWidth: 0
    property bool contentRevealed: true

    readonly property bool efficientMode: !!preferences && !!preferences.efficientSidebarEnabled
    readonly property real activityBarWidth: efficientMode ? 0 : Theme.activityButtonSize
    readonly property Item libraryHost: libraryArea
    readonly property bool libraryActive: !!viewState && viewState.activeSidebarView === "library"
    readonly property Item cornerSourceItem: panel
    readonly property Item navigationItem: activityBar
    readonly property Item chartSidebarItem: panel

    signal settingsRequested()
    signal mediaToolRequested(string toolId)

    function dock() {
        if (compact)
            return
        if (viewState)
            viewState.sidebarVisible = true
        if (preferences)
            preferences.sidebarVisible = true
    }

    function showMediaToolsMenu() {
        if (!viewState)
            return
        viewState.activeSidebarView = efficientMode ? "chart" : "tools"
        dock()
    }

    clip: true

    Rectangle {
        id: activityBar
        objectName: "sidebarActivityBar"
        width: root.activityBarWidth
        height: parent.height
        visible: width > 0
        color: Theme.chromeSurfaceColor(Theme.colors.background.activityBar, false)
    }

    Rectangle {
        id: panel
        objectName: "sidebarPanel"
        x: root.activityBarWidth + root.width - root.activityBarWidth - width
        width: Math.max(0, root.expandedContentWidth)
        height: parent.height
        visible: root.contentRevealed
        color: Theme.surfaceColor(Theme.colors.background.panel)

        Item {
            id: libraryArea
            objectName: "sidebarLibraryHost"
            anchors.fill: parent
        }
    }
}
