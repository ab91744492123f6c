import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Vorlane.UI

// Inserts blank time before the track (silence) or the background video (black
// frames): a number of beats at a tempo, shown as the seconds it adds before
// anything changes. The work, the backup and the restore are the media tools'.
AppDialog {
    id: root

    required property var mediaTools
    property bool isTrack: true
    property string inputName: ""
    property string backupName: ""
    property bool hasBackup: false
    // The backup this insertion writes.
    property string newBackupName: ""
    readonly property real beats: beatsField.value
    readonly property real bpm: bpmField.value
    readonly property real blankSeconds: bpm > 0 ? beats * 60 / bpm : 0

    // Loaded values are taken as they are: a chart's 1200 BPM is shown and used.
    function loadContext(context) {
        const value = context || ({})
        isTrack = !!value.isTrack
        inputName = value.inputName !== undefined ? String(value.inputName) : ""
        backupName = value.backupName !== undefined ? String(value.backupName) : ""
        hasBackup = !!value.hasBackup
        newBackupName = value.newBackupName !== undefined ? String(value.newBackupName) : ""
        beatsField.value = Number(value.beats)
        bpmField.value = Number(value.bpm)
    }

    // Three decimals at most, without trailing zeros or a trailing point.
    function formatNumber(value) {
        let text = Number(value).toFixed(3)
        if (text.indexOf(".") >= 0)
            text = text.replace(/0+$/, "").replace(/\.$/, "")
        return text === "-0" ? "0" : text
    }

    // The longest leading number of the text (leading blanks skipped), or NaN.
    function leadingNumber(text) {
        return parseFloat(String(text))
    }

    // Fills %1 … %5 in one pass, so a file name holding "%2" stays as it is.
    function fillIn(template, values) {
        return template.replace(/%([1-5])/g, function(marker, n) { return values[Number(n) - 1] })
    }

    function commitPendingEdits() {
        beatsField.commitText()
        bpmField.commitText()
    }

    title: isTrack ? qsTrId("media_tools.prepend_track_silence") : qsTrId("media_tools.prepend_pv_black_screen")
    preferredWidth: 440
    // Tall enough for the restore button without scrolling; the window still bounds it.
    preferredHeight: Math.max(Theme.dialogCompactHeight, implicitHeight)

    component NumberRow: RowLayout {
        id: row

        required property string label
        property alias value: spin.realValue
        property real minimum: 0
        property real maximum: 1000

        signal detected(var values)

        function show() {
            spin.text = root.formatNumber(spin.realValue)
            spin.edited = false
        }

        // Reads what was typed: a number is clamped to the bounds, anything
        // else keeps the value; the field shows the value either way. Without
        // a typed edit nothing is read, so a loaded value beyond the bounds stays.
        function commitText() {
            if (!spin.edited)
                return
            const typed = root.leadingNumber(spin.text)
            if (!isNaN(typed))
                spin.realValue = Math.min(row.maximum, Math.max(row.minimum, typed))
            show()
        }

        Layout.fillWidth: true
        spacing: Theme.panelPadding

        Text {
            text: row.label
            textFormat: Text.PlainText
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
            Layout.preferredWidth: Math.max(implicitWidth, 56)
        }

        AppTextField {
            id: spin

            property real realValue: 0
            property bool edited: false

            objectName: "field"
            Layout.fillWidth: true
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onRealValueChanged: row.show()
            onTextEdited: edited = true
            onEditingFinished: row.commitText()
            Component.onCompleted: row.show()
        }

        AppButton {
            objectName: "detectButton"
            text: qsTrId("qml.detect")
            implicitWidth: Math.max(72, contentItem.implicitWidth + 24)
            onClicked: row.detected(root.mediaTools ? root.mediaTools.detectPrependTiming(root.isTrack) : ({}))
        }
    }

    body: ColumnLayout {
        spacing: 12

        Text {
            objectName: "prependBlankSummary"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
            text: root.fillIn(root.isTrack
                    ? qsTrId("qml.insert_2_beats_of_silence_bpm_3_about_4_seconds_at_the_beginning")
                    : qsTrId("qml.insert_2_beats_of_black_screen_bpm_3_about_4_seconds_at_the_begi"),
                [root.inputName, root.formatNumber(root.beats), root.formatNumber(root.bpm),
                    root.formatNumber(root.blankSeconds), root.newBackupName])
        }

        Rectangle {
            objectName: "prependBlankSeparator"
            Layout.fillWidth: true
            Layout.preferredHeight: 1 / Screen.devicePixelRatio
            color: Theme.separatorColor
        }

        NumberRow {
            id: beatsField
            objectName: "prependBlankBeatsRow"
            label: qsTrId("media_tools.beats")
            minimum: 0.125
            maximum: 512
            value: 4
            onDetected: function(values) {
                if (values && values.beats !== undefined)
                    value = Number(values.beats)
            }
        }

        NumberRow {
            id: bpmField
            objectName: "prependBlankBpmRow"
            label: "BPM"
            minimum: 1
            maximum: 999
            value: 120
            onDetected: function(values) {
                if (values && values.bpm !== undefined)
                    value = Number(values.bpm)
            }
        }

        AppButton {
            objectName: "prependBlankRestoreButton"
            Layout.alignment: Qt.AlignLeft
            visible: root.hasBackup
            text: qsTrId("qml.restore_backup_1").arg(root.backupName)
            onClicked: {
                root.close()
                if (root.mediaTools)
                    root.mediaTools.restorePrependBackup(root.isTrack)
            }
        }
    }

    footer: DialogFooter {
        acceptText: qsTrId("action.ok")
        cancelText: qsTrId("qml.back")
        onAccepted: {
            root.commitPendingEdits()
            root.accept()
        }
        onRejected: root.reject()
    }

    // The dialog has closed by the time the work starts.
    onAccepted: {
        close()
        if (mediaTools)
            mediaTools.applyPrepend(isTrack, beats, bpm)
    }
}
