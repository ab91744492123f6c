import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.UI

// The column of function-domain buttons at the sidebar's left edge and the
// media tools menu. It shows the view it is told is active and reports every
// click; what a click does is the sidebar's business.
Rectangle {
    id: root

    property string activeView: "chart"
    property bool documentAvailable: true
    property bool toolsAvailable: true
    property var buttonStateColors: Theme.chromeStateColors
    readonly property bool toolsMenuActive: !!toolsPopupLoader.item && toolsPopupLoader.item.active

    signal viewRequested(string viewId)
    signal toolRequested(string toolId)
    signal settingsRequested()

    // Opens the tools menu to the right of `anchorItem` (the tools button when
    // none is given), top edges aligned.
    function showMediaToolsMenu(anchorItem) {
        if (!toolsAvailable)
            return
        const anchor = anchorItem ? anchorItem : toolsButton
        toolsPopupLoader.ensure().openFrom(anchor, anchor.width, 0)
    }

    implicitWidth: Theme.activityButtonSize
    color: Theme.chromeSurfaceColor(Theme.colors.background.activityBar, false)

    onToolsAvailableChanged: if (!toolsAvailable && toolsPopupLoader.item) toolsPopupLoader.item.close()

    component ActivityButton: AbstractButton {
        id: button

        required property url iconSource
        property url filledIconSource
        required property string tooltip
        property bool selected: false

        width: Theme.activityButtonSize
        height: Theme.activityButtonSize
        hoverEnabled: true
        Accessible.name: tooltip

        contentItem: Item {
            IconImage {
                objectName: "activityButtonIcon"
                anchors.centerIn: parent
                width: Theme.activityIconSize
                height: Theme.activityIconSize
                sourceSize: Theme.iconSourceSize(Theme.activityIconSize, Theme.activityIconSize)
                source: button.selected && button.filledIconSource.toString() !== "" ? button.filledIconSource
                                                                                     : button.iconSource
                color: !button.enabled ? Theme.colors.text.disabled
                                       : button.selected ? Theme.colors.activityIcon.active
                                                         : button.hovered ? Theme.colors.activityIcon.hover
                                                                          : Theme.colors.activityIcon.idle
            }
        }

        background: HoverChrome {
            objectName: "activityButtonChrome"
            contentWidth: Theme.activityIconSize + 1
            contentHeight: Theme.activityIconSize
            stateColors: root.buttonStateColors
            hovered: button.hovered
            pressed: button.down
            selected: button.selected
        }

        Tooltip {
            text: button.tooltip
            visible: button.hovered
        }
    }

    Column {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right

        ActivityButton {
            objectName: "chartActivityButton"
            height: 2 * Theme.workspaceHeaderContentCenterY
            iconSource: Qt.resolvedUrl("../icons/file.svg")
            filledIconSource: Qt.resolvedUrl("../icons/file-fill.svg")
            tooltip: qsTrId("qml.chart")
            selected: root.activeView === "chart"
            onClicked: root.viewRequested("chart")
        }

        ActivityButton {
            objectName: "chartLibraryActivityButton"
            activeFocusOnTab: true
            iconSource: Qt.resolvedUrl("../icons/chart-library.svg")
            filledIconSource: Qt.resolvedUrl("../icons/chart-library-fill.svg")
            tooltip: qsTrId("library.title")
            selected: root.activeView === "library"
            onClicked: root.viewRequested("library")
        }

        ActivityButton {
            objectName: "exportActivityButton"
            enabled: root.documentAvailable
            iconSource: Qt.resolvedUrl("../icons/export.svg")
            filledIconSource: Qt.resolvedUrl("../icons/export-fill.svg")
            tooltip: qsTrId("sidebar.export")
            selected: root.activeView === "export"
            onClicked: root.viewRequested("export")
        }

        ActivityButton {
            id: didadeButton
            objectName: "didadeActivityButton"
            iconSource: Qt.resolvedUrl("../icons/globe.svg")
            filledIconSource: Qt.resolvedUrl("../icons/globe-fill.svg")
            tooltip: qsTrId("net.ui.didade")
            selected: root.activeView === "network"
            onClicked: root.viewRequested("network")
        }

        ActivityButton {
            id: toolsButton
            objectName: "toolsActivityButton"
            enabled: root.toolsAvailable
            iconSource: Qt.resolvedUrl("../icons/tools.svg")
            filledIconSource: Qt.resolvedUrl("../icons/tools-fill.svg")
            tooltip: qsTrId("qml.tools")
            selected: root.activeView === "tools"
            onClicked: root.viewRequested("tools")
        }
    }

    ActivityButton {
        objectName: "settingsActivityButton"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        iconSource: Qt.resolvedUrl("../icons/settings.svg")
        tooltip: qsTrId("qml.view_settings")
        onClicked: root.settingsRequested()
    }

    // Made between frames once the workbench has settled, or on the first opening.
    DeferredLoader {
        id: toolsPopupLoader
        objectName: "mediaToolsMenuLoader"
        sourceComponent: AppMenu {
            objectName: "mediaToolsMenu"
            hugContent: true

            AudioProcessingMenu {
                objectName: "mediaToolsAudioMenu"
                enabled: root.toolsAvailable
                documentAvailable: root.documentAvailable
                onToolRequested: function(toolId) { root.toolRequested("media." + toolId) }
            }

            VideoProcessingMenu {
                objectName: "mediaToolsVideoMenu"
                enabled: root.toolsAvailable
                documentAvailable: root.documentAvailable
                onToolRequested: function(toolId) { root.toolRequested("media." + toolId) }
            }
        }
    }
}
