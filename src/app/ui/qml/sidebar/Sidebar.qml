import QtQuick
import Vorlane.UI

// The workbench's left edge. In the standard mode the activity bar chooses the
// page beside it; in the classic (efficient) mode one column holds everything
// under a Menu / Chart library switch. Decides what a navigation request does:
// switch the page, fold or unfold the docked sidebar, close the drawer, and
// leave an overlay page first where the switch needs it.
Item {
    id: root

    required property var viewState
    required property var documentSession
    required property var preferences
    required property var commands
    required property var pages

    property bool compact: false
    property real expandedContentWidth: 0
    property bool contentRevealed: compact || (!!viewState && viewState.sidebarVisible)
    // A request waiting for the page host to leave its overlay page.
    property bool pendingLibrary: false
    property string pendingChartEditor: ""

    readonly property bool efficientMode: !!preferences && !!preferences.efficientSidebarEnabled
    readonly property bool hasDocument: !!documentSession && !!documentSession.hasDocument
    readonly property string activeView: viewState ? String(viewState.activeSidebarView) : ""
    readonly property bool overlayActive: !!pages && !!pages.overlayActive
    readonly property bool libraryActive: activeView === "library"
    readonly property bool primarySidebarVisible: compact || contentRevealed
    readonly property bool popupActive: activityBar.toolsMenuActive || (!!efficientSidebar && efficientSidebar.popupActive)
    readonly property alias libraryHost: libraryContent
    // The pages are made when first shown, or between frames once the workbench has settled.
    readonly property Item chartSidebar: chartSidebarLoader.item
    readonly property Item efficientSidebar: efficientSidebarLoader.item
    readonly property Item networkSidebar: networkSidebarLoader.item
    readonly property Item toolsSidebar: toolsSidebarLoader.item
    readonly property Item exportSidebar: exportSidebarLoader.item
    readonly property Item navigationItem: efficientMode ? (libraryActive ? libraryContent : efficientSidebar)
                                                         : activityBar
    readonly property Item chartSidebarItem: {
        const page = efficientMode ? efficientSidebar : chartSidebar
        return page ? page.navigationContentItem : null
    }
    readonly property real activityBarWidth: efficientMode ? 0 : activityBar.implicitWidth
    readonly property Item cornerSourceItem: {
        if (efficientMode)
            return efficientHeader
        if (libraryActive)
            return libraryContent
        const page = activeView === "export" ? exportSidebar
                   : activeView === "network" ? networkSidebar
                   : activeView === "tools" ? toolsSidebar
                   : chartSidebar
        return page ? page.cornerSourceItem : null
    }
    readonly property color pageColor: compact ? "transparent" : Theme.surfaceColor(Theme.colors.background.panel)
    readonly property var pageRowColors: compact ? Theme.colors.popupState : Theme.colors.listState

    signal settingsRequested()
    signal mediaToolRequested(string toolId)

    function setDockedVisible(visible) {
        viewState.sidebarVisible = visible
        if (preferences)
            preferences.sidebarVisible = visible
    }

    // The active view asked for again: the drawer closes, the docked sidebar folds or unfolds.
    function repeatRequest() {
        if (compact)
            viewState.compactPanel = ""
        else
            setDockedVisible(!viewState.sidebarVisible)
    }

    function activateView(viewId) {
        if (!viewState)
            return
        if (viewId === "library") {
            if (pages && pages.navigationPending)
                return
            if (!efficientMode && activeView === "library" && !overlayActive) {
                repeatRequest()
                return
            }
            if (overlayActive) {
                pendingLibrary = true
                if (!pages.leaveOverlayPage())
                    pendingLibrary = false
                return
            }
            showLibrary()
            return
        }
        const pageInFront = viewId === "export" ? !!pages && pages.activePageId === "export"
                          : viewId === "chart" ? !overlayActive && !viewState.netEditorActive
                          : true
        if (activeView === viewId && pageInFront) {
            repeatRequest()
            return
        }
        if (viewId === "chart" && hasDocument) {
            const last = viewState.lastChartEditor()
            if (overlayActive) {
                pendingChartEditor = last
                pages.rememberEditorReturnTarget(last)
                if (!pages.leaveOverlayPage())
                    pendingChartEditor = ""
            } else if (last !== "") {
                viewState.activateEditor(last)
            }
        }
        viewState.activeSidebarView = viewId
        if (!compact && !viewState.sidebarVisible)
            setDockedVisible(true)
        if (viewId === "export" && hasDocument && pages) {
            pages.rememberEditorReturnTarget(viewState.activeEditorKey)
            pages.openVideoExportPage()
        }
    }

    function showLibrary() {
        if (!viewState)
            return
        if (!compact)
            setDockedVisible(true)
        viewState.activeSidebarView = "library"
        const last = viewState.lastChartEditor()
        if (hasDocument && !viewState.difficultyEditorActive && last !== "")
            viewState.activateEditor(last)
    }

    function showMediaToolsMenu() {
        if (!viewState)
            return
        viewState.activeSidebarView = efficientMode ? "chart" : "tools"
        if (!compact)
            setDockedVisible(true)
        if (efficientMode) {
            Qt.callLater(function() {
                const page = efficientSidebarLoader.ensure()
                if (page)
                    page.showTools()
            })
        }
    }

    clip: true

    Connections {
        // Only a page host with the departure signals is listened to.
        target: root.pages && root.pages.overlayPageLeft !== undefined ? root.pages : null
        ignoreUnknownSignals: true

        function onOverlayPageLeft() {
            if (root.pendingLibrary) {
                root.pendingLibrary = false
                root.showLibrary()
                return
            }
            const key = root.pendingChartEditor
            root.pendingChartEditor = ""
            if (key !== "" && root.viewState && root.viewState.containsEditor(key))
                root.viewState.activateEditor(key)
        }

        function onNavigationRejected() {
            root.pendingLibrary = false
            root.pendingChartEditor = ""
        }
    }

    ActivityBar {
        id: activityBar
        objectName: "sidebarActivityBar"
        z: 2
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: root.activityBarWidth
        visible: !root.efficientMode
        // Docked it takes the window material where that is active; in the drawer the card shows through.
        color: root.compact ? "transparent"
                            : Theme.chromeSurfaceColor(Theme.colors.background.activityBar, Theme.nativeMaterialActive)
        buttonStateColors: root.compact ? Theme.colors.popupState : Theme.chromeStateColors
        activeView: root.activeView
        documentAvailable: root.hasDocument
        toolsAvailable: true
        onViewRequested: function(viewId) { root.activateView(viewId) }
        onToolRequested: function(toolId) {
            if (root.hasDocument && toolId.indexOf("media.") === 0)
                root.mediaToolRequested(toolId.substring(6))
        }
        onSettingsRequested: root.settingsRequested()
    }

    Item {
        id: pageHostClip
        objectName: "sidebarPanel"
        anchors.left: activityBar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        clip: true
        visible: root.primarySidebarVisible && width > 0.5

        Item {
            id: pageHost
            objectName: "sidebarPageHost"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: root.compact || root.expandedContentWidth <= 0 ? pageHostClip.width
                                                                  : Math.max(pageHostClip.width,
                                                                             root.expandedContentWidth)

            Rectangle {
                id: efficientHeader
                objectName: "efficientHeader"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                visible: root.efficientMode
                height: visible ? Theme.workspaceHeaderHeight + 8 : 0
                color: root.compact ? "transparent"
                                    : Theme.chromeSurfaceColor(Theme.colors.background.panel,
                                                               Theme.nativeMaterialActive)

                AppSegmentedControl {
                    objectName: "efficientModeSwitch"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    anchors.verticalCenter: parent.verticalCenter
                    nativeMaterialActive: !root.compact && Theme.nativeMaterialActive
                    tabs: [
                        { id: "menu", label: qsTrId("sidebar.menu"), objectName: "efficientMenuTab" },
                        { id: "library", label: qsTrId("library.title"), objectName: "efficientLibraryTab" }
                    ]
                    selectedId: root.libraryActive ? "library" : "menu"
                    onTabSelected: function(tabId) {
                        if (tabId === "library")
                            root.activateView("library")
                        else if (root.viewState)
                            root.viewState.activeSidebarView = "chart"
                    }
                }
            }

            Rectangle {
                id: libraryContent
                objectName: "sidebarLibraryHost"
                anchors.top: efficientHeader.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: root.libraryActive
                color: root.compact ? "transparent"
                                    : root.efficientMode ? Theme.chromeSurfaceColor(Theme.colors.background.panel,
                                                                                    Theme.nativeMaterialActive)
                                                         : Theme.surfaceColor(Theme.colors.background.panel)
            }

            DeferredLoader {
                id: chartSidebarLoader
                objectName: "chartSidebarLoader"
                anchors.fill: parent
                shown: !root.efficientMode && root.activeView === "chart"
                sourceComponent: ChartFieldSidebar {
                    objectName: "chartSidebar"
                    anchors.fill: parent
                    visible: !root.efficientMode && root.activeView === "chart"
                    color: root.pageColor
                    rowStateColors: root.pageRowColors
                    viewState: root.viewState
                    documentSession: root.documentSession
                    commands: root.commands
                    pages: root.pages
                }
            }

            DeferredLoader {
                id: efficientSidebarLoader
                objectName: "efficientSidebarLoader"
                anchors.top: efficientHeader.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                shown: root.efficientMode && !root.libraryActive
                sourceComponent: EfficientSidebar {
                    id: efficientPage
                    objectName: "efficientSidebar"
                    anchors.fill: parent
                    visible: root.efficientMode && !root.libraryActive
                    compact: root.compact
                    nativeMaterialActive: Theme.nativeMaterialActive && !root.compact
                    color: root.compact ? "transparent"
                                        : Theme.chromeSurfaceColor(Theme.colors.background.panel,
                                                                   Theme.nativeMaterialActive)
                    toolsMenuActive: activityBar.toolsMenuActive
                    viewState: root.viewState
                    documentSession: root.documentSession
                    commands: root.commands
                    pages: root.pages
                    onToolsRequested: activityBar.showMediaToolsMenu(efficientPage.toolsItem)
                    onSettingsRequested: root.settingsRequested()
                }
            }

            DeferredLoader {
                id: networkSidebarLoader
                objectName: "networkSidebarLoader"
                anchors.fill: parent
                shown: !root.efficientMode && root.activeView === "network"
                sourceComponent: UtilitySidebarPage {
                    objectName: "networkSidebar"
                    anchors.fill: parent
                    visible: !root.efficientMode && root.activeView === "network"
                    mode: "network"
                    color: root.pageColor
                    rowStateColors: root.pageRowColors
                    pages: root.pages
                    documentAvailable: root.hasDocument
                }
            }

            DeferredLoader {
                id: toolsSidebarLoader
                objectName: "toolsSidebarLoader"
                anchors.fill: parent
                shown: !root.efficientMode && root.activeView === "tools"
                sourceComponent: UtilitySidebarPage {
                    objectName: "toolsSidebar"
                    anchors.fill: parent
                    visible: !root.efficientMode && root.activeView === "tools"
                    mode: "tools"
                    color: root.pageColor
                    rowStateColors: root.pageRowColors
                    pages: root.pages
                    documentAvailable: root.hasDocument
                    onToolRequested: function(toolId) { root.mediaToolRequested(toolId) }
                }
            }

            DeferredLoader {
                id: exportSidebarLoader
                objectName: "exportSidebarLoader"
                anchors.fill: parent
                shown: !root.efficientMode && root.activeView === "export"
                sourceComponent: ExportSidebarPage {
                    objectName: "exportSidebar"
                    anchors.fill: parent
                    visible: !root.efficientMode && root.activeView === "export"
                    color: root.pageColor
                    rowStateColors: root.pageRowColors
                    pages: root.pages
                    documentAvailable: root.hasDocument
                }
            }
        }
    }
}
