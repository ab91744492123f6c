pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// One page for two sidebar views: "network" lists the chart-sharing pages,
// "tools" the media tools in an audio and a video group. A tool row only
// reports its id; the page runs nothing itself.
Rectangle {
    id: root

    required property string mode
    required property var pages
    property bool documentAvailable: true
    property var rowStateColors: Theme.colors.listState
    readonly property alias cornerSourceItem: heading

    signal toolRequested(string toolId)

    color: Theme.surfaceColor(Theme.colors.background.panel)
    clip: true

    component ToolSectionHeader: Text {
        width: parent ? parent.width : implicitWidth
        height: 30
        leftPadding: 8
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.secondaryFontSize
        font.bold: true
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    component ToolRow: NavRow {
        width: parent ? parent.width : implicitWidth
        stateColors: root.rowStateColors
        textLeftPadding: 20
        wrapLabel: true
        enabled: root.documentAvailable
    }

    PanelHeader {
        id: heading
        objectName: "utilitySidebarHeading"
        width: parent.width
        height: implicitHeight
        title: root.mode === "network" ? qsTrId("net.ui.didade") : qsTrId("qml.tools")
        sidebarTitle: true
        showMore: false
    }

    Flickable {
        id: flickable
        objectName: "utilitySidebarFlickable"
        anchors.top: heading.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        contentWidth: width
        contentHeight: list.y + list.implicitHeight + 6

        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: list
            objectName: "utilitySidebarList"
            x: 6
            y: Theme.workspaceSectionTopMargin
            width: flickable.width - 12
            spacing: 2

            NavRow {
                objectName: "netDownloadRow"
                width: list.width
                visible: root.mode === "network"
                stateColors: root.rowStateColors
                text: qsTrId("net.ui.download_page")
                iconSource: Qt.resolvedUrl("../icons/download.svg")
                filledIconSource: Qt.resolvedUrl("../icons/download-fill.svg")
                selected: !!root.pages && root.pages.activePageId === "net-download"
                onClicked: root.pages.openNetPage("net-download")
            }

            NavRow {
                objectName: "netUploadRow"
                width: list.width
                visible: root.mode === "network" && !!root.pages && !!root.pages.netUploadEnabled
                stateColors: root.rowStateColors
                text: qsTrId("net.ui.upload_page")
                iconSource: Qt.resolvedUrl("../icons/upload.svg")
                filledIconSource: Qt.resolvedUrl("../icons/upload-fill.svg")
                selected: !!root.pages && root.pages.activePageId === "net-upload"
                onClicked: root.pages.openNetPage("net-upload")
            }

            Column {
                objectName: "toolsColumn"
                width: list.width
                visible: root.mode === "tools"
                spacing: 2

                ToolSectionHeader { objectName: "toolCaptionAudio"; text: qsTrId("media_tools.audio_processing_track") }
                ToolRow { objectName: "toolRow_prependTrack"; text: qsTrId("media_tools.prepend_blank"); onClicked: root.toolRequested("prependTrack") }
                ToolRow { objectName: "toolRow_balanceVolume"; text: qsTrId("media_tools.volume_balance"); onClicked: root.toolRequested("balanceVolume") }
                ToolRow { objectName: "toolRow_convertTrack"; text: qsTrId("media_tools.sample_rate_conversion"); onClicked: root.toolRequested("convertTrack") }
                ToolSectionHeader { objectName: "toolCaptionVideo"; height: 38; topPadding: 8; text: qsTrId("media_tools.video_processing_pv") }
                ToolRow { objectName: "toolRow_prependPv"; text: qsTrId("media_tools.prepend_pv_black_screen"); onClicked: root.toolRequested("prependPv") }
                ToolRow { objectName: "toolRow_alignPvToAudio"; text: qsTrId("media_tools.align_pv_to_audio"); onClicked: root.toolRequested("alignPvToAudio") }
                ToolRow { objectName: "toolRow_compressVideo"; text: qsTrId("media_tools.pv_compress"); onClicked: root.toolRequested("compressVideo") }
                ToolRow { objectName: "toolRow_batchCompress"; text: qsTrId("media_tools.batch_compress"); onClicked: root.toolRequested("batchCompress") }
            }
        }
    }
}
