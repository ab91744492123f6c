import QtQuick
import Vorlane.UI

// The queue dialog for compressing the videos of many chart folders, in its least form.
AppDialog {
    id: dialog

    property var mediaTools: null

    title: qsTrId("media_tools.batch_compress")
    footer: DialogFooter {
        cancelText: qsTrId("action.close")
        onRejected: dialog.close()
    }
}
