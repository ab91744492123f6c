import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The one slider look: a thin neutral rail and fill under a bright round
// handle; the optional range band and markers use the accent. A focused
// horizontal slider keeps bare Left and Right from the window's shortcuts.
Slider {
    id: control

    property bool rangeMarkersVisible: false
    property bool rangeHighlightVisible: false
    property real rangeStartValue: 0
    property real rangeEndValue: 0
    readonly property bool hasRange: to > from

    function positionForValue(v) {
        if (to <= from)
            return 6
        const f = Math.max(0, Math.min(1, (v - from) / (to - from)))
        return 6 + f * Math.max(0, availableWidth - 12)
    }

    function rangeEdgeX(v) {
        if (v <= from)
            return 0
        if (v >= to)
            return track.width
        return positionForValue(v)
    }

    hoverEnabled: true
    implicitHeight: Theme.controlMinHeight
    padding: 0

    Keys.onShortcutOverride: event => {
        if (control.orientation === Qt.Horizontal && event.modifiers === Qt.NoModifier
                && (event.key === Qt.Key_Left || event.key === Qt.Key_Right))
            event.accepted = true
    }

    background: Item {
        implicitWidth: 200
        implicitHeight: Theme.controlMinHeight

        Rectangle {
            id: track
            objectName: "track"
            width: parent.width
            height: 4
            y: (parent.height - height) / 2
            radius: 2
            color: Theme.overlayColor(Theme.colors.slider.rail)

            Rectangle {
                objectName: "fill"
                visible: !control.rangeHighlightVisible
                width: control.visualPosition * track.width
                height: track.height
                radius: 2
                color: Theme.colors.slider.fill
            }

            Rectangle {
                id: band
                objectName: "rangeBand"
                visible: control.rangeHighlightVisible && control.hasRange
                x: control.rangeEdgeX(control.rangeStartValue)
                width: Math.max(0, control.rangeEdgeX(control.rangeEndValue) - x)
                height: track.height
                radius: 2
                color: Theme.colors.state.followHighlight
            }

            Rectangle {
                objectName: "rangeProgress"
                visible: band.visible
                x: band.x
                width: Math.max(0, control.rangeEdgeX(Math.max(control.rangeStartValue,
                                                               Math.min(control.value, control.rangeEndValue))) - x)
                height: track.height
                radius: 2
                color: Theme.colors.accent.primary
            }
        }

        Rectangle {
            objectName: "rangeStartMarker"
            visible: control.rangeMarkersVisible && control.hasRange
            width: 2
            height: 4
            radius: 1
            x: control.positionForValue(control.rangeStartValue) - width / 2
            y: track.y - height
            color: Theme.colors.accent.primary
        }

        Rectangle {
            objectName: "rangeEndMarker"
            visible: control.rangeMarkersVisible && control.hasRange
            width: 2
            height: 4
            radius: 1
            x: control.positionForValue(control.rangeEndValue) - width / 2
            y: track.y - height
            color: Theme.colors.accent.primary
        }
    }

    handle: Rectangle {
        objectName: "handle"
        implicitWidth: 12
        implicitHeight: 12
        width: 12
        height: 12
        radius: 6
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + control.availableHeight / 2 - height / 2
        color: Theme.colors.slider.handle
        border.width: Theme.controlBorderWidth
        border.color: Theme.colors.toggle.knobBorder

        Rectangle {
            objectName: "halo"
            z: -1
            anchors.centerIn: parent
            width: parent.width + 8
            height: width
            radius: width / 2
            visible: control.enabled && (control.hovered || control.pressed)
            color: Theme.withAlpha(Theme.colors.text.active, control.pressed ? 0.20 : 0.12)
        }
    }
}
