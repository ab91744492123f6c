import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorlane.UI

// The Shortcuts page of the preferences dialog: every editable action with its
// binding, grouped under headings. A click on a row records the next key
// combination for it. The rows, the recording and the notice live on the dialog.
ColumnLayout {
    id: page

    required property var dialog
    readonly property alias list: shortcutList
    readonly property var shortcuts: dialog.shortcuts

    // Takes one pressed combination while a recording runs.
    function handleRecordingKey(event) {
        event.accepted = true
        if (event.key === Qt.Key_Escape) {
            dialog.capturingId = ""
            dialog.shortcutNotice = ""
            return
        }
        if (event.key === Qt.Key_Control || event.key === Qt.Key_Shift || event.key === Qt.Key_Alt
                || event.key === Qt.Key_Meta)
            return
        if (!shortcuts)
            return
        const text = shortcuts.shortcutTextForKeyEvent(event.key, event.modifiers)
        if (text === "")
            return
        const owner = shortcuts.reservedShortcutOwner(text)
        if (owner !== "") {
            let recorded = null
            for (let i = 0; i < dialog.shortcutRows.length; ++i) {
                if (dialog.shortcutRows[i].id === dialog.capturingId)
                    recorded = dialog.shortcutRows[i]
            }
            dialog.shortcutNotice = qsTrId("qml.shortcut_reserved").arg(shortcuts.nativeText(text))
                                                                   .arg(qsTrId(owner))
                                                                   .arg(recorded ? dialog.shortcutLabel(recorded) : "")
            return
        }
        const id = dialog.capturingId
        dialog.capturingId = ""
        dialog.applyShortcutChange(id, function() { shortcuts.setShortcutText(id, text) })
    }

    spacing: dialog.sectionSpacing

    ListView {
        id: shortcutList
        objectName: "shortcutList"

        // The editor's input context leaves plain keys such as Space to a recording.
        readonly property bool reservesPlainSpace: page.dialog.capturingId !== ""

        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        focus: true
        spacing: 6
        boundsBehavior: Flickable.StopAtBounds
        model: page.dialog.shortcutRows
        ScrollBar.vertical: AppScrollBar {
            objectName: "shortcutScrollBar"
        }

        Keys.onShortcutOverride: function(event) {
            if (page.dialog.capturingId !== "")
                event.accepted = true
        }
        Keys.onPressed: function(event) {
            if (page.dialog.capturingId !== "")
                page.handleRecordingKey(event)
        }

        section.property: "group"
        section.criteria: ViewSection.FullString
        section.delegate: Column {
            required property string section
            readonly property bool firstHeading: page.dialog.shortcutRows.length > 0
                                                 && page.dialog.shortcutRows[0].group === section
            width: shortcutList.width

            Item {
                width: 1
                height: parent.firstHeading ? 0 : page.dialog.sectionSpacing
            }
            Text {
                objectName: "shortcutHeading"
                text: parent.section
                textFormat: Text.PlainText
                color: Theme.colors.text.section
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize + 1
                font.weight: Font.DemiBold
            }
            Item {
                width: 1
                height: 12
            }
        }

        delegate: RowLayout {
            id: shortcutRow
            required property var modelData
            readonly property bool recording: page.dialog.capturingId === modelData.id

            width: shortcutList.width - (shortcutList.ScrollBar.vertical.visible ? shortcutList.ScrollBar.vertical.width + 4 : 0)
            spacing: 8

            ChromeRow {
                objectName: "shortcutCapture_" + shortcutRow.modelData.id
                Layout.fillWidth: true
                Layout.preferredHeight: page.dialog.settingsRowHeight
                focusPolicy: Qt.NoFocus
                selected: shortcutRow.recording
                Accessible.name: page.dialog.shortcutLabel(shortcutRow.modelData)

                contentItem: RowLayout {
                    spacing: 8

                    Text {
                        objectName: "shortcutLabel"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        text: page.dialog.shortcutLabel(shortcutRow.modelData)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colors.text.active
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.uiFontSize
                    }

                    Text {
                        objectName: "shortcutBinding"
                        Layout.preferredWidth: 170
                        Layout.alignment: Qt.AlignVCenter
                        text: shortcutRow.recording ? qsTrId("qml.recording")
                                                    : String(shortcutRow.modelData.shortcutText || "") !== ""
                                                      ? String(shortcutRow.modelData.shortcutText)
                                                      : qsTrId("qml.shortcut_unassigned")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: shortcutRow.modelData.isDefault ? Theme.colors.text.secondary
                                                               : Theme.colors.accent.primary
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.uiFontSize
                    }
                }

                onClicked: {
                    page.dialog.capturingId = shortcutRow.modelData.id
                    page.dialog.shortcutNotice = ""
                    shortcutList.forceActiveFocus()
                }
            }

            AppButton {
                objectName: "shortcutReset_" + shortcutRow.modelData.id
                text: qsTrId("qml.restore_defaults")
                enabled: !shortcutRow.modelData.isDefault
                focusPolicy: Qt.NoFocus
                onClicked: {
                    const id = shortcutRow.modelData.id
                    page.dialog.applyShortcutChange(id, function() { page.shortcuts.resetShortcut(id) })
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        // Ends where the rows' buttons end, beside the list's scroll bar.
        Layout.rightMargin: shortcutList.ScrollBar.vertical.visible ? shortcutList.ScrollBar.vertical.width + 4 : 0
        spacing: 12

        Text {
            objectName: "preferencesShortcutNotice"
            Layout.fillWidth: true
            text: page.dialog.shortcutNotice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.secondaryFontSize
        }

        AppButton {
            objectName: "preferencesResetShortcutsButton"
            text: qsTrId("qml.restore_all_defaults")
            onClicked: {
                page.dialog.shortcutNotice = ""
                if (page.shortcuts)
                    page.shortcuts.resetAllShortcuts()
                page.dialog.refreshShortcuts()
            }
        }
    }
}
