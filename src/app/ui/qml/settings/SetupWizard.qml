import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorlane.UI

// The first-run dialog: five steps over the settings a new user most likely
// changes. Every control writes straight through to its view model; the
// wizard itself stores only that setup is done, on Finish setup or Skip. A
// failed save keeps it open with a message, and the next press tries again.
AppDialog {
    id: dialog

    required property var preferences
    required property var preferencesModel
    property int step: 0
    property bool completed: false
    property string saveError: ""
    readonly property var titles: [qsTrId("setup.welcome"), qsTrId("dialog.preferences.group.appearance"),
        qsTrId("dialog.preferences.interface_layout"), qsTrId("dialog.preferences.sidebar_mode"),
        qsTrId("dialog.preferences.editor_group")]
    readonly property int lastStep: titles.length - 1
    // Both card pairs: 200 each while the dialog is at least 444 wide, narrower below.
    readonly property real cardWidth: Math.max(0, Math.min(200, (width - 2 * Theme.dialogPadding - 12) / 2))
    readonly property var lightPalettes: palettes(false)
    readonly property var darkPalettes: palettes(true)

    signal finished()

    function advance() {
        if (step < lastStep)
            step += 1
        else
            finishSetup()
    }

    function finishSetup() {
        if (!preferences || !preferences.completeSetup()) {
            saveError = qsTrId("setup.save_failed")
            return
        }
        completed = true
        close()
    }

    // The palettes of one appearance, in the model's order; tokens the theme catalogue lacks are left out.
    function palettes(dark) {
        const options = preferencesModel ? preferencesModel.themePaletteOptions : []
        const catalog = Theme.themeCatalog || ({})
        const result = []
        for (let i = 0; i < options.length; ++i) {
            const entry = catalog[options[i].value]
            if (entry && !!entry.dark === dark)
                result.push(options[i])
        }
        return result
    }

    // Chosen when the text is built: the status has no change signal.
    function welcomeText() {
        const status = preferences ? String(preferences.preferenceMigrationStatus || "") : ""
        if (status === "imported")
            return qsTrId("setup.imported")
        if (status === "pending")
            return qsTrId("setup.import_pending")
        return qsTrId("setup.configure")
    }

    title: titles[step] !== undefined ? titles[step] : ""
    preferredWidth: 660
    preferredHeight: 360
    fillBody: step === 0
    // Nothing closes it but a stored mark, unless storing failed: then Escape lets the
    // user into the program for this run, and the wizard comes back at the next start.
    closePolicy: saveError !== "" ? Popup.CloseOnEscape : Popup.NoAutoClose

    onAboutToShow: {
        step = 0
        completed = false
        saveError = ""
        welcomeLabel.text = welcomeText()
    }
    // Next is the wizard's focus item, which takes the keys when the wizard has
    // them: not while a notice told at start stands in front of it.
    onOpened: nextButton.focus = true
    onClosed: if (completed) finished()

    component StepText: Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Theme.uiFont
        font.pixelSize: Theme.secondaryFontSize
        color: Theme.colors.text.secondary
    }

    body: ColumnLayout {
        spacing: Theme.dialogPadding

        ColumnLayout {
            objectName: "setupWelcome"
            visible: dialog.step === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16

            Item { Layout.fillHeight: true }

            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 96
                Layout.preferredHeight: 96
                source: "qrc:/icons/app.png"
                sourceSize: Qt.size(192, 192)
                fillMode: Image.PreserveAspectFit
            }

            Text {
                id: welcomeLabel
                objectName: "setupWelcomeText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                color: Theme.colors.text.primary
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
            }

            Item { Layout.fillHeight: true }
        }

        LabeledCombo {
            objectName: "setupThemeMode"
            visible: dialog.step === 1
            label: qsTrId("dialog.preferences.theme.mode")
            options: dialog.preferencesModel ? dialog.preferencesModel.themeModeOptions : []
            currentValue: dialog.preferencesModel ? dialog.preferencesModel.themeModeToken : ""
            onPicked: value => dialog.preferencesModel.themeModeToken = value
        }

        LabeledCombo {
            objectName: "setupLightTheme"
            visible: dialog.step === 1 && !!dialog.preferencesModel && dialog.preferencesModel.themeModeToken !== "dark"
            label: qsTrId("dialog.preferences.theme.light_palette")
            options: dialog.lightPalettes
            currentValue: dialog.preferencesModel ? dialog.preferencesModel.lightThemeToken : ""
            onPicked: value => dialog.preferencesModel.lightThemeToken = value
        }

        LabeledCombo {
            objectName: "setupDarkTheme"
            visible: dialog.step === 1 && !!dialog.preferencesModel && dialog.preferencesModel.themeModeToken !== "light"
            label: qsTrId("dialog.preferences.theme.dark_palette")
            options: dialog.darkPalettes
            currentValue: dialog.preferencesModel ? dialog.preferencesModel.darkThemeToken : ""
            onPicked: value => dialog.preferencesModel.darkThemeToken = value
        }

        LabeledCombo {
            objectName: "setupUiScale"
            visible: dialog.step === 1
            label: qsTrId("dialog.preferences.ui_scale")
            options: dialog.preferencesModel ? dialog.preferencesModel.uiScaleOptions : []
            currentValue: dialog.preferencesModel ? dialog.preferencesModel.uiScalePercent : 100
            onPicked: value => dialog.preferencesModel.uiScalePercent = value
        }

        GridLayout {
            objectName: "setupLayoutCards"
            visible: dialog.step === 2
            Layout.alignment: Qt.AlignHCenter
            columns: 2
            columnSpacing: 12

            PreviewPositionCard {
                objectName: "setupPreviewRightCard"
                Layout.preferredWidth: dialog.cardWidth
                Layout.preferredHeight: (dialog.cardWidth - 24) * 10 / 16 + 46
                previewOnLeft: false
                selected: !!dialog.preferencesModel && !dialog.preferencesModel.previewOnLeft
                onClicked: dialog.preferencesModel.previewOnLeft = false
            }

            PreviewPositionCard {
                objectName: "setupPreviewLeftCard"
                Layout.preferredWidth: dialog.cardWidth
                Layout.preferredHeight: (dialog.cardWidth - 24) * 10 / 16 + 46
                previewOnLeft: true
                selected: !!dialog.preferencesModel && !!dialog.preferencesModel.previewOnLeft
                onClicked: dialog.preferencesModel.previewOnLeft = true
            }
        }

        GridLayout {
            objectName: "setupSidebarCards"
            visible: dialog.step === 3
            Layout.alignment: Qt.AlignHCenter
            columns: 2
            columnSpacing: 12

            SidebarModeCard {
                objectName: "setupSidebarStandardCard"
                Layout.preferredWidth: dialog.cardWidth
                Layout.preferredHeight: (dialog.cardWidth - 24) * 10 / 16 + 46
                classic: false
                selected: !!dialog.preferences && !dialog.preferences.efficientSidebarEnabled
                onClicked: dialog.preferences.efficientSidebarEnabled = false
            }

            SidebarModeCard {
                objectName: "setupSidebarClassicCard"
                Layout.preferredWidth: dialog.cardWidth
                Layout.preferredHeight: (dialog.cardWidth - 24) * 10 / 16 + 46
                classic: true
                selected: !!dialog.preferences && !!dialog.preferences.efficientSidebarEnabled
                onClicked: dialog.preferences.efficientSidebarEnabled = true
            }
        }

        StepText {
            objectName: "setupNavigationHint"
            visible: dialog.step === 3
            horizontalAlignment: Text.AlignHCenter
            text: qsTrId("setup.navigation_hint")
        }

        LabeledSlider {
            objectName: "setupEditorFontSize"
            visible: dialog.step === 4
            label: qsTrId("dialog.preferences.editor_font_size")
            from: dialog.preferencesModel ? dialog.preferencesModel.editorFontSizeMinimum : 8
            to: dialog.preferencesModel ? dialog.preferencesModel.editorFontSizeMaximum : 28
            stepSize: 1
            value: dialog.preferencesModel ? dialog.preferencesModel.editorFontSize : 13
            readout: Math.round(value) + " pt"
            onMoved: value => dialog.preferencesModel.editorFontSize = Math.round(value)
        }

        LabeledCombo {
            objectName: "setupEditorLineSpacing"
            visible: dialog.step === 4
            label: qsTrId("dialog.preferences.editor_line_spacing")
            options: dialog.preferencesModel ? dialog.preferencesModel.lineSpacingOptions : []
            currentValue: dialog.preferencesModel ? dialog.preferencesModel.editorLineSpacing : 1
            onPicked: value => dialog.preferencesModel.editorLineSpacing = value
        }

        LabeledCombo {
            objectName: "setupInputHandling"
            visible: dialog.step === 4
            label: qsTrId("preferences.input_handling")
            options: dialog.preferencesModel ? dialog.preferencesModel.inputHandlingOptions : []
            currentValue: dialog.preferencesModel ? dialog.preferencesModel.editorInputHandlingMode : 0
            onPicked: value => dialog.preferencesModel.editorInputHandlingMode = value
        }

        AppSwitch {
            objectName: "setupAutoCompletion"
            visible: dialog.step === 4
            Layout.fillWidth: true
            text: qsTrId("preferences.auto_completion")
            checked: !!dialog.preferencesModel && dialog.preferencesModel.editorAutoCompletion
            onToggled: dialog.preferencesModel.editorAutoCompletion = checked
        }

        StepText {
            objectName: "setupCompletionHint"
            visible: dialog.step === 4
            text: qsTrId("setup.completion_hint")
        }

        Text {
            objectName: "setupSaveError"
            Layout.fillWidth: true
            visible: dialog.saveError.length > 0
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: dialog.saveError
            color: Theme.colors.text.primary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }
    }

    footer: Item {
        implicitHeight: buttonRow.implicitHeight + 2 * 16

        RowLayout {
            id: buttonRow
            anchors.fill: parent
            anchors.margins: 16
            spacing: Theme.panelPadding

            Text {
                objectName: "setupStepCounter"
                text: qsTrId("guide.step_counter").arg(dialog.step + 1).arg(dialog.titles.length)
                textFormat: Text.PlainText
                color: Theme.colors.text.secondary
                font.family: Theme.uiFont
                font.pixelSize: Theme.secondaryFontSize
            }

            Item { Layout.fillWidth: true }

            AppButton {
                objectName: "setupPrevious"
                visible: dialog.step > 0
                text: qsTrId("guide.previous")
                onClicked: dialog.step -= 1
            }

            AppButton {
                objectName: "setupSkip"
                visible: dialog.step === 0
                text: qsTrId("setup.skip")
                onClicked: dialog.finishSetup()
            }

            AppButton {
                id: nextButton
                objectName: "setupNext"
                emphasized: true
                text: dialog.step === dialog.lastStep ? qsTrId("setup.finish") : qsTrId("guide.next")
                onClicked: dialog.advance()
            }
        }
    }
}
