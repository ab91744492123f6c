import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The sidebar page of the "export" view: video export, cover export and ZIP
// packing of the open chart, each handed to the page host.
Rectangle {
    id: root

    required property var pages
    property bool documentAvailable: true
    property var rowStateColors: Theme.colors.listState
    readonly property alias cornerSourceItem: heading

    color: Theme.surfaceColor(Theme.colors.background.panel)
    clip: true

    PanelHeader {
        id: heading
        objectName: "exportSidebarHeading"
        width: parent.width
        height: implicitHeight
        title: qsTrId("sidebar.export")
        sidebarTitle: true
        showMore: false
    }

    Flickable {
        id: flickable
        objectName: "exportSidebarFlickable"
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
            x: 6
            y: Theme.workspaceSectionTopMargin
            width: flickable.width - 12
            spacing: 2

            NavRow {
                objectName: "exportVideoRow"
                width: list.width
                stateColors: root.rowStateColors
                enabled: root.documentAvailable
                text: qsTrId("export_page.export_video")
                iconSource: Qt.resolvedUrl("../icons/video.svg")
                filledIconSource: Qt.resolvedUrl("../icons/video-fill.svg")
                selected: !!root.pages && root.pages.activePageId === "export"
                onClicked: root.pages.openVideoExportPage()
            }

            NavRow {
                objectName: "exportCoverRow"
                width: list.width
                stateColors: root.rowStateColors
                enabled: root.documentAvailable
                text: qsTrId("export_page.export_cover")
                iconSource: Qt.resolvedUrl("../icons/image.svg")
                filledIconSource: Qt.resolvedUrl("../icons/image-fill.svg")
                onClicked: root.pages.openCoverExport()
            }

            NavRow {
                objectName: "packAsZipRow"
                width: list.width
                stateColors: root.rowStateColors
                enabled: root.documentAvailable
                text: qsTrId("export_page.pack_as_zip")
                iconSource: Qt.resolvedUrl("../icons/folder-zip.svg")
                filledIconSource: Qt.resolvedUrl("../icons/folder-zip-fill.svg")
                onClicked: root.pages.packAsZip()
            }
        }
    }
}
