import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// A value read-out that a double-click turns into an editor in exactly its
// rectangle. A commit reports the typed number clamped to the range and
// snapped to the step grid from `from`; text that is no number, or Escape,
// closes without a signal.
Item {
    id: root

    property string text: ""
    property real value: 0
    property real from: 0
    property real to: 100
    property real stepSize: 1
    property int decimals: 0
    property int horizontalAlignment: Text.AlignRight
    property color color: Theme.colors.text.active
    readonly property bool editing: editor.visible

    signal committed(real value)

    function beginEdit() {
        editor.text = Number(value).toFixed(decimals)
        editor.visible = true
        editor.forceActiveFocus()
        editor.selectAll()
    }

    function commitEdit() {
        if (!editor.visible)
            return
        const match = /^\s*([+-]?(?:\d+\.?\d*|\.\d+))/.exec(editor.text)
        // Hidden first: the focus loss this causes finds the editor closed.
        editor.visible = false
        if (!match)
            return
        const number = parseFloat(match[1])
        const clamped = Math.max(from, Math.min(to, number))
        const steps = Math.floor((clamped - from) / stepSize + 0.5)
        committed(Math.min(to, from + steps * stepSize))
    }

    implicitWidth: Math.max(label.implicitWidth, 40)
    implicitHeight: Math.max(label.implicitHeight, 20)

    Text {
        id: label
        objectName: "readout"
        anchors.fill: parent
        visible: !editor.visible
        text: root.text
        textFormat: Text.PlainText
        color: root.color
        horizontalAlignment: root.horizontalAlignment
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    MouseArea {
        anchors.fill: parent
        enabled: !editor.visible
        cursorShape: Qt.IBeamCursor
        onDoubleClicked: root.beginEdit()
    }

    AppTextField {
        id: editor
        objectName: "valueEditor"
        anchors.fill: parent
        visible: false
        leftPadding: 4
        rightPadding: 4
        topPadding: 0
        bottomPadding: 0
        implicitHeight: root.height
        horizontalAlignment: root.horizontalAlignment
        validator: DoubleValidator {
            bottom: root.from
            top: root.to
            decimals: root.decimals
            notation: DoubleValidator.StandardNotation
        }
        onAccepted: root.commitEdit()
        onActiveFocusChanged: {
            if (!activeFocus)
                root.commitEdit()
        }
        Keys.onEscapePressed: event => {
            editor.visible = false
            event.accepted = true
        }
    }
}
