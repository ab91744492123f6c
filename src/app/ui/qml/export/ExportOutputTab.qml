import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The Output tab of the video export page: format, file name, encoding,
// the size estimate, the export range and the heads-up switches. Every row
// shows a session value and hands edits to the session, which normalises
// them; the tab keeps only what is being typed.
Column {
    id: tab

    required property var page
    readonly property var session: page.session
    readonly property bool exportMode: page.activeTab !== "batch"
    readonly property bool wavOnly: !!session && Number(session.outputModeIndex) === 1
    readonly property alias startField: startField
    readonly property alias endField: endField
    readonly property alias rangeSelector: rangeSelector

    function value(name, fallback) {
        return session && session[name] !== undefined && session[name] !== null ? session[name] : fallback
    }

    function indexIn(list, wanted, fallback) {
        const values = list || []
        for (let i = 0; i < values.length; ++i) {
            if (Number(values[i]) === Number(wanted))
                return i
        }
        return fallback
    }

    objectName: "exportOutputSettingsPage"
    spacing: Theme.settingsRowSpacing

    component Caption: Text {
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: enabled ? Theme.colors.text.secondary : Theme.colors.text.disabled
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    // A caption over a combo box, one of the three encoding columns.
    component EncodingColumn: Column {
        id: encodingColumn
        property alias caption: captionText.text
        default property alias box: boxHolder.data
        spacing: Theme.settingsLabelSpacing
        Caption {
            id: captionText
            width: encodingColumn.width
        }
        Item {
            id: boxHolder
            width: encodingColumn.width
            implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
            height: implicitHeight
        }
    }

    LabeledCombo {
        objectName: "exportOutputModeRow"
        comboObjectName: "exportOutputModeCombo"
        width: tab.width
        label: qsTrId("dialog.video_export.output_mode")
        options: tab.value("outputModeOptions", [])
        currentValue: Number(tab.value("outputModeIndex", 0))
        onPicked: function(value) {
            if (tab.session)
                tab.session.outputModeIndex = value
        }
    }

    Column {
        objectName: "exportFileNameRow"
        visible: tab.exportMode
        width: tab.width
        spacing: Theme.settingsLabelSpacing

        Caption {
            width: parent.width
            text: qsTrId("video_export.filename")
        }

        RowLayout {
            width: parent.width
            spacing: Theme.settingsRowSpacing

            AppTextField {
                id: pathField
                objectName: "exportOutputPathField"
                Layout.fillWidth: true
                text: String(tab.value("outputPath", ""))
                // The note under the field follows the name as it is typed.
                onTextEdited: if (tab.session) tab.session.setOutputPathDraft(text)
                onEditingFinished: {
                    if (!tab.session)
                        return
                    tab.session.outputPath = text
                    text = Qt.binding(() => String(tab.value("outputPath", "")))
                }
            }

            AppButton {
                objectName: "exportOutputBrowseButton"
                text: qsTrId("action.browse")
                enabled: !!tab.session
                onClicked: tab.session.browseOutputPath()
            }
        }

        Text {
            objectName: "exportOutputFilesNote"
            width: parent.width
            visible: text !== ""
            text: String(tab.value("outputFilesNote", ""))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.secondaryFontSize
        }
    }

    // Three columns side by side; when the resolution's longest label does not
    // fit a third of the row, it takes the whole row and the other two share
    // the next one.
    Flow {
        id: encodingRow
        objectName: "exportEncodingRow"
        width: tab.width
        spacing: 12
        readonly property real columnWidth: Math.max(0, (width - 2 * spacing) / 3)
        readonly property string widestResolution: {
            const options = tab.value("resolutionOptions", [])
            let widest = ""
            for (let i = 0; i < options.length; ++i) {
                const label = String(options[i].label)
                if (label.length > widest.length)
                    widest = label
            }
            return widest
        }
        readonly property bool stacked: resolutionMetrics.advanceWidth + resolutionCombo.leftPadding
                                        + resolutionCombo.rightPadding > columnWidth
        readonly property real sharedWidth: stacked ? Math.max(0, (width - spacing) / 2) : columnWidth

        TextMetrics {
            id: resolutionMetrics
            font: resolutionCombo.font
            text: encodingRow.widestResolution
        }

        EncodingColumn {
            objectName: "exportResolutionColumn"
            width: encodingRow.stacked ? encodingRow.width : encodingRow.columnWidth
            caption: qsTrId("dialog.video_export.resolution")
            enabled: !tab.wavOnly

            AppComboBox {
                id: resolutionCombo
                objectName: "exportResolutionCombo"
                width: parent.width
                model: tab.value("resolutionOptions", [])
                textRole: "label"
                Accessible.name: qsTrId("dialog.video_export.resolution")
                onActivated: function(index) {
                    if (tab.session)
                        tab.session.resolutionIndex = index
                }
                Binding on currentIndex {
                    value: Number(tab.value("resolutionIndex", 0))
                }
            }
        }

        EncodingColumn {
            width: encodingRow.sharedWidth
            caption: qsTrId("dialog.video_export.fps")
            enabled: !tab.wavOnly

            AppComboBox {
                id: fpsCombo
                objectName: "exportFpsCombo"
                width: parent.width
                model: tab.value("fpsOptions", [])
                displayText: tab.session ? tab.value("fps", "") + " FPS" : ""
                Accessible.name: qsTrId("dialog.video_export.fps")
                onActivated: function(index) {
                    const options = tab.value("fpsOptions", [])
                    if (tab.session && index >= 0 && index < options.length)
                        tab.session.fps = Number(options[index])
                }
                Binding on currentIndex {
                    value: tab.indexIn(tab.value("fpsOptions", []), tab.value("fps", NaN), 1)
                }
            }
        }

        EncodingColumn {
            width: encodingRow.sharedWidth
            caption: qsTrId("dialog.video_export.audio_bitrate")
            enabled: !tab.wavOnly

            AppComboBox {
                id: audioCombo
                objectName: "exportAudioBitrateCombo"
                width: parent.width
                model: tab.value("audioBitrateOptions", [])
                displayText: tab.session ? tab.value("audioBitrateKbps", "") + " kbps" : ""
                Accessible.name: qsTrId("dialog.video_export.audio_bitrate")
                onActivated: function(index) {
                    const options = tab.value("audioBitrateOptions", [])
                    if (tab.session && index >= 0 && index < options.length)
                        tab.session.audioBitrateKbps = Number(options[index])
                }
                Binding on currentIndex {
                    value: tab.indexIn(tab.value("audioBitrateOptions", []), tab.value("audioBitrateKbps", NaN), 2)
                }
            }
        }
    }

    LabeledCombo {
        objectName: "exportRateModeRow"
        comboObjectName: "exportRateModeCombo"
        width: tab.width
        enabled: !tab.wavOnly
        label: qsTrId("dialog.video_export.rate_mode")
        options: tab.value("rateModeOptions", [])
        currentValue: Number(tab.value("rateModeIndex", 0))
        onPicked: function(value) {
            if (tab.session)
                tab.session.rateModeIndex = value
        }
    }

    LabeledCombo {
        objectName: "exportQualityRow"
        comboObjectName: "exportQualityCombo"
        width: tab.width
        visible: Number(tab.value("rateModeIndex", 0)) === 0
        enabled: !tab.wavOnly
        label: qsTrId("dialog.video_export.quality_level")
        options: tab.value("qualityLevelOptions", [])
        currentValue: Number(tab.value("qualityLevelIndex", 1))
        onPicked: function(value) {
            if (tab.session)
                tab.session.qualityLevelIndex = value
        }
    }

    LabeledFocusSlider {
        objectName: "exportSizeLimitRow"
        width: tab.width
        visible: Number(tab.value("rateModeIndex", 0)) === 1
        enabled: !tab.wavOnly
        label: qsTrId("dialog.video_export.size_limit")
        from: Number(tab.value("sizeLimitMinMb", 5))
        to: Number(tab.value("sizeLimitMaxMb", 1000))
        focusFrom: 20
        focusTo: 200
        unit: "MB"
        decimals: 0
        value: Number(tab.value("sizeLimitMb", 100))
        onMoved: function(value) {
            if (tab.session)
                tab.session.sizeLimitMb = Math.round(value)
        }
    }

    LabeledFocusSlider {
        objectName: "exportVideoBitrateRow"
        width: tab.width
        visible: Number(tab.value("rateModeIndex", 0)) === 2
        enabled: !tab.wavOnly
        label: qsTrId("dialog.video_export.video_bitrate")
        from: Number(tab.value("videoBitrateMinMbps", 0.1))
        to: Number(tab.value("videoBitrateMaxMbps", 100))
        focusFrom: 1
        focusTo: 20
        unit: "Mbps"
        decimals: -1
        value: Number(tab.value("videoBitrateMbps", 8))
        onMoved: function(value) {
            if (tab.session)
                tab.session.videoBitrateMbps = value
        }
    }

    Text {
        objectName: "exportEstimateLine"
        readonly property real bytes: Number(tab.value("estimatedSizeBytes", -1))
        visible: tab.exportMode && !tab.wavOnly
        width: tab.width
        text: qsTrId("dialog.video_export.estimated_size")
              .arg(bytes >= 0 ? (bytes / 1000000).toFixed(1) + " MB" : "\u2014")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: bytes >= 0 ? Theme.colors.text.secondary : Theme.colors.danger.primary
        font.family: Theme.uiFont
        font.pixelSize: Theme.secondaryFontSize
    }

    SettingsSection {
        objectName: "exportRangeSection"
        visible: tab.exportMode
        width: tab.width
        title: qsTrId("video_export.export_range")

        ExportRangeSelector {
            id: rangeSelector
            objectName: "exportRangeSelector"
            Layout.fillWidth: true
            Layout.topMargin: 18
            exportSession: tab.session
            previewSession: tab.page.previewSession
        }

        // Start and end, each a caption, a time field and "Set to current
        // value" at the far end; where that does not fit the row, the button
        // goes under its field.
        GridLayout {
            id: rangeFields
            objectName: "exportRangeFields"
            readonly property real rowWidth: Math.max(startCaption.implicitWidth, endCaption.implicitWidth) + 100
                                             + startCurrentButton.implicitWidth + 2 * columnSpacing
            readonly property bool stacked: rowWidth > tab.width
            Layout.fillWidth: true
            columns: stacked ? 2 : 4
            columnSpacing: Theme.settingsRowSpacing
            rowSpacing: Theme.settingsRowSpacing

            Caption {
                id: startCaption
                text: qsTrId("dialog.video_export.range.start")
            }

            AppTextField {
                id: startField
                objectName: "exportRangeStartField"
                Layout.preferredWidth: 100
                text: tab.session ? Number(tab.session.exportStartSeconds).toFixed(3) : "0"
                onEditingFinished: {
                    if (!tab.session)
                        return
                    text = tab.session.setExportStartText(text)
                    rangeSelector.seekToSelectedStart()
                }
            }

            Item {
                visible: !rangeFields.stacked
                Layout.fillWidth: true
            }

            AppButton {
                id: startCurrentButton
                objectName: "exportRangeStartCurrentButton"
                Layout.columnSpan: rangeFields.stacked ? 2 : 1
                Layout.alignment: Qt.AlignRight
                text: qsTrId("dialog.video_export.range.set_current")
                enabled: tab.page.settingsAvailable && !!tab.session.rangePreviewAvailable
                onClicked: tab.session.setExportStartToCurrentPreview()
            }

            Caption {
                id: endCaption
                text: qsTrId("dialog.video_export.range.end")
            }

            AppTextField {
                id: endField
                objectName: "exportRangeEndField"
                Layout.preferredWidth: 100
                text: tab.session ? Number(tab.session.exportEndSeconds).toFixed(3) : "0"
                onEditingFinished: {
                    if (tab.session)
                        text = tab.session.setExportEndText(text)
                }
            }

            Item {
                visible: !rangeFields.stacked
                Layout.fillWidth: true
            }

            AppButton {
                objectName: "exportRangeEndCurrentButton"
                Layout.columnSpan: rangeFields.stacked ? 2 : 1
                Layout.alignment: Qt.AlignRight
                text: qsTrId("dialog.video_export.range.set_current")
                enabled: tab.page.settingsAvailable && !!tab.session.rangePreviewAvailable
                onClicked: tab.session.setExportEndToCurrentPreview()
            }
        }
    }

    SettingsSection {
        objectName: "exportHudSection"
        width: tab.width
        title: ""

        AppSwitch {
            objectName: "exportShowObjectStatsSwitch"
            text: qsTrId("dialog.video_export.option.show_object_stats")
            enabled: !!tab.session
            checked: !!tab.value("showObjectStatsHud", false)
            onToggled: {
                tab.session.showObjectStatsHud = checked
                checked = Qt.binding(() => !!tab.value("showObjectStatsHud", false))
            }
        }

        AppSwitch {
            objectName: "exportShowChartInfoSwitch"
            text: qsTrId("qml.show_chart_information")
            enabled: !!tab.session
            checked: !!tab.value("showChartInfoHud", false)
            onToggled: {
                tab.session.showChartInfoHud = checked
                checked = Qt.binding(() => !!tab.value("showChartInfoHud", false))
            }
        }

        AppSwitch {
            objectName: "exportClockCountSwitch"
            text: qsTrId("qml.enable_clock_count")
            enabled: !!tab.session
            checked: !!tab.value("clockCountEnabled", false)
            onToggled: {
                tab.session.clockCountEnabled = checked
                checked = Qt.binding(() => !!tab.value("clockCountEnabled", false))
            }
        }
    }
}
