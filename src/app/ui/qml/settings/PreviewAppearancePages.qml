import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The preview's appearance settings on three pages: visual, gameplay and
// skin. Every control writes through to the model and shows its value again;
// without a model the rows are empty and nothing writes. A page is made the
// first time it is shown.
AppTabPages {
    id: form

    required property var previewSettings
    readonly property var values: previewSettings ? previewSettings.values : ({})
    readonly property var labels: previewSettings ? previewSettings.labels : ({})

    function put(key, value) {
        if (previewSettings)
            previewSettings.setValue(key, value)
    }

    function flowSpeedLabel(speed) {
        const oneDecimal = Math.round(speed * 10) / 10
        return Math.abs(speed - oneDecimal) < 0.001 ? Number(speed).toFixed(1) : Number(speed).toFixed(2)
    }

    // The value under `key`, or `fallback` when it is missing, 0, false, empty or no number.
    function number(key, fallback) {
        const v = Number(values[key])
        return v ? v : fallback
    }

    function label(key) {
        return labels[key] !== undefined ? String(labels[key]) : ""
    }

    function list(name) {
        return previewSettings && previewSettings[name] ? previewSettings[name] : []
    }

    // A page made the first time it is shown, kept from then on.
    component LazyPage: Loader {
        id: lazyPage
        required property int pageIndex
        property bool made: false
        active: made || form.currentIndex === pageIndex

        function keep() {
            if (form.currentIndex === pageIndex)
                made = true
        }
        Component.onCompleted: keep()
        Connections {
            target: form
            function onCurrentIndexChanged() { lazyPage.keep() }
        }
    }

    component Page: ColumnLayout {
        Layout.alignment: Qt.AlignTop
        spacing: Theme.settingsRowSpacing
    }

    component PercentSlider: LabeledSlider {
        id: percentSlider
        required property string key
        property real fallback: 0
        label: form.label(key)
        from: 0
        to: 100
        stepSize: 1
        value: form.number(key, fallback)
        onMoved: value => form.put(key, Math.round(value))
    }

    component FlowSlider: LabeledSlider {
        required property string key
        label: form.label(key)
        from: form.number("flowSpeedMin", 0)
        to: form.number("flowSpeedMax", 12)
        stepSize: form.number("flowSpeedStep", 0.25)
        decimals: 2
        suffix: ""
        value: form.number(key, 0)
        readout: form.flowSpeedLabel(value)
        onMoved: value => form.put(key, value)
    }

    component KeyedCombo: LabeledCombo {
        required property string key
        required property string optionList
        label: form.label(key)
        options: form.list(optionList)
        currentValue: form.values[key]
        onPicked: value => form.put(key, value)
    }

    component KeyedSwitch: AppSwitch {
        required property string key
        text: form.label(key)
        checked: form.values[key] === true
        // The toggle assigned `checked`; the model's value rules it again.
        onToggled: {
            form.put(key, checked)
            checked = Qt.binding(() => form.values[key] === true)
        }
    }

    component RowLabel: Text {
        Layout.preferredWidth: 120
        Layout.minimumWidth: 120
        Layout.maximumWidth: 120
        textFormat: Text.PlainText
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
        wrapMode: Text.WordWrap
    }

    // A plain combo that writes an index property of the model on activation only.
    component IndexCombo: AppComboBox {
        required property string indexProperty
        property int fallbackIndex: 0
        Layout.fillWidth: true
        textRole: "label"
        onActivated: index => {
            if (form.previewSettings)
                form.previewSettings[indexProperty] = index
        }

        Binding on currentIndex {
            value: form.previewSettings ? form.previewSettings[indexProperty] : fallbackIndex
            restoreMode: Binding.RestoreNone
        }
    }

    LazyPage {
        pageIndex: 0
        sourceComponent: Page {
            objectName: "previewVisualPage"

            PercentSlider { objectName: "previewBrightnessOuterSlider"; key: "brightnessOuter" }
            PercentSlider { objectName: "previewBrightnessInnerSlider"; key: "brightnessInner" }
            PercentSlider {
                objectName: "previewLayoutSquareScaleSlider"
                key: "layoutSquareScale"
                fallback: 95
                from: form.number("layoutSquareScaleMin", 50)
                to: form.number("layoutSquareScaleMax", 100)
                stepSize: form.number("layoutSquareScaleStep", 5)
            }
            KeyedCombo { comboObjectName: "previewScaleModeCombo"; key: "scaleMode"; optionList: "scaleModeOptions" }
            KeyedSwitch { objectName: "previewSmoothBrightnessSwitch"; key: "smoothBrightness" }
            KeyedSwitch { objectName: "previewShowTimestampSwitch"; key: "showTimestamp" }
            KeyedSwitch { objectName: "previewForceLabeledJudgeLineSwitch"; key: "forceLabeledJudgeLineWhenPaused" }
            KeyedSwitch { objectName: "previewShowDebugInfoSwitch"; key: "showDebugInfo" }
        }
    }

    LazyPage {
        pageIndex: 1
        sourceComponent: Page {
            objectName: "previewGameplayPage"

            FlowSlider { objectName: "previewTapFlowSpeedSlider"; key: "tapFlowSpeed" }
            FlowSlider { objectName: "previewTouchFlowSpeedSlider"; key: "touchFlowSpeed" }
            KeyedCombo {
                comboObjectName: "previewSlideStackOrderCombo"
                key: "slideEarlierOnTop"
                optionList: "slideStackOrderOptions"
            }
            KeyedCombo { comboObjectName: "previewCenterDisplayCombo"; key: "centerDisplay"; optionList: "centerDisplayOptions" }
            KeyedCombo {
                comboObjectName: "previewTapJudgeTextDistanceCombo"
                key: "tapJudgeTextDistance"
                optionList: "tapJudgeTextDistanceOptions"
            }

            RowLayout {
                objectName: "previewJudgeEffectRow"
                Layout.fillWidth: true
                spacing: 8

                RowLabel { text: form.label("judgeEffect") }

                Repeater {
                    model: form.list("judgeEffectOptions")
                    delegate: AppCheckBox {
                        required property var modelData
                        readonly property string key: String(modelData.value)
                        objectName: "previewJudgeEffect_" + key
                        text: modelData.label !== undefined ? String(modelData.label) : ""
                        checked: form.values[key] === true
                        // The toggle assigned `checked`; the model's value rules it again.
                        onToggled: {
                            form.put(key, checked)
                            checked = Qt.binding(() => form.values[key] === true)
                        }
                    }
                }

                Item { Layout.fillWidth: true }
            }
        }
    }

    LazyPage {
        pageIndex: 2
        sourceComponent: Page {
            objectName: "previewSkinPage"

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.settingsRowSpacing
                RowLabel { text: qsTrId("dialog.render_settings.video.skin") }
                IndexCombo {
                    objectName: "previewSkinCombo"
                    model: form.list("skinOptions")
                    indexProperty: "skinIndex"
                    fallbackIndex: -1
                    Accessible.name: qsTrId("dialog.render_settings.video.skin")
                }
                AppButton {
                    objectName: "previewOpenSkinDirectoryButton"
                    text: qsTrId("dialog.skin_settings.open_directory")
                    onClicked: if (form.previewSettings) form.previewSettings.openSkinDirectory()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.settingsRowSpacing
                RowLabel { text: qsTrId("dialog.skin_settings.chart_effect") }
                IndexCombo {
                    objectName: "previewSkinJudgeEffectCombo"
                    model: form.list("skinJudgeEffectOptions")
                    textRole: ""
                    indexProperty: "skinJudgeEffectIndex"
                    Accessible.name: qsTrId("dialog.skin_settings.chart_effect")
                }
            }

            LabeledCombo {
                comboObjectName: "previewFireworkStyleCombo"
                label: form.label("fireworkStyle")
                options: form.list("fireworkStyleOptions")
                currentValue: form.values.fireworkStyle !== undefined && form.values.fireworkStyle !== null
                              ? form.values.fireworkStyle : 0
                onPicked: value => form.put("fireworkStyle", value)
            }

            LabeledSlider {
                objectName: "previewFireworkBrightnessSlider"
                label: form.label("fireworkBrightness")
                from: 50
                to: 120
                stepSize: 1
                value: form.values.fireworkBrightness !== undefined && form.values.fireworkBrightness !== null
                       ? Number(form.values.fireworkBrightness) : 100
                onMoved: value => form.put("fireworkBrightness", Math.round(value))
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.settingsRowSpacing
                RowLabel { text: qsTrId("dialog.render_settings.gameplay.judge_line") }
                IndexCombo {
                    objectName: "previewOutlineCombo"
                    model: form.list("outlineOptions")
                    indexProperty: "outlineIndex"
                    fallbackIndex: 1
                    Accessible.name: qsTrId("dialog.render_settings.gameplay.judge_line")
                }
                AppButton {
                    objectName: "previewOpenJudgeLineDirectoryButton"
                    text: qsTrId("dialog.skin_settings.open_directory")
                    onClicked: if (form.previewSettings) form.previewSettings.openJudgeLineDirectory()
                }
            }

            SettingsSection {
                objectName: "previewHudFontSection"
                title: qsTrId("dialog.video_export.option.hud_font")

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.settingsRowSpacing
                    RowLabel { text: qsTrId("dialog.video_export.option.hud_font_area") }
                    IndexCombo {
                        objectName: "previewHudFontAreaCombo"
                        model: form.list("hudFontAreaOptions")
                        indexProperty: "hudFontAreaIndex"
                        Accessible.name: qsTrId("qml.hud_font_area")
                    }
                }

                LabeledCombo {
                    comboObjectName: "previewHudFontCombo"
                    label: qsTrId("dialog.video_export.option.hud_font")
                    options: form.list("fontLibraryOptions")
                    valueRole: "path"
                    fontFamilyRole: "family"
                    currentValue: form.previewSettings ? form.previewSettings.hudFontPath : ""
                    onPicked: value => { if (form.previewSettings) form.previewSettings.hudFontPath = String(value) }
                }

                FontSamplePane {
                    Text {
                        objectName: "previewHudFontSample"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: form.previewSettings ? form.previewSettings.hudFontSample : ""
                        textFormat: Text.PlainText
                        renderType: Text.NativeRendering
                        color: Theme.colors.text.primary
                        font: form.previewSettings ? form.previewSettings.hudFont
                                                   : Qt.font({ family: Theme.uiFont, pixelSize: Theme.uiFontSize })
                        wrapMode: Text.WrapAnywhere
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.settingsRowSpacing
                    AppButton {
                        objectName: "previewHudFontImportButton"
                        text: qsTrId("card_font.import")
                        Accessible.name: qsTrId("qml.import_hud_font")
                        onClicked: if (form.previewSettings) form.previewSettings.importHudFont()
                    }
                    AppButton {
                        objectName: "previewHudFontResetButton"
                        text: qsTrId("action.reset")
                        Accessible.name: qsTrId("qml.reset_hud_font")
                        onClicked: if (form.previewSettings) form.previewSettings.resetHudFont()
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }
}
