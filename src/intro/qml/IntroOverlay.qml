import QtQuick
import Vorlane.Compat
import Vorlane.Intro

// The opening sequence of a full-range export, 1920 × 1080 on a 60-fps clock:
// a wipe, the chart's banner card on its blurred and textured backdrop, a hard
// cut and a second wipe that opens onto the playfield (classic, 349 frames);
// or, in the PV style, the stage video fading in under the card, held until
// the hard cut (`pvPreviewHoldFrames` + 154 frames). Everything drawn is a
// function of `frame` and the properties; layers at opacity 0 are not drawn.
Item {
    id: overlay

    property int frame: 0
    property real fps: 60
    property url backgroundImage
    property url logoImage: "qrc:/icons/app-original.png"
    property url backdropImage
    property bool backdropBlurEnabled: true
    property bool cardShadowEnabled: false
    property bool pvPreviewMode: false
    property int pvPreviewHoldFrames: 510
    property bool pvPreviewVideoUnderlay: false
    property real pvPreviewBrightness: 1.0
    property bool cardDimmed: false
    property bool stillFrame: false
    property var bannerTrack: ({})
    property var bannerTemplateData: null
    property color backdropColor: "#0A0414"
    property color transitionBaseColor: "#CEA5FC"
    property int bgTexMode: 2
    property real bgTexAmp: 1.5

    readonly property int pvFadeInFrames: 24
    readonly property int pvCardRevealStart: 12
    readonly property url effectiveJacket: backgroundImage.toString() !== "" ? backgroundImage : logoImage
    readonly property url effectiveBackdrop: backdropImage.toString() !== "" ? backdropImage : effectiveJacket

    implicitWidth: 1920
    implicitHeight: 1080
    width: 1920
    height: 1080

    IntroOverlayClock {
        id: clock
        objectName: "introOverlayClock"
        frame: overlay.frame
        pvPreviewMode: overlay.pvPreviewMode
        pvPreviewHoldFrames: overlay.pvPreviewHoldFrames
        pvPreviewVideoUnderlay: overlay.pvPreviewVideoUnderlay
        pvPreviewBrightness: overlay.pvPreviewBrightness
        stillFrame: overlay.stillFrame
        cardDimmed: overlay.cardDimmed
    }

    component Cover: Rectangle {
        anchors.fill: parent
        visible: opacity > 0
    }
    component Fill: Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        clip: true
        smooth: true
        mipmap: true
        asynchronous: false
    }

    Cover {
        objectName: "introBlackBase"
        color: "black"
        opacity: clock.blackBaseOpacity
    }
    Cover {
        objectName: "introBacking"
        color: overlay.transitionBaseColor
        opacity: clock.backingOpacity
    }

    // The blurred backdrop, captured and drawn through the backdrop texture.
    Item {
        id: backdropLayer
        objectName: "introBackdrop"
        anchors.fill: parent
        opacity: clock.cardOpacity
        visible: opacity > 0 && backdropPicture.status === Image.Ready

        Fill {
            id: backdropPicture
            source: overlay.pvPreviewMode ? "" : overlay.effectiveBackdrop
        }
        ShaderEffectSource {
            id: backdropCapture
            anchors.fill: parent
            visible: false
            sourceItem: backdropPicture
            hideSource: true
            live: !overlay.pvPreviewMode
        }
        MultiEffect {
            id: backdropBlur
            anchors.fill: parent
            source: backdropCapture
            blurEnabled: overlay.backdropBlurEnabled
            blur: 1.0
            blurMax: 64
        }
        ShaderEffectSource {
            id: blurredBackdrop
            anchors.fill: parent
            visible: false
            sourceItem: backdropBlur
            hideSource: true
            live: !overlay.pvPreviewMode
        }
        ShaderEffect {
            anchors.fill: parent
            property Item source: blurredBackdrop
            property real time: overlay.frame / Math.max(1, overlay.fps)
            property real amp: overlay.bgTexAmp
            property real mode: overlay.bgTexMode
            fragmentShader: "qrc:/src/intro/shaders/bg_texture.frag.qsb"
        }
    }
    Cover {
        objectName: "introDim"
        color: overlay.backdropColor
        opacity: clock.cardOpacity * 0.45
    }

    Fill {
        objectName: "introPvStill"
        source: overlay.pvPreviewMode && !overlay.pvPreviewVideoUnderlay ? overlay.effectiveBackdrop : ""
        visible: clock.pvHolding && !overlay.pvPreviewVideoUnderlay && status === Image.Ready
    }
    Cover {
        objectName: "introPvBrightness"
        color: "black"
        opacity: clock.pvBrightnessCoverOpacity
    }
    Cover {
        objectName: "introPvFade"
        color: "black"
        opacity: clock.pvFadeCoverOpacity
    }

    Item {
        id: cardLayer
        objectName: "introCardLayer"
        x: (overlay.width - width) / 2
        width: overlay.height
        height: overlay.height
        opacity: clock.bannerOpacity
        visible: opacity > 0

        // The shadow's scale: the card's height in template units.
        readonly property var cardTemplate: card.cardTemplate
        readonly property real shadowScale: height * IntroRules.number(cardTemplate, ["card", "heightRatio"], 0.78)
                                            / Math.max(1, IntroRules.number(cardTemplate, ["card", "nativeHeight"], 636))

        DarovuBannerCard {
            id: card
            objectName: "introBannerCard"
            anchors.fill: parent
            frame: overlay.frame
            fps: overlay.fps
            externalTemplate: overlay.bannerTemplateData
            jacketImage: overlay.backgroundImage
            logoImage: overlay.logoImage
            trackOverrides: overlay.bannerTrack
            revealStartFrame: clock.bannerRevealStart
        }
        MultiEffect {
            objectName: "introCardShadow"
            anchors.fill: card
            visible: overlay.cardShadowEnabled
            source: overlay.cardShadowEnabled ? card : null
            shadowEnabled: true
            shadowColor: IntroRules.color(cardLayer.cardTemplate, ["cardShadow", "color"], "#B8000000")
            shadowBlur: IntroRules.number(cardLayer.cardTemplate, ["cardShadow", "blur"], 0.8)
            shadowScale: IntroRules.number(cardLayer.cardTemplate, ["cardShadow", "scale"], 1.02)
            shadowVerticalOffset: IntroRules.number(cardLayer.cardTemplate, ["cardShadow", "offsetY"], 5.3)
                                  * cardLayer.shadowScale
            blurMax: Math.max(2, Math.round(IntroRules.number(cardLayer.cardTemplate, ["cardShadow", "blurMax"], 48)
                                            * cardLayer.shadowScale))
        }
    }

    DarovuTransition {
        objectName: "introTransition"
        anchors.fill: parent
        assetsRoot: "qrc:/intro/assets"
        frame: overlay.frame
        fps: overlay.fps
        cycleStartFrame: clock.currentCycleStart
        enterTrimFrames: clock.cycleEnterTrimFrames
        cycleSpanFrames: clock.cycleSpanFrames
    }
}
