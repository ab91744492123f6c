import QtQuick
import Vorlane.UI

// The layer over the split view that shows the sidebar as a drawer in the
// narrow layout, in its least form: a plain panel with the library host.
Item {
    id: root

    property var viewState: null
    property var documentSession: null
    property var preferences: null
    property var commands: null
    property var pages: null
    property bool compact: false
    property bool peekEnabled: false
    property bool canDock: false
    property bool libraryPopupActive: false

    readonly property bool peekOpen: !!viewState && viewState.compactPanel === "sidebar" && (compact || peekEnabled)
    readonly property bool drawerActive: drawer.visible
    readonly property bool hasBlockingPopup: libraryPopupActive
    readonly property Item libraryHost: libraryArea

    signal settingsRequested()
    signal mediaToolRequested(string toolId)
    signal dockRequested()

    function openPeek() {
        if (viewState)
            viewState.compactPanel = "sidebar"
    }

    function closePeek() {
        if (viewState)
            viewState.compactPanel = ""
    }

    function toggleCompactDrawer() {
        if (!compact)
            return
        if (peekOpen)
            closePeek()
        else
            openPeek()
    }

    function dockFromPeek() {
        closePeek()
        dockRequested()
    }

    function showMediaToolsMenu() {
        if (!peekOpen)
            openPeek()
        if (viewState)
            viewState.activeSidebarView = "tools"
    }

    function handleWorkspacePress() {
        if (peekOpen && !hasBlockingPopup)
            closePeek()
    }

    Rectangle {
        id: drawer
        objectName: "compactDrawer"
        width: Math.min(root.width, root.preferences ? root.preferences.sidebarWidth : 240)
        height: root.height
        visible: root.peekOpen
        color: Theme.overlayColor(Theme.colors.background.elevated, Theme.popupOpacity)
        border.width: 1
        border.color: Theme.separatorColor

        Item {
            id: libraryArea
            objectName: "compactLibraryHost"
            anchors.fill: parent
        }
    }
}
