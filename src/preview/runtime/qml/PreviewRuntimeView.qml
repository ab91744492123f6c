import QtQuick
import Vorlane.Preview

// The preview stage of the runtime: the scene graph stage filled with the
// view's colour (dark unless its user sets another), the heads-up display
// above it and the export's intro overlay on top while the runtime shows it.
// The stage stays visible while hidden by the intro (opacity 0), because the
// runtime's clock is paced by this window's frame swaps.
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
        objectName: "previewStage"
        z: 1
        runtime: view.runtime
        backgroundColor: view.color
        opacity: view.runtime && view.runtime.introHidesChart ? 0 : 1
    }

    PreviewQuickHudLayer {
        objectName: "previewHud"
        anchors.fill: parent
        z: 2
        runtime: view.runtime
        textColor: view.textColor
        shadowColor: view.shadowColor
        opacity: view.runtime && view.runtime.introHidesChart ? 0 : 1
    }

    // The intro overlay, 1920 × 1080, scaled to cover the view and centred.
    Item {
        id: introLayer
        objectName: "previewIntroLayer"
        anchors.fill: parent
        z: 3
        clip: true
        visible: !!view.runtime && view.runtime.introOverlayActive === true

        function copyData() {
            const overlay = introLoader.item
            const runtime = view.runtime
            if (!overlay || !runtime)
                return
            overlay.bannerTrack = runtime.introBannerTrack
            overlay.bannerTemplateData = runtime.introBannerTemplate
            overlay.backgroundImage = runtime.introBackgroundImage
            overlay.logoImage = runtime.introLogoImage
            const style = runtime.introBannerStyle || {}
            for (const key in style) {
                if (key in overlay)
                    overlay[key] = style[key]
            }
        }

        function copyState() {
            const overlay = introLoader.item
            const runtime = view.runtime
            if (!overlay || !runtime)
                return
            overlay.stillFrame = runtime.introStillFrame
            overlay.frame = runtime.introOverlayFrame
        }

        Loader {
            id: introLoader
            objectName: "previewIntroLoader"
            active: introLayer.visible
            source: "qrc:/intro/qml/IntroOverlay.qml"
            x: (introLayer.width - width) / 2
            y: (introLayer.height - height) / 2
            width: 1920
            height: 1080
            scale: Math.max(introLayer.width / 1920, introLayer.height / 1080)
            onLoaded: {
                introLayer.copyData()
                introLayer.copyState()
            }
        }

        Connections {
            target: view.runtime
            ignoreUnknownSignals: true
            function onIntroOverlayDataChanged() { introLayer.copyData() }
            function onIntroOverlayStateChanged() { introLayer.copyState() }
        }
    }
}
