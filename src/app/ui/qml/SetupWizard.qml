import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The first-run setup dialog in its least form: its one button stores that
// setup is done and reports that it finished.
AppDialog {
    id: dialog

    property var preferences: null
    property var preferencesModel: null

    signal finished()

    function complete() {
        if (!preferences || !preferences.completeSetup())
            return
        close()
        finished()
    }

    title: qsTrId("setup.title")
    closePolicy: Popup.NoAutoClose
    footer: DialogFooter {
        acceptText: qsTrId("setup.finish")
        onAccepted: dialog.complete()
    }
}
