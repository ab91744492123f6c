import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The preview's picture options: free aspect and hiding the chart's video.
// A sticky popup above its button; each row reports the stored setting,
// whichever route changed it.
AppStickyPopup {
    id: menu

    required property var preferences
    required property var previewSession
    readonly property var mediaHost: previewSession ? previewSession.mediaHost : null

    openAbove: true

    contentItem: Column {
        AppMenuItem {
            id: freeAspectRow
            objectName: "freeAspectRow"
            width: parent.width
            text: qsTrId("preview.canvas.free_aspect")
            checkable: true
            checked: !!menu.preferences && !!menu.preferences.previewCanvasFreeAspect
            onTriggered: {
                if (menu.preferences)
                    menu.preferences.previewCanvasFreeAspect = !menu.preferences.previewCanvasFreeAspect
                checked = Qt.binding(() => !!menu.preferences && !!menu.preferences.previewCanvasFreeAspect)
            }
        }

        AppMenuItem {
            id: hidePvRow
            objectName: "hidePvRow"
            width: parent.width
            text: qsTrId("preview.canvas.hide_pv")
            enabled: !!menu.mediaHost && !!menu.mediaHost.chartHasVideoBackground
            checkable: true
            checked: !!menu.preferences && !!menu.preferences.previewHidePv
            onTriggered: {
                if (menu.preferences && enabled) {
                    const hidden = !menu.preferences.previewHidePv
                    menu.preferences.previewHidePv = hidden
                    if (menu.mediaHost)
                        menu.mediaHost.hidePv = menu.preferences.previewHidePv
                }
                checked = Qt.binding(() => !!menu.preferences && !!menu.preferences.previewHidePv)
            }
        }
    }
}
