import QtQuick
import Vorlane.UI

// The dialog that inserts blank time before the track or the video, in its least form: it keeps the context it was given.
AppDialog {
    id: dialog

    property var mediaTools: null
    property var context: ({})

    function loadContext(value) {
        context = value || ({})
    }

    title: qsTrId("media_tools.prepend_blank")
    footer: DialogFooter {
        cancelText: qsTrId("action.close")
        onRejected: dialog.close()
    }
}
