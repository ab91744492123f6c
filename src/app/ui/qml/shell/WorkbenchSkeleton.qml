import QtQuick
import Vorlane.UI

// What the workbench will look like, drawn with flat rectangles while it is
// made: the title and tool rows, the activity rail, the sidebar, the editor
// column with its tab row and bottom panel, the preview and the status bar,
// each in the place and size the saved layout gives it, so that the first
// frame already has the workbench's layout and nothing moves when it comes.
Item {
    id: root

    property var preferences: null
    property var preferencesModel: null
    // A chart is being opened at start: the editor shows its first difficulty,
    // with the bottom panel under it.
    property bool chartOpening: false
    property alias title: titleRow.text
    property bool nativeMaterialActive: false

    readonly property real divider: Theme.splitDividerThickness
    readonly property real bodyTop: 2 * Theme.windowChromeRowHeight
    readonly property real bodyHeight: Math.max(0, height - bodyTop - Theme.statusBarHeight)
    readonly property bool efficientMode: !!preferences && preferences.efficientSidebarEnabled
    readonly property bool sidebarShown: !preferences || preferences.sidebarVisible
    readonly property real railWidth: efficientMode ? 0 : Theme.activityButtonSize
    readonly property real sidebarWidth: sidebarShown ? (preferences ? preferences.sidebarWidth : 240) : 0
    readonly property real workspaceX: railWidth + sidebarWidth + (sidebarShown ? divider : 0)
    readonly property real workspaceWidth: Math.max(0, width - workspaceX)
    readonly property bool previewShown: !preferences || !preferences.previewDetached
    readonly property real splitWidth: Math.max(0, workspaceWidth - (previewShown ? divider : 0))
    readonly property real previewWidth: previewShown
        ? splitWidth * (preferences ? preferences.previewWidthRatio : 0.5) : 0
    readonly property real editorWidth: splitWidth - previewWidth
    readonly property bool previewOnLeft: !!preferencesModel && preferencesModel.previewOnLeft
    readonly property real editorX: workspaceX + (previewShown && previewOnLeft ? previewWidth + divider : 0)
    readonly property bool bottomShown: chartOpening && (!preferences || preferences.bottomPanelVisible)
    readonly property real bottomHeight: bottomShown
        ? bodyHeight * (preferences ? preferences.bottomPanelHeightRatio : 0.25) : 0
    readonly property color panelColor: Theme.surfaceColor(Theme.colors.background.panel)

    // Drawn with the rectangles' material, as every piece here, so that the
    // first frame compiles no text shader.
    FlatTitleRow {
        id: titleRow
        objectName: "skeletonTitleRow"
        width: parent.width
        height: Theme.windowChromeRowHeight
        color: Theme.chromeSurfaceColor(Theme.colors.background.titleBar, root.nativeMaterialActive)
        textColor: Theme.colors.text.chrome
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize

        Connections {
            target: Theme
            function onUiScaleChanged() { titleRow.update() }
        }
    }

    Rectangle {
        objectName: "skeletonToolRow"
        y: Theme.windowChromeRowHeight
        width: parent.width
        height: Theme.windowChromeRowHeight
        color: Theme.chromeSurfaceColor(Theme.colors.background.activityBar)
    }

    // The dividers show through between the panels.
    Rectangle {
        x: root.railWidth
        y: root.bodyTop
        width: parent.width - x
        height: root.bodyHeight
        color: Theme.separatorColor
    }

    Rectangle {
        objectName: "skeletonActivityRail"
        y: root.bodyTop
        width: root.railWidth
        height: root.bodyHeight
        visible: width > 0
        color: Theme.chromeSurfaceColor(Theme.colors.background.activityBar, false)
    }

    Rectangle {
        objectName: "skeletonSidebar"
        x: root.railWidth
        y: root.bodyTop
        width: root.sidebarWidth
        height: root.bodyHeight
        visible: width > 0
        color: root.panelColor
    }

    Rectangle {
        objectName: "skeletonEditor"
        x: root.editorX
        y: root.bodyTop
        width: root.editorWidth
        height: root.bodyHeight - (root.bottomShown ? root.bottomHeight + root.divider : 0)
        color: root.panelColor

        // The editor's surface under the tab row, once the chart is open.
        Rectangle {
            y: Theme.workspaceHeaderHeight
            width: parent.width
            height: Math.max(0, parent.height - y)
            visible: root.chartOpening
            color: Theme.surfaceColor(Theme.colors.background.surface)
        }
    }

    Rectangle {
        objectName: "skeletonBottomPanel"
        x: root.editorX
        y: root.bodyTop + root.bodyHeight - height
        width: root.editorWidth
        height: root.bottomHeight
        visible: root.bottomShown
        color: root.panelColor
    }

    Rectangle {
        objectName: "skeletonPreview"
        x: root.previewOnLeft ? root.workspaceX : root.workspaceX + root.editorWidth + root.divider
        y: root.bodyTop
        width: root.previewWidth
        height: root.bodyHeight
        visible: root.previewShown
        color: root.panelColor
    }

    Rectangle {
        objectName: "skeletonStatusBar"
        y: parent.height - height
        width: parent.width
        height: Theme.statusBarHeight
        color: Theme.surfaceColor(Theme.colors.background.statusBar)
    }
}
