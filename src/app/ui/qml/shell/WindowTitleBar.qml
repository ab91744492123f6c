import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The title bar the shell draws itself: brand button and its menu, the
// in-window main menu, the centred title and the caption buttons, over the
// gesture area that drags and maximises the window.
Rectangle {
    id: bar

    required property var hostWindow
    required property var windowChrome
    required property var platform
    property var menuCommands: null
    property var shortcuts: null
    property var documentSession: null
    property var pet: null
    property bool applicationMenusVisible: true
    readonly property bool brandMenuActive: !!brandMenuLoader.item && brandMenuLoader.item.active
    readonly property bool brandEntriesEnabled: bar.applicationMenusVisible && bar.visible && !bar.useNativeMenu
                                                && !!bar.menuCommands && bar.menuCommands.commandsEnabled
    property string documentTitle: ""
    property string titleText: (documentSession && documentSession.dirty ? "* " : "")
                               + (documentTitle.length > 0 ? documentTitle : Qt.application.name)
    property real leadingInset: 0
    property real nativeHeight: 0
    property real leadingToolAreaWidth: 0
    property real trailingToolAreaWidth: 0
    property bool saveEnabled: true
    property bool wholeDocumentSaveEnabled: true
    property bool documentAvailable: true
    property bool editorCommandsEnabled: true
    property bool chartCommandsEnabled: true
    property bool playbackCommandsEnabled: true
    property bool toolCommandsEnabled: true

    readonly property bool useEmbeddedMenu: applicationMenusVisible && !!platform && platform.embeddedMenuInTitleBar
    readonly property bool useNativeMenu: !!platform && platform.nativeMenuBar
    readonly property bool useCaptionButtons: !!platform && platform.captionButtons
    readonly property var stateColors: Theme.chromeStateColorsFor(!!hostWindow && !!hostWindow.nativeMaterialActive)
    readonly property var mainMenu: mainMenuLoader.item

    readonly property real brandContentPadding: Theme.chromePadding
    readonly property real brandLeadingMargin: useEmbeddedMenu
        ? (Theme.activityButtonSize - Theme.titleBarBrandIconSize) / 2 - brandContentPadding
        : (leadingInset > 0 ? leadingInset : 10) - brandContentPadding
    readonly property real brandCollapsedWidth: Theme.titleBarBrandIconSize + 2 * brandContentPadding
    readonly property real brandFullWidth: Theme.titleBarBrandIconSize + 7 + Math.ceil(brandText.implicitWidth)
                                           + 2 * brandContentPadding
    readonly property real menuGap: 16
    readonly property real minimumMenuWidth: useEmbeddedMenu ? (mainMenu ? mainMenu.overflowButtonWidth : 30) : 0
    readonly property real mainMenuFullWidth: mainMenu ? mainMenu.fullWidth : 0
    readonly property real captionButtonsWidth: useCaptionButtons ? captionButtons.width : 0
    readonly property real minimumLeftMargin: useNativeMenu ? leadingToolAreaWidth + 16
                                                            : brandLeadingMargin + brandCollapsedWidth + minimumMenuWidth + 16
    readonly property real minimumRightMargin: useNativeMenu ? trailingToolAreaWidth + 16
                                                             : captionButtonsWidth + trailingToolAreaWidth + 16
    // The title's natural width is its text item's own: the font's advance
    // falls a pixel short of it, and the text would elide and show its tip.
    readonly property real titleNaturalWidth: titleLabel.implicitWidth
    readonly property real preferredTitleWidth: Math.min(titleNaturalWidth,
        Math.max(0, width - 2 * Math.max(minimumLeftMargin, minimumRightMargin)))
    readonly property real availableMenuAreaWidth: Math.max(0, (width - preferredTitleWidth) / 2 - 16 - brandLeadingMargin)
    readonly property bool brandTextVisible: !useEmbeddedMenu || availableMenuAreaWidth >= brandFullWidth + mainMenuFullWidth
    readonly property real menuLeft: brand.x + brand.width
    // The brand button's width is taken from the same room here, not read from
    // the button: the button follows brandTextVisible one binding later, and
    // the menu would fold for that moment and close an open menu.
    readonly property real menuAvailableWidth: {
        if (!useEmbeddedMenu)
            return 0
        const area = availableMenuAreaWidth
        const brandWidth = !applicationMenusVisible || useNativeMenu ? 0
            : area >= brandFullWidth + mainMenuFullWidth ? brandFullWidth : brandCollapsedWidth
        return Math.max(minimumMenuWidth, area - brandWidth)
    }
    readonly property real titleAreaLeft: useNativeMenu || !applicationMenusVisible ? leadingToolAreaWidth + 16
                                                                                     : menuHost.x + menuHost.width + 16
    readonly property real titleAreaRight: useNativeMenu ? width - trailingToolAreaWidth - 16
                                                         : width - captionButtonsWidth - trailingToolAreaWidth - 16
    readonly property real titleAvailableWidth: Math.max(0, applicationMenusVisible || useNativeMenu
        ? 2 * Math.min(width / 2 - titleAreaLeft, titleAreaRight - width / 2)
        : titleAreaRight - titleAreaLeft)

    // True at a point (in the bar's coordinates) on the window's own controls:
    // the free space that drags and maximises and the caption buttons, not the
    // brand button or the menus.
    function windowControlsContain(x, y) {
        if (!visible || y < 0 || y >= height || x >= width)
            return false
        const menusEnd = useNativeMenu || !applicationMenusVisible ? leadingToolAreaWidth : menuHost.x + menuHost.width
        return x >= menusEnd
    }

    implicitHeight: useNativeMenu && nativeHeight > 0 ? nativeHeight : useEmbeddedMenu ? Theme.windowChromeRowHeight : 32
    color: Theme.chromeSurfaceColor(Theme.colors.background.titleBar, !!hostWindow && !!hostWindow.nativeMaterialActive)

    WindowGestureArea {
        anchors.fill: parent
        hostWindow: bar.hostWindow
        windowChrome: bar.windowChrome
    }

    Text {
        id: titleLabel
        objectName: "titleBarTitle"
        z: 1
        width: Math.min(bar.titleNaturalWidth, bar.titleAvailableWidth)
        x: Math.max(bar.titleAreaLeft, Math.min((bar.width - width) / 2, bar.titleAreaRight - width))
        anchors.verticalCenter: parent.verticalCenter
        text: bar.titleText
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        clip: true
        maximumLineCount: 1
        color: Theme.colors.text.chrome
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize

        HoverHandler { id: titleHover }
        Tooltip {
            visible: titleHover.hovered && titleLabel.truncated
            text: bar.titleText
        }
    }

    ChromeRow {
        id: brand
        objectName: "titleBarBrand"
        z: 2
        visible: bar.applicationMenusVisible && !bar.useNativeMenu
        x: bar.brandLeadingMargin
        width: visible ? (bar.brandTextVisible ? bar.brandFullWidth : bar.brandCollapsedWidth) : 0
        height: Math.min(Theme.controlMinHeight, bar.height)
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: bar.brandContentPadding
        rightPadding: bar.brandContentPadding
        stateColors: bar.stateColors
        selected: bar.brandMenuActive
        focusPolicy: Qt.NoFocus
        Accessible.name: Theme.brandName

        contentItem: Row {
            spacing: 7
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.titleBarBrandIconSize
                height: Theme.titleBarBrandIconSize
                source: "../icons/app-titlebar.png"
                smooth: true
                mipmap: true
            }
            Text {
                id: brandText
                anchors.verticalCenter: parent.verticalCenter
                visible: bar.brandTextVisible
                text: Theme.brandDisplayText
                textFormat: Text.StyledText
                font.bold: true
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
                color: brand.hovered || bar.brandMenuActive ? Theme.colors.text.active : Theme.colors.text.chrome
            }
        }

        onClicked: {
            const menu = brandMenuLoader.ensure()
            if (bar.mainMenu)
                bar.mainMenu.toggleAnchoredMenu(menu, brand)
            else if (menu.visible)
                menu.close()
            else
                menu.openFrom(brand, 0, brand.height)
        }
        // While a menu of the bar is open, the brand menu takes over, made
        // now if it is not there yet.
        onHoveredChanged: if (hovered && bar.mainMenu && bar.mainMenu._activeMenu)
                              bar.mainMenu.hoverAnchoredMenu(brandMenuLoader.ensure(), brand)

        Tooltip {
            visible: brand.hovered && !bar.brandTextVisible && !(brandMenuLoader.item && brandMenuLoader.item.visible)
            text: Theme.brandName
        }
    }

    // Quitting has a key: its command is made with the bar, the menu that
    // shows it between frames once the workbench has settled, or on the first
    // opening.
    Action {
        id: quitAction
        text: qsTrId("shortcut.file.quit")
        enabled: bar.brandEntriesEnabled
        shortcut: StandardKey.Quit
        onTriggered: bar.menuCommands.exitRequested()
    }

    DeferredLoader {
        id: brandMenuLoader
        objectName: "brandMenuLoader"
        sourceComponent: AppMenu {
            objectName: "brandMenu"
            retainBackdrop: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

            AppMenuItem {
                objectName: "brandAbout"
                action: Action {
                    text: qsTrId("qml.about_vorlane")
                    enabled: bar.brandEntriesEnabled
                    onTriggered: bar.menuCommands.aboutRequested()
                }
            }
            AppMenuItem {
                objectName: "brandPreferences"
                action: Action {
                    text: qsTrId("dialog.preferences.title")
                    enabled: bar.brandEntriesEnabled
                    onTriggered: bar.menuCommands.preferencesRequested()
                }
            }
            AppMenuSeparator {}
            AppMenuItem {
                objectName: "brandQuit"
                shortcutText: bar.shortcuts ? bar.shortcuts.standardDisplayText(StandardKey.Quit) : ""
                action: quitAction
            }
        }
    }

    Item {
        id: menuHost
        objectName: "titleBarMenuHost"
        z: 2
        x: brand.x + brand.width
        height: parent.height
        width: bar.mainMenu ? bar.mainMenu.width : 0
        clip: true

        Loader {
            id: mainMenuLoader
            active: bar.useEmbeddedMenu
            height: parent.height
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: MainMenu {
                height: menuHost.height
                availableWidth: bar.menuAvailableWidth
                commands: bar.menuCommands
                shortcuts: bar.shortcuts
                documentSession: bar.documentSession
                pet: bar.pet
                commandsEnabled: bar.visible && !!bar.menuCommands && bar.menuCommands.commandsEnabled
                saveEnabled: bar.saveEnabled
                wholeDocumentSaveEnabled: bar.wholeDocumentSaveEnabled
                documentAvailable: bar.documentAvailable
                editorCommandsEnabled: bar.editorCommandsEnabled
                chartCommandsEnabled: bar.chartCommandsEnabled
                playbackCommandsEnabled: bar.playbackCommandsEnabled
                toolCommandsEnabled: bar.toolCommandsEnabled
            }
        }
    }

    WindowCaptionButtons {
        id: captionButtons
        objectName: "captionButtons"
        z: 2
        visible: bar.useCaptionButtons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        hostWindow: bar.hostWindow
        windowChrome: bar.windowChrome
    }
}
