import QtQuick
import Vorlane.UI

// The workbench's left edge in its least form: the activity bar and a panel
// whose page follows the active sidebar view, laid out at the expanded width
// and clipped to the width the split view gives it.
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
    readonly property bool hasDocument: !!documentSession && !!documentSession.hasDocument
    readonly property string activeView: viewState ? String(viewState.activeSidebarView) : ""
    readonly property real activityBarWidth: efficientMode ? 0 : activityBar.implicitWidth
    readonly property Item libraryHost: libraryArea
    readonly property bool libraryActive: activeView === "library"
    readonly property Item cornerSourceItem: activeView === "export" ? exportSidebar.cornerSourceItem
                                           : activeView === "network" ? networkSidebar.cornerSourceItem
                                           : activeView === "tools" ? toolsSidebar.cornerSourceItem
                                           : chartSidebar.cornerSourceItem
    readonly property Item navigationItem: activityBar
    readonly property Item chartSidebarItem: chartSidebar.navigationContentItem
    readonly property bool popupActive: activityBar.toolsMenuActive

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

    ActivityBar {
        id: activityBar
        objectName: "sidebarActivityBar"
        z: 2
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: root.activityBarWidth
        visible: !root.efficientMode
        activeView: root.activeView
        documentAvailable: root.hasDocument
        toolsAvailable: true
        onViewRequested: function(viewId) {
            if (root.viewState)
                root.viewState.activeSidebarView = viewId
        }
        onToolRequested: function(toolId) {
            if (root.hasDocument && toolId.indexOf("media.") === 0)
                root.mediaToolRequested(toolId.substring(6))
        }
        onSettingsRequested: root.settingsRequested()
    }

    Rectangle {
        id: panel
        objectName: "sidebarPanel"
        x: root.width - width
        width: Math.max(0, root.expandedContentWidth)
        height: parent.height
        visible: root.contentRevealed
        // The pages paint their own surface; only the efficient mode's empty panel needs one.
        color: root.efficientMode ? Theme.surfaceColor(Theme.colors.background.panel) : "transparent"

        Item {
            id: libraryArea
            objectName: "sidebarLibraryHost"
            anchors.fill: parent
        }

        ChartFieldSidebar {
            id: chartSidebar
            objectName: "chartSidebar"
            anchors.fill: parent
            visible: !root.efficientMode && root.activeView === "chart"
            viewState: root.viewState
            documentSession: root.documentSession
            commands: root.commands
            pages: root.pages
        }

        ExportSidebarPage {
            id: exportSidebar
            objectName: "exportSidebar"
            anchors.fill: parent
            visible: !root.efficientMode && root.activeView === "export"
            pages: root.pages
            documentAvailable: root.hasDocument
        }

        UtilitySidebarPage {
            id: networkSidebar
            objectName: "networkSidebar"
            anchors.fill: parent
            visible: !root.efficientMode && root.activeView === "network"
            mode: "network"
            pages: root.pages
            documentAvailable: root.hasDocument
        }

        UtilitySidebarPage {
            id: toolsSidebar
            objectName: "toolsSidebar"
            anchors.fill: parent
            visible: !root.efficientMode && root.activeView === "tools"
            mode: "tools"
            pages: root.pages
            documentAvailable: root.hasDocument
            onToolRequested: function(toolId) { root.mediaToolRequested(toolId) }
        }
    }
}
