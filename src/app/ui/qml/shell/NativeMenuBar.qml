import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The seven menus as the platform's own menu bar, with About, Preferences and
// Quit. It shares the in-window bar's definitions and command bus; where the
// platform has no native bar it is never installed and stays disabled.
MenuBar {
    id: bar

    required property var commands
    required property var shortcuts
    required property var documentSession
    required property var pet
    property bool commandsEnabled: true
    property bool saveEnabled: true
    property bool wholeDocumentSaveEnabled: true
    property bool documentAvailable: true
    property bool editorCommandsEnabled: true
    property bool chartCommandsEnabled: true
    property bool playbackCommandsEnabled: true
    property bool toolCommandsEnabled: true
    // The window shows this bar: only then are its keys bound.
    property bool installed: false

    property MainMenu menuDefinitions: MainMenu {
        visible: false
        nativeMenuMode: true
        nativeMenuInstalled: bar.installed
        commands: bar.commands
        shortcuts: bar.shortcuts
        documentSession: bar.documentSession
        pet: bar.pet
        commandsEnabled: bar.commandsEnabled
        saveEnabled: bar.saveEnabled
        wholeDocumentSaveEnabled: bar.wholeDocumentSaveEnabled
        documentAvailable: bar.documentAvailable
        editorCommandsEnabled: bar.editorCommandsEnabled
        chartCommandsEnabled: bar.chartCommandsEnabled
        playbackCommandsEnabled: bar.playbackCommandsEnabled
        toolCommandsEnabled: bar.toolCommandsEnabled
    }

    property Action aboutApplicationAction: Action {
        text: qsTrId("qml.about_vorlane")
        enabled: bar.commandsEnabled
        onTriggered: bar.commands.aboutRequested()
    }
    property Action preferencesApplicationAction: Action {
        text: qsTrId("dialog.preferences.title")
        enabled: bar.commandsEnabled
        onTriggered: bar.commands.preferencesRequested()
    }
    property Action quitApplicationAction: Action {
        text: qsTrId("shortcut.file.quit")
        shortcut: bar.installed ? StandardKey.Quit : ""
        enabled: bar.commandsEnabled
        onTriggered: bar.commands.exitRequested()
    }

    // The menus are taken over once the definitions have made them (a bar made
    // between frames makes its menus the same way).
    property bool menusInstalled: false
    function installMenus() {
        if (menusInstalled || !menuDefinitions.menusReady)
            return
        menusInstalled = true
        const menus = menuDefinitions.nativeMenus()
        menus[0].addAction(quitApplicationAction)
        menus[1].addAction(preferencesApplicationAction)
        menus[6].addAction(aboutApplicationAction)
        for (let i = 0; i < menus.length; ++i)
            addMenu(menus[i])
    }
    Connections {
        target: bar.menuDefinitions
        function onMenusReadyChanged() { bar.installMenus() }
    }
    Component.onCompleted: installMenus()
}
