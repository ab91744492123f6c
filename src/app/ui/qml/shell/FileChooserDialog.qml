pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The program's own open and save dialog: the folder's path over its
// sub-folders and files, a file name field and the file type. A click on a
// folder enters it, a click on a file takes its name, a double click (or
// Return) confirms. A save dialog adds a new folder, gives a name without a
// suffix `defaultSuffix` and asks before a file is replaced. As a folder
// chooser (`folderMode`) it lists only folders: a click picks one (toggles it
// with `selectMultiple`), a double click enters it, and with none picked or
// typed the folder shown is the answer. A single-folder dialog has no name
// field: Open takes the selected sub-folder, else the folder shown, which a
// line above the buttons names; nothing is selected until the user picks.
AppDialog {
    id: dialog

    property bool saveMode: false
    property var nameFilters: []
    property string defaultSuffix: ""
    // The filter the user picked; it stays picked when the filters are
    // labelled again in another language.
    property int filterIndex: 0
    property string problem: ""
    property bool folderMode: false
    property bool selectMultiple: false
    // The picked sub-folders of the folder shown, each { name, url }.
    property var pickedFolders: []
    // The sub-folder selected in a single-folder dialog (a name in the folder
    // shown, or a path); empty for none.
    property string selectedName: ""
    readonly property url currentFolder: folderModel.folder
    readonly property var selectedAnswer: selectedName !== "" ? folderModel.resolveName(selectedName, false, "") : null
    readonly property bool hasSelection: !!selectedAnswer && selectedAnswer.kind === "folder"
    readonly property var pickedRowColors: ({ hover: Theme.colors.state.selected, pressed: Theme.colors.state.pressed,
                                              selected: Theme.colors.state.selected })
    // What Open takes in a single-folder dialog.
    readonly property url chosenFolder: hasSelection ? selectedAnswer.url : folderModel.folder
    readonly property string chosenFolderPath: hasSelection ? selectedAnswer.path : folderModel.folderPath
    readonly property alias folderModel: folderModel

    // `fileUrl` is the chosen file (in a save dialog maybe one to be replaced).
    signal fileChosen(url fileUrl)
    // The chosen folders of a folder chooser, at least one.
    signal foldersChosen(var folderUrls)
    // The chosen folder of a single-folder dialog.
    signal folderChosen(url folderUrl)

    // Opens in `folder`, with `fileName` (a save dialog's suggestion) typed.
    function openAt(folder, fileName) {
        problem = ""
        pickedFolders = []
        filterIndex = 0
        typeBox.currentIndex = 0
        folderModel.folder = folder
        folderModel.refresh()
        nameField.text = fileName !== undefined ? String(fileName) : ""
        open()
        nameField.forceActiveFocus()
        nameField.selectAll()
    }

    // Opens a folder dialog in `folder` (the last folder shown when empty), nothing selected.
    function openFolder(folder) {
        problem = ""
        if (folder !== undefined && String(folder) !== "")
            folderModel.folder = folder
        folderModel.refresh()
        pickedFolders = []
        selectedName = ""
        nameField.text = ""
        open()
        list.forceActiveFocus()
    }

    function confirm() {
        if (folderMode && !selectMultiple) {
            const folder = chosenFolder
            folderChosen(folder)
            close()
            return
        }
        if (folderMode) {
            confirmFolders()
            return
        }
        const answer = folderModel.resolveName(nameField.text, saveMode, defaultSuffix)
        problem = ""
        if (answer.kind === "empty")
            return
        if (answer.kind === "folder") {
            folderModel.folder = answer.url
            nameField.text = ""
            return
        }
        if (answer.kind === "missingFolder") {
            problem = qsTrId("file_dialog.missing_folder").arg(answer.path)
            return
        }
        if (answer.kind === "missingFile") {
            problem = qsTrId("file_dialog.missing_file").arg(answer.path)
            return
        }
        if (saveMode && answer.exists) {
            replaceQuestion.target = answer.url
            replaceQuestion.message = qsTrId("file_dialog.replace_message").arg(answer.path)
            replaceQuestion.open()
            return
        }
        finish(answer.url)
    }

    function finish(fileUrl) {
        fileChosen(fileUrl)
        close()
    }

    // The picked folders, else the typed one, else the folder shown.
    function confirmFolders() {
        problem = ""
        if (pickedFolders.length > 0 && nameField.text === pickedNames()) {
            foldersChosen(pickedFolders.map(entry => entry.url))
            close()
            return
        }
        if (nameField.text.trim().length === 0) {
            foldersChosen([folderModel.folder])
            close()
            return
        }
        const answer = folderModel.resolveName(nameField.text, false, "")
        if (answer.kind !== "folder") {
            problem = qsTrId("file_dialog.missing_folder").arg(answer.path)
            return
        }
        foldersChosen([answer.url])
        close()
    }

    function pickedNames() {
        return pickedFolders.length === 1 ? pickedFolders[0].name
                                          : pickedFolders.map(entry => "\"" + entry.name + "\"").join(" ")
    }

    function isPicked(url) {
        return pickedFolders.some(entry => String(entry.url) === String(url))
    }

    function enterFolder(url) {
        pickedFolders = []
        nameField.text = ""
        folderModel.folder = url
    }

    function pick(entry, confirmNow) {
        problem = ""
        if (folderMode && !selectMultiple) {
            if (!entry.folder)
                return
            if (confirmNow)
                enterFolder(entry.url)
            else
                selectedName = entry.name
            return
        }
        if (entry.folder && folderMode) {
            if (confirmNow) {
                enterFolder(entry.url)
                return
            }
            const others = pickedFolders.filter(picked => String(picked.url) !== String(entry.url))
            pickedFolders = !selectMultiple ? [{ name: entry.name, url: entry.url }]
                          : others.length < pickedFolders.length ? others
                          : others.concat([{ name: entry.name, url: entry.url }])
            nameField.text = pickedNames()
            return
        }
        if (entry.folder) {
            folderModel.folder = entry.url
            return
        }
        nameField.text = entry.name
        if (confirmNow)
            confirm()
    }

    preferredWidth: 640
    preferredHeight: 520
    fillBody: true

    FileChooserFolder {
        id: folderModel
        foldersOnly: dialog.folderMode
        // Another folder shown: what was picked was the last folder's.
        onFolderChanged: {
            dialog.pickedFolders = []
            dialog.selectedName = ""
        }
        nameFilter: dialog.nameFilters.length > 0 ? String(dialog.nameFilters[Math.max(0, typeBox.currentIndex)]) : ""
    }

    body: ColumnLayout {
        spacing: Theme.panelPadding

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            IconButton {
                objectName: "fileDialogUp"
                iconSource: "../icons/chevron-up.svg"
                tooltip: qsTrId("file_dialog.up")
                enabled: folderModel.canGoUp
                onClicked: {
                    dialog.pickedFolders = []
                    folderModel.goUp()
                }
            }

            AppTextField {
                objectName: "fileDialogPath"
                Layout.fillWidth: true
                text: folderModel.folderPath
                readOnly: true
                color: Theme.colors.text.active
                backgroundColor: Theme.colors.background.control
            }

            IconButton {
                objectName: "fileDialogNewFolder"
                visible: dialog.saveMode || dialog.folderMode
                iconSource: "../icons/add.svg"
                tooltip: qsTrId("file_dialog.new_folder")
                onClicked: {
                    const made = folderModel.createFolder(qsTrId("file_dialog.new_folder"))
                    if (made.length === 0)
                        dialog.problem = qsTrId("file_dialog.folder_not_made")
                    else
                        dialog.enterFolder(folderModel.resolveName(made, false, "").url)
                }
            }
        }

        ListView {
            id: list
            objectName: "fileDialogEntries"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 120
            clip: true
            model: folderModel.entries
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: AppScrollBar {}

            delegate: ChromeRow {
                id: row
                required property var modelData
                required property int index
                objectName: "fileDialogEntry_" + modelData.name
                width: ListView.view ? ListView.view.width : implicitWidth
                text: modelData.folder ? modelData.name + "/" : modelData.name
                selected: !dialog.folderMode ? !modelData.folder && nameField.text === modelData.name
                          : dialog.selectMultiple ? dialog.isPicked(modelData.url)
                          : dialog.hasSelection && modelData.name === dialog.selectedName
                // The pointer does not dim a picked row: the hover colour is
                // fainter than the selected one in every palette.
                stateColors: selected ? dialog.pickedRowColors : Theme.colors.state
                onClicked: dialog.pick(modelData, false)
                onDoubleClicked: dialog.pick(modelData, true)
            }

            Text {
                anchors.centerIn: parent
                visible: list.count === 0
                text: qsTrId("file_dialog.empty_folder")
                textFormat: Text.PlainText
                color: Theme.colors.text.secondary
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
            }
        }

        Text {
            objectName: "fileDialogChosenFolder"
            Layout.fillWidth: true
            visible: dialog.folderMode && !dialog.selectMultiple
            text: qsTrId("file_dialog.folder_to_open").arg(dialog.chosenFolderPath)
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }

        GridLayout {
            Layout.fillWidth: true
            visible: !dialog.folderMode || dialog.selectMultiple
            columns: 2
            columnSpacing: Theme.panelPadding
            rowSpacing: 4

            Label {
                text: dialog.folderMode ? qsTrId("file_dialog.folder_name") : qsTrId("file_dialog.file_name")
                color: Theme.colors.text.primary
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
            }

            AppTextField {
                id: nameField
                objectName: "fileDialogName"
                Layout.fillWidth: true
                onAccepted: dialog.confirm()
                onTextEdited: dialog.problem = ""
            }

            Label {
                visible: !dialog.folderMode
                text: qsTrId("file_dialog.file_type")
                color: Theme.colors.text.primary
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
            }

            AppComboBox {
                id: typeBox
                objectName: "fileDialogType"
                visible: !dialog.folderMode
                Layout.fillWidth: true
                model: dialog.nameFilters
                onActivated: index => dialog.filterIndex = index
                onModelChanged: currentIndex = Math.max(0, Math.min(dialog.filterIndex, dialog.nameFilters.length - 1))
            }
        }

        Text {
            objectName: "fileDialogFolderHint"
            Layout.fillWidth: true
            visible: dialog.folderMode && dialog.selectMultiple && dialog.problem.length === 0
            text: qsTrId("file_dialog.folders_hint")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.secondaryFontSize
        }

        Text {
            objectName: "fileDialogProblem"
            Layout.fillWidth: true
            visible: dialog.problem.length > 0
            text: dialog.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.syntax.error
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }
    }

    footer: DialogFooter {
        acceptText: dialog.folderMode ? qsTrId("file_dialog.select") : dialog.saveMode ? qsTrId("action.save")
                                                                                       : qsTrId("action.open")
        cancelText: qsTrId("action.cancel")
        acceptEnabled: dialog.folderMode || nameField.text.trim().length > 0
        onAccepted: dialog.confirm()
        onRejected: dialog.close()
    }

    ChoiceDialog {
        id: replaceQuestion
        objectName: "fileDialogReplaceQuestion"
        property url target
        title: qsTrId("file_dialog.replace_title")
        choices: [{ id: "reject", label: qsTrId("action.cancel") },
                  { id: "replace", label: qsTrId("file_dialog.replace"), role: "destructive" }]
        dismissChoiceId: "reject"
        onChosen: function(choiceId) {
            if (choiceId === "replace")
                dialog.finish(replaceQuestion.target)
        }
    }
}
