import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// A settings row: label, slider and a read-out that can be typed into. The
// owner's value shows whenever the handle is free; `moved` reports the
// user's changes and `released` ends each one, typed or dragged.
RowLayout {
    id: row

    required property string label
    property int labelWidth: 120
    property real from: 0
    property real to: 100
    property real stepSize: 1
    property real value: 0
    property string suffix: "%"
    property int decimals: 0
    property string readout: Number(value).toFixed(decimals) + suffix
    readonly property bool pressed: slider.pressed
    property Item keyForwardTarget: null
    readonly property bool valueEditing: valueEditor.editing
    property alias sliderFocusPolicy: slider.focusPolicy
    readonly property alias slider: slider
    readonly property alias valueEditor: valueEditor

    signal moved(real value)
    signal released()

    Layout.fillWidth: true

    Text {
        objectName: "sliderLabel"
        Layout.preferredWidth: row.labelWidth
        Layout.minimumWidth: row.labelWidth
        text: row.label
        textFormat: Text.PlainText
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
        color: Theme.colors.text.secondary
        wrapMode: Text.WordWrap
    }

    AppSlider {
        id: slider
        Layout.fillWidth: true
        from: row.from
        to: row.to
        stepSize: row.stepSize
        Accessible.name: row.label
        Accessible.description: row.readout
        Keys.priority: Keys.BeforeItem
        Keys.forwardTo: row.keyForwardTarget ? [row.keyForwardTarget] : []
        onMoved: row.moved(value)
        onPressedChanged: {
            if (!pressed)
                row.released()
        }
    }

    // Stands down while the handle is held, so it never fights a drag, and
    // applies the owner's value again at the release.
    Binding {
        target: slider
        property: "value"
        value: row.value
        when: !slider.pressed
        restoreMode: Binding.RestoreNone
    }

    EditableValue {
        id: valueEditor
        Layout.preferredWidth: 48
        Layout.preferredHeight: 22
        text: row.readout
        value: row.value
        from: row.from
        to: row.to
        stepSize: row.stepSize
        decimals: row.decimals
        onCommitted: committedValue => {
            row.moved(committedValue)
            row.released()
        }
    }
}
