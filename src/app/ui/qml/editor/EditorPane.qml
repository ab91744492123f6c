import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The workbench's editor area: the tab strip, the difficulty header and the
// source page of the chosen difficulty over one editor surface. It owns the
// window's one editor input context. Until the workbench's view state is
// given, the document's current difficulty is the active editor.
Item {
    id: root

    required property var viewState
    required property var documentSession
    required property var commands
    required property var editorController
    required property var editorSync
    required property var analysisSession
    required property var preferences
    required property var latency
    required property var previewSession
    required property var pages
    required property var net
    required property var netUpload

    property var hostWindow: Window.window

    readonly property string activeEditorKey: viewState ? String(viewState.activeEditorKey)
        : (documentSession && documentSession.hasDocument && documentSession.currentDifficultyId > 0
           ? "difficulty:" + documentSession.currentDifficultyId : "")
    readonly property bool difficultyEditorActive: viewState ? !!viewState.difficultyEditorActive
                                                             : activeEditorKey.indexOf("difficulty:") === 0
    readonly property bool hasActiveEditor: viewState ? !!viewState.hasActiveEditor : activeEditorKey !== ""

    readonly property Item sourceEditorItem: sourceEditor
    readonly property var inputContext: editorInput
    readonly property Item difficultyFieldsItem: difficultyHeader
    readonly property bool sourceVisible: difficultyEditorActive
    readonly property bool canUndo: sourceVisible && sourceEditor.canUndo
    readonly property bool canRedo: sourceVisible && sourceEditor.canRedo
    readonly property bool canCut: sourceVisible && sourceEditor.canCut
    readonly property bool canCopy: sourceVisible && sourceEditor.canCopy
    readonly property bool canPaste: sourceVisible && sourceEditor.canPaste
    readonly property bool canTransform: sourceVisible && sourceEditor.canTransform
    readonly property bool normalizationAvailable: sourceVisible && sourceEditor.canNormalize
    readonly property string selectionBeatStatusText: sourceVisible ? sourceEditor.selectionBeatStatusText : ""
    readonly property string selectionBeatTooltipText: sourceVisible ? sourceEditor.selectionBeatTooltipText : ""
    readonly property real minimumWidth: 384
    readonly property Item cornerSourceItem: tabs.visible ? tabs : null
    readonly property color cornerBackingColor: tabs.visible ? "transparent"
        : ((documentSession && documentSession.hasDocument) || (viewState && viewState.netEditorActive)
           ? Theme.surfaceColor(Theme.colors.background.surface)
           : Theme.surfaceColor(Theme.colors.background.panel))

    property double pendingActivationSequence: 0
    property var pendingActivationCompletion: null
    property var pendingActivationCancellation: null

    // The file name of a path written with "/" or "\\" separators.
    function pvFileName(path) {
        const text = String(path || "")
        return text.substring(Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\")) + 1)
    }

    signal openRequested()
    signal completionSettingsRequested(string group)

    function undo() { if (sourceVisible) sourceEditor.undo() }
    function redo() { if (sourceVisible) sourceEditor.redo() }
    function cut() { if (sourceVisible) sourceEditor.cut() }
    function copy() { if (sourceVisible) sourceEditor.copy() }
    function paste() { if (sourceVisible) sourceEditor.paste() }
    function selectAll() { if (sourceVisible) sourceEditor.selectAll() }
    function openFindReplace() { if (sourceVisible) sourceEditor.openFindReplace() }
    function selectCurrentLine() { if (sourceVisible) sourceEditor.selectCurrentLine() }
    function requestCloseActiveEditor() {
        if (activeEditorKey !== "")
            tabs.requestCloseTab(activeEditorKey)
    }
    function applyChartTransform(opId) { return sourceVisible && sourceEditor.applyChartTransform(opId) }
    function canNormalizeChart() { return normalizationAvailable }
    function normalizationSelectionDescription() {
        return canNormalizeChart() ? sourceEditor.selectionDescription() : ""
    }
    function applyNormalization(options) { return canNormalizeChart() && sourceEditor.applyNormalization(options) }

    // Issue navigation: a finding of the current revision is selected, focused
    // and revealed in the source editor, then the preview seeks to it.
    function findingIsCurrent(revision) {
        return !!documentSession && revision === documentSession.validationRevision
            && revision === documentSession.documentRevision && !documentSession.validationPending
    }

    function revealAnalysisRow(difficultyId, revision, line, column, endColumn, second, analysisSession) {
        const cancellation = function() {
            analysisSession.cancelRowActivation(difficultyId, revision, line, column, endColumn, second)
        }
        if (!findingIsCurrent(revision)) {
            cancellation()
            return
        }
        const completion = function() {
            if (analysisSession.completeRowActivation(difficultyId, revision, line, column, endColumn, second))
                root.editorSync.seekPreviewToEditorLocation(difficultyId, revision, line, column)
        }
        requestIssueNavigation(difficultyId, revision, line, column, endColumn, completion, cancellation)
    }

    function requestIssueNavigation(difficultyId, revision, line, column, endColumn, completion, cancellation) {
        if (!documentSession || !editorSync) {
            if (cancellation)
                cancellation()
            return
        }
        if (difficultyId !== documentSession.currentDifficultyId)
            documentSession.selectDifficulty(difficultyId)
        if (viewState && viewState.openDifficultyEditor)
            viewState.openDifficultyEditor(difficultyId)
        Qt.callLater(function() {
            if (difficultyId !== root.documentSession.currentDifficultyId
                    || revision !== root.documentSession.documentRevision) {
                if (cancellation)
                    cancellation()
                return
            }
            if (line <= 0) {
                if (completion)
                    completion()
                return
            }
            const start = root.documentSession.chartPosition(line, column)
            const end = Math.max(start + 1, root.documentSession.chartPosition(line, Math.max(column, endColumn + 1)))
            const sequence = root.editorSync.requestNavigation(difficultyId, revision, start, end, true, true)
            if (!(sequence > 0)) {
                if (cancellation)
                    cancellation()
                return
            }
            root.pendingActivationSequence = sequence
            root.pendingActivationCompletion = completion
            root.pendingActivationCancellation = cancellation
        })
    }

    Connections {
        target: root.editorSync
        function onNavigationFinished(sequence, applied) {
            if (sequence !== root.pendingActivationSequence)
                return
            const completion = root.pendingActivationCompletion
            const cancellation = root.pendingActivationCancellation
            root.pendingActivationSequence = 0
            root.pendingActivationCompletion = null
            root.pendingActivationCancellation = null
            if (applied) {
                if (completion)
                    completion()
            } else if (cancellation) {
                cancellation()
            }
        }
    }

    EditorInputContext {
        id: editorInput
        window: root.hostWindow
        typingTarget: sourceEditor.inputItem
    }

    // The editor surface under every view; the source page paints the same colour.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        y: tabs.height
        height: (root.sourceVisible ? sourceEditor.y : root.height) - y
        visible: (!!root.documentSession && root.documentSession.hasDocument)
                 || (!!root.viewState && !!root.viewState.netEditorActive)
        color: Theme.surfaceColor(Theme.colors.background.surface)
    }

    EditorTabBar {
        id: tabs
        objectName: "workspaceTabBar"
        readonly property bool stripOpen: !!root.viewState && !!root.viewState.openEditorTabs
                                          && root.viewState.openEditorTabs.length > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        clip: true
        height: stripOpen ? implicitHeight : 0
        visible: height > 0.5
        viewState: root.viewState
        documentSession: root.documentSession
        commands: root.commands
        pages: root.pages

        Behavior on height {
            enabled: tabs.animationsReady
            NumberAnimation { duration: 170; easing.type: Easing.OutCubic }
        }
    }

    component DifficultyHeaderField: Item {
        id: fieldGroup
        required property string labelText
        required property string value
        required property real editorWidth
        property bool stacked: false
        property bool fillEditorWidth: false
        property bool commitOnEditingFinished: false
        signal committed(string value)

        implicitWidth: fieldLabel.implicitWidth + 8 + editorWidth
        implicitHeight: stacked ? fieldLabel.implicitHeight + 8 + fieldEditor.implicitHeight : fieldEditor.implicitHeight
        height: implicitHeight

        Label {
            id: fieldLabel
            x: 0
            y: fieldGroup.stacked ? 0 : (fieldEditor.implicitHeight - height) / 2
            text: fieldGroup.labelText
            color: Theme.colors.text.primary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }
        AppTextField {
            id: fieldEditor
            readonly property real editorWidth: fieldGroup.editorWidth
            x: fieldGroup.stacked ? 0 : fieldLabel.width + 8
            y: fieldGroup.stacked ? fieldLabel.height + 8 : 0
            width: fieldGroup.stacked ? fieldGroup.width
                 : (fieldGroup.fillEditorWidth ? Math.max(0, fieldGroup.width - x) : fieldGroup.editorWidth)
            text: fieldGroup.value
            backgroundColor: Theme.colors.background.panel
            outlined: true
            onTextEdited: if (!fieldGroup.commitOnEditingFinished) fieldGroup.committed(text)
            onEditingFinished: if (fieldGroup.commitOnEditingFinished) fieldGroup.committed(text)
        }
    }

    // The latency page is made between frames once the workbench has settled,
    // or at once when it is opened before that.
    DeferredLoader {
        objectName: "latencyPageLoader"
        shown: !!root.viewState && !!root.viewState.latencyEditorActive
                                      && !!root.pages && root.pages.activePageId === "latency"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        visible: shown
        sourceComponent: LatencyPage {
            objectName: "latencyPage"
            latency: root.latency
            previewSession: root.previewSession
            pages: root.pages
        }
    }

    // The sharing pages are made once the workbench has settled, or at once
    // when their tab is picked before that.
    DeferredLoader {
        id: netDownloadLoader
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        shown: !!root.viewState
                                      && root.viewState.activeEditorKey === root.viewState.netDownloadEditorKey
        visible: shown
        sourceComponent: NetDownloadPage {
            objectName: "netDownloadPage"
            net: root.net
        }
    }

    DeferredLoader {
        id: netUploadLoader
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        shown: !!root.pages && !!root.pages.netUploadEnabled && !!root.viewState
                                      && root.viewState.activeEditorKey === root.viewState.netUploadEditorKey
        visible: shown
        sourceComponent: NetUploadPage {
            objectName: "netUploadPage"
            uploadModel: root.netUpload
        }
    }

    Item {
        id: difficultyHeader
        objectName: "difficultyHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        height: headerContent.height + 12 - Theme.workspaceHeaderContentOffsetY
        visible: root.difficultyEditorActive

        Item {
            id: headerContent
            objectName: "headerContent"
            readonly property real gap: 8
            readonly property real normalizeButtonWidth: normalizeButton.implicitWidth
            readonly property real wideWidth: levelField.implicitWidth + designerField.implicitWidth
                + offsetField.implicitWidth + normalizeButtonWidth + 3 * gap
            readonly property real firstRowWidth: levelField.implicitWidth + offsetField.implicitWidth + gap
            readonly property real twoRowWidth: Math.max(firstRowWidth,
                designerField.implicitWidth + normalizeButtonWidth + gap)
            readonly property bool wide: width >= wideWidth
            readonly property bool twoRows: !wide && width >= twoRowWidth
            readonly property bool column: !wide && !twoRows

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.panelPadding
            anchors.rightMargin: Theme.panelPadding
            anchors.verticalCenter: parent.verticalCenter
            height: designerField.y + designerField.height

            // The longest levels of community charts ("13+?", "14+") fit whole, with
            // the text field's side paddings of 10 and the cursor beside them.
            TextMetrics {
                id: widestLevel
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
                text: "13+?"
            }

            DifficultyHeaderField {
                id: levelField
                objectName: "levelField"
                labelText: qsTrId("qml.level")
                value: root.documentSession ? root.documentSession.currentDifficultyLevel : ""
                editorWidth: Math.max(48, Math.ceil(widestLevel.advanceWidth) + 2 * 10 + 2)
                stacked: headerContent.column && headerContent.width < implicitWidth
                x: 0
                y: 0
                width: stacked ? headerContent.width : implicitWidth
                onCommitted: function(value) { root.documentSession.currentDifficultyLevel = value }
            }
            DifficultyHeaderField {
                id: offsetField
                objectName: "offsetField"
                labelText: qsTrId("qml.offset")
                value: root.documentSession ? root.documentSession.currentDifficultyOffset : ""
                editorWidth: 64
                commitOnEditingFinished: true
                stacked: headerContent.column && headerContent.width < implicitWidth
                x: headerContent.column ? 0 : levelField.x + levelField.width + 8
                y: headerContent.column ? levelField.y + levelField.height + 8 : 0
                width: stacked ? headerContent.width : implicitWidth
                onCommitted: function(value) { root.documentSession.currentDifficultyOffset = value }
            }
            DifficultyHeaderField {
                id: designerField
                objectName: "designerField"
                labelText: qsTrId("net.designer")
                value: root.documentSession ? root.documentSession.currentDifficultyDesigner : ""
                editorWidth: 100
                fillEditorWidth: true
                stacked: headerContent.column && headerContent.width < implicitWidth
                x: headerContent.wide ? offsetField.x + offsetField.width + 8 : 0
                y: headerContent.wide ? 0 : (headerContent.twoRows ? levelField.height + 8
                                                                   : offsetField.y + offsetField.height + 8)
                width: Math.max(0, Math.min(Math.floor((headerContent.width - x) * 2 / 3),
                                            headerContent.width - x - headerContent.normalizeButtonWidth - 8))
                onCommitted: function(value) { root.documentSession.currentDifficultyDesigner = value }
            }
            IconButton {
                id: normalizeButton
                objectName: "normalizeChartButton"
                anchors.right: parent.right
                y: designerField.y + Math.max(0, (designerField.height - height) / 2)
                iconSource: Qt.resolvedUrl("../icons/wand.svg")
                label: qsTrId("qml.normalize_whole_chart")
                tooltip: qsTrId("qml.normalize_whole_chart")
                enabled: root.normalizationAvailable
                onClicked: if (root.pages) root.pages.openNormalizeWholeChart()
            }
        }
    }

    SourceEditor {
        id: sourceEditor
        objectName: "sourceEditor"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: difficultyHeader.bottom
        anchors.bottom: parent.bottom
        visible: root.sourceVisible
        navigationVisible: root.visible && root.difficultyEditorActive
        viewState: root.viewState
        documentSession: root.documentSession
        editorController: root.editorController
        syncController: root.editorSync
        analysisSession: root.analysisSession
        preferences: root.preferences
        onNormalizeChartRequested: if (root.pages) root.pages.openNormalizeWholeChart()
        onCompletionSettingsRequested: function(group) { root.completionSettingsRequested(group) }
    }

    // One labelled single-line field of the metadata page; every finished
    // edit is handed on, changed or not.
    component MetadataField: ColumnLayout {
        id: field

        required property string label
        required property string value
        default property alias trailing: trailingSlot.data
        readonly property alias textField: fieldEditor

        signal committed(string value)

        Layout.fillWidth: true
        spacing: Theme.settingsLabelSpacing

        Label {
            text: field.label
            textFormat: Text.PlainText
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.panelPadding

            AppTextField {
                id: fieldEditor
                objectName: "metadataFieldEditor"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                backgroundColor: Theme.colors.background.panel
                outlined: true
                text: field.value
                onEditingFinished: field.committed(text)
            }

            RowLayout {
                id: trailingSlot
                spacing: Theme.panelPadding
                visible: children.length > 0
            }
        }
    }

    Connections {
        target: root.documentSession
        function onEditingFinishedRequested() { editorInput.commitPendingEdits(root) }
        function onMetadataChanged() {
            if (extraFieldsEdit.activeFocus)
                return
            extraFieldsEdit.userEdited = false
            extraFieldsEdit.text = root.documentSession.metadataExtraText
        }
    }

    // Made between frames once the workbench has settled, or on the first opening.
    DeferredLoader {
        id: designerSlotsDialogLoader
        objectName: "designerSlotsDialogLoader"
        sourceComponent: DesignerSlotsDialog {
            objectName: "designerSlotsDialog"
            documentSession: root.documentSession
            commands: root.commands
        }
    }

    Flickable {
        id: metadataPage
        objectName: "metadataPage"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabs.bottom
        anchors.bottom: parent.bottom
        visible: !!root.viewState && !!root.viewState.metadataEditorActive
        contentHeight: metadataColumn.y + metadataColumn.implicitHeight + Theme.dialogPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: metadataColumn
            objectName: "metadataColumn"

            readonly property int actionWidth: Math.ceil(Math.max(actionMetrics.advanceWidth(qsTrId("metadata.import")),
                actionMetrics.advanceWidth(qsTrId("metadata.load_audio_info")),
                actionMetrics.advanceWidth(qsTrId("metadata.remove")),
                actionMetrics.advanceWidth(qsTrId("document.manage_designer_names"))) + 24)

            x: Theme.dialogPadding
            y: Theme.dialogPadding
            width: Math.max(0, metadataPage.width - 2 * Theme.dialogPadding)
            spacing: Theme.settingsRowSpacing

            FontMetrics {
                id: actionMetrics
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
            }

            Label {
                objectName: "metadataAttention"
                Layout.fillWidth: true
                visible: !!root.documentSession && root.documentSession.metadataNeedsAttention
                text: root.documentSession ? root.documentSession.metadataAttentionText : ""
                textFormat: Text.PlainText
                color: Theme.colors.syntax.warning
                font.family: Theme.uiFont
                font.pixelSize: Theme.secondaryFontSize
                wrapMode: Text.WordWrap
            }

            GridLayout {
                id: metadataHeader
                objectName: "metadataHeader"

                readonly property bool twoColumns: metadataColumn.width >= 480
                readonly property real cellWidth: twoColumns ? (metadataColumn.width - columnSpacing) / 2
                                                             : metadataColumn.width

                Layout.fillWidth: true
                columns: twoColumns ? 2 : 1
                columnSpacing: Theme.dialogPadding
                rowSpacing: Theme.settingsRowSpacing

                ColumnLayout {
                    id: fieldsColumn
                    objectName: "metadataFieldsColumn"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: metadataHeader.cellWidth
                    Layout.maximumWidth: metadataHeader.cellWidth
                    spacing: Theme.settingsRowSpacing

                    MetadataField {
                        objectName: "metadataTitleField"
                        label: qsTrId("net.title")
                        value: root.documentSession ? root.documentSession.metadataTitle : ""
                        onCommitted: value => root.documentSession.metadataTitle = value
                    }

                    MetadataField {
                        objectName: "metadataArtistField"
                        label: qsTrId("metadata.field.artist")
                        value: root.documentSession ? root.documentSession.metadataArtist : ""
                        onCommitted: value => root.documentSession.metadataArtist = value
                    }

                    MetadataField {
                        objectName: "metadataDesignerField"
                        label: qsTrId("net.designer")
                        value: root.documentSession ? root.documentSession.metadataDesigner : ""
                        onCommitted: value => root.documentSession.metadataDesigner = value

                        AppButton {
                            objectName: "manageDesignerNamesButton"
                            Layout.preferredWidth: metadataColumn.actionWidth
                            text: qsTrId("document.manage_designer_names")
                            onClicked: designerSlotsDialogLoader.ensure().open()
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.settingsRowSpacing

                        MetadataField {
                            objectName: "metadataFirstField"
                            Layout.preferredWidth: 1
                            label: qsTrId("metadata.field.first")
                            value: root.documentSession ? root.documentSession.metadataFirst : ""
                            onCommitted: value => root.documentSession.metadataFirst = value
                        }

                        MetadataField {
                            objectName: "metadataClockCountField"
                            Layout.preferredWidth: 1
                            label: qsTrId("media_tools.beats")
                            value: root.documentSession ? root.documentSession.metadataClockCount : ""
                            onCommitted: value => root.documentSession.metadataClockCount = value
                        }
                    }

                    RowLayout {
                        id: coverRow
                        objectName: "metadataCoverRow"
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.panelPadding
                        spacing: Theme.panelPadding

                        Label {
                            id: coverHeading
                            Layout.fillWidth: true
                            Layout.minimumWidth: implicitWidth
                            text: qsTrId("metadata.field.cover")
                            textFormat: Text.PlainText
                            color: Theme.colors.text.secondary
                            font.family: Theme.uiFont
                            font.pixelSize: Theme.uiFontSize
                        }

                        GridLayout {
                            id: coverActions
                            objectName: "metadataCoverActions"

                            readonly property real availableWidth: Math.max(0, metadataHeader.cellWidth
                                                                              - coverHeading.implicitWidth - coverRow.spacing)
                            readonly property real buttonWidth: Math.min(availableWidth,
                                Math.max(metadataColumn.actionWidth, importCoverButton.implicitWidth,
                                         loadAudioInfoButton.implicitWidth))

                            Layout.alignment: Qt.AlignRight
                            columns: 2 * buttonWidth + columnSpacing <= availableWidth ? 2 : 1
                            columnSpacing: Theme.panelPadding
                            rowSpacing: Theme.panelPadding

                            AppButton {
                                id: importCoverButton
                                objectName: "importCoverButton"
                                Layout.preferredWidth: coverActions.buttonWidth
                                text: qsTrId("metadata.import")
                                onClicked: root.documentSession.importChartBackgroundImage()
                            }

                            AppButton {
                                id: loadAudioInfoButton
                                objectName: "loadAudioInfoButton"
                                Layout.preferredWidth: coverActions.buttonWidth
                                text: qsTrId("metadata.load_audio_info")
                                onClicked: root.documentSession.loadAudioInfoFromFile()
                            }
                        }
                    }
                }

                MetadataDifficultyCard {
                    id: difficultyCard
                    objectName: "metadataDifficultyCardColumn"
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: metadataHeader.cellWidth
                    Layout.maximumWidth: metadataHeader.cellWidth
                    documentSession: root.documentSession
                    preferredCardHeight: metadataHeader.twoColumns
                                         ? Math.max(160, fieldsColumn.implicitHeight - Theme.controlMinHeight - spacing)
                                         : 260
                }
            }

            SettingsSection {
                objectName: "metadataPvSection"
                Layout.fillWidth: true
                title: qsTrId("metadata.field.background_video")

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.panelPadding

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.settingsLabelSpacing

                        Text {
                            objectName: "pvNameLine"
                            Layout.fillWidth: true
                            text: root.documentSession && root.documentSession.metadataHasVideo
                                  ? root.pvFileName(root.documentSession.metadataResolvedVideoPath)
                                  : qsTrId("metadata.no_pv")
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            color: Theme.colors.text.primary
                            font.family: Theme.uiFont
                            font.pixelSize: Theme.uiFontSize
                        }

                        Text {
                            objectName: "pvPathLine"
                            Layout.fillWidth: true
                            visible: !!root.documentSession && root.documentSession.metadataHasVideo
                            text: root.documentSession ? root.documentSession.metadataResolvedVideoPath : ""
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            color: Theme.colors.text.secondary
                            font.family: Theme.uiFont
                            font.pixelSize: Theme.secondaryFontSize
                        }
                    }

                    AppButton {
                        objectName: "importPvButton"
                        Layout.alignment: Qt.AlignVCenter
                        Layout.preferredWidth: metadataColumn.actionWidth
                        text: qsTrId("metadata.import")
                        onClicked: root.documentSession.importChartBackgroundVideo()
                    }

                    AppButton {
                        objectName: "removePvButton"
                        Layout.alignment: Qt.AlignVCenter
                        Layout.preferredWidth: metadataColumn.actionWidth
                        text: qsTrId("metadata.remove")
                        enabled: !!root.documentSession && root.documentSession.metadataHasVideo
                        onClicked: root.documentSession.removeChartPv()
                    }
                }
            }

            SettingsSection {
                objectName: "metadataExtraSection"
                Layout.fillWidth: true
                title: qsTrId("qml.other_fields")

                AppTextArea {
                    id: extraFieldsEdit
                    objectName: "metadataExtraFields"

                    property bool userEdited: false

                    function commitPendingEdit() {
                        if (!userEdited)
                            return
                        root.documentSession.metadataExtraText = text
                        userEdited = false
                    }

                    Layout.fillWidth: true
                    Layout.preferredHeight: 150
                    backgroundColor: Theme.colors.background.panel
                    outlined: true
                    placeholderText: qsTrId("qml.one_field_equals_value_per_line")
                    onTextChanged: {
                        if (activeFocus && root.documentSession && text !== root.documentSession.metadataExtraText)
                            userEdited = true
                    }
                    onActiveFocusChanged: if (!activeFocus) commitPendingEdit()
                    // From here on the text changes only by typing and by the session's resets.
                    Component.onCompleted: text = root.documentSession ? root.documentSession.metadataExtraText : ""
                }

                Label {
                    objectName: "metadataExtraError"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: root.documentSession ? root.documentSession.metadataExtraError : ""
                    textFormat: Text.PlainText
                    color: Theme.colors.syntax.error
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.secondaryFontSize
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    Label {
        objectName: "emptyEditorHint"
        anchors.centerIn: parent
        // At its one-line width while the pane has room, wrapped in a narrower pane.
        width: Math.min(implicitWidth, Math.max(0, root.width - 2 * Theme.dialogPadding))
        visible: !!root.documentSession && root.documentSession.hasDocument && !root.hasActiveEditor
        text: root.documentSession && root.documentSession.difficulties && root.documentSession.difficulties.length > 0
              ? qsTrId("qml.open_metadata_a_difficulty_or_the_chart_again")
              : qsTrId("qml.open_chart_info_or_add_a_difficulty")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    // Made at once when the editor starts without a chart; else between frames
    // once the workbench has settled.
    DeferredLoader {
        anchors.fill: parent
        z: 10
        shown: !(root.documentSession && root.documentSession.hasDocument)
               && !(root.viewState && root.viewState.netEditorActive)
        visible: shown
        sourceComponent: WelcomePage {
            objectName: "welcomePage"
            documentSession: root.documentSession
            onNewRequested: if (root.commands) root.commands.newDocument()
            onOpenRequested: root.openRequested()
            onOpenRecentRequested: function(path) { if (root.commands) root.commands.openRecentDocument(path) }
        }
    }
}
