import QtQuick
import Vorlane.UI

// The chart library page in its least form: a plain panel that keeps its
// place and state while the split view moves it between hosts.
Rectangle {
    id: root

    required property string activeChartPath
    property bool compact: false
    property bool efficientMode: false
    property bool nativeMaterialActive: false

    readonly property Item cornerSourceItem: root
    readonly property bool popupActive: false

    signal chartRequested(url chart, int preferredDifficultyId)
    signal chartFolderRequested(url chart)

    color: compact ? Theme.overlayColor(Theme.colors.background.elevated, Theme.popupOpacity)
                   : Theme.surfaceColor(Theme.colors.background.panel)
}
