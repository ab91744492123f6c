import QtQuick
import Vorlane.Preview

// The preview stage of the runtime: the scene graph stage over a dark
// background. The stage stays visible while hidden by the intro (opacity 0),
// because the runtime's clock is paced by this window's frame swaps.
Rectangle {
    id: view

    property var runtime: null

    implicitWidth: 480
    implicitHeight: 480
    color: "#191A1B"

    PreviewQuickSceneRoot {
        id: sceneRoot
        anchors.fill: parent
        z: 1
        runtime: view.runtime
    }
}
