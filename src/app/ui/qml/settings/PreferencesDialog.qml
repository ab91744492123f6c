import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorlane.UI

// The program's settings window: a navigation column of six pages and the
// chosen page beside it. Every control writes straight through to its view
// model; there is only a close button, and Escape closes too.
AppDialog {
    id: dialog

    required property var preferencesModel
    required property var previewSettings
    required property var shortcuts
    required property var preferences
    required property var appBackground
    property var updateService: null

    property string requestedCompletionGroup: ""
    property bool returnToEditor: false
    property int currentPageIndex: 0
    property int versionTapCount: 0
    // The pages made so far, one bit each: the first two at once, the others
    // the first time they are picked.
    property int madePages: 3

    // Shortcuts page state; the page reads and the dialog resets it.
    property string capturingId: ""
    property var shortcutRows: []
    property string shortcutNotice: ""

    // The labels in the map are translated in C++, out of QML's retranslation,
    // so the binding reads the language token to be evaluated again after a switch.
    readonly property var aboutInfo: {
        const language = preferencesModel ? preferencesModel.languageToken : ""
        return preferences && preferences.aboutInfo ? preferences.aboutInfo() : ({})
    }
    // The width the metrics follow: the dialog's own while it shows, kept while it is
    // hidden. Layouts on hidden pages can miss a change of their rows' size hints, so
    // the hints change only while the dialog is visible or about to be.
    property real metricsWidth: preferredWidth
    readonly property bool narrow: metricsWidth < 650
    readonly property real sidebarWidth: narrow ? 140 : 180
    readonly property int settingsRowHeight: Theme.controlMinHeight + 10
    readonly property int settingsLabelWidth: narrow ? 120 : 140
    readonly property int sectionSpacing: 2 * Theme.settingsRowSpacing
    readonly property var pageIds: ["interface", "editor", "background", "performance", "shortcuts", "about"]
    readonly property var pageTitles: [qsTrId("qml.interface"), qsTrId("dialog.preferences.editor_group"),
        qsTrId("dialog.preferences.background_group"), qsTrId("dialog.preferences.performance_group"),
        qsTrId("dialog.preferences.shortcuts_group"), qsTrId("action.about")]
    readonly property int editorPageIndex: 1
    readonly property int aboutPageIndex: 5

    // The completion candidate customizer of the Editor page.
    readonly property alias completionCustomizer: completionEditor
    readonly property alias editorPage: editorViewport

    signal updateRequested()
    signal completionSettingsClosed()

    function openCompletionSettings(group) {
        requestedCompletionGroup = group
        returnToEditor = true
        open()
    }

    function openPage(pageId) {
        currentPageIndex = pageIds.indexOf(pageId)
        open()
    }

    function focusPage(index) {
        currentPageIndex = (index + pageIds.length) % pageIds.length
        const entry = currentPageIndex === aboutPageIndex ? aboutButton : navigationRepeater.itemAt(currentPageIndex)
        if (entry)
            entry.forceActiveFocus(Qt.TabFocusReason)
    }

    function releaseCompletionInputFocus() {
        if (completionCustomizer)
            completionCustomizer.releaseInputFocus()
    }

    function collapseCompletionCustomizer() {
        if (completionCustomizer)
            completionCustomizer.expanded = false
    }

    // Shortcuts page

    function shortcutGroup(id) {
        const prefix = String(id).split(".")[0]
        switch (prefix) {
        case "ui": return qsTrId("qml.interface")
        case "transform": return qsTrId("dialog.preferences.group.chart_transforms")
        case "preview": return qsTrId("dialog.preferences.group.playback")
        case "timeline": return qsTrId("dialog.preferences.group.timeline")
        case "editor": return qsTrId("dialog.preferences.editor_group")
        default: return qsTrId("dialog.preferences.shortcuts_group")
        }
    }

    function shortcutLabel(row) {
        if (!row)
            return ""
        const translated = row.labelKey ? qsTrId(row.labelKey) : ""
        return translated.length > 0 && translated !== row.labelKey ? translated : String(row.labelFallback || "")
    }

    function shortcutListView() {
        const page = shortcutsPage.item
        return page && page.list !== undefined ? page.list : null
    }

    function refreshShortcuts() {
        const list = shortcutListView()
        const keptY = list ? list.contentY : 0
        const rows = shortcuts ? shortcuts.editableShortcuts() : []
        const grouped = []
        for (let i = 0; i < rows.length; ++i) {
            const row = Object.assign({}, rows[i])
            row.group = shortcutGroup(row.id)
            grouped.push(row)
        }
        shortcutRows = grouped
        if (list) {
            list.forceLayout()
            list.contentY = Math.max(0, Math.min(keptY, list.contentHeight - list.height))
        }
    }

    function applyShortcutChange(id, change) {
        const before = shortcutRows
        if (typeof change === "function")
            change()
        refreshShortcuts()
        const previous = {}
        for (let i = 0; i < before.length; ++i)
            previous[before[i].id] = before[i]
        const released = []
        let target = null
        for (let j = 0; j < shortcutRows.length; ++j) {
            const row = shortcutRows[j]
            if (row.id === id)
                target = row
            const old = previous[row.id]
            if (String(row.shortcutText || "") === "" && old && String(old.shortcutText || "") !== "")
                released.push(shortcutLabel(row))
        }
        if (released.length === 0 || !target)
            shortcutNotice = ""
        else
            shortcutNotice = qsTrId("qml.shortcut_moved").arg(target.shortcutText).arg(released.join(" / "))
                                                         .arg(shortcutLabel(target))
    }

    // Editor page scrolling, steered for the completion customizer

    function setEditorScrollPosition(position) {
        const flick = editorViewport.scrollViewport
        if (!flick)
            return
        const minimum = flick.originY
        const maximum = minimum + Math.max(0, flick.contentHeight - flick.height)
        flick.contentY = Math.max(minimum, Math.min(maximum, position))
    }

    function clampEditorScroll() {
        const flick = editorViewport.scrollViewport
        if (flick)
            setEditorScrollPosition(flick.contentY)
    }

    function scrollCompletionBy(distance) {
        const flick = editorViewport.scrollViewport
        if (flick)
            setEditorScrollPosition(flick.contentY + distance)
    }

    function ensureCompletionItemVisible(item, alignment) {
        const flick = editorViewport.scrollViewport
        if (!flick || !item)
            return
        if (alignment === "top") {
            if (completionCustomizer)
                completionCustomizer.ensureContentLayout()
            editorSettingsColumn.ensurePolished()
            editorViewport.ensurePolished()
            flick.ensurePolished()
        }
        const position = item.mapToItem(flick.contentItem, 0, 0)
        const visibleHeight = flick.height
        let target = flick.contentY
        if (alignment === "top") {
            editorViewport.completionAlignmentY = position.y
            editorViewport.completionTopAligned = true
            editorViewport.ensurePolished()
            flick.ensurePolished()
            target = position.y
        } else {
            const itemHeight = Math.min(item.height, visibleHeight)
            if (position.y < target)
                target = position.y
            else if (position.y + itemHeight > target + visibleHeight)
                target = position.y + itemHeight - visibleHeight
        }
        setEditorScrollPosition(target)
    }

    function escapeStyledText(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    // Three lines of chart text in the editor's syntax colours.
    function fontSampleText() {
        const colors = Theme.colors
        const keyword = String(colors.syntax.keyword)
        const beat = colors.syntax.beat !== undefined ? String(colors.syntax.beat) : keyword
        const note = colors.syntax.note !== undefined ? String(colors.syntax.note) : String(colors.text.editor)
        const duration = String(colors.syntax.duration)
        const comment = String(colors.syntax.comment)
        function span(text, color) {
            return "<font color=\"" + color + "\">" + text + "</font>"
        }
        let first = span("(180)", keyword) + span("{4}", beat)
        for (let digit = 1; digit <= 4; ++digit)
            first += span(String(digit), note) + ","
        const second = span("1-5", note) + span("[4:1]", duration) + "," + span("2h", note) + span("[8:1]", duration)
                       + "," + span("3b", note) + ","
        const third = span("|| " + escapeStyledText(qsTrId("dialog.preferences.font.sample")), comment)
        return first + "<br>" + second + "<br>" + third
    }

    title: qsTrId("dialog.preferences.title")
    preferredWidth: 960
    preferredHeight: Theme.dialogHeight + 140
    padding: 0
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    header: null
    footer: null

    onWidthChanged: if (visible) metricsWidth = width
    onAboutToShow: {
        metricsWidth = width
        versionTapCount = 0
        capturingId = ""
        collapseCompletionCustomizer()
        refreshShortcuts()
    }
    onOpened: {
        if (requestedCompletionGroup !== "") {
            currentPageIndex = editorPageIndex
            if (completionCustomizer)
                completionCustomizer.openGroup(requestedCompletionGroup)
        }
    }
    onAboutToHide: {
        releaseCompletionInputFocus()
        if (preferencesModel)
            preferencesModel.finishCompletionEditing()
    }
    onClosed: {
        requestedCompletionGroup = ""
        if (returnToEditor) {
            returnToEditor = false
            completionSettingsClosed()
        }
    }
    onCurrentPageIndexChanged: {
        if (currentPageIndex >= 0)
            madePages |= 1 << currentPageIndex
        capturingId = ""
        releaseCompletionInputFocus()
        if (currentPageIndex !== editorPageIndex)
            collapseCompletionCustomizer()
    }

    Binding {
        target: dialog.shortcuts
        when: !!dialog.shortcuts
        property: "captureActive"
        value: dialog.visible && dialog.capturingId !== ""
        restoreMode: Binding.RestoreNone
    }

    // Shared pieces of the pages; they read the dialog's metrics.

    component LazyPage: Loader {
        required property int pageIndex
        active: (dialog.madePages & (1 << pageIndex)) !== 0
    }

    component PreferenceGroup: SettingsSection {
        Layout.fillWidth: true
        showDivider: false
        titleFontSize: Theme.uiFontSize + 1
        spacing: 12
        rowSpacing: 6
    }

    component PreferencePage: ScrollView {
        id: page
        default property alias fields: pageColumn.data

        contentWidth: availableWidth
        clip: true
        rightPadding: pageScrollBar.width + 4
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical: AppScrollBar {
            id: pageScrollBar
            parent: page
            x: page.width - width
            y: page.topPadding
            height: page.availableHeight
            policy: ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: pageColumn
            width: page.availableWidth
            spacing: dialog.sectionSpacing
        }
    }

    component PreferenceCombo: LabeledCombo {
        Layout.minimumHeight: dialog.settingsRowHeight
        labelWidth: dialog.settingsLabelWidth
    }

    component PreferenceSlider: LabeledSlider {
        Layout.minimumHeight: dialog.settingsRowHeight
        labelWidth: dialog.settingsLabelWidth
    }

    component PreferenceSwitch: AppSwitch {
        Layout.fillWidth: true
        Layout.minimumHeight: dialog.settingsRowHeight
        indicatorOnRight: true
    }

    component NavigationButton: ChromeRow {
        id: entry
        required property int pageIndex

        Layout.fillWidth: true
        implicitHeight: dialog.settingsRowHeight
        focusPolicy: Qt.TabFocus
        selected: dialog.currentPageIndex === pageIndex
        text: dialog.pageTitles[pageIndex] !== undefined ? dialog.pageTitles[pageIndex] : ""
        labelFont: Qt.font({ family: Theme.uiFont, pixelSize: Theme.uiFontSize,
                             weight: selected ? Font.DemiBold : Font.Normal })
        Accessible.role: Accessible.PageTab
        Accessible.name: text
        Accessible.selected: selected

        onClicked: dialog.currentPageIndex = pageIndex
        Keys.onUpPressed: dialog.focusPage(pageIndex - 1)
        Keys.onDownPressed: dialog.focusPage(pageIndex + 1)
        Keys.onPressed: function(event) {
            if (event.key === Qt.Key_Home) {
                dialog.focusPage(0)
                event.accepted = true
            } else if (event.key === Qt.Key_End) {
                dialog.focusPage(dialog.aboutPageIndex)
                event.accepted = true
            }
        }
    }

    component AboutInfoLabel: Text {
        Layout.preferredWidth: dialog.settingsLabelWidth
        textFormat: Text.PlainText
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    component AboutInfoValue: TextEdit {
        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        color: Theme.colors.text.primary
        selectionColor: Theme.colors.state.textSelection
        selectedTextColor: Theme.colors.text.active
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
        wrapMode: TextEdit.Wrap
    }

    component CardRowCaption: Text {
        Layout.preferredWidth: dialog.settingsLabelWidth
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: Math.round((Theme.controlMinHeight - implicitHeight) / 2)
        textFormat: Text.PlainText
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
        wrapMode: Text.WordWrap
    }

    background: FloatingCard {
        id: surface
        popup: dialog
        tintColor: Theme.dialogTintColor
        blurRadius: Theme.dialogBlurRadius
        shadowBlur: 0.68
        shadowOpacity: Theme.dialogShadowOpacity
        shadowVerticalOffset: 3
        tintDelegate: Component {
            Item {
                id: tint
                readonly property real tintAlpha: surface.materialActive ? Theme.dialogTintOpacity : 1

                // Each part is a rounded rectangle cut where the two meet, so
                // only the dialog's outer corners are round.
                Item {
                    objectName: "navigationTint"
                    width: dialog.sidebarWidth
                    height: parent.height
                    clip: true

                    Rectangle {
                        width: parent.width + Theme.popupRadius
                        height: parent.height
                        radius: Theme.popupRadius
                        color: Theme.withAlpha(Theme.colors.background.surface, tint.tintAlpha)
                    }
                }

                Item {
                    objectName: "contentTint"
                    x: dialog.sidebarWidth
                    width: parent.width - x
                    height: parent.height
                    clip: true

                    Rectangle {
                        x: -Theme.popupRadius
                        width: parent.width + Theme.popupRadius
                        height: parent.height
                        radius: Theme.popupRadius
                        color: Theme.withAlpha(Theme.colors.background.panel, tint.tintAlpha)
                    }
                }
            }
        }
    }

    contentItem: Item {
        id: body
        objectName: "preferencesBody"

        TapHandler {
            objectName: "preferencesBodyTap"
            enabled: dialog.visible
            acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
            gesturePolicy: TapHandler.DragThreshold
            onPressedChanged: {
                if (pressed && dialog.completionCustomizer)
                    dialog.completionCustomizer.releaseInputFocusOutside(body, point.position)
            }
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Item {
                objectName: "preferencesNavigation"
                Layout.preferredWidth: dialog.sidebarWidth
                Layout.fillHeight: true

                Rectangle {
                    objectName: "preferencesNavigationSeparator"
                    anchors.right: parent.right
                    width: 1 / Screen.devicePixelRatio
                    height: parent.height
                    color: Theme.separatorColor
                }

                ColumnLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    anchors.topMargin: 24
                    anchors.bottomMargin: 24
                    spacing: 4

                    Repeater {
                        id: navigationRepeater
                        model: dialog.pageIds.length - 1
                        delegate: NavigationButton {
                            required property int index
                            objectName: "preferencesNavigation_" + dialog.pageIds[index]
                            pageIndex: index
                        }
                    }

                    Item { Layout.fillHeight: true }

                    NavigationButton {
                        id: aboutButton
                        objectName: "preferencesAboutButton"
                        pageIndex: dialog.aboutPageIndex
                    }

                    Text {
                        objectName: "preferencesVersion"
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.rowPaddingX
                        Layout.rightMargin: Theme.rowPaddingX
                        Layout.topMargin: -3
                        text: qsTrId("about.version").arg(dialog.aboutInfo.version !== undefined
                                                          ? dialog.aboutInfo.version : "")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.text.secondary
                        opacity: 0.6
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.captionFontSize
                    }
                }
            }

            ColumnLayout {
                objectName: "preferencesContent"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: dialog.narrow ? 18 : 32
                Layout.rightMargin: dialog.narrow ? 18 : 32
                Layout.topMargin: 24
                Layout.bottomMargin: 24
                spacing: dialog.sectionSpacing

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.settingsRowSpacing

                    Text {
                        objectName: "preferencesPageTitle"
                        Layout.fillWidth: true
                        text: dialog.currentPageIndex >= 0 && dialog.currentPageIndex < dialog.pageTitles.length
                              ? dialog.pageTitles[dialog.currentPageIndex] : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.colors.text.heading
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.uiFontSize + 8
                        font.weight: Font.DemiBold
                    }

                    IconButton {
                        objectName: "preferencesCloseButton"
                        iconSource: Qt.resolvedUrl("../icons/close.svg")
                        tooltip: qsTrId("action.close")
                        onClicked: dialog.reject()
                    }
                }

                AppTabPages {
                    id: pages
                    objectName: "preferencesPages"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    currentIndex: dialog.currentPageIndex

                    PreferencePage {
                        objectName: "preferencesInterfacePage"

                        PreferenceGroup {
                            title: qsTrId("dialog.preferences.group.appearance")
                            first: true

                            PreferenceCombo {
                                objectName: "preferencesUiScaleCombo"
                                label: qsTrId("dialog.preferences.ui_scale")
                                options: dialog.preferencesModel ? dialog.preferencesModel.uiScaleOptions : []
                                currentValue: dialog.preferencesModel ? dialog.preferencesModel.uiScalePercent : 100
                                onPicked: value => dialog.preferencesModel.uiScalePercent = value
                            }

                            PreferenceCombo {
                                objectName: "preferencesThemeModeCombo"
                                label: qsTrId("dialog.preferences.theme.mode")
                                options: dialog.preferencesModel ? dialog.preferencesModel.themeModeOptions : []
                                currentValue: dialog.preferencesModel ? dialog.preferencesModel.themeModeToken : ""
                                onPicked: value => dialog.preferencesModel.themeModeToken = value
                            }

                            // Edits the palette of the appearance in effect; the other keeps its own.
                            ThemePicker {
                                objectName: "preferencesThemePicker"
                                label: ""
                                options: dialog.preferencesModel ? dialog.preferencesModel.themePaletteOptions : []
                                darkPalette: Theme.darkTheme
                                currentValue: !dialog.preferencesModel ? ""
                                              : darkPalette ? dialog.preferencesModel.darkThemeToken
                                                            : dialog.preferencesModel.lightThemeToken
                                onPicked: function(value) {
                                    if (darkPalette)
                                        dialog.preferencesModel.darkThemeToken = value
                                    else
                                        dialog.preferencesModel.lightThemeToken = value
                                }
                            }
                        }

                        PreferenceGroup {
                            title: qsTrId("dialog.preferences.group.workspace")
                            Layout.topMargin: 6

                            PreferenceCombo {
                                objectName: "preferencesLanguageCombo"
                                label: qsTrId("dialog.preferences.language")
                                options: dialog.preferencesModel ? dialog.preferencesModel.languageOptions : []
                                currentValue: dialog.preferencesModel ? dialog.preferencesModel.languageToken : ""
                                onPicked: function(value) {
                                    dialog.preferencesModel.languageToken = value
                                    dialog.refreshShortcuts()
                                }
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 5

                                CardRowCaption {
                                    objectName: "preferencesSidebarModeCaption"
                                    text: qsTrId("dialog.preferences.sidebar_mode")
                                }

                                RowLayout {
                                    id: sidebarCards
                                    // Each card fills the row up to 200; the height is set from that
                                    // width, as a layout does not follow a height that its own pass changes.
                                    readonly property real cardWidth: Math.max(0, Math.min(200, (width - 2 * spacing) / 2))
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 0
                                    Layout.topMargin: Theme.chromeInsetY
                                    spacing: 12

                                    SidebarModeCard {
                                        objectName: "preferencesStandardSidebarCard"
                                        Layout.preferredWidth: sidebarCards.cardWidth
                                        Layout.preferredHeight: (sidebarCards.cardWidth - 24) * 10 / 16 + 46
                                        classic: false
                                        selected: !!dialog.preferences && !dialog.preferences.efficientSidebarEnabled
                                        onClicked: if (dialog.preferences) dialog.preferences.efficientSidebarEnabled = false
                                    }

                                    SidebarModeCard {
                                        objectName: "preferencesClassicSidebarCard"
                                        Layout.preferredWidth: sidebarCards.cardWidth
                                        Layout.preferredHeight: (sidebarCards.cardWidth - 24) * 10 / 16 + 46
                                        classic: true
                                        selected: !!dialog.preferences && !!dialog.preferences.efficientSidebarEnabled
                                        onClicked: if (dialog.preferences) dialog.preferences.efficientSidebarEnabled = true
                                    }

                                    Item { Layout.fillWidth: true }
                                }
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 5

                                CardRowCaption {
                                    objectName: "preferencesInterfaceLayoutCaption"
                                    text: qsTrId("dialog.preferences.interface_layout")
                                }

                                RowLayout {
                                    id: layoutCards
                                    // Each card fills the row up to 200; the height is set from that
                                    // width, as a layout does not follow a height that its own pass changes.
                                    readonly property real cardWidth: Math.max(0, Math.min(200, (width - 2 * spacing) / 2))
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 0
                                    Layout.topMargin: Theme.chromeInsetY
                                    spacing: 12

                                    PreviewPositionCard {
                                        objectName: "preferencesPreviewRightCard"
                                        Layout.preferredWidth: layoutCards.cardWidth
                                        Layout.preferredHeight: (layoutCards.cardWidth - 24) * 10 / 16 + 46
                                        previewOnLeft: false
                                        selected: !!dialog.preferencesModel && !dialog.preferencesModel.previewOnLeft
                                        onClicked: if (dialog.preferencesModel) dialog.preferencesModel.previewOnLeft = false
                                    }

                                    PreviewPositionCard {
                                        objectName: "preferencesPreviewLeftCard"
                                        Layout.preferredWidth: layoutCards.cardWidth
                                        Layout.preferredHeight: (layoutCards.cardWidth - 24) * 10 / 16 + 46
                                        previewOnLeft: true
                                        selected: !!dialog.preferencesModel && !!dialog.preferencesModel.previewOnLeft
                                        onClicked: if (dialog.preferencesModel) dialog.preferencesModel.previewOnLeft = true
                                    }

                                    Item { Layout.fillWidth: true }
                                }
                            }
                        }
                    }

                    ScrollView {
                        id: editorViewport
                        objectName: "preferencesEditorPage"

                        readonly property Flickable scrollViewport: contentItem
                        property bool completionTopAligned: false
                        property real completionAlignmentY: 0
                        readonly property real scrollContentSpacing: 4

                        implicitHeight: 0
                        clip: true
                        contentWidth: availableWidth
                        contentHeight: Math.max(editorSettingsColumn.implicitHeight,
                                                completionTopAligned ? completionAlignmentY + availableHeight : 0)
                        rightPadding: editorScrollBar.width + scrollContentSpacing
                        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                        ScrollBar.vertical: AppScrollBar {
                            id: editorScrollBar
                            objectName: "preferencesEditorScrollBar"
                            parent: editorViewport
                            x: editorViewport.width - width
                            y: editorViewport.topPadding
                            height: editorViewport.availableHeight
                            policy: ScrollBar.AsNeeded
                            onPressedChanged: if (pressed) dialog.releaseCompletionInputFocus()
                        }

                        onAvailableHeightChanged: Qt.callLater(dialog.clampEditorScroll)
                        onContentHeightChanged: Qt.callLater(dialog.clampEditorScroll)

                        Connections {
                            target: editorViewport.scrollViewport
                            function onMovingChanged() {
                                if (editorViewport.scrollViewport.moving)
                                    dialog.releaseCompletionInputFocus()
                            }
                        }

                        TapHandler {
                            acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
                            gesturePolicy: TapHandler.DragThreshold
                            onPressedChanged: {
                                if (pressed && dialog.completionCustomizer)
                                    dialog.completionCustomizer.releaseInputFocusOutside(editorViewport, point.position)
                            }
                        }

                        ColumnLayout {
                            id: editorSettingsColumn
                            objectName: "editorSettingsColumn"
                            width: editorViewport.availableWidth
                            spacing: dialog.sectionSpacing

                            PreferenceGroup {
                                title: qsTrId("dialog.preferences.group.typography")
                                first: true

                                AppTextField {
                                    id: fontSearch
                                    objectName: "preferencesFontSearch"
                                    Layout.fillWidth: true
                                    placeholderText: qsTrId("dialog.preferences.font.search")
                                    leadingIcon: Qt.resolvedUrl("../icons/search.svg")
                                }

                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: Theme.settingsRowSpacing

                                    PreferenceCombo {
                                        objectName: "preferencesFontFamilyCombo"
                                        label: qsTrId("dialog.preferences.font.family")
                                        fontFamilyRole: "family"
                                        // Reads the chosen family first, so the list follows it as well as the search.
                                        options: {
                                            const model = dialog.preferencesModel
                                            if (!model)
                                                return []
                                            const chosen = model.editorFontFamily
                                            return model.editorFontOptions(fontSearch.text)
                                        }
                                        currentValue: dialog.preferencesModel ? dialog.preferencesModel.editorFontFamily : ""
                                        onPicked: value => dialog.preferencesModel.editorFontFamily = value
                                    }

                                    AppButton {
                                        objectName: "preferencesResetFontButton"
                                        text: qsTrId("dialog.preferences.font.reset")
                                        enabled: !!dialog.preferencesModel && dialog.preferencesModel.editorFontFamily !== ""
                                        onClicked: dialog.preferencesModel.editorFontFamily = ""
                                    }
                                }

                                FontSamplePane {
                                    Text {
                                        objectName: "preferencesFontPreview"
                                        Layout.fillWidth: true
                                        text: dialog.fontSampleText()
                                        textFormat: Text.StyledText
                                        wrapMode: Text.Wrap
                                        font: Theme.codeFont
                                        color: Theme.colors.text.editor
                                        lineHeightMode: Text.FixedHeight
                                        lineHeight: sampleMetrics.height + Theme.codeBlockSpacing

                                        FontMetrics {
                                            id: sampleMetrics
                                            font: Theme.codeFont
                                        }
                                    }
                                }

                                PreferenceSlider {
                                    objectName: "preferencesFontSizeSlider"
                                    label: qsTrId("dialog.preferences.editor_font_size")
                                    from: dialog.preferencesModel ? dialog.preferencesModel.editorFontSizeMinimum : 8
                                    to: dialog.preferencesModel ? dialog.preferencesModel.editorFontSizeMaximum : 28
                                    stepSize: 1
                                    value: dialog.preferencesModel ? dialog.preferencesModel.editorFontSize : 13
                                    readout: Math.round(value) + " pt"
                                    onMoved: value => dialog.preferencesModel.editorFontSize = Math.round(value)
                                }

                                PreferenceCombo {
                                    objectName: "preferencesLineSpacingCombo"
                                    label: qsTrId("dialog.preferences.editor_line_spacing")
                                    options: dialog.preferencesModel ? dialog.preferencesModel.lineSpacingOptions : []
                                    currentValue: dialog.preferencesModel ? dialog.preferencesModel.editorLineSpacing : 1
                                    onPicked: value => dialog.preferencesModel.editorLineSpacing = value
                                }

                                PreferenceSwitch {
                                    objectName: "preferencesAutoWrapSwitch"
                                    text: qsTrId("preferences.editor_auto_wrap")
                                    checked: !!dialog.preferencesModel && dialog.preferencesModel.editorAutoWrap
                                    onToggled: dialog.preferencesModel.editorAutoWrap = checked
                                }
                            }

                            PreferenceGroup {
                                title: qsTrId("dialog.preferences.group.input")
                                Layout.topMargin: 6

                                PreferenceCombo {
                                    objectName: "preferencesInputHandlingCombo"
                                    label: qsTrId("preferences.input_handling")
                                    options: dialog.preferencesModel ? dialog.preferencesModel.inputHandlingOptions : []
                                    currentValue: dialog.preferencesModel ? dialog.preferencesModel.editorInputHandlingMode : 0
                                    onPicked: value => dialog.preferencesModel.editorInputHandlingMode = value
                                }

                                PreferenceSwitch {
                                    objectName: "preferencesTouchPadAuthoringSwitch"
                                    text: dialog.previewSettings && dialog.previewSettings.labels
                                          && dialog.previewSettings.labels.touchPadAuthoringShortcut !== undefined
                                          ? String(dialog.previewSettings.labels.touchPadAuthoringShortcut) : ""
                                    checked: !!dialog.previewSettings && !!dialog.previewSettings.values
                                             && dialog.previewSettings.values.touchPadAuthoringShortcut === true
                                    onToggled: if (dialog.previewSettings) dialog.previewSettings.setValue("touchPadAuthoringShortcut", checked)
                                }

                                PreferenceSwitch {
                                    objectName: "preferencesAutoCompletionSwitch"
                                    text: qsTrId("preferences.auto_completion")
                                    checked: !!dialog.preferencesModel && dialog.preferencesModel.editorAutoCompletion
                                    onToggled: dialog.preferencesModel.editorAutoCompletion = checked
                                }

                                CompletionCandidatesEditor {
                                    id: completionEditor
                                    objectName: "completionCandidatesEditor"
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: implicitHeight
                                    visible: !!dialog.preferencesModel && dialog.preferencesModel.editorAutoCompletion
                                    preferencesModel: dialog.preferencesModel
                                    scrollViewport: editorViewport.scrollViewport
                                    onEnsureVisibleRequested: (item, alignment) => dialog.ensureCompletionItemVisible(item, alignment)
                                    onScrollRequested: distance => dialog.scrollCompletionBy(distance)
                                    // The room made below the content for a "top" request goes with the panel.
                                    onExpandedChanged: if (!expanded) editorViewport.completionTopAligned = false
                                }
                            }

                            PreferenceGroup {
                                title: qsTrId("dialog.preferences.group.editing_aids")

                                PreferenceSwitch {
                                    objectName: "preferencesScrollPastEndSwitch"
                                    text: qsTrId("preferences.editor_scroll_past_end")
                                    checked: !!dialog.preferencesModel && dialog.preferencesModel.editorScrollPastEnd
                                    onToggled: dialog.preferencesModel.editorScrollPastEnd = checked
                                }

                                PreferenceSwitch {
                                    objectName: "preferencesSelectionBeatDisplaySwitch"
                                    text: qsTrId("preferences.editor_selection_beat_display")
                                    checked: !!dialog.preferencesModel && dialog.preferencesModel.editorSelectionBeatDisplay
                                    onToggled: dialog.preferencesModel.editorSelectionBeatDisplay = checked
                                }

                                PreferenceSwitch {
                                    objectName: "preferencesOverviewRulerSwitch"
                                    text: qsTrId("preferences.editor_overview_ruler")
                                    checked: !!dialog.preferencesModel && dialog.preferencesModel.editorOverviewRulerEnabled
                                    onToggled: dialog.preferencesModel.editorOverviewRulerEnabled = checked
                                }
                            }
                        }
                    }

                    LazyPage {
                        pageIndex: 2
                        sourceComponent: PreferencePage {
                            id: backgroundPage
                            objectName: "preferencesBackgroundPage"

                            readonly property var backgroundModel: dialog.appBackground
                            readonly property string imagePath: backgroundModel ? String(backgroundModel.imagePath || "") : ""

                            PreferenceGroup {
                                title: qsTrId("dialog.preferences.group.background_image")
                                first: true

                                PreferenceSwitch {
                                    objectName: "preferencesBackgroundSwitch"
                                    text: qsTrId("qml.enable_application_background")
                                    checked: !!backgroundPage.backgroundModel && backgroundPage.backgroundModel.enabled
                                    onToggled: if (backgroundPage.backgroundModel) backgroundPage.backgroundModel.enabled = checked
                                }

                                RowLayout {
                                    Layout.fillWidth: true
                                    Layout.minimumHeight: dialog.settingsRowHeight
                                    spacing: 8

                                    Text {
                                        objectName: "preferencesBackgroundPath"
                                        Layout.fillWidth: true
                                        text: backgroundPage.imagePath !== "" ? backgroundPage.imagePath
                                                                              : qsTrId("qml.no_background_image_selected")
                                        textFormat: Text.PlainText
                                        elide: Text.ElideMiddle
                                        color: !!backgroundPage.backgroundModel && backgroundPage.backgroundModel.imageReadable
                                               ? Theme.colors.text.primary : Theme.colors.text.secondary
                                        font.family: Theme.uiFont
                                        font.pixelSize: Theme.uiFontSize
                                    }

                                    AppButton {
                                        objectName: "preferencesBackgroundChooseButton"
                                        text: qsTrId("cover.choose_image")
                                        enabled: !!backgroundPage.backgroundModel
                                        onClicked: backgroundPage.backgroundModel.chooseImage()
                                    }

                                    AppButton {
                                        objectName: "preferencesBackgroundClearButton"
                                        text: qsTrId("dialog.preferences.background.clear")
                                        enabled: backgroundPage.imagePath !== ""
                                        onClicked: backgroundPage.backgroundModel.clearImage()
                                    }
                                }

                                Text {
                                    objectName: "preferencesBackgroundError"
                                    Layout.fillWidth: true
                                    visible: text !== ""
                                    text: backgroundPage.backgroundModel ? String(backgroundPage.backgroundModel.errorMessage || "") : ""
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    color: Theme.colors.syntax.error
                                    font.family: Theme.uiFont
                                    font.pixelSize: Theme.uiFontSize
                                }

                                PreferenceSlider {
                                    objectName: "preferencesBackgroundOpacitySlider"
                                    label: qsTrId("qml.image_opacity")
                                    from: 0.1
                                    to: 0.8
                                    stepSize: 0.01
                                    value: backgroundPage.backgroundModel ? backgroundPage.backgroundModel.opacity : 0.1
                                    readout: Math.round(value * 100) + "%"
                                    onMoved: value => { if (backgroundPage.backgroundModel) backgroundPage.backgroundModel.opacity = value }
                                }
                            }

                            PreferenceGroup {
                                title: qsTrId("dialog.preferences.group.presentation")

                                PreferenceCombo {
                                    objectName: "preferencesBackgroundScaleCombo"
                                    label: qsTrId("qml.scale_mode")
                                    options: backgroundPage.backgroundModel ? backgroundPage.backgroundModel.sizeModeOptions : []
                                    currentValue: backgroundPage.backgroundModel ? backgroundPage.backgroundModel.sizeMode : ""
                                    onPicked: value => backgroundPage.backgroundModel.sizeMode = value
                                }

                                PreferenceCombo {
                                    objectName: "preferencesBackgroundPositionCombo"
                                    label: qsTrId("dialog.preferences.background.position")
                                    options: backgroundPage.backgroundModel ? backgroundPage.backgroundModel.positionOptions : []
                                    currentValue: backgroundPage.backgroundModel ? backgroundPage.backgroundModel.position : ""
                                    onPicked: value => backgroundPage.backgroundModel.position = value
                                }

                                PreferenceSlider {
                                    objectName: "preferencesBackgroundMaskSlider"
                                    label: qsTrId("qml.background_mask_opacity")
                                    from: 0
                                    to: 1
                                    stepSize: 0.01
                                    value: backgroundPage.backgroundModel ? backgroundPage.backgroundModel.panelAlpha / 255 : 0
                                    readout: Math.round(value * 100) + "%"
                                    onMoved: value => { if (backgroundPage.backgroundModel) backgroundPage.backgroundModel.panelAlpha = Math.round(value * 255) }
                                }

                                PreferenceSlider {
                                    objectName: "preferencesBackgroundBlurSlider"
                                    label: qsTrId("qml.blur_radius")
                                    from: 0
                                    to: 64
                                    stepSize: 1
                                    value: backgroundPage.backgroundModel ? backgroundPage.backgroundModel.blur : 0
                                    readout: String(Math.round(value))
                                    onMoved: value => { if (backgroundPage.backgroundModel) backgroundPage.backgroundModel.blur = Math.round(value) }
                                }
                            }
                        }
                    }

                    LazyPage {
                        pageIndex: 3
                        sourceComponent: PreferencePage {
                            objectName: "preferencesPerformancePage"

                            PreferenceGroup {
                                title: qsTrId("dialog.preferences.group.video")
                                first: true

                                PreferenceCombo {
                                    objectName: "preferencesVideoDecodeCombo"
                                    label: qsTrId("qml.video_decoding")
                                    // Where only software decoding runs, the hardware choice says so.
                                    options: [{ value: false,
                                                label: !dialog.preferencesModel || dialog.preferencesModel.hardwareVideoDecodingAvailable
                                                       ? qsTrId("qml.hardware_decoding")
                                                       : qsTrId("qml.hardware_decoding_unavailable") },
                                              { value: true, label: qsTrId("qml.software_decoding") }]
                                    currentValue: !!dialog.preferencesModel && dialog.preferencesModel.videoDecodePrefersSoftware
                                    onPicked: value => dialog.preferencesModel.videoDecodePrefersSoftware = value
                                }

                                PreferenceCombo {
                                    objectName: "preferencesPvFrameRateCombo"
                                    label: qsTrId("qml.pv_frame_rate")
                                    options: dialog.preferencesModel ? dialog.preferencesModel.appFrameRateOptions : []
                                    currentValue: dialog.preferencesModel ? dialog.preferencesModel.stageMediaFrameRateMode : 3
                                    onPicked: value => dialog.preferencesModel.stageMediaFrameRateMode = value
                                }
                            }

                            PreferenceGroup {
                                title: qsTrId("dialog.preferences.group.rendering")

                                PreferenceSwitch {
                                    objectName: "preferencesBlurMaterialsSwitch"
                                    text: qsTrId("dialog.preferences.blur_materials")
                                    checked: !!dialog.preferencesModel && dialog.preferencesModel.blurMaterialsEnabled
                                    onToggled: dialog.preferencesModel.blurMaterialsEnabled = checked
                                }

                                PreferenceCombo {
                                    objectName: "preferencesCanvasFrameRateCombo"
                                    label: qsTrId("qml.canvas_frame_rate")
                                    options: dialog.preferencesModel ? dialog.preferencesModel.canvasFrameRateOptions : []
                                    currentValue: dialog.preferencesModel ? dialog.preferencesModel.canvasFrameRateMode : 3
                                    onPicked: value => dialog.preferencesModel.canvasFrameRateMode = value
                                }

                                PreferenceCombo {
                                    objectName: "preferencesTimelineFrameRateCombo"
                                    label: qsTrId("qml.timeline_frame_rate")
                                    options: dialog.preferencesModel ? dialog.preferencesModel.appFrameRateOptions : []
                                    currentValue: dialog.preferencesModel ? dialog.preferencesModel.timelineFrameRateMode : 3
                                    onPicked: value => dialog.preferencesModel.timelineFrameRateMode = value
                                }
                            }
                        }
                    }

                    LazyPage {
                        id: shortcutsPage
                        // The page's own "dialog" property hides the id inside it.
                        readonly property var owner: dialog
                        pageIndex: 4
                        sourceComponent: PreferencesShortcutsPage {
                            objectName: "preferencesShortcutsPage"
                            dialog: shortcutsPage.owner
                        }
                    }

                    LazyPage {
                        pageIndex: 5
                        sourceComponent: PreferencePage {
                            id: aboutPage
                            objectName: "preferencesAboutPage"

                            readonly property var updates: dialog.updateService

                            // The outcome of the last manual check; it stays between openings.
                            function manualResultText(outcome) {
                                if (outcome === "" || outcome === "available")
                                    return ""
                                if (outcome === "up-to-date")
                                    return qsTrId("dialog.preferences.update.up_to_date")
                                if (outcome === "no-package")
                                    return qsTrId("dialog.preferences.update.no_package")
                                return qsTrId("dialog.preferences.update.failed")
                            }

                            Connections {
                                target: aboutPage.updates
                                ignoreUnknownSignals: true
                                function onManualCheckFinished(outcome, detail) {
                                    updateManualResult.outcome = outcome
                                    if (outcome === "available")
                                        dialog.updateRequested()
                                }
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 12

                                Image {
                                    Layout.preferredWidth: 48
                                    Layout.preferredHeight: 48
                                    Layout.alignment: Qt.AlignTop
                                    source: "qrc:/icons/app.png"
                                    sourceSize: Qt.size(96, 96)
                                    fillMode: Image.PreserveAspectFit
                                }

                                ColumnLayout {
                                    spacing: 2

                                    Text {
                                        objectName: "aboutBrand"
                                        text: Theme.brandDisplayText
                                        textFormat: Text.StyledText
                                        color: Theme.colors.text.active
                                        font.family: Theme.uiFont
                                        font.pixelSize: Theme.uiFontSize + 6
                                        font.bold: true
                                        Accessible.name: Theme.brandName
                                    }

                                    ChromeRow {
                                        objectName: "aboutVersion"
                                        implicitHeight: Theme.controlMinHeight
                                        leftPadding: Theme.chromePadding
                                        rightPadding: Theme.chromePadding
                                        focusPolicy: Qt.TabFocus
                                        text: "v" + (dialog.aboutInfo.version !== undefined ? dialog.aboutInfo.version : "")
                                        Accessible.name: text
                                        onClicked: {
                                            dialog.versionTapCount += 1
                                            if (dialog.versionTapCount >= 10) {
                                                dialog.versionTapCount = 0
                                                Theme.vorVorlane = true
                                            }
                                        }
                                    }

                                    Text {
                                        objectName: "aboutUpdateHint"
                                        visible: !!aboutPage.updates && aboutPage.updates.updateAvailable
                                        text: aboutPage.updates ? qsTrId("status.update_available").arg(aboutPage.updates.availableVersion) : ""
                                        textFormat: Text.PlainText
                                        color: Theme.colors.text.active
                                        font.family: Theme.uiFont
                                        font.pixelSize: Theme.secondaryFontSize

                                        MouseArea {
                                            anchors.fill: parent
                                            cursorShape: Qt.PointingHandCursor
                                            onClicked: dialog.updateRequested()
                                        }
                                    }
                                }

                                Item { Layout.fillWidth: true }
                            }

                            GridLayout {
                                Layout.fillWidth: true
                                columns: 2
                                columnSpacing: Theme.settingsLabelSpacing
                                rowSpacing: 12

                                AboutInfoLabel { text: String(dialog.aboutInfo.platformLabel || "") }
                                AboutInfoValue {
                                    objectName: "aboutPlatform"
                                    text: String(dialog.aboutInfo.platform || "")
                                }
                                AboutInfoLabel { text: String(dialog.aboutInfo.buildTypeLabel || "") }
                                AboutInfoValue {
                                    objectName: "aboutBuildType"
                                    text: String(dialog.aboutInfo.buildType || "")
                                }
                            }

                            PreferenceGroup {
                                title: qsTrId("dialog.preferences.updates_group")

                                PreferenceSwitch {
                                    objectName: "preferencesUpdateCheckSwitch"
                                    text: qsTrId("dialog.preferences.update.auto_check")
                                    checked: !!aboutPage.updates && aboutPage.updates.checkEnabled
                                    onToggled: {
                                        if (aboutPage.updates)
                                            aboutPage.updates.checkEnabled = checked
                                        else
                                            checked = false
                                    }
                                }

                                Text {
                                    objectName: "preferencesUpdateLastCheck"
                                    Layout.fillWidth: true
                                    visible: !!aboutPage.updates && String(aboutPage.updates.lastCheckText || "") !== ""
                                    text: aboutPage.updates ? qsTrId("dialog.preferences.update.last_check").arg(aboutPage.updates.lastCheckText) : ""
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    color: Theme.colors.text.secondary
                                    font.family: Theme.uiFont
                                    font.pixelSize: Theme.secondaryFontSize
                                }

                                RowLayout {
                                    Layout.fillWidth: true
                                    Layout.minimumHeight: dialog.settingsRowHeight
                                    spacing: 12

                                    Text {
                                        id: updateManualResult
                                        objectName: "preferencesUpdateManualResultText"
                                        property string outcome: ""
                                        Layout.fillWidth: true
                                        text: aboutPage.manualResultText(outcome)
                                        textFormat: Text.PlainText
                                        wrapMode: Text.WordWrap
                                        color: Theme.colors.text.secondary
                                        font.family: Theme.uiFont
                                        font.pixelSize: Theme.secondaryFontSize
                                    }

                                    AppButton {
                                        objectName: "preferencesUpdateCheckNowButton"
                                        text: qsTrId("dialog.preferences.update.check_now")
                                        enabled: !!aboutPage.updates && !aboutPage.updates.checkInFlight
                                        onClicked: aboutPage.updates.checkNow(true)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
