import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.UI

// The sidebar as a frosted drawer sliding in from the window's left edge: the
// only sidebar of the narrow layout, and the hover peek of a folded classic
// sidebar, whose edge pill docks it for good. Opens on a rest at the edge or on
// command and closes a moment after the pointer has left it.
Item {
    id: root

    required property var viewState
    required property var documentSession
    required property var preferences
    required property var commands
    required property var pages
    property bool compact: false
    property bool peekEnabled: false
    property bool canDock: false
    property bool libraryPopupActive: false

    property bool peekOpen: false
    property bool awaitingPointerEntry: false
    property bool pendingMediaToolsMenu: false
    property bool suppressExitAnimation: false

    readonly property bool drawerActive: sidebarDrawer.visible || sidebarDrawer.position > 0.001
    readonly property bool windowActive: !!Window.window && Window.window.active
    readonly property Item activeFocusItem: Window.window ? Window.window.activeFocusItem : null
    readonly property bool hasActiveDrawerTextInput: {
        const item = activeFocusItem
        if (!item || item.cursorPosition === undefined || item.readOnly === undefined || item.readOnly)
            return false
        for (let p = item; p; p = p.parent) {
            if (p === drawerContent)
                return true
        }
        return false
    }
    readonly property bool hasBlockingPopup: (!!compactSidebar && compactSidebar.popupActive) || libraryPopupActive
                                             || hasActiveDrawerTextInput
    readonly property bool pillHeld: canDock && (peekExpandPill.hovered || peekExpandPill.pressed)
    readonly property bool peekHoldOpen: drawerHover.hovered || drawerPress.active || edgePeekHover.hovered
                                         || pillHeld || awaitingPointerEntry || hasBlockingPopup
    // The drawer's sidebar is made between frames once the workbench has settled,
    // or at once when the layout turns compact or the drawer opens before that.
    readonly property Item compactSidebar: compactSidebarLoader.item
    readonly property Item libraryHost: compactSidebar ? compactSidebar.libraryHost : null
    readonly property real drawerWidth: {
        const minimum = preferences ? preferences.sidebarMinimumContentWidth : 0
        const preferred = (preferences ? preferences.sidebarWidth : 0)
            + (compact && !(preferences && preferences.efficientSidebarEnabled) ? Theme.activityButtonSize : 0)
        const maximum = Math.max(minimum, width - 36)
        return Math.max(minimum, Math.min(preferred, maximum))
    }

    signal settingsRequested()
    signal mediaToolRequested(string toolId)
    signal dockRequested()

    function openPeek(waitForPointerEntry) {
        if (!peekEnabled)
            return
        peekOpenTimer.stop()
        peekCloseTimer.stop()
        awaitingPointerEntry = !!waitForPointerEntry
        peekOpen = true
        syncTimers()
    }

    function dismissPeek(immediate) {
        peekOpenTimer.stop()
        peekCloseTimer.stop()
        awaitingPointerEntry = false
        if (!peekOpen)
            return
        if (immediate) {
            suppressExitAnimation = true
            peekOpen = false
            Qt.callLater(function() { root.suppressExitAnimation = false })
        } else {
            peekOpen = false
        }
    }

    function handleWorkspacePress() {
        if (!peekOpen || hasBlockingPopup)
            return
        if (drawerHover.hovered || pillHeld)
            return
        dismissPeek(false)
    }

    function toggleCompactDrawer() {
        if (!compact)
            return
        if (peekOpen)
            dismissPeek(false)
        else
            openPeek(true)
    }

    function dockFromPeek() {
        dismissPeek(true)
        dockRequested()
    }

    function showMediaToolsMenu() {
        if (sidebarDrawer.opened) {
            compactSidebarLoader.ensure().showMediaToolsMenu()
            return
        }
        pendingMediaToolsMenu = true
        openPeek(true)
    }

    // Each timer runs while its conditions hold together and starts afresh when they come back.
    readonly property bool openTimerWanted: peekEnabled && !peekOpen && edgePeekHover.hovered && windowActive
    readonly property bool closeTimerWanted: peekOpen && !peekHoldOpen
    function syncTimers() {
        if (!openTimerWanted)
            peekOpenTimer.stop()
        else if (!peekOpenTimer.running)
            peekOpenTimer.start()
        if (!closeTimerWanted)
            peekCloseTimer.stop()
        else if (!peekCloseTimer.running)
            peekCloseTimer.start()
    }
    onOpenTimerWantedChanged: syncTimers()
    onCloseTimerWantedChanged: syncTimers()

    onPeekOpenChanged: {
        if (compact && viewState)
            viewState.compactPanel = peekOpen ? "sidebar" : ""
    }
    onCompactChanged: {
        dismissPeek(true)
        if (!compact && viewState && viewState.compactPanel === "sidebar")
            viewState.compactPanel = ""
    }
    onPeekEnabledChanged: if (!peekEnabled) dismissPeek(true)
    onWindowActiveChanged: {
        if (windowActive)
            return
        peekOpenTimer.stop()
        if (peekOpen && !hasBlockingPopup)
            dismissPeek(false)
    }

    Connections {
        target: root.viewState
        ignoreUnknownSignals: true

        function onCompactPanelChanged() {
            if (!root.compact)
                return
            if (root.viewState.compactPanel === "sidebar") {
                if (!root.peekOpen)
                    root.openPeek(true)
            } else if (root.peekOpen) {
                root.dismissPeek(false)
            }
        }
    }

    Item {
        id: edgePeekZone
        objectName: "edgePeekZone"
        width: 10
        height: parent.height
        visible: root.peekEnabled

        HoverHandler { id: edgePeekHover }
    }

    Timer {
        id: peekOpenTimer
        interval: 180
        onTriggered: {
            if (root.peekEnabled && edgePeekHover.hovered && root.windowActive)
                root.openPeek(false)
        }
    }

    Timer {
        id: peekCloseTimer
        interval: 380
        onTriggered: {
            if (root.peekOpen && !root.peekHoldOpen)
                root.peekOpen = false
        }
    }

    Drawer {
        id: sidebarDrawer
        objectName: "compactDrawer"
        parent: T.Overlay.overlay
        edge: Qt.LeftEdge
        padding: 0
        modal: false
        dim: false
        focus: false
        // Qt 6.4 ignores the Escape policy of a drawer that cannot be dragged; the content closes it.
        interactive: false
        closePolicy: Popup.CloseOnEscape
        visible: root.peekEnabled && root.peekOpen
        width: root.drawerWidth
        height: root.height
        y: 0

        function placeVertically() {
            if (!parent)
                return
            y = root.mapToItem(parent, 0, 0).y
        }

        enter: Transition {
            NumberAnimation { property: "position"; from: 0; to: 1; duration: 180; easing.type: Easing.OutCubic }
        }
        exit: Transition {
            NumberAnimation {
                property: "position"
                to: 0
                duration: root.suppressExitAnimation ? 0 : 160
                easing.type: Easing.OutCubic
            }
        }

        background: FloatingCard {
            popup: sidebarDrawer
            tintColor: Theme.popupTintColor
            blurRadius: Theme.popupBlurRadius
            shadowOpacity: Theme.dialogShadowOpacity
        }

        onAboutToShow: placeVertically()
        onOpened: {
            if (root.pendingMediaToolsMenu) {
                root.pendingMediaToolsMenu = false
                compactSidebarLoader.ensure().showMediaToolsMenu()
            }
        }
        onClosed: {
            root.pendingMediaToolsMenu = false
            root.awaitingPointerEntry = false
            if (root.peekOpen)
                root.peekOpen = false
        }

        contentItem: Item {
            id: drawerContent
            objectName: "compactDrawerContent"

            Keys.onEscapePressed: sidebarDrawer.close()

            // Presses and wheel turns on empty or disabled parts never reach the workspace.
            MouseArea {
                objectName: "drawerInputAbsorber"
                anchors.fill: parent
                z: -1
                acceptedButtons: Qt.AllButtons
                hoverEnabled: false
                onPressed: mouse => mouse.accepted = true
                onWheel: wheel => wheel.accepted = true
            }

            HoverHandler {
                id: drawerHover
                onHoveredChanged: if (hovered && root.awaitingPointerEntry) root.awaitingPointerEntry = false
            }

            PointHandler {
                id: drawerPress
                acceptedButtons: Qt.AllButtons
            }
        }
    }

    // Outside the drawer, whose content has no window while it is closed; the
    // sidebar itself goes into the drawer.
    DeferredLoader {
        id: compactSidebarLoader
        objectName: "compactSidebarLoader"
        shown: root.compact || root.peekOpen
        sourceComponent: Sidebar {
            objectName: "compactSidebar"
            parent: drawerContent
            anchors.fill: parent
            compact: true
            viewState: root.viewState
            documentSession: root.documentSession
            preferences: root.preferences
            commands: root.commands
            pages: root.pages
            onSettingsRequested: root.settingsRequested()
            onMediaToolRequested: function(toolId) { root.mediaToolRequested(toolId) }
        }
    }

    // The layer's place in the overlay follows the layer itself.
    onHeightChanged: sidebarDrawer.placeVertically()
    onYChanged: sidebarDrawer.placeVertically()
    Connections {
        target: root.parent
        ignoreUnknownSignals: true
        function onYChanged() { sidebarDrawer.placeVertically() }
    }

    Item {
        id: peekExpandPillHost
        objectName: "peekExpandPillHost"
        parent: T.Overlay.overlay
        z: sidebarDrawer.z + 1
        width: peekExpandPill.implicitWidth
        height: peekExpandPill.implicitHeight
        x: sidebarDrawer.position * sidebarDrawer.width - width / 2
        y: Math.round(sidebarDrawer.y + (sidebarDrawer.height - height) / 2)
        opacity: sidebarDrawer.position
        visible: root.canDock && !root.suppressExitAnimation && sidebarDrawer.position > 0.01

        SidebarEdgePill {
            id: peekExpandPill
            anchors.fill: parent
            buttonObjectName: "efficientPeekExpandButton"
            iconSource: Qt.resolvedUrl("../icons/chevron-right.svg")
            tooltip: qsTrId("qml.open_sidebar")
            interactive: root.canDock && root.peekOpen && sidebarDrawer.position > 0.5
            onClicked: root.dockFromPeek()
        }
    }
}
