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

    readonly property var inputContext: editorPane.inputContext
    readonly property var mainMenuCommands: null

    readonly property bool overlayPageActive: !!pages && !!pages.overlayActive
    readonly property bool beginnerGuideActive: false
    readonly property bool hasDocument: !!documentSession && documentSession.hasDocument
    readonly property bool editingCommandsAllowed: !!inputContext && inputContext.editingCommandsAllowed
                                                   && !(shortcutModel && shortcutModel.captureActive)
                                                   && !beginnerGuideActive
    readonly property bool difficultyEditorActive: hasDocument && documentSession.currentDifficultyId > 0
    readonly property bool editorActive: hasDocument && !overlayPageActive && !beginnerGuideActive
    readonly property bool editorCommandsAvailable: difficultyEditorActive && !overlayPageActive && !beginnerGuideActive
    readonly property bool editMenuEnabled: editingCommandsAllowed && (!!inputContext.textInput || editorCommandsAvailable)
    readonly property bool chartEditorActive: hasDocument && documentSession.currentDifficultyId > 0
                                              && !overlayPageActive && !beginnerGuideActive
    readonly property bool chartNormalizationAvailable: false

    readonly property string documentTitle: {
        if (!hasDocument)
            return ""
        const title = String(documentSession.metadataTitle || "").trim()
        const base = title.length > 0 ? title : String(documentSession.currentFileName || "")
        return difficultyEditorActive ? base + " \u2014 " + documentSession.currentDifficultyLabel : base
    }
    readonly property string windowTitle: (hasDocument && documentSession.dirty ? "* " : "")
                                          + (documentTitle.length > 0 ? documentTitle : Theme.brandName)

    readonly property real minimumWidth: 640
    readonly property real minimumHeight: 400

    function applyChartTransform(opId) {
        return false
    }

    function normalizeChartWithPreferences() {
        return false
    }

    function requestClose() {
        if (hostWindow)
            hostWindow.close()
    }

    EditorPane {
        id: editorPane
        objectName: "editorPane"
        anchors.fill: parent
        anchors.margins: 8
        hostWindow: root.hostWindow
        viewState: null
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

    // The title until the title bar takes its place.
    Text {
        objectName: "documentTitle"
        visible: !root.hasDocument
        anchors.centerIn: editorPane
        width: Math.min(implicitWidth, editorPane.width - 48)
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.headingFontSize
        text: root.windowTitle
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
}
