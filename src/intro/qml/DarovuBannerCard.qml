import QtQuick
import Vorlane.Compat
import Vorlane.Intro
import "internal"

// The chart's title card in the look of the darovu track-start card: the
// difficulty's frame with the jacket, level badge, title, artist, designer and
// BPM, drawn from a banner template. With `revealStartFrame` 0 or more the card
// builds itself up from that frame (staggered parts and a pop); −1 shows it
// still and complete. Every value is a function of `frame` and the properties.
Item {
    id: card

    property int frame: 0
    property real fps: 30
    property int revealStartFrame: -1
    property url backgroundImage
    property url jacketImage
    property url logoImage: "qrc:/icons/app-original.png"
    property bool cacheStaticImages: true
    property bool cacheDynamicImages: true
    property var trackOverrides: ({})
    property var externalTemplate: null
    property bool fitToContent: false
    property bool backdropBlurEnabled: true
    property bool cardShadowEnabled: false
    property real cardPopStart: 0.95
    property real cardPopPeak: 1.05
    property int cardPopGrowFrames: 8
    property int cardPopSettleFrames: 9

    readonly property var cardTemplate: IntroRules.cardTemplate(externalTemplate, fitToContent)
    readonly property bool transparentBackground: cardTemplate.transparentBackground === true
    readonly property bool animated: revealStartFrame >= 0
    readonly property real devicePixelRatio: Math.max(1, Screen.devicePixelRatio)
    readonly property url effectiveJacket: jacketImage.toString() !== "" ? jacketImage : logoImage
    readonly property url effectiveBackdrop: backgroundImage.toString() !== "" ? backgroundImage : effectiveJacket

    readonly property real nativeWidth: IntroRules.number(cardTemplate, ["card", "nativeWidth"], 420)
    readonly property real nativeHeight: IntroRules.number(cardTemplate, ["card", "nativeHeight"], 636)
    readonly property real cardHeight: IntroRules.number(cardTemplate, ["card", "heightRatio"], 0.78) * height
    readonly property real cardScale: nativeHeight > 0 ? cardHeight / nativeHeight : 1
    readonly property real cardWidth: nativeWidth * cardScale
    readonly property real cardX: (width - cardWidth) / 2
    readonly property real cardY: IntroRules.number(cardTemplate, ["card", "topMargin"], 0.16) * height
    readonly property real popScale: IntroRules.popScale(frame, revealStartFrame, cardPopStart, cardPopPeak,
                                                         cardPopGrowFrames, cardPopSettleFrames)

    readonly property string difficulty: IntroRules.oneLine(trackValue("difficulty"))
    readonly property bool standardMode: IntroRules.oneLine(trackValue("mode")) === "Standard"
    readonly property string levelText: IntroRules.oneLine(trackValue("level"))
    readonly property string levelMode: IntroRules.levelMode(IntroRules.oneLine(trackValue("lvRenderMode")),
                                                             IntroRules.text(cardTemplate, ["lvRenderMode"], ""),
                                                             levelText)
    readonly property bool ellipsisMode: {
        let mode = IntroRules.oneLine(trackValue("stillTextMode"))
        if (mode === "")
            mode = IntroRules.text(cardTemplate, ["stillTextMode"], "shrink")
        return mode === "ellipsis"
    }
    // A font that does not load gives way to the built-in heavy and bold faces.
    readonly property bool displayLoaded: displayFont.status === FontLoader.Ready
    readonly property bool bodyLoaded: bodyFont.status === FontLoader.Ready
    readonly property string displayFamily: displayLoaded ? displayFont.name : IntroRules.builtInFontFamily("display")
    readonly property string bodyFamily: bodyLoaded ? bodyFont.name : IntroRules.builtInFontFamily("body")
    readonly property int displayWeight: displayLoaded ? Font.Normal : IntroRules.builtInFontWeight("display")
    readonly property int bodyWeight: bodyLoaded ? Font.Normal : IntroRules.builtInFontWeight("body")
    readonly property int marqueeHold: IntroRules.number(cardTemplate, ["marquee", "startHoldFrames"], 18)
    readonly property real marqueeSpeed: IntroRules.number(cardTemplate, ["marquee", "scrollPxPerFrame"], 1)
    readonly property real marqueeGap: IntroRules.number(cardTemplate, ["marquee", "loopGapPx"], 48)

    function trackValue(name) {
        return IntroRules.trackValue(trackOverrides, cardTemplate, name)
    }
    function stage(name) {
        return IntroRules.stageOpacity(name, frame, revealStartFrame)
    }
    function layoutRect(name) {
        return IntroRules.rect(cardTemplate, name)
    }
    function templateColor(key, fallback) {
        return IntroRules.color(cardTemplate, ["colors", key], fallback)
    }
    function scrollBegin(stageName) {
        return revealStartFrame + IntroRules.stageEnd(stageName) + marqueeHold
    }
    // A card-native edge on a whole device pixel (x when horizontal, else y).
    function snapped(edge, horizontal) {
        return IntroRules.snappedEdge(edge, horizontal ? cardX : cardY, cardScale, devicePixelRatio)
    }

    implicitWidth: IntroRules.number(cardTemplate, ["canvas", "width"], 1080)
    implicitHeight: IntroRules.number(cardTemplate, ["canvas", "height"], 1080)

    FontLoader {
        id: displayFont
        source: IntroRules.fontUrl(card.cardTemplate, "display")
    }
    FontLoader {
        id: bodyFont
        source: IntroRules.fontUrl(card.cardTemplate, "body")
    }

    component Art: Image {
        smooth: true
        mipmap: true
        asynchronous: false
        cache: card.cacheStaticImages
    }
    component Slot: Item {
        property rect area
        x: area.x
        y: area.y
        width: area.width
        height: area.height
    }

    // The level in text mode, filling its box.
    component LevelText: Text {
        anchors.fill: parent
        text: card.levelText
        textFormat: Text.PlainText
        color: IntroRules.color(card.cardTemplate, ["lvRendered", "fill"], "#FFFFFF")
        style: Text.Outline
        styleColor: IntroRules.levelStroke(card.cardTemplate, card.difficulty)
        font.family: card.displayFamily
        font.weight: card.displayWeight
        font.pixelSize: Math.max(1, Math.round(0.92 * parent.height))
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.max(1, Math.round(0.30 * parent.height))
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignBottom
        leftPadding: 6
        rightPadding: 6
        topPadding: 3
    }

    // Behind the card, only for templates that are not transparent.
    Rectangle {
        anchors.fill: parent
        visible: !card.transparentBackground
        color: "black"
    }
    Image {
        id: backdrop
        objectName: "bannerBackdrop"
        anchors.fill: parent
        visible: !card.transparentBackground
        source: card.transparentBackground ? "" : card.effectiveBackdrop
        fillMode: Image.PreserveAspectCrop
        clip: true
        smooth: true
        mipmap: true
        asynchronous: false
        cache: card.cacheDynamicImages
    }
    ShaderEffectSource {
        id: backdropTexture
        anchors.fill: parent
        visible: false
        sourceItem: backdrop.visible && card.backdropBlurEnabled ? backdrop : null
        hideSource: true
    }
    MultiEffect {
        anchors.fill: parent
        visible: !card.transparentBackground && card.backdropBlurEnabled && backdrop.status === Image.Ready
        source: visible ? backdropTexture : null
        blurEnabled: true
        blur: IntroRules.number(card.cardTemplate, ["background", "blurAmount"], 0.9)
        blurMax: 96
    }
    Rectangle {
        anchors.fill: parent
        visible: !card.transparentBackground
        color: IntroRules.color(card.cardTemplate, ["background", "dimColor"], "#0A0414")
        opacity: IntroRules.number(card.cardTemplate, ["background", "dimOpacity"], 0.55)
    }

    readonly property bool shadowOn: cardShadowEnabled && !transparentBackground

    Item {
        id: cardLayer
        anchors.fill: parent

        Item {
            id: cardBody
            objectName: "bannerCardBody"
            x: card.cardX
            y: card.cardY
            width: card.nativeWidth
            height: card.nativeHeight
            transform: [
                Scale {
                    origin.x: cardBody.width / 2
                    origin.y: cardBody.height / 2
                    xScale: card.popScale
                    yScale: card.popScale
                },
                Scale {
                    xScale: card.cardScale
                    yScale: card.cardScale
                }
            ]

            readonly property rect jacketSlot: card.layoutRect("jacketSlot")
            readonly property rect snappedJacket: {
                const r = jacketSlot
                const left = card.snapped(r.x, true)
                const top = card.snapped(r.y, false)
                return Qt.rect(left, top, card.snapped(r.x + r.width, true) - left,
                               card.snapped(r.y + r.height, false) - top)
            }

            Art {
                objectName: "bannerFrame"
                anchors.fill: parent
                source: IntroRules.difficultyAssetUrl(card.cardTemplate, "frame", card.difficulty)
                opacity: card.stage("frame")
            }

            Slot {
                objectName: "bannerJacketSlot"
                area: cardBody.snappedJacket
                clip: true
                opacity: card.stage("jacket")

                Rectangle {
                    objectName: "bannerJacketPlaceholder"
                    anchors.fill: parent
                    visible: jacket.status !== Image.Ready
                    color: "#1F1F26"
                }
                Image {
                    id: jacket
                    objectName: "bannerJacket"
                    anchors.fill: parent
                    source: card.effectiveJacket
                    fillMode: Image.PreserveAspectCrop
                    smooth: true
                    mipmap: true
                    asynchronous: false
                    cache: card.cacheDynamicImages
                }
            }

            Art {
                objectName: "bannerTab"
                readonly property rect area: card.layoutRect("mbaseTab")
                x: area.x
                y: area.y
                width: area.width
                height: area.height
                source: IntroRules.difficultyAssetUrl(card.cardTemplate, "tab", card.difficulty)
                mirror: card.standardMode
                opacity: card.stage("tab")
            }
            Art {
                objectName: "bannerPlateDeluxe"
                readonly property rect area: card.layoutRect("plateDeluxe")
                x: area.x
                y: area.y
                width: area.width
                height: area.height
                visible: !card.standardMode
                source: IntroRules.assetUrl(card.cardTemplate, IntroRules.text(card.cardTemplate,
                                                                                ["assets", "plateDeluxe"], ""))
                opacity: card.stage("tab")
            }
            Art {
                objectName: "bannerPlateStandard"
                readonly property rect area: card.layoutRect("plateStandard")
                x: area.x
                y: area.y
                width: area.width
                height: area.height
                visible: card.standardMode
                source: IntroRules.assetUrl(card.cardTemplate, IntroRules.text(card.cardTemplate,
                                                                                ["assets", "plateStandard"], ""))
                opacity: card.stage("tab")
            }

            Rectangle {
                objectName: "bannerJacketBorder"
                x: cardBody.snappedJacket.x
                y: cardBody.snappedJacket.y
                width: cardBody.snappedJacket.width
                height: cardBody.snappedJacket.height
                color: "transparent"
                border.color: "black"
                border.width: 2 / card.cardScale
                antialiasing: false
                opacity: card.stage("jacket")
            }

            Item {
                objectName: "bannerLevel"
                anchors.fill: parent
                opacity: card.stage("level")

                Art {
                    objectName: "bannerLevelPill"
                    readonly property rect area: card.layoutRect("lvPill")
                    x: area.x
                    y: area.y
                    width: area.width
                    height: area.height
                    source: IntroRules.difficultyAssetUrl(card.cardTemplate, "lvPill", card.difficulty)
                }

                Repeater {
                    objectName: "bannerLevelCells"
                    model: card.levelMode === "atlas" ? IntroRules.levelRow(card.levelText, card.layoutRect("lvPill"))
                                                      : []
                    delegate: Art {
                        required property var modelData
                        readonly property int cell: modelData.cell
                        x: modelData.x
                        y: modelData.y
                        width: modelData.width
                        height: modelData.height
                        source: IntroRules.atlasUrl(card.cardTemplate, card.difficulty)
                        sourceClipRect: Qt.rect(modelData.sourceX, modelData.sourceY, modelData.sourceWidth,
                                                modelData.sourceHeight)
                    }
                }

                Item {
                    id: levelTextBox
                    readonly property rect area: IntroRules.rectOr(card.cardTemplate, "lvTextArea",
                                                                   Qt.rect(274, 358, 124, 58))
                    x: area.x
                    y: area.y
                    width: area.width
                    height: area.height
                    visible: card.levelMode === "text"

                    LevelText {
                        id: levelShadowSource
                    }
                    MultiEffect {
                        anchors.fill: parent
                        source: levelTextBox.visible ? levelShadowSource : null
                        shadowEnabled: true
                        shadowColor: IntroRules.levelShadow(card.cardTemplate, card.difficulty)
                        shadowBlur: 0.5
                        shadowVerticalOffset: 1
                    }
                    // Drawn again over its shadow at the card's own resolution.
                    LevelText {
                        objectName: "bannerLevelText"
                    }
                }
            }

            BannerTextField {
                objectName: "bannerTitle"
                box: card.layoutRect("titleArea")
                text: IntroRules.oneLine(card.trackValue("title"))
                fontFamily: card.displayFamily
                fontWeight: card.displayWeight
                color: card.templateColor("titleOnDark", "#FFFFFF")
                basePixelSize: Math.round(0.82 * box.height)
                margin: 10
                alignment: Text.AlignHCenter
                animated: card.animated
                frame: card.frame
                scrollBeginFrame: card.scrollBegin("title")
                scrollPixelsPerFrame: card.marqueeSpeed
                loopGap: card.marqueeGap
                ellipsis: card.ellipsisMode
                opacity: card.stage("title")
            }
            BannerTextField {
                objectName: "bannerArtist"
                box: card.layoutRect("artistArea")
                text: IntroRules.oneLine(card.trackValue("artist"))
                fontFamily: card.bodyFamily
                fontWeight: card.bodyWeight
                color: card.templateColor("artistOnDark", "#E8E4F5")
                basePixelSize: Math.round(0.82 * box.height)
                margin: 10
                alignment: Text.AlignHCenter
                animated: card.animated
                frame: card.frame
                scrollBeginFrame: card.scrollBegin("artist")
                scrollPixelsPerFrame: card.marqueeSpeed
                loopGap: card.marqueeGap
                ellipsis: card.ellipsisMode
                opacity: card.stage("artist")
            }

            Item {
                anchors.fill: parent
                opacity: card.stage("bars")

                Repeater {
                    model: ["uiAchievement", "uiRank"]
                    delegate: Rectangle {
                        required property string modelData
                        readonly property rect area: card.layoutRect(modelData)
                        x: area.x
                        y: area.y
                        width: area.width
                        height: area.height
                        radius: 4
                        antialiasing: true
                        color: card.templateColor("placeholderFill", "#DDD9D2")
                    }
                }
            }

            Item {
                objectName: "bannerInfo"
                anchors.fill: parent
                opacity: card.stage("info")

                Repeater {
                    model: ["imgApFcMedal", "imgSyncMedal"]
                    delegate: Rectangle {
                        required property string modelData
                        readonly property rect area: card.layoutRect(modelData)
                        x: area.x + area.width / 2 - 26
                        y: area.y + area.height / 2 - 26
                        width: 52
                        height: 52
                        radius: 26
                        antialiasing: true
                        color: card.templateColor("placeholderFill", "#DDD9D2")
                    }
                }

                Text {
                    objectName: "bannerDesignerLabel"
                    readonly property rect area: card.layoutRect("designerLabel")
                    x: area.x
                    y: area.y
                    width: area.width
                    height: area.height
                    text: "NOTES DESIGNER"
                    textFormat: Text.PlainText
                    color: card.templateColor("labelOnWhite", "#244A78")
                    font.family: card.displayFamily
                    font.weight: Font.Black
                    font.pixelSize: Math.max(1, Math.round(0.62 * area.height))
                    font.letterSpacing: 0.35
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.NoWrap
                }

                BannerTextField {
                    objectName: "bannerDesigner"
                    readonly property string designer: IntroRules.oneLine(card.trackValue("designer"))
                    box: card.layoutRect("designerName")
                    text: designer !== "" ? designer : "\u2014"
                    fontFamily: card.bodyFamily
                    fontWeight: Font.Bold
                    color: card.templateColor("designerOnWhite", "#365B84")
                    basePixelSize: Math.round(1.18 * box.height)
                    margin: 0
                    alignment: Text.AlignLeft
                    animated: card.animated
                    frame: card.frame
                    scrollBeginFrame: card.scrollBegin("info")
                    scrollPixelsPerFrame: card.marqueeSpeed
                    loopGap: card.marqueeGap
                    ellipsis: card.ellipsisMode
                }
                BannerTextField {
                    objectName: "bannerBpm"
                    box: card.layoutRect("bpmText")
                    fitWidth: true
                    text: "BPM " + IntroRules.oneLine(card.trackValue("bpm"))
                    fontFamily: card.bodyFamily
                    fontWeight: Font.Bold
                    color: card.templateColor("bpmOnWhite", "#4F4F4F")
                    basePixelSize: Math.round(1.10 * box.height)
                    margin: 0
                    alignment: Text.AlignLeft
                    animated: card.animated
                    frame: card.frame
                    scrollBeginFrame: card.scrollBegin("info")
                    scrollPixelsPerFrame: card.marqueeSpeed
                    loopGap: card.marqueeGap
                    ellipsis: card.ellipsisMode
                }
            }
        }
    }

    MultiEffect {
        objectName: "bannerCardShadow"
        anchors.fill: cardLayer
        visible: card.shadowOn
        source: card.shadowOn ? cardLayer : null
        shadowEnabled: true
        shadowColor: IntroRules.color(card.cardTemplate, ["cardShadow", "color"], "#99000000")
        shadowBlur: IntroRules.number(card.cardTemplate, ["cardShadow", "blur"], 0.6)
        shadowVerticalOffset: IntroRules.number(card.cardTemplate, ["cardShadow", "offsetY"], 14)
        blurMax: 64
    }
}
