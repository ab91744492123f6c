import QtQuick
import Vorlane.UI

// The preview pane in its least form: a plain stage area over the transport
// row. It presents nothing; `surfaceActive` says whether it would.
Rectangle {
    id: root

    required property var previewSession
    required property var preferences
    required property var exportSession
    property bool documentAvailable: true
    property bool latencyActive: false
    property bool exportPageActive: false
    property bool surfaceActive: true
    property bool detached: false
    property bool transportMirrored: false

    readonly property string surfaceRole: detached ? "detached" : "workspace"
    readonly property real minimumWidth: transport.minimumWidth
    readonly property real minimumHeight: transport.implicitHeight + 64
    readonly property Item transportItem: transport
    readonly property Item renderModeItem: transport
    readonly property bool renderModeMenuAvailable: false
    readonly property Item cornerSourceItem: stage

    signal detachRequested()
    signal dockRequested()

    function toggleRenderModeMenu() {}
    function closeMenus() {}

    color: Theme.surfaceColor(Theme.colors.background.panel)
    activeFocusOnTab: true

    Rectangle {
        id: stage
        objectName: "previewStage"
        width: parent.width
        height: parent.height - transport.height
        color: Theme.surfaceColor(Theme.colors.background.surface)
    }

    PreviewTransport {
        id: transport
        objectName: "previewTransport"
        y: parent.height - height
        width: parent.width
        height: implicitHeight
        detached: root.detached
        mirrored: root.transportMirrored
        onDetachRequested: root.detachRequested()
        onDockRequested: root.dockRequested()
    }
}
