import QtQuick
import Vorlane.UI

// Rounds the top-left corner of the working area against the strip beside
// it, re-rendering only this radius-sized patch: the panel's pixels inside
// the arc, the strip's outside, a one-device-pixel ring along the arc.
ShaderEffect {
    id: mask

    required property Item backgroundSource
    required property point backgroundOffset
    required property Item panelItem
    required property point panelOffset
    property real radius: Theme.workspaceRadius
    property color baseColor: Theme.colors.background.activityBar
    readonly property color surfaceColor: Theme.chromeSurfaceColor(baseColor, false)
    readonly property real nativeMaterial: Theme.nativeMaterialActive ? 1.0 : 0.0
    readonly property color nativeTintColor: Theme.chromeSurfaceColor(baseColor)
    readonly property color wallpaperBaseColor: Theme.colors.background.surface
    property color panelBackingColor: Theme.surfaceColor(Theme.colors.background.panel)
    property color separatorColor: Theme.separatorColor
    readonly property real devicePixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
    readonly property real separatorWidth: 1 / (devicePixelRatio * Theme.uiScale * radius)
    readonly property size patchTextureSize: Qt.size(Math.ceil(width * devicePixelRatio * Theme.uiScale),
                                                     Math.ceil(height * devicePixelRatio * Theme.uiScale))
    readonly property ShaderEffectSource source: ShaderEffectSource {
        objectName: "cornerBackgroundSource"
        visible: false
        sourceItem: mask.visible && !Theme.nativeMaterialActive ? mask.backgroundSource : null
        sourceRect: Qt.rect(mask.backgroundOffset.x, mask.backgroundOffset.y, mask.width, mask.height)
        textureSize: mask.patchTextureSize
    }
    readonly property ShaderEffectSource panelSource: ShaderEffectSource {
        objectName: "cornerPanelSource"
        visible: false
        sourceItem: mask.visible ? mask.panelItem : null
        sourceRect: Qt.rect(mask.panelOffset.x, mask.panelOffset.y, mask.width, mask.height)
        textureSize: mask.patchTextureSize
    }

    width: radius
    height: radius
    enabled: false
    blending: false
    fragmentShader: "qrc:/src/app/ui/shaders/corner_mask.frag.qsb"
}
