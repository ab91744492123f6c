import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Vorlane.UI

// The workbench body: the sidebar, the editor column with the bottom panel
// under it, and the preview docked beside it or in a window of its own.
// Sizes are stored as ratios when a drag ends and re-applied by bindings
// that stand aside while the split view itself resizes.
Item {
    id: root

    required property Item backgroundSource
    required property Item compactLibraryHost
    required property point backgroundOffset
    required property var viewState
    required property var documentSession
    required property var analysisSession
    required property var preferences
    required property var previewSession
    required property var previewSettings
    required property var commands
    required property var timelineSession
    required property var preferencesModel
    required property var pages
    required property var editorController
    required property var editorSync
    required property var latency
    required property var net
    required property var netUpload

    property bool compact: false
    property bool drawerLibraryActive: false
    property bool peekDismissOnPress: false
    property bool timelineGuideActive: false
    property string documentTitle: ""
    property real sidebarDragWidth: 0
    property bool sidebarResizing: false
    property bool sidebarAnimationReady: false
    property bool suppressSidebarAnimation: false
    property real animatedSidebarContentWidth: targetSidebarContentWidth
    property bool previewSurfaceMoving: false

    readonly property real targetSidebarContentWidth: {
        if (compact || !viewState || !viewState.sidebarVisible || !preferences)
            return 0
        return sidebarResizing ? sidebarDragWidth : preferences.sidebarWidth
    }
    readonly property bool sidebarPanelShown: animatedSidebarContentWidth > 0.5
    readonly property bool sidebarAnimating: Math.abs(animatedSidebarContentWidth - targetSidebarContentWidth) > 0.5
    readonly property bool libraryPopupActive: !!libraryPage && libraryPage.popupActive
    readonly property Item navigationItem: sidebar.navigationItem
    readonly property Item chartSidebarItem: sidebar.chartSidebarItem
    readonly property Item sourceEditorItem: editorPane.sourceEditorItem
    readonly property Item difficultyFieldsItem: editorPane.difficultyFieldsItem
    readonly property Item preview: previewDetached && detachedPreview ? detachedPreview : workspacePreview
    readonly property Item transportItem: preview ? preview.transportItem : null
    readonly property Item timelineGuideItem: bottomPanel.timelineGuideItem
    readonly property Item timelineSettingsGuideItem: bottomPanel.timelineSettingsGuideItem
    readonly property Item renderModeItem: preview ? preview.renderModeItem : null
    readonly property bool renderModeMenuAvailable: !!preview && preview.renderModeMenuAvailable
    readonly property bool previewDetached: !!preferences && preferences.previewDetached
    readonly property Item settingsDialogParent: previewDetached ? detachedWindow.contentItem.Overlay.overlay
                                                                 : root.Overlay.overlay
    readonly property rect activityBarMaterialRect: Qt.rect(0, 0, compact ? 0
        : (preferences && preferences.efficientSidebarEnabled ? sidebar.width : sidebar.activityBarWidth), height)
    readonly property real minimumEditorWidth: Math.max(editorPane.minimumWidth, bottomPanel.minimumWidth)
    readonly property real minimumWorkspaceWidth: previewDetached
        ? minimumEditorWidth
        : Math.max(620, minimumEditorWidth + workspacePreview.minimumWidth + Theme.splitDividerThickness)
    readonly property real sidebarChromeWidth: Theme.splitDividerThickness
        + (preferences && preferences.efficientSidebarEnabled ? 0 : Theme.activityButtonSize)
    readonly property real expandedSidebarWidth: (preferences ? preferences.sidebarWidth : 0) + sidebarChromeWidth
    readonly property real minimumHeight: Math.max(
        180 + (bottomPanelEffectivelyVisible ? bottomPanel.minimumHeight + Theme.splitDividerThickness : 0),
        previewDetached ? 0 : workspacePreview.minimumHeight)
    readonly property var inputContext: editorPane.inputContext
    readonly property bool canUndo: editorPane.canUndo
    readonly property bool canRedo: editorPane.canRedo
    readonly property bool canCut: editorPane.canCut
    readonly property bool canCopy: editorPane.canCopy
    readonly property bool canPaste: editorPane.canPaste
    readonly property bool canTransform: editorPane.canTransform
    readonly property string selectionBeatStatusText: editorPane.selectionBeatStatusText
    readonly property string selectionBeatTooltipText: editorPane.selectionBeatTooltipText
    readonly property bool bottomPanelEffectivelyVisible: !!viewState
        && (viewState.difficultyEditorActive || viewState.latencyEditorActive)
        && viewState.bottomPanelVisible && !!timelineSession && timelineSession.panelVisible
    readonly property bool exportVideoActive: !!pages && pages.activePageId === "export"
    readonly property bool libraryActive: !!viewState && viewState.activeSidebarView === "library"
    readonly property bool previewOnLeft: !!preferencesModel && preferencesModel.previewOnLeft
    readonly property real previewEditorAvailableWidth: Math.max(1, workspaceSplit.width
        - (previewHost.visible ? Theme.splitDividerThickness : 0))
    readonly property var exportSession: pages ? pages.exportSession : null

    readonly property alias sidebarSnap: sidebarSnap
    readonly property alias editorPane: editorPane
    readonly property alias bottomPanel: bottomPanel
    readonly property alias workspacePreview: workspacePreview
    // The detached window's pane: made between frames once the workbench has
    // settled, or at once while the preview is detached.
    readonly property Item detachedPreview: detachedPreviewLoader.item
    readonly property alias detachedWindow: detachedWindow
    readonly property alias workspaceSplit: workspaceSplit
    readonly property alias centerSplit: centerSplit
    readonly property alias previewHost: previewHost
    // Made between frames once the workbench has settled, or at once when shown.
    readonly property Item libraryPage: libraryPageLoader.item
    readonly property Item exportVideoPage: exportVideoPageLoader.item
    readonly property alias previewWidthSnap: previewWidthSnap
    readonly property alias bottomPanelSnap: bottomPanelSnap

    signal openRequested()
    signal settingsRequested()
    signal completionSettingsRequested(string group)
    signal audioSettingsRequested()
    signal previewSettingsRequested()
    signal mediaToolRequested(string toolId)
    signal workspacePressed()

    function undo() { editorPane.undo() }
    function redo() { editorPane.redo() }
    function cut() { editorPane.cut() }
    function copy() { editorPane.copy() }
    function paste() { editorPane.paste() }
    function selectAll() { editorPane.selectAll() }
    function selectCurrentLine() { editorPane.selectCurrentLine() }
    function requestCloseActiveEditor() { editorPane.requestCloseActiveEditor() }
    function showFindReplace() { editorPane.openFindReplace() }
    function canNormalizeChart() { return editorPane.canNormalizeChart() }
    function normalizationSelectionDescription() { return editorPane.normalizationSelectionDescription() }
    function applyNormalization(options) { return editorPane.applyNormalization(options) }
    function applyChartTransform(opId) { return editorPane.applyChartTransform(opId) }
    function showMediaToolsMenu() { sidebar.showMediaToolsMenu() }

    function dockSidebarWithoutAnimation() {
        suppressSidebarAnimation = true
        if (viewState)
            viewState.sidebarVisible = true
        if (preferences)
            preferences.sidebarVisible = true
        Qt.callLater(function() { root.suppressSidebarAnimation = false })
    }

    function beginSidebarResize(startWidth) {
        sidebarDragWidth = preferences ? preferences.sidebarWidth : 0
        sidebarSnap.begin(startWidth)
        sidebarResizing = true
    }

    function resizeSidebar(contentWidth) {
        sidebarSnap.update(contentWidth)
        sidebarDragWidth = Math.min(Math.max(sidebarSnap.targetSize, sidebarSnap.minimumSize), sidebarSnap.maximumSize)
        if (viewState)
            viewState.sidebarVisible = contentWidth >= sidebarSnap.minimumSize / 2
    }

    function endSidebarResize() {
        persistSidebarWidth()
        sidebarSnap.end()
        sidebarResizing = false
    }

    function persistSidebarWidth() {
        if (compact || !preferences || !viewState)
            return
        if (viewState.sidebarVisible)
            preferences.sidebarWidth = Math.round(sidebarDragWidth)
        preferences.sidebarVisible = viewState.sidebarVisible
    }

    function persistBottomPanelHeightRatio(finalHeight, sizeAtPress) {
        if (!bottomPanelEffectivelyVisible || !(centerSplit.height > 0) || !preferences || !isFinite(finalHeight))
            return
        const minimum = bottomPanelSnap.minimumSize
        const maximum = bottomPanelSnap.maximumSize
        const h = Math.min(Math.max(finalHeight, minimum), maximum)
        if (h === sizeAtPress)
            return
        if (h <= minimum)
            preferences.bottomPanelHeightRatio = preferences.bottomPanelMinimumHeightRatio
        else if (h >= maximum)
            preferences.bottomPanelHeightRatio = preferences.bottomPanelMaximumHeightRatio
        else
            preferences.bottomPanelHeightRatio = h / centerSplit.height
    }

    function persistPreviewWidthRatio(finalWidth) {
        if (previewDetached || previewSurfaceMoving || !previewHost.visible || !centerSplit.visible
                || !(previewEditorAvailableWidth > 0) || !preferences || !isFinite(finalWidth))
            return
        const w = Math.min(Math.max(finalWidth, previewWidthSnap.minimumSize), previewWidthSnap.maximumSize)
        preferences.previewWidthRatio = w / previewEditorAvailableWidth
    }

    function syncWorkspacePanelOrder() {
        if (!workspaceSplit || workspaceSplit.count !== 2)
            return
        const target = previewOnLeft ? 0 : 1
        const current = workspaceSplit.itemAt(0) === previewHost ? 0 : 1
        if (current !== target)
            workspaceSplit.moveItem(current, target)
    }

    function toggleRenderModeMenu() {
        if (!preview || !preview.renderModeMenuAvailable)
            return
        if (previewDetached)
            showDetachedPreview()
        preview.toggleRenderModeMenu()
    }

    function showDetachedPreview() {
        if (detachedWindow.visibility === Window.Minimized && detachedWindow.windowChrome)
            detachedWindow.windowChrome.showRestored()
        detachedWindow.raise()
        detachedWindow.requestActivate()
    }

    function detachPreview() {
        detachedPreviewLoader.ensure()
        workspacePreview.closeMenus()
        previewSurfaceMoving = true
        if (preferences)
            preferences.previewDetached = true
        // Beside the main window the first time, where it was left afterwards.
        if (detachedWindow.windowChrome) {
            detachedWindow.windowChrome.placeBesideOnce(root.Window.window)
            detachedWindow.windowChrome.showRestored()
        } else {
            detachedWindow.show()
        }
        showDetachedPreview()
        Qt.callLater(finishPreviewMove)
    }

    function dockPreview() {
        if (detachedPreview)
            detachedPreview.closeMenus()
        previewSurfaceMoving = true
        if (detachedWindow.windowChrome)
            detachedWindow.windowChrome.saveWindowState()
        if (preferences)
            preferences.previewDetached = false
        detachedWindow.hide()
        const main = root.Window.window
        if (main)
            main.requestActivate()
        Qt.callLater(finishPreviewMove)
    }

    function finishPreviewMove() {
        previewSurfaceMoving = false
        if (preview)
            preview.forceActiveFocus()
    }

    onCompactChanged: {
        suppressSidebarAnimation = true
        Qt.callLater(function() { root.suppressSidebarAnimation = false })
    }
    onPreviewOnLeftChanged: syncWorkspacePanelOrder()
    Component.onCompleted: Qt.callLater(function() { root.sidebarAnimationReady = true })

    Behavior on animatedSidebarContentWidth {
        enabled: root.sidebarAnimationReady && !root.sidebarResizing && !root.compact && !root.suppressSidebarAnimation
        NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
    }

    ResizeSnapState {
        id: sidebarSnap
        minimumSize: root.preferences ? root.preferences.sidebarMinimumContentWidth : 120
        maximumSize: Math.min(root.preferences ? root.preferences.sidebarMaximumContentWidth : 400,
                              Math.max(minimumSize, Math.floor(root.width - root.minimumWorkspaceWidth
                                                               - root.sidebarChromeWidth)))
        targets: [{ size: root.preferences ? root.preferences.sidebarDefaultWidth : 240 }]
        alignmentTolerance: 0.5 / (root.Screen.devicePixelRatio > 0 ? root.Screen.devicePixelRatio : 1)
    }

    Item {
        id: horizontalSplit
        objectName: "horizontalSplit"
        anchors.fill: parent
        readonly property int orientation: Qt.Horizontal

        Sidebar {
            id: sidebar
            objectName: "sidebar"
            x: 0
            y: 0
            width: visible ? activityBarWidth + root.animatedSidebarContentWidth : 0
            height: parent.height
            visible: !root.compact && (!root.preferences || !root.preferences.efficientSidebarEnabled
                                       || root.sidebarPanelShown)
            viewState: root.viewState
            documentSession: root.documentSession
            preferences: root.preferences
            commands: root.commands
            pages: root.pages
            compact: root.compact
            expandedContentWidth: root.sidebarResizing ? root.sidebarDragWidth
                                                       : (root.preferences ? root.preferences.sidebarWidth : 0)
            contentRevealed: root.sidebarPanelShown
            onSettingsRequested: root.settingsRequested()
            onMediaToolRequested: function(toolId) { root.mediaToolRequested(toolId) }
        }

        Rectangle {
            id: workspaceBacking
            x: workspaceSplit.x
            y: workspaceSplit.y
            width: workspaceSplit.width
            height: workspaceSplit.height
            visible: !Theme.backgroundActive
            color: Theme.surfaceColor(Theme.colors.background.panel)
        }

        SplitView {
            id: workspaceSplit
            objectName: "workspaceSplit"
            x: sidebar.width + sidebarHandle.width
            y: 0
            width: parent.width - x
            height: parent.height
            orientation: Qt.Horizontal

            handle: SplitHandle {
                verticalDivider: true
                snapped: previewWidthSnap.constrained
                onReleased: previewWidthSnap.finishDrag(true)
            }

            Component.onCompleted: root.syncWorkspacePanelOrder()

            SplitView {
                id: centerSplit
                objectName: "centerSplit"
                orientation: Qt.Vertical
                SplitView.fillWidth: true
                SplitView.minimumWidth: previewHost.visible
                    ? root.previewEditorAvailableWidth * (1 - (root.preferences ? root.preferences.previewMaximumWidthRatio : 0.7))
                    : root.minimumEditorWidth
                SplitView.maximumWidth: previewHost.visible
                    ? root.previewEditorAvailableWidth * (1 - (root.preferences ? root.preferences.previewMinimumWidthRatio : 0.3))
                    : Infinity

                handle: SplitHandle {
                    verticalDivider: false
                    snapped: bottomPanelSnap.constrained && !bottomPanelSnap.lineConstrained
                    onReleased: bottomPanelSnap.finishDrag(true)
                }

                Item {
                    id: editorHost
                    objectName: "editorHost"
                    clip: true
                    SplitView.fillHeight: true
                    SplitView.minimumHeight: 180

                    EditorPane {
                        id: editorPane
                        objectName: "editorPane"
                        anchors.fill: parent
                        visible: !(root.pages && root.pages.overlayActive) && !root.exportVideoActive
                        viewState: root.viewState
                        documentSession: root.documentSession
                        commands: root.commands
                        editorController: root.editorController
                        editorSync: root.editorSync
                        analysisSession: root.analysisSession
                        preferences: root.preferences
                        latency: root.latency
                        previewSession: root.previewSession
                        pages: root.pages
                        net: root.net
                        netUpload: root.netUpload
                        onOpenRequested: root.openRequested()
                        onCompletionSettingsRequested: function(group) { root.completionSettingsRequested(group) }
                    }

                    DeferredLoader {
                        id: exportVideoPageLoader
                        objectName: "exportVideoPageLoader"
                        shown: root.exportVideoActive
                        anchors.fill: parent
                        onLoaded: item.settingsTabsReady = true
                        sourceComponent: ExportVideoPage {
                            objectName: "exportVideoPage"
                            settingsTabsReady: false
                            anchors.fill: parent
                            visible: root.exportVideoActive
                            pages: root.pages
                            previewSession: root.previewSession
                            previewSettings: root.previewSettings
                        }
                    }
                }

                BottomPanel {
                    id: bottomPanel
                    objectName: "bottomPanel"
                    visible: root.bottomPanelEffectivelyVisible
                    documentSession: root.documentSession
                    analysisSession: root.analysisSession
                    preferences: root.preferences
                    timelineSession: root.timelineSession
                    previewSession: root.previewSession
                    guideSettingsActive: root.timelineGuideActive
                    SplitView.minimumHeight: bottomPanelSnap.constrained ? bottomPanelSnap.targetSize
                                                                         : bottomPanelSnap.minimumSize
                    SplitView.maximumHeight: bottomPanelSnap.constrained ? bottomPanelSnap.targetSize
                                                                         : bottomPanelSnap.maximumSize
                    onAnalysisRowActivated: function(difficultyId, revision, line, column, endColumn, second) {
                        editorPane.revealAnalysisRow(difficultyId, revision, line, column, endColumn, second,
                                                     root.analysisSession)
                    }
                }
            }

            Item {
                id: previewHost
                objectName: "previewHost"
                visible: !root.previewDetached
                SplitView.minimumWidth: previewWidthSnap.constrained ? previewWidthSnap.targetSize
                                                                     : previewWidthSnap.minimumSize
                SplitView.maximumWidth: previewWidthSnap.constrained ? previewWidthSnap.targetSize
                                                                     : previewWidthSnap.maximumSize

                WorkbenchPreviewPane {
                    id: workspacePreview
                    objectName: "workspacePreviewPane"
                    transportMirrored: root.previewOnLeft
                }
            }
        }

        Item {
            id: workspacePressObserver
            objectName: "workspacePressObserver"
            x: workspaceSplit.x
            y: workspaceSplit.y
            width: workspaceSplit.width
            height: workspaceSplit.height
            z: 10
            visible: root.peekDismissOnPress

            PointHandler {
                enabled: root.peekDismissOnPress
                acceptedButtons: Qt.AllButtons
                grabPermissions: PointerHandler.ApprovesTakeOverByAnything
                onActiveChanged: if (active) root.workspacePressed()
            }
        }

        // The page moves between the docked sidebar and the drawer; the loader stays here.
        DeferredLoader {
            id: libraryPageLoader
            objectName: "chartLibraryPageLoader"
            shown: root.libraryActive
            sourceComponent: ChartLibraryPage {
                objectName: "chartLibraryPage"
                parent: root.compact || root.drawerLibraryActive ? root.compactLibraryHost : sidebar.libraryHost
                anchors.fill: parent
                visible: root.libraryActive
                compact: root.compact || root.drawerLibraryActive
                efficientMode: !!root.preferences && root.preferences.efficientSidebarEnabled
                nativeMaterialActive: !compact && efficientMode && Theme.nativeMaterialActive
                activeChartPath: root.documentSession ? String(root.documentSession.currentFilePath) : ""
                onChartRequested: function(chart, preferredDifficultyId) {
                    if (root.commands)
                        root.commands.openLibraryChart(chart, preferredDifficultyId)
                }
                onChartFolderRequested: function(chart) {
                    if (root.commands)
                        root.commands.openChartFolder(chart)
                }
            }
        }

        Connections {
            target: root.commands
            ignoreUnknownSignals: true
            function onLibraryChartOpened(difficultyId) {
                if (root.viewState)
                    root.viewState.openDifficultyEditor(difficultyId)
                if (root.compact && root.libraryActive && root.viewState)
                    root.viewState.compactPanel = ""
            }
        }

        SplitSnapController {
            id: previewWidthSnap
            objectName: "previewWidthSnap"
            x: workspaceSplit.x
            y: workspaceSplit.y
            splitView: workspaceSplit
            resizedItem: previewHost
            resizeDirection: root.previewOnLeft ? 1 : -1
            minimumSize: root.previewEditorAvailableWidth * (root.preferences ? root.preferences.previewMinimumWidthRatio : 0.3)
            maximumSize: root.previewEditorAvailableWidth * (root.preferences ? root.preferences.previewMaximumWidthRatio : 0.7)
            targets: [{ size: root.previewEditorAvailableWidth
                              * (root.preferences ? root.preferences.previewDefaultWidthRatio : 0.5) }]
            snapAvailable: dragAvailable && !root.previewDetached && !root.previewSurfaceMoving && centerSplit.visible
            onFinished: function(finalSize, sizeAtPress) { root.persistPreviewWidthRatio(finalSize) }
        }

        SplitSnapController {
            id: bottomPanelSnap
            objectName: "bottomPanelSnap"
            readonly property real dpr: root.Screen.devicePixelRatio > 0 ? root.Screen.devicePixelRatio : 1
            readonly property real columnHeight: centerSplit.height
            readonly property bool lineSnapAvailable: dragAvailable && !root.previewDetached && !root.previewSurfaceMoving
                && previewHost.visible && !!root.preview && root.preview.visible && !!root.transportItem
                && root.transportItem.visible && root.transportItem.width > 0 && root.transportItem.height > 0
            readonly property real activeLineCenterOffset: lineCenterOffset(Theme.splitHandleActiveThickness)
            readonly property real idleLineCenterOffset: lineCenterOffset(1 / (dpr * Theme.uiScale))
            readonly property real targetCenter: lineSnapAvailable
                ? previewHost.y + root.preview.y + root.transportItem.y + root.transportItem.topEdgeCenterY - centerSplit.y
                : NaN
            readonly property bool lineConstrained: constrained && snappedTargetIndex === 1

            function lineCenterOffset(thickness) {
                const d = Theme.splitDividerThickness
                return -d + Math.floor((d - thickness) * dpr / 2) / dpr + thickness / 2
            }

            x: workspaceSplit.x + workspaceSplit.contentItem.x + centerSplit.x
            y: workspaceSplit.y + workspaceSplit.contentItem.y + centerSplit.y
            splitView: centerSplit
            resizedItem: bottomPanel
            resizeDirection: -1
            minimumSize: root.bottomPanelEffectivelyVisible
                ? Math.max(bottomPanel.minimumHeight, columnHeight * (root.preferences ? root.preferences.bottomPanelMinimumHeightRatio : 0.15))
                : 0
            maximumSize: root.bottomPanelEffectivelyVisible
                ? Math.max(bottomPanel.minimumHeight,
                           Math.min(columnHeight * (root.preferences ? root.preferences.bottomPanelMaximumHeightRatio : 0.65),
                                    columnHeight - 180 - Theme.splitDividerThickness))
                : 0
            targets: {
                const list = [{ size: columnHeight * (root.preferences ? root.preferences.bottomPanelDefaultHeightRatio : 0.25) }]
                if (lineSnapAvailable)
                    list.push({ size: columnHeight - targetCenter + activeLineCenterOffset,
                                releaseSize: columnHeight - targetCenter + idleLineCenterOffset,
                                enterDistance: 4, leaveDistance: 7 })
                return list
            }
            onFinished: function(finalSize, sizeAtPress) { root.persistBottomPanelHeightRatio(finalSize, sizeAtPress) }
        }

        Rectangle {
            id: lineSnapConnector
            objectName: "lineSnapConnector"
            readonly property real columnX: workspaceSplit.x + workspaceSplit.contentItem.x + centerSplit.x
            z: 1
            enabled: false
            width: Theme.splitDividerThickness
            height: Theme.splitHandleActiveThickness
            x: previewHost.x < centerSplit.x ? columnX - width : columnX + centerSplit.width
            y: workspaceSplit.y + workspaceSplit.contentItem.y + centerSplit.y + centerSplit.contentItem.y
               + bottomPanel.y + bottomPanelSnap.activeLineCenterOffset - height / 2
            color: Theme.colors.accent.focus
            visible: bottomPanelSnap.lineConstrained
        }

        CornerMask {
            id: workspaceCorner
            objectName: "workspaceCorner"
            readonly property bool showingEditorCorner: (root.compact || !root.sidebarPanelShown)
                && !(root.previewOnLeft && previewHost.visible) && !root.exportVideoActive
            visible: sidebar.visible && !(root.preferences && root.preferences.efficientSidebarEnabled)
            x: root.compact ? 0 : sidebar.activityBarWidth
            y: 0
            backgroundSource: root.backgroundSource
            backgroundOffset: Qt.point(root.backgroundOffset.x + x, root.backgroundOffset.y)
            panelItem: {
                if (!root.compact && root.sidebarPanelShown)
                    return sidebar.libraryActive ? (root.libraryPage ? root.libraryPage.cornerSourceItem : null)
                                                 : sidebar.cornerSourceItem
                if (root.previewOnLeft && previewHost.visible)
                    return root.preview.cornerSourceItem
                if (root.exportVideoActive)
                    return root.exportVideoPage ? root.exportVideoPage.cornerSourceItem : null
                return editorPane.cornerSourceItem
            }
            panelOffset: Qt.point(0, 0)
            panelBackingColor: showingEditorCorner ? editorPane.cornerBackingColor
                                                   : Theme.surfaceColor(Theme.colors.background.panel)
        }

        Rectangle {
            id: topSeparator
            objectName: "topSeparator"
            enabled: false
            x: workspaceCorner.visible ? workspaceCorner.x + workspaceCorner.width : 0
            y: 0
            width: parent.width - x
            height: 1 / (root.Screen.devicePixelRatio > 0 ? root.Screen.devicePixelRatio : 1)
            color: workspaceCorner.separatorColor
        }

        Rectangle {
            id: leftSeparator
            objectName: "leftSeparator"
            enabled: false
            x: workspaceCorner.x
            y: workspaceCorner.visible ? workspaceCorner.height : 0
            width: 1 / (root.Screen.devicePixelRatio > 0 ? root.Screen.devicePixelRatio : 1)
            height: parent.height - y
            visible: sidebar.visible && !(root.preferences && root.preferences.efficientSidebarEnabled)
            color: workspaceCorner.separatorColor
        }

        SplitHandle {
            id: sidebarHandle
            objectName: "sidebarHandle"
            x: sidebar.width
            y: 0
            width: visible && root.sidebarPanelShown ? Theme.splitDividerThickness : 0
            height: parent.height
            visible: !root.compact && (!(root.preferences && root.preferences.efficientSidebarEnabled)
                                       || root.sidebarPanelShown)
            verticalDivider: true
            showDivider: root.sidebarPanelShown
            snapped: sidebarSnap.snapped
            handlePressed: sidebarDrag.pressed
            handleHovered: sidebarDrag.containsMouse

            MouseArea {
                id: sidebarDrag
                objectName: "sidebarDrag"
                property real startX: 0
                property real startWidth: 0
                x: (parent.width - width) / 2
                width: Theme.splitHandleHitExtent
                height: parent.height
                hoverEnabled: true
                cursorShape: Qt.SplitHCursor
                preventStealing: true

                onPressed: function(mouse) {
                    startX = mapToItem(horizontalSplit, mouse.x, mouse.y).x
                    startWidth = root.viewState && root.viewState.sidebarVisible && root.preferences
                                 ? root.preferences.sidebarWidth : 0
                    root.beginSidebarResize(startWidth)
                }
                onPositionChanged: function(mouse) {
                    if (pressed)
                        root.resizeSidebar(startWidth + mapToItem(horizontalSplit, mouse.x, mouse.y).x - startX)
                }
                onReleased: root.endSidebarResize()
                onCanceled: root.endSidebarResize()
            }
        }

        Item {
            id: efficientCollapseZone
            objectName: "efficientCollapseZone"
            readonly property bool available: !root.compact && !!root.preferences && root.preferences.efficientSidebarEnabled
                                              && !!root.viewState && root.viewState.sidebarVisible && !root.sidebarAnimating
            readonly property bool reveal: available && !root.sidebarResizing && !sidebarDrag.pressed
                && (edgeHover.hovered || sidebarDrag.containsMouse || efficientCollapsePill.hovered
                    || efficientCollapsePill.visualFocus)
            z: 5
            width: 36
            height: 96
            x: sidebarHandle.x + sidebarHandle.width / 2 - 18
            y: Math.round((parent.height - 96) / 2)
            visible: available

            HoverHandler { id: edgeHover }

            SidebarEdgePill {
                id: efficientCollapsePill
                objectName: "efficientCollapsePill"
                anchors.centerIn: parent
                buttonObjectName: "efficientSidebarCollapseButton"
                iconSource: Qt.resolvedUrl("../icons/chevron-left.svg")
                tooltip: qsTrId("qml.close_sidebar")
                interactive: efficientCollapseZone.reveal
                opacity: efficientCollapseZone.reveal ? 1 : 0
                visible: opacity > 0.01
                Behavior on opacity { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }
                onClicked: {
                    if (root.viewState)
                        root.viewState.sidebarVisible = false
                    if (root.preferences)
                        root.preferences.sidebarVisible = false
                }
            }
        }
    }

    Binding {
        target: previewHost
        property: "SplitView.preferredWidth"
        value: root.previewEditorAvailableWidth * (root.preferences ? root.preferences.previewWidthRatio : 0.5)
        when: !workspaceSplit.resizing
        restoreMode: Binding.RestoreNone
    }

    Binding {
        target: bottomPanel
        property: "SplitView.preferredHeight"
        value: root.bottomPanelEffectivelyVisible
               ? centerSplit.height * (root.preferences ? root.preferences.bottomPanelHeightRatio : 0.25) : 0
        when: !centerSplit.resizing
        restoreMode: Binding.RestoreNone
    }

    Binding {
        target: root.transportItem
        property: "topEdgeHighlighted"
        value: bottomPanelSnap.lineConstrained
        when: !!root.transportItem
        restoreMode: Binding.RestoreNone
    }

    component WorkbenchPreviewPane: PreviewPane {
        anchors.fill: parent
        documentAvailable: !!root.documentSession && root.documentSession.hasDocument
        surfaceActive: !root.previewSurfaceMoving && detached === root.previewDetached
        previewSession: root.previewSession
        preferences: root.preferences
        exportSession: root.exportSession
        exportPageActive: root.exportVideoActive
        latencyActive: !!root.viewState && root.viewState.latencyEditorActive
                       && !!root.pages && root.pages.activePageId === "latency"
        onDetachRequested: root.detachPreview()
        onDockRequested: root.dockPreview()
    }


    ApplicationWindow {
        id: detachedWindow
        objectName: "detachedPreviewWindow"

        readonly property var mainWindow: root.Window.window
        readonly property var platform: mainWindow ? mainWindow.platform : null
        // What this window defers is made once the main window's workbench
        // has settled, not while the first key typed into it waits.
        readonly property bool workbenchSettled: !!mainWindow && mainWindow.workbenchSettled !== false
        readonly property Item backdropSource: detachedSceneContent
        property var windowChrome: null
        property bool alwaysOnTop: true
        readonly property Item previewHost: detachedPreviewContent
        readonly property bool settingsInTitleBar: Qt.platform.os !== "windows"
        readonly property bool nativeMaterialActive: !!windowChrome && !!windowChrome.nativeMaterialAvailable
                                                     && Theme.blurMaterialsEnabled && !Theme.backgroundActive
        readonly property string captionTitle: root.documentTitle.length > 0
            ? (root.documentSession && root.documentSession.dirty ? "* " : "") + root.documentTitle
            : qsTrId("preview.window.title")
        readonly property bool windowCommandsEnabled: !!mainWindow && !!mainWindow.windowCommandsEnabled
        readonly property bool workbenchCommandsAllowed: !!mainWindow && !!mainWindow.workbenchCommandsAllowed
        readonly property bool playbackCommandsEnabled: !!mainWindow && !!mainWindow.playbackCommandsEnabled
        readonly property var shortcutRegistry: mainWindow && mainWindow.applicationContext
                                                ? mainWindow.applicationContext.shortcuts : null

        title: captionTitle.split(" \u2014 ").join(" - ")
               + (root.documentTitle.length > 0 ? " - " + qsTrId("preview.window.title") : "")
        transientParent: null
        visible: false
        width: 560
        height: 680
        // The docked pane's minimums stand in until the detached one is made.
        readonly property Item sizedPane: root.detachedPreview ? root.detachedPreview : workspacePreview
        readonly property size screenRoom: windowChrome ? windowChrome.availableSize
                                                        : Qt.size(Screen.desktopAvailableWidth, Screen.desktopAvailableHeight)
        minimumWidth: Math.min(screenRoom.width, Math.ceil(sizedPane.minimumWidth * Theme.uiScale))
        minimumHeight: Math.min(screenRoom.height,
                                Math.ceil((sizedPane.minimumHeight + detachedTitleBar.height + detachedToolBar.height)
                                          * Theme.uiScale))
        flags: {
            let f = Qt.Window
            if (Qt.platform.os !== "windows" && alwaysOnTop)
                f |= Qt.WindowStaysOnTopHint
            if (platform && platform.captionButtons)
                f |= Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
                     | Qt.WindowMinimizeButtonHint | Qt.WindowMaximizeButtonHint | Qt.WindowCloseButtonHint
            if (Qt.platform.os === "linux")
                f |= Qt.FramelessWindowHint
            if (Qt.platform.os === "osx")
                f |= Qt.ExpandedClientAreaHint | Qt.NoTitleBarBackgroundHint
            return f
        }
        color: Qt.platform.os === "osx" || Qt.platform.os === "windows" ? "transparent" : Theme.colors.background.panel
        background: null
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
        palette.window: Theme.colors.background.surface
        palette.base: Theme.colors.background.surface
        palette.windowText: Theme.colors.text.primary
        palette.text: Theme.colors.text.primary
        palette.buttonText: Theme.colors.text.primary
        palette.button: Theme.colors.background.panel
        palette.highlight: Theme.colors.state.textSelection
        palette.highlightedText: Theme.colors.text.active
        palette.disabled.text: Theme.colors.text.disabled
        palette.disabled.buttonText: Theme.colors.text.disabled

        onAlwaysOnTopChanged: if (windowChrome) windowChrome.setAlwaysOnTop(alwaysOnTop)
        onWindowChromeChanged: if (windowChrome) windowChrome.setAlwaysOnTop(alwaysOnTop)
        onClosing: function(close) { root.dockPreview() }
        // An independent window: Qt gives a window declared inside an item that
        // item's window as transient parent, which would tie it to the main window.
        Component.onCompleted: {
            transientParent = null
            Qt.callLater(reopenIfDetached)
        }
        onVisibleChanged: if (transientParent) transientParent = null

        // A preview left detached opens here again once the main window shows;
        // the workbench is made after the main window's first frame, so the
        // window may be shown already when this one is made.
        function reopenIfDetached() {
            if (mainWindow && mainWindow.visible && root.previewDetached && !visible)
                root.detachPreview()
        }

        Connections {
            target: detachedWindow.mainWindow
            function onVisibleChanged() {
                if (detachedWindow.mainWindow.visible && root.previewDetached)
                    root.detachPreview()
            }
        }

        UiScaleSurface {
            id: detachedSceneContent
            objectName: "detachedSceneContent"

            WindowBackground {
                anchors.fill: parent
                nativeMaterialActive: detachedWindow.nativeMaterialActive
            }

            WindowTitleBar {
                id: detachedTitleBar
                objectName: "detachedTitleBar"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                visible: detachedWindow.visibility !== Window.FullScreen
                height: visible ? implicitHeight : 0
                color: Theme.chromeSurfaceColor(Theme.colors.background.titleBar, detachedWindow.nativeMaterialActive)
                hostWindow: detachedWindow
                windowChrome: detachedWindow.windowChrome
                platform: detachedWindow.platform
                applicationMenusVisible: false
                titleText: detachedWindow.captionTitle
                nativeHeight: detachedWindow.windowChrome ? detachedWindow.windowChrome.titleBarHeight / Theme.uiScale : 0
                leadingInset: detachedWindow.windowChrome ? detachedWindow.windowChrome.titleBarLeadingInset / Theme.uiScale : 0
                leadingToolAreaWidth: leadingInset
                trailingToolAreaWidth: detachedWindow.settingsInTitleBar ? detachedSettingsActions.width + 8 : 0
            }

            Row {
                id: detachedSettingsActions
                objectName: "detachedSettingsActions"
                readonly property var stateColors: Theme.chromeStateColorsFor(detachedWindow.nativeMaterialActive)
                parent: detachedWindow.settingsInTitleBar ? detachedTitleBar : detachedToolBar
                anchors.right: parent.right
                anchors.rightMargin: detachedWindow.settingsInTitleBar ? detachedTitleBar.captionButtonsWidth + 8 : 8
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height
                spacing: 5
                z: 2

                IconButton {
                    objectName: "detachedPreviewAudioSettingsButton"
                    height: Math.min(implicitHeight, parent.height)
                    anchors.verticalCenter: parent.verticalCenter
                    stateColors: detachedSettingsActions.stateColors
                    iconSource: Qt.resolvedUrl("../icons/audio-settings.svg")
                    label: qsTrId("action.audio_settings")
                    tooltip: qsTrId("action.audio_settings")
                    onClicked: root.audioSettingsRequested()
                }

                IconButton {
                    objectName: "detachedPreviewPreviewSettingsButton"
                    height: Math.min(implicitHeight, parent.height)
                    anchors.verticalCenter: parent.verticalCenter
                    stateColors: detachedSettingsActions.stateColors
                    iconSource: Qt.resolvedUrl("../icons/preview-settings.svg")
                    label: qsTrId("action.video_settings")
                    tooltip: qsTrId("action.video_settings")
                    onClicked: root.previewSettingsRequested()
                }

                IconButton {
                    objectName: "detachedPreviewAlwaysOnTopButton"
                    height: Math.min(implicitHeight, parent.height)
                    anchors.verticalCenter: parent.verticalCenter
                    stateColors: detachedSettingsActions.stateColors
                    checkable: true
                    checked: detachedWindow.alwaysOnTop
                    active: checked
                    iconSource: Qt.resolvedUrl("../icons/pin.svg")
                    filledIconSource: Qt.resolvedUrl("../icons/pin-filled.svg")
                    tooltip: detachedWindow.alwaysOnTop ? qsTrId("preview.window.disable_always_on_top")
                                                        : qsTrId("preview.window.always_on_top")
                    Accessible.name: qsTrId("preview.window.always_on_top")
                    onToggled: detachedWindow.alwaysOnTop = checked
                }
            }

            Rectangle {
                id: detachedToolBar
                objectName: "detachedToolBar"
                anchors.top: detachedTitleBar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                visible: !detachedWindow.settingsInTitleBar && detachedTitleBar.visible
                height: visible ? Theme.windowChromeRowHeight : 0
                color: Theme.chromeSurfaceColor(Theme.colors.background.activityBar, detachedWindow.nativeMaterialActive)

                WindowGestureArea {
                    anchors.fill: parent
                    hostWindow: detachedWindow
                    windowChrome: detachedWindow.windowChrome
                }
            }

            Item {
                id: detachedPreviewContent
                objectName: "detachedPreviewContent"
                anchors.top: detachedToolBar.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom

                DeferredLoader {
                    id: detachedPreviewLoader
                    objectName: "detachedPreviewLoader"
                    anchors.fill: parent
                    shown: root.previewDetached
                    sourceComponent: WorkbenchPreviewPane {
                        objectName: "detachedPreviewPane"
                        detached: true
                        transportMirrored: false
                    }
                }
            }
        }

        Binding {
            target: detachedWindow.windowChrome
            property: "materialRegions"
            when: !!detachedWindow.windowChrome && (Qt.platform.os === "osx" || Qt.platform.os === "windows")
            restoreMode: Binding.RestoreNone
            value: detachedWindow.visible && detachedTitleBar.visible && Theme.blurMaterialsEnabled && !Theme.backgroundActive
                   ? [Qt.rect(0, 0, detachedWindow.width,
                              (detachedTitleBar.height + detachedToolBar.height) * Theme.uiScale)]
                   : []
        }

        Shortcut {
            sequences: [StandardKey.Close]
            context: Qt.WindowShortcut
            enabled: detachedWindow.windowCommandsEnabled
            onActivated: detachedWindow.close()
        }

        Shortcut {
            sequence: "Escape"
            context: Qt.WindowShortcut
            enabled: detachedWindow.windowCommandsEnabled && detachedWindow.visibility === Window.FullScreen
            onActivated: if (detachedWindow.windowChrome) detachedWindow.windowChrome.showRestored()
        }

        PreviewShortcuts {
            objectName: "detachedPreviewShortcuts"
            shortcuts: detachedWindow.shortcutRegistry
            previewSession: root.previewSession
            inputContext: detachedWindow.mainWindow ? detachedWindow.mainWindow.inputContext : null
            commandsEnabled: detachedWindow.windowCommandsEnabled && detachedWindow.workbenchCommandsAllowed
            playbackCommandsEnabled: detachedWindow.playbackCommandsEnabled
        }

        UiScaleShortcuts {
            objectName: "detachedUiScaleShortcuts"
            shortcuts: detachedWindow.shortcutRegistry
            preferencesModel: root.preferencesModel
            commandsEnabled: detachedWindow.windowCommandsEnabled
        }

        Loader {
            objectName: "detachedResizeBorderLoader"
            anchors.fill: parent
            active: Qt.platform.os === "linux"
            sourceComponent: WindowResizeBorder {
                hostWindow: detachedWindow
            }
        }
    }
}
