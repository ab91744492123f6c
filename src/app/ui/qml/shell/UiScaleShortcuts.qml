import QtQuick

// The three interface-scale keys of one window: out, in and reset. The shared
// preferences model applies the new scale to every window.
Item {
    id: keys

    required property var shortcuts
    required property var preferencesModel
    property bool commandsEnabled: true

    readonly property bool active: commandsEnabled && !!shortcuts && !shortcuts.captureActive && !!preferencesModel

    function sequenceFor(id, fallback) {
        if (!shortcuts)
            return ""
        void shortcuts.revision
        return shortcuts.sequence(id, fallback)
    }

    function adjustScale(delta) {
        if (!preferencesModel)
            return
        preferencesModel.uiScalePercent = Math.max(75, Math.min(200, preferencesModel.uiScalePercent + delta))
    }

    Shortcut {
        readonly property string keyText: keys.sequenceFor("ui.zoom_out", "Ctrl+Alt+-")
        sequence: keyText
        enabled: keys.active && keyText.length > 0
        context: Qt.WindowShortcut
        onActivated: keys.adjustScale(-10)
    }
    Shortcut {
        readonly property string keyText: keys.sequenceFor("ui.zoom_in", "Ctrl+Alt+=")
        sequence: keyText
        enabled: keys.active && keyText.length > 0
        context: Qt.WindowShortcut
        onActivated: keys.adjustScale(10)
    }
    Shortcut {
        readonly property string keyText: keys.sequenceFor("ui.zoom_reset", "Ctrl+Alt+0")
        sequence: keyText
        enabled: keys.active && keyText.length > 0
        context: Qt.WindowShortcut
        onActivated: keys.preferencesModel.uiScalePercent = 100
    }
}
