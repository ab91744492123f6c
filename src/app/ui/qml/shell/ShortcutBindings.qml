import QtQuick
import Vorlane.UI
import "../controls/WindowKeys.js" as WindowKeys

// The window-wide keys of the workbench: chart transforms, normalisation,
// the timeline zoom keys and gestures, and the preview keys. Transforms are
// only announced; the workbench hands them to the editor.
Item {
    id: keys

    required property var shortcuts
    required property var commands
    required property var previewSession
    property var timelineStateBridge: null
    property var inputContext: null
    property bool commandsEnabled: true
    property bool chartCommandsEnabled: true
    property bool chartNormalizationEnabled: false
    property bool playbackCommandsEnabled: true
    property bool menuOwnsChartTransformShortcuts: false
    property bool menuOwnsPreviewRateShortcuts: false

    readonly property string zoomInGesture: gesture("timeline.zoom_in", "Ctrl+WheelUp")
    readonly property string zoomOutGesture: gesture("timeline.zoom_out", "Ctrl+WheelDown")
    readonly property bool live: !!shortcuts && !shortcuts.captureActive
    readonly property bool chartLive: live && commandsEnabled && chartCommandsEnabled
    readonly property var transformIds: commands ? commands.shortcutCommandIds() : []

    signal chartTransformRequested(string opId)
    signal chartNormalizationRequested()

    function sequenceFor(id, fallback) {
        if (!shortcuts)
            return ""
        void shortcuts.revision
        return shortcuts.sequence(id, fallback === undefined ? "" : fallback)
    }

    function gesture(id, fallback) {
        if (!shortcuts || !timelineStateBridge)
            return ""
        void shortcuts.revision
        return shortcuts.gestureText(id, fallback)
    }

    // Pushes the registry's gesture texts once per bridge and change: a new
    // bridge also changes both gesture properties, which must not push the
    // texts again, nor the empty ones they held a moment before.
    function syncTimelineGestures() {
        if (!timelineStateBridge) {
            pushedGestures.bridge = null
            return
        }
        const zoomIn = gesture("timeline.zoom_in", "Ctrl+WheelUp")
        const zoomOut = gesture("timeline.zoom_out", "Ctrl+WheelDown")
        const texts = zoomIn + "\n" + zoomOut
        if (pushedGestures.bridge === timelineStateBridge && pushedGestures.texts === texts)
            return
        pushedGestures.bridge = timelineStateBridge
        pushedGestures.texts = texts
        timelineStateBridge.setZoomWheelShortcuts([zoomIn], [zoomOut])
    }

    QtObject {
        id: pushedGestures
        property var bridge: null
        property string texts: ""
    }

    Component.onCompleted: syncTimelineGestures()
    onTimelineStateBridgeChanged: syncTimelineGestures()
    onZoomInGestureChanged: syncTimelineGestures()
    onZoomOutGestureChanged: syncTimelineGestures()

    Shortcut {
        objectName: "normalizeChartShortcut"
        readonly property string keyText: keys.sequenceFor("editor.normalize_chart")
        sequences: WindowKeys.sequencesFor(keyText)
        context: Qt.WindowShortcut
        autoRepeat: false
        enabled: keys.live && keys.commandsEnabled && keys.chartNormalizationEnabled && keyText.length > 0
        onActivated: keys.chartNormalizationRequested()
    }

    Shortcut {
        objectName: "timelineZoomInShortcut"
        readonly property string keyText: keys.timelineStateBridge ? keys.sequenceFor("timeline.zoom_in") : ""
        sequences: WindowKeys.sequencesFor(keyText)
        context: Qt.WindowShortcut
        autoRepeat: true
        enabled: keys.chartLive && keyText.length > 0
        onActivated: keys.timelineStateBridge.stepZoomIn()
    }

    Shortcut {
        objectName: "timelineZoomOutShortcut"
        readonly property string keyText: keys.timelineStateBridge ? keys.sequenceFor("timeline.zoom_out") : ""
        sequences: WindowKeys.sequencesFor(keyText)
        context: Qt.WindowShortcut
        autoRepeat: true
        enabled: keys.chartLive && keyText.length > 0
        onActivated: keys.timelineStateBridge.stepZoomOut()
    }

    Instantiator {
        model: keys.transformIds
        delegate: Shortcut {
            required property string modelData
            objectName: "transformShortcut:" + modelData
            readonly property string keyText: keys.sequenceFor(modelData)
            sequences: WindowKeys.sequencesFor(keyText)
            context: Qt.WindowShortcut
            autoRepeat: true
            enabled: keys.chartLive && !keys.menuOwnsChartTransformShortcuts && keyText.length > 0
            onActivated: keys.chartTransformRequested(modelData)
        }
    }

    PreviewShortcuts {
        objectName: "previewShortcuts"
        shortcuts: keys.shortcuts
        previewSession: keys.previewSession
        inputContext: keys.inputContext
        commandsEnabled: keys.commandsEnabled
        playbackCommandsEnabled: keys.playbackCommandsEnabled
        menuOwnsPreviewRateShortcuts: keys.menuOwnsPreviewRateShortcuts
    }
}
