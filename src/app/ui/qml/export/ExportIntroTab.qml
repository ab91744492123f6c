import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The Intro tab of the video export page: whether an intro is added, its
// style with the opening music or the song segment behind the card, the
// background, the card's look and its two fonts. Every control shows a
// session value and hands edits to the session.
Column {
    id: tab

    required property var page
    readonly property var session: page.session
    readonly property var preview: page.previewSession
    readonly property bool pvStyle: !!session && !!session.introPvPreview
    readonly property var soundOptions: session && session.introSoundOptions ? session.introSoundOptions : []
    readonly property int soundIndex: session ? Number(session.introSoundIndex) || 0 : 0
    readonly property alias pvStartField: pvStartField
    readonly property alias segmentSelector: segmentSelector

    function put(name, value) {
        if (session)
            session[name] = value
    }

    function flag(name) {
        return !!session && !!session[name]
    }

    function number(name, fallback) {
        const n = session ? Number(session[name]) : NaN
        return isNaN(n) ? fallback : n
    }

    // Where the intro's music is, seconds into the segment, while the preview
    // plays the lead-in before the chart; -1 otherwise.
    function segmentPlayhead() {
        if (!preview || !session)
            return -1
        const position = Number(preview.positionSeconds)
        const elapsed = position - Number(preview.lowerBoundSeconds)
        return position < 0 && elapsed >= 0 && elapsed < number("introPvMusicSeconds", 0) ? elapsed : -1
    }

    objectName: "exportIntroSettingsPage"
    spacing: Theme.settingsRowSpacing

    component Caption: Text {
        Layout.preferredWidth: 120
        Layout.minimumWidth: 120
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: enabled ? Theme.colors.text.secondary : Theme.colors.text.disabled
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    component SessionSwitch: AppSwitch {
        required property string key
        // What the switch shows without a session.
        property bool fallback: false
        checked: tab.session ? tab.flag(key) : fallback
        onToggled: {
            tab.put(key, checked)
            checked = Qt.binding(() => tab.session ? tab.flag(key) : fallback)
        }
    }

    // Outside every section: a section that introEnabled disables would
    // disable its own switch.
    SessionSwitch {
        objectName: "introEnabledSwitch"
        width: tab.width
        key: "introEnabled"
        sectionTitle: true
        text: qsTrId("video_export.add_intro")
        enabled: !!tab.session && (tab.page.activeTab === "batch" || tab.flag("fullRangeExport"))
    }

    SettingsSection {
        objectName: "introVisualsSection"
        width: tab.width
        title: qsTrId("qml.visuals")
        enabled: tab.page.introSettingsEnabled

        LabeledCombo {
            comboObjectName: "introStyleCombo"
            label: qsTrId("video_export.intro_style")
            options: [{ value: 0, label: qsTrId("video_export.intro_style_classic") },
                      { value: 1, label: qsTrId("video_export.intro_style_pv_preview") }]
            currentValue: tab.pvStyle ? 1 : 0
            onPicked: value => tab.put("introPvPreview", value === 1)
        }

        RowLayout {
            objectName: "introSoundRow"
            visible: !tab.pvStyle
            Layout.fillWidth: true

            Caption {
                text: tab.session ? String(tab.session.introSoundLabel || "") : ""
            }

            AppComboBox {
                id: soundCombo
                objectName: "introSoundCombo"
                Layout.fillWidth: true
                // The music files, then the two actions.
                model: tab.soundOptions.map(option => String(option.label))
                       .concat([qsTrId("video_export.intro_music_import"), qsTrId("action.open_folder")])
                Accessible.name: tab.session ? String(tab.session.introSoundLabel || "") : ""
                onActivated: function(index) {
                    if (!tab.session)
                        return
                    const files = tab.soundOptions.length
                    if (index < files) {
                        tab.session.introSoundIndex = index
                        return
                    }
                    // An action is never the selection: the box goes back to the music first.
                    currentIndex = tab.soundIndex
                    if (index === files)
                        tab.session.importIntroSound()
                    else
                        tab.session.openIntroSoundDirectory()
                }
                Binding on currentIndex {
                    value: tab.soundIndex
                }
                Connections {
                    target: soundCombo.popup
                    function onAboutToShow() {
                        if (tab.session)
                            tab.session.refreshIntroSoundOptions()
                    }
                }
            }

            IconButton {
                objectName: "introSoundAuditionButton"
                iconSource: Qt.resolvedUrl("../icons/play.svg")
                label: qsTrId("video_export.intro_audition")
                tooltip: qsTrId("video_export.intro_audition")
                onClicked: if (tab.session) tab.session.auditionIntroSound()
            }
        }

        LabeledCombo {
            comboObjectName: "introBackgroundCombo"
            label: qsTrId("dialog.preferences.background_group")
            options: [{ value: 0, label: qsTrId("cover.jacket") }, { value: 1, label: qsTrId("qml.custom") }]
            currentValue: tab.number("introBackgroundModeIndex", 0) === 1 ? 1 : 0
            onPicked: value => tab.put("introBackgroundModeIndex", value)
        }

        RowLayout {
            objectName: "introCustomBackgroundRow"
            visible: tab.number("introBackgroundModeIndex", 0) === 1
            Layout.fillWidth: true
            spacing: Theme.settingsRowSpacing

            AppTextField {
                objectName: "introCustomBackgroundField"
                Layout.fillWidth: true
                text: tab.session ? String(tab.session.introCustomBackgroundPath || "") : ""
                onEditingFinished: {
                    tab.put("introCustomBackgroundPath", text)
                    text = Qt.binding(() => tab.session ? String(tab.session.introCustomBackgroundPath || "") : "")
                }
            }

            AppButton {
                objectName: "introCustomBackgroundBrowseButton"
                text: qsTrId("action.browse")
                onClicked: if (tab.session) tab.session.browseIntroBackground()
            }
        }

        LabeledCombo {
            comboObjectName: "introChartTypeCombo"
            label: qsTrId("cover.chart_type")
            options: [{ value: 0, label: qsTrId("qml.automatic") }, { value: 1, label: "DX" }, { value: 2, label: "SD" }]
            currentValue: tab.number("introModeIndex", 0)
            onPicked: value => tab.put("introModeIndex", value)
        }

        LabeledSlider {
            objectName: "introPvBrightnessSlider"
            visible: tab.pvStyle
            label: qsTrId("dialog.render_settings.video.brightness")
            from: 0
            to: 100
            stepSize: 1
            suffix: "%"
            value: tab.number("introPvBrightness", 1) * 100
            onMoved: value => tab.put("introPvBrightness", value / 100)
        }

        SessionSwitch {
            objectName: "introBlurBackgroundSwitch"
            visible: !tab.pvStyle
            key: "introBlurBackground"
            fallback: true
            text: qsTrId("cover.blur_background")
        }

        SessionSwitch {
            objectName: "introCardShadowSwitch"
            key: "introCardShadow"
            text: qsTrId("cover.card_drop_shadow")
        }

        SessionSwitch {
            objectName: "introLevelTextSwitch"
            key: "introLevelTextRender"
            text: qsTrId("qml.render_level_as_text")
        }
    }

    SettingsSection {
        objectName: "introPvSegmentSection"
        width: tab.width
        visible: !!tab.session && tab.pvStyle
        enabled: tab.page.introSettingsEnabled
        title: tab.flag("introPvVideoAvailable") ? qsTrId("video_export.intro_pv_segment")
                                                 : qsTrId("video_export.intro_music_segment")

        ExportRangeSelector {
            id: segmentSelector
            objectName: "introPvSegmentSelector"
            Layout.fillWidth: true
            Layout.topMargin: 18
            objectNamePrefix: "introPvSegment"
            exportSession: tab.session
            previewSession: tab.preview
            fixedLength: true
            minimumRangeSeconds: Math.max(0, tab.number("introPvSegmentSeconds", 0))
            requestedStartSeconds: tab.number("introPvStartSeconds", 0)
            requestedEndSeconds: requestedStartSeconds + minimumRangeSeconds
            applyRange: function(start, end) { tab.put("introPvStartSeconds", start) }
            previewSecondForWindowOffset: function(offset) {
                const lower = tab.preview ? Number(tab.preview.lowerBoundSeconds) : 0
                return (isNaN(lower) ? 0 : lower) + offset
            }
            windowPlayheadSeconds: tab.segmentPlayhead()
            windowMoveOffsetSeconds: 0
            onWindowMovingChanged: tab.put("introPvSegmentDragging", windowMoving)
            onWindowSeeked: if (tab.session) tab.session.noteIntroPvSeek()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.chromePadding

            IconButton {
                objectName: "introAuditionButton"
                readonly property bool playing: tab.flag("introAuditionPlaying")
                iconSource: Qt.resolvedUrl(playing ? "../icons/stop.svg" : "../icons/play.svg")
                label: playing ? qsTrId("video_export.intro_audition_stop") : qsTrId("video_export.intro_audition")
                tooltip: label
                onClicked: if (tab.session) tab.session.toggleIntroAudition()
            }

            IconButton {
                objectName: "introAuditionLoopButton"
                iconSource: Qt.resolvedUrl("../icons/repeat.svg")
                filledIconSource: Qt.resolvedUrl("../icons/repeat-active.svg")
                active: tab.flag("introAuditionLoop")
                tooltip: qsTrId("video_export.intro_audition_loop")
                onClicked: tab.put("introAuditionLoop", !tab.flag("introAuditionLoop"))
            }

            Item { Layout.fillWidth: true }

            Text {
                text: qsTrId("video_export.intro_pv_start")
                textFormat: Text.PlainText
                color: enabled ? Theme.colors.text.secondary : Theme.colors.text.disabled
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
            }

            AppTextField {
                id: pvStartField
                objectName: "introPvStartField"
                Layout.preferredWidth: 100
                text: tab.number("introPvStartSeconds", 0).toFixed(3)
                onEditingFinished: {
                    if (tab.session)
                        text = tab.session.setIntroPvStartText(text)
                }
            }
        }
    }

    SettingsSection {
        objectName: "introFontsSection"
        width: tab.width
        title: qsTrId("qml.difficulty_card_fonts")
        enabled: tab.page.introSettingsEnabled

        LabeledCombo {
            comboObjectName: "introDisplayFontCombo"
            label: qsTrId("card_font.title")
            options: tab.page.introFontOptions
            valueRole: "path"
            fontFamilyRole: "family"
            currentValue: tab.session ? String(tab.session.introFontDisplayPath || "") : ""
            onPicked: value => tab.put("introFontDisplayPath", String(value))
        }

        LabeledCombo {
            comboObjectName: "introBodyFontCombo"
            label: qsTrId("card_font.body")
            options: tab.page.introFontOptions
            valueRole: "path"
            fontFamilyRole: "family"
            currentValue: tab.session ? String(tab.session.introFontBodyPath || "") : ""
            onPicked: value => tab.put("introFontBodyPath", String(value))
        }

        FontSamplePane {
            Layout.fillWidth: true

            Text {
                objectName: "introDisplayFontSample"
                Layout.fillWidth: true
                text: qsTrId("qml.title_font_preview")
                textFormat: Text.PlainText
                renderType: Text.NativeRendering
                elide: Text.ElideRight
                color: Theme.colors.text.primary
                font.family: tab.page.introFontFamily(tab.session ? String(tab.session.introFontDisplayPath || "") : "",
                                                      tab.page.defaultTitleFontFamily)
                font.pixelSize: Theme.headingFontSize
                font.weight: tab.session && String(tab.session.introFontDisplayPath || "") !== ""
                             ? Font.Bold : tab.page.defaultTitleFontWeight
            }

            Text {
                objectName: "introBodyFontSample"
                Layout.fillWidth: true
                text: qsTrId("qml.body_font_preview")
                textFormat: Text.PlainText
                renderType: Text.NativeRendering
                elide: Text.ElideRight
                color: Theme.colors.text.secondary
                font.family: tab.page.introFontFamily(tab.session ? String(tab.session.introFontBodyPath || "") : "",
                                                      tab.page.defaultBodyFontFamily)
                font.pixelSize: Theme.uiFontSize
                font.weight: tab.session && String(tab.session.introFontBodyPath || "") !== ""
                             ? Font.Normal : tab.page.defaultBodyFontWeight
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.settingsRowSpacing

            AppButton {
                objectName: "introFontImportButton"
                text: qsTrId("card_font.import")
                Accessible.name: qsTrId("qml.import_intro_difficulty_card_fonts")
                onClicked: if (tab.session) tab.session.importIntroFont()
            }

            AppButton {
                objectName: "introFontResetButton"
                text: qsTrId("card_font.reset")
                Accessible.name: qsTrId("qml.reset_intro_difficulty_card_fonts")
                onClicked: if (tab.session) tab.session.resetIntroFonts()
            }

            Item { Layout.fillWidth: true }
        }
    }
}
