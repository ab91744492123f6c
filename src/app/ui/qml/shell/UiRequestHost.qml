import QtQuick
import QtQuick.Dialogs
import QtQuick.Templates as T
import Vorlane.UI

// Shows the requests of a UI request service (toasts, file and folder picks,
// notices and questions) and sends each answer back through the service.
// The host listens from the start; its dialogs are made between frames once
// the workbench has settled, or when a request needs one first.
Item {
    id: host

    property var requests: null
    property string activeFileRequestId: ""
    property string activeFolderRequestId: ""
    property string activeNoticeId: ""
    property string activeChoiceId: ""
    property var fileRequest: ({})
    property var folderRequest: ({})
    property var notice: ({})
    property var choiceRequest: ({})

    readonly property var hostWindow: Window.window

    visible: false
    width: 0
    height: 0

    function textOf(map, key) {
        return map && map[key] !== undefined && map[key] !== null ? String(map[key]) : ""
    }

    function openRequest(requestId, request) {
        if (request.selectFolder) {
            // Several folders: the desktop's chooser where there is one, else ours.
            if (request.selectMultiple) {
                if (!request.nativeFailed && requests && requests.nativeFolderPickerAvailable()) {
                    requests.openNativeFolders(requestId, host.hostWindow)
                    return
                }
                activeFolderRequestId = requestId
                folderRequest = request
                folderChooser.ensure().openAt(request.startFolder !== undefined ? request.startFolder : "", "")
                return
            }
            // One folder: the program's own folder dialog, where Open takes the
            // folder shown unless a sub-folder was selected.
            activeFolderRequestId = requestId
            folderRequest = request
            folderDialog.ensure().openFolder(request.startFolder !== undefined ? request.startFolder : "")
            return
        }
        // One file, on a desktop that offers its own chooser: that one.
        if (!request.selectMultiple && !request.nativeFailed && requests && requests.nativeFilePickerAvailable()) {
            requests.openNativeFile(requestId, host.hostWindow)
            return
        }
        activeFileRequestId = requestId
        fileRequest = request
        if (request.saveMode || !request.selectMultiple) {
            // One file in the program's own dialog: to save (a typed name gets
            // the filter's suffix, a question comes before a file is replaced)
            // or to open (a click takes a file's name).
            const file = request.startFile !== undefined ? String(request.startFile) : ""
            const chooser = request.saveMode ? saveChooser.ensure() : openChooser.ensure()
            chooser.openAt(request.startFolder !== undefined ? request.startFolder : "",
                               file.length > 0 ? decodeURIComponent(file.substring(file.lastIndexOf("/") + 1)) : "")
            return
        }
        // Several files: the toolkit's dialog, which picks more than one.
        const files = fileDialog.ensure()
        files.fileMode = FileDialog.OpenFiles
        files.currentFolder = request.startFolder !== undefined ? request.startFolder : ""
        if (request.startFile !== undefined && String(request.startFile).length > 0)
            files.selectedFile = request.startFile
        files.open()
    }

    readonly property var noticeChoices: {
        if (notice && notice.confirmation)
            return [{ id: "reject", label: qsTrId("action.no") }, { id: "accept", label: qsTrId("action.yes"), role: "accept" }]
        const action = textOf(notice, "actionLabel")
        if (action.length > 0)
            return [{ id: "reject", label: qsTrId("action.close") }, { id: "accept", label: action, role: "accept" }]
        return [{ id: "reject", label: qsTrId("action.ok") }]
    }

    Connections {
        target: host.requests ? host.requests : null
        function onToastRequested(severity, text) { toast.ensure().present(severity, text, false) }
        function onFileRequested(requestId, request) { host.openRequest(requestId, request) }
        function onFileUpdated(requestId, request) {
            if (requestId === host.activeFileRequestId)
                host.fileRequest = request
            else if (requestId === host.activeFolderRequestId)
                host.folderRequest = request
        }
        function onNoticeRequested(requestId, notice) {
            host.activeNoticeId = requestId
            host.notice = notice
            noticeDialog.ensure().open()
        }
        function onNoticeUpdated(requestId, notice) {
            if (requestId === host.activeNoticeId)
                host.notice = notice
        }
        function onChoiceRequested(requestId, request) {
            host.activeChoiceId = requestId
            host.choiceRequest = request
            choiceDialog.ensure().open()
        }
        function onChoiceUpdated(requestId, request) {
            if (requestId === host.activeChoiceId)
                host.choiceRequest = request
        }
    }

    DeferredLoader {
        id: toast
        sourceComponent: AppToast {
            objectName: "uiRequestToast"
            parent: T.Overlay.overlay
        }
    }

    DeferredLoader {
        id: fileDialog
        sourceComponent: FileDialog {
            objectName: "uiRequestFileDialog"
            parentWindow: host.hostWindow
            modality: Qt.WindowModal
            title: host.textOf(host.fileRequest, "title")
            nameFilters: host.filtersOf(host.fileRequest)
            onAccepted: {
                const id = host.activeFileRequestId
                host.activeFileRequestId = ""
                if (!host.requests)
                    return
                host.requests.submitFileResults(id, selectedFiles)
            }
            onRejected: {
                const id = host.activeFileRequestId
                host.activeFileRequestId = ""
                if (host.requests)
                    host.requests.cancelFileRequest(id)
            }
        }
    }

    // The request's filters, or all files; a typed name gets the first one's suffix.
    function filtersOf(request) {
        return request && request.nameFilters && request.nameFilters.length > 0 ? request.nameFilters
                                                                                : [qsTrId("qml.all_files")]
    }
    function suffixOf(filters) {
        const suffix = /\(\*\.([A-Za-z0-9]+)[ )]/.exec(String(filters[0]))
        return suffix ? suffix[1] : ""
    }

    // The program's own dialog answering one file of the active request;
    // closing it without a choice answers nothing. Title and filters follow
    // the request, which a language change sends again.
    component RequestFileChooser: FileChooserDialog {
        title: host.textOf(host.fileRequest, "title")
        nameFilters: host.filtersOf(host.fileRequest)
        defaultSuffix: saveMode ? host.suffixOf(nameFilters) : ""
        property bool chosen: false
        onAboutToShow: chosen = false
        onFileChosen: function(fileUrl) {
            chosen = true
            const id = host.activeFileRequestId
            host.activeFileRequestId = ""
            if (host.requests)
                host.requests.submitFileResult(id, fileUrl)
        }
        onClosed: {
            if (chosen)
                return
            const id = host.activeFileRequestId
            host.activeFileRequestId = ""
            if (id.length > 0 && host.requests)
                host.requests.cancelFileRequest(id)
        }
    }

    DeferredLoader {
        id: saveChooser
        sourceComponent: RequestFileChooser {
            objectName: "uiRequestSaveDialog"
            saveMode: true
        }
    }

    DeferredLoader {
        id: openChooser
        sourceComponent: RequestFileChooser {
            objectName: "uiRequestOpenDialog"
        }
    }

    DeferredLoader {
        id: folderDialog
        sourceComponent: FileChooserDialog {
            objectName: "uiRequestFolderDialog"
            title: host.textOf(host.folderRequest, "title")
            folderMode: true
            onFolderChosen: function(folderUrl) {
                const id = host.activeFolderRequestId
                host.activeFolderRequestId = ""
                if (host.requests)
                    host.requests.submitFileResult(id, folderUrl)
            }
            onClosed: {
                const id = host.activeFolderRequestId
                host.activeFolderRequestId = ""
                if (id.length > 0 && host.requests)
                    host.requests.cancelFileRequest(id)
            }
        }
    }

    DeferredLoader {
        id: folderChooser
        sourceComponent: FileChooserDialog {
            objectName: "uiRequestFolderChooser"
            title: host.textOf(host.folderRequest, "title")
            folderMode: true
            selectMultiple: true
            property bool chosen: false
            onAboutToShow: chosen = false
            onFoldersChosen: function(folderUrls) {
                chosen = true
                const id = host.activeFolderRequestId
                host.activeFolderRequestId = ""
                if (host.requests)
                    host.requests.submitFileResults(id, folderUrls)
            }
            onClosed: {
                if (chosen)
                    return
                const id = host.activeFolderRequestId
                host.activeFolderRequestId = ""
                if (id.length > 0 && host.requests)
                    host.requests.cancelFileRequest(id)
            }
        }
    }

    DeferredLoader {
        id: noticeDialog
        sourceComponent: ChoiceDialog {
            objectName: "uiRequestNoticeDialog"
            title: host.textOf(host.notice, "title")
            message: host.textOf(host.notice, "text")
            details: host.textOf(host.notice, "details")
            dismissChoiceId: "reject"
            choices: host.noticeChoices
            onChosen: function(choiceId) {
                const id = host.activeNoticeId
                host.activeNoticeId = ""
                const service = host.requests
                if (id.length === 0) {
                    if (service)
                        service.submitNoticeResult("", false)
                    return
                }
                Qt.callLater(function() {
                    if (host.requests)
                        host.requests.submitNoticeResult(id, choiceId === "accept")
                })
            }
        }
    }

    DeferredLoader {
        id: choiceDialog
        sourceComponent: ChoiceDialog {
            objectName: "uiRequestChoiceDialog"
            title: host.textOf(host.choiceRequest, "title")
            message: host.textOf(host.choiceRequest, "text")
            choices: host.choiceRequest && host.choiceRequest.choices ? host.choiceRequest.choices : []
            dismissChoiceId: host.textOf(host.choiceRequest, "dismissChoiceId")
            onChosen: function(choiceId) {
                const id = host.activeChoiceId
                host.activeChoiceId = ""
                Qt.callLater(function() {
                    if (id.length > 0 && host.requests)
                        host.requests.submitChoiceResult(id, choiceId)
                })
            }
        }
    }
}
