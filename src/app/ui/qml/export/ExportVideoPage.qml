import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import QtQuick.Controls.Basic
import Vorlane.UI
import Vorlane.Intro

// The video export page: the batch switch, the settings tabs, the difficulty
// selector, the scrolling settings body (or why there is nothing to export)
// and Start/Cancel. Everything it shows lives in the export session; a page
// without a session shows the defaults and offers nothing to start.
Rectangle {
    id: root

    required property var pages
    required property var previewSession
    required property var previewSettings

    readonly property var session: pages && pages.exportSession ? pages.exportSession : null
    readonly property bool settingsAvailable: !!session && String(session.unavailableReason || "") === ""
    readonly property Item cornerSourceItem: header
    readonly property bool introSettingsEnabled: !!session && !!session.introEnabled
                                                 && (activeTab === "batch" || !!session.fullRangeExport)
    readonly property string activeTab: session && session.activeTab !== undefined ? String(session.activeTab) : "export"
    readonly property string settingsTab: session && session.settingsTab !== undefined ? String(session.settingsTab)
                                                                                        : "output"
    readonly property var settingsTabs: {
        const tabs = []
        if (activeTab === "batch")
            tabs.push({ id: "batch", label: qsTrId("qml.batch") })
        tabs.push({ id: "output", label: qsTrId("video_export.output") })
        tabs.push({ id: "video", label: qsTrId("dialog.render_settings.visual_group") })
        tabs.push({ id: "gameplay", label: qsTrId("dialog.render_settings.gameplay_group") })
        tabs.push({ id: "skin", label: qsTrId("dialog.render_settings.skin_group") })
        tabs.push({ id: "intro", label: qsTrId("video_export.intro") })
        return tabs
    }
    // False while the page is made between frames: a tab bar's buttons made that
    // way come last first and the bar's selection follows the wrong one, so the
    // host hands the tabs over once the page is complete.
    property bool settingsTabsReady: true
    readonly property var introFontOptions: session && session.fontLibraryOptions ? session.fontLibraryOptions : []
    property int tabInset: 6
    readonly property int formInset: Theme.dialogMargin + Theme.dialogPadding
    readonly property int chartDirectoryCount: session && session.chartDirectories ? session.chartDirectories.length : 0
    property int lastChartDirectoryCount: 0
    // Without a library font the samples show the card's built-in faces.
    readonly property string defaultTitleFontFamily: IntroRules.builtInFontFamily("display")
    readonly property string defaultBodyFontFamily: IntroRules.builtInFontFamily("body")
    readonly property int defaultTitleFontWeight: IntroRules.builtInFontWeight("display")
    readonly property int defaultBodyFontWeight: IntroRules.builtInFontWeight("body")

    function bodyPageFor(tab) {
        return tab === "batch" ? 0 : tab === "output" ? 1 : tab === "intro" ? 3 : 2
    }

    function introFontFamily(path, fallback) {
        const options = introFontOptions || []
        for (let i = 0; i < options.length; ++i) {
            if (options[i] && String(options[i].path) === String(path))
                return options[i].family ? String(options[i].family) : fallback
        }
        return fallback
    }

    // Scrolls the settings body just far enough to show the chart folders' buttons.
    function revealChartDirectoryButtons() {
        const row = batchTab.chartDirectoryButtons
        if (!row || !row.visible || !batchTab.visible)
            return
        const top = row.mapToItem(flickable.contentItem, 0, 0).y
        const bottom = top + row.height + Theme.panelPadding
        const maxY = Math.max(0, flickable.contentHeight - flickable.height)
        if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(maxY, bottom - flickable.height)
        else if (top < flickable.contentY)
            flickable.contentY = Math.max(0, top)
    }

    function formatSeconds(value) {
        const n = Number(value)
        return (isNaN(n) ? 0 : n).toFixed(3)
    }

    onChartDirectoryCountChanged: {
        if (chartDirectoryCount > lastChartDirectoryCount)
            Qt.callLater(revealChartDirectoryButtons)
        lastChartDirectoryCount = chartDirectoryCount
    }

    color: Theme.surfaceColor(Theme.colors.background.panel)
    clip: true

    // A field's text binding is gone after its first edit, so the page keeps
    // the fields current by hand, never over text being typed.
    Connections {
        target: root.session
        ignoreUnknownSignals: true
        function onRangeChanged() {
            const start = outputTab.startField
            const end = outputTab.endField
            if (!start.activeFocus)
                start.text = root.formatSeconds(root.session.exportStartSeconds)
            if (!end.activeFocus)
                end.text = root.formatSeconds(root.session.exportEndSeconds)
        }
        function onIntroChanged() {
            const field = introTab.pvStartField
            if (field && !field.activeFocus)
                field.text = root.formatSeconds(root.session.introPvStartSeconds)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: Theme.dialogPadding
        spacing: 0

        PanelHeader {
            id: header
            objectName: "exportVideoHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            title: root.activeTab === "batch" ? qsTrId("export_page.batch_export_video")
                                              : qsTrId("export_page.export_video")
            sidebarTitle: true
            showMore: false

            AppChoiceButton {
                id: batchSwitch
                objectName: "batchExportButton"
                text: qsTrId("action.batch_export")
                enabled: !!root.session
                checked: root.activeTab === "batch"
                onClicked: {
                    if (root.session)
                        root.session.activeTab = checked ? "batch" : "export"
                    checked = Qt.binding(() => root.activeTab === "batch")
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: Theme.workspaceSectionTopMargin
            spacing: 2

            // Every tab stays whole: a page too narrow for all of them in one
            // row (the preview pane beside it, a large interface scale) puts
            // the rest on a second row.
            AppWrappingTabBar {
                id: settingsTabBar
                objectName: "exportSettingsTabs"
                Layout.leftMargin: root.tabInset
                Layout.rightMargin: root.tabInset
                Layout.fillWidth: true
                tabs: root.settingsTabsReady ? root.settingsTabs : []
                selectedId: root.settingsTab
                buttonObjectNamePrefix: "exportSettingsTab_"
                onTabSelected: function(tabId) {
                    if (root.session)
                        root.session.settingsTab = tabId
                }
            }

            DifficultySelector {
                objectName: "exportDifficultySelector"
                Layout.leftMargin: root.tabInset
                Layout.preferredWidth: root.width - 2 * root.tabInset
                model: root.session && root.session.difficulties ? root.session.difficulties : []
                selectedDifficultyId: root.session ? Number(root.session.selectedDifficultyId) || 0 : 0
                onSelected: function(difficultyId) {
                    if (root.session)
                        root.session.selectDifficulty(difficultyId)
                }
            }

            Rectangle {
                objectName: "exportSettingsSeparator"
                Layout.fillWidth: true
                Layout.leftMargin: root.tabInset
                Layout.rightMargin: root.tabInset
                Layout.topMargin: Theme.panelPadding
                Layout.preferredHeight: 1 / Screen.devicePixelRatio
                color: Theme.separatorColor
            }

            Flickable {
                id: flickable
                objectName: "exportSettingsFlickable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 0
                Layout.topMargin: Theme.panelPadding
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                flickableDirection: Flickable.VerticalFlick
                contentWidth: width
                contentHeight: root.settingsAvailable ? settingsBody.implicitHeight : emptyNotice.implicitHeight

                ScrollBar.vertical: AppScrollBar {
                    objectName: "exportSettingsScrollBar"
                    policy: flickable.contentHeight > flickable.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                Text {
                    id: emptyNotice
                    objectName: "emptyNotice"
                    x: root.formInset
                    width: Math.max(0, flickable.width - 2 * root.formInset)
                    visible: !root.settingsAvailable
                    text: root.session ? String(root.session.unavailableReason || "") : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                }

                AppTabPages {
                    id: settingsBody
                    objectName: "settingsBody"
                    x: root.formInset
                    width: Math.max(0, flickable.width - 2 * root.formInset)
                    height: implicitHeight
                    visible: root.settingsAvailable
                    currentIndex: root.bodyPageFor(root.settingsTab)

                    ExportBatchTab {
                        id: batchTab
                        page: root
                    }

                    ExportOutputTab {
                        id: outputTab
                        page: root
                    }

                    Loader {
                        id: appearanceLoader
                        objectName: "exportAppearanceLoader"
                        active: !!root.session && settingsBody.currentIndex === 2
                        sourceComponent: PreviewAppearancePages {
                            objectName: "exportAppearancePages"
                            width: appearanceLoader.width
                            height: implicitHeight
                            previewSettings: root.previewSettings
                            currentIndex: root.settingsTab === "gameplay" ? 1 : root.settingsTab === "skin" ? 2 : 0
                        }
                    }

                    ExportIntroTab {
                        id: introTab
                        page: root
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: root.formInset
                Layout.rightMargin: root.formInset
                Layout.topMargin: Theme.panelPadding
                spacing: 0

                Item { Layout.fillWidth: true }

                AppButton {
                    objectName: "exportStartButton"
                    readonly property bool running: !!root.session && !!root.session.exportRunning
                    text: running ? qsTrId("video_export.cancel_export") : qsTrId("video_export.start_export")
                    emphasized: !running
                    enabled: !!root.session
                             && (running || (root.settingsAvailable
                                             && (root.activeTab === "batch"
                                                 || Number(root.session.outputModeIndex) === 1
                                                 || Number(root.session.estimatedSizeBytes) >= 0)))
                    onClicked: {
                        if (!root.session)
                            return
                        if (running)
                            root.session.cancelExport()
                        else
                            root.session.startExport()
                    }
                }
            }
        }
    }
}
