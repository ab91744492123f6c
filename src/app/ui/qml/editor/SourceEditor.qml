import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.UI

// The page on which the current difficulty's simai text is read and edited:
// the chart editor item with its find bar, scroll bar, menus and completion
// popup around it. It keeps no chart data of its own.
Rectangle {
    id: root

    required property var viewState
    required property var documentSession
    required property var editorController
    required property var syncController
    required property var analysisSession
    property var preferences: null
    property bool navigationVisible: false
    property int pendingBookmarkLine: -1

    readonly property Item inputItem: sourceArea
    readonly property var bookmarks: sourceArea.bookmarks
    readonly property bool canUndo: sourceArea.canUndo
    readonly property bool canRedo: sourceArea.canRedo
    readonly property bool canCut: !sourceArea.readonly && sourceArea.selectionStart !== sourceArea.selectionEnd
    readonly property bool canCopy: sourceArea.selectionStart !== sourceArea.selectionEnd
    readonly property bool canPaste: !sourceArea.readonly && sourceArea.canPaste
    readonly property bool canTransform: canCut
    readonly property bool canNormalize: !sourceArea.readonly && !!documentSession
                                         && documentSession.currentDifficultyId > 0
    readonly property var selectionBeatSummary: {
        const empty = { totalCommaCount: 0, parts: [], exact: true }
        if (!preferences || !preferences.editorSelectionBeatDisplay)
            return empty
        if (sourceArea.selectionStart === sourceArea.selectionEnd || !documentSession)
            return empty
        return documentSession.selectionBeatSummary(sourceArea.text, sourceArea.selectionStart, sourceArea.selectionEnd)
    }
    readonly property string selectionBeatStatusText: {
        const summary = selectionBeatSummary
        const total = Number(summary && summary.totalCommaCount ? summary.totalCommaCount : 0)
        if (total <= 0)
            return ""
        const detail = beatSummaryDetail()
        const parts = summary.parts || []
        const value = parts.length > 1 ? total + " (" + detail + ")" : detail
        return qsTrId("document.selection_beats").arg(summary.exact ? value : "~ " + value)
    }
    readonly property string selectionBeatTooltipText: {
        if (selectionBeatStatusText === "")
            return ""
        const detail = beatSummaryDetail()
        return selectionBeatSummary.exact ? detail : qsTrId("document.selection_beats_inexact").arg(detail)
    }

    readonly property bool overviewRulerEnabled: !!preferences && !!preferences.editorOverviewRulerEnabled
    readonly property int editorRailBaseWidth: 12
    readonly property real editorRailDevicePixelRatio: Screen.devicePixelRatio * Theme.uiScale
    readonly property int editorRailPhysicalWidth: 3 * Math.ceil(editorRailBaseWidth * editorRailDevicePixelRatio / 3)
    readonly property real editorRailWidth: editorRailPhysicalWidth / editorRailDevicePixelRatio
    readonly property int editorRailLanePhysicalWidth: editorRailPhysicalWidth / 3
    readonly property real editorRailLaneWidth: editorRailLanePhysicalWidth / editorRailDevicePixelRatio
    readonly property int editorRailDisplayLineCount: Math.max(1, sourceArea.vertical_scroll_max
                                                                  + sourceArea.vertical_scroll_page)
    readonly property real editorRailCurrentMarkerHeight: Math.min(
        Math.ceil(2 * editorRailDevicePixelRatio) / editorRailDevicePixelRatio, verticalRailHeight)
    readonly property real verticalRailHeight: verticalBar.background ? verticalBar.background.height : 0
    property int editorRailSceneRevision: 0
    readonly property real editorRailSceneX: {
        editorRailSceneRevision
        return root.mapToItem(null, 0, 0).x / Theme.uiScale
    }
    readonly property real editorRailRightMargin: width - alignRailCoordinate(width, editorRailSceneX)
    readonly property bool scrollbarsHeld: sourceArea.activeFocus || editorHover.hovered
                                           || (!!syncController && !!syncController.followPlaybackActive)

    onScrollbarsHeldChanged: {
        if (scrollbarsHeld) {
            verticalScrollActivity.stop()
            horizontalScrollActivity.stop()
        } else {
            if (verticalBar.interactive)
                verticalScrollActivity.restart()
            if (horizontalBar.interactive)
                horizontalScrollActivity.restart()
        }
    }

    // The coordinate nearest `value` that lies on a device-pixel boundary, in an
    // item whose origin is at `sceneOrigin` (unzoomed scene units).
    function alignRailCoordinate(value, sceneOrigin) {
        const ratio = editorRailDevicePixelRatio
        return Math.round((sceneOrigin + value) * ratio) / ratio - sceneOrigin
    }
    function railMinimumHeight(height) {
        return Math.min(Math.ceil(2 * editorRailDevicePixelRatio) / editorRailDevicePixelRatio, height)
    }
    function overviewMarkerTop(marker) {
        const n = editorRailDisplayLineCount
        const H = verticalRailHeight
        if (n <= 0 || H <= 0)
            return 0
        const minimum = railMinimumHeight(H)
        const top = alignRailCoordinate(H * marker.startDisplayLine / n, verticalBar.background.sceneTop)
        return Math.max(0, Math.min(top, H - minimum))
    }
    function overviewMarkerHeight(marker) {
        const n = editorRailDisplayLineCount
        const H = verticalRailHeight
        if (n <= 0 || H <= 0)
            return 0
        const minimum = railMinimumHeight(H)
        const top = overviewMarkerTop(marker)
        const last = Math.max(marker.startDisplayLine, marker.endDisplayLine)
        const end = alignRailCoordinate(H * (last + 1) / n, verticalBar.background.sceneTop)
        return Math.max(0, Math.min(H, Math.max(end, top + minimum)) - top)
    }
    // The rail's rectangles: the marks of a lane that touch or overlap on the
    // rail are drawn as one rectangle over the same pixels (an opaque colour
    // only, where overlaps would not blend), so a chart with a finding on
    // every line makes as many as the rail has pixel rows, not one a line.
    function overviewRows(marks) {
        const rows = []
        const last = [null, null, null]
        const opaque = [0, 1, 2].map(lane => Theme.toColor(overviewLaneColor(lane)).a >= 1)
        for (let i = 0; i + 2 < marks.length; i += 3) {
            const marker = { lane: marks[i], startDisplayLine: marks[i + 1], endDisplayLine: marks[i + 2] }
            const top = overviewMarkerTop(marker)
            const height = overviewMarkerHeight(marker)
            const lane = marker.lane
            const open = lane >= 0 && lane < 3 ? last[lane] : null
            if (open && opaque[lane] && top <= open.top + open.height) {
                open.height = Math.max(open.top + open.height, top + height) - open.top
                continue
            }
            const row = { lane: lane, top: top, height: height }
            rows.push(row)
            if (lane >= 0 && lane < 3)
                last[lane] = row
        }
        return rows
    }
    function overviewCurrentMarkerTop() {
        const n = editorRailDisplayLineCount
        const d = sourceArea.overviewCurrentDisplayLine
        const H = verticalRailHeight
        if (n <= 0 || d < 0 || H <= 0)
            return 0
        const h = editorRailCurrentMarkerHeight
        const top = alignRailCoordinate(H * (d + 0.5) / n - h / 2, verticalBar.background.sceneTop)
        return Math.max(0, Math.min(top, H - h))
    }
    function overviewLaneColor(lane) {
        return lane === 0 ? Theme.colors.syntax.warning
             : lane === 1 ? Theme.colors.accent.primary : Theme.colors.syntax.error
    }

    signal normalizeChartRequested()
    signal completionSettingsRequested(string group)

    color: Theme.surfaceColor(Theme.colors.background.surface)
    clip: true

    function focusEditor() { sourceArea.forceActiveFocus() }
    function undo() { sourceArea.undo() }
    function redo() { sourceArea.redo() }
    function cut() { sourceArea.cut() }
    function copy() { sourceArea.copy() }
    function paste() { sourceArea.paste() }
    function selectAll() { sourceArea.selectAll() }
    function selectCurrentLine() { sourceArea.selectCurrentLine() }
    function jumpToLine(line) { sourceArea.jumpToLine(line) }
    function openFindReplace() { findReplaceLoader.ensure().show() }
    function exportSelectionRange() { sourceArea.exportSelectionRange() }
    function exportSelectionGif() { sourceArea.exportSelectionGif() }
    function applyChartTransform(operation) { return sourceArea.applyChartTransform(operation) }
    function applyNormalization(options) { return sourceArea.applyNormalization(options) }

    function beatSummaryDetail() {
        const parts = selectionBeatSummary && selectionBeatSummary.parts ? selectionBeatSummary.parts : []
        const texts = []
        for (let i = 0; i < parts.length; ++i)
            texts.push(parts[i].count + "/" + parts[i].denominator)
        return texts.join(" + ")
    }

    function selectionDescription() {
        if (sourceArea.selectionStart === sourceArea.selectionEnd)
            return qsTrId("qml.normalize_the_entire_chart_source")
        const startLine = sourceArea.lineAtPosition(sourceArea.selectionStart)
        const endLine = sourceArea.lineAtPosition(sourceArea.selectionEnd - 1)
        return qsTrId("qml.normalize_selected_lines_1_2").arg(startLine).arg(endLine)
    }

    property bool menuPlacementQueued: false
    // The menus and the bookmark dialog are made between frames once the
    // workbench has settled, or on their first opening.
    readonly property QtObject editorContextMenu: editorContextMenuLoader.item
    readonly property QtObject bookmarkMenu: bookmarkMenuLoader.item
    readonly property bool contextMenuOpen: !!editorContextMenu && editorContextMenu.visible
    readonly property bool bookmarkMenuOpen: !!bookmarkMenu && bookmarkMenu.visible

    function openContextMenuAt(x, y) {
        sourceArea.forceActiveFocus()
        const position = sourceArea.positionAt(x, y)
        const r = sourceArea.textPositionRectangle(position)
        const menu = editorContextMenuLoader.ensure()
        menu.anchorPosition = position
        menu.anchorOffset = Qt.point(x - r.x, y - r.y)
        menu.prepareItems()
        menu.updatePlacement()
        menu.open()
    }
    function updateMenuPlacement() {
        if (!contextMenuOpen && !bookmarkMenuOpen)
            return
        if (menuPlacementQueued)
            return
        menuPlacementQueued = true
        Qt.callLater(placeMenus)
    }
    function placeMenus() {
        menuPlacementQueued = false
        if (contextMenuOpen)
            editorContextMenu.updatePlacement()
        if (bookmarkMenuOpen)
            bookmarkMenu.updatePlacement()
    }
    function closeMenus() {
        if (editorContextMenu)
            editorContextMenu.close()
        if (bookmarkMenu)
            bookmarkMenu.close()
    }

    function createBookmarkAtLine(line) { return sourceArea.createBookmarkAtLine(line, qsTrId("qml.bookmarks")) }
    function deleteBookmarkAtLine(line) { return sourceArea.deleteBookmarkAtLine(line) }
    function renameBookmarkAtLine(line, title) { return sourceArea.renameBookmarkAtLine(line, title) }
    function promptRenameBookmark(line) {
        const marks = bookmarks || []
        for (let i = 0; i < marks.length; ++i) {
            if (marks[i].line === line) {
                pendingBookmarkLine = line
                bookmarkTitleDialogLoader.ensure().openWithTitle(marks[i].title)
                return
            }
        }
    }

    onNavigationVisibleChanged: {
        if (!navigationVisible)
            closeMenus()
    }

    // The find strip, closed until asked for: made between frames once the
    // workbench has settled, or when it is first opened.
    DeferredLoader {
        id: findReplaceLoader
        objectName: "findReplaceLoader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        sourceComponent: FindReplaceBar {
            editor: sourceArea
        }
    }

    ScintillaEditor {
        id: sourceArea
        objectName: "sourceArea"
        property bool chartEditorInput: true
        property bool reservesPlainSpace: true

        anchors.left: parent.left
        anchors.right: verticalBar.left
        anchors.top: findReplaceLoader.bottom
        anchors.bottom: horizontalBar.top
        documentSession: root.documentSession
        controller: root.editorController
        syncController: root.syncController
        analysisSession: root.analysisSession
        navigationVisible: root.navigationVisible
        font: Theme.codeFont
        blockSpacing: root.preferences ? root.preferences.editorBlockSpacing : 0
        autoWrap: root.preferences ? root.preferences.editorAutoWrap : true
        scrollPastEnd: root.preferences ? root.preferences.editorScrollPastEnd : true
        editorColors: ({
            text: Theme.colors.text.editor,
            background: Theme.surfaceColor(Theme.colors.background.surface),
            lineNumber: Theme.colors.text.lineNumber,
            accent: Theme.colors.accent.primary,
            bookmark: Theme.colors.accent.bookmark || Theme.colors.accent.primary,
            followOpacity: Theme.followHighlightOpacity,
            keyword: Theme.colors.syntax.keyword,
            duration: Theme.colors.syntax.duration,
            beat: Theme.colors.syntax.beat || Theme.colors.syntax.keyword,
            note: Theme.colors.syntax.note || Theme.colors.text.editor,
            directive: Theme.colors.syntax.note || Theme.colors.syntax.keyword,
            comment: Theme.colors.syntax.comment,
            error: Theme.colors.syntax.error,
            warning: Theme.colors.syntax.warning,
            follow: Theme.colors.state.followHighlight,
            currentLine: Theme.overlayColor(Theme.colors.state.focusLine),
            selection: Theme.overlayColor(Theme.colors.state.selectionHighlight)
        })

        HoverHandler { cursorShape: Qt.IBeamCursor }

        Rectangle {
            objectName: "followCaret"
            x: sourceArea.followCursorRectangle.x
            y: sourceArea.followCursorRectangle.y
            width: 2
            height: sourceArea.followCursorRectangle.height
            color: Theme.colors.accent.primary
            visible: sourceArea.followCaretVisible
        }

        Rectangle {
            objectName: "caretPlaceholder"
            x: sourceArea.cursorRectangle.x
            y: sourceArea.cursorRectangle.y
            width: 2
            height: sourceArea.cursorRectangle.height
            color: Theme.colors.text.editor
            visible: root.contextMenuOpen && !sourceArea.readonly
                     && !(root.syncController && root.syncController.followPlaybackActive)
        }

        onSelectionChanged: {
            if (root.viewState) {
                root.viewState.editorCursorLine = sourceArea.cursorLine
                root.viewState.editorCursorColumn = sourceArea.cursorColumn
            }
        }
        onActiveFocusChanged: {
            if (!activeFocus && root.editorController && !(completionLoader.item && completionLoader.item.pointerInside))
                root.editorController.closeCompletion()
        }
        onFindRequested: root.openFindReplace()
        onScenePositionChanged: root.editorRailSceneRevision += 1
        onContextMenuRequested: function(x, y) { root.openContextMenuAt(x, y) }
        onBookmarkMenuRequested: function(line, x, y) {
            root.pendingBookmarkLine = line
            const menu = bookmarkMenuLoader.ensure()
            menu.contextDifficulty = root.documentSession ? root.documentSession.currentDifficultyId : -1
            menu.contextRevision = root.documentSession ? root.documentSession.documentRevision : 0
            menu.contextGeneration = root.documentSession ? root.documentSession.documentOpenGeneration : 0
            Qt.callLater(function() {
                if (root.navigationVisible && menu.matchesDocument()) {
                    menu.updatePlacement()
                    menu.open()
                }
            })
        }
    }

    // The caret line's band carried on under the scroll bar to the page's edge.
    Item {
        anchors.left: sourceArea.right
        anchors.right: parent.right
        anchors.top: sourceArea.top
        anchors.bottom: sourceArea.bottom
        clip: true

        Rectangle {
            width: parent.width
            y: sourceArea.currentLineRectangle.y
            height: sourceArea.currentLineRectangle.height
            color: Theme.overlayColor(Theme.colors.state.focusLine)
            visible: sourceArea.selectionStart === sourceArea.selectionEnd
        }
    }

    HoverHandler {
        id: editorHover
        blocking: false
    }

    component EditorScrollThumb: Rectangle {
        required property bool scrollActive
        required property bool highlighted
        implicitWidth: 6
        implicitHeight: 6
        radius: Math.min(width, height) / 2
        opacity: scrollActive ? 0.5 : 0
        color: highlighted ? Theme.colors.scroll.handleHover : Theme.colors.scroll.handle
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    AppScrollBar {
        id: verticalBar
        objectName: "sourceVerticalScrollBar"
        readonly property int scrollValue: sourceArea.vertical_scroll_value
        anchors.right: parent.right
        anchors.rightMargin: root.editorRailRightMargin
        anchors.top: sourceArea.top
        anchors.bottom: sourceArea.bottom
        width: root.editorRailWidth
        leftPadding: 0
        rightPadding: 0
        orientation: Qt.Vertical
        hoverEnabled: true
        interactive: sourceArea.vertical_scroll_max > 0
        enabled: interactive
        readonly property bool shown: interactive && (root.scrollbarsHeld || hovered || pressed
                                                      || verticalScrollActivity.running)
        active: shown
        size: sourceArea.vertical_scroll_page / root.editorRailDisplayLineCount
        position: sourceArea.vertical_scroll_value / root.editorRailDisplayLineCount
        contentItem: EditorScrollThumb {
            implicitWidth: root.editorRailWidth
            scrollActive: verticalBar.active
            highlighted: verticalBar.hovered || verticalBar.pressed
            visible: verticalBar.interactive
        }
        background: Item {
            id: verticalRailBackground
            objectName: "verticalRailBackground"
            visible: root.overviewRulerEnabled
            readonly property int alignmentRevision: root.editorRailSceneRevision
            readonly property real sceneLeft: {
                alignmentRevision
                return verticalBar.mapToItem(null, 0, 0).x / Theme.uiScale
            }
            readonly property real sceneTop: {
                alignmentRevision
                return verticalBar.mapToItem(null, 0, 0).y / Theme.uiScale
            }
            x: root.alignRailCoordinate(0, sceneLeft)
            y: root.alignRailCoordinate(0, sceneTop)
            width: root.alignRailCoordinate(verticalBar.width, sceneLeft) - x
            height: root.alignRailCoordinate(verticalBar.height, sceneTop) - y

            Repeater {
                // None while the ruler is hidden.
                model: root.overviewRulerEnabled ? root.overviewRows(sourceArea.overviewMarkers) : []
                delegate: Rectangle {
                    required property var modelData
                    objectName: "overviewMark"
                    x: modelData.lane * root.editorRailLaneWidth
                    y: modelData.top
                    width: root.editorRailLaneWidth
                    height: modelData.height
                    color: root.overviewLaneColor(modelData.lane)
                }
            }
            Rectangle {
                objectName: "overviewCurrentMark"
                x: 0
                y: root.overviewCurrentMarkerTop()
                width: root.editorRailWidth
                height: root.editorRailCurrentMarkerHeight
                color: sourceArea.overviewFollowing ? Theme.colors.state.followHighlight
                                                    : Theme.contentOverlayColor(Theme.colors.text.editor, 0.55)
                visible: sourceArea.overviewCurrentDisplayLine >= 0 && sourceArea.overviewDisplayLineCount > 0
            }
        }

        Timer {
            id: verticalScrollActivity
            interval: 1200
        }
        onScrollValueChanged: if (interactive && !root.scrollbarsHeld) verticalScrollActivity.restart()
        onHoveredChanged: if (!hovered && interactive) verticalScrollActivity.restart()
        onPressedChanged: {
            if (!interactive)
                return
            if (pressed)
                sourceArea.beginViewportInteraction()
            else
                verticalScrollActivity.restart()
        }
        onInteractiveChanged: if (!interactive) verticalScrollActivity.stop()
        // The control sets `active` itself on hover and press changes; the page's rule wins.
        onActiveChanged: if (active !== shown) active = Qt.binding(() => shown)
        onPositionChanged: if (pressed) sourceArea.scrollVertical(Math.round(position * root.editorRailDisplayLineCount))
    }

    AppScrollBar {
        id: horizontalBar
        objectName: "sourceHorizontalScrollBar"
        readonly property int scrollValue: sourceArea.horizontal_scroll_value
        readonly property real extent: Math.max(1, sourceArea.horizontal_scroll_max + sourceArea.horizontal_scroll_page)
        anchors.left: sourceArea.left
        anchors.right: verticalBar.left
        anchors.bottom: parent.bottom
        orientation: Qt.Horizontal
        visible: !sourceArea.autoWrap && sourceArea.horizontal_scroll_max > 0
        height: visible ? implicitHeight : 0
        hoverEnabled: true
        interactive: visible && sourceArea.horizontal_scroll_max > 0
        enabled: interactive
        readonly property bool shown: interactive && (root.scrollbarsHeld || hovered || pressed
                                                      || horizontalScrollActivity.running)
        active: shown
        size: sourceArea.horizontal_scroll_page / extent
        position: sourceArea.horizontal_scroll_value / extent
        contentItem: EditorScrollThumb {
            scrollActive: horizontalBar.active
            highlighted: horizontalBar.hovered || horizontalBar.pressed
            visible: horizontalBar.interactive
        }

        Timer {
            id: horizontalScrollActivity
            interval: 1200
        }
        onScrollValueChanged: if (interactive && !root.scrollbarsHeld) horizontalScrollActivity.restart()
        onHoveredChanged: if (!hovered && interactive) horizontalScrollActivity.restart()
        onPressedChanged: {
            if (!interactive)
                return
            if (pressed)
                sourceArea.beginViewportInteraction()
            else
                horizontalScrollActivity.restart()
        }
        onInteractiveChanged: if (!interactive) horizontalScrollActivity.stop()
        onActiveChanged: if (active !== shown) active = Qt.binding(() => shown)
        onPositionChanged: {
            if (pressed)
                sourceArea.scrollHorizontal(Math.round(position * (sourceArea.horizontal_scroll_max
                                                                   + sourceArea.horizontal_scroll_page)))
        }
    }

    // Made between frames once the workbench has settled, or when the first
    // candidates come.
    DeferredLoader {
        id: completionLoader
        objectName: "completionLoader"
        shown: !!root.editorController && root.editorController.completionActive
        sourceComponent: CompletionPopup {
            editor: sourceArea
            controller: root.editorController
            onSettingsRequested: function(group) { root.completionSettingsRequested(group) }
        }
    }

    Binding {
        target: root.Window.window
        when: !!root.Window.window && root.Window.window.sourceEditorFocused !== undefined
        property: "sourceEditorFocused"
        value: sourceArea.activeFocus || root.contextMenuOpen || root.bookmarkMenuOpen
    }
    Binding {
        target: root.Window.window
        when: !!root.Window.window && root.Window.window.sourceEditorOverlayHeld !== undefined
        property: "sourceEditorOverlayHeld"
        value: !!completionLoader.item && completionLoader.item.pointerInside
    }

    // The editor's context menu. Its entries are settled when it opens and
    // rebuilt only when the selection, transform or normalisation flags
    // changed; a chosen command runs after the menu closed, and only while
    // the chart it was offered for is unchanged.
    DeferredLoader {
        id: editorContextMenuLoader
        objectName: "editorContextMenuLoader"
        sourceComponent: AppMenu {
            id: editorContextMenu
            objectName: "editorContextMenu"
            parent: T.Overlay.overlay
            modal: true
            dim: false

            property string pendingOperation: ""
            property int contextDifficulty: -1
            property double contextRevision: 0
            property double contextGeneration: 0
            property rect placement: Qt.rect(0, 0, 0, 0)
            property int anchorPosition: 0
            property point anchorOffset: Qt.point(0, 0)
            readonly property var transformRows: root.documentSession ? root.documentSession.chartTransformMenu() : []
            property bool hasSelection: false
            property bool canTransform: false
            property bool canNormalize: false
            property var entryObjects: []

            x: placement.x
            y: placement.y
            width: placement.width
            height: placement.height

            function matchesDocument() {
                return !!root.documentSession && root.documentSession.currentDifficultyId === contextDifficulty
                    && root.documentSession.documentRevision === contextRevision
                    && root.documentSession.documentOpenGeneration === contextGeneration
            }

            function rowsOfSection(section) {
                const rows = []
                for (let i = 0; i < transformRows.length; ++i) {
                    if (transformRows[i].section === section)
                        rows.push(transformRows[i])
                }
                return rows
            }

            function entryRows(selected, transform, normalize) {
                const rows = [
                    { kind: "action", labelKey: "action.cut", operation: "cut" },
                    { kind: "action", labelKey: "action.copy", operation: "copy" },
                    { kind: "action", labelKey: "action.paste", operation: "paste" },
                    { kind: "separator", labelKey: "", operation: "" },
                    { kind: "action", labelKey: "net.select_all", operation: "select_all" },
                    { kind: "action", labelKey: "qml.find_and_replace", operation: "find" }
                ]
                if (selected || normalize)
                    rows.push({ kind: "separator", labelKey: "", operation: "" })
                if (selected) {
                    rows.push({ kind: "action", labelKey: "qml.export_selection", operation: "export" })
                    rows.push({ kind: "action", labelKey: "export.gif.action", operation: "export_gif" })
                }
                if (transform) {
                    rows.push({ kind: "separator", labelKey: "", operation: "" })
                    for (const row of rowsOfSection(0))
                        rows.push({ kind: "action", labelKey: row.labelKey, operation: row.id })
                    rows.push({ kind: "separator", labelKey: "", operation: "" })
                    for (const row of rowsOfSection(2))
                        rows.push({ kind: "action", labelKey: row.labelKey, operation: row.id })
                }
                if (normalize)
                    rows.push({ kind: "action", labelKey: "qml.normalize_whole_chart", operation: "normalize" })
                if (transform)
                    rows.push({ kind: "submenu", labelKey: "action.transform.more", operation: "" })
                return rows
            }

            function prepareItems() {
                pendingOperation = ""
                contextDifficulty = root.documentSession ? root.documentSession.currentDifficultyId : -1
                contextRevision = root.documentSession ? root.documentSession.documentRevision : 0
                contextGeneration = root.documentSession ? root.documentSession.documentOpenGeneration : 0
                const selected = root.canCopy
                const transform = root.canTransform
                const normalize = root.canNormalize
                if (entryObjects.length > 0 && selected === hasSelection && transform === canTransform
                        && normalize === canNormalize)
                    return
                hasSelection = selected
                canTransform = transform
                canNormalize = normalize
                for (const entry of entryObjects) {
                    if (entry.subdivisionRows !== undefined)
                        removeMenu(entry)
                    else
                        removeItem(entry)
                    entry.destroy()
                }
                const created = []
                const rows = entryRows(selected, transform, normalize)
                for (let i = 0; i < rows.length; ++i) {
                    const row = rows[i]
                    let entry = null
                    if (row.kind === "separator") {
                        entry = contextSeparator.createObject(null)
                        insertItem(i, entry)
                    } else if (row.kind === "submenu") {
                        entry = transformMoreMenu.createObject(null, { title: qsTrId(row.labelKey) })
                        insertMenu(i, entry)
                    } else {
                        entry = contextAction.createObject(null, { labelKey: row.labelKey, operation: row.operation })
                        insertItem(i, entry)
                    }
                    created.push(entry)
                }
                entryObjects = created
            }

            function updatePlacement() {
                const r = sourceArea.textPositionRectangle(anchorPosition)
                const overlay = T.Overlay.overlay
                const point = sourceArea.mapToItem(overlay, r.x + anchorOffset.x, r.y + anchorOffset.y)
                const line = sourceArea.mapToItem(overlay, r.x, r.y, r.width, r.height)
                placeAt(point, line)
            }

            // Right of the pointer, its top at the pointer's height, where the
            // window has room for the whole menu there; else along the hit line
            // at the window's right edge, below the line or above it.
            function placeAt(point, lineBounds) {
                if (contentItem && contentItem.forceLayout)
                    contentItem.forceLayout()
                const size = Qt.size(Math.min(implicitWidth, placer.maximumWidth), measuredHeight())
                const gap = Theme.menuPadding
                const beside = PopupPlacement.place(Qt.rect(point.x, point.y, 0, 0), size, placer.room,
                                                    PopupPlacement.After, PopupPlacement.Start, gap, placer.margin)
                if (beside.x >= point.x + gap - 0.5 && beside.width >= size.width - 0.5) {
                    placement = beside
                    return
                }
                placement = PopupPlacement.place(Qt.rect(point.x + gap, lineBounds.y, 0, lineBounds.height), size,
                                                 placer.room, PopupPlacement.Below, PopupPlacement.Start, gap,
                                                 placer.margin)
            }

            function triggerOperation(operation) {
                pendingOperation = operation
            }

            function executeOperation(operation) {
                switch (operation) {
                case "cut": root.cut(); break
                case "copy": root.copy(); break
                case "paste": root.paste(); break
                case "select_all": root.selectAll(); break
                case "find": root.openFindReplace(); break
                case "export": root.exportSelectionRange(); break
                case "export_gif": root.exportSelectionGif(); break
                case "normalize": root.normalizeChartRequested(); break
                default: root.applyChartTransform(operation); break
                }
            }

            onClosed: {
                const operation = pendingOperation
                pendingOperation = ""
                if (operation !== "" && root.navigationVisible && matchesDocument()) {
                    sourceArea.forceActiveFocus()
                    executeOperation(operation)
                }
            }
        }
    }

    Component {
        id: contextAction
        AppMenuItem {
            property string labelKey: ""
            property string operation: ""
            text: qsTrId(labelKey)
            enabled: operation === "cut" ? root.canCut
                   : operation === "copy" ? root.canCopy
                   : operation === "paste" ? root.canPaste : true
            onTriggered: root.editorContextMenu.triggerOperation(operation)
        }
    }
    Component {
        id: contextSeparator
        AppMenuSeparator {}
    }
    Component {
        id: transformMoreMenu
        AppMenu {
            id: moreMenu
            readonly property var subdivisionRows: root.editorContextMenu.rowsOfSection(1)
            readonly property var toggleRows: root.editorContextMenu.rowsOfSection(3)
            AppMenuSeparator { id: moreSeparator }
            Instantiator {
                id: subdivisionInstantiator
                model: moreMenu.subdivisionRows
                delegate: AppMenuItem {
                    required property var modelData
                    text: qsTrId(modelData.labelKey)
                    onTriggered: root.editorContextMenu.triggerOperation(modelData.id)
                }
                onObjectAdded: function(index, object) {
                    moreMenu.insertInstantiatedItem(subdivisionInstantiator, index, object)
                }
                onObjectRemoved: function(index, object) { moreMenu.removeItem(object) }
            }
            Instantiator {
                id: toggleInstantiator
                model: moreMenu.toggleRows
                delegate: AppMenuItem {
                    required property var modelData
                    text: qsTrId(modelData.labelKey)
                    onTriggered: root.editorContextMenu.triggerOperation(modelData.id)
                }
                onObjectAdded: function(index, object) {
                    moreMenu.insertInstantiatedItemAfter(toggleInstantiator, index, object, moreSeparator)
                }
                onObjectRemoved: function(index, object) { moreMenu.removeItem(object) }
            }
        }
    }

    // The bookmark margin menu for the line of a margin click.
    DeferredLoader {
        id: bookmarkMenuLoader
        objectName: "bookmarkMenuLoader"
        sourceComponent: AppMenu {
            id: bookmarkMenu
            objectName: "bookmarkMenu"
            parent: T.Overlay.overlay
            modal: true
            dim: false

            property string pendingOperation: ""
            property int contextDifficulty: -1
            property double contextRevision: 0
            property double contextGeneration: 0
            readonly property bool hasBookmark: {
                const marks = root.bookmarks || []
                for (let i = 0; i < marks.length; ++i) {
                    if (marks[i].line === root.pendingBookmarkLine)
                        return true
                }
                return false
            }

            function matchesDocument() {
                return !!root.documentSession && root.documentSession.currentDifficultyId === contextDifficulty
                    && root.documentSession.documentRevision === contextRevision
                    && root.documentSession.documentOpenGeneration === contextGeneration
            }
            // At the line's top, 16 units into the margin: below that point, or
            // above it where the window has no room below.
            function updatePlacement() {
                const r = sourceArea.lineRectangle(root.pendingBookmarkLine)
                const overlay = T.Overlay.overlay
                const p = sourceArea.mapToItem(overlay, 16, r.y)
                placer.placeFrom(overlay, p.x, p.y, width, measuredHeight())
            }

            AppMenuItem {
                objectName: "bookmarkJump"
                text: qsTrId("qml.jump_to_this_line")
                onTriggered: bookmarkMenu.pendingOperation = "jump"
            }
            AppMenuItem {
                objectName: "bookmarkCreateOrDelete"
                text: bookmarkMenu.hasBookmark ? qsTrId("editor.bookmark.delete") : qsTrId("qml.create_bookmark")
                onTriggered: bookmarkMenu.pendingOperation = bookmarkMenu.hasBookmark ? "delete" : "create"
            }
            AppMenuItem {
                objectName: "bookmarkRename"
                text: qsTrId("editor.bookmark.rename")
                enabled: bookmarkMenu.hasBookmark
                onTriggered: bookmarkMenu.pendingOperation = "rename"
            }

            onClosed: {
                const operation = pendingOperation
                pendingOperation = ""
                if (operation === "" || !root.navigationVisible || !matchesDocument())
                    return
                sourceArea.forceActiveFocus()
                if (operation === "jump")
                    root.jumpToLine(root.pendingBookmarkLine)
                else if (operation === "create")
                    root.createBookmarkAtLine(root.pendingBookmarkLine)
                else if (operation === "rename")
                    root.promptRenameBookmark(root.pendingBookmarkLine)
                else
                    root.deleteBookmarkAtLine(root.pendingBookmarkLine)
            }
        }
    }

    DeferredLoader {
        id: bookmarkTitleDialogLoader
        objectName: "bookmarkTitleDialogLoader"
        sourceComponent: AppDialog {
            id: bookmarkTitleDialog
            objectName: "bookmarkTitleDialog"
            title: qsTrId("editor.bookmark.rename")
            body: AppTextField {
                id: bookmarkTitleField
                objectName: "bookmarkTitleField"
                Accessible.name: qsTrId("qml.bookmark_name")
                onAccepted: bookmarkTitleDialog.accept()
            }
            footer: DialogFooter {
                acceptText: qsTrId("action.ok")
                cancelText: qsTrId("action.cancel")
                onAccepted: bookmarkTitleDialog.accept()
                onRejected: bookmarkTitleDialog.reject()
            }

            function openWithTitle(title) {
                bookmarkTitleField.text = title
                open()
            }

            onOpened: bookmarkTitleField.forceActiveFocus()
            onAccepted: root.renameBookmarkAtLine(root.pendingBookmarkLine, bookmarkTitleField.text)
        }
    }

    Connections {
        target: sourceArea
        function onLayoutChanged() { root.updateMenuPlacement() }
        function onScenePositionChanged() { root.updateMenuPlacement() }
        function onCursorRectangleChanged() { root.updateMenuPlacement() }
    }
    Connections {
        target: root.contextMenuOpen || root.bookmarkMenuOpen ? T.Overlay.overlay : null
        function onWidthChanged() { root.updateMenuPlacement() }
        function onHeightChanged() { root.updateMenuPlacement() }
    }
    Connections {
        target: root.documentSession
        ignoreUnknownSignals: true
        function onDocumentReplaced() { root.closeMenus() }
        function onDocumentStateChanged() {
            if (root.contextMenuOpen && !root.editorContextMenu.matchesDocument())
                root.editorContextMenu.close()
            if (root.bookmarkMenuOpen && !root.bookmarkMenu.matchesDocument())
                root.bookmarkMenu.close()
        }
    }

    Connections {
        target: root.viewState
        ignoreUnknownSignals: true
        function onEditorClosed(key) { sourceArea.dropDocument(key) }
    }
}
