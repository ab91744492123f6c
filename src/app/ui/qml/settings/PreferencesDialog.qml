import QtQuick
import Vorlane.UI

// The preferences dialog in its least form: the pages it opens are not built yet.
AppDialog {
    id: dialog

    property var preferencesModel: null
    property var previewSettings: null
    property var shortcuts: null
    property var preferences: null
    property var appBackground: null
    property var updateService: null
    property string currentPageId: "interface"
    property bool returnToEditor: false

    signal completionSettingsClosed()
    signal updateRequested()

    function openPage(pageId) {
        currentPageId = pageId
        open()
    }

    function openCompletionSettings(group) {
        returnToEditor = true
        openPage("editor")
    }

    onClosed: {
        if (returnToEditor) {
            returnToEditor = false
            completionSettingsClosed()
        }
    }

    title: qsTrId("dialog.preferences.title")
    footer: DialogFooter {
        cancelText: qsTrId("action.close")
        onRejected: dialog.close()
    }
}
