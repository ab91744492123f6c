import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The Canvas tab of the cover inspector: output size, output file and the
// full-bleed background. Every row shows a session value and hands edits back
// to the session; the output field keeps only its typed text and the last
// full output path it has seen.
ColumnLayout {
    id: tab

    required property var page
    readonly property var session: page ? page.session : null
    readonly property int backgroundMode: session ? Number(session.backgroundMode) || 0 : 0
    readonly property alias outputField: outputField

    function put(name, value) {
        if (session)
            session[name] = value
    }

    function outputFile() {
        return session ? String(session.outputFile || "") : ""
    }

    function outputFilePath() {
        return session ? String(session.outputFilePath || "") : ""
    }

    objectName: "coverCanvasSettings"
    spacing: Theme.settingsRowSpacing
    onSessionChanged: outputField.seenPath = outputFilePath()

    // The label of the inspector's rows that are not a labelled slider or
    // combo, in the page's label column; the Layer tab uses it too. The page
    // has the same label as its own inline component, which these tabs cannot
    // name: the page instantiates them, and the module refuses the cycle.
    component FormLabel: Text {
        property int labelWidth: 88
        Layout.preferredWidth: labelWidth
        Layout.minimumWidth: Layout.preferredWidth
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }


    LabeledCombo {
        comboObjectName: "coverResolutionCombo"
        label: qsTrId("cover.size")
        labelWidth: tab.page.labelWidth
        options: {
            const list = tab.session && tab.session.resolutionOptions ? tab.session.resolutionOptions : []
            const rows = []
            for (let i = 0; i < list.length; ++i)
                rows.push({ value: i, label: String(list[i].label) })
            return rows
        }
        currentValue: tab.session ? Number(tab.session.resolutionIndex) : 0
        onPicked: value => tab.put("resolutionIndex", value)
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 4

        FormLabel {
            labelWidth: tab.page.labelWidth
            text: qsTrId("cover.output")
        }

        AppTextField {
            id: outputField
            objectName: "coverOutputFileField"

            // The full output path this field last showed; a different one
            // means the name was set elsewhere (browse, a layout, a new chart).
            property string seenPath: ""

            Layout.fillWidth: true
            Component.onCompleted: seenPath = tab.outputFilePath()
            // The session may refuse or normalise the text: the field shows
            // its value at once, even when the assignment changed nothing.
            onEditingFinished: {
                tab.put("outputFile", text)
                text = tab.outputFile()
            }

            // Follows the session except while the user types.
            Binding on text {
                value: tab.outputFile()
                when: !outputField.activeFocus
                restoreMode: Binding.RestoreNone
            }

            Connections {
                target: tab.session
                ignoreUnknownSignals: true
                function onOutputChanged() {
                    const path = tab.outputFilePath()
                    if (path === outputField.seenPath)
                        return
                    outputField.seenPath = path
                    outputField.text = tab.outputFile()
                }
            }

            Tooltip {
                objectName: "coverOutputFileTooltip"
                text: tab.outputFilePath()
                visible: outputField.hovered && !outputField.activeFocus && text !== ""
            }
        }

        IconButton {
            objectName: "coverBrowseOutputButton"
            iconSource: Qt.resolvedUrl("../icons/folder-open.svg")
            tooltip: qsTrId("cover.browse")
            onClicked: if (tab.session) tab.session.browseOutputFile()
        }
    }

    SettingsSection {
        objectName: "coverBackgroundSection"
        Layout.fillWidth: true
        title: qsTrId("cover.background")

        LabeledCombo {
            comboObjectName: "coverBackgroundModeCombo"
            label: qsTrId("cover.background")
            labelWidth: tab.page.labelWidth
            options: [
                { value: 0, label: qsTrId("cover.jacket") },
                { value: 1, label: qsTrId("cover.custom_image") },
                { value: 2, label: qsTrId("cover.transparent") }
            ]
            currentValue: tab.backgroundMode
            onPicked: value => tab.put("backgroundMode", value)

            IconButton {
                objectName: "coverBackgroundImageButton"
                iconSource: Qt.resolvedUrl("../icons/folder-open.svg")
                tooltip: qsTrId("cover.choose_background_image")
                enabled: tab.backgroundMode === 1
                onClicked: if (tab.session) tab.session.browseBackgroundImage()
            }
        }

        LabeledSlider {
            objectName: "coverBackgroundBrightnessSlider"
            label: qsTrId("cover.brightness")
            labelWidth: tab.page.labelWidth
            value: tab.session ? Number(tab.session.backgroundBrightness) * 100 : 45
            enabled: tab.backgroundMode !== 2
            onMoved: value => tab.put("backgroundBrightness", value / 100)
        }

        AppSwitch {
            objectName: "coverBlurBackgroundSwitch"
            text: qsTrId("cover.blur_background")
            checked: !!tab.session && !!tab.session.blurBackground
            enabled: tab.backgroundMode !== 2
            onToggled: {
                tab.put("blurBackground", checked)
                checked = Qt.binding(() => !!tab.session && !!tab.session.blurBackground)
            }
        }
    }
}
