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
    // The edit-command menu: made on its first opening, then kept.
    readonly property AppTextContextMenu contextMenu: contextArea.madeMenu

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

    // The edit-command menu, made now if it is not there yet.
    function ensureContextMenu() {
        return contextArea.ensureMenu()
    }

    Compat.ContextMenuArea {
        id: contextArea
        menu: Component {
            AppTextContextMenu {
                editor: control
            }
        }
    }

    background: TextFieldBackground {
        control: control
    }
}
