import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// Undo, redo, cut, copy, paste and select-all on one text field or area.
// Entries follow the field: a read-only field offers copying only, a
// password field never offers cut or copy.
AppMenu {
    id: menu

    required property Item editor
    readonly property bool writable: !!editor && editor.enabled && !editor.readOnly
    readonly property bool sensitive: !!editor && editor.echoMode !== undefined && editor.echoMode !== TextInput.Normal
    readonly property bool hasSelection: !!editor && editor.selectionStart !== editor.selectionEnd
    property bool previousPersistentSelection: false

    function perform(operation) {
        if (!editor)
            return
        editor.forceActiveFocus(Qt.PopupFocusReason)
        switch (operation) {
        case "undo": editor.undo(); break
        case "redo": editor.redo(); break
        case "cut": editor.cut(); break
        case "copy": editor.copy(); break
        case "paste": editor.paste(); break
        case "selectAll": editor.selectAll(); break
        default: break
        }
    }

    onAboutToShow: {
        previousPersistentSelection = editor.persistentSelection
        editor.persistentSelection = true
        editor.forceActiveFocus(Qt.PopupFocusReason)
    }
    onClosed: editor.persistentSelection = previousPersistentSelection

    AppMenuItem {
        objectName: "undoItem"
        text: qsTrId("action.undo")
        visible: menu.writable
        enabled: menu.writable && menu.editor.canUndo
        onTriggered: menu.perform("undo")
    }
    AppMenuItem {
        objectName: "redoItem"
        text: qsTrId("action.redo")
        visible: menu.writable
        enabled: menu.writable && menu.editor.canRedo
        onTriggered: menu.perform("redo")
    }
    AppMenuSeparator {
        objectName: "editSeparator"
        visible: menu.writable
    }
    AppMenuItem {
        objectName: "cutItem"
        text: qsTrId("action.cut")
        visible: menu.writable && !menu.sensitive
        enabled: menu.writable && menu.hasSelection && !menu.sensitive
        onTriggered: menu.perform("cut")
    }
    AppMenuItem {
        objectName: "copyItem"
        text: qsTrId("action.copy")
        visible: !menu.sensitive
        enabled: menu.editor.enabled && menu.hasSelection && !menu.sensitive
        onTriggered: menu.perform("copy")
    }
    AppMenuItem {
        objectName: "pasteItem"
        text: qsTrId("action.paste")
        visible: menu.writable
        enabled: menu.writable && menu.editor.canPaste
        onTriggered: menu.perform("paste")
    }
    AppMenuSeparator {
        objectName: "selectSeparator"
        visible: menu.writable || !menu.sensitive
    }
    AppMenuItem {
        objectName: "selectAllItem"
        text: qsTrId("net.select_all")
        enabled: menu.editor.enabled && menu.editor.length > 0
        onTriggered: menu.perform("selectAll")
    }
}
