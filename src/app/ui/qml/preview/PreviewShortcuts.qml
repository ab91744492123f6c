import QtQuick
import "../controls/WindowKeys.js" as WindowKeys

// The preview transport and rate keys of one window, read from the shortcut
// registry and re-read on each of its revisions.
Item {
    id: keys

    required property var shortcuts
    required property var previewSession
    property var inputContext: null
    property bool commandsEnabled: true
    property bool playbackCommandsEnabled: true
    property bool menuOwnsPreviewRateShortcuts: false

    readonly property bool live: !!shortcuts && !shortcuts.captureActive && !!previewSession
    readonly property bool playbackLive: live && commandsEnabled && playbackCommandsEnabled

    function sequenceFor(id, fallback) {
        if (!shortcuts)
            return ""
        void shortcuts.revision
        return shortcuts.sequence(id, fallback === undefined ? "" : fallback)
    }

    function overlapsOther(id) {
        if (!shortcuts)
            return true
        void shortcuts.revision
        return shortcuts.overlapsOtherShortcut(id)
    }

    Shortcut {
        objectName: "previewStopOrPlayShortcut"
        readonly property string keyText: keys.sequenceFor("preview.stop_or_play", "Ctrl+Shift+C")
        sequences: WindowKeys.sequencesFor(keyText)
        context: Qt.WindowShortcut
        autoRepeat: false
        enabled: keys.playbackLive && keyText.length > 0
        onActivated: keys.previewSession.stopOrPlay()
    }

    Shortcut {
        objectName: "previewPlayPauseGlobalShortcut"
        readonly property string keyText: keys.sequenceFor("preview.play_pause_global", "Ctrl+Shift+X")
        sequences: WindowKeys.sequencesFor(keyText)
        context: Qt.WindowShortcut
        autoRepeat: false
        enabled: keys.playbackLive && keyText.length > 0
        onActivated: keys.previewSession.togglePlayback()
    }

    Shortcut {
        objectName: "previewPlayPauseNonTextShortcut"
        readonly property string keyText: keys.sequenceFor("preview.play_pause_non_text")
        sequences: WindowKeys.sequencesFor(keyText)
        context: Qt.WindowShortcut
        autoRepeat: false
        enabled: keys.playbackLive && keyText.length > 0
                 && (!keys.inputContext || keys.inputContext.nonTextCommandsAllowed)
                 && !keys.overlapsOther("preview.play_pause_non_text")
        onActivated: keys.previewSession.togglePlayback()
    }

    Shortcut {
        objectName: "previewSpeedDownShortcut"
        readonly property string keyText: keys.sequenceFor("preview.speed_down", "Ctrl+O")
        sequences: WindowKeys.sequencesFor(keyText)
        context: Qt.WindowShortcut
        autoRepeat: true
        enabled: keys.playbackLive && keyText.length > 0 && !keys.menuOwnsPreviewRateShortcuts
        onActivated: keys.previewSession.adjustRate(-1)
    }

    Shortcut {
        objectName: "previewSpeedUpShortcut"
        readonly property string keyText: keys.sequenceFor("preview.speed_up", "Ctrl+P")
        sequences: WindowKeys.sequencesFor(keyText)
        context: Qt.WindowShortcut
        autoRepeat: true
        enabled: keys.playbackLive && keyText.length > 0 && !keys.menuOwnsPreviewRateShortcuts
        onActivated: keys.previewSession.adjustRate(1)
    }
}
