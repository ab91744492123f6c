import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import Vorlane.UI
// Modules the workbench uses, imported here so that their plug-ins are set up
// while the shell starts: the workbench's types then load on the engine's
// loader thread without waiting for this thread.
import QtQuick.Layouts as WorkbenchLayouts
import QtQuick.Templates as WorkbenchTemplates
import QtQuick.Controls as WorkbenchControls
import QtQuick.Controls.impl as WorkbenchControlsImpl
import QtQuick.Controls.Basic.impl as WorkbenchBasicImpl
import QtQuick.Dialogs as WorkbenchDialogs
import QtQuick.Shapes as WorkbenchShapes
import QtMultimedia as WorkbenchMultimedia
import Qt5Compat.GraphicalEffects as WorkbenchEffects
import Vorlane.Compat as WorkbenchCompat
import Vorlane.Timeline as WorkbenchTimeline
import Vorlane.Preview as WorkbenchPreview

// The editor's main window. It exists hidden; the start-up code shows it once the
// window chrome is attached. Its first frame is the shell alone (background and
// the workbench's layout in flat rectangles); the workbench is created right
// after it (loadWorkbench), and workbenchLoaded() tells the start-up code it is
// there. Closing is two-phase: the first close asks the shell lifecycle, an
// approval closes again on the next pass of the event loop.
ApplicationWindow {
    id: root

    required property var applicationContext
    readonly property var shellLifecycle: applicationContext ? applicationContext.shell : null
    readonly property var platform: applicationContext ? applicationContext.platform : null
    readonly property var chartDropBridge: applicationContext ? applicationContext.chartDropBridge : null
    readonly property var shortcuts: applicationContext ? applicationContext.shortcuts : null
    readonly property bool captureActive: !!shortcuts && shortcuts.captureActive

    // The workbench; null until the loader has created it.
    readonly property Item mainView: workbenchLoader.item
    readonly property bool workbenchReady: !!mainView
    signal workbenchLoaded()
    signal workbenchFailed()

    // Creates the workbench; the start-up code calls it once the shell's first
    // frame is synchronized to the render thread, which draws it meanwhile. Its file is loaded here, not named in this one, so that
    // the shell compiles without the workbench's types.
    function loadWorkbench() {
        if (workbenchLoader.status !== Loader.Null)
            return
        workbenchLoader.setSource(workbenchUrl, {
            objectName: "mainView",
            hostWindow: root,
            backgroundSource: backgroundLayer,
            applicationContext: root.applicationContext
        })
    }

    readonly property url workbenchUrl: Qt.resolvedUrl("../workbench/MainView.qml")
    // The workbench's types are loaded and compiled on the engine's loader thread
    // while the shell's first frame is drawn and the chart is opened; the loader
    // then finds them ready instead of waiting for them.
    property var workbenchTypes: null
    Component.onCompleted: workbenchTypes = Qt.createComponent(workbenchUrl, Component.Asynchronous)

    // Set by the start-up code before the window is shown when it opens a chart.
    property bool chartOpening: false

    // True once the workbench's first frame is on screen (settleWorkbench): what
    // the workbench defers is made from then on, between frames.
    property bool workbenchSettled: false

    // The start-up code calls it once the workbench's first frame is on screen.
    // The platform menus and the pet's window are made between frames.
    function settleWorkbench() {
        if (workbenchSettled || !mainView)
            return
        workbenchSettled = true
        petLoader.active = true
        const incubator = nativeMenuComponent.incubateObject(lateObjects, {}, Qt.Asynchronous)
        if (incubator.status === Component.Ready) {
            nativeSystemMenu = incubator.object
            return
        }
        nativeMenuIncubator = incubator
        incubator.onStatusChanged = function(status) {
            if (status === Component.Ready)
                root.nativeSystemMenu = incubator.object
            if (status !== Component.Loading)
                root.nativeMenuIncubator = null
        }
    }
    property var nativeMenuIncubator: null

    readonly property var inputContext: mainView ? mainView.inputContext : null
    // Read by name by native code: the runtime's key filter.
    readonly property bool workbenchCommandsAllowed: !!inputContext && inputContext.workbenchCommandsAllowed
                                                     && !captureActive
    readonly property bool windowCommandsEnabled: !!mainView && !mainView.beginnerGuideActive && !!inputContext
                                                  && inputContext.editingCommandsAllowed && !captureActive
    readonly property bool playbackCommandsEnabled: {
        if (!mainView)
            return false
        if (mainView.chartEditorActive)
            return true
        const session = mainView.pages ? mainView.pages.exportSession : null
        return !!session && !!session.pageSessionActive && session.selectedDifficultyId > 0
    }

    // Read by name by the chart-drop bridge.
    property bool sourceEditorFocused: false
    property bool sourceEditorOverlayHeld: false
    readonly property Item backdropSource: sceneContent
    readonly property bool nativeMaterialActive: Theme.nativeMaterialActive
    readonly property real tooltipTopMargin: 6 + (Qt.platform.os === "osx" && root.visibility !== Window.FullScreen
                                                  && Theme.windowChrome
                                                  ? Theme.windowChrome.titleBarHeight / Theme.uiScale : 0)

    // True at a point in window coordinates on the window's own chrome (the
    // resize border, the title bar's free space and caption buttons), which a
    // dialog's scrim leaves to the window.
    function windowChromeAt(x, y) {
        const border = resizeBorderLoader.item
        if (border && border.enabled && (x < border.margin || y < border.margin || x >= width - border.margin
                                         || y >= height - border.margin))
            return true
        return !!mainView && mainView.windowControlsAt(x, y)
    }

    property bool closeApproved: false
    // The platform menu bar's menus hold the workbench's commands: made with it.
    property NativeMenuBar nativeSystemMenu: null
    // The parent of objects made after the first frame that are not drawn in the
    // window: an item, since the menu bar made there is one, kept hidden.
    Item {
        id: lateObjects
        visible: false
    }
    Component {
        id: nativeMenuComponent

        NativeMenuBar {
            objectName: "nativeSystemMenu"
            installed: !!root.platform && root.platform.nativeMenuBar
            commands: root.mainView ? root.mainView.mainMenuCommands : null
            shortcuts: root.shortcuts
            documentSession: root.mainView ? root.mainView.documentSession : null
            pet: root.applicationContext ? root.applicationContext.pet : null
            commandsEnabled: !!root.platform && root.platform.nativeMenuBar && !!root.mainView
                             && root.mainView.mainMenuCommands.commandsEnabled
            saveEnabled: !!root.mainView && root.mainView.editorActive
            wholeDocumentSaveEnabled: !!root.mainView && root.mainView.hasDocument
            documentAvailable: !!root.mainView && root.mainView.hasDocument
            editorCommandsEnabled: !!root.mainView && root.mainView.editMenuEnabled
            chartCommandsEnabled: !!root.mainView && root.mainView.chartEditorActive && root.workbenchCommandsAllowed
            playbackCommandsEnabled: root.playbackCommandsEnabled && root.workbenchCommandsAllowed
            toolCommandsEnabled: !!root.mainView && root.mainView.hasDocument
        }
    }
    menuBar: root.platform && root.platform.nativeMenuBar ? nativeSystemMenu : null

    // The window chrome fits this size into the screen at the first start.
    width: 1280
    height: 800
    // No larger than the available area of the window's screen, so that every
    // control stays within reach.
    readonly property var windowChrome: applicationContext ? applicationContext.windowChrome : null
    readonly property size screenRoom: windowChrome ? windowChrome.availableSize
                                                    : Qt.size(Screen.desktopAvailableWidth, Screen.desktopAvailableHeight)
    minimumWidth: Math.min(screenRoom.width, Math.ceil((mainView ? mainView.minimumWidth : 0) * Theme.uiScale))
    minimumHeight: Math.min(screenRoom.height,
                            Math.ceil(Math.max(480, mainView ? mainView.minimumHeight : 0) * Theme.uiScale))
    visible: false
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
    color: Qt.platform.os === "osx" || Qt.platform.os === "windows" ? "transparent" : Theme.colors.background.surface
    // The system's title gets a plain hyphen where the title bar shows a dash.
    title: (mainView ? mainView.windowTitle : Qt.application.name).split(" \u2014 ").join(" - ")
    font.family: Theme.uiFont
    font.pixelSize: Theme.uiFontSize
    background: null

    palette.window: Theme.colors.background.surface
    palette.windowText: Theme.colors.text.primary
    palette.base: Theme.overlayColor(Theme.colors.background.surface)
    palette.alternateBase: Theme.overlayColor(Theme.colors.background.elevated)
    palette.text: Theme.colors.text.primary
    palette.button: Theme.overlayColor(Theme.colors.background.panel)
    palette.buttonText: Theme.colors.text.primary
    palette.light: Theme.colors.border.control
    palette.midlight: Theme.colors.border.normal
    palette.mid: Theme.colors.border.control
    palette.dark: Theme.colors.background.surface
    palette.shadow: "#000000"
    palette.highlight: Theme.overlayColor(Theme.colors.state.textSelection)
    palette.highlightedText: Theme.colors.text.active
    palette.placeholderText: Theme.colors.text.secondary
    palette.toolTipBase: Theme.overlayColor(Theme.colors.background.elevated, Theme.popupOpacity)
    palette.toolTipText: Theme.colors.text.primary
    palette.disabled.text: Theme.colors.text.disabled
    palette.disabled.windowText: Theme.colors.text.disabled
    palette.disabled.buttonText: Theme.colors.text.disabled

    Binding { target: Theme; property: "preferences"; value: root.applicationContext ? root.applicationContext.preferences : null }
    Binding { target: Theme; property: "appBackground"; value: root.applicationContext ? root.applicationContext.appBackground : null }
    Binding { target: Theme; property: "windowChrome"; value: root.applicationContext ? root.applicationContext.windowChrome : null }

    onClosing: function(close) {
        if (root.closeApproved) {
            if (root.shellLifecycle)
                root.shellLifecycle.notifyRootCloseAccepted("qml_ui_root_closing")
            return
        }
        close.accepted = false
        if (root.shellLifecycle)
            root.shellLifecycle.requestClose()
    }

    Connections {
        target: root.shellLifecycle
        function onCloseDecided(accepted) {
            if (!accepted)
                return
            root.closeApproved = true
            Qt.callLater(root.close)
        }
    }

    UiScaleSurface {
        id: sceneContent
        objectName: "sceneContent"

        WindowBackground {
            id: backgroundLayer
            objectName: "backgroundLayer"
            anchors.fill: parent
            nativeMaterialActive: root.nativeMaterialActive
        }

        // The workbench's layout in flat rectangles, where its panels will be,
        // until the workbench covers it.
        WorkbenchSkeleton {
            objectName: "workbenchSkeleton"
            anchors.fill: parent
            visible: !root.mainView
            title: root.title
            nativeMaterialActive: root.nativeMaterialActive
            chartOpening: root.chartOpening
            preferences: root.applicationContext ? root.applicationContext.preferences : null
            preferencesModel: root.applicationContext ? root.applicationContext.preferencesModel : null
        }

        Loader {
            id: workbenchLoader
            objectName: "workbenchLoader"
            anchors.fill: parent
            onLoaded: root.workbenchLoaded()
            onStatusChanged: if (status === Loader.Error) root.workbenchFailed()
        }

        Item {
            objectName: "chartDropHint"
            anchors.fill: parent
            enabled: false
            visible: !!root.chartDropBridge && !!root.chartDropBridge.dragActive

            Rectangle {
                anchors.fill: parent
                color: Theme.colors.state.selected
                border.width: 2
                border.color: Theme.colors.text.active
                opacity: 0.08
            }

            Rectangle {
                objectName: "chartDropCard"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                height: 72
                radius: Theme.controlRadius
                color: Theme.overlayColor(Theme.colors.background.elevated, Theme.popupOpacity)
                border.width: 1
                border.color: Theme.colors.text.active

                Text {
                    anchors.centerIn: parent
                    color: Theme.colors.text.primary
                    font.family: Theme.uiFont
                    font.pixelSize: 16
                    text: root.chartDropBridge && root.chartDropBridge.chartDocumentDrag
                          ? qsTrId("drop_chart.preview.open_title") : qsTrId("drop_chart.preview.title")
                }
            }
        }
    }

    // The desktop pet's own window, made with the workbench.
    Loader {
        id: petLoader
        objectName: "petLoader"
        active: false
        asynchronous: true
        sourceComponent: PetOverlay {
            objectName: "petOverlay"
            controller: root.applicationContext ? root.applicationContext.pet : null
            hostWindow: root
        }
    }

    ShortcutBindings {
        objectName: "shortcutBindings"
        readonly property var timeline: root.applicationContext ? root.applicationContext.timeline : null
        shortcuts: root.shortcuts
        commands: root.applicationContext ? root.applicationContext.commands : null
        previewSession: root.applicationContext ? root.applicationContext.preview : null
        timelineStateBridge: timeline ? timeline.stateBridge : null
        inputContext: root.inputContext
        commandsEnabled: root.windowCommandsEnabled && root.workbenchCommandsAllowed
        chartCommandsEnabled: !!root.mainView && root.mainView.chartEditorActive && root.workbenchCommandsAllowed
        chartNormalizationEnabled: !!root.mainView && root.mainView.chartNormalizationAvailable
        playbackCommandsEnabled: root.playbackCommandsEnabled
        menuOwnsChartTransformShortcuts: !!root.platform && root.platform.nativeMenuBar
        menuOwnsPreviewRateShortcuts: !!root.platform && root.platform.nativeMenuBar
        onChartTransformRequested: function(opId) { if (root.mainView) root.mainView.applyChartTransform(opId) }
        onChartNormalizationRequested: if (root.mainView) root.mainView.normalizeChartWithPreferences()
    }

    UiScaleShortcuts {
        objectName: "uiScaleShortcuts"
        shortcuts: root.shortcuts
        preferencesModel: root.applicationContext ? root.applicationContext.preferencesModel : null
        commandsEnabled: root.windowCommandsEnabled
    }

    Loader {
        id: resizeBorderLoader
        objectName: "resizeBorderLoader"
        anchors.fill: parent
        active: Qt.platform.os === "linux"
        sourceComponent: WindowResizeBorder {
            hostWindow: root
        }
    }
}
