import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The preview's audio channels: a mute button, a level slider and a typed
// percentage per channel, written through to the running preview at once.
// The rows live as long as the dialog; they read their levels from `levels`,
// so a change of values never rebuilds the slider under the pointer.
AppDialog {
    id: dialog

    required property var audioSettings
    property var keys: []
    property var levels: ({})
    readonly property real labelColumnWidth: {
        let widest = 0
        for (let i = 0; i < keys.length; ++i) {
            const row = levels[keys[i]]
            if (!row)
                continue
            widest = Math.max(widest, labelMetrics.advanceWidth(String(row.label)))
        }
        return Math.ceil(widest) + 4
    }

    function refresh() {
        if (!audioSettings)
            return
        const rows = audioSettings.channels()
        const map = {}
        const list = []
        for (let i = 0; i < rows.length; ++i) {
            map[rows[i].key] = rows[i]
            list.push(rows[i].key)
        }
        levels = map
        if (list.length !== keys.length)
            keys = list
    }

    title: qsTrId("action.audio_settings")
    preferredWidth: 560
    preferredHeight: column.implicitHeight + topPadding + (footer ? footer.implicitHeight : 0)
    leftPadding: Theme.dialogPadding
    rightPadding: Theme.dialogPadding
    topPadding: 24
    bottomPadding: 0
    header: null

    FontMetrics {
        id: labelMetrics
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    Connections {
        target: dialog.audioSettings
        function onChanged() { dialog.refresh() }
    }

    onAboutToShow: refresh()
    onClosed: if (audioSettings) audioSettings.releaseAudition()

    contentItem: ColumnLayout {
        id: column
        spacing: 2 * Theme.settingsRowSpacing

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.settingsRowSpacing

            Text {
                objectName: "audioSettingsTitle"
                Layout.fillWidth: true
                text: dialog.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.text.heading
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize + 8
                font.weight: Font.DemiBold
            }

            IconButton {
                objectName: "audioSettingsCloseButton"
                iconSource: Qt.resolvedUrl("../icons/close.svg")
                tooltip: qsTrId("action.close")
                onClicked: dialog.reject()
            }
        }

        ScrollView {
            id: scroller
            objectName: "audioSettingsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: channelColumn.implicitHeight
            contentWidth: availableWidth
            clip: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            ScrollBar.vertical: AppScrollBar {
                parent: scroller
                x: scroller.width - width
                height: scroller.availableHeight
                policy: scroller.contentHeight > scroller.availableHeight ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: channelColumn
                width: scroller.availableWidth
                spacing: Theme.settingsRowSpacing

                Repeater {
                    objectName: "audioChannelRepeater"
                    model: dialog.keys

                    delegate: RowLayout {
                        id: channelRow
                        required property string modelData
                        readonly property var row: dialog.levels[modelData] || ({})
                        readonly property int percent: row.percent !== undefined ? Number(row.percent) : 0
                        readonly property bool muted: !!row.muted

                        objectName: "audioChannelRow_" + modelData
                        Layout.fillWidth: true
                        spacing: 8

                        Text {
                            objectName: "audioChannelLabel"
                            Layout.minimumWidth: dialog.labelColumnWidth
                            Layout.preferredWidth: dialog.labelColumnWidth
                            Layout.maximumWidth: dialog.labelColumnWidth
                            text: channelRow.row.label !== undefined ? String(channelRow.row.label) : ""
                            textFormat: Text.PlainText
                            color: Theme.colors.text.secondary
                            font.family: Theme.uiFont
                            font.pixelSize: Theme.uiFontSize
                        }

                        IconButton {
                            objectName: "audioChannelMuteButton"
                            iconSource: Qt.resolvedUrl(channelRow.muted ? "../icons/volume-x.svg" : "../icons/volume-2.svg")
                            iconWidth: 18
                            iconHeight: 18
                            tooltip: channelRow.muted ? qsTrId("qml.unmute") : qsTrId("qml.mute")
                            onClicked: dialog.audioSettings.toggleChannelMuted(channelRow.modelData)
                        }

                        AppSlider {
                            id: slider
                            objectName: "audioChannelSlider"
                            Layout.fillWidth: true
                            from: 0
                            to: 100
                            stepSize: 1
                            onMoved: dialog.audioSettings.setChannelPercent(channelRow.modelData, Math.round(value))
                            onPressedChanged: dialog.audioSettings.setAuditionHeld(pressed)

                            // Stands down while held, so a refresh never pulls the handle
                            // from under the pointer; re-applied on release.
                            Binding on value {
                                when: !slider.pressed
                                value: channelRow.percent
                                restoreMode: Binding.RestoreNone
                            }
                        }

                        EditableValue {
                            objectName: "audioChannelPercent"
                            Layout.preferredWidth: 44
                            Layout.preferredHeight: 22
                            text: channelRow.percent + "%"
                            value: channelRow.percent
                            from: 0
                            to: 100
                            onCommitted: value => dialog.audioSettings.setChannelPercent(channelRow.modelData, Math.round(value))
                        }
                    }
                }

                AppSwitch {
                    id: cheerSwitch
                    objectName: "audioBreakSlideTailCheerSwitch"
                    text: qsTrId("qml.mute_break_star_tail_judgement_sound")
                    onToggled: if (dialog.audioSettings) dialog.audioSettings.breakSlideTailCheerMuted = checked

                    // A toggle assigns `checked`; the model's state keeps ruling it.
                    Binding on checked {
                        value: dialog.audioSettings ? dialog.audioSettings.breakSlideTailCheerMuted : false
                        restoreMode: Binding.RestoreNone
                    }
                }
            }
        }
    }

    footer: DialogFooter {
        choices: [
            { id: "save_default", label: qsTrId("qml.set_as_local_default") },
            { id: "restore_default", label: qsTrId("qml.restore_local_defaults") }
        ]
        onChosen: choiceId => {
            if (!dialog.audioSettings)
                return
            if (choiceId === "save_default")
                dialog.audioSettings.saveAsSoftwareDefault()
            else if (choiceId === "restore_default")
                dialog.audioSettings.restoreSoftwareDefault()
        }
    }
}
