import QtQuick
import Vorlane.UI

// The panel under the editor in its least form: a plain panel with the sizes
// and guide targets the split view reads.
Rectangle {
    id: root

    required property var documentSession
    required property var analysisSession
    required property var preferences
    required property var timelineSession
    required property var previewSession
    property bool guideSettingsActive: false

    readonly property real minimumHeight: 120
    readonly property real minimumWidth: 384
    readonly property Item timelineGuideItem: root
    readonly property Item timelineSettingsGuideItem: root

    signal analysisRowActivated(int difficultyId, var revision, int line, int column, int endColumn, double second)

    color: Theme.surfaceColor(Theme.colors.background.panel)

    Connections {
        target: root.analysisSession
        ignoreUnknownSignals: true
        function onRowActivated(difficultyId, revision, line, column, endColumn, second) {
            root.analysisRowActivated(difficultyId, revision, line, column, endColumn, second)
        }
    }
}
