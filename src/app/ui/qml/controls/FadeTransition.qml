import QtQuick
import Vorlane.UI

// The opacity fade of popups: in over the enter duration with out-cubic
// easing, out over the exit duration with in-cubic easing.
Transition {
    id: fade

    property bool appearing: true
    property real initialOpacity: appearing ? 0 : 1

    NumberAnimation {
        property: "opacity"
        from: fade.initialOpacity
        to: fade.appearing ? 1 : 0
        duration: fade.appearing ? Theme.popupEnterDuration : Theme.popupExitDuration
        easing.type: fade.appearing ? Easing.OutCubic : Easing.InCubic
    }
}
