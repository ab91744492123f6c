import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.UI

// The in-window menu bar: seven top-level entries, each opening its menu
// below itself; entries that do not fit move from the right into a "more"
// menu. Every entry raises a signal of the command bus.
Item {
    id: bar

    required property var commands
    required property var shortcuts
    required property var pet
    required property var documentSession
    property bool commandsEnabled: true
    property bool saveEnabled: true
    property bool wholeDocumentSaveEnabled: true
    property bool documentAvailable: true
    property bool editorCommandsEnabled: true
    property bool chartCommandsEnabled: true
    property bool playbackCommandsEnabled: true
    property bool toolCommandsEnabled: true
    property bool nativeMenuMode: false
    // In native mode: the platform's menu bar shows these menus, so their rows
    // carry their keys. Qt's shortcut matching never returns for a key bound
    // in a submenu that no window shows, disabled or not: unused definitions
    // bind none.
    property bool nativeMenuInstalled: false
    readonly property bool bindsKeys: nativeMenuMode && nativeMenuInstalled
    property var recentDocuments: []
    property var backupDocuments: []
    property real availableWidth: Number.POSITIVE_INFINITY
    readonly property int overflowButtonWidth: 30
    readonly property real fullWidth: {
        let sum = 0
        for (let i = 0; i < entries.count; ++i) {
            const entry = entries.itemAt(i)
            if (entry)
                sum += entry.implicitWidth
        }
        return sum
    }
    property int visibleCount: 7
    property bool layoutReady: false
    property var _activeMenu: null

    // Each binding that reads a key also reads the registry's revision, so a
    // rebinding reaches the menus at once.
    function keyText(id, fallback) {
        if (!shortcuts)
            return fallback || ""
        void shortcuts.revision
        return shortcuts.displayText(id, fallback || "")
    }
    function keySequence(id, fallback) {
        if (!shortcuts)
            return fallback || ""
        void shortcuts.revision
        return shortcuts.sequence(id, fallback || "")
    }
    function standardText(key) {
        return shortcuts ? shortcuts.standardDisplayText(key) : ""
    }
    // Names from disk show every "&" as written.
    function literal(text) {
        return String(text).replace(/&/g, "&&")
    }

    readonly property var menuTitles: [menuTitle(qsTrId("menu.file")), menuTitle(qsTrId("metadata.edit_e")),
        menuTitle(qsTrId("menu.transform")), menuTitle(qsTrId("menu.tools")), menuTitle(qsTrId("metadata.preview_p")),
        menuTitle(qsTrId("menu.didade_n")), menuTitle(qsTrId("menu.extras"))]
    readonly property bool menusReady: !!menusLoader.item

    // The seven menus, or seven nulls while they are still being made.
    function topMenus() {
        return menusLoader.item ? menusLoader.item.menus : [null, null, null, null, null, null, null]
    }
    // Makes the menus now if they are not there yet.
    function ensureMenus() {
        menusLoader.ensure()
        return topMenus()
    }
    function nativeMenus() { return ensureMenus() }
    function topButtons() {
        const list = []
        for (let i = 0; i < entries.count; ++i)
            list.push(entries.itemAt(i))
        return list
    }

    function menuTitle(text) {
        if (!nativeMenuMode)
            return text
        let t = String(text).replace(/\(&.\)$/, "")
        t = t.replace(/&&/g, "\u0001").replace(/&/g, "").replace(/\u0001/g, "&")
        return t
    }

    function toggleAnchoredMenu(menu, anchor) {
        if (menu === _activeMenu)
            closeActiveMenu()
        else
            openAnchoredMenu(menu, anchor)
    }

    function hoverAnchoredMenu(menu, anchor) {
        if (_activeMenu && _activeMenu !== menu)
            openAnchoredMenu(menu, anchor)
    }

    function openAnchoredMenu(menu, anchor) {
        if (!menu || !anchor || menu === _activeMenu)
            return
        const switching = !!_activeMenu && _activeMenu.visible
        if (switching) {
            const previous = _activeMenu
            const exitTransition = previous.exit
            previous.exit = null
            previous.close()
            previous.exit = exitTransition
        }
        _activeMenu = menu
        menu.closePolicy = Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        menu.openFrom(anchor, 0, anchor.height)
    }

    function closeActiveMenu() {
        if (_activeMenu && _activeMenu.visible)
            _activeMenu.close()
        _activeMenu = null
    }

    function requestMediaTool(toolId) {
        closeActiveMenu()
        if (commands)
            commands.mediaToolRequested(toolId)
    }

    function reflow() {
        if (!layoutReady)
            return
        let n = 7
        while (n > 0) {
            let total = n < 7 ? overflowButtonWidth : 0
            for (let i = 0; i < n; ++i) {
                const entry = entries.itemAt(i)
                total += entry ? entry.implicitWidth : 0
            }
            if (total <= availableWidth + 0.5)
                break
            n = n - 1
        }
        if (n === visibleCount)
            return
        closeActiveMenu()
        visibleCount = n
        fillOverflow()
    }

    // The "more" menu holds the menus whose entries do not fit; it is filled
    // once the menus are there.
    function fillOverflow() {
        while (overflowMenu.count > 0)
            overflowMenu.takeMenu(overflowMenu.count - 1)
        if (!menusLoader.item)
            return
        const menus = topMenus()
        for (let i = visibleCount; i < 7; ++i)
            overflowMenu.addMenu(menus[i])
    }

    onAvailableWidthChanged: reflow()
    Component.onCompleted: {
        layoutReady = true
        reflow()
    }

    implicitHeight: 34
    implicitWidth: fullWidth
    height: parent ? parent.height : 34
    width: row.width
    enabled: commandsEnabled

    Row {
        id: row
        height: parent.height
        spacing: 0

        Repeater {
            id: entries
            model: 7
            delegate: ChromeRow {
                id: entry
                required property int index
                readonly property var menu: bar.topMenus()[index]
                readonly property int menuIndex: index
                objectName: "mainMenuEntry_" + index
                stateColors: Theme.chromeStateColors
                height: Math.min(Theme.controlMinHeight, bar.height)
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                leftPadding: 8
                rightPadding: 8
                implicitWidth: Math.ceil(label.implicitWidth) + 16
                onImplicitWidthChanged: bar.reflow()
                visible: bar.visibleCount > index
                focusPolicy: Qt.NoFocus
                selected: !!menu && menu.active
                text: bar.menuTitles[index]
                contentItem: MnemonicLabel {
                    id: label
                    text: entry.text
                    mnemonicVisible: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                    color: !entry.enabled ? Theme.colors.text.disabled
                                          : (entry.hovered || (entry.menu && entry.menu.active)) ? Theme.colors.text.active
                                                                                               : Theme.colors.text.chrome
                }
                onClicked: bar.toggleAnchoredMenu(bar.ensureMenus()[index], entry)
                // The run's switch makes the menus if they are not there yet.
                onHoveredChanged: if (hovered && bar._activeMenu) bar.hoverAnchoredMenu(bar.ensureMenus()[index], entry)
            }
        }

        IconButton {
            id: moreButton
            objectName: "mainMenuMore"
            width: bar.overflowButtonWidth
            height: Math.min(30, bar.height)
            anchors.verticalCenter: parent.verticalCenter
            stateColors: Theme.chromeStateColors
            iconSource: "../icons/more.svg"
            filledIconSource: "../icons/more-fill.svg"
            tooltip: qsTrId("qml.more")
            active: overflowMenu.active
            popupOpen: overflowMenu.visible
            visible: bar.visibleCount < 7
            onClicked: {
                bar.ensureMenus()
                bar.toggleAnchoredMenu(overflowMenu, moreButton)
            }
            onHoveredChanged: if (hovered) bar.hoverAnchoredMenu(overflowMenu, moreButton)
        }
    }

    Connections {
        target: bar._activeMenu
        function onAboutToHide() { bar._activeMenu = null }
    }

    AppMenu {
        id: overflowMenu
        objectName: "mainMenuOverflow"
        retainBackdrop: true
    }

    // The commands with keys in this window: made with the bar, so that their
    // keys work before the menus that show them are made.
    AppMenuAction {
        id: newAction
        shortcutText: bar.keyText("file.new", "Ctrl+Shift+N")
        enabled: bar.commandsEnabled
        text: qsTrId("action.new")
        shortcut: bar.keySequence("file.new", "Ctrl+Shift+N")
        onTriggered: bar.commands.newDocumentRequested()
    }
    AppMenuAction {
        id: openAction
        shortcutText: bar.keyText("file.open", "Ctrl+Shift+O")
        enabled: bar.commandsEnabled
        text: qsTrId("action.open")
        shortcut: bar.keySequence("file.open", "Ctrl+Shift+O")
        onTriggered: bar.commands.openRequested()
    }
    AppMenuAction {
        id: saveAction
        shortcutText: bar.standardText(StandardKey.Save)
        text: qsTrId("action.save")
        enabled: bar.commandsEnabled && bar.saveEnabled
        shortcut: StandardKey.Save
        onTriggered: bar.commands.saveRequested()
    }
    AppMenuAction {
        id: saveAsAction
        shortcutText: bar.standardText(StandardKey.SaveAs)
        text: qsTrId("action.save_as")
        enabled: bar.commandsEnabled && bar.documentAvailable
        shortcut: StandardKey.SaveAs
        onTriggered: bar.commands.saveAsRequested()
    }
    AppMenuAction { id: undoAction; shortcutText: bar.standardText(StandardKey.Undo); text: qsTrId("qml.undo"); enabled: bar.commandsEnabled && !!bar.commands && bar.commands.canUndo; shortcut: StandardKey.Undo; onTriggered: bar.commands.undoRequested() }
    AppMenuAction { id: redoAction; shortcutText: bar.standardText(StandardKey.Redo); text: qsTrId("action.redo"); enabled: bar.commandsEnabled && !!bar.commands && bar.commands.canRedo; shortcut: StandardKey.Redo; onTriggered: bar.commands.redoRequested() }
    AppMenuAction { id: cutAction; shortcutText: bar.standardText(StandardKey.Cut); text: qsTrId("action.cut"); enabled: bar.commandsEnabled && !!bar.commands && bar.commands.canCut; shortcut: StandardKey.Cut; onTriggered: bar.commands.cutRequested() }
    AppMenuAction { id: copyAction; shortcutText: bar.standardText(StandardKey.Copy); text: qsTrId("action.copy"); enabled: bar.commandsEnabled && !!bar.commands && bar.commands.canCopy; shortcut: StandardKey.Copy; onTriggered: bar.commands.copyRequested() }
    AppMenuAction { id: pasteAction; shortcutText: bar.standardText(StandardKey.Paste); text: qsTrId("action.paste"); enabled: bar.commandsEnabled && !!bar.commands && bar.commands.canPaste; shortcut: StandardKey.Paste; onTriggered: bar.commands.pasteRequested() }
    AppMenuAction { id: findAction; shortcutText: bar.standardText(StandardKey.Find); text: qsTrId("metadata.find"); enabled: bar.commandsEnabled && !!bar.commands && bar.commands.canFind; shortcut: StandardKey.Find; onTriggered: bar.commands.findRequested() }
    AppMenuAction { id: selectAllAction; shortcutText: bar.standardText(StandardKey.SelectAll); text: qsTrId("net.select_all"); enabled: bar.commandsEnabled && bar.editorCommandsEnabled; shortcut: StandardKey.SelectAll; onTriggered: bar.commands.selectAllRequested() }

    // The menus; their entries stand in the bar above. They are made between
    // frames once the workbench's first frame is on screen, or at once when
    // one is wanted (ensureMenus) or the platform's menu bar holds them.
    DeferredLoader {
        id: menusLoader
        objectName: "mainMenusLoader"
        wanted: bar.nativeMenuMode
        onLoaded: bar.fillOverflow()
        sourceComponent: Item {
            readonly property var menus: [fileMenu, editMenu, adjustMenu, toolsMenu, previewMenu, networkMenu, extrasMenu]
            visible: false
            width: 0
            height: 0

            AppMenu {
                id: fileMenu
                objectName: "fileMenu"
                title: bar.menuTitles[0]
                retainBackdrop: true

                AppMenuItem {
                    objectName: "fileNew"
                    action: newAction
                }
                AppMenuItem {
                    objectName: "fileOpen"
                    action: openAction
                }
                AppMenu {
                    id: recentMenu
                    objectName: "recentMenu"
                    title: qsTrId("cover.open_recent")
                    retainBackdrop: true
                    onAboutToShow: {
                        const list = bar.documentSession ? bar.documentSession.recentDocuments() : []
                        bar.recentDocuments = list.length > 0 ? list : [{ label: qsTrId("qml.no_recent_documents"), path: "" }]
                    }
                    Instantiator {
                        id: recentRows
                        model: bar.recentDocuments
                        delegate: AppMenuItem {
                            required property var modelData
                            objectName: "recentDocument"
                            text: bar.literal(modelData.label)
                            tooltip: modelData.path
                            enabled: String(modelData.path).length > 0
                            onTriggered: if (String(modelData.path).length > 0) bar.commands.openRecentRequested(modelData.path)
                        }
                        onObjectAdded: function(index, object) { recentMenu.insertInstantiatedItem(recentRows, index, object) }
                        onObjectRemoved: function(index, object) { recentMenu.removeItem(object) }
                    }
                }
                AppMenu {
                    id: backupMenu
                    objectName: "backupMenu"
                    title: qsTrId("qml.restore_backup")
                    retainBackdrop: true
                    onAboutToShow: {
                        const list = bar.documentSession ? bar.documentSession.backupDocuments() : []
                        bar.backupDocuments = list.length > 0 ? list : [{ label: qsTrId("qml.no_backups"), path: "" }]
                    }
                    contentItem: ListView {
                        readonly property real averageRow: count > 0 ? contentHeight / count : 0
                        implicitHeight: Math.min(contentHeight, 10 * averageRow)
                        model: backupMenu.contentModel
                        clip: true
                        interactive: contentHeight > height
                        boundsBehavior: Flickable.StopAtBounds
                        currentIndex: backupMenu.currentIndex
                        ScrollBar.vertical: AppScrollBar {}
                    }
                    Instantiator {
                        id: backupRows
                        model: bar.backupDocuments
                        delegate: AppMenuItem {
                            required property var modelData
                            objectName: "backupDocument"
                            text: bar.literal(modelData.label)
                            tooltip: modelData.path
                            enabled: String(modelData.path).length > 0
                            onTriggered: if (String(modelData.path).length > 0) bar.commands.restoreBackupRequested(modelData.path)
                        }
                        onObjectAdded: function(index, object) { backupMenu.insertInstantiatedItem(backupRows, index, object) }
                        onObjectRemoved: function(index, object) { backupMenu.removeItem(object) }
                    }
                }
                // In this window the Close key closes the difficulty tab first,
                // so the row shows the key only where it binds it.
                AppMenuItem {
                    objectName: "fileCloseDocument"
                    action: AppMenuAction {
                        shortcutText: bar.bindsKeys ? bar.standardText(StandardKey.Close) : ""
                        text: qsTrId("qml.close_document")
                        enabled: bar.commandsEnabled && bar.documentAvailable
                        shortcut: bar.bindsKeys ? StandardKey.Close : ""
                        onTriggered: bar.commands.closeDocumentRequested()
                    }
                }
                AppMenuSeparator {}
                AppMenuItem {
                    objectName: "fileSave"
                    action: saveAction
                }
                AppMenuItem {
                    objectName: "fileSaveWhole"
                    action: Action {
                        text: qsTrId("qml.save_entire_document")
                        enabled: bar.commandsEnabled && bar.wholeDocumentSaveEnabled
                        onTriggered: bar.commands.saveWholeDocumentRequested()
                    }
                }
                AppMenuItem {
                    objectName: "fileSaveAs"
                    action: saveAsAction
                }
            }

            AppMenu {
                id: editMenu
                objectName: "editMenu"
                title: bar.menuTitles[1]
                retainBackdrop: true

                AppMenuItem {
                    objectName: "editUndo"
                    action: undoAction
                }
                AppMenuItem {
                    objectName: "editRedo"
                    action: redoAction
                }
                AppMenuSeparator {}
                AppMenuItem {
                    objectName: "editCut"
                    action: cutAction
                }
                AppMenuItem {
                    objectName: "editCopy"
                    action: copyAction
                }
                AppMenuItem {
                    objectName: "editPaste"
                    action: pasteAction
                }
                AppMenuSeparator {}
                AppMenuItem {
                    objectName: "editFind"
                    action: findAction
                }
                AppMenuItem {
                    objectName: "editSelectAll"
                    action: selectAllAction
                }
                AppMenuItem {
                    objectName: "editSelectLine"
                    action: Action { text: qsTrId("qml.select_current_line"); enabled: bar.commandsEnabled && !!bar.commands && bar.commands.canFind; onTriggered: bar.commands.selectCurrentLineRequested() }
                }
                AppMenuSeparator {}
                AppMenuItem {
                    objectName: "editMetadata"
                    action: Action { text: qsTrId("dialog.unsaved_field_changes.field.metadata"); enabled: bar.commandsEnabled && bar.toolCommandsEnabled; onTriggered: bar.commands.metadataRequested() }
                }
            }

            AppMenu {
                id: adjustMenu
                objectName: "adjustMenu"
                title: bar.menuTitles[2]
                retainBackdrop: true
                readonly property var rows: bar.documentSession ? bar.documentSession.chartTransformMenu() : []
                readonly property bool rowsEnabled: bar.chartCommandsEnabled && !!bar.commands && bar.commands.canTransform

                function rowsOf(section) {
                    return rows.filter(function(row) { return row.section === section })
                }

                Component {
                    id: transformRow
                    AppMenuItem {
                        required property var row
                        objectName: "adjustTransform_" + row.id
                        action: AppMenuAction {
                            shortcutText: bar.keyText(row.id, "")
                            text: qsTrId(row.labelKey)
                            enabled: bar.commandsEnabled && adjustMenu.rowsEnabled
                            shortcut: bar.bindsKeys ? bar.keySequence(row.id, "") : ""
                            onTriggered: bar.commands.chartTransformRequested(row.id)
                        }
                    }
                }
                AppMenu {
                    id: adjustMoreMenu
                    objectName: "adjustMoreMenu"
                    title: qsTrId("action.transform.more")
                    retainBackdrop: true
                    enabled: adjustMenu.rowsEnabled
                }
                Component.onCompleted: {
                    let at = 0
                    for (let section = 0; section < 3; ++section) {
                        if (section > 0)
                            insertItem(at++, separatorRow.createObject(adjustMenu.contentItem))
                        const list = rowsOf(section)
                        for (let i = 0; i < list.length; ++i)
                            insertItem(at++, transformRow.createObject(adjustMenu.contentItem, { row: list[i] }))
                    }
                    const more = rowsOf(3)
                    for (let i = 0; i < more.length; ++i)
                        adjustMoreMenu.addItem(transformRow.createObject(adjustMoreMenu.contentItem, { row: more[i] }))
                }
                Component {
                    id: separatorRow
                    AppMenuSeparator {}
                }
            }

            AppMenu {
                id: toolsMenu
                objectName: "toolsMenu"
                title: bar.menuTitles[3]
                retainBackdrop: true

                AppMenuItem {
                    objectName: "toolsLatency"
                    action: Action { text: qsTrId("qml.latency_calibration"); enabled: bar.commandsEnabled && bar.toolCommandsEnabled; onTriggered: bar.commands.latencyCalibrationRequested() }
                }
                AppMenuSeparator {}
                AudioProcessingMenu {
                    objectName: "audioProcessingMenu"
                    enabled: bar.commandsEnabled && bar.documentAvailable
                    documentAvailable: bar.documentAvailable
                    onToolRequested: function(toolId) { bar.requestMediaTool(toolId) }
                }
                VideoProcessingMenu {
                    objectName: "videoProcessingMenu"
                    enabled: bar.commandsEnabled && bar.documentAvailable
                    documentAvailable: bar.documentAvailable
                    onToolRequested: function(toolId) { bar.requestMediaTool(toolId) }
                }
            }

            AppMenu {
                id: previewMenu
                objectName: "previewMenu"
                title: bar.menuTitles[4]
                retainBackdrop: true

                AppMenuItem {
                    objectName: "previewSpeedDown"
                    action: AppMenuAction {
                        shortcutText: bar.keyText("preview.speed_down", "Ctrl+O")
                        text: qsTrId("action.preview_speed_down")
                        enabled: bar.commandsEnabled && bar.playbackCommandsEnabled
                        shortcut: bar.bindsKeys ? bar.keySequence("preview.speed_down", "Ctrl+O") : ""
                        onTriggered: bar.commands.previewRateStepRequested(-1)
                    }
                }
                AppMenuItem {
                    objectName: "previewSpeedUp"
                    action: AppMenuAction {
                        shortcutText: bar.keyText("preview.speed_up", "Ctrl+P")
                        text: qsTrId("action.preview_speed_up")
                        enabled: bar.commandsEnabled && bar.playbackCommandsEnabled
                        shortcut: bar.bindsKeys ? bar.keySequence("preview.speed_up", "Ctrl+P") : ""
                        onTriggered: bar.commands.previewRateStepRequested(1)
                    }
                }
                AppMenuSeparator {}
                AppMenuItem {
                    objectName: "previewRenderModeMenuAction"
                    action: Action {
                        text: qsTrId("menu.preview_rendering_mode")
                        enabled: bar.commandsEnabled && !!bar.commands && bar.commands.renderModeMenuAvailable
                        onTriggered: bar.commands.renderModeMenuRequested()
                    }
                }
                AppMenuSeparator {}
                AppMenuItem {
                    objectName: "previewAudioSettings"
                    action: Action { enabled: bar.commandsEnabled; text: qsTrId("action.audio_settings"); onTriggered: bar.commands.audioSettingsRequested() }
                }
                AppMenuItem {
                    objectName: "previewSettings"
                    action: Action { enabled: bar.commandsEnabled; text: qsTrId("action.video_settings"); onTriggered: bar.commands.previewSettingsRequested() }
                }
            }

            DidadeActionsMenu {
                id: networkMenu
                objectName: "networkMenu"
                title: bar.menuTitles[5]
                actionsEnabled: bar.commandsEnabled
                uploadEnabled: !!bar.commands && bar.commands.netUploadEnabled
                onDownloadRequested: bar.commands.netRequested()
                onUploadRequested: bar.commands.netUploadRequested()
            }

            AppMenu {
                id: extrasMenu
                objectName: "extrasMenu"
                title: bar.menuTitles[6]
                retainBackdrop: true

                AppMenuItem {
                    objectName: "extrasGuide"
                    action: Action { enabled: bar.commandsEnabled; text: qsTrId("setup.wizard"); onTriggered: bar.commands.setupWizardRequested() }
                }
                AppMenuSeparator {}
                AppMenuItem {
                    objectName: "extrasPet"
                    action: Action {
                        text: bar.pet && bar.pet.visible ? qsTrId("pet.hide") : qsTrId("pet.show")
                        enabled: bar.commandsEnabled && !!bar.pet
                        onTriggered: if (bar.pet) bar.pet.visible = !bar.pet.visible
                    }
                }
            }
        }
    }
}
