import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic
import Vorlane.UI

// The classic sidebar: one scrolling column with the chart's entries, its
// difficulties, the export actions, the tools menu's row and the chart-sharing
// pages, with Preferences pinned below. Only the scroll position is its own.
Rectangle {
    id: root

    required property var viewState
    required property var documentSession
    required property var commands
    required property var pages
    property bool compact: false
    property bool toolsMenuActive: false
    property bool nativeMaterialActive: Theme.nativeMaterialActive

    readonly property bool hasDocument: !!documentSession && !!documentSession.hasDocument
    readonly property bool overlayActive: !!pages && !!pages.overlayActive
    readonly property var navigationStateColors: {
        if (nativeMaterialActive) {
            const dark = Theme.darkTheme
            const ink = function(alpha) { return dark ? Qt.rgba(1, 1, 1, alpha) : Qt.rgba(0, 0, 0, alpha) }
            return { hover: ink(dark ? 0.07 : 0.05), pressed: ink(dark ? 0.11 : 0.09),
                     selected: ink(dark ? 0.13 : 0.08) }
        }
        return compact ? Theme.colors.popupState : Theme.colors.listState
    }
    readonly property Item cornerSourceItem: scroll
    readonly property Item navigationContentItem: difficulties
    readonly property Item toolsItem: toolsRow
    readonly property bool popupActive: difficulties.popupActive

    signal toolsRequested()
    signal settingsRequested()

    // Brings the Tools row to the top as far as the content allows, then asks for the menu.
    function showTools() {
        const target = Math.min(toolsRow.y, scroll.contentHeight - scroll.height)
        scroll.contentY = Math.max(0, target)
        toolsRequested()
    }

    color: Theme.chromeSurfaceColor(Theme.colors.background.panel, nativeMaterialActive)
    clip: true

    component SidebarRow: NavRow {
        width: contents.width
        stateColors: root.navigationStateColors
        implicitHeight: 36
        emphasizedText: true
        textPixelSize: Theme.uiFontSize + 1
    }

    component SectionDivider: Item {
        width: parent ? parent.width : 0
        height: 9

        Rectangle {
            x: 8
            width: parent.width - 16
            height: 1 / Screen.devicePixelRatio
            anchors.verticalCenter: parent.verticalCenter
            color: Theme.separatorColor
        }
    }

    Flickable {
        id: scroll
        objectName: "efficientSidebarScroll"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: settingsRow.top
        anchors.bottomMargin: 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        contentWidth: width
        contentHeight: contents.implicitHeight + 12

        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: contents
            objectName: "efficientSidebarContents"
            x: 7
            y: 4
            width: scroll.width - 14
            spacing: 6

            SidebarRow {
                id: metadataRow
                objectName: "metadataRow"
                enabled: root.hasDocument
                text: qsTrId("dialog.unsaved_field_changes.field.metadata")
                iconSource: Qt.resolvedUrl("../icons/metadata.svg")
                filledIconSource: Qt.resolvedUrl("../icons/metadata-fill.svg")
                selected: !!root.viewState && root.viewState.metadataEditorActive && !root.overlayActive
                onClicked: {
                    if (root.overlayActive)
                        root.pages.leaveOverlayPage()
                    root.viewState.openMetadataEditor()
                }
            }

            SidebarRow {
                objectName: "efficientLatencyRow"
                enabled: root.hasDocument
                text: qsTrId("qml.latency_calibration")
                iconSource: Qt.resolvedUrl("../icons/metronome.svg")
                filledIconSource: Qt.resolvedUrl("../icons/metronome-fill.svg")
                selected: !!root.viewState && root.viewState.latencyEditorActive && !root.overlayActive
                onClicked: root.pages.openLatencyPage()
            }

            SectionDivider {}

            DifficultyList {
                id: difficulties
                objectName: "efficientDifficultyList"
                width: contents.width
                enabled: root.hasDocument
                flatNavigation: true
                rowStateColors: root.navigationStateColors
                overlayActive: root.overlayActive
                viewState: root.viewState
                documentSession: root.documentSession
                commands: root.commands
            }

            SectionDivider {}

            SidebarRow {
                objectName: "efficientExportVideoRow"
                enabled: root.hasDocument
                text: qsTrId("export_page.export_video")
                iconSource: Qt.resolvedUrl("../icons/video.svg")
                filledIconSource: Qt.resolvedUrl("../icons/video-fill.svg")
                selected: !!root.pages && root.pages.activePageId === "export"
                onClicked: {
                    root.pages.rememberEditorReturnTarget(root.viewState.activeEditorKey)
                    root.pages.openVideoExportPage()
                }
            }

            SidebarRow {
                objectName: "efficientExportCoverRow"
                enabled: root.hasDocument
                text: qsTrId("export_page.export_cover")
                iconSource: Qt.resolvedUrl("../icons/image.svg")
                filledIconSource: Qt.resolvedUrl("../icons/image-fill.svg")
                onClicked: root.pages.openCoverExport()
            }

            SidebarRow {
                objectName: "efficientPackAsZipRow"
                enabled: root.hasDocument
                text: qsTrId("export_page.pack_as_zip")
                iconSource: Qt.resolvedUrl("../icons/folder-zip.svg")
                filledIconSource: Qt.resolvedUrl("../icons/folder-zip-fill.svg")
                onClicked: root.pages.packAsZip()
            }

            SidebarRow {
                id: toolsRow
                objectName: "efficientToolsRow"
                text: qsTrId("qml.tools")
                iconSource: Qt.resolvedUrl("../icons/tools.svg")
                filledIconSource: Qt.resolvedUrl("../icons/tools-fill.svg")
                selected: root.toolsMenuActive
                onClicked: root.toolsRequested()
            }

            SectionDivider {}

            SidebarRow {
                objectName: "efficientNetDownloadRow"
                text: qsTrId("net.ui.download_page")
                iconSource: Qt.resolvedUrl("../icons/download.svg")
                filledIconSource: Qt.resolvedUrl("../icons/download-fill.svg")
                selected: !!root.pages && root.pages.activePageId === "net-download"
                onClicked: root.pages.openNetPage("net-download")
            }

            SidebarRow {
                objectName: "efficientNetUploadRow"
                visible: !!root.pages && !!root.pages.netUploadEnabled
                text: qsTrId("net.ui.upload_page")
                iconSource: Qt.resolvedUrl("../icons/upload.svg")
                filledIconSource: Qt.resolvedUrl("../icons/upload-fill.svg")
                selected: !!root.pages && root.pages.activePageId === "net-upload"
                onClicked: root.pages.openNetPage("net-upload")
            }
        }
    }

    SidebarRow {
        id: settingsRow
        objectName: "efficientSettingsRow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 7
        anchors.rightMargin: 7
        anchors.bottomMargin: 6
        text: qsTrId("dialog.preferences.title")
        iconSource: Qt.resolvedUrl("../icons/settings.svg")
        onClicked: root.settingsRequested()
    }
}
