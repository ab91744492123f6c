import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// A settings row: label and dropdown. The options are records of value and
// label; the row reports the chosen option's value, never its index.
RowLayout {
    id: row

    required property string label
    property var options: []
    property var currentValue: undefined
    property string valueRole: "value"
    property int labelWidth: 120
    property string fontFamilyRole: ""
    property alias comboObjectName: combo.objectName
    readonly property alias combo: combo

    signal picked(var value)

    // The first option holding `value` under the value role, compared strictly; 0 when none does.
    function indexOfValue(value) {
        const list = options || []
        for (let i = 0; i < list.length; ++i) {
            if (list[i] && list[i][valueRole] === value)
                return i
        }
        return 0
    }

    Layout.fillWidth: true

    Text {
        objectName: "comboLabel"
        // The label column keeps its width when a long option makes the box wide.
        Layout.preferredWidth: row.labelWidth
        Layout.minimumWidth: row.labelWidth
        text: row.label
        textFormat: Text.PlainText
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
        color: Theme.colors.text.secondary
        wrapMode: Text.WordWrap
    }

    AppComboBox {
        id: combo
        Layout.fillWidth: true
        model: row.options
        textRole: "label"
        fontFamilyRole: row.fontFamilyRole
        Accessible.name: row.label
        // A new list resets the box to its first entry, even when the value's index stays the same.
        onModelChanged: currentIndex = row.indexOfValue(row.currentValue)
        onActivated: function(index) {
            const list = row.options || []
            if (index >= 0 && index < list.length)
                row.picked(list[index][row.valueRole])
        }
    }

    // A pick inside the box sets its index itself; the owner's value wins again on its next change.
    Binding {
        target: combo
        property: "currentIndex"
        value: row.indexOfValue(row.currentValue)
    }
}
