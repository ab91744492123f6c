import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The designer names dialog in its least form: titled as the full dialog,
// it says that its rows are not there yet and closes on OK.
AppDialog {
    id: dialog

    required property var documentSession
    required property var commands

    title: qsTrId("document.designer_management")
    preferredWidth: 460

    body: Text {
        objectName: "designerSlotsNotice"
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: qsTrId("qml.1_has_not_yet_been_migrated_to_the_qml_interface").arg(qsTrId("document.designer_management"))
        color: Theme.colors.text.primary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    footer: DialogFooter {
        acceptText: qsTrId("action.ok")
        onAccepted: dialog.close()
    }
}
