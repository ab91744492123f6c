import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The progress bar of the interface: a rounded fill in the theme's progress
// colour over a track of `surfaceColor`, the surface it lies on. Without a
// known fraction a quarter-length fill sweeps to and fro; `muted` (a paused
// transfer) draws the fill in the secondary text colour and stops the sweep.
ProgressBar {
    id: control

    property color surfaceColor: Theme.colors.background.elevated
    property bool muted: false
    readonly property color fillColor: muted ? Theme.colors.text.secondary : Theme.progressFillColor
    readonly property color trackColor: Theme.progressTrackColor(surfaceColor)

    implicitWidth: 200
    implicitHeight: Theme.progressToastBarHeight
    padding: 0

    background: Rectangle {
        objectName: "progressTrack"
        implicitHeight: Theme.progressToastBarHeight
        radius: height / 2
        color: control.trackColor
    }

    contentItem: Item {
        id: track
        implicitHeight: Theme.progressToastBarHeight
        property real sweep: 0

        Rectangle {
            objectName: "progressFill"
            width: control.indeterminate ? track.width / 4 : control.position * track.width
            height: track.height
            radius: height / 2
            x: control.indeterminate ? track.sweep * (track.width - width)
                                     : control.mirrored ? track.width - width : 0
            color: control.fillColor
        }

        SequentialAnimation on sweep {
            running: control.visible && control.indeterminate
            loops: Animation.Infinite
            NumberAnimation { from: 0; to: 1; duration: 850; easing.type: Easing.InOutSine }
            NumberAnimation { from: 1; to: 0; duration: 850; easing.type: Easing.InOutSine }
        }
    }
}
