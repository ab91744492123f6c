import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// A row of label, slider, number field and unit for a wide range whose
// common values lie in a narrower focus range: the focus range takes the
// middle of the track, the two ends share the rest. Held arrow keys speed up.
RowLayout {
    id: row

    required property string label
    property int labelWidth: 120
    property real from: 1
    property real to: 100
    property real focusFrom: from
    property real focusTo: to
    property real focusShare: 0.6
    readonly property real edgeShare: (1 - focusShare) / 2
    property real value: from
    property string unit: ""
    // A fixed number of decimals, or -1: 2 below 1, 1 below 10, else 0.
    property int decimals: 0
    readonly property alias slider: slider
    readonly property alias field: field

    signal moved(real value)

    function decimalsFor(v) {
        if (decimals >= 0)
            return decimals
        return v < 1 ? 2 : v < 10 ? 1 : 0
    }

    function clampToRange(v) {
        return Math.max(from, Math.min(to, v))
    }

    function rounded(v) {
        const c = clampToRange(v)
        const scale = Math.pow(10, decimalsFor(c))
        return Math.floor(c * scale + 0.5) / scale
    }

    function stops() {
        return [[0, from], [edgeShare, focusFrom], [1 - edgeShare, focusTo], [1, to]]
    }

    function positionOf(v) {
        const c = clampToRange(v)
        const s = stops()
        let i = 1
        while (i < 3 && s[i][1] < c)
            ++i
        const span = s[i][1] - s[i - 1][1]
        const t = span > 0 ? (c - s[i - 1][1]) / span : 0
        return s[i - 1][0] + t * (s[i][0] - s[i - 1][0])
    }

    function valueAt(p) {
        const s = stops()
        let i = 1
        while (i < 3 && s[i][0] < p)
            ++i
        const span = s[i][0] - s[i - 1][0]
        const t = span > 0 ? (p - s[i - 1][0]) / span : 0
        return s[i - 1][1] + t * (s[i][1] - s[i - 1][1])
    }

    function shownText(v) {
        return Number(v).toFixed(decimalsFor(v))
    }

    spacing: 8
    Layout.fillWidth: true

    Text {
        objectName: "sliderLabel"
        Layout.preferredWidth: row.labelWidth
        text: row.label
        textFormat: Text.PlainText
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
        color: row.enabled ? Theme.colors.text.secondary : Theme.colors.text.disabled
        wrapMode: Text.WordWrap
    }

    AppSlider {
        id: slider

        property int heldSteps: 0

        Layout.fillWidth: true
        from: 0
        to: 1
        Accessible.name: row.label
        onMoved: row.moved(row.rounded(row.valueAt(value)))

        Keys.onPressed: event => {
            let direction = 0
            if (event.key === Qt.Key_Right || event.key === Qt.Key_Up)
                direction = 1
            else if (event.key === Qt.Key_Left || event.key === Qt.Key_Down)
                direction = -1
            if (direction === 0 || event.modifiers !== Qt.NoModifier)
                return
            event.accepted = true
            heldSteps = event.isAutoRepeat ? heldSteps + 1 : 0
            const unit = Math.pow(10, -row.decimalsFor(row.value))
            const multiplier = Math.round(Math.min(50, Math.pow(1.08, heldSteps)))
            const next = row.rounded(row.value + direction * unit * multiplier)
            if (next !== row.value)
                row.moved(next)
        }
    }

    Binding {
        target: slider
        property: "value"
        value: row.positionOf(row.value)
        when: !slider.pressed
        restoreMode: Binding.RestoreNone
    }

    AppTextField {
        id: field
        objectName: "focusSliderField"
        Layout.preferredWidth: 76
        horizontalAlignment: Text.AlignRight
        validator: DoubleValidator {
            bottom: 0
            top: row.to
            decimals: 2
            notation: DoubleValidator.StandardNotation
        }
        onEditingFinished: {
            const number = parseFloat(text)
            if (isFinite(number))
                row.moved(row.rounded(number))
            text = row.shownText(row.value)
        }
    }

    // While the user types, the field's text is left alone.
    Binding {
        target: field
        property: "text"
        value: row.shownText(row.value)
        when: !field.activeFocus
        restoreMode: Binding.RestoreNone
    }

    Text {
        objectName: "unitLabel"
        Layout.preferredWidth: 36
        text: row.unit
        textFormat: Text.PlainText
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
        color: row.enabled ? Theme.colors.text.secondary : Theme.colors.text.disabled
    }
}
