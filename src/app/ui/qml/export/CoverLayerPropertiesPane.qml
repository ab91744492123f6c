import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The Layer tab of the cover inspector: the selected layer's header with
// visibility and lock, the rows every layer has, the difficulty card's
// sections, and the section of an image, a text or a chart frame. It reads the
// active layer and never writes to it: every edit is one of the session's
// active-layer calls, and the layer's own signals bring the result back.
ColumnLayout {
    id: tab

    required property var page
    readonly property var session: page ? page.session : null
    readonly property var activeLayer: page ? page.activeLayer : null
    readonly property string kind: page ? String(page.activeLayerKind || "") : ""
    readonly property alias frameTimeControls: frameTimeControls

    // Calls a session invokable, doing nothing without a session.
    function call(name, a, b) {
        if (!session)
            return
        if (arguments.length > 2)
            session[name](a, b)
        else if (arguments.length > 1)
            session[name](a)
        else
            session[name]()
    }

    function number(name, fallback) {
        const n = activeLayer ? Number(activeLayer[name]) : NaN
        return isNaN(n) ? fallback : n
    }

    function flag(name) {
        return !!activeLayer && !!activeLayer[name]
    }

    function string(name, fallback) {
        return activeLayer && activeLayer[name] !== undefined ? String(activeLayer[name]) : fallback
    }

    objectName: "coverLayerInspector"
    spacing: Theme.settingsRowSpacing


    // A switch shown from a layer flag; a toggle hands the new state on and
    // leaves the shown state to the layer again.
    component LayerSwitch: AppSwitch {
        required property string key
        signal switched(bool on)
        checked: tab.flag(key)
        onToggled: {
            switched(checked)
            checked = Qt.binding(() => tab.flag(key))
        }
    }

    component EffectColorRow: RowLayout {
        id: colorRow
        required property string key
        required property string label
        Layout.fillWidth: true
        spacing: 4

        CoverCanvasSettings.FormLabel {
            labelWidth: tab.page.labelWidth
            text: colorRow.label
        }

        AppColorField {
            objectName: colorRow.key + "Field"
            color: tab.string(colorRow.key, "#000000")
            onEdited: value => tab.call("setActiveLayerTextEffect", colorRow.key, value)
        }
    }

    Text {
        objectName: "coverLayerEmptyHint"
        visible: !tab.activeLayer
        Layout.fillWidth: true
        text: qsTrId("cover.select_a_chart_frame_layer")
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    RowLayout {
        objectName: "coverLayerHeader"
        visible: !!tab.activeLayer
        Layout.fillWidth: true
        spacing: 2

        Text {
            objectName: "coverLayerTitle"
            Layout.fillWidth: true
            text: tab.activeLayer ? tab.page.layerDisplayName(tab.activeLayer) : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Theme.colors.text.section
            font.family: Theme.uiFont
            font.pixelSize: Theme.sectionTitleFontSize
            font.weight: Theme.sectionTitleFontWeight
        }

        IconButton {
            readonly property bool shown: tab.flag("visible")
            objectName: "coverLayerVisibleButton"
            iconSource: Qt.resolvedUrl(shown ? "../icons/eye.svg" : "../icons/eye-off.svg")
            tooltip: shown ? qsTrId("cover.hide") : qsTrId("cover.show")
            onClicked: tab.call("setActiveLayerVisible", !shown)
        }

        IconButton {
            readonly property bool locked: tab.flag("locked")
            objectName: "coverLayerLockButton"
            iconSource: Qt.resolvedUrl(locked ? "../icons/lock.svg" : "../icons/lock-open.svg")
            tooltip: locked ? qsTrId("cover.unlock") : qsTrId("cover.lock")
            onClicked: tab.call("setActiveLayerLocked", !locked)
        }
    }

    LabeledSlider {
        objectName: "coverLayerOpacitySlider"
        visible: !!tab.activeLayer
        label: qsTrId("cover.opacity")
        labelWidth: tab.page.labelWidth
        value: tab.number("opacity", 1) * 100
        onMoved: value => tab.call("setActiveLayerOpacity", value / 100)
    }

    LabeledSlider {
        objectName: "coverLayerSizeSlider"
        visible: !!tab.activeLayer
        label: qsTrId("cover.size")
        labelWidth: tab.page.labelWidth
        from: 5
        to: 150
        value: tab.number("sizeFraction", 0.85) * 100
        onMoved: value => tab.call("setActiveLayerSizeFraction", value / 100)
    }

    LabeledSlider {
        objectName: "coverLayerRotationSlider"
        visible: !!tab.activeLayer
        label: qsTrId("cover.rotation")
        labelWidth: tab.page.labelWidth
        from: -180
        to: 180
        suffix: "°"
        value: tab.number("rotation", 0)
        onMoved: value => tab.call("setActiveLayerRotation", value)
    }

    // The difficulty card's settings belong to the session, not to the layer.
    SettingsSection {
        objectName: "coverCardOptionsSection"
        visible: !!tab.activeLayer && !!tab.page.cardLayerActive
        Layout.fillWidth: true
        title: qsTrId("cover.difficulty_card_options")

        LabeledCombo {
            comboObjectName: "coverCardModeCombo"
            label: qsTrId("cover.chart_type")
            labelWidth: tab.page.labelWidth
            options: [
                { value: "auto", label: qsTrId("qml.automatic") },
                { value: "DX", label: qsTrId("dialog.skin_settings.chart_effect.starry") },
                { value: "Standard", label: qsTrId("dialog.skin_settings.chart_effect.standard") }
            ]
            currentValue: tab.session ? String(tab.session.cardMode) : "auto"
            onPicked: value => { if (tab.session) tab.session.cardMode = value }
        }

        LabeledCombo {
            comboObjectName: "coverLongTextCombo"
            label: qsTrId("cover.long_text_label")
            labelWidth: tab.page.labelWidth
            options: [
                { value: "shrink", label: qsTrId("cover.shrink_to_fit") },
                { value: "ellipsis", label: qsTrId("cover.keep_size_ellipsis") }
            ]
            currentValue: tab.session ? String(tab.session.longTextMode) : "shrink"
            onPicked: value => { if (tab.session) tab.session.longTextMode = value }
        }

        AppSwitch {
            objectName: "coverCardShadowSwitch"
            text: qsTrId("cover.shadow")
            checked: !!tab.session && !!tab.session.cardShadow
            onToggled: {
                if (tab.session)
                    tab.session.cardShadow = checked
                checked = Qt.binding(() => !!tab.session && !!tab.session.cardShadow)
            }
        }

        AppSwitch {
            objectName: "coverLevelAsTextSwitch"
            text: qsTrId("cover.level_as_text")
            checked: !!tab.session && !!tab.session.levelTextRender
            onToggled: {
                if (tab.session)
                    tab.session.levelTextRender = checked
                checked = Qt.binding(() => !!tab.session && !!tab.session.levelTextRender)
            }
        }
    }

    SettingsSection {
        objectName: "coverCardFontSection"
        visible: !!tab.activeLayer && !!tab.page.cardLayerActive
        Layout.fillWidth: true
        title: qsTrId("cover.font")

        LabeledCombo {
            comboObjectName: "coverCardDisplayFontCombo"
            label: qsTrId("card_font.title")
            labelWidth: tab.page.labelWidth
            options: tab.page.fontOptions
            valueRole: "path"
            fontFamilyRole: "family"
            currentValue: tab.session ? String(tab.session.cardFontDisplayPath || "") : ""
            onPicked: value => { if (tab.session) tab.session.cardFontDisplayPath = String(value) }

            IconButton {
                objectName: "coverImportDisplayFontButton"
                iconSource: Qt.resolvedUrl("../icons/folder-open.svg")
                tooltip: qsTrId("card_font.import")
                onClicked: tab.call("importCardDisplayFont")
            }
        }

        LabeledCombo {
            comboObjectName: "coverCardBodyFontCombo"
            label: qsTrId("card_font.body")
            labelWidth: tab.page.labelWidth
            options: tab.page.fontOptions
            valueRole: "path"
            fontFamilyRole: "family"
            currentValue: tab.session ? String(tab.session.cardFontBodyPath || "") : ""
            onPicked: value => { if (tab.session) tab.session.cardFontBodyPath = String(value) }

            IconButton {
                objectName: "coverImportBodyFontButton"
                iconSource: Qt.resolvedUrl("../icons/folder-open.svg")
                tooltip: qsTrId("card_font.import")
                onClicked: tab.call("importCardBodyFont")
            }
        }
    }

    SettingsSection {
        objectName: "coverImageSection"
        visible: tab.kind === "image"
        Layout.fillWidth: true
        title: qsTrId("cover.image_options")

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            CoverCanvasSettings.FormLabel {
                labelWidth: tab.page.labelWidth
                text: qsTrId("cover.image_file")
            }

            AppButton {
                objectName: "coverChooseImageButton"
                text: qsTrId("cover.choose_image")
                onClicked: tab.call("browseActiveLayerImage")
            }

            Item {
                Layout.fillWidth: true
            }
        }
    }

    SettingsSection {
        objectName: "coverTextSection"
        visible: tab.kind === "text"
        Layout.fillWidth: true
        title: qsTrId("cover.text_options")

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            CoverCanvasSettings.FormLabel {
                labelWidth: tab.page.labelWidth
                text: qsTrId("cover.text_content")
            }

            AppTextField {
                id: textField
                objectName: "coverTextContentField"
                Layout.fillWidth: true
                text: tab.string("text", "")
                onEditingFinished: {
                    tab.call("setActiveLayerText", text)
                    text = Qt.binding(() => tab.string("text", ""))
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            CoverCanvasSettings.FormLabel {
                labelWidth: tab.page.labelWidth
                text: qsTrId("cover.text_color")
            }

            AppColorField {
                objectName: "coverTextColorField"
                color: tab.string("textColor", "#FFFFFF")
                onEdited: value => tab.call("setActiveLayerTextColor", value)
            }
        }

        LabeledCombo {
            comboObjectName: "coverTextFontCombo"
            label: qsTrId("cover.font")
            labelWidth: tab.page.labelWidth
            options: tab.page.fontOptions
            valueRole: "path"
            fontFamilyRole: "family"
            currentValue: tab.string("fontPath", "")
            onPicked: value => tab.call("setActiveLayerFontPath", String(value))

            IconButton {
                objectName: "coverImportTextFontButton"
                iconSource: Qt.resolvedUrl("../icons/folder-open.svg")
                tooltip: qsTrId("card_font.import")
                onClicked: tab.call("importActiveLayerFont")
            }
        }

        RowLayout {
            Layout.fillWidth: true

            LayerSwitch {
                objectName: "coverTextBoldSwitch"
                Layout.fillWidth: false
                key: "textBold"
                text: qsTrId("cover.bold")
                onSwitched: on => tab.call("setActiveLayerTextBold", on)
            }

            Item {
                Layout.fillWidth: true
            }
        }

        LayerSwitch {
            objectName: "coverTextStrokeSwitch"
            key: "textStrokeEnabled"
            text: qsTrId("cover.text_stroke")
            onSwitched: on => tab.call("setActiveLayerTextEffect", key, on)
        }

        EffectColorRow {
            key: "textStrokeColor"
            label: qsTrId("cover.text_stroke_color")
        }

        LabeledSlider {
            objectName: "coverTextStrokeWidthSlider"
            label: qsTrId("cover.text_stroke_width")
            to: 30
            stepSize: 0.5
            decimals: 1
            suffix: " px"
            value: tab.number("textStrokeWidth", 2)
            onMoved: value => tab.call("setActiveLayerTextEffect", "textStrokeWidth", value)
        }

        LayerSwitch {
            objectName: "coverTextShadowSwitch"
            key: "textShadowEnabled"
            text: qsTrId("cover.text_shadow")
            onSwitched: on => tab.call("setActiveLayerTextEffect", key, on)
        }

        EffectColorRow {
            key: "textShadowColor"
            label: qsTrId("cover.text_shadow_color")
        }

        Repeater {
            model: [
                { key: "textShadowOpacity", label: qsTrId("cover.text_shadow_opacity"), from: 0, to: 1, step: 0.01,
                  decimals: 2, suffix: "" },
                { key: "textShadowBlur", label: qsTrId("cover.text_shadow_blur"), from: 0, to: 60, step: 1,
                  decimals: 0, suffix: " px" },
                { key: "textShadowOffsetX", label: qsTrId("cover.text_shadow_x"), from: -100, to: 100, step: 1,
                  decimals: 0, suffix: " px" },
                { key: "textShadowOffsetY", label: qsTrId("cover.text_shadow_y"), from: -100, to: 100, step: 1,
                  decimals: 0, suffix: " px" }
            ]
            delegate: LabeledSlider {
                required property var modelData
                objectName: "coverTextEffectSlider_" + modelData.key
                label: modelData.label
                from: modelData.from
                to: modelData.to
                stepSize: modelData.step
                decimals: modelData.decimals
                suffix: modelData.suffix
                value: tab.number(modelData.key, 0)
                onMoved: value => tab.call("setActiveLayerTextEffect", modelData.key, value)
            }
        }
    }

    SettingsSection {
        objectName: "coverChartFrameSection"
        visible: tab.kind === "chartFrame"
        Layout.fillWidth: true
        title: qsTrId("cover.chart_frame_options")

        // The frame-time transport: it takes the keyboard by itself once a
        // chart frame can be played, and turns plain arrows, Space, Home and
        // End into key seeks, playback and jumps (preview, then commit).
        FocusScope {
            id: frameTimeControls
            objectName: "frameTimeControls"

            readonly property bool inputEnabled: !!tab.page && !!tab.page.chartFrameInteractive
            // Keeps the workbench's commands on plain keys (Space) away from the transport.
            readonly property bool reservesPlainSpace: true

            function focusTransport() {
                if (inputEnabled && visible)
                    forceActiveFocus(Qt.OtherFocusReason)
            }

            // The keypad flag marks where a key sits, not a held modifier.
            function noModifiers(event) {
                return (event.modifiers & ~Qt.KeypadModifier) === Qt.NoModifier
            }

            function handleKey(event, press) {
                event.accepted = false
                if (!inputEnabled || !tab.session || !noModifiers(event) || timeSlider.valueEditing)
                    return
                const key = event.key
                if (key === Qt.Key_Left || key === Qt.Key_Right) {
                    if (!event.isAutoRepeat) {
                        if (press)
                            tab.session.beginActiveLayerKeySeek(key === Qt.Key_Left ? -1 : 1)
                        else
                            tab.session.endActiveLayerKeySeek()
                    }
                    event.accepted = true
                } else if (press && key === Qt.Key_Space) {
                    if (!event.isAutoRepeat)
                        tab.session.toggleActiveLayerPlayback()
                    event.accepted = true
                } else if (press && (key === Qt.Key_Home || key === Qt.Key_End)) {
                    if (!event.isAutoRepeat) {
                        tab.session.cancelActiveLayerInput()
                        tab.session.previewActiveLayerFrameSeconds(key === Qt.Key_Home
                                                                   ? 0 : Number(tab.session.chartFrameDuration))
                        tab.session.commitActiveLayerFrameSeconds()
                    }
                    event.accepted = true
                }
            }

            Layout.fillWidth: true
            implicitHeight: transportRow.implicitHeight
            activeFocusOnTab: true
            Keys.priority: Keys.BeforeItem
            Keys.onPressed: event => handleKey(event, true)
            Keys.onReleased: event => handleKey(event, false)

            onInputEnabledChanged: if (inputEnabled) Qt.callLater(focusTransport)
            onVisibleChanged: if (visible) Qt.callLater(focusTransport)
            Component.onCompleted: Qt.callLater(focusTransport)
            // No key seek or scrub outlives the focus.
            onActiveFocusChanged: if (!activeFocus) tab.call("cancelActiveLayerInput")

            RowLayout {
                id: transportRow
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 4

                LabeledSlider {
                    id: timeSlider
                    objectName: "coverFrameTimeSlider"
                    label: qsTrId("cover.frame_time")
                    labelWidth: tab.page.labelWidth
                    from: 0
                    to: tab.session ? Math.max(0, Number(tab.session.chartFrameDuration) || 0) : 0
                    stepSize: 0.01
                    decimals: 2
                    suffix: " s"
                    value: tab.session ? Number(tab.session.activeChartFrameSeconds) || 0 : 0
                    enabled: frameTimeControls.inputEnabled
                    sliderFocusPolicy: Qt.NoFocus
                    keyForwardTarget: frameTimeControls
                    // Whether the held handle's reported moves are previews: the
                    // slider jumps to the pointer at the release even when a press
                    // on the handle never moved, and such a jump is no preview. A
                    // press on the track beside the handle is a jump, and previews.
                    property bool pointerMoved: false

                    function pressedOnHandle(x) {
                        const handle = slider.handle
                        return !!handle && x >= handle.x && x <= handle.x + handle.width
                    }

                    onPressedChanged: {
                        if (!pressed)
                            return
                        frameTimeControls.forceActiveFocus(Qt.MouseFocusReason)
                        tab.call("cancelActiveLayerInput")
                    }
                    onMoved: value => {
                        if (!pressed || pointerMoved)
                            tab.call("previewActiveLayerFrameSeconds", value)
                    }
                    onReleased: tab.call("commitActiveLayerFrameSeconds")

                    // Watches the pointer on the track itself, where the slider takes the press.
                    Component.onCompleted: slider.data.push(pointerWatch.createObject(slider))

                    Component {
                        id: pointerWatch

                        PointHandler {
                            target: null
                            acceptedButtons: Qt.LeftButton
                            onActiveChanged: {
                                if (active)
                                    timeSlider.pointerMoved = !timeSlider.pressedOnHandle(point.pressPosition.x)
                            }
                            onPointChanged: {
                                if (active && point.position.x !== point.pressPosition.x)
                                    timeSlider.pointerMoved = true
                            }
                        }
                    }
                }

                IconButton {
                    objectName: "coverFramePlaybackButton"
                    iconSource: Qt.resolvedUrl(tab.session && tab.session.chartFramePlaying ? "../icons/pause.svg"
                                                                                            : "../icons/play.svg")
                    tooltip: qsTrId("cover.play_pause_space")
                    enabled: frameTimeControls.inputEnabled
                    focusPolicy: Qt.NoFocus
                    keyForwardTarget: frameTimeControls
                    onClicked: {
                        frameTimeControls.forceActiveFocus(Qt.MouseFocusReason)
                        tab.call("toggleActiveLayerPlayback")
                    }
                }
            }
        }

        LabeledCombo {
            comboObjectName: "coverFrameBackgroundCombo"
            label: qsTrId("cover.inner")
            labelWidth: tab.page.labelWidth
            options: {
                const all = [
                    { value: "transparent", label: qsTrId("cover.transparent") },
                    { value: "image", label: qsTrId("cover.inner_bg") },
                    { value: "pv", label: qsTrId("cover.inner_pv_fill") },
                    { value: "pvFit", label: qsTrId("cover.inner_pv_fit") }
                ]
                return tab.session && tab.session.chartFramePvAvailable ? all : all.slice(0, 2)
            }
            currentValue: tab.string("frameBgMode", "image")
            onPicked: value => tab.call("setActiveLayerFrameBackgroundMode", String(value))
        }

        LabeledSlider {
            objectName: "coverFrameBrightnessSlider"
            label: qsTrId("cover.brightness")
            labelWidth: tab.page.labelWidth
            value: tab.number("frameBgBrightness", 0.8) * 100
            enabled: !!tab.activeLayer && tab.string("frameBgMode", "image") !== "transparent"
            onMoved: value => tab.call("setActiveLayerFrameBackgroundBrightness", value / 100)
        }

        LabeledSlider {
            objectName: "coverFrameTransparencySlider"
            label: qsTrId("cover.transparency")
            labelWidth: tab.page.labelWidth
            value: tab.number("frameBgTransparency", 0.5) * 100
            enabled: !!tab.activeLayer && tab.string("frameBgMode", "image") === "transparent"
            onMoved: value => tab.call("setActiveLayerFrameBackgroundTransparency", value / 100)
        }
    }
}
