import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The playback rates of the preview's rate button: exactly one row is ticked
// for every rate the presets reach, whichever route set it.
AppMenu {
    id: menu

    required property var previewSession
    // The runtime's ladder, 0.25 included: the slow-down key reaches it.
    readonly property var rates: PlaybackRates.steps
    readonly property var rateLabels: rates.map(rate => qsTrId("qml.1x").arg(rate))

    openRightAligned: true
    hugContent: true

    // Rows made by an instantiator and inserted in the ladder's order.
    Instantiator {
        id: rows
        model: menu.rates

        delegate: AppMenuItem {
            id: row
            required property var modelData
            // A row being taken down after the session went may still be asked.
            readonly property bool current: !!menu && !!menu.previewSession
                                            && Math.abs(menu.previewSession.rate - modelData) <= 1e-6

            objectName: "rateRow-" + modelData
            text: qsTrId("qml.1x").arg(modelData)
            checkable: true
            checked: current
            // The click's own toggle writes behind the binding; bind again so
            // the tick keeps reporting the session.
            onTriggered: {
                menu.previewSession.rate = modelData
                checked = Qt.binding(() => row.current)
            }
        }
        onObjectAdded: (index, object) => menu.insertInstantiatedItem(rows, index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
