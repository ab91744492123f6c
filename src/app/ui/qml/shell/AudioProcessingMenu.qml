import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The tools that work on the chart's track; each entry reports its tool id.
AppMenu {
    id: menu

    property bool documentAvailable: true

    signal toolRequested(string toolId)

    title: qsTrId("media_tools.audio_processing_track")

    AppMenuItem {
        objectName: "audioPrependBlank"
        action: Action { text: qsTrId("media_tools.prepend_blank"); enabled: menu.documentAvailable; onTriggered: menu.toolRequested("prependTrack") }
    }
    AppMenuItem {
        objectName: "audioVolumeBalance"
        action: Action { text: qsTrId("media_tools.volume_balance"); enabled: menu.documentAvailable; onTriggered: menu.toolRequested("balanceVolume") }
    }
    AppMenuItem {
        objectName: "audioSampleRateConversion"
        action: Action { text: qsTrId("media_tools.sample_rate_conversion"); enabled: menu.documentAvailable; onTriggered: menu.toolRequested("convertTrack") }
    }
}
