import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The chart-sharing menu: download always, upload only while it is offered,
// directly below download.
AppMenu {
    id: menu

    property bool actionsEnabled: true
    property bool uploadEnabled: false

    signal downloadRequested()
    signal uploadRequested()

    AppMenuItem {
        id: downloadEntry
        objectName: "networkDownload"
        action: Action { text: qsTrId("net.ui.download_page"); enabled: menu.actionsEnabled; onTriggered: menu.downloadRequested() }
    }

    Instantiator {
        model: menu.uploadEnabled ? 1 : 0
        delegate: AppMenuItem {
            objectName: "networkUpload"
            action: Action { text: qsTrId("net.ui.upload_page"); enabled: menu.actionsEnabled; onTriggered: menu.uploadRequested() }
        }
        onObjectAdded: function(index, object) {
            let at = 0
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i) === downloadEntry)
                    at = i
            }
            menu.insertItem(at + 1 + index, object)
        }
        onObjectRemoved: function(index, object) { menu.removeItem(object) }
    }
}
