import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The tools that work on the chart's background video; each entry reports its tool id.
AppMenu {
    id: menu

    property bool documentAvailable: true

    signal toolRequested(string toolId)

    title: qsTrId("media_tools.video_processing_pv")

    AppMenuItem {
        objectName: "videoPrependBlackScreen"
        action: Action { text: qsTrId("media_tools.prepend_pv_black_screen"); enabled: menu.documentAvailable; onTriggered: menu.toolRequested("prependPv") }
    }
    AppMenuItem {
        objectName: "videoAlignToAudio"
        action: Action { text: qsTrId("media_tools.align_pv_to_audio"); enabled: menu.documentAvailable; onTriggered: menu.toolRequested("alignPvToAudio") }
    }
    AppMenuItem {
        objectName: "videoCompress"
        action: Action { text: qsTrId("media_tools.pv_compress"); enabled: menu.documentAvailable; onTriggered: menu.toolRequested("compressVideo") }
    }
    AppMenuItem {
        objectName: "videoBatchCompress"
        action: Action { text: qsTrId("media_tools.batch_compress"); enabled: menu.documentAvailable; onTriggered: menu.toolRequested("batchCompress") }
    }
}
