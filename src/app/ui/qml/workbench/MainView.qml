import QtQuick
import Vorlane.UI

// The root of the workbench: short names for the context's view models, the
// flags that gate commands, the titles and the minimum size the window reads.
Item {
    id: root

    required property var hostWindow
    required property Item backgroundSource
    required property var applicationContext

    readonly property var documentSession: applicationContext ? applicationContext.document : null
    readonly property var preferences: applicationContext ? applicationContext.preferences : null
    readonly property var commands: applicationContext ? applicationContext.commands : null
    readonly property var pages: applicationContext ? applicationContext.pages : null
    readonly property var platform: applicationContext ? applicationContext.platform : null
    readonly property var shortcutModel: applicationContext ? applicationContext.shortcuts : null
    readonly property var preferencesModel: applicationContext ? applicationContext.preferencesModel : null
    readonly property var analysisSession: applicationContext ? applicationContext.analysis : null
    readonly property var appBackground: applicationContext ? applicationContext.appBackground : null
    readonly property var previewSession: applicationContext ? applicationContext.preview : null
    readonly property var timelineSession: applicationContext ? applicationContext.timeline : null
    readonly property var editorController: applicationContext ? applicationContext.editor : null
    readonly property var editorSync: applicationContext ? applicationContext.editorSync : null
    readonly property var uiRequests: applicationContext ? applicationContext.uiRequests : null
    readonly property var jobProgress: applicationContext ? applicationContext.jobProgress : null
    readonly property var imageResources: applicationContext ? applicationContext.imageResources : null
    readonly property var mediaTools: applicationContext ? applicationContext.mediaTools : null
    readonly property var latency: applicationContext ? applicationContext.latency : null

    readonly property var inputContext: splitView.inputContext
    readonly property alias splitView: splitView
    readonly property bool compact: width < splitView.minimumWorkspaceWidth + splitView.expandedSidebarWidth
    readonly property alias mainMenuCommands: menuCommands
    readonly property bool workbenchCommandsAllowed: !!hostWindow && !!hostWindow.workbenchCommandsAllowed

    readonly property bool overlayPageActive: !!pages && !!pages.overlayActive
    readonly property bool beginnerGuideActive: (!!beginnerGuide.item && beginnerGuide.item.visible)
                                                || (!!setupWizard.item && setupWizard.item.visible)
    readonly property bool hasDocument: !!documentSession && documentSession.hasDocument
    readonly property bool editingCommandsAllowed: !!inputContext && inputContext.editingCommandsAllowed
                                                   && !(shortcutModel && shortcutModel.captureActive)
                                                   && !beginnerGuideActive
    readonly property alias viewState: state
    readonly property bool difficultyEditorActive: state.difficultyEditorActive
    readonly property bool editorActive: state.hasActiveEditor && !overlayPageActive && !beginnerGuideActive
    readonly property bool editorCommandsAvailable: difficultyEditorActive && !overlayPageActive && !beginnerGuideActive
    readonly property bool editMenuEnabled: editingCommandsAllowed && (!!inputContext.textInput || editorCommandsAvailable)
    readonly property bool currentEditorSaveEnabled: editorActive && hasDocument && !!documentSession.dirtyEditorKeys
                                                     && documentSession.dirtyEditorKeys.indexOf(state.activeEditorKey) >= 0
    readonly property bool wholeDocumentSaveEnabled: hasDocument && documentSession.dirty
    readonly property bool chartEditorActive: hasDocument && documentSession.currentDifficultyId > 0
                                              && !overlayPageActive && !beginnerGuideActive
    readonly property bool chartNormalizationAvailable: chartEditorActive && splitView.canNormalizeChart()
    property int pendingDifficultyActivation: 0

    readonly property string documentTitle: {
        if (!hasDocument)
            return ""
        const title = String(documentSession.metadataTitle || "").trim()
        const base = directionIsolated(title.length > 0 ? title : String(documentSession.currentFileName || ""))
        return difficultyEditorActive ? base + " \u2014 " + documentSession.currentDifficultyLabel : base
    }
    readonly property string windowTitle: titleBar.titleText

    readonly property real minimumWidth: Math.max(splitView.minimumWorkspaceWidth, mainToolBar.minimumWidth,
                                                  titleBar.minimumLeftMargin + titleBar.minimumRightMargin)
    readonly property real minimumHeight: chromeHost.height + statusBar.height + splitView.minimumHeight
    readonly property var updates: applicationContext ? applicationContext.update : null

    // A title that holds right-to-left text (Hebrew, Arabic and the other
    // right-to-left scripts) or directional controls stands between a
    // first-strong isolate and its closing mark, which also ends an embedding
    // or override left open inside: it cannot turn around the window title.
    function directionIsolated(text) {
        const turns = /[\u0590-\u08FF\u200F\u202A-\u202E\u2066-\u2069\uFB1D-\uFDFF\uFE70-\uFEFE]|[\uD802\uD803\uD83A\uD83B][\uDC00-\uDFFF]/
        return turns.test(text) ? "\u2068" + text + "\u2069" : text
    }

    function applyChartTransform(opId) {
        if (!chartEditorActive)
            return false
        return splitView.applyChartTransform(opId)
    }

    function normalizeChartWithPreferences() {
        if (!chartNormalizationAvailable || !documentSession)
            return false
        return splitView.applyNormalization(documentSession.normalizeOptions())
    }

    function activateDifficulty(difficultyId) {
        if (commands)
            commands.selectDifficulty(difficultyId)
        if (pages && pages.ensureDifficultyPageActive)
            pages.ensureDifficultyPageActive(difficultyId)
        if (state.activeSidebarView !== "library")
            state.activeSidebarView = "chart"
    }

    function syncEditors() {
        if (documentSession)
            state.syncDifficultyEditors(documentSession.difficulties, documentSession.currentDifficultyId)
    }

    ViewState {
        id: state
        objectName: "viewState"
        netUploadEnabled: !!root.pages && !!root.pages.netUploadEnabled

        onApplicationEditorActivationRequested: function(key) {
            if (!root.pages || !root.pages.openNetPage(key))
                state.cancelApplicationEditorActivation()
        }
        onActiveEditorKeyChanged: {
            if (!root.pages)
                return
            // The derived flags may not have caught up with the key yet: compare the key itself.
            if (state.activeEditorKey === state.latencyEditorKey && root.pages.activePageId !== "latency")
                root.pages.openLatencyPage()
            else if (state.activeEditorKey === state.metadataEditorKey && !root.pages.overlayActive)
                root.pages.activateMetadataPage()
        }

        onDifficultyEditorActivationRequested: function(difficultyId) {
            if (root.overlayPageActive && root.pages) {
                root.pendingDifficultyActivation = difficultyId
                if (!root.pages.leaveOverlayPage())
                    root.pendingDifficultyActivation = 0
                return
            }
            root.activateDifficulty(difficultyId)
        }
        onEditorPresentationCleared: if (root.pages && root.pages.clearEditorPresentation) root.pages.clearEditorPresentation()
    }

    Connections {
        target: root.documentSession
        function onDocumentReplaced() {
            if (!root.documentSession.hasDocument && state.activeSidebarView !== "library")
                state.activeSidebarView = "chart"
            state.resetEditorTabs(root.documentSession.currentDifficultyId)
            root.syncEditors()
        }
        function onCurrentDocumentShown(difficultyId) {
            if (difficultyId > 0)
                state.openDifficultyEditor(difficultyId)
            else
                state.openMetadataEditor()
        }
        function onDifficultiesChanged() { root.syncEditors() }
        function onCurrentDifficultyChanged() {
            if (root.documentSession.currentDifficultyId <= 0 && normalizeDialog.item)
                normalizeDialog.item.close()
            root.syncEditors()
        }
    }

    Connections {
        target: root.pages
        ignoreUnknownSignals: true
        function onOverlayPageLeft() {
            if (root.pendingDifficultyActivation <= 0)
                return
            const id = root.pendingDifficultyActivation
            root.pendingDifficultyActivation = 0
            root.activateDifficulty(id)
        }
        function onNavigationRejected() {
            state.cancelApplicationEditorActivation()
            root.pendingDifficultyActivation = 0
            root.syncSidebarViewToPage()
        }
        function onLatencyPageActivated() {
            if (root.latency)
                root.latency.refreshFromDocument()
            state.openLatencyEditor()
        }
        function onNetPageActivated(page) { state.confirmApplicationEditor(page) }
        function onActivePageIdChanged() { root.syncSidebarViewToPage() }
    }

    Connections {
        target: root.pages
        ignoreUnknownSignals: true
        function onMediaToolsRequested() { root.showMediaToolsMenu() }
        function onNormalizeWholeChartRequested() { root.openNormalizeDialog() }
        function onPreferencesRequested() { preferencesDialog.ensure().open() }
    }

    onCompactChanged: state.compactPanel = ""

    // The parts of the window where the native blur material shows through, in
    // window pixels: the whole window on Windows; the chrome band, the activity
    // bar strip and the workspace corner beside it on macOS.
    function nativeMaterialRegions(windows) {
        if (!Theme.blurMaterialsEnabled || Theme.backgroundActive || !root.visible)
            return []
        const scale = Theme.uiScale
        if (windows)
            return [{ rect: Qt.rect(0, 0, root.width * scale, root.height * scale) }]
        const band = root.mapToItem(null, 0, 0)
        const regions = [{ rect: Qt.rect(band.x, band.y, root.width * scale, chromeHost.height * scale) }]
        const strip = splitView.activityBarMaterialRect
        if (strip.width > 0 && strip.height > 0) {
            // Reading the hosts' positions here re-runs the binding after the layout moves them.
            const origin = root.mapToItem(null, mainViewHost.x + splitView.x + strip.x,
                                          mainViewHost.y + splitView.y + strip.y)
            regions.push({ rect: Qt.rect(origin.x, origin.y, strip.width * scale, strip.height * scale) })
            if (!(preferences && preferences.efficientSidebarEnabled))
                regions.push({ rect: Qt.rect(origin.x + strip.width * scale, origin.y,
                                             Theme.workspaceRadius * scale, Theme.workspaceRadius * scale) })
        }
        return regions
    }

    Binding {
        target: root.applicationContext ? root.applicationContext.windowChrome : null
        property: "materialRegions"
        when: !!root.applicationContext && !!root.applicationContext.windowChrome
              && (Qt.platform.os === "osx" || Qt.platform.os === "windows")
        value: root.nativeMaterialRegions(Qt.platform.os === "windows")
        restoreMode: Binding.RestoreNone
    }

    Binding {
        target: root.documentSession
        property: "wholeSourceEditorActive"
        value: state.metadataEditorActive
        when: !!root.documentSession
        restoreMode: Binding.RestoreNone
    }

    Component.onCompleted: {
        if (preferences) {
            state.sidebarVisible = preferences.sidebarVisible
            state.bottomPanelVisible = preferences.bottomPanelVisible
        }
        state.resetEditorTabs(documentSession ? documentSession.currentDifficultyId : 0)
        syncEditors()
        if (preferences && !preferences.setupCompleted)
            Qt.callLater(function() { setupWizard.ensure().open() })
    }

    // True at a point in window coordinates on the title bar's window controls.
    function windowControlsAt(x, y) {
        const at = titleBar.mapFromItem(null, x, y)
        return titleBar.windowControlsContain(at.x, at.y)
    }

    function toggleSidebar() {
        if (compact) {
            compactPanelLayer.toggleCompactDrawer()
            return
        }
        if (compactPanelLayer.peekOpen) {
            compactPanelLayer.dockFromPeek()
            return
        }
        state.sidebarVisible = !state.sidebarVisible
        if (preferences)
            preferences.sidebarVisible = state.sidebarVisible
    }

    function toggleBottomPanel() {
        state.bottomPanelVisible = !state.bottomPanelVisible
        if (preferences)
            preferences.bottomPanelVisible = state.bottomPanelVisible
    }

    function showMediaToolsMenu() {
        if (compact)
            compactPanelLayer.showMediaToolsMenu()
        else
            splitView.showMediaToolsMenu()
    }

    function runMediaTool(toolId) {
        if (!hasDocument)
            return
        switch (toolId) {
        case "balanceVolume": if (mediaTools) mediaTools.balanceAudioVolume(); break
        case "convertTrack": if (mediaTools) mediaTools.convertTrackTo44100Hz(); break
        case "prependTrack": openPrependDialog(true); break
        case "prependPv": openPrependDialog(false); break
        case "compressVideo": if (mediaTools) mediaTools.compressBackgroundVideo(); break
        case "alignPvToAudio": if (mediaTools) mediaTools.alignBackgroundVideoToTrack(); break
        case "batchCompress": batchCompressionDialog.ensure().open(); break
        default: break
        }
    }

    function openPrependDialog(track) {
        const context = mediaTools ? mediaTools.prependContext(track) : ({})
        if (!context || !context.available)
            return
        const dialog = prependBlankDialog.ensure()
        dialog.loadContext(context)
        dialog.open()
    }

    function syncSidebarViewToPage() {
        const page = pages ? String(pages.activePageId) : ""
        if (page === "export")
            state.activeSidebarView = "export"
        else if (page.indexOf("net-") === 0)
            state.activeSidebarView = "network"
        else if (state.activeSidebarView !== "tools" && state.activeSidebarView !== "library")
            state.activeSidebarView = "chart"
    }

    function openNormalizeDialog() {
        if ((pages && pages.activePageId === "export") || !splitView.canNormalizeChart() || !documentSession)
            return
        const options = documentSession.normalizeOptions()
        const dialog = normalizeDialog.ensure()
        dialog.reduceTo384Grid = !!options.reduceTo384Grid
        dialog.sectionMeasureCount = Number(options.sectionMeasureCount || 0)
        dialog.syntax = String(options.syntax || "")
        dialog.selectionDescription = splitView.normalizationSelectionDescription()
        dialog.open()
    }

    function icon(name) { return Qt.resolvedUrl("../icons/" + name + ".svg") }

    // The steps of the beginner guide; rebuilt when the sidebar style changes.
    function guideSections() {
        const efficient = !!preferences && preferences.efficientSidebarEnabled
        const documentActions = mainToolBar.documentActionsItem
        const workspaceActions = mainToolBar.workspaceActionsItem
        // The sidebar's steps point at the button their hint names when the
        // sidebar is out of sight (the compact layout, a closed sidebar).
        const sidebarToggle = mainToolBar.sidebarToggleItem
        const steps = [{
            id: "document-actions", target: documentActions, placement: "below", alignment: "start",
            title: qsTrId("guide.document_actions.title"),
            features: [{ icon: icon("folder-open"), label: qsTrId("action.open") },
                       { icon: icon("save"), label: qsTrId("action.save") },
                       { icon: icon("undo"), label: qsTrId("qml.undo") },
                       { icon: icon("redo"), label: qsTrId("action.redo") }]
        }]
        if (efficient) {
            steps.push({
                id: "navigation", target: splitView.navigationItem, fallbackTarget: sidebarToggle,
                placement: "right", alignment: "start", columns: 1,
                title: qsTrId("guide.navigation.classic.title"), hint: qsTrId("guide.navigation.classic.hint"),
                icons: ["metadata", "metronome", "file", "video", "image", "folder-zip", "globe", "tools", "settings"].map(icon),
                features: [{ label: qsTrId("guide.navigation.classic.chart") }]
            })
        } else {
            steps.push({
                id: "navigation", target: splitView.navigationItem, fallbackTarget: sidebarToggle,
                placement: "right", alignment: "start", columns: 1,
                title: qsTrId("guide.navigation.title"), hint: qsTrId("guide.navigation.hint"),
                features: [{ icon: icon("file"), label: qsTrId("guide.navigation.chart") },
                           { icon: icon("export"), label: qsTrId("guide.navigation.export") },
                           { icon: icon("globe"), label: qsTrId("guide.navigation.net") },
                           { icon: icon("tools"), label: qsTrId("guide.navigation.tools") },
                           { icon: icon("settings"), label: qsTrId("guide.navigation.preferences") }]
            })
            steps.push({
                id: "chart-sidebar", target: splitView.chartSidebarItem, fallbackTarget: sidebarToggle,
                placement: "right", alignment: "start",
                title: qsTrId("guide.sidebar.title"), hint: qsTrId("guide.sidebar.hint"),
                features: [{ icon: icon("metadata"), label: qsTrId("dialog.unsaved_field_changes.field.metadata") },
                           { icon: icon("metronome"), label: qsTrId("qml.latency_calibration") },
                           { icon: icon("add"), label: qsTrId("sidebar.add_difficulty") },
                           { icon: icon("remove"), label: qsTrId("qml.delete_current_difficulty") }]
            })
        }
        steps.push({
            id: "workspace-actions", target: workspaceActions, secondaryTarget: splitView.renderModeItem,
            placement: "below", alignment: "end",
            title: qsTrId("guide.workspace_actions.title"),
            features: [{ icon: icon("audio-settings"), label: qsTrId("action.audio_settings") },
                       { icon: icon("preview-settings"), label: qsTrId("action.video_settings") },
                       { icons: [icon("panel-left"), icon("panel-bottom")], label: qsTrId("guide.panel_toggle") },
                       { icons: [icon("circle"), icon("important")], label: qsTrId("guide.render_mode") }]
        })
        steps.push({
            id: "source-editor", target: splitView.sourceEditorItem, secondaryTarget: splitView.difficultyFieldsItem,
            fallbackTarget: documentActions, placement: "right", alignment: "start", columns: 1,
            focusHeight: Theme.controlMinHeight * 5,
            title: qsTrId("guide.editor.title"), hint: qsTrId("guide.editor.hint"),
            features: [{ icon: icon("wand"), label: qsTrId("guide.editor.normalize") },
                       { sample: "|| 3/4", kind: "code", label: qsTrId("guide.editor.measure") },
                       { sample: "|||", kind: "code", label: qsTrId("guide.editor.comment") },
                       { sample: "|| [A]", kind: "code", label: qsTrId("guide.editor.bookmark") }]
        })
        steps.push({
            id: "preview-transport", target: splitView.transportItem, fallbackTarget: workspaceActions,
            placement: "above", alignment: "end", columns: 1,
            title: qsTrId("guide.transport.title"), hint: qsTrId("guide.transport.hint"),
            features: [{ sample: "1\u00d7", label: qsTrId("guide.transport.rate") },
                       { icon: icon("preview-settings"), label: qsTrId("guide.transport.canvas") },
                       { icon: icon("preview-detach"), label: qsTrId("guide.transport.detach") }]
        })
        steps.push({
            id: "timeline-options", target: splitView.timelineGuideItem,
            secondaryTarget: splitView.timelineSettingsGuideItem, fallbackTarget: workspaceActions,
            placement: "right", alignment: "end", columns: 1,
            title: qsTrId("guide.timeline.title"), hint: qsTrId("guide.timeline.hint"),
            features: [{ sample: "100%", label: qsTrId("guide.timeline.zoom") },
                       { icon: icon("sliders-horizontal"), label: qsTrId("guide.timeline.brightness") },
                       { icon: icon("file"), label: qsTrId("guide.timeline.follow") }]
        })
        return steps
    }

    function undo() { editText("undo") }
    function redo() { editText("redo") }
    function selectAll() { editText("selectAll") }

    function requestOpenFile(fileUrl) {
        if (commands)
            commands.openDocument(fileUrl)
    }

    function requestClose() {
        if (hostWindow)
            hostWindow.close()
    }

    function editText(operation) {
        if (!editingCommandsAllowed)
            return
        if (inputContext && inputContext.textInput)
            inputContext.performEdit(operation)
        else if (editorCommandsAvailable)
            splitView[operation]()
    }

    function showUnavailableFeature(featureName) {
        const dialog = unavailableFeatureDialog.ensure()
        dialog.featureName = featureName
        dialog.open()
    }

    // The desktop's own file chooser when it offers one, else the program's dialogs.
    function desktopFileChooser() {
        return !!applicationContext && !!applicationContext.uiRequests
               && applicationContext.uiRequests.nativeFilePickerAvailable()
    }

    function showOpenFileDialog() {
        if (!documentSession)
            return
        if (desktopFileChooser()) {
            documentSession.chooseChartToOpen()
            return
        }
        const location = documentSession.fileDialogLocation(false)
        const dialog = openFileDialog.ensure()
        dialog.nameFilters = documentSession.openFileNameFilters()
        dialog.openAt(location.folder, "")
    }

    function showSaveFileDialog() {
        if (!documentSession)
            return
        if (desktopFileChooser()) {
            documentSession.chooseSaveAsPath()
            return
        }
        const location = documentSession.fileDialogLocation(true)
        const file = String(location.file)
        saveFileDialog.ensure().openAt(location.folder, decodeURIComponent(file.substring(file.lastIndexOf("/") + 1)))
    }

    function saveDocument() {
        if (!editorActive || !commands)
            return
        if (String(documentSession.currentFilePath).length === 0)
            showSaveFileDialog()
        else
            commands.saveDocument()
    }

    function saveWholeDocument() {
        if (!hasDocument || !commands)
            return
        if (String(documentSession.currentFilePath).length === 0)
            showSaveFileDialog()
        else
            commands.saveWholeDocument()
    }

    MainMenuCommands {
        id: menuCommands
        commandsEnabled: !root.beginnerGuideActive && !!root.inputContext && !root.inputContext.modalBlocked
                         && !(root.shortcutModel && root.shortcutModel.captureActive)
        readonly property bool textTarget: !!root.inputContext && !!root.inputContext.textInput
        canUndo: root.editingCommandsAllowed && (textTarget ? root.inputContext.canUndo : root.editorCommandsAvailable && splitView.canUndo)
        canRedo: root.editingCommandsAllowed && (textTarget ? root.inputContext.canRedo : root.editorCommandsAvailable && splitView.canRedo)
        canCut: root.editingCommandsAllowed && (textTarget ? root.inputContext.canCut : root.editorCommandsAvailable && splitView.canCut)
        canCopy: root.editingCommandsAllowed && (textTarget ? root.inputContext.canCopy : root.editorCommandsAvailable && splitView.canCopy)
        canPaste: root.editingCommandsAllowed && (textTarget ? root.inputContext.canPaste : root.editorCommandsAvailable && splitView.canPaste)
        canTransform: root.editorCommandsAvailable && root.workbenchCommandsAllowed && splitView.canTransform
        canFind: root.editorCommandsAvailable && root.workbenchCommandsAllowed
        renderModeMenuAvailable: splitView.renderModeMenuAvailable
        netUploadEnabled: !!root.pages && !!root.pages.netUploadEnabled

        onExitRequested: root.requestClose()
        onUndoRequested: root.undo()
        onRedoRequested: root.redo()
        onCutRequested: root.editText("cut")
        onCopyRequested: root.editText("copy")
        onPasteRequested: root.editText("paste")
        onSelectAllRequested: root.selectAll()
        onFindRequested: splitView.showFindReplace()
        onSelectCurrentLineRequested: splitView.selectCurrentLine()
        onOpenRequested: root.showOpenFileDialog()
        onSaveRequested: root.saveDocument()
        onSaveWholeDocumentRequested: root.saveWholeDocument()
        onSaveAsRequested: if (root.hasDocument) root.showSaveFileDialog()
        onChartTransformRequested: function(opId) { if (root.chartEditorActive) root.applyChartTransform(opId) }
        onNewDocumentRequested: if (root.commands) root.commands.newDocument()
        onOpenRecentRequested: function(path) { if (root.commands) root.commands.openRecentDocument(path) }
        onRestoreBackupRequested: function(path) { if (root.commands) root.commands.restoreBackupDocument(path) }
        onCloseDocumentRequested: if (root.hasDocument && root.commands) root.commands.closeDocument()
        onUnavailableFeatureRequested: function(featureName) { root.showUnavailableFeature(featureName) }
        onMetadataRequested: if (root.hasDocument) state.openMetadataEditor()
        onLatencyCalibrationRequested: if (root.hasDocument && root.pages) root.pages.openLatencyPage()
        onNetRequested: if (root.pages) root.pages.openNetPage()
        onNetUploadRequested: if (root.pages) root.pages.openNetPage("net-upload")
        onMediaToolRequested: function(toolId) { root.runMediaTool(toolId) }
        onAboutRequested: preferencesDialog.ensure().openPage("about")
        onPreferencesRequested: preferencesDialog.ensure().open()
        onSetupWizardRequested: setupWizard.ensure().open()
        onAudioSettingsRequested: audioSettingsDialog.ensure().open()
        onPreviewSettingsRequested: previewSettingsDialog.ensure().open()
        onRenderModeMenuRequested: Qt.callLater(splitView.toggleRenderModeMenu)
        onPreviewRateStepRequested: function(direction) {
            if (root.chartEditorActive && root.previewSession)
                root.previewSession.adjustRate(direction)
        }
    }

    DeferredLoader {
        id: openFileDialog
        sourceComponent: FileChooserDialog {
            objectName: "openFileDialog"
            title: qsTrId("action.open")
            onFileChosen: function(fileUrl) { root.requestOpenFile(fileUrl) }
        }
    }

    DeferredLoader {
        id: saveFileDialog
        sourceComponent: FileChooserDialog {
            objectName: "saveFileDialog"
            title: qsTrId("qml.save_simai_file")
            saveMode: true
            defaultSuffix: "txt"
            nameFilters: [qsTrId("qml.simai_files_txt_simai"), qsTrId("qml.all_files_2")]
            onFileChosen: function(fileUrl) { if (root.commands) root.commands.saveDocumentAs(fileUrl) }
        }
    }

    DeferredLoader {
        id: unavailableFeatureDialog
        sourceComponent: ChoiceDialog {
            objectName: "shellUnavailableFeatureDialog"
            property string featureName: ""
            title: qsTrId("qml.not_yet_available_in_qml")
            message: qsTrId("qml.1_has_not_yet_been_migrated_to_the_qml_interface").arg(featureName)
            details: qsTrId("qml.this_entry_will_remain_here_and_become_available_when_the_featur")
            choices: [{ id: "ok", label: qsTrId("action.ok"), role: "accept" }]
            dismissChoiceId: "ok"
        }
    }

    // The standard Close key closes the active editor tab, as the tab's close
    // button says; with no tab left it closes the document.
    Shortcut {
        objectName: "closeEditorShortcut"
        sequences: [StandardKey.Close]
        enabled: (root.editorActive || (root.hasDocument && !state.hasActiveEditor && !root.overlayPageActive
                                        && !root.beginnerGuideActive))
                 && !(root.platform && root.platform.nativeMenuBar)
        context: Qt.WindowShortcut
        onActivated: {
            if (state.hasActiveEditor)
                splitView.requestCloseActiveEditor()
            else if (root.commands)
                root.commands.closeDocument()
        }
    }

    Rectangle {
        id: chromeHost
        objectName: "chromeHost"
        readonly property bool nativeMenuBar: !!root.platform && root.platform.nativeMenuBar
        readonly property bool sharedNativeMaterial: Qt.platform.os === "windows" && Theme.nativeMaterialActive
        width: parent.width
        height: titleBar.height + (nativeMenuBar ? 0 : mainToolBar.height)
        color: sharedNativeMaterial ? Theme.chromeSurfaceColor(Theme.colors.background.activityBar) : "transparent"

        WindowTitleBar {
            id: titleBar
            objectName: "windowTitleBar"
            width: parent.width
            height: visible ? implicitHeight : 0
            hostWindow: root.hostWindow
            windowChrome: root.applicationContext ? root.applicationContext.windowChrome : null
            platform: root.platform
            menuCommands: menuCommands
            shortcuts: root.shortcutModel
            documentSession: root.documentSession
            pet: root.applicationContext ? root.applicationContext.pet : null
            documentTitle: root.documentTitle
            color: chromeHost.sharedNativeMaterial ? "transparent"
                                                   : Theme.chromeSurfaceColor(Theme.colors.background.titleBar)
            nativeHeight: chromeHost.nativeMenuBar && windowChrome ? windowChrome.titleBarHeight / Theme.uiScale : 0
            leadingInset: windowChrome ? windowChrome.titleBarLeadingInset / Theme.uiScale : 0
            leadingToolAreaWidth: chromeHost.nativeMenuBar ? mainToolBar.leadingActionsRight : 0
            trailingToolAreaWidth: chromeHost.nativeMenuBar ? mainToolBar.trailingActionsWidth : 0
            saveEnabled: root.currentEditorSaveEnabled
            wholeDocumentSaveEnabled: root.wholeDocumentSaveEnabled
            documentAvailable: root.hasDocument
            editorCommandsEnabled: root.editMenuEnabled
            chartCommandsEnabled: root.chartEditorActive && root.workbenchCommandsAllowed
            playbackCommandsEnabled: !!root.hostWindow && !!root.hostWindow.playbackCommandsEnabled
                                     && root.workbenchCommandsAllowed
            toolCommandsEnabled: root.hasDocument
        }

        MainToolBar {
            id: mainToolBar
            objectName: "mainToolBar"
            width: parent.width
            y: chromeHost.nativeMenuBar ? 0 : titleBar.height
            z: chromeHost.nativeMenuBar ? 2 : 0
            height: chromeHost.nativeMenuBar ? titleBar.height : implicitHeight
            color: chromeHost.sharedNativeMaterial || chromeHost.nativeMenuBar
                   ? "transparent" : Theme.chromeSurfaceColor(Theme.colors.background.activityBar)
            hostWindow: root.hostWindow
            windowChrome: root.applicationContext ? root.applicationContext.windowChrome : null
            integratedInTitleBar: chromeHost.nativeMenuBar
            titleBarLeadingInset: titleBar.leadingInset
            previewSettingsVisible: !splitView.previewDetached
            sidebarActive: root.compact ? compactPanelLayer.peekOpen : state.sidebarVisible
            bottomActive: (state.difficultyEditorActive || state.latencyEditorActive) && state.bottomPanelVisible
                          && !!root.timelineSession && root.timelineSession.panelVisible
            bottomPanelEnabled: state.difficultyEditorActive || state.latencyEditorActive
            saveEnabled: root.currentEditorSaveEnabled
            wholeDocumentSaveEnabled: root.wholeDocumentSaveEnabled && !root.beginnerGuideActive
            currentFolderAvailable: root.hasDocument && String(root.documentSession.currentFilePath).length > 0
                                    && !root.beginnerGuideActive
            canUndo: menuCommands.canUndo
            canRedo: menuCommands.canRedo
            onToggleSidebarRequested: root.toggleSidebar()
            onToggleBottomRequested: root.toggleBottomPanel()
            onUndoRequested: root.undo()
            onRedoRequested: root.redo()
            onOpenRequested: root.showOpenFileDialog()
            onOpenCurrentFolderRequested: if (root.commands) root.commands.openCurrentFolder()
            onSaveRequested: root.saveDocument()
            onSaveWholeDocumentRequested: root.saveWholeDocument()
            onAudioSettingsRequested: audioSettingsDialog.ensure().open()
            onPreviewSettingsRequested: previewSettingsDialog.ensure().open()
            onShowDetachedPreviewRequested: splitView.showDetachedPreview()
            onUnavailableFeatureRequested: function(featureName) { root.showUnavailableFeature(featureName) }
        }
    }

    Item {
        id: mainViewHost
        objectName: "mainViewHost"
        y: chromeHost.height
        width: parent.width
        height: parent.height - chromeHost.height - statusBar.height

        MainSplitView {
            id: splitView
            objectName: "mainSplitView"
            anchors.fill: parent
            backgroundSource: root.backgroundSource
            compactLibraryHost: compactPanelLayer.libraryHost
            backgroundOffset: root.backgroundSource ? root.mapToItem(root.backgroundSource, mainViewHost.x, mainViewHost.y)
                                                    : Qt.point(0, 0)
            drawerLibraryActive: compactPanelLayer.drawerActive
            peekDismissOnPress: compactPanelLayer.peekOpen && !compactPanelLayer.hasBlockingPopup
            viewState: state
            documentSession: root.documentSession
            analysisSession: root.applicationContext ? root.applicationContext.analysis : null
            preferences: root.preferences
            previewSession: root.applicationContext ? root.applicationContext.preview : null
            previewSettings: root.applicationContext ? root.applicationContext.previewSettings : null
            commands: root.commands
            timelineSession: root.applicationContext ? root.applicationContext.timeline : null
            preferencesModel: root.preferencesModel
            pages: root.pages
            editorController: root.applicationContext ? root.applicationContext.editor : null
            editorSync: root.applicationContext ? root.applicationContext.editorSync : null
            latency: root.applicationContext ? root.applicationContext.latency : null
            net: root.applicationContext ? root.applicationContext.net : null
            netUpload: root.applicationContext ? root.applicationContext.netUpload : null
            compact: root.compact
            documentTitle: root.documentTitle
            timelineGuideActive: !!beginnerGuide.item && beginnerGuide.item.visible
                                 && beginnerGuide.item.selectedSection.id === "timeline-options"
            onOpenRequested: root.showOpenFileDialog()
            onSettingsRequested: preferencesDialog.ensure().open()
            onCompletionSettingsRequested: function(group) { preferencesDialog.ensure().openCompletionSettings(group) }
            onAudioSettingsRequested: audioSettingsDialog.ensure().open()
            onPreviewSettingsRequested: previewSettingsDialog.ensure().open()
            onMediaToolRequested: function(toolId) { root.runMediaTool(toolId) }
            onWorkspacePressed: compactPanelLayer.handleWorkspacePress()
        }

        CompactPanelLayer {
            id: compactPanelLayer
            objectName: "compactPanelLayer"
            anchors.fill: parent
            viewState: state
            documentSession: root.documentSession
            preferences: root.preferences
            commands: root.commands
            pages: root.pages
            compact: root.compact
            libraryPopupActive: splitView.libraryPopupActive
            peekEnabled: (root.compact || (!!root.preferences && root.preferences.efficientSidebarEnabled
                                           && !state.sidebarVisible && !splitView.sidebarAnimating))
                         && !root.beginnerGuideActive
            canDock: !root.compact && !!root.preferences && root.preferences.efficientSidebarEnabled
                     && !state.sidebarVisible && !splitView.sidebarAnimating
            onSettingsRequested: preferencesDialog.ensure().open()
            onMediaToolRequested: function(toolId) { root.runMediaTool(toolId) }
            onDockRequested: splitView.dockSidebarWithoutAnimation()
        }
    }

    UiRequestHost {
        objectName: "shellUiRequestHost"
        requests: root.applicationContext ? root.applicationContext.uiRequests : null
    }

    JobProgressOverlay {
        objectName: "shellJobProgress"
        anchors.fill: parent
        progress: root.applicationContext ? root.applicationContext.jobProgress : null
        imageResources: root.applicationContext ? root.applicationContext.imageResources : null
    }

    DeferredLoader {
        id: setupWizard
        sourceComponent: SetupWizard {
            objectName: "setupWizard"
            preferences: root.preferences
            preferencesModel: root.preferencesModel
            onFinished: beginnerGuide.ensure().open()
        }
    }

    DeferredLoader {
        id: beginnerGuide
        sourceComponent: BeginnerGuideOverlay {
            objectName: "beginnerGuideOverlay"
            sections: root.guideSections()
        }
    }

    DeferredLoader {
        id: batchCompressionDialog
        sourceComponent: PvBatchCompressionDialog {
            objectName: "pvBatchCompressionDialog"
            mediaTools: root.mediaTools
        }
    }

    DeferredLoader {
        id: prependBlankDialog
        sourceComponent: PrependBlankDialog {
            objectName: "shellPrependBlankDialog"
            mediaTools: root.mediaTools
        }
    }

    DeferredLoader {
        id: normalizeDialog
        sourceComponent: NormalizeOptionsDialog {
            objectName: "shellNormalizeOptionsDialog"
            documentSession: root.documentSession
            onAccepted: {
                const options = { reduceTo384Grid: reduceTo384Grid, sectionMeasureCount: sectionMeasureCount, syntax: syntax }
                if (root.documentSession)
                    root.documentSession.setNormalizeOptions(options)
                splitView.applyNormalization(options)
            }
        }
    }

    DeferredLoader {
        id: audioSettingsDialog
        sourceComponent: AudioSettingsDialog {
            objectName: "shellAudioSettingsDialog"
            parent: splitView.settingsDialogParent
            audioSettings: root.applicationContext ? root.applicationContext.audioSettings : null
        }
    }

    DeferredLoader {
        id: previewSettingsDialog
        sourceComponent: PreviewSettingsDialog {
            objectName: "shellPreviewSettingsDialog"
            parent: splitView.settingsDialogParent
            previewSettings: root.applicationContext ? root.applicationContext.previewSettings : null
        }
    }

    DeferredLoader {
        id: preferencesDialog
        sourceComponent: PreferencesDialog {
            objectName: "shellPreferencesDialog"
            preferencesModel: root.preferencesModel
            previewSettings: root.applicationContext ? root.applicationContext.previewSettings : null
            shortcuts: root.shortcutModel
            preferences: root.preferences
            appBackground: root.appBackground
            updateService: root.updates
            onCompletionSettingsClosed: if (splitView.sourceEditorItem && splitView.sourceEditorItem.focusEditor) splitView.sourceEditorItem.focusEditor()
            onUpdateRequested: updatePrompt.ensure().present()
        }
    }

    StatusBar {
        id: statusBar
        objectName: "statusBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: implicitHeight
        documentName: root.hasDocument ? String(root.documentSession.currentFilePath) : ""
        cursorLine: state.editorCursorLine
        cursorColumn: state.editorCursorColumn
        selectionBeatText: splitView.selectionBeatStatusText
        selectionBeatTooltip: splitView.selectionBeatTooltipText
        metadataActive: state.metadataEditorActive && !root.overlayPageActive
        difficultyActive: state.difficultyEditorActive && !root.overlayPageActive
        updateAvailable: !!root.updates && root.updates.updateAvailable
        updateVersion: root.updates ? root.updates.availableVersion : ""
        onUpdateActivated: updatePrompt.ensure().present()
    }

    DeferredLoader {
        id: updatePrompt
        sourceComponent: UpdatePrompt {
            objectName: "shellUpdateAvailableDialog"
            updates: root.updates
        }
    }
}
