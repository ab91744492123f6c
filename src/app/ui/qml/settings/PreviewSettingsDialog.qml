import QtQuick
import Vorlane.UI

// The preview render settings dialog in its least form.
AppDialog {
    id: dialog

    property var previewSettings: null

    title: qsTrId("action.video_settings")
    footer: DialogFooter {
        cancelText: qsTrId("action.close")
        onRejected: dialog.close()
    }
}
