import QtQuick

// The blur and mask parts of newer Qt Quick Effects' MultiEffect: a two-pass
// Gaussian over the source's own texture size, then the result drawn at this
// item's size, cut by the mask's alpha. `source` and `maskSource` must be
// texture providers (an Image, a ShaderEffectSource or a layered item); the
// padding of the newer type is not emulated, so the blur ends at the bounds.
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

    // Blur radius in texels of the source.
    readonly property real blurRadius: blurEnabled ? Math.max(0, Math.min(1, blur)) * blurMax : 0
    readonly property int passWidth: source ? Math.max(1, Math.ceil(source.width)) : 1
    readonly property int passHeight: source ? Math.max(1, Math.ceil(source.height)) : 1

    ShaderEffect {
        id: horizontalPass
        width: effect.passWidth
        height: effect.passHeight
        visible: effect.blurRadius > 0
        property Item source: effect.source
        property vector2d direction: Qt.vector2d(1 / effect.passWidth, 0)
        property real radius: effect.blurRadius
        fragmentShader: "qrc:/vorlane/compat/shaders/gaussian.frag.qsb"
    }
    ShaderEffectSource {
        id: horizontalTexture
        visible: false
        sourceItem: horizontalPass.visible ? horizontalPass : null
        hideSource: true
        smooth: true
        textureSize: Qt.size(effect.passWidth, effect.passHeight)
    }
    ShaderEffect {
        id: verticalPass
        width: effect.passWidth
        height: effect.passHeight
        visible: horizontalPass.visible
        property Item source: horizontalTexture
        property vector2d direction: Qt.vector2d(0, 1 / effect.passHeight)
        property real radius: effect.blurRadius
        fragmentShader: "qrc:/vorlane/compat/shaders/gaussian.frag.qsb"
    }
    ShaderEffectSource {
        id: verticalTexture
        visible: false
        sourceItem: verticalPass.visible ? verticalPass : null
        hideSource: true
        smooth: true
        textureSize: Qt.size(effect.passWidth, effect.passHeight)
    }
    ShaderEffectSource {
        id: maskTexture
        visible: false
        sourceItem: effect.maskEnabled ? effect.maskSource : null
        hideSource: false
        smooth: true
    }

    ShaderEffect {
        objectName: "multiEffectOutput"
        anchors.fill: parent
        visible: !!effect.source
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
}
