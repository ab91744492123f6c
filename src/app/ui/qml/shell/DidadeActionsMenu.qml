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

    // Switched by `active`: a Qt 6.4 instantiator whose count model falls
    // from 1 to 0 makes its object again at once.
    Instantiator {
        model: 1
        active: menu.uploadEnabled
        delegate: AppMenuItem {
            objectName: "networkUpload"
            action: AppMenuAction { text: qsTrId("net.ui.upload_page"); enabled: menu.actionsEnabled; onTriggered: menu.uploadRequested() }
        }
        onObjectAdded: function(index, object) {
            let at = 0
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i) === downloadEntry)
                    at = i
            }
            menu.insertItem(at + 1 + index, object)
        }
        // Taken out, not destroyed: the instantiator destroys its own objects.
        onObjectRemoved: function(index, object) {
            for (let i = 0; i < menu.count; ++i) {
                if (menu.itemAt(i) === object) {
                    menu.takeItem(i)
                    return
                }
            }
        }
    }
}
