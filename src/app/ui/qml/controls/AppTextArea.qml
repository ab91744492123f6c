import QtQuick
import QtQuick.Controls.Basic
import Vorlane.Compat as Compat
import Vorlane.UI

// The multi-line text entry in the code font, with the fill and outline of
// the text field and the edit-command context menu; lines never wrap.
TextArea {
    id: control

    property bool reservesPlainSpace: true
    property color backgroundColor: Theme.colors.background.control
    property bool outlined: false
    readonly property alias contextMenu: textMenu

    font: Theme.codeFont
    color: Theme.colors.text.editor
    placeholderTextColor: Theme.colors.text.secondary
    selectedTextColor: Theme.colors.text.primary
    selectionColor: Theme.colors.state.textSelection
    leftPadding: 10
    rightPadding: 10
    topPadding: 8
    bottomPadding: 8
    wrapMode: TextEdit.NoWrap
    hoverEnabled: true

    Keys.onPressed: event => contextArea.handleKey(event)

    Compat.ContextMenuArea {
        id: contextArea
        menu: textMenu
    }

    AppTextContextMenu {
        id: textMenu
        editor: control
    }

    background: TextFieldBackground {
        control: control
    }
}
