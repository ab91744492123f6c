import QtQuick
import Vorlane.UI

// The strip of icon buttons under the title bar: document actions on the
// left, workspace actions on the right. It raises one signal per button; the
// workbench binds its states. Standalone, its empty space moves the window.
Rectangle {
    id: bar

    required property var hostWindow
    required property var windowChrome
    property bool sidebarActive: false
    property bool bottomActive: false
    property bool saveEnabled: false
    property bool wholeDocumentSaveEnabled: false
    property bool currentFolderAvailable: false
    property bool bottomPanelEnabled: true
    property bool canUndo: false
    property bool canRedo: false
    property bool integratedInTitleBar: false
    property real titleBarLeadingInset: 0
    property bool previewSettingsVisible: true

    readonly property Item documentActionsItem: documentActions
    readonly property Item workspaceActionsItem: workspaceActions
    readonly property Item sidebarToggleItem: sidebarToggle
    readonly property real leadingActionsRight: documentActions.x + documentActions.width
    readonly property real trailingActionsWidth: width - workspaceActions.x
    readonly property real minimumWidth: documentActions.anchors.leftMargin + documentActions.width + 16
                                         + workspaceActions.width + workspaceActions.anchors.rightMargin

    signal toggleSidebarRequested()
    signal toggleBottomRequested()
    signal openRequested()
    signal openCurrentFolderRequested()
    signal saveRequested()
    signal saveWholeDocumentRequested()
    signal undoRequested()
    signal redoRequested()
    signal audioSettingsRequested()
    signal previewSettingsRequested()
    signal showDetachedPreviewRequested()
    signal unavailableFeatureRequested(string featureName)

    component ToolButton: IconButton {
        height: bar.integratedInTitleBar ? implicitHeight : bar.height
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        stateColors: Theme.chromeStateColors
        iconWidth: 16
        iconHeight: 16
    }

    component Gap: Item {
        width: 6
        height: 1
    }

    implicitHeight: integratedInTitleBar ? 32 : Theme.windowChromeRowHeight
    color: integratedInTitleBar ? "transparent" : Theme.chromeSurfaceColor(Theme.colors.background.activityBar)

    WindowGestureArea {
        objectName: "toolBarGestureArea"
        anchors.fill: parent
        visible: !bar.integratedInTitleBar
        enabled: visible
        hostWindow: bar.hostWindow
        windowChrome: bar.windowChrome
    }

    Row {
        id: documentActions
        objectName: "documentActions"
        anchors.left: parent.left
        anchors.leftMargin: bar.integratedInTitleBar ? (bar.titleBarLeadingInset > 0 ? bar.titleBarLeadingInset : Theme.chromePadding)
                                                     : (Theme.activityButtonSize - openButton.width) / 2
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        spacing: 5

        ToolButton {
            id: openButton
            objectName: "openDocumentButton"
            iconSource: Qt.resolvedUrl("../icons/folder-open.svg")
            tooltip: qsTrId("action.open")
            onClicked: bar.openRequested()
        }
        ToolButton {
            objectName: "openCurrentFolderButton"
            iconSource: Qt.resolvedUrl("../icons/folder-arrow-right.svg")
            tooltip: qsTrId("action.open_current_folder")
            enabled: bar.currentFolderAvailable
            onClicked: bar.openCurrentFolderRequested()
        }
        Gap {}
        ToolButton {
            objectName: "saveCurrentEditorButton"
            iconSource: Qt.resolvedUrl("../icons/save.svg")
            tooltip: qsTrId("action.save")
            enabled: bar.saveEnabled
            onClicked: bar.saveRequested()
        }
        ToolButton {
            objectName: "saveWholeDocumentButton"
            iconSource: Qt.resolvedUrl("../icons/save-multiple.svg")
            tooltip: qsTrId("qml.save_entire_document")
            enabled: bar.wholeDocumentSaveEnabled
            onClicked: bar.saveWholeDocumentRequested()
        }
        Gap {}
        ToolButton {
            objectName: "undoButton"
            readonly property bool preservesEditTarget: true
            iconSource: Qt.resolvedUrl("../icons/undo.svg")
            tooltip: qsTrId("qml.undo")
            enabled: bar.canUndo
            onClicked: bar.undoRequested()
        }
        ToolButton {
            objectName: "redoButton"
            readonly property bool preservesEditTarget: true
            iconSource: Qt.resolvedUrl("../icons/redo.svg")
            tooltip: qsTrId("action.redo")
            enabled: bar.canRedo
            onClicked: bar.redoRequested()
        }
    }

    Row {
        id: workspaceActions
        objectName: "workspaceActions"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        spacing: 5

        ToolButton {
            objectName: "audioSettingsButton"
            visible: bar.previewSettingsVisible
            iconSource: Qt.resolvedUrl("../icons/audio-settings.svg")
            label: qsTrId("action.audio_settings")
            tooltip: qsTrId("action.audio_settings")
            onClicked: bar.audioSettingsRequested()
        }
        ToolButton {
            objectName: "previewSettingsButton"
            visible: bar.previewSettingsVisible
            iconSource: Qt.resolvedUrl("../icons/preview-settings.svg")
            label: qsTrId("action.video_settings")
            tooltip: qsTrId("action.video_settings")
            onClicked: bar.previewSettingsRequested()
        }
        ToolButton {
            objectName: "showDetachedPreviewButton"
            visible: !bar.previewSettingsVisible
            iconSource: Qt.resolvedUrl("../icons/preview-detach.svg")
            label: qsTrId("preview.window.show")
            tooltip: label
            onClicked: bar.showDetachedPreviewRequested()
        }
        ToolButton {
            id: sidebarToggle
            objectName: "toggleSidebarButton"
            active: bar.sidebarActive
            iconSource: Qt.resolvedUrl("../icons/panel-left.svg")
            filledIconSource: Qt.resolvedUrl("../icons/panel-left-fill.svg")
            tooltip: bar.sidebarActive ? qsTrId("qml.close_sidebar") : qsTrId("qml.open_sidebar")
            onClicked: bar.toggleSidebarRequested()
        }
        ToolButton {
            objectName: "toggleBottomPanelButton"
            active: bar.bottomActive
            enabled: bar.bottomPanelEnabled
            iconSource: Qt.resolvedUrl("../icons/panel-bottom.svg")
            filledIconSource: Qt.resolvedUrl("../icons/panel-bottom-fill.svg")
            tooltip: bar.bottomActive ? qsTrId("qml.close_bottom_panel") : qsTrId("qml.open_bottom_panel")
            onClicked: bar.toggleBottomRequested()
        }
    }
}
