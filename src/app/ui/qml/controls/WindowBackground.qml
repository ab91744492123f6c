import QtQuick
import Vorlane.Compat as Compat
import Vorlane.UI

// The bottom layer of a window's scene: the opaque surface colour, the
// wallpaper over it while one is active (blurred when asked for), or nothing
// while the window shows the platform's material.
Item {
    id: background

    property bool nativeMaterialActive: false

    readonly property var model: Theme.appBackground
    readonly property string sizeMode: model && model.sizeMode !== undefined ? String(model.sizeMode) : "cover"
    readonly property string position: model && model.position !== undefined ? String(model.position) : "center"
    readonly property real blurAmount: model && typeof model.blur === "number" ? model.blur : 0
    readonly property bool blurred: Theme.backgroundActive && Theme.blurMaterialsEnabled && blurAmount > 0

    enabled: false
    // Only a wallpaper can reach past the edges; the plain surface needs no clip
    // (which would cost the scene graph a scissored batch of its own).
    clip: Theme.backgroundActive

    Rectangle {
        objectName: "windowBackgroundBase"
        anchors.fill: parent
        visible: Theme.backgroundActive || !background.nativeMaterialActive
        color: Theme.colors.background.surface
    }

    Image {
        id: wallpaper
        objectName: "windowBackgroundImage"
        anchors.fill: parent
        visible: Theme.backgroundActive && !background.blurred
        source: Theme.backgroundActive && background.model ? background.model.sourceUrl : ""
        smooth: true
        asynchronous: false
        opacity: background.model && typeof background.model.opacity === "number" ? background.model.opacity : 1
        fillMode: {
            switch (background.sizeMode) {
            case "contain": return Image.PreserveAspectFit
            case "stretch": return Image.Stretch
            case "center": return Image.Pad
            case "repeat": return Image.Tile
            default: return Image.PreserveAspectCrop
            }
        }
        horizontalAlignment: background.position.indexOf("left") >= 0 ? Image.AlignLeft
                             : background.position.indexOf("right") >= 0 ? Image.AlignRight : Image.AlignHCenter
        verticalAlignment: background.position.indexOf("top") >= 0 ? Image.AlignTop
                           : background.position.indexOf("bottom") >= 0 ? Image.AlignBottom : Image.AlignVCenter
    }

    // The wallpaper as laid out in the window, blurred: its layout is captured
    // first, so fill mode and alignment survive the blur.
    ShaderEffectSource {
        id: wallpaperLayout
        visible: false
        width: background.width
        height: background.height
        sourceItem: background.blurred ? wallpaper : null
        hideSource: false
    }

    Compat.MultiEffect {
        objectName: "windowBackgroundBlur"
        anchors.fill: parent
        visible: background.blurred
        opacity: wallpaper.opacity
        source: background.blurred ? wallpaperLayout : null
        blurEnabled: true
        blurMax: 64
        blur: Math.min(1, background.blurAmount / 64)
    }
}
