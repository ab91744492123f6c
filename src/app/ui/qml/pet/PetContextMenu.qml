import QtQuick
import QtQuick.Window
import Vorlane.UI

// The pet's context menu: a small frameless top-level window at the pointer,
// placed like the pet itself, with the menu's rows. It closes on a choice,
// on Escape, on a press outside it and when it loses activation.
PetMenuWindow {
    id: menu

    required property var controller
    required property Window petWindow

    function openAtPointer() {
        if (!controller)
            return
        const p = controller.pointerPosition()
        const at = controller.correctedPosition(p.x, p.y, width, height)
        popupAt(petWindow, at.x, at.y)
    }

    function choose(action) {
        close()
        action()
    }

    flags: Qt.Popup | Qt.FramelessWindowHint | Qt.NoDropShadowWindowHint
    title: qsTrId("pet.window_title")
    width: Math.max(180, Math.ceil(rows.implicitWidth)) + 2 * Theme.menuPadding
    height: Math.ceil(rows.implicitHeight) + 2 * Theme.menuPadding
    color: Theme.colors.background.elevated

    FloatingCard {
        anchors.fill: parent
        cornerRadius: 0
        shadowOpacity: 0
    }

    Column {
        id: rows
        x: Theme.menuPadding
        y: Theme.menuPadding
        width: menu.width - 2 * Theme.menuPadding

        AppMenuItem {
            objectName: "petMenuMirror"
            width: parent.width
            text: qsTrId("pet.camera_mirror")
            checkable: true
            checked: !!menu.controller && menu.controller.cameraMirrored
            onTriggered: menu.choose(() => menu.controller.cameraMirrored = !menu.controller.cameraMirrored)
        }
        AppMenuItem {
            objectName: "petMenuEnlarge"
            width: parent.width
            text: qsTrId("pet.enlarge")
            enabled: !!menu.controller && menu.controller.size < 440
            onTriggered: menu.choose(() => menu.petWindow.resizePet(menu.controller.size + 20))
        }
        AppMenuItem {
            objectName: "petMenuShrink"
            width: parent.width
            text: qsTrId("pet.shrink")
            enabled: !!menu.controller && menu.controller.size > 140
            onTriggered: menu.choose(() => menu.petWindow.resizePet(menu.controller.size - 20))
        }
        AppMenuItem {
            objectName: "petMenuReset"
            width: parent.width
            text: qsTrId("pet.reset_size")
            onTriggered: menu.choose(() => menu.petWindow.resizePet(220))
        }
        AppMenuSeparator {
            width: parent.width
        }
        AppMenuItem {
            objectName: "petMenuHide"
            width: parent.width
            text: qsTrId("pet.hide")
            onTriggered: menu.choose(() => menu.controller.visible = false)
        }
    }
}
