import QtQuick
import QtQuick.Dialogs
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

    readonly property var inputContext: editorPane.inputContext
    readonly property alias mainMenuCommands: menuCommands
    readonly property bool workbenchCommandsAllowed: !!hostWindow && !!hostWindow.workbenchCommandsAllowed

    readonly property bool overlayPageActive: !!pages && !!pages.overlayActive
    readonly property bool beginnerGuideActive: false
    readonly property bool hasDocument: !!documentSession && documentSession.hasDocument
    readonly property bool editingCommandsAllowed: !!inputContext && inputContext.editingCommandsAllowed
                                                   && !(shortcutModel && shortcutModel.captureActive)
                                                   && !beginnerGuideActive
    readonly property alias viewState: state
    readonly property bool difficultyEditorActive: state.difficultyEditorActive
    readonly property bool editorActive: state.hasActiveEditor && !overlayPageActive && !beginnerGuideActive
    readonly property bool editorCommandsAvailable: difficultyEditorActive && !overlayPageActive && !beginnerGuideActive
    readonly property bool editMenuEnabled: editingCommandsAllowed && (!!inputContext.textInput || editorCommandsAvailable)
    readonly property bool chartEditorActive: hasDocument && documentSession.currentDifficultyId > 0
                                              && !overlayPageActive && !beginnerGuideActive
    readonly property bool chartNormalizationAvailable: chartEditorActive && editorPane.canNormalizeChart()
    property int pendingDifficultyActivation: 0

    readonly property string documentTitle: {
        if (!hasDocument)
            return ""
        const title = String(documentSession.metadataTitle || "").trim()
        const base = title.length > 0 ? title : String(documentSession.currentFileName || "")
        return difficultyEditorActive ? base + " \u2014 " + documentSession.currentDifficultyLabel : base
    }
    readonly property string windowTitle: titleBar.titleText

    readonly property real minimumWidth: Math.max(640, titleBar.minimumLeftMargin + titleBar.minimumRightMargin)
    readonly property real minimumHeight: chromeHost.height + statusBar.height + 400
    readonly property var updates: applicationContext ? applicationContext.update : null
    readonly property string titleBarText: titleBar.titleText

    function applyChartTransform(opId) {
        if (!chartEditorActive)
            return false
        return editorPane.applyChartTransform(opId)
    }

    function normalizeChartWithPreferences() {
        if (!chartNormalizationAvailable || !documentSession)
            return false
        return editorPane.applyNormalization(documentSession.normalizeOptions())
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
        netUploadEnabled: !!root.pages && !!root.pages.netUploadEnabled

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
            state.resetEditorTabs(root.documentSession.currentDifficultyId)
            root.syncEditors()
        }
        function onDifficultiesChanged() { root.syncEditors() }
        function onCurrentDifficultyChanged() { root.syncEditors() }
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
        }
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
            editorPane[operation]()
    }

    function showUnavailableFeature(featureName) {
        unavailableFeatureDialog.featureName = featureName
        unavailableFeatureDialog.open()
    }

    function showOpenFileDialog() {
        if (!documentSession)
            return
        const location = documentSession.fileDialogLocation(false)
        openFileDialog.currentFolder = location.folder
        openFileDialog.nameFilters = documentSession.openFileNameFilters()
        openFileDialog.open()
    }

    function showSaveFileDialog() {
        if (!documentSession)
            return
        const location = documentSession.fileDialogLocation(true)
        saveFileDialog.currentFolder = location.folder
        saveFileDialog.selectedFile = location.file
        saveFileDialog.open()
    }

    // A name typed without a suffix gets ".txt": the Quick dialog of Qt 6.4
    // does not apply its default suffix.
    function withChartSuffix(fileUrl) {
        const text = String(fileUrl)
        const name = text.substring(text.lastIndexOf("/") + 1)
        return name.indexOf(".") >= 0 ? fileUrl : text + ".txt"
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
        canUndo: root.editingCommandsAllowed && (textTarget ? root.inputContext.canUndo : root.editorCommandsAvailable && editorPane.canUndo)
        canRedo: root.editingCommandsAllowed && (textTarget ? root.inputContext.canRedo : root.editorCommandsAvailable && editorPane.canRedo)
        canCut: root.editingCommandsAllowed && (textTarget ? root.inputContext.canCut : root.editorCommandsAvailable && editorPane.canCut)
        canCopy: root.editingCommandsAllowed && (textTarget ? root.inputContext.canCopy : root.editorCommandsAvailable && editorPane.canCopy)
        canPaste: root.editingCommandsAllowed && (textTarget ? root.inputContext.canPaste : root.editorCommandsAvailable && editorPane.canPaste)
        canTransform: root.chartEditorActive && root.workbenchCommandsAllowed && editorPane.canTransform
        canFind: root.chartEditorActive && root.workbenchCommandsAllowed
        netUploadEnabled: !!root.pages && !!root.pages.netUploadEnabled

        onExitRequested: root.requestClose()
        onUndoRequested: root.editText("undo")
        onRedoRequested: root.editText("redo")
        onCutRequested: root.editText("cut")
        onCopyRequested: root.editText("copy")
        onPasteRequested: root.editText("paste")
        onSelectAllRequested: root.editText("selectAll")
        onFindRequested: editorPane.openFindReplace()
        onSelectCurrentLineRequested: editorPane.selectCurrentLine()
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
        // Pages and dialogs that come with the workbench's later parts.
        onMetadataRequested: if (root.hasDocument) root.showUnavailableFeature(qsTrId("dialog.unsaved_field_changes.field.metadata"))
        onLatencyCalibrationRequested: if (root.hasDocument) root.showUnavailableFeature(qsTrId("qml.latency_calibration"))
        onNetRequested: root.showUnavailableFeature(qsTrId("net.ui.download_page"))
        onNetUploadRequested: root.showUnavailableFeature(qsTrId("net.ui.upload_page"))
        onAboutRequested: root.showUnavailableFeature(qsTrId("qml.about_vorlane"))
        onPreferencesRequested: root.showUnavailableFeature(qsTrId("dialog.preferences.title"))
        onSetupWizardRequested: root.showUnavailableFeature(qsTrId("setup.wizard"))
        onAudioSettingsRequested: root.showUnavailableFeature(qsTrId("action.audio_settings"))
        onPreviewSettingsRequested: root.showUnavailableFeature(qsTrId("action.video_settings"))
    }

    FileDialog {
        id: openFileDialog
        objectName: "openFileDialog"
        parentWindow: root.hostWindow
        title: qsTrId("action.open")
        fileMode: FileDialog.OpenFile
        onAccepted: if (root.commands) root.commands.openDocument(selectedFile)
    }

    FileDialog {
        id: saveFileDialog
        objectName: "saveFileDialog"
        parentWindow: root.hostWindow
        title: qsTrId("qml.save_simai_file")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "txt"
        nameFilters: [qsTrId("qml.simai_files_txt_simai"), qsTrId("qml.all_files_2")]
        onAccepted: if (root.commands) root.commands.saveDocumentAs(root.withChartSuffix(selectedFile))
    }

    ChoiceDialog {
        id: unavailableFeatureDialog
        objectName: "shellUnavailableFeatureDialog"
        property string featureName: ""
        title: qsTrId("qml.not_yet_available_in_qml")
        message: qsTrId("qml.1_has_not_yet_been_migrated_to_the_qml_interface").arg(featureName)
        details: qsTrId("qml.this_entry_will_remain_here_and_become_available_when_the_featur")
        choices: [{ id: "ok", label: qsTrId("action.ok"), role: "accept" }]
        dismissChoiceId: "ok"
    }

    // The standard Close key closes the active editor tab.
    Shortcut {
        sequences: [StandardKey.Close]
        enabled: root.editorActive && !(root.platform && root.platform.nativeMenuBar)
        context: Qt.WindowShortcut
        onActivated: editorPane.requestCloseActiveEditor()
    }

    Rectangle {
        id: chromeHost
        objectName: "chromeHost"
        width: parent.width
        height: titleBar.implicitHeight
        color: "transparent"

        WindowTitleBar {
            id: titleBar
            objectName: "windowTitleBar"
            anchors.fill: parent
            hostWindow: root.hostWindow
            windowChrome: root.applicationContext ? root.applicationContext.windowChrome : null
            platform: root.platform
            menuCommands: menuCommands
            shortcuts: root.shortcutModel
            documentSession: root.documentSession
            pet: root.applicationContext ? root.applicationContext.pet : null
            documentTitle: root.documentTitle
            saveEnabled: root.editorActive
            wholeDocumentSaveEnabled: root.hasDocument && root.documentSession.dirty
            documentAvailable: root.hasDocument
            editorCommandsEnabled: root.editMenuEnabled
            chartCommandsEnabled: root.chartEditorActive && root.workbenchCommandsAllowed
            playbackCommandsEnabled: !!root.hostWindow && !!root.hostWindow.playbackCommandsEnabled
                                     && root.workbenchCommandsAllowed
            toolCommandsEnabled: root.hasDocument
        }
    }

    EditorPane {
        id: editorPane
        objectName: "editorPane"
        anchors.fill: parent
        anchors.topMargin: chromeHost.height
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.bottomMargin: statusBar.height
        hostWindow: root.hostWindow
        viewState: state
        documentSession: root.documentSession
        commands: root.commands
        editorController: root.applicationContext ? root.applicationContext.editor : null
        editorSync: root.applicationContext ? root.applicationContext.editorSync : null
        analysisSession: root.applicationContext ? root.applicationContext.analysis : null
        preferences: root.preferences
        latency: root.applicationContext ? root.applicationContext.latency : null
        previewSession: root.applicationContext ? root.applicationContext.preview : null
        pages: root.pages
        net: root.applicationContext ? root.applicationContext.net : null
        netUpload: root.applicationContext ? root.applicationContext.netUpload : null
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
        selectionBeatText: editorPane.selectionBeatStatusText
        selectionBeatTooltip: editorPane.selectionBeatTooltipText
        metadataActive: state.metadataEditorActive && !root.overlayPageActive
        difficultyActive: state.difficultyEditorActive && !root.overlayPageActive
        updateAvailable: !!root.updates && root.updates.updateAvailable
        updateVersion: root.updates ? root.updates.availableVersion : ""
        onUpdateActivated: updatePrompt.present()
    }

    ChoiceDialog {
        id: updatePrompt
        objectName: "shellUpdateAvailableDialog"
        readonly property var detail: root.updates ? root.updates.availableDetails : ({})
        function present() {
            if (root.updates && root.updates.updateAvailable)
                open()
        }
        function line(id, value) {
            return value !== undefined && String(value).length > 0 ? qsTrId(id).arg(value) : ""
        }
        title: qsTrId("dialog.update.title")
        message: qsTrId("dialog.update.message").arg(detail.version !== undefined ? detail.version : "")
        details: [line("dialog.update.released", detail.releasedAt), line("dialog.update.size", detail.sizeText),
                  detail.notes !== undefined ? String(detail.notes) : ""].filter(function(t) { return t.length > 0 }).join("\n")
        choices: [{ id: "download", label: qsTrId("dialog.update.download"), role: "accept",
                    enabled: detail.downloadUrl !== undefined && String(detail.downloadUrl).length > 0 },
                  { id: "later", label: qsTrId("action.later"), role: "reject" },
                  { id: "skip", label: qsTrId("dialog.update.skip"), role: "reject" }]
        dismissChoiceId: "later"
        onChosen: function(choiceId) {
            if (!root.updates)
                return
            if (choiceId === "download")
                root.updates.openDownloadPage()
            else if (choiceId === "skip")
                root.updates.skipAvailableVersion()
        }
    }
}
