import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Vorlane.UI

// The cover editor's own window: a title bar without application menus over
// the cover page, the session's pickers and notices, and the interface-scale
// keys. Its controller creates it hidden, places and shows it; it refuses to
// close while the session is busy. This engine has a Theme of its own, with
// only the preferences bound.
ApplicationWindow {
    id: root

    required property var controller
    required property var coverSession
    required property var preferences
    required property var shortcuts
    required property var platform
    required property var windowChrome

    readonly property Item backdropSource: sceneContent
    readonly property bool nativeMaterialActive: !!windowChrome && !!windowChrome.nativeMaterialAvailable
                                                 && Theme.blurMaterialsEnabled && !Theme.backgroundActive
    readonly property bool materialPlatform: Qt.platform.os === "osx" || Qt.platform.os === "windows"

    title: qsTrId("cover.window.title")
    flags: {
        let f = Qt.Window
        if (root.platform && root.platform.captionButtons)
            f |= Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowSystemMenuHint
                 | Qt.WindowMinimizeButtonHint | Qt.WindowMaximizeButtonHint | Qt.WindowCloseButtonHint
        if (Qt.platform.os === "linux")
            f |= Qt.FramelessWindowHint
        if (Qt.platform.os === "osx")
            f |= Qt.ExpandedClientAreaHint | Qt.NoTitleBarBackgroundHint
        return f
    }
    modality: Qt.NonModal
    transientParent: null
    width: 1280
    height: 800
    readonly property size screenRoom: windowChrome ? windowChrome.availableSize
                                                    : Qt.size(Screen.desktopAvailableWidth, Screen.desktopAvailableHeight)
    minimumWidth: Math.min(screenRoom.width, Math.ceil(page.implicitWidth * Theme.uiScale))
    minimumHeight: Math.min(screenRoom.height, Math.ceil((480 + titleBar.height) * Theme.uiScale))
    visible: false
    color: materialPlatform ? "transparent" : Theme.colors.background.surface
    background: null
    font.family: Theme.uiFont
    font.pixelSize: Theme.uiFontSize
    palette.window: Theme.colors.background.surface
    palette.base: Theme.colors.background.surface
    palette.windowText: Theme.colors.text.primary
    palette.text: Theme.colors.text.primary
    palette.buttonText: Theme.colors.text.primary
    palette.button: Theme.colors.background.panel
    palette.highlight: Theme.colors.state.textSelection
    palette.highlightedText: Theme.colors.text.active
    palette.placeholderText: Theme.colors.text.secondary
    palette.disabled.text: Theme.colors.text.disabled
    palette.disabled.buttonText: Theme.colors.text.disabled

    onClosing: function(close) {
        close.accepted = !(root.coverSession && root.coverSession.busy)
        if (close.accepted && root.controller)
            root.controller.close()
    }

    Binding {
        target: Theme
        property: "preferences"
        value: root.preferences
    }

    UiScaleShortcuts {
        objectName: "coverUiScaleShortcuts"
        shortcuts: root.shortcuts
        preferencesModel: root.preferences
    }

    // The title bar strip is the native material's region where a desktop has one.
    Binding {
        target: root.windowChrome
        property: "materialRegions"
        when: root.materialPlatform && !!root.windowChrome
        restoreMode: Binding.RestoreNone
        value: root.visible && titleBar.visible && Theme.blurMaterialsEnabled && !Theme.backgroundActive
               ? [{ rect: Qt.rect(0, 0, root.width, titleBar.height * Theme.uiScale) }] : []
    }

    UiScaleSurface {
        id: sceneContent
        objectName: "coverSceneContent"

        WindowBackground {
            objectName: "coverWindowBackground"
            anchors.fill: parent
            nativeMaterialActive: root.nativeMaterialActive
        }

        WindowTitleBar {
            id: titleBar
            objectName: "coverTitleBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            visible: root.visibility !== Window.FullScreen
            height: visible ? implicitHeight : 0
            hostWindow: root
            windowChrome: root.windowChrome
            platform: root.platform
            applicationMenusVisible: false
            titleText: root.title
            nativeHeight: root.windowChrome ? root.windowChrome.titleBarHeight / Theme.uiScale : 0
            leadingInset: root.windowChrome ? root.windowChrome.titleBarLeadingInset / Theme.uiScale : 0
            leadingToolAreaWidth: leadingInset
            color: Theme.chromeSurfaceColor(Theme.colors.background.titleBar, root.nativeMaterialActive)
        }

        CoverExportPage {
            id: page
            objectName: "coverExportPage"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: titleBar.bottom
            anchors.bottom: parent.bottom
            coverSession: root.coverSession
        }
    }

    UiRequestHost {
        objectName: "coverUiRequestHost"
        requests: root.coverSession ? root.coverSession.uiRequests : null
    }

    Loader {
        objectName: "coverResizeBorderLoader"
        anchors.fill: parent
        active: Qt.platform.os === "linux"
        sourceComponent: WindowResizeBorder {
            hostWindow: root
        }
    }

    Shortcut {
        sequences: [StandardKey.Close]
        onActivated: root.close()
    }
}
