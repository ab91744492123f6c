import QtQuick
import Vorlane.UI

// The normalisation options dialog in its least form: it keeps the three options and says which part of the chart is meant.
AppDialog {
    id: dialog

    property var documentSession: null
    property bool reduceTo384Grid: false
    property int sectionMeasureCount: 0
    property string syntax: ""
    property string selectionDescription: ""

    body: Text {
        objectName: "normalizeSelectionDescription"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        text: dialog.selectionDescription
        color: Theme.colors.text.primary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    title: qsTrId("qml.normalize_whole_chart")
    footer: DialogFooter {
        cancelText: qsTrId("action.cancel")
        acceptText: qsTrId("action.ok")
        onRejected: dialog.reject()
        onAccepted: dialog.accept()
    }
}
