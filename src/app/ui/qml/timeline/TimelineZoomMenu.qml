import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The timeline's zoom presets with a tick on the one in force; a pick asks
// the state bridge for that preset.
AppMenu {
    id: menu

    required property var stateBridge

    hugContent: true

    // Rows made by an instantiator and inserted in the presets' order.
    Instantiator {
        id: rows
        model: menu.stateBridge ? menu.stateBridge.zoomPresetValues : []

        delegate: AppMenuItem {
            id: row
            required property var modelData
            // A row being taken down after the bridge went may still be asked.
            readonly property bool current: !!menu && !!menu.stateBridge
                                            && Math.abs(menu.stateBridge.zoomScale - modelData) <= 1e-6

            objectName: "zoomPresetRow-" + modelData
            text: qsTrId("qml.1").arg(Math.round(modelData * 100))
            checkable: true
            checked: current
            // The click's own toggle writes behind the binding; bind again so
            // the tick keeps reporting the bridge.
            onTriggered: {
                if (menu.stateBridge)
                    menu.stateBridge.applyZoomPreset(modelData)
                checked = Qt.binding(() => row.current)
            }
        }
        onObjectAdded: (index, object) => menu.insertInstantiatedItem(rows, index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
