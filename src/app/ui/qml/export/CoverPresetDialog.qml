import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The preset manager: saves the cover design under a name, and applies,
// renames and deletes saved presets. Names go to the session as typed; it
// trims them and ignores an empty one. The rows are rebuilt from each list
// the session publishes, which also ends a rename in progress.
AppDialog {
    id: dialog

    required property var session
    readonly property var presetList: session && session.presets ? session.presets : []
    readonly property alias nameField: nameField

    objectName: "coverPresetDialog"
    title: qsTrId("cover.presets")
    preferredWidth: 480
    preferredHeight: Theme.dialogHeight

    body: ColumnLayout {
        spacing: Theme.settingsRowSpacing

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            // Keeps its text while the dialog is closed; only a save clears it.
            AppTextField {
                id: nameField
                objectName: "coverPresetNameField"
                Layout.fillWidth: true
                placeholderText: qsTrId("cover.preset_name")
            }

            AppButton {
                objectName: "coverSavePresetButton"
                text: qsTrId("cover.save_preset")
                enabled: nameField.text.trim() !== ""
                onClicked: {
                    if (dialog.session)
                        dialog.session.savePreset(nameField.text)
                    nameField.text = ""
                }
            }
        }

        Text {
            objectName: "coverNoPresetsText"
            visible: !dialog.session || dialog.presetList.length === 0
            Layout.fillWidth: true
            text: qsTrId("cover.no_presets")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }

        Repeater {
            model: dialog.session ? dialog.presetList : []
            delegate: RowLayout {
                id: row

                required property var modelData
                readonly property string name: String(modelData.name)
                property bool renaming: false
                property string editingName: name

                objectName: "coverPresetRow"
                Layout.fillWidth: true
                spacing: 4

                Text {
                    objectName: "coverPresetName"
                    visible: !row.renaming
                    Layout.fillWidth: true
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                }

                AppButton {
                    objectName: "coverApplyPresetButton"
                    visible: !row.renaming
                    text: qsTrId("cover.apply_preset")
                    onClicked: if (dialog.session) dialog.session.applyPreset(row.name)
                }

                AppButton {
                    objectName: "coverRenamePresetButton"
                    visible: !row.renaming
                    text: qsTrId("cover.rename_preset")
                    onClicked: {
                        row.editingName = row.name
                        row.renaming = true
                    }
                }

                AppButton {
                    objectName: "coverDeletePresetButton"
                    visible: !row.renaming
                    text: qsTrId("cover.delete_preset")
                    onClicked: if (dialog.session) dialog.session.removePreset(row.name)
                }

                AppTextField {
                    id: renameField
                    objectName: "coverPresetRenameField"
                    visible: row.renaming
                    Layout.fillWidth: true
                    text: row.editingName
                    onTextChanged: if (activeFocus) row.editingName = text
                }

                AppButton {
                    objectName: "coverConfirmRenameButton"
                    visible: row.renaming
                    text: qsTrId("cover.rename_preset")
                    enabled: renameField.text.trim() !== ""
                    onClicked: {
                        if (dialog.session)
                            dialog.session.renamePreset(row.name, row.editingName)
                        row.renaming = false
                    }
                }
            }
        }
    }

    footer: DialogFooter {
        acceptText: qsTrId("action.close")
        acceptEmphasized: false
        onAccepted: dialog.close()
    }
}
