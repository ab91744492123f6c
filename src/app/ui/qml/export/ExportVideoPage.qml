import QtQuick
import Vorlane.UI

// The video export page in its least form: a plain panel in the editor's place.
Rectangle {
    id: root

    required property var pages
    required property var previewSession
    required property var previewSettings

    readonly property Item cornerSourceItem: root

    color: Theme.surfaceColor(Theme.colors.background.panel)
}
