import QtQuick
import QtQuick.Shapes
import Vorlane.Compat
import Vorlane.Intro
import Vorlane.Preview

// A cover drawn from its layers: the background (jacket, custom picture or
// nothing; blurred or crisp; dimmed) under the card, chart frames, images and
// texts of the layout model. Every place, size and effect follows the canvas
// size, so the editor's small canvas and the full-size export draw the same
// picture. With `editable` the scene also selects, moves, scales and turns
// layers; the chrome and the handlers exist only then. No animations and
// synchronous images: one grab after loading shows the final state.
Item {
    id: canvas

    property var coverLayout: null
    property var coverTemplate: ({})
    property var trackOverrides: ({})
    property url jacketImage
    property url backgroundImage
    property int backgroundMode: 0
    property bool blurEnabled: true
    property real coverBgBrightness: 0.45
    property bool cardShadowEnabled: false
    property bool chartFrameBgEnabled: false
    property real chartFrameBgTransparency: 0.5
    property real chartFrameBgBrightness: 0.8
    property real chartFrameDiskDiameter: 0.0
    property string activeChartFrameKey: ""
    property url chartFramePvSource
    property bool chartFramePlaying: false
    property real activeChartFrameSeconds: 0
    property string selectedKey: ""
    property bool editable: true
    property var selectionBinder: null
    property var layerSelectionCallback: null
    property var chartSceneBinder: null

    readonly property bool liveChartSceneBound: !!chartSceneBinder && chartSceneBinder.liveChartSceneBound === true
    readonly property bool transparentBg: backgroundMode === 2
    readonly property real blurReferenceHeight: 1080
    property int layerPreviewRevision: 0
    // The content item of each layer delegate by layer key, kept by the
    // repeater's signals: every row of the layer list looks its item up on each
    // revision, and a scan of the delegates there would make loading a layout
    // cost the square of its layers. No prototype, so a key such as
    // "constructor" finds nothing but its own layer.
    readonly property var previewItems: Object.create(null)

    readonly property var layers: coverLayout ? coverLayout.layers : []
    readonly property real cardAspect: CoverCanvas.cardAspect(coverTemplate)
    readonly property bool hasCard: !!coverTemplate && coverTemplate.card !== undefined
    readonly property url backdropSource: backgroundMode === 1 ? backgroundImage
                                          : backgroundMode === 0 ? jacketImage : ""
    readonly property url frameBackgroundImage: backgroundMode === 1 ? backgroundImage : jacketImage
    readonly property real effectScale: height / blurReferenceHeight

    readonly property int selectedIndex: {
        if (!coverLayout || selectedKey === "")
            return -1
        for (let i = 0; i < layers.length; ++i) {
            if (layers[i].key === selectedKey)
                return i
        }
        return -1
    }
    readonly property var selectedLayer: selectedIndex >= 0 ? layers[selectedIndex] : null
    property real guideX: -1
    property real guideY: -1

    // The move gesture's state.
    property var pressLayer: null
    property var dragLayer: null
    property real dragStartNx: 0.5
    property real dragStartNy: 0.5
    property point dragStartPointer: Qt.point(0, 0)

    clip: true

    function clamp01(value) {
        return Math.max(0, Math.min(1, value))
    }
    function templateNumber(path, fallback) {
        return IntroRules.number(coverTemplate, path, fallback)
    }
    function boxOf(layer) {
        if (!layer)
            return Qt.size(0.85 * height, 0.85 * height)
        return CoverCanvas.boxSize(layer.kind, layer.sizeFraction, layer.contentAspect, height, cardAspect)
    }
    function layerPreviewItem(key, revision) {
        const item = previewItems[key]
        return item !== undefined ? item : null
    }
    function selectAt(point) {
        const hit = CoverCanvas.hitTest(layers, point, Qt.size(width, height), cardAspect, selectedKey, editable)
        pressLayer = hit.drag
        const key = hit.top
        if (key === "")
            return
        if (typeof layerSelectionCallback === "function")
            layerSelectionCallback(key)
        if (selectionBinder)
            selectionBinder.selectLayerKey(key)
        else if (chartSceneBinder)
            chartSceneBinder.selectLayerKey(key)
    }
    function commitGeometry() {
        if (selectionBinder && typeof selectionBinder.commitActiveLayerGeometry === "function")
            selectionBinder.commitActiveLayerGeometry()
    }
    function clearGuides() {
        guideX = -1
        guideY = -1
    }

    // Background.
    Rectangle {
        anchors.fill: parent
        color: "black"
        visible: !canvas.transparentBg
    }
    Image {
        id: backdrop
        objectName: "coverBackdrop"
        readonly property bool shown: !canvas.transparentBg && canvas.backdropSource.toString() !== ""
                                      && status === Image.Ready
        anchors.fill: parent
        source: canvas.transparentBg ? "" : canvas.backdropSource
        sourceSize: canvas.width > 1 && canvas.height > 1
                    ? Qt.size(Math.ceil(canvas.width), Math.ceil(canvas.height)) : undefined
        fillMode: Image.PreserveAspectCrop
        asynchronous: false
        cache: false
        smooth: true
        mipmap: true
        visible: shown && !canvas.blurEnabled
    }
    MultiEffect {
        objectName: "coverBackdropBlur"
        anchors.fill: parent
        source: backdrop
        visible: backdrop.shown && canvas.blurEnabled
        blurEnabled: true
        blur: canvas.templateNumber(["background", "blurAmount"], 0.9)
        blurMax: Math.max(2, Math.round(96 * canvas.height / canvas.blurReferenceHeight))
    }
    Rectangle {
        objectName: "coverDim"
        anchors.fill: parent
        visible: !canvas.transparentBg
        color: IntroRules.color(canvas.coverTemplate, ["background", "dimColor"], "#0A0414")
        opacity: canvas.clamp01(1 - canvas.coverBgBrightness)
    }

    // Layers.
    Repeater {
        id: layerRepeater
        model: canvas.layers
        onItemAdded: function(index, item) {
            item.previewKey = String(item.coverLayer.key)
            canvas.previewItems[item.previewKey] = item.contentItem
            canvas.layerPreviewRevision += 1
        }
        onItemRemoved: function(index, item) {
            if (canvas.previewItems[item.previewKey] === item.contentItem)
                delete canvas.previewItems[item.previewKey]
            canvas.layerPreviewRevision += 1
        }

        delegate: Item {
            id: layerItem

            required property var modelData
            readonly property var coverLayer: modelData
            readonly property string kind: coverLayer.kind
            readonly property size box: CoverCanvas.boxSize(kind, coverLayer.sizeFraction, coverLayer.contentAspect,
                                                             canvas.height, canvas.cardAspect)
            readonly property alias contentItem: content
            // The key the delegate is listed under in previewItems.
            property string previewKey: ""

            objectName: "coverLayer_" + coverLayer.key
            x: coverLayer.nx * canvas.width - box.width / 2
            y: coverLayer.ny * canvas.height - box.height / 2
            width: box.width
            height: box.height
            z: coverLayer.z
            rotation: coverLayer.rotation
            visible: coverLayer.visible
            opacity: kind === "chartFrame" ? 1 : coverLayer.opacity

            Item {
                id: content
                anchors.fill: parent

                Loader {
                    anchors.fill: parent
                    active: layerItem.kind === "card" && canvas.hasCard
                    sourceComponent: cardComponent
                    property var coverLayer: layerItem.coverLayer
                }
                Loader {
                    anchors.fill: parent
                    active: layerItem.kind === "chartFrame"
                    sourceComponent: chartFrameComponent
                    property var coverLayer: layerItem.coverLayer
                }
                Loader {
                    anchors.fill: parent
                    active: layerItem.kind === "image"
                    sourceComponent: imageComponent
                    property var coverLayer: layerItem.coverLayer
                }
                Loader {
                    anchors.fill: parent
                    active: layerItem.kind === "text"
                    sourceComponent: textComponent
                    property var coverLayer: layerItem.coverLayer
                }
            }
        }
    }

    Component {
        id: cardComponent

        Item {
            id: cardLayer
            readonly property real contentHeight: canvas.templateNumber(["card", "nativeHeight"], 636)
                                                  - canvas.templateNumber(["layout", "mbaseTab", "y"], -54)
            readonly property real boxRatio: contentHeight > 0 ? height / contentHeight : 1

            // A live copy of the card feeds the shadow behind it, so that the card
            // itself is never resampled.
            ShaderEffectSource {
                id: cardCopy
                width: card.width
                height: card.height
                sourceItem: canvas.cardShadowEnabled ? card : null
                live: true
                hideSource: false
                visible: canvas.cardShadowEnabled
            }
            MultiEffect {
                objectName: "coverCardShadow"
                anchors.fill: card
                source: cardCopy
                visible: canvas.cardShadowEnabled
                shadowEnabled: canvas.cardShadowEnabled
                autoPaddingEnabled: true
                shadowColor: IntroRules.color(canvas.coverTemplate, ["cardShadow", "color"], "#B8000000")
                shadowBlur: canvas.templateNumber(["cardShadow", "blur"], 0.8)
                blurMax: Math.max(2, Math.round(canvas.templateNumber(["cardShadow", "blurMax"], 48)
                                                * cardLayer.boxRatio))
                shadowScale: canvas.templateNumber(["cardShadow", "scale"], 1.02)
                shadowHorizontalOffset: 0
                shadowVerticalOffset: canvas.templateNumber(["cardShadow", "offsetY"], 5.3) * cardLayer.boxRatio
            }
            DarovuBannerCard {
                id: card
                objectName: "coverCard"
                anchors.fill: parent
                externalTemplate: canvas.coverTemplate
                fitToContent: true
                trackOverrides: canvas.trackOverrides
                jacketImage: canvas.jacketImage
                revealStartFrame: -1
                frame: 0
                cacheStaticImages: true
                cacheDynamicImages: false
            }
        }
    }

    Component {
        id: chartFrameComponent

        Item {
            id: frame
            readonly property var coverLayer: parent ? parent.coverLayer : null
            readonly property string key: coverLayer ? coverLayer.key : ""
            readonly property bool active: canvas.editable && key !== "" && key === canvas.activeChartFrameKey
            readonly property string mode: {
                const own = coverLayer ? coverLayer.frameBgMode : undefined
                if (own !== undefined && own !== null && own !== "")
                    return own
                const enabled = coverLayer && coverLayer.frameBgEnabled !== undefined ? coverLayer.frameBgEnabled
                                                                                      : canvas.chartFrameBgEnabled
                return enabled ? "image" : "transparent"
            }
            readonly property real brightness: canvas.clamp01(coverLayer && coverLayer.frameBgBrightness !== undefined
                                                              ? coverLayer.frameBgBrightness
                                                              : canvas.chartFrameBgBrightness)
            readonly property real transparency: canvas.clamp01(
                coverLayer && coverLayer.frameBgTransparency !== undefined ? coverLayer.frameBgTransparency
                                                                           : canvas.chartFrameBgTransparency)
            readonly property real chartOpacity: coverLayer && coverLayer.opacity !== undefined ? coverLayer.opacity : 1
            readonly property real diameter: Math.max(0, canvas.chartFrameDiskDiameter) * width
            readonly property bool pvMode: mode === "pv" || mode === "pvFit"
            readonly property int pvRevision: coverLayer ? coverLayer.pvFrameRevision : -1
            readonly property int stillRevision: coverLayer ? coverLayer.imageRevision : -1
            readonly property bool playerWanted: active && pvMode && canvas.chartFramePvSource.toString() !== ""
            readonly property url mediaSource: {
                if (mode === "image")
                    return canvas.frameBackgroundImage
                if (pvMode && pvRevision >= 0)
                    return "image://coverchart/pv/" + key + "?r=" + pvRevision
                return ""
            }
            readonly property bool diskShown: diameter > 0 && (mode === "image" || pvMode)
                                              && (mediaSource.toString() !== "" || playerWanted)
            // The media's aspect, 16:9 until its size is known.
            readonly property real mediaAspect: media.implicitWidth > 0 && media.implicitHeight > 0
                                                ? media.implicitWidth / media.implicitHeight : 16 / 9

            // The disk's media, drawn only through the circle below.
            Item {
                id: diskMedia
                anchors.fill: parent
                visible: frame.diskShown

                Rectangle {
                    anchors.fill: parent
                    color: "black"
                    visible: frame.mode === "pvFit"
                }
                Image {
                    id: media
                    anchors.centerIn: parent
                    readonly property bool fits: frame.mode === "pvFit"
                    readonly property bool wide: frame.mediaAspect >= 1
                    width: fits === wide ? parent.width : parent.height * frame.mediaAspect
                    height: fits === wide ? parent.width / frame.mediaAspect : parent.height
                    source: frame.diskShown ? frame.mediaSource : ""
                    fillMode: Image.Stretch
                    asynchronous: false
                    cache: false
                    smooth: true
                    mipmap: true
                }
                Loader {
                    objectName: "coverPvVideoLoader"
                    anchors.fill: media
                    active: frame.playerWanted
                    source: "CoverPvVideo.qml"
                    onLoaded: {
                        item.source = Qt.binding(() => canvas.chartFramePvSource)
                        item.seconds = Qt.binding(() => canvas.activeChartFrameSeconds)
                        item.playing = Qt.binding(() => canvas.chartFramePlaying)
                        item.stillRevision = Qt.binding(() => frame.pvRevision)
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    color: "black"
                    opacity: 1 - frame.brightness
                }
            }
            ShaderEffectSource {
                id: diskTexture
                visible: false
                sourceItem: frame.diskShown ? diskMedia : null
                hideSource: true
                sourceRect: Qt.rect((frame.width - frame.diameter) / 2, (frame.height - frame.diameter) / 2,
                                    frame.diameter, frame.diameter)
                smooth: true
            }
            CircleMask {
                objectName: "coverFrameDisk"
                anchors.centerIn: parent
                width: frame.diameter
                height: frame.diameter
                source: frame.diskShown ? diskTexture : null
                thresholdMin: 0.5
            }
            Rectangle {
                objectName: "coverFrameTransparentDisk"
                anchors.centerIn: parent
                width: frame.diameter
                height: frame.diameter
                radius: frame.diameter / 2
                color: "black"
                antialiasing: true
                opacity: 1 - frame.transparency
                visible: frame.mode === "transparent" && frame.diameter > 0 && frame.transparency < 1
            }

            // The live stage on the active frame while editing.
            Loader {
                id: liveScene
                objectName: "coverLiveScene"
                anchors.fill: parent
                opacity: frame.chartOpacity
                active: frame.active && !!canvas.chartSceneBinder && !!frame.coverLayer && frame.coverLayer.visible
                sourceComponent: PreviewQuickSceneRoot {
                    enabled: false
                    clip: true
                }

                property var boundItem: null
                property var boundBinder: null

                function syncBinding() {
                    const current = item
                    const binder = canvas.chartSceneBinder
                    if (current === boundItem && binder === boundBinder)
                        return
                    if (boundItem && boundBinder)
                        boundBinder.unbindLiveChartScene(boundItem)
                    boundItem = current
                    boundBinder = binder
                    if (current && binder)
                        binder.bindLiveChartScene(current)
                }
                onItemChanged: syncBinding()
                Connections {
                    target: canvas
                    function onChartSceneBinderChanged() { liveScene.syncBinding() }
                }
            }
            Image {
                objectName: "coverFrameStill"
                anchors.fill: parent
                opacity: frame.chartOpacity
                visible: source.toString() !== ""
                source: frame.stillRevision >= 0 && !(frame.active && canvas.liveChartSceneBound)
                        ? "image://coverchart/" + frame.key + "?r=" + frame.stillRevision : ""
                fillMode: Image.PreserveAspectFit
                asynchronous: false
                cache: false
                smooth: true
                mipmap: true
            }
        }
    }

    Component {
        id: imageComponent

        Image {
            readonly property var coverLayer: parent ? parent.coverLayer : null
            objectName: "coverImage"
            source: coverLayer ? coverLayer.imageSource : ""
            sourceSize: Qt.size(Math.max(1, Math.ceil(width)), Math.max(1, Math.ceil(height)))
            fillMode: Image.PreserveAspectFit
            asynchronous: false
            cache: false
            smooth: true
            mipmap: true
            antialiasing: !!coverLayer && coverLayer.rotation !== 0
        }
    }

    Component {
        id: textComponent

        Item {
            id: textLayer
            readonly property var coverLayer: parent ? parent.coverLayer : null
            readonly property string text: coverLayer ? coverLayer.text : ""
            readonly property bool ownFont: textFont.status === FontLoader.Ready
            readonly property string family: ownFont ? textFont.name : CoverCanvas.defaultTextFamily()
            readonly property bool bold: !!coverLayer && coverLayer.textBold
            // The built-in display face is heavy already; a layer's own font takes the bold switch.
            readonly property int weight: ownFont ? (bold ? Font.Bold : Font.Normal) : CoverCanvas.defaultTextWeight()
            readonly property real strokeWidth: coverLayer && coverLayer.textStrokeEnabled
                                                ? coverLayer.textStrokeWidth * canvas.effectScale : 0
            readonly property bool strokeOn: strokeWidth > 0
            readonly property bool shadowWanted: !!coverLayer && coverLayer.textShadowEnabled
            readonly property real shadowBlur: shadowWanted ? Math.max(0, coverLayer.textShadowBlur * canvas.effectScale) : 0
            readonly property real shadowX: shadowWanted ? coverLayer.textShadowOffsetX * canvas.effectScale : 0
            readonly property real shadowY: shadowWanted ? coverLayer.textShadowOffsetY * canvas.effectScale : 0
            readonly property bool shadowOn: shadowWanted && GraphicsInfo.api !== GraphicsInfo.Software
            readonly property int margin: Math.ceil(Math.max(0, strokeWidth) + 2 * shadowBlur
                                                    + Math.max(Math.abs(shadowX), Math.abs(shadowY)) + 2)

            function writeAspect() {
                if (coverLayer && probe.contentWidth > 0.5 && probe.contentHeight > 0.5)
                    coverLayer.contentAspect = probe.contentWidth / probe.contentHeight
            }

            FontLoader {
                id: textFont
                source: CoverCanvas.textFont(textLayer.coverLayer ? textLayer.coverLayer.fontSource : "")
            }
            Text {
                id: probe
                visible: false
                text: textLayer.text
                font.family: textLayer.family
                font.weight: textLayer.weight
                font.pixelSize: 100
                wrapMode: Text.NoWrap
                onContentWidthChanged: textLayer.writeAspect()
                onContentHeightChanged: textLayer.writeAspect()
                Component.onCompleted: textLayer.writeAspect()
            }

            Item {
                id: textBody
                objectName: "coverTextBody"
                x: -textLayer.margin
                y: -textLayer.margin
                width: textLayer.width + 2 * textLayer.margin
                height: textLayer.height + 2 * textLayer.margin

                Shape {
                    objectName: "coverTextOutline"
                    anchors.fill: parent
                    visible: textLayer.strokeOn && textLayer.text !== ""
                    layer.enabled: visible
                    layer.samples: 4
                    ShapePath {
                        fillColor: textLayer.coverLayer && textLayer.coverLayer.textStrokeColor !== ""
                                   ? textLayer.coverLayer.textStrokeColor : "#000000"
                        strokeColor: fillColor
                        strokeWidth: 2 * textLayer.strokeWidth
                        joinStyle: ShapePath.RoundJoin
                        fillRule: ShapePath.WindingFill
                        PathText {
                            x: visibleText.x + (visibleText.width - visibleText.contentWidth) / 2
                            y: visibleText.y + visibleText.baselineOffset
                               + (canvas.coverLayout ? canvas.coverLayout.textPathTop(visibleText.text, visibleText.font,
                                                                                      visibleText.fontInfo.pixelSize)
                                                     : 0)
                            text: visibleText.text
                            font.family: visibleText.font.family
                            font.weight: visibleText.font.weight
                            font.pixelSize: visibleText.fontInfo.pixelSize
                        }
                    }
                }
                Text {
                    id: visibleText
                    objectName: "coverText"
                    x: textLayer.margin
                    y: textLayer.margin
                    width: textLayer.width
                    height: textLayer.height
                    text: textLayer.text
                    color: textLayer.coverLayer && textLayer.coverLayer.textColor !== ""
                           ? textLayer.coverLayer.textColor : "#FFFFFF"
                    font.family: textLayer.family
                    font.weight: textLayer.weight
                    font.pixelSize: Math.max(1, Math.round(textLayer.height))
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 1
                    wrapMode: Text.NoWrap
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            MultiEffect {
                objectName: "coverTextShadow"
                x: textBody.x
                y: textBody.y
                width: textBody.width
                height: textBody.height
                visible: textLayer.shadowOn
                source: textLayer.shadowOn ? textBody : null
                shadowEnabled: textLayer.shadowOn
                autoPaddingEnabled: true
                shadowColor: textLayer.coverLayer && textLayer.coverLayer.textShadowColor !== ""
                             ? textLayer.coverLayer.textShadowColor : "#000000"
                shadowOpacity: textLayer.coverLayer && textLayer.coverLayer.textShadowOpacity !== undefined
                               ? textLayer.coverLayer.textShadowOpacity : 0.65
                shadowBlur: textLayer.shadowBlur > 0 ? 1.0 : 0
                blurMax: Math.max(1, Math.ceil(textLayer.shadowBlur))
                shadowHorizontalOffset: textLayer.shadowX
                shadowVerticalOffset: textLayer.shadowY
            }
        }
    }

    // Editing: selection on press, the move, and the chrome with its handles.
    TapHandler {
        enabled: canvas.editable
        onPressedChanged: {
            if (pressed)
                canvas.selectAt(point.pressPosition)
        }
    }
    DragHandler {
        id: moveHandler
        target: null
        enabled: canvas.editable
        grabPermissions: PointerHandler.CanTakeOverFromAnything | PointerHandler.ApprovesTakeOverByAnything
                         | PointerHandler.ApprovesCancellation
        // The layer moves by the whole distance from the press: the event that
        // passes the threshold may be far from it when the pointer moves fast.
        function follow() {
            const proposed = Qt.point(canvas.dragStartNx * canvas.width + centroid.position.x - canvas.dragStartPointer.x,
                                      canvas.dragStartNy * canvas.height + centroid.position.y - canvas.dragStartPointer.y)
            const moved = CoverCanvas.moveCentre(canvas.dragLayer, proposed, Qt.size(canvas.width, canvas.height),
                                                 canvas.cardAspect)
            canvas.dragLayer.nx = moved.x / canvas.width
            canvas.dragLayer.ny = moved.y / canvas.height
            canvas.guideX = moved.guideX
            canvas.guideY = moved.guideY
        }
        onActiveChanged: {
            if (active) {
                canvas.dragLayer = canvas.pressLayer
                if (!canvas.dragLayer)
                    return
                canvas.dragStartNx = canvas.dragLayer.nx
                canvas.dragStartNy = canvas.dragLayer.ny
                canvas.dragStartPointer = centroid.pressPosition
                follow()
                return
            }
            const moved = !!canvas.dragLayer
            canvas.dragLayer = null
            canvas.clearGuides()
            if (moved)
                canvas.commitGeometry()
        }
        onCentroidChanged: {
            if (active && canvas.dragLayer)
                follow()
        }
    }

    // The selected layer's box, for the chrome.
    readonly property size selectedBox: selectedLayer ? CoverCanvas.boxSize(selectedLayer.kind, selectedLayer.sizeFraction,
                                                                            selectedLayer.contentAspect, height, cardAspect)
                                                      : Qt.size(0, 0)
    readonly property point selectedCentre: selectedLayer ? Qt.point(selectedLayer.nx * width, selectedLayer.ny * height)
                                                          : Qt.point(0, 0)
    readonly property real selectedRotation: selectedLayer ? selectedLayer.rotation : 0
    readonly property bool outlineShown: editable && !!selectedLayer && selectedLayer.visible
    readonly property bool handlesShown: outlineShown && !selectedLayer.locked
    readonly property var rotateHandlePlace: CoverCanvas.rotateHandle(selectedBox, selectedCentre, selectedRotation,
                                                                      Qt.size(width, height))

    component LayerFrame: Item {
        x: canvas.selectedCentre.x - width / 2
        y: canvas.selectedCentre.y - height / 2
        width: canvas.selectedBox.width
        height: canvas.selectedBox.height
        rotation: canvas.selectedRotation
    }

    Loader {
        z: 9000
        active: canvas.editable
        sourceComponent: LayerFrame {
            objectName: "coverSelectionOutline"
            visible: canvas.outlineShown
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.width: 2
                border.color: "#3DA9FC"
                antialiasing: true
            }
            Rectangle {
                objectName: "coverRotateStem"
                x: parent.width / 2 - 1
                y: -30
                width: 2
                height: 30
                color: "#3DA9FC"
                visible: canvas.handlesShown && canvas.rotateHandlePlace.outside
            }
        }
    }

    Loader {
        z: 9001
        active: canvas.editable
        sourceComponent: LayerFrame {
            visible: canvas.handlesShown

            Item {
                id: scaleHandle
                objectName: "coverScaleHandle"
                readonly property real side: CoverCanvas.scaleHandleHit(canvas.height)
                x: parent.width - side / 2
                y: parent.height - side / 2
                width: side
                height: side
                property point startPointer: Qt.point(0, 0)
                property real startHeight: 0

                Rectangle {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    radius: 4
                    color: "#3DA9FC"
                    border.color: "white"
                    border.width: 2
                }
                DragHandler {
                    target: null
                    enabled: canvas.handlesShown
                    grabPermissions: PointerHandler.CanTakeOverFromAnything | PointerHandler.ApprovesCancellation
                    // The size follows the whole distance from the press, already at
                    // the event that passes the drag threshold.
                    function follow() {
                        const layer = canvas.selectedLayer
                        if (!layer)
                            return
                        const now = canvas.mapFromItem(null, centroid.scenePosition)
                        const delta = Qt.point(now.x - scaleHandle.startPointer.x, now.y - scaleHandle.startPointer.y)
                        layer.sizeFraction = CoverCanvas.scaledBoxHeight(scaleHandle.startHeight, delta, layer.rotation,
                                                                         canvas.height) / canvas.height
                    }
                    onActiveChanged: {
                        const layer = canvas.selectedLayer
                        if (active) {
                            scaleHandle.startPointer = canvas.mapFromItem(null, centroid.scenePressPosition)
                            scaleHandle.startHeight = layer ? layer.sizeFraction * canvas.height : 0
                            follow()
                            return
                        }
                        canvas.clearGuides()
                        canvas.commitGeometry()
                    }
                    onCentroidChanged: {
                        if (active)
                            follow()
                    }
                }
            }

            Item {
                id: rotateHandle
                objectName: "coverRotateHandle"
                x: parent.width / 2 + canvas.rotateHandlePlace.x - width / 2
                y: parent.height / 2 + canvas.rotateHandlePlace.y - height / 2
                width: 32
                height: 32
                property real startBearing: 0
                property real lastBearing: 0
                property real turned: 0
                property real startRotation: 0

                Rectangle {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                    radius: 8
                    color: "#3DA9FC"
                    border.color: "white"
                    border.width: 2
                }
                DragHandler {
                    target: null
                    enabled: canvas.handlesShown
                    grabPermissions: PointerHandler.CanTakeOverFromAnything | PointerHandler.ApprovesCancellation
                    function bearingAt(scenePoint) {
                        return CoverCanvas.bearing(canvas.selectedCentre, canvas.mapFromItem(null, scenePoint))
                    }
                    // The turn counts from the press, already at the event that
                    // passes the drag threshold.
                    function follow() {
                        const layer = canvas.selectedLayer
                        if (!layer)
                            return
                        // Unwrapped across ±180°, so that a full turn gives more than 360.
                        const bearing = bearingAt(centroid.scenePosition)
                        let step = bearing - rotateHandle.lastBearing
                        if (step > 180)
                            step -= 360
                        else if (step < -180)
                            step += 360
                        rotateHandle.lastBearing = bearing
                        rotateHandle.turned += step
                        layer.rotation = CoverCanvas.snapRotation(rotateHandle.startRotation + rotateHandle.turned)
                    }
                    onActiveChanged: {
                        const layer = canvas.selectedLayer
                        if (active) {
                            rotateHandle.startBearing = bearingAt(centroid.scenePressPosition)
                            rotateHandle.lastBearing = rotateHandle.startBearing
                            rotateHandle.turned = 0
                            rotateHandle.startRotation = layer ? layer.rotation : 0
                            follow()
                            return
                        }
                        canvas.commitGeometry()
                    }
                    onCentroidChanged: {
                        if (active)
                            follow()
                    }
                }
            }
        }
    }

    Loader {
        z: 9500
        active: canvas.editable
        sourceComponent: Item {
            width: canvas.width
            height: canvas.height
            Rectangle {
                objectName: "coverGuideX"
                x: Math.min(canvas.guideX, canvas.width - 1)
                width: 1
                height: canvas.height
                color: "#FF4081"
                visible: canvas.guideX >= 0
            }
            Rectangle {
                objectName: "coverGuideY"
                y: Math.min(canvas.guideY, canvas.height - 1)
                width: canvas.width
                height: 1
                color: "#FF4081"
                visible: canvas.guideY >= 0
            }
        }
    }
}
