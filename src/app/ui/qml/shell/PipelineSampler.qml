import QtQuick

// One of each kind of content the workbench's first frame draws with Qt
// Quick's items (flat, rounded and shaded rectangles, text, a shader effect,
// layers; the images come from the warm-up's own item), opaque and
// see-through, drawn once off screen while the program starts so that the
// graphics driver has compiled their shaders by then.
Item {
    id: root

    // Which share of the sampler this copy draws: the shares are drawn on
    // threads of their own at the same time.
    required property int part

    width: 64
    height: 64

    // Sides that are no power of two, as the panels' layers have.
    component Shapes: Item {
        width: 60
        height: 50

        Rectangle { width: 64; height: 64; color: "#202124" }
        Rectangle { width: 12; height: 12; color: "#66ffffff" }
        Rectangle { x: 8; width: 20; height: 20; radius: 4; color: "#3c4043" }
        Rectangle {
            x: 16
            width: 20
            height: 20
            radius: 4
            antialiasing: false
            color: "#40ffffff"
            border.width: 1
            border.color: "#80ffffff"
        }
        Rectangle {
            y: 24
            width: 40
            height: 10
            gradient: Gradient {
                GradientStop { position: 0; color: "#ff8a65" }
                GradientStop { position: 1; color: "#4fc3f7" }
            }
        }
        Text { y: 30; text: "Ag 1,2"; color: "#e8eaed"; font.pixelSize: 13 }
        Text { y: 44; text: "Bd"; color: "#e8eaed"; font.pixelSize: 15; font.bold: true }
        // Enough letters for the glyph cache to grow as the window's does.
        Text {
            y: 50
            text: "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,:;!?()[]{}<>/\\|-_=+*&%$#@~'\"^`"
            color: "#e8eaed"
            font.pixelSize: 12
        }
    }

    Shapes { visible: root.part === 0 }

    // The same seen through, as panels and disabled controls are drawn.
    Shapes {
        visible: root.part === 1
        opacity: 0.5
    }

    // A layer, as effects render their sources, and one shown as it is, as the
    // stage's is.
    Shapes {
        id: layerSource
        visible: root.part === 2
        layer.enabled: true
    }

    ShaderEffectSource {
        visible: root.part === 2
        width: 17
        height: 17
        sourceItem: layerSource
        textureSize: Qt.size(17, 17)
    }

    // The working area's rounded corner.
    ShaderEffect {
        visible: root.part === 2
        width: 16
        height: 16
        blending: false
        readonly property ShaderEffectSource source: ShaderEffectSource {
            sourceItem: layerSource
            textureSize: Qt.size(17, 17)
        }
        readonly property ShaderEffectSource panelSource: ShaderEffectSource {
            sourceItem: layerSource
            textureSize: Qt.size(17, 17)
        }
        property color baseColor: "#202124"
        property color surfaceColor: "#202124"
        property real nativeMaterial: 0
        property color nativeTintColor: "#202124"
        property color wallpaperBaseColor: "#202124"
        property color panelBackingColor: "#202124"
        property color separatorColor: "#3c4043"
        property real separatorWidth: 0.1
        fragmentShader: "qrc:/src/app/ui/shaders/corner_mask.frag.qsb"
    }
}
