import QtQuick
import QtQuick.Window
import Vorlane.UI
import "qrc:/preview/runtime/qml" as Preview

// The preview column: its heading with the render-mode button, the stage
// fitted to the canvas ratio (or free), the transport and the note counts.
// Only a presenting pane hands the live runtime and the stage media to its
// surface; the surface is made on the first presentation and then kept.
Rectangle {
    id: pane

    required property var previewSession
    required property var preferences
    required property var exportSession
    property bool documentAvailable: true
    property bool latencyActive: false
    property bool exportPageActive: false
    property bool surfaceActive: true
    property bool detached: false
    property bool transportMirrored: false

    readonly property real minimumHeight: heading.implicitHeight + transport.implicitHeight
                                          + statistics.implicitHeight + 64
    readonly property real minimumWidth: transport.minimumWidth
    readonly property alias cornerSourceItem: heading
    readonly property Item transportItem: transport
    readonly property Item renderModeItem: renderModeButton
    readonly property bool renderModeMenuAvailable: renderModeButton.visible && renderModeButton.enabled
    readonly property bool freeAspectActive: !exportPageActive && !!preferences && !!preferences.previewCanvasFreeAspect
    readonly property real canvasAspectRatio: {
        let r = previewSession && previewSession.canvasAspectRatio !== undefined
                ? Number(previewSession.canvasAspectRatio) : 1.0
        if (!(r > 0) || !isFinite(r))
            r = 1.0
        return Math.max(1.0, r)
    }

    signal detachRequested()
    signal dockRequested()

    function toggleRenderModeMenu() {
        const menu = renderModeMenuLoader.ensure()
        if (menu.active)
            menu.close()
        else
            menu.openAt(renderModeButton)
    }

    function closeMenus() {
        if (renderModeMenuLoader.item)
            renderModeMenuLoader.item.close()
        transport.closeMenus()
    }

    function fittedFrameWidth(hostWidth, hostHeight) {
        const w = Math.max(1, hostWidth)
        const h = Math.max(1, hostHeight)
        return Math.max(1, Math.min(w, h * canvasAspectRatio))
    }

    function fittedFrameHeight(hostWidth, hostHeight) {
        return Math.max(1, Math.min(hostHeight, fittedFrameWidth(hostWidth, hostHeight) / canvasAspectRatio))
    }

    color: Theme.surfaceColor(Theme.colors.background.panel)
    clip: true

    PanelHeader {
        id: heading
        objectName: "previewHeading"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: implicitHeight
        title: qsTrId("dialog.render_settings.preview_group")
        sidebarTitle: true

        ChromeRow {
            id: renderModeButton
            objectName: "renderModeButton"
            enabled: pane.documentAvailable
            selected: !!renderModeMenuLoader.item && renderModeMenuLoader.item.active
            focusPolicy: Qt.TabFocus
            implicitWidth: renderModeLabelText.implicitWidth + leftPadding + rightPadding
            Accessible.role: Accessible.Button
            Accessible.name: qsTrId("qml.preview_rendering_mode")
            Accessible.description: pane.previewSession.renderModeLabel

            contentItem: Text {
                id: renderModeLabelText
                objectName: "renderModeLabelText"
                text: pane.previewSession.renderModeLabel
                textFormat: Text.PlainText
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: !renderModeButton.enabled ? Theme.colors.text.disabled
                       : (renderModeButton.selected || renderModeButton.hovered || renderModeButton.visualFocus)
                         ? Theme.colors.text.active : Theme.colors.text.secondary
            }

            onClicked: pane.toggleRenderModeMenu()

            Tooltip {
                text: qsTrId("qml.preview_rendering_mode")
                visible: renderModeButton.hovered
            }
        }
    }

    // Made between frames once the workbench has settled, or on the first opening.
    DeferredLoader {
        id: renderModeMenuLoader
        objectName: "renderModeMenuLoader"
        sourceComponent: PreviewRenderModeMenu {
            objectName: "renderModeMenu"
            previewSession: pane.previewSession
        }
    }

    Item {
        id: stageArea
        objectName: "stageArea"
        anchors.top: heading.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: transport.top
        clip: true

        Loader {
            id: previewSurfaceLoader
            objectName: "previewSurfaceLoader"

            readonly property bool presenting: pane.surfaceActive && pane.visible && !!pane.Window.window
                                               && pane.Window.window.visible
                                               && pane.Window.window.visibility !== Window.Minimized
                                               && width >= 64 && height >= 64
            property bool initialized: false

            anchors.centerIn: parent
            width: pane.freeAspectActive ? stageArea.width : pane.fittedFrameWidth(stageArea.width, stageArea.height)
            height: pane.freeAspectActive ? stageArea.height
                                          : pane.fittedFrameHeight(stageArea.width, stageArea.height)
            visible: presenting
            active: initialized

            onPresentingChanged: if (presenting) initialized = true
            Component.onCompleted: if (presenting) initialized = true

            sourceComponent: Preview.PreviewSurface {
                objectName: "previewSurface"
                anchors.fill: parent
                runtime: previewSurfaceLoader.presenting ? pane.previewSession.runtime : null
                mediaHost: previewSurfaceLoader.presenting ? pane.previewSession.mediaHost : null
                logger: pane.previewSession
                surfaceRole: pane.detached ? "detached" : "workspace"
                backgroundColor: "transparent"
                hudTextColor: Theme.colors.previewHud.text
                hudShadowColor: Theme.colors.previewHud.shadow
            }
        }
    }

    PreviewTransport {
        id: transport
        objectName: "previewTransport"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: statistics.top
        height: implicitHeight
        previewSession: pane.previewSession
        preferences: pane.preferences
        exportSession: pane.exportSession
        exportPageActive: pane.exportPageActive
        detached: pane.detached
        transportMirrored: pane.transportMirrored
        dataAvailable: pane.documentAvailable
        enabled: pane.documentAvailable
        onDetachRequested: pane.detachRequested()
        onDockRequested: pane.dockRequested()
    }

    NoteStatistics {
        id: statistics
        objectName: "noteStatistics"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        statistics: []
        efficientMode: !!pane.preferences && !!pane.preferences.efficientSidebarEnabled
        dataAvailable: !pane.latencyActive && !!pane.previewSession.statisticsAvailable
        enabled: pane.documentAvailable
    }

    Binding {
        target: statistics
        property: "statistics"
        value: pane.previewSession.statistics
        when: pane.visible
        restoreMode: Binding.RestoreBindingOrValue
    }
}
