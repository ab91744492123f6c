import QtQuick
import Vorlane.UI

// The preview audio settings dialog in its least form.
AppDialog {
    id: dialog

    property var audioSettings: null

    title: qsTrId("action.audio_settings")
    footer: DialogFooter {
        cancelText: qsTrId("action.close")
        onRejected: dialog.close()
    }
}
