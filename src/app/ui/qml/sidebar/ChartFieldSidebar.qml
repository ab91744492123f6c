import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The sidebar page of the "chart" view: Metadata, Latency calibration and the
// chart's difficulties with their bookmarks, all disabled while no chart is open.
Rectangle {
    id: root

    required property var viewState
    required property var documentSession
    required property var commands
    property var pages
    property var rowStateColors: Theme.colors.listState
    readonly property alias cornerSourceItem: heading
    readonly property Item navigationContentItem: list

    color: Theme.surfaceColor(Theme.colors.background.panel)
    clip: true

    PanelHeader {
        id: heading
        objectName: "chartSidebarHeading"
        width: parent.width
        height: implicitHeight
        title: qsTrId("qml.chart")
        sidebarTitle: true
    }

    Flickable {
        id: flickable
        objectName: "chartSidebarFlickable"
        anchors.top: heading.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        enabled: !!root.documentSession && !!root.documentSession.hasDocument
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        contentWidth: width
        contentHeight: list.y + list.implicitHeight + 6

        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: list
            objectName: "chartSidebarList"
            x: 6
            y: Theme.workspaceSectionTopMargin
            width: flickable.width - 12
            spacing: 2

            NavRow {
                objectName: "metadataRow"
                width: list.width
                stateColors: root.rowStateColors
                text: qsTrId("dialog.unsaved_field_changes.field.metadata")
                iconSource: Qt.resolvedUrl("../icons/metadata.svg")
                filledIconSource: Qt.resolvedUrl("../icons/metadata-fill.svg")
                selected: !!root.viewState && root.viewState.metadataEditorActive
                onClicked: {
                    if (root.pages && root.pages.overlayActive)
                        root.pages.leaveOverlayPage()
                    root.viewState.activeSidebarView = "chart"
                    root.viewState.openMetadataEditor()
                }
            }

            NavRow {
                objectName: "latencyRow"
                width: list.width
                stateColors: root.rowStateColors
                text: qsTrId("qml.latency_calibration")
                iconSource: Qt.resolvedUrl("../icons/metronome.svg")
                filledIconSource: Qt.resolvedUrl("../icons/metronome-fill.svg")
                selected: !!root.viewState && root.viewState.latencyEditorActive
                onClicked: root.pages.openLatencyPage()
            }

            DifficultyList {
                objectName: "chartDifficultyList"
                width: list.width
                rowStateColors: root.rowStateColors
                viewState: root.viewState
                documentSession: root.documentSession
                commands: root.commands
            }
        }
    }
}
