pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import QtQuick.Controls.Basic
import Vorlane.UI

// The workspace tab strip: one tab per open editor, the active one rising as
// a rounded arch out of the strip's band and joined to the editor surface.
// Inactive tabs shrink to no less than 80 px; when even that does not fit, the
// tabs scroll and a button lists every open editor. Tabs grow in, collapse
// out, slide to new places and can be dragged into a new order. Closing a
// difficulty asks about its unsaved changes first. The geometry comes from
// EditorTabLayout; this file holds the state and the items.
Item {
    id: root

    required property var viewState
    required property var documentSession
    required property var commands
    required property var pages

    // Widths, overflow and slots, computed together so that they always agree.
    readonly property int minimumTabWidth: 80
    readonly property var openTabs: viewState && viewState.openEditorTabs ? viewState.openEditorTabs : []
    readonly property int tabCount: openTabs.length
    readonly property string activeKey: viewState ? String(viewState.activeEditorKey) : ""
    readonly property var dirtyKeys: documentSession && documentSession.dirtyEditorKeys
                                     ? documentSession.dirtyEditorKeys : []
    readonly property var stripLayout: computeStripLayout()
    readonly property int activeTabIndex: stripLayout.activeIndex
    readonly property real barHeight: implicitHeight
    readonly property var preferredTabWidths: stripLayout.preferred
    readonly property real preferredTabsWidth: preferredTabWidths.reduce((sum, w) => sum + w, 0)
    readonly property real activePreferredWidth: activeTabIndex >= 0 ? (preferredTabWidths[activeTabIndex] || 0) : 0
    readonly property bool tabsOverflow: stripLayout.overflow
    readonly property real availableTabWidth: stripLayout.availableWidth
    readonly property real inactiveTabScale: stripLayout.inactiveScale
    readonly property var tabWidths: stripLayout.widths
    readonly property real totalTabsWidth: stripLayout.totalWidth

    // Animation gate: off until a deferred call after start-up, and off from
    // each layout snap until 16 ms after the last one.
    property bool animationsReady: false
    property bool suppressAnimations: false
    readonly property bool transitionsEnabled: animationsReady && !suppressAnimations

    // Drag state; changed only by the drag handlers and cancelDrag().
    property string draggingEditorKey: ""
    property int dragStartIndex: -1
    property int dragTargetIndex: -1
    property real dragCurrentX: 0
    property real dragWidth: 0
    property real dragPointerOffsetX: 0
    property real dragPointerViewportX: 0
    property bool animateDropSlot: false
    property string suppressClickKey: ""
    // The key whose drag handler is active. Set before and cleared before the
    // drag state changes, so the animations that follow the drag are switched
    // before the values they animate move.
    property string pointerDragKey: ""
    readonly property bool isDragging: stripLayout.dragging
    readonly property bool draggingActiveTab: stripLayout.draggingActive
    readonly property var visualOrder: stripLayout.visualOrder
    readonly property var tabSlotPositions: stripLayout.positions
    readonly property real dragTargetSlotX: isDragging ? (tabSlotPositions[dragStartIndex] || 0) : 0

    // The active-tab contour. Bounds are animated in row coordinates and
    // shifted by the scroll offset afterwards, so scrolling never animates.
    readonly property real outlineWidth: 1 / Screen.devicePixelRatio
    readonly property real targetActiveLeft: draggingActiveTab ? dragCurrentX
                                             : activeTabIndex >= 0 ? (tabSlotPositions[activeTabIndex] || 0)
                                             : retainedActiveLeft
    readonly property real targetActiveRight: draggingActiveTab ? dragCurrentX + dragWidth
                                              : activeTabIndex >= 0 ? targetActiveLeft + (tabWidths[activeTabIndex] || 0)
                                              : retainedActiveRight
    property real animatedActiveLeft: targetActiveLeft
    property real animatedActiveRight: targetActiveRight
    property real activeContourPresence: activeTabIndex >= 0 ? 1 : 0
    readonly property real activeTabLeft: animatedActiveLeft - tabViewport.contentX
    readonly property real activeTabRight: animatedActiveRight - tabViewport.contentX
    readonly property real curve: Theme.editorTabRadius
    readonly property bool effectiveAtLeftEdge: activeTabIndex >= 0 ? activeTabLeft <= outlineWidth
                                                                    : retainedActiveAtLeftEdge
    readonly property bool effectiveAtRightEdge: activeTabIndex >= 0 ? activeTabRight >= width - outlineWidth
                                                                     : retainedActiveAtRightEdge
    property real animatedLeftCurve: effectiveAtLeftEdge ? 0 : curve
    property real animatedRightCurve: effectiveAtRightEdge ? 0 : curve
    readonly property var contourShape: tabLayout.contour({
        activeLeft: activeTabLeft, activeRight: activeTabRight,
        atLeftEdge: effectiveAtLeftEdge, atRightEdge: effectiveAtRightEdge,
        presence: activeContourPresence, leftCurve: animatedLeftCurve, rightCurve: animatedRightCurve,
        outlineWidth: outlineWidth, barHeight: barHeight, stripWidth: width
    })
    readonly property real separatorY: contourShape.separatorY
    readonly property real contourTopY: contourShape.topY
    readonly property real contourAvailHeight: contourShape.availableHeight
    readonly property real leftEdge: contourShape.leftEdge
    readonly property real rightEdge: contourShape.rightEdge
    readonly property real leftCurve: contourShape.leftCurve
    readonly property real rightCurve: contourShape.rightCurve
    readonly property bool hasVisibleContour: contourShape.visible
    readonly property string tabContour: contourShape.contour
    readonly property string activeFillPath: contourShape.fill

    // Where the last active tab stood, kept for the arch after it is gone.
    property real retainedActiveLeft: 0
    property real retainedActiveRight: 0
    property bool retainedActiveAtLeftEdge: true
    property bool retainedActiveAtRightEdge: false
    property bool suppressHorizontalAnim: false
    property int previousActiveIndex: -1
    readonly property bool contourFollowsPointer: pointerDragKey !== "" && pointerDragKey === activeKey

    implicitHeight: Theme.workspaceHeaderHeight

    Behavior on animatedActiveLeft {
        enabled: root.transitionsEnabled && !root.suppressHorizontalAnim && !root.contourFollowsPointer
                 && root.activeTabIndex >= 0
        NumberAnimation { id: activeLeftAnim; duration: 160; easing.type: Easing.OutCubic }
    }
    Behavior on animatedActiveRight {
        enabled: root.transitionsEnabled && !root.suppressHorizontalAnim && !root.contourFollowsPointer
                 && root.activeTabIndex >= 0
        NumberAnimation { id: activeRightAnim; duration: 160; easing.type: Easing.OutCubic }
    }
    Behavior on activeContourPresence {
        enabled: root.transitionsEnabled
        NumberAnimation { id: contourPresenceAnim; duration: 160; easing.type: Easing.OutCubic }
    }
    Behavior on animatedLeftCurve {
        enabled: root.transitionsEnabled && !root.suppressHorizontalAnim && root.activeTabIndex >= 0
        NumberAnimation { id: leftCurveAnim; duration: 140; easing.type: Easing.OutCubic }
    }
    Behavior on animatedRightCurve {
        enabled: root.transitionsEnabled && !root.suppressHorizontalAnim && root.activeTabIndex >= 0
        NumberAnimation { id: rightCurveAnim; duration: 140; easing.type: Easing.OutCubic }
    }

    EditorTabLayout {
        id: tabLayout
    }

    FontMetrics {
        id: tabFontMetrics
        font.family: Theme.uiFont
        font.pixelSize: Theme.secondaryFontSize
    }

    ListModel {
        id: tabModel
    }

    // The layout from its sources. Handlers call it rather than read the
    // properties above, which may not have caught up with a change yet.
    function computeStripLayout() {
        tabFontMetrics.font // measured again when the font changes
        const keys = viewState && viewState.openEditorTabs ? viewState.openEditorTabs : []
        const key = viewState ? String(viewState.activeEditorKey) : ""
        const activeIndex = key !== "" ? keys.indexOf(key) : -1
        const preferred = keys.map(function(k) { return root.preferredWidthForKey(k) })
        const layout = tabLayout.widths(preferred, activeIndex, width)
        const dragging = draggingEditorKey !== "" && dragStartIndex >= 0 && dragStartIndex < keys.length
        const slots = tabLayout.slotLayout(layout.widths, dragging ? dragStartIndex : -1, dragTargetIndex, dragWidth)
        layout.activeIndex = activeIndex
        layout.preferred = preferred
        layout.dragging = dragging
        layout.draggingActive = dragging && draggingEditorKey === key
        layout.visualOrder = slots.visualOrder
        layout.positions = slots.positions
        return layout
    }

    // Keys, titles, icons and tooltips.
    function difficultyIdForKey(key) {
        const text = String(key)
        return text.indexOf("difficulty:") === 0 ? Number(text.substring(11)) : 0
    }
    function difficultyData(id) {
        const list = documentSession && documentSession.difficulties ? documentSession.difficulties : []
        for (let i = 0; i < list.length; ++i) {
            if (list[i].id === id)
                return list[i]
        }
        return null
    }
    function titleForKey(key) {
        if (!viewState)
            return ""
        if (key === viewState.netUploadEditorKey)
            return qsTrId("net.ui.upload_page")
        if (key === viewState.netDownloadEditorKey)
            return qsTrId("net.ui.download_page")
        if (key === viewState.metadataEditorKey)
            return qsTrId("dialog.unsaved_field_changes.field.metadata")
        if (key === viewState.latencyEditorKey)
            return qsTrId("qml.latency_calibration")
        const data = difficultyData(difficultyIdForKey(key))
        return data ? String(data.label) : qsTrId("dialog.batch_export.difficulty")
    }
    // The title with "*" before an editor with unsaved changes.
    function shownTitle(key) {
        return (dirtyKeys.indexOf(key) >= 0 ? "*" : "") + titleForKey(key)
    }
    function iconForKey(key, filled) {
        if (!viewState)
            return ""
        const suffix = filled ? "-fill.svg" : ".svg"
        if (key === viewState.netDownloadEditorKey)
            return Qt.resolvedUrl("../icons/download" + suffix)
        if (key === viewState.netUploadEditorKey)
            return Qt.resolvedUrl("../icons/upload" + suffix)
        if (key === viewState.metadataEditorKey)
            return Qt.resolvedUrl("../icons/metadata" + suffix)
        if (key === viewState.latencyEditorKey)
            return Qt.resolvedUrl("../icons/metronome" + suffix)
        return ""
    }
    function tooltipForKey(key) {
        if (!viewState || key === viewState.metadataEditorKey || key === viewState.latencyEditorKey)
            return ""
        const data = difficultyData(difficultyIdForKey(key))
        if (!data)
            return ""
        const lines = [documentSession.currentFilePath ? documentSession.currentFilePath
                                                       : documentSession.currentFileName,
                       String(data.label)]
        if (data.designer)
            lines.push(qsTrId("qml.chart_designer_1").arg(data.designer))
        return lines.join("\n")
    }
    function preferredWidthForKey(key) {
        const iconWidth = difficultyIdForKey(key) > 0 ? Theme.difficultySwatchSize
                        : (String(iconForKey(key, false)) !== "" ? 15 : 0)
        return tabLayout.preferredWidth(tabFontMetrics.advanceWidth(shownTitle(key)), iconWidth)
    }
    function shouldShowSeparator(liveIndex, key, isClosing) {
        return tabLayout.separatorShown(visualOrder, openTabs, liveIndex, key, isClosing, activeKey, draggingEditorKey)
    }

    // The row model: live rows in the order of the open editors, closing rows
    // kept in place until their exit animation ends.
    function rowValues(key, animateEnter) {
        return {
            tabKey: key, closing: false, closingX: 0, closingWidth: 0, collapseWidthOnClose: true,
            cachedTitle: titleForKey(key), cachedIcon: String(iconForKey(key, false)),
            cachedFilledIcon: String(iconForKey(key, true)), cachedDifficultyId: difficultyIdForKey(key),
            animateEnter: animateEnter
        }
    }
    function syncTabModel() {
        const nextKeys = viewState && viewState.openEditorTabs ? viewState.openEditorTabs : []
        const keys = []
        const closingRows = []
        for (let i = 0; i < tabModel.count; ++i) {
            const row = tabModel.get(i)
            keys.push(row.tabKey)
            closingRows.push(row.closing)
        }
        const plan = tabLayout.syncPlan(keys, closingRows, nextKeys, animationsReady)
        if (plan.rebuild) {
            tabModel.clear()
            for (let i = 0; i < nextKeys.length; ++i)
                tabModel.append(rowValues(nextKeys[i], false))
            if (animationsReady && plan.fullReplacement)
                snapAnimatedLayout()
            return
        }
        const collapse = nextKeys.length > 0
        for (let i = 0; i < plan.ops.length; ++i) {
            const op = plan.ops[i]
            if (op.op === "close") {
                const item = tabRepeater.itemAt(op.index)
                tabModel.set(op.index, {
                    closingX: item ? item.x : 0, closingWidth: item ? item.width : minimumTabWidth,
                    collapseWidthOnClose: collapse, cachedTitle: shownTitle(op.key),
                    cachedIcon: String(iconForKey(op.key, false)), cachedFilledIcon: String(iconForKey(op.key, true)),
                    cachedDifficultyId: difficultyIdForKey(op.key)
                })
                tabModel.setProperty(op.index, "closing", true)
            } else if (op.op === "revive") {
                tabModel.setProperty(op.index, "closing", false)
            } else if (op.op === "move") {
                tabModel.move(op.index, op.to, 1)
            } else if (op.op === "insert") {
                tabModel.insert(op.index, rowValues(op.key, transitionsEnabled))
            }
        }
    }
    function finalizeClosingTab(key) {
        for (let i = tabModel.count - 1; i >= 0; --i) {
            const row = tabModel.get(i)
            if (row.tabKey === key && row.closing) {
                tabModel.remove(i)
                return
            }
        }
    }

    // Closing and activation.
    function requestCloseTab(key) {
        if (!viewState)
            return
        const difficultyId = difficultyIdForKey(key)
        if (key === viewState.metadataEditorKey && documentSession && !documentSession.finishPendingEdits())
            return
        if (key === viewState.metadataEditorKey || key === viewState.latencyEditorKey || viewState.isNetEditor(key)) {
            viewState.closeEditor(key)
            return
        }
        if (documentSession)
            documentSession.requestCloseDifficulty(difficultyId)
    }
    function activateTab(key) {
        if (!viewState)
            return
        if (viewState.isNetEditor(key)) {
            if (pages)
                pages.openNetPage(key)
            return
        }
        if (key === viewState.latencyEditorKey) {
            if (pages)
                pages.openLatencyPage()
            return
        }
        if (key === viewState.metadataEditorKey && pages && pages.activePageId === "latency"
                && !pages.activateMetadataPage())
            return
        viewState.activateEditor(key)
    }
    function revealActiveTab() {
        if (isDragging || activeTabIndex < 0 || activeTabIndex >= tabCount)
            return
        const x = tabViewport.contentX
        const target = tabLayout.revealTarget(tabSlotPositions[activeTabIndex] || 0, tabWidths[activeTabIndex] || 0,
                                              x, tabViewport.width, totalTabsWidth)
        if (Math.abs(target - x) < 0.5)
            return
        scrollRevealAnim.stop()
        if (transitionsEnabled && visible) {
            scrollRevealAnim.from = x
            scrollRevealAnim.to = target
            scrollRevealAnim.start()
        } else {
            tabViewport.contentX = target
        }
    }

    // The contour's snaps and retained bounds.
    function rebindHorizontalContour() {
        animatedActiveLeft = Qt.binding(function() { return root.targetActiveLeft })
        animatedActiveRight = Qt.binding(function() { return root.targetActiveRight })
        animatedLeftCurve = Qt.binding(function() { return root.effectiveAtLeftEdge ? 0 : root.curve })
        animatedRightCurve = Qt.binding(function() { return root.effectiveAtRightEdge ? 0 : root.curve })
    }
    // Re-bound while their behaviours are off, the bounds and feet take their
    // targets at once and any running animation of them stops.
    // The behaviours come back on once control returns to the event loop, when
    // every binding of the change that asked for the snap has settled.
    function snapHorizontalContour() {
        suppressHorizontalAnim = true
        rebindHorizontalContour()
        Qt.callLater(root.endHorizontalSnap)
    }
    function endHorizontalSnap() {
        suppressHorizontalAnim = false
    }
    function snapAnimatedLayout() {
        suppressAnimations = true
        scrollRevealAnim.stop()
        rebindHorizontalContour()
        activeContourPresence = Qt.binding(function() { return root.activeTabIndex >= 0 ? 1 : 0 })
        resizeResumeTimer.restart()
    }
    function updateRetainedActiveBounds() {
        const layout = computeStripLayout()
        const index = layout.activeIndex
        if (index < 0)
            return
        const left = layout.draggingActive ? dragCurrentX : (layout.positions[index] || 0)
        const right = left + (layout.draggingActive ? dragWidth : (layout.widths[index] || 0))
        if (right <= left)
            return
        retainedActiveLeft = left
        retainedActiveRight = right
        retainedActiveAtLeftEdge = left - tabViewport.contentX <= outlineWidth
        retainedActiveAtRightEdge = right - tabViewport.contentX >= width - outlineWidth
    }

    // Dragging.
    function computeDragTargetIndex(currentX) {
        if (!isDragging)
            return dragStartIndex
        return tabLayout.dragTargetIndex(tabWidths, dragStartIndex, currentX)
    }
    function clampDragX(x) {
        return Math.max(0, Math.min(Math.max(0, totalTabsWidth - dragWidth), x))
    }
    function updateDragPosition(sceneX, sceneY) {
        if (!isDragging)
            return
        dragPointerViewportX = tabViewport.mapFromItem(null, sceneX, sceneY).x
        dragCurrentX = clampDragX(tabRow.mapFromItem(null, sceneX, sceneY).x - dragPointerOffsetX)
        dragTargetIndex = computeDragTargetIndex(dragCurrentX)
    }
    function cancelDrag() {
        animateDropSlot = false
        draggingEditorKey = ""
        dragStartIndex = -1
        dragTargetIndex = -1
        dragWidth = 0
    }
    function beginTabDrag(tab, pressScene, currentScene) {
        scrollRevealAnim.stop()
        const press = tabRow.mapFromItem(null, pressScene.x, pressScene.y)
        animateDropSlot = false
        pointerDragKey = tab.tabKey
        dragStartIndex = tab.liveIndex
        dragTargetIndex = tab.liveIndex
        dragWidth = tab.width
        dragPointerOffsetX = press.x - tab.x
        draggingEditorKey = tab.tabKey
        updateDragPosition(currentScene.x, currentScene.y)
        animateDropSlot = true
    }
    function endTabDrag(key) {
        if (pointerDragKey === key)
            pointerDragKey = ""
        if (draggingEditorKey !== key)
            return
        const target = dragTargetIndex
        suppressClickKey = key
        Qt.callLater(function() {
            if (root.suppressClickKey === key)
                root.suppressClickKey = ""
        })
        cancelDrag()
        viewState.moveEditorTab(key, target)
    }
    function autoScrollTick() {
        const applied = tabLayout.autoScrollStep(dragPointerViewportX, tabViewport.width, tabViewport.contentX,
                                                 tabViewport.contentWidth)
        if (applied === 0)
            return
        tabViewport.contentX += applied
        dragCurrentX = clampDragX(dragCurrentX + applied)
        dragTargetIndex = computeDragTargetIndex(dragCurrentX)
    }

    onWidthChanged: if (animationsReady) snapAnimatedLayout()
    onTabWidthsChanged: {
        updateRetainedActiveBounds()
        revealTimer.restart()
    }
    onDragCurrentXChanged: if (draggingActiveTab) updateRetainedActiveBounds()

    Connections {
        target: root.viewState
        ignoreUnknownSignals: true
        function onActiveEditorKeyChanged() {
            root.updateRetainedActiveBounds()
            const index = root.computeStripLayout().activeIndex
            if (root.previousActiveIndex < 0 && index >= 0)
                root.snapHorizontalContour()
            root.previousActiveIndex = index
            revealTimer.restart()
        }
        function onOpenEditorTabsChanged() {
            // Any drag of a key that left, even one whose index is past the
            // shortened list and so no longer counts as running.
            if (root.draggingEditorKey !== "" && root.viewState.openEditorTabs.indexOf(root.draggingEditorKey) < 0)
                root.cancelDrag()
            root.syncTabModel()
            root.updateRetainedActiveBounds()
            revealTimer.restart()
        }
    }
    Connections {
        target: root.documentSession
        ignoreUnknownSignals: true
        function onDifficultyCloseAccepted(difficultyId) {
            root.viewState.closeEditor(root.viewState.difficultyEditorKey(difficultyId))
        }
    }

    Timer {
        id: revealTimer
        interval: 0
        onTriggered: root.revealActiveTab()
    }
    Timer {
        id: resizeResumeTimer
        interval: 16
        onTriggered: root.suppressAnimations = false
    }
    Timer {
        id: dragAutoScrollTimer
        interval: 16
        repeat: true
        running: root.isDragging && root.tabsOverflow
        onTriggered: root.autoScrollTick()
    }
    NumberAnimation {
        id: scrollRevealAnim
        objectName: "scrollRevealAnim"
        target: tabViewport
        property: "contentX"
        duration: 160
        easing.type: Easing.OutCubic
    }

    // The strip's content keeps its full height and hangs from the strip's
    // bottom edge, so a clipping parent slides it in and out through the top.
    Item {
        id: barContent
        objectName: "barContent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.barHeight

        // The band with the arch cut out, the arch's fill, and the separator
        // line that runs along the arch: three shapes of one contour.
        Shape {
            objectName: "tabStripShape"
            anchors.fill: parent
            clip: true
            vendorExtensionsEnabled: false

            ShapePath {
                strokeWidth: -1
                fillColor: Theme.surfaceColor(Theme.colors.background.editorTabStrip)
                fillRule: ShapePath.OddEvenFill
                PathSvg { path: root.contourShape.band }
            }
            ShapePath {
                strokeWidth: -1
                fillColor: Theme.surfaceColor(Theme.colors.background.surface)
                PathSvg { path: root.activeFillPath }
            }
            ShapePath {
                strokeWidth: root.outlineWidth
                strokeColor: Theme.separatorColor
                capStyle: ShapePath.FlatCap
                fillColor: "transparent"
                PathSvg { path: root.contourShape.separator }
            }
        }

        Flickable {
            id: tabViewport
            objectName: "tabViewport"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: root.tabsOverflow ? overflowButton.left : parent.right
            contentWidth: tabRow.width
            contentHeight: height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.HorizontalFlick
            interactive: !root.isDragging
            onMovementStarted: scrollRevealAnim.stop()

            ScrollBar.horizontal: AppScrollBar {
                objectName: "tabScrollBar"
                height: 3
                topPadding: 0
                bottomPadding: 0
                policy: root.tabsOverflow ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            HoverHandler {
                cursorShape: root.isDragging ? Qt.ClosedHandCursor : Qt.ArrowCursor
            }

            Item {
                id: tabRow
                objectName: "tabRow"
                height: tabViewport.height
                width: Math.max(root.totalTabsWidth,
                                root.activeContourPresence > 0.005 ? root.retainedActiveRight : 0)

                Rectangle {
                    id: dropSlotIndicator
                    objectName: "dropSlotIndicator"
                    readonly property color accentColor: Theme.colors.accent.primary
                    visible: root.isDragging && root.dragWidth > 0
                    x: root.dragTargetSlotX + 2
                    y: 3
                    z: 0
                    width: Math.max(0, root.dragWidth - 4)
                    height: Math.max(0, tabRow.height - 6)
                    radius: Theme.editorTabRadius
                    color: Qt.rgba(accentColor.r, accentColor.g, accentColor.b, Theme.darkTheme ? 0.14 : 0.10)
                    border.width: root.outlineWidth
                    border.color: Qt.rgba(accentColor.r, accentColor.g, accentColor.b, Theme.darkTheme ? 0.55 : 0.45)

                    Behavior on x {
                        enabled: root.animateDropSlot
                        NumberAnimation { id: dropSlotXAnim; duration: 150; easing.type: Easing.OutCubic }
                    }

                    Rectangle {
                        anchors.top: parent.top
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.max(12, parent.width - 16)
                        height: 2
                        radius: 1
                        color: dropSlotIndicator.accentColor
                    }
                }

                Repeater {
                    id: tabRepeater
                    model: tabModel

                    delegate: AppTab {
                        id: editorTab
                        objectName: "editorTab"

                        required property string tabKey
                        required property bool closing
                        required property real closingX
                        required property real closingWidth
                        required property bool collapseWidthOnClose
                        required property string cachedTitle
                        required property string cachedIcon
                        required property string cachedFilledIcon
                        required property int cachedDifficultyId
                        required property bool animateEnter

                        readonly property int liveIndex: closing ? -1 : root.openTabs.indexOf(tabKey)
                        readonly property bool beingDragged: !closing && root.isDragging
                                                             && root.draggingEditorKey === tabKey
                        readonly property bool followsPointer: root.pointerDragKey === tabKey
                        readonly property real liveTargetWidth: liveIndex >= 0
                                                                ? (root.tabWidths[liveIndex] || root.minimumTabWidth)
                                                                : closingWidth
                        readonly property real slotX: liveIndex >= 0 ? (root.tabSlotPositions[liveIndex] || 0) : 0
                        readonly property bool isActive: !closing && root.activeKey === tabKey
                        readonly property bool entering: enterProgress < 0.999
                        property real enterProgress: animateEnter ? 0 : 1
                        property real closeProgress: closing ? 1 : 0

                        x: closing ? closingX : beingDragged ? root.dragCurrentX : slotX
                        y: closing ? closeProgress * (collapseWidthOnClose ? 4 : 6) : (1 - enterProgress) * 5
                        width: closing ? (collapseWidthOnClose ? Math.max(0, closingWidth * (1 - closeProgress))
                                                               : closingWidth)
                             : beingDragged ? root.dragWidth
                             : entering && root.tabCount > 1 ? liveTargetWidth * (0.25 + 0.75 * enterProgress)
                             : liveTargetWidth
                        height: tabRow.height
                        opacity: closing ? Math.max(0, 1 - closeProgress)
                               : beingDragged ? enterProgress * (isActive ? 0.96 : 0.94)
                               : enterProgress
                        z: closing ? -1 : beingDragged ? 10 : isActive ? 1 : 0
                        clip: closing || entering
                        enabled: !closing

                        preferredTabWidth: closing ? closingWidth : root.preferredWidthForKey(tabKey)
                        showSeparator: root.shouldShowSeparator(liveIndex, tabKey, closing)
                        text: closing ? cachedTitle : root.shownTitle(tabKey)
                        secondaryText: ""
                        iconSource: closing ? cachedIcon : root.iconForKey(tabKey, false)
                        filledIconSource: closing ? cachedFilledIcon : root.iconForKey(tabKey, true)
                        difficultyId: closing ? cachedDifficultyId : root.difficultyIdForKey(tabKey)
                        tooltip: closing ? "" : root.tooltipForKey(tabKey)
                        active: isActive
                        dragging: beingDragged
                        closable: true

                        Behavior on x {
                            enabled: root.transitionsEnabled && !editorTab.followsPointer && !editorTab.closing
                            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                        }
                        Behavior on width {
                            enabled: root.transitionsEnabled && !editorTab.followsPointer && !editorTab.closing
                                     && !editorTab.entering
                            NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
                        }
                        Behavior on enterProgress {
                            NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
                        }
                        Behavior on closeProgress {
                            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
                        }

                        onClosingChanged: {
                            if (closing)
                                closeCleanupTimer.restart()
                            else
                                closeCleanupTimer.stop()
                        }
                        onClicked: {
                            if (!closing && !tabDrag.active && root.suppressClickKey !== tabKey)
                                root.activateTab(tabKey)
                        }
                        onCloseRequested: {
                            if (!closing)
                                root.requestCloseTab(tabKey)
                        }
                        Component.onCompleted: {
                            if (animateEnter)
                                enterProgress = 1
                        }

                        Timer {
                            id: closeCleanupTimer
                            objectName: "closeCleanupTimer"
                            interval: 160
                            onTriggered: root.finalizeClosingTab(editorTab.tabKey)
                        }

                        DragHandler {
                            id: tabDrag
                            target: null
                            enabled: !editorTab.closing && root.tabCount > 1 && !editorTab.closeButtonPressed
                            acceptedButtons: Qt.LeftButton
                            yAxis.enabled: false
                            // The viewport's hover handler sees no moves while the button is held.
                            cursorShape: Qt.ClosedHandCursor
                            onActiveChanged: {
                                if (active)
                                    root.beginTabDrag(editorTab, centroid.scenePressPosition, centroid.scenePosition)
                                else
                                    root.endTabDrag(editorTab.tabKey)
                            }
                            onCentroidChanged: {
                                if (active && root.draggingEditorKey === editorTab.tabKey)
                                    root.updateDragPosition(centroid.scenePosition.x, centroid.scenePosition.y)
                            }
                        }
                    }
                }
            }
        }

        IconButton {
            id: overflowButton
            objectName: "tabOverflowButton"
            anchors.right: parent.right
            anchors.top: parent.top
            width: 30
            height: parent.height
            visible: root.tabsOverflow
            iconSource: Qt.resolvedUrl("../icons/more.svg")
            tooltip: qsTrId("qml.show_all_open_editors")
            onClicked: overflowMenu.openFrom(overflowButton, overflowButton.width - overflowMenu.width, overflowButton.height)

            background: Rectangle {
                radius: Theme.smallControlRadius
                color: overflowButton.down ? Theme.colors.buttonState.pressed
                     : overflowButton.hovered ? Theme.colors.buttonState.hover : "transparent"
                border.width: overflowButton.visualFocus ? Theme.controlBorderWidth : 0
                border.color: Theme.colors.accent.focus
            }

            AppMenu {
                id: overflowMenu
                objectName: "tabOverflowMenu"

                // Rows made by an instantiator and inserted in the tabs' order.
                Instantiator {
                    id: overflowRows
                    model: root.openTabs
                    onObjectAdded: (index, object) => overflowMenu.insertInstantiatedItem(overflowRows, index, object)
                    onObjectRemoved: (index, object) => overflowMenu.removeItem(object)
                    delegate: AppMenuItem {
                        id: editorRow
                        required property string modelData
                        text: root.shownTitle(modelData)
                        difficultyId: root.difficultyIdForKey(modelData)
                        checkable: true
                        checked: root.activeKey === modelData
                        onTriggered: {
                            // The click toggled the mark; it shows the active editor again.
                            checked = Qt.binding(function() { return root.activeKey === editorRow.modelData })
                            root.activateTab(modelData)
                        }
                    }
                }
            }
        }
    }

    Component.onCompleted: {
        syncTabModel()
        updateRetainedActiveBounds()
        previousActiveIndex = computeStripLayout().activeIndex
        Qt.callLater(function() { root.animationsReady = true })
    }
}
