pragma Singleton
import QtQuick
import "ThemePalettes.js" as PaletteData

// The interface's one source of colours, fonts, sizes and durations. Every
// value follows the three inputs; with none bound, the defaults apply (the
// dark palette, blur materials on, 13-pixel text, scale 1).
QtObject {
    id: theme

    // Inputs and brand text

    property bool vorVorlane: false
    property var preferences: null
    property var appBackground: null
    property var windowChrome: null

    readonly property string brandName: vorVorlane ? "VorVorlane" : "Vorlane"
    readonly property var brandLetterColorsDark: ["#FF7187", "#FF9A63", "#FFD166", "#C8EC75", "#76DEA3", "#68D8E8",
        "#79B8FF", "#9E9BFF", "#C99BFA", "#F28FD0"]
    readonly property var brandLetterColorsLight: ["#BD2643", "#A84C13", "#8C6A00", "#5F7900", "#087749", "#007782",
        "#1766AE", "#4A58B8", "#824BAA", "#A72F79"]
    readonly property string brandDisplayText: {
        if (!vorVorlane)
            return brandName
        const letters = darkTheme ? brandLetterColorsDark : brandLetterColorsLight
        let text = ""
        for (let i = 0; i < brandName.length; ++i)
            text += "<font color='" + letters[i % letters.length] + "'>" + brandName.charAt(i) + "</font>"
        return text
    }

    // Mode flags

    readonly property bool blurMaterialsEnabled: preferences ? !!preferences.blurMaterialsEnabled : true
    readonly property bool darkTheme: preferences ? !!preferences.darkTheme : true
    readonly property bool backgroundActive: !!appBackground && !!appBackground.enabled && !!appBackground.imageReadable
    readonly property bool nativeMaterialActive: !!windowChrome && blurMaterialsEnabled
                                                 && !!windowChrome.nativeMaterialAvailable && !backgroundActive

    // Palette

    readonly property var themeCatalog: PaletteData.catalog.themes
    readonly property string activeThemeToken: preferences && preferences.activeThemeToken !== undefined
                                               ? String(preferences.activeThemeToken) : "dark"
    readonly property var activeTheme: themeCatalog[activeThemeToken] !== undefined
                                       ? themeCatalog[activeThemeToken] : themeCatalog["dark"]
    readonly property var colors: backgroundActive ? compensatedPalette(activeTheme.colors) : activeTheme.colors

    // Fonts and scale

    readonly property string uiFont: preferences && preferences.uiFontFamily ? String(preferences.uiFontFamily) : ""
    readonly property font codeFont: preferences && preferences.codeFont !== undefined ? preferences.codeFont
                                                                                        : Qt.application.font
    readonly property int codeBlockSpacing: preferences && preferences.editorBlockSpacing !== undefined
                                            ? preferences.editorBlockSpacing : 0
    readonly property int uiFontSize: preferences && preferences.fontSize !== undefined ? preferences.fontSize : 13
    readonly property real uiScale: preferences && typeof preferences.uiScalePercent === "number"
                                    ? preferences.uiScalePercent / 100 : 1.0
    readonly property int headingFontSize: uiFontSize + 2
    readonly property int sectionTitleFontSize: uiFontSize
    readonly property int sectionTitleFontWeight: Font.DemiBold
    readonly property int secondaryFontSize: uiFontSize - 1
    readonly property int compactFontSize: uiFontSize - 2
    readonly property int captionFontSize: uiFontSize - 3
    readonly property int toastFontSize: Math.max(1, uiFontSize - 1)

    // Toast metrics

    readonly property int toastTopMargin: 21
    readonly property int toastHorizontalPadding: 14
    readonly property int toastVerticalPadding: 10
    readonly property int toastContentSpacing: 8
    readonly property int toastIconSize: 16
    readonly property int toastRadius: 8
    readonly property int toastHoldDuration: 900
    readonly property int toastFadeDuration: 300
    readonly property int progressToastWidth: 340
    readonly property int progressToastHeight: 86
    readonly property int progressToastTopMargin: 84
    readonly property int progressToastActionHeight: 32
    readonly property int progressToastActionMinWidth: 52
    readonly property int progressToastBarHeight: 4
    readonly property int progressToastHoldDuration: 1400
    readonly property real toastSurfaceOpacity: 1.0

    // Surfaces, materials and popups

    readonly property real surfaceOpacity: backgroundActive ? clamp01(Number(appBackground.panelAlpha) / 255) : 1.0
    readonly property real nativeMaterialTintOpacity: Qt.platform.os === "windows" ? (darkTheme ? 0.83 : 0.72)
                                                                                   : (darkTheme ? 0.65 : 0.50)
    readonly property color separatorColor: Qt.tint(colors.background.panel, darkTheme ? Qt.rgba(1, 1, 1, 0.08)
                                                                                       : Qt.rgba(0, 0, 0, 0.16))
    readonly property color chromeHighlightBaseColor: {
        const base = toColor(activeTheme.colors.background.activityBar)
        if (!darkTheme)
            return base
        return Qt.rgba(Math.min(1, base.r + 14 / 255), Math.min(1, base.g + 15 / 255), Math.min(1, base.b + 16 / 255),
                       base.a)
    }
    readonly property var chromeStateColors: chromeStateColorsFor(nativeMaterialActive)
    readonly property real popupOpacity: 0.96
    readonly property int popupEnterDuration: 120
    readonly property int popupExitDuration: 90
    readonly property color floatingBorderColor: darkTheme ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.08)
    readonly property real popupTintOpacity: 0.85
    readonly property int popupBlurRadius: 96
    readonly property real dialogTintOpacity: 0.94
    readonly property int dialogBlurRadius: 128
    readonly property color modalScrimColor: Qt.rgba(0, 0, 0, 0.5)
    readonly property real popupBlurScale: 0.5
    readonly property real popupShadowOpacity: darkTheme ? 0.28 : 0.14
    readonly property real dialogShadowOpacity: darkTheme ? 0.34 : 0.18
    readonly property real followHighlightOpacity: activeThemeToken === "noah" ? 0.26 : (darkTheme ? 0.5 : 0.65)
    readonly property color popupTintColor: withAlpha(colors.background.elevated, popupTintOpacity)
    // Progress bars: the accent, light on dark palettes and deep on light
    // ones, over a track of the surface tinted a little toward it; the fill
    // stands at least 3 : 1 against the track and the panels in every theme.
    readonly property color progressFillColor: activeTheme.dark ? colors.accent.soft : colors.accent.primary
    readonly property color dialogTintColor: withAlpha(colors.background.panel, dialogTintOpacity)

    // Geometry

    readonly property int controlRadius: 6
    readonly property int compactControlRadius: 5
    readonly property int smallControlRadius: 3
    readonly property int popupRadius: 10
    readonly property int editorTabRadius: 8
    readonly property int workspaceRadius: 10
    readonly property int itemRadius: controlRadius
    readonly property int controlMinHeight: 30
    readonly property int controlHighlightHeight: 26
    readonly property int compactControlHeight: 24
    readonly property int settingsRowSpacing: 10
    readonly property int settingsLabelSpacing: 4
    readonly property int panelPadding: 8
    readonly property int compactTabContentPadding: 8
    readonly property int dialogPadding: 16
    readonly property int dialogMargin: 24
    readonly property int dialogHeight: 560
    readonly property int dialogCompactHeight: 280
    readonly property int controlBorderWidth: 1
    readonly property int menuPadding: 7
    readonly property int menuRowHeight: 28
    readonly property int menuParameterRowHeight: 64
    readonly property int chromeInsetX: 3
    readonly property int chromeInsetY: 2
    readonly property int chromePadding: 4
    readonly property int chromeHighlightOutset: 1
    readonly property int chromeMinSize: 24
    readonly property int rowPaddingX: 10
    readonly property int titleBarBrandIconSize: 17
    readonly property int windowChromeRowHeight: 30
    readonly property int workspaceHeaderHeight: 34
    readonly property int statusBarHeight: 23
    readonly property int workspaceHeaderContentOffsetY: 2
    readonly property real workspaceHeaderContentCenterY: workspaceHeaderHeight / 2 + workspaceHeaderContentOffsetY
    readonly property real workspaceSectionTopMargin: 2 * workspaceHeaderContentOffsetY
                                                      + (activityButtonSize - controlMinHeight) / 2
    readonly property int splitDividerThickness: 1
    readonly property int splitHandleActiveThickness: 3
    readonly property int splitHandleSnapThickness: 5
    readonly property int splitHandleHitExtent: 9
    readonly property int activityButtonSize: 48
    readonly property int activityIconSize: 22
    readonly property int activityIconTop: Math.round((activityButtonSize - activityIconSize) * 0.5)

    // Difficulty colours, indexed by difficulty id - 1

    readonly property var difficultyColors: ["#69A6FF", "#78C85A", "#DCC548", "#E35C50", "#7A4FD1", "#D548B6",
        "#E29A46"]
    readonly property color difficultyColorFallback: "#8A8F98"
    readonly property int difficultySwatchSize: 12
    readonly property int difficultySwatchRadius: 2

    // Pure colour functions

    // Colour arguments may be colour values or colour strings.
    function toColor(value) {
        return typeof value === "string" ? Qt.color(value) : value
    }

    function clamp01(value) {
        return isFinite(value) ? Math.max(0, Math.min(1, value)) : 0
    }

    // The track of a progress bar lying on `surface`.
    function progressTrackColor(surface) {
        return Qt.tint(toColor(surface), withAlpha(progressFillColor, 0.15))
    }

    function withAlpha(baseColor, alpha) {
        const c = toColor(baseColor)
        return Qt.rgba(c.r, c.g, c.b, alpha)
    }

    // Source size for an icon drawn at the given size: larger above 100 %,
    // never smaller than the baseline below it.
    function iconSourceSize(width, height) {
        const f = Math.max(1, uiScale)
        return Qt.size(Math.ceil(width * f), Math.ceil(height * f))
    }

    // A fill over the wallpaper: alpha capped at `opacity` (the surface
    // opacity by default) while a wallpaper shows, else unchanged.
    function overlayColor(baseColor, opacity) {
        if (!backgroundActive)
            return baseColor
        const cap = opacity === undefined ? surfaceOpacity : opacity
        const c = toColor(baseColor)
        return Qt.rgba(c.r, c.g, c.b, Math.min(c.a, cap))
    }

    // Decoration over a surface owned by the panel around it; always capped.
    function contentOverlayColor(baseColor, maxOpacity) {
        const cap = maxOpacity === undefined ? 0.12 : maxOpacity
        const c = toColor(baseColor)
        return Qt.rgba(c.r, c.g, c.b, Math.min(c.a, cap))
    }

    // A panel or page surface over the wallpaper. On dark themes a surface
    // darker than the panel also shades the wallpaper, fading out below 50 %.
    function surfaceColor(baseColor) {
        if (!backgroundActive)
            return baseColor
        const s = surfaceOpacity
        const c = toColor(baseColor)
        if (!darkTheme || s === 0)
            return Qt.rgba(c.r, c.g, c.b, c.a * s)
        const p = toColor(activeTheme.colors.background.panel)
        const shade = Math.min(1, (c.r + c.g + c.b) / (p.r + p.g + p.b))
        const alphaPrime = s + (1 - s) * (1 - shade) * Math.min(1, 2 * s)
        const k = s / alphaPrime
        return Qt.rgba(c.r * k, c.g * k, c.b * k, c.a * alphaPrime)
    }

    function nativeMaterialColor(baseColor) {
        const c = toColor(activeThemeToken === "dark" ? "#0C0D0E" : baseColor)
        return Qt.rgba(c.r, c.g, c.b, c.a * nativeMaterialTintOpacity)
    }

    function chromeSurfaceColor(baseColor, materialActive) {
        const material = materialActive === undefined ? nativeMaterialActive : materialActive
        return material ? nativeMaterialColor(baseColor) : surfaceColor(baseColor)
    }

    function chromeHighlightColor(amount) {
        const t = toColor(activeTheme.colors.text.active)
        return Qt.tint(chromeHighlightBaseColor, Qt.rgba(t.r, t.g, t.b, amount))
    }

    // Keeps the colour's hue and saturation but never lets it read fainter
    // against the backdrop than the chrome highlight of the same amount.
    function compensatedHighlightColor(baseColor, amount) {
        const source = toColor(baseColor)
        const target = chromeHighlightColor(amount)
        const lightness = darkTheme ? Math.max(source.hslLightness, target.hslLightness)
                                    : Math.min(source.hslLightness, target.hslLightness)
        const alpha = backgroundActive ? Math.min(source.a, surfaceOpacity) : source.a
        return Qt.hsla(Math.max(0, source.hslHue), source.hslSaturation, lightness, alpha)
    }

    function compensatedStateColorsFor(stateColors) {
        const result = {}
        for (const key in stateColors)
            result[key] = stateColors[key]
        result.hover = compensatedHighlightColor(stateColors.hover, 0.12)
        result.pressed = compensatedHighlightColor(stateColors.pressed, 0.20)
        result.selected = compensatedHighlightColor(stateColors.selected, 0.16)
        return result
    }

    function chromeStateColorsFor(materialActive) {
        if (materialActive || backgroundActive)
            return compensatedStateColorsFor(activeTheme.colors.activityState)
        return colors.activityState
    }

    function difficultyColor(difficultyId) {
        const index = Number(difficultyId)
        if (Number.isInteger(index) && index >= 1 && index <= difficultyColors.length)
            return difficultyColors[index - 1]
        return difficultyColorFallback
    }

    // The palette shown over a wallpaper: a shallow copy whose state groups
    // and editor highlights are compensated; the catalogue stays untouched.
    function compensatedPalette(palette) {
        const result = {}
        for (const group in palette)
            result[group] = palette[group]
        const stateGroups = ["state", "listState", "activityState", "popupState", "buttonState"]
        for (let i = 0; i < stateGroups.length; ++i)
            result[stateGroups[i]] = compensatedStateColorsFor(palette[stateGroups[i]])
        const state = result.state
        state.menuSelection = compensatedHighlightColor(palette.state.menuSelection, 0.16)
        state.focusLine = compensatedHighlightColor(palette.state.focusLine, 0.08)
        state.lineHighlight = compensatedHighlightColor(palette.state.lineHighlight, 0.08)
        state.selectionHighlight = compensatedHighlightColor(palette.state.selectionHighlight, 0.16)
        state.textSelection = compensatedHighlightColor(palette.state.textSelection, 0.22)
        return result
    }
}
