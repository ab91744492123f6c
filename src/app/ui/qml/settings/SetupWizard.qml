import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorlane.UI

// The first-run setup dialog in its least form: the welcome text and one
// button that stores that setup is done and reports that it finished. A
// failed save keeps the dialog open with a message.
AppDialog {
    id: dialog

    property var preferences: null
    property var preferencesModel: null
    property bool completed: false
    property string saveError: ""

    signal finished()

    function finishSetup() {
        if (!preferences || !preferences.completeSetup()) {
            saveError = qsTrId("setup.save_failed")
            return
        }
        completed = true
        close()
    }

    function welcomeText() {
        const status = preferences ? String(preferences.preferenceMigrationStatus || "") : ""
        if (status === "imported")
            return qsTrId("setup.imported")
        if (status === "pending")
            return qsTrId("setup.import_pending")
        return qsTrId("setup.configure")
    }

    title: qsTrId("setup.welcome")
    preferredWidth: 660
    preferredHeight: 360
    fillBody: true
    closePolicy: Popup.NoAutoClose

    onAboutToShow: {
        completed = false
        saveError = ""
        welcomeLabel.text = welcomeText()
    }
    onOpened: finishButton.forceActiveFocus()
    onClosed: if (completed) finished()

    body: ColumnLayout {
        spacing: Theme.dialogPadding

        Item { Layout.fillHeight: true }

        Text {
            id: welcomeLabel
            objectName: "setupWelcomeText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: dialog.welcomeText()
            color: Theme.colors.text.primary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }

        Text {
            objectName: "setupSaveError"
            Layout.fillWidth: true
            visible: dialog.saveError.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: dialog.saveError
            color: Theme.colors.text.primary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }

        Item { Layout.fillHeight: true }
    }

    footer: Item {
        implicitHeight: buttonRow.implicitHeight + 2 * Theme.dialogPadding

        RowLayout {
            id: buttonRow
            anchors.fill: parent
            anchors.margins: Theme.dialogPadding
            spacing: Theme.panelPadding

            Item { Layout.fillWidth: true }

            AppButton {
                id: finishButton
                objectName: "setupNext"
                emphasized: true
                text: qsTrId("setup.finish")
                onClicked: dialog.finishSetup()
            }
        }
    }
}
