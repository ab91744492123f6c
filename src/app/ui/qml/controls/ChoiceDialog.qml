import QtQuick
import Vorlane.UI

// A message with optional details and one button per choice; leaving it in
// any way reports exactly one choice (Escape reports `dismissChoiceId`).
// Message and details are plain text: they carry names and notes from outside.
AppDialog {
    id: dialog

    property string message: ""
    property string details: ""
    property var choices: []
    property string dismissChoiceId: ""

    signal chosen(string choiceId)

    function resolve(choiceId) {
        chosen(choiceId)
        close()
    }

    preferredHeight: implicitHeight
    onRejected: chosen(dismissChoiceId)

    body: Column {
        spacing: 10

        Text {
            objectName: "choiceDialogMessage"
            width: parent.width
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.text.active
        }

        Text {
            objectName: "choiceDialogDetails"
            width: parent.width
            visible: dialog.details.length > 0
            text: dialog.details
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.secondaryFontSize
        }
    }

    footer: DialogFooter {
        choices: dialog.choices
        onChosen: function(choiceId) { dialog.resolve(choiceId) }
    }
}
