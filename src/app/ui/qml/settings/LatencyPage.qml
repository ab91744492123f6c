import QtQuick

// The latency calibration page in its least form: its slot in the editor
// pane with the final properties; the calibration form comes later.
Item {
    required property var latency
    required property var previewSession
    required property var pages

    clip: true
}
