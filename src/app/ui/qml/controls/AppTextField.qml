import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.Compat as Compat
import Vorlane.UI

// The single-line text entry: a rounded fill inset 2 units top and bottom,
// an accent outline while focused or hovered, an optional leading icon and
// the edit-command context menu.
TextField {
    id: control

    property bool reservesPlainSpace: true
    property color backgroundColor: Theme.colors.background.control
    property bool outlined: false
    property url leadingIcon
    property int leadingIconSize: 14
    readonly property bool hasLeadingIcon: leadingIcon.toString() !== ""
    // The edit-command menu: made on its first opening, then kept.
    readonly property AppTextContextMenu contextMenu: contextArea.madeMenu

    // Commits a typed but unconfirmed value as Return would.
    function commitPendingEdit() {
        if (acceptableInput)
            editingFinished()
    }

    font.family: Theme.uiFont
    font.pixelSize: Theme.uiFontSize
    color: Theme.colors.text.active
    placeholderTextColor: Theme.colors.text.secondary
    selectedTextColor: Theme.colors.text.primary
    selectionColor: Theme.colors.state.textSelection
    leftPadding: hasLeadingIcon ? leadingIconSize + 15 : 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    topInset: Theme.chromeInsetY
    bottomInset: Theme.chromeInsetY
    implicitHeight: Theme.controlMinHeight
    Layout.preferredHeight: implicitHeight
    Layout.maximumHeight: implicitHeight
    hoverEnabled: true

    Keys.onPressed: event => contextArea.handleKey(event)

    IconImage {
        objectName: "leadingIcon"
        visible: control.hasLeadingIcon
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        width: control.leadingIconSize
        height: control.leadingIconSize
        source: control.leadingIcon
        sourceSize: Theme.iconSourceSize(control.leadingIconSize, control.leadingIconSize)
        color: !control.enabled ? Theme.colors.text.disabled
                                : control.activeFocus ? Theme.colors.text.primary : Theme.colors.text.secondary
    }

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
        implicitWidth: 200
        control: control
    }
}
