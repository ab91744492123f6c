import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The latency calibration form: the open chart's BPM, count-in and offset,
// their detection from the track, and the metronome audition. Everything is
// the model's; a field shows what the model holds again after each commit.
Item {
    id: page

    required property var latency
    required property var previewSession
    required property var pages
    readonly property int labelWidth: 120

    // The longest leading decimal number of the text, or NaN; "Infinity" and
    // other non-finite numbers count as no number.
    function leadingDecimal(text) {
        const match = /^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)/.exec(String(text))
        const number = match ? parseFloat(match[1]) : NaN
        return isFinite(number) ? number : NaN
    }

    function leadingInteger(text) {
        const match = /^\s*([+-]?\d+)/.exec(String(text))
        const number = match ? parseInt(match[1], 10) : NaN
        return isFinite(number) ? number : NaN
    }

    function bpmText() { return latency ? Number(latency.bpm).toFixed(3) : "" }
    function clockCountText() { return latency ? String(latency.clockCount) : "" }
    function offsetText() { return latency ? Number(latency.offsetSeconds).toFixed(3) : "" }

    function commitBpm(text) {
        const number = leadingDecimal(text)
        if (latency && number > 0)
            latency.bpm = number
        bpmField.text = Qt.binding(bpmText)
    }

    function commitClockCount(text) {
        const number = leadingInteger(text)
        if (latency && number > 0)
            latency.clockCount = number
        clockCountField.text = Qt.binding(clockCountText)
    }

    function commitOffset(text) {
        const number = leadingDecimal(text)
        if (latency && !isNaN(number))
            latency.offsetSeconds = number
        offsetField.text = Qt.binding(offsetText)
    }

    clip: true

    component FormLabel: Text {
        Layout.preferredWidth: page.labelWidth
        textFormat: Text.PlainText
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
        wrapMode: Text.WordWrap
    }

    component DetectResult: Text {
        Layout.fillWidth: true
        Layout.leftMargin: page.labelWidth + Theme.settingsRowSpacing
        visible: text.length > 0
        textFormat: Text.PlainText
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.secondaryFontSize
        wrapMode: Text.WordWrap
    }

    component FormField: AppTextField {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        outlined: true
        backgroundColor: Theme.colors.background.panel
    }

    Flickable {
        id: flick
        objectName: "latencyFlickable"
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.y + form.implicitHeight + Theme.dialogPadding
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: form
            objectName: "latencyForm"
            x: Theme.dialogPadding
            y: Theme.dialogPadding
            width: Math.max(0, page.width - 2 * Theme.dialogPadding)
            spacing: Theme.settingsRowSpacing

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.settingsRowSpacing
                FormLabel { text: qsTrId("qml.bpm") }
                FormField {
                    id: bpmField
                    objectName: "latencyBpmField"
                    text: page.bpmText()
                    onEditingFinished: page.commitBpm(text)
                }
                AppButton {
                    objectName: "latencyDetectBpmButton"
                    text: qsTrId("latency.auto_detect")
                    enabled: !!page.latency && page.latency.trackAvailable
                    onClicked: page.latency.detectBpm()
                }
            }

            DetectResult {
                objectName: "latencyBpmResult"
                text: page.latency ? page.latency.bpmDetectResult : ""
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.settingsRowSpacing
                FormLabel { text: qsTrId("qml.count_in_beats") }
                FormField {
                    id: clockCountField
                    objectName: "latencyClockCountField"
                    text: page.clockCountText()
                    onEditingFinished: page.commitClockCount(text)
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.settingsRowSpacing
                FormLabel { text: qsTrId("latency.offset") }
                FormField {
                    id: offsetField
                    objectName: "latencyOffsetField"
                    text: page.offsetText()
                    onEditingFinished: page.commitOffset(text)
                }
                AppButton {
                    objectName: "latencyDetectOffsetButton"
                    text: qsTrId("latency.auto_detect")
                    enabled: !!page.latency && page.latency.trackAvailable
                    onClicked: page.latency.detectOffset()
                }
            }

            DetectResult {
                objectName: "latencyOffsetResult"
                text: page.latency ? page.latency.offsetDetectResult : ""
            }

            SettingsSection {
                objectName: "latencyAuditionCard"
                Layout.fillWidth: true
                title: ""

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.settingsRowSpacing
                    FormLabel { text: qsTrId("qml.subdivision") }

                    ButtonGroup { id: subdivisionGroup; exclusive: true }

                    Repeater {
                        model: [4, 8, 16]
                        delegate: AppChoiceButton {
                            required property int modelData
                            objectName: "latencySubdivision" + modelData
                            text: "1/" + modelData
                            checkable: true
                            checked: !!page.latency && page.latency.subdivision === modelData
                            ButtonGroup.group: subdivisionGroup
                            onClicked: {
                                if (page.latency)
                                    page.latency.subdivision = modelData
                                checked = Qt.binding(() => !!page.latency && page.latency.subdivision === modelData)
                            }
                        }
                    }

                    Item { Layout.fillWidth: true }
                }

                LabeledSlider {
                    objectName: "latencySfxVolumeSlider"
                    Layout.fillWidth: true
                    label: qsTrId("qml.sound_effect_volume")
                    labelWidth: page.labelWidth
                    from: 0
                    to: 100
                    stepSize: 1
                    value: page.latency ? page.latency.sfxVolumePercent : 0
                    onMoved: value => { if (page.latency) page.latency.sfxVolumePercent = Math.round(value) }
                }

                AppButton {
                    objectName: "latencyAuditionButton"
                    Layout.alignment: Qt.AlignRight
                    readonly property bool playing: !!page.previewSession && page.previewSession.playing
                    text: playing ? qsTrId("preview.pause") : qsTrId("qml.start_audition")
                    emphasized: !playing
                    onClicked: if (page.previewSession) page.previewSession.playing = !playing
                }
            }
        }
    }
}
