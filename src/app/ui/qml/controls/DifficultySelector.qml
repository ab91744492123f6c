import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// A wrapping row of choice buttons, one per difficulty record ({id, name}).
// It reports a click by `selected`; the host writes `selectedDifficultyId`.
Flow {
    id: selector

    required property var model
    property int selectedDifficultyId: 0

    signal selected(int difficultyId)

    spacing: 4

    ButtonGroup {
        id: group
        exclusive: true
    }

    Repeater {
        model: selector.model

        AppChoiceButton {
            required property var modelData
            text: String(modelData.name)
            difficultyId: modelData.id
            checked: modelData.id === selector.selectedDifficultyId
            ButtonGroup.group: group
            onClicked: selector.selected(modelData.id)
        }
    }
}
