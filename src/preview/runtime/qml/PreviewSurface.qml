import QtQuick
import QtQuick.Window

// The stage of one preview pane. It draws the runtime it is given and tells
// its logger about its life: creation, destruction, visibility, window,
// runtime, media host and geometry, each line tagged with its role. The
// runtime's view draws the stage and the heads-up display over the stage
// media item, whose video outputs are attached to the media host while the
// surface is shown at a usable size in a visible window.
Item {
    id: surface

    property var runtime: null
    property var mediaHost: null
    property var logger: null
    property string surfaceRole: "unknown"
    property color backgroundColor: "#191A1B"
    // The heads-up display's colours while no stage media is shown.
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
    Component.onDestruction: {
        log("preview_surface_destroyed", "")
        detachVideo()
    }
    onVisibleChanged: {
        log("preview_surface_visibility", "visible=" + visible)
        updateVideoAttachment()
    }
    onHostWindowChanged: {
        log("preview_surface_window", "window=" + (hostWindow ? "set" : "none"))
        updateVideoAttachment()
    }
    onRuntimeChanged: log("preview_surface_runtime", "runtime=" + (runtime ? "set" : "none"))
    onMediaHostChanged: {
        log("preview_surface_media_host", "host=" + (mediaHost ? "set" : "none"))
        updateVideoAttachment()
    }
    onWidthChanged: {
        Qt.callLater(logGeometry)
        updateVideoAttachment()
    }
    onHeightChanged: {
        Qt.callLater(logGeometry)
        updateVideoAttachment()
    }

    // The host and outputs the pair was attached with; null while detached.
    property var attachedHost: null
    property var attachedOutput: null
    property var attachedInnerOutput: null
    readonly property bool videoAttachable: canAttachVideo()

    // Read afresh, not through videoAttachable: a change handler may run before
    // that binding caught up with the change. The outputs come as one pair, so
    // they are attached together or not at all.
    function canAttachVideo() {
        return visible && width >= 64 && height >= 64 && !!mediaHost && !!stageMedia.videoOutputs
            && !!hostWindow && hostWindow.visible
    }

    function detachVideo() {
        if (!attachedHost)
            return
        attachedHost.detachVideoOutputObjects(attachedOutput, attachedInnerOutput)
        attachedHost = null
        attachedOutput = null
        attachedInnerOutput = null
    }

    function updateVideoAttachment() {
        const attachable = canAttachVideo()
        if (!attachable || attachedHost !== mediaHost)
            detachVideo()
        if (!attachable || attachedHost)
            return
        attachedHost = mediaHost
        attachedOutput = stageMedia.videoOutputs[0]
        attachedInnerOutput = stageMedia.videoOutputs[1]
        mediaHost.attachVideoOutputObjects(attachedOutput, attachedInnerOutput)
    }

    onVideoAttachableChanged: updateVideoAttachment()

    Connections {
        target: surface.hostWindow
        function onVisibleChanged() { surface.updateVideoAttachment() }
    }

    PreviewStageMediaItem {
        id: stageMedia
        objectName: "previewStageMedia"
        anchors.fill: parent
        z: 0
        mediaHost: surface.mediaHost
        outputsAttached: !!surface.attachedHost
    }

    PreviewRuntimeView {
        objectName: "previewRuntimeView"
        anchors.fill: parent
        z: 1
        runtime: surface.runtime
        color: surface.backgroundColor
        // Over the chart's picture or video the texts keep the light-on-dark colours.
        textColor: stageMedia.shown ? "#FFFFFF" : surface.hudTextColor
        shadowColor: stageMedia.shown ? "#BE000000" : surface.hudShadowColor
    }
}
