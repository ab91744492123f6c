import QtQuick
import QtQuick.Window

// The stage of one preview pane. It draws the runtime it is given and tells
// its logger about its life: creation, destruction, visibility, window,
// runtime, media host and geometry, each line tagged with its role. The
// runtime's view draws the stage and the heads-up display.
Item {
    id: surface

    property var runtime: null
    property var mediaHost: null
    property var logger: null
    property string surfaceRole: "unknown"
    property color backgroundColor: "#191A1B"
    property color hudTextColor: "#FFFFFF"
    property color hudShadowColor: "#BE000000"

    readonly property string instanceTag: "preview_surface_" + surfaceRole
    readonly property var hostWindow: Window.window

    function log(action, detail) {
        if (!logger)
            return
        logger.logPreviewInteraction(action, "role=" + surfaceRole + (detail ? " " + detail : ""))
    }

    function logGeometry() {
        log("preview_surface_geometry", "size=" + Math.round(width) + "x" + Math.round(height))
    }

    Component.onCompleted: log("preview_surface_created", "")
    Component.onDestruction: log("preview_surface_destroyed", "")
    onVisibleChanged: log("preview_surface_visibility", "visible=" + visible)
    onHostWindowChanged: log("preview_surface_window", "window=" + (hostWindow ? "set" : "none"))
    onRuntimeChanged: log("preview_surface_runtime", "runtime=" + (runtime ? "set" : "none"))
    onMediaHostChanged: log("preview_surface_media_host", "host=" + (mediaHost ? "set" : "none"))
    onWidthChanged: Qt.callLater(logGeometry)
    onHeightChanged: Qt.callLater(logGeometry)

    PreviewRuntimeView {
        objectName: "previewRuntimeView"
        anchors.fill: parent
        runtime: surface.runtime
        color: surface.backgroundColor
        textColor: surface.hudTextColor
        shadowColor: surface.hudShadowColor
    }
}
