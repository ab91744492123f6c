import QtQuick

// The blur, mask and shadow parts of newer Qt Quick Effects' MultiEffect: a
// two-pass Gaussian over the source's own texture size, then the result drawn
// at this item's size, cut by the mask's alpha. Without a shadow, `source` and
// `maskSource` must be texture providers (an Image, a ShaderEffectSource or a
// layered item) and the blur ends at the bounds. With `shadowEnabled` the
// source may be any item: it is captured with a margin (`autoPaddingEnabled`)
// wide enough for the shadow's blur, offset and scale, and the output reaches
// over that margin; the shadow is the source's alpha blurred by
// `shadowBlur` × `blurMax`, tinted, scaled about the centre and offset, under
// the source. The mask does not apply to the shadow.
// Our own addition: without a mask, `clipRect` (item units) and `clipRadius`
// cut the result to a rounded rectangle without a mask texture.
Item {
    id: effect

    property Item source: null
    property bool autoPaddingEnabled: true
    property bool blurEnabled: false
    property real blur: 0
    property int blurMax: 32
    property bool maskEnabled: false
    property Item maskSource: null
    property real maskThresholdMin: 0
    property real maskSpreadAtMin: 0
    property rect clipRect: Qt.rect(0, 0, 0, 0)
    property real clipRadius: 0
    property bool shadowEnabled: false
    property color shadowColor: "black"
    property real shadowOpacity: 1
    property real shadowBlur: 1
    property real shadowScale: 1
    property real shadowHorizontalOffset: 0
    property real shadowVerticalOffset: 0

    // Blur radius in texels of the source.
    readonly property real blurRadius: blurEnabled ? Math.max(0, Math.min(1, blur)) * blurMax : 0
    readonly property real shadowBlurRadius: Math.max(0, Math.min(1, shadowBlur)) * blurMax
    readonly property bool shadowOn: shadowEnabled && !!source
    // The margin of the shadow's capture, in item units.
    readonly property int padding: {
        if (!shadowOn || !autoPaddingEnabled)
            return 0
        const grow = Math.max(0, shadowScale - 1) * Math.max(source.width, source.height) / 2
        return Math.ceil(shadowBlurRadius + Math.max(Math.abs(shadowHorizontalOffset),
                                                     Math.abs(shadowVerticalOffset)) + grow)
    }
    // What the blur passes read: the padded capture with a shadow, else the source.
    readonly property Item blurInput: shadowOn ? paddedCapture : source
    readonly property int passWidth: blurInput ? Math.max(1, Math.ceil(blurInput.width)) : 1
    readonly property int passHeight: blurInput ? Math.max(1, Math.ceil(blurInput.height)) : 1

    ShaderEffectSource {
        id: paddedCapture
        visible: false
        width: effect.source ? effect.source.width + 2 * effect.padding : 0
        height: effect.source ? effect.source.height + 2 * effect.padding : 0
        sourceItem: effect.shadowOn ? effect.source : null
        sourceRect: effect.source ? Qt.rect(-effect.padding, -effect.padding, width, height) : Qt.rect(0, 0, 0, 0)
        hideSource: true
        smooth: true
    }

    component BlurPass: ShaderEffect {
        property Item source
        property vector2d direction
        property real radius
        width: effect.passWidth
        height: effect.passHeight
        fragmentShader: "qrc:/vorlane/compat/shaders/gaussian.frag.qsb"
    }
    component PassTexture: ShaderEffectSource {
        visible: false
        hideSource: true
        smooth: true
        textureSize: Qt.size(effect.passWidth, effect.passHeight)
    }

    BlurPass {
        id: horizontalPass
        visible: effect.blurRadius > 0
        source: effect.blurInput
        direction: Qt.vector2d(1 / effect.passWidth, 0)
        radius: effect.blurRadius
    }
    PassTexture {
        id: horizontalTexture
        sourceItem: horizontalPass.visible ? horizontalPass : null
    }
    BlurPass {
        id: verticalPass
        visible: horizontalPass.visible
        source: horizontalTexture
        direction: Qt.vector2d(0, 1 / effect.passHeight)
        radius: effect.blurRadius
    }
    PassTexture {
        id: verticalTexture
        sourceItem: verticalPass.visible ? verticalPass : null
    }
    ShaderEffectSource {
        id: maskTexture
        visible: false
        sourceItem: effect.maskEnabled ? effect.maskSource : null
        hideSource: false
        smooth: true
    }

    BlurPass {
        id: shadowHorizontalPass
        visible: effect.shadowOn && effect.shadowBlurRadius > 0
        source: paddedCapture
        direction: Qt.vector2d(1 / effect.passWidth, 0)
        radius: effect.shadowBlurRadius
    }
    PassTexture {
        id: shadowHorizontalTexture
        sourceItem: shadowHorizontalPass.visible ? shadowHorizontalPass : null
    }
    BlurPass {
        id: shadowVerticalPass
        visible: shadowHorizontalPass.visible
        source: shadowHorizontalTexture
        direction: Qt.vector2d(0, 1 / effect.passHeight)
        radius: effect.shadowBlurRadius
    }
    PassTexture {
        id: shadowVerticalTexture
        sourceItem: shadowVerticalPass.visible ? shadowVerticalPass : null
    }

    ShaderEffect {
        objectName: "multiEffectOutput"
        anchors.fill: parent
        visible: !!effect.source && !effect.shadowOn
        property Item source: horizontalPass.visible ? verticalTexture : effect.source
        property Item maskSource: effect.maskEnabled && effect.maskSource ? maskTexture : source
        property real thresholdMin: effect.maskThresholdMin
        property real spread: effect.maskSpreadAtMin
        property real maskOn: effect.maskEnabled && effect.maskSource ? 1 : 0
        property real clipOn: effect.clipRect.width > 0 && effect.clipRect.height > 0 ? 1 : 0
        property rect clipRect: effect.width > 0 && effect.height > 0
                                ? Qt.rect(effect.clipRect.x / effect.width, effect.clipRect.y / effect.height,
                                          effect.clipRect.width / effect.width, effect.clipRect.height / effect.height)
                                : Qt.rect(0, 0, 0, 0)
        property real clipRadius: effect.clipRadius
        property size pixelSize: Qt.size(effect.width, effect.height)
        fragmentShader: "qrc:/vorlane/compat/shaders/masked.frag.qsb"
    }

    ShaderEffect {
        objectName: "multiEffectShadowOutput"
        x: -effect.padding
        y: -effect.padding
        width: effect.width + 2 * effect.padding
        height: effect.height + 2 * effect.padding
        visible: effect.shadowOn
        property Item source: horizontalPass.visible ? verticalTexture : paddedCapture
        property Item shadowSource: shadowHorizontalPass.visible ? shadowVerticalTexture : paddedCapture
        // Straight (not premultiplied) colour with the shadow's opacity in alpha.
        property vector4d shadowColor: Qt.vector4d(effect.shadowColor.r, effect.shadowColor.g, effect.shadowColor.b,
                                                   effect.shadowColor.a * Math.max(0, Math.min(1, effect.shadowOpacity)))
        property vector2d shadowOffset: Qt.vector2d(width > 0 ? effect.shadowHorizontalOffset / width : 0,
                                                    height > 0 ? effect.shadowVerticalOffset / height : 0)
        property real shadowScale: Math.max(0.0001, effect.shadowScale)
        fragmentShader: "qrc:/vorlane/compat/shaders/shadow.frag.qsb"
    }
}
