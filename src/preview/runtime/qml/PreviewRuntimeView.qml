import QtQuick
import Vorlane.Preview

// The preview stage of the runtime: the scene graph stage over a dark
// background, the heads-up display above it. The stage stays visible while
// hidden by the intro (opacity 0), because the runtime's clock is paced by
// this window's frame swaps.
Rectangle {
    id: view

    property var runtime: null
    property color textColor: "#FFFFFF"
    property color shadowColor: "#BE000000"

    implicitWidth: 480
    implicitHeight: 480
    color: "#191A1B"

    PreviewQuickSceneRoot {
        id: sceneRoot
        anchors.fill: parent
        z: 1
        runtime: view.runtime
    }

    PreviewQuickHudLayer {
        anchors.fill: parent
        z: 2
        runtime: view.runtime
        textColor: view.textColor
        shadowColor: view.shadowColor
        opacity: view.runtime && view.runtime.introHidesChart ? 0 : 1
    }
}
