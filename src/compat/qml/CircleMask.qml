import QtQuick

// Draws `source` (a texture provider, e.g. a hidden ShaderEffectSource) cut to
// the circle inscribed in this item: the white antialiased circle mask with a
// threshold minimum, in place of newer Qt Quick Effects' masking.
ShaderEffect {
    id: mask

    property Item source: null
    property real thresholdMin: 0.5
    readonly property size pixelSize: Qt.size(Math.max(1, width), Math.max(1, height))

    visible: !!source
    fragmentShader: "qrc:/vorlane/compat/shaders/circle_mask.frag.qsb"
}
