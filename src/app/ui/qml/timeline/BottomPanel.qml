import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.Timeline
import Vorlane.UI

// The panel under the editor: the tab row, the timeline with its zoom field
// and settings over the ends of its header band, the syntax and playability
// findings, and the playback-rate toast over everything. A click on a
// finding asks the analysis view model to activate it; its answer is passed
// on as analysisRowActivated.
Item {
    id: panel

    required property var documentSession
    required property var analysisSession
    required property var preferences
    required property var timelineSession
    required property var previewSession
    property bool guideSettingsActive: false

    readonly property bool guideSettingsAvailable: guideSettingsActive && visible && timelineItem.visible
    readonly property Item timelineGuideItem: timelineItem
    readonly property Item timelineSettingsGuideItem: settingsMenuLoader.item ? settingsMenuLoader.item.contentItem : null
    readonly property int contentTopMargin: 0
    readonly property real minimumHeight: tabs.implicitHeight + timelineItem.minimumViewportHeight
    readonly property real minimumWidth: tabs.minimumWidth
    readonly property real analysisTextLeftInset: Theme.panelPadding + Theme.chromePadding
    readonly property real analysisListLeftInset: Math.max(0, analysisTextLeftInset - Theme.rowPaddingX)
    readonly property real analysisVerticalSpacing: Theme.chromeInsetY
    readonly property int muriWarningCount: analysisSession.muriWarningCount
    readonly property int muriIssueCount: analysisSession.muriIssueCount
    readonly property string currentTabId: timelineSession.currentTabId

    signal analysisRowActivated(int difficultyId, var revision, int line, int column, int endColumn, double second)

    // A count in its singular text for one, else in its plural text.
    function countText(count, one, many) { return count === 1 ? one : many.arg(count) }
    function openGuideSettingsMenu() {
        if (guideSettingsAvailable)
            settingsMenuLoader.ensure().openAt(brightnessButton)
    }

    clip: true

    onGuideSettingsAvailableChanged: {
        if (guideSettingsAvailable)
            Qt.callLater(panel.openGuideSettingsMenu)
        else if (settingsMenuLoader.item)
            settingsMenuLoader.item.close()
    }

    component AnalysisIssueRow: ChromeRow {
        id: issueRow

        required property var modelData
        required property string leadingText
        required property string bodyText
        property string locationText: ""
        readonly property color leadingColor: modelData && modelData.severity === "error" ? Theme.colors.syntax.error
                                                                                         : Theme.colors.syntax.warning

        width: ListView.view ? ListView.view.width : implicitWidth
        height: implicitHeight
        onClicked: panel.analysisSession.activateRow(issueRow.modelData)

        contentItem: Item {
            implicitHeight: issueContent.implicitHeight

            Column {
                id: issueContent
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                RowLayout {
                    width: parent.width
                    spacing: 8

                    Text {
                        objectName: "issueHeading"
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.alignment: Qt.AlignTop
                        text: issueRow.leadingText
                        textFormat: Text.PlainText
                        // A narrow panel wraps the heading; the location beside it never gives way.
                        wrapMode: Text.Wrap
                        color: issueRow.leadingColor
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.uiFontSize
                    }

                    Text {
                        objectName: "issueLocation"
                        Layout.alignment: Qt.AlignTop
                        visible: text !== ""
                        text: issueRow.locationText
                        textFormat: Text.PlainText
                        color: Theme.colors.text.secondary
                        font.family: Theme.codeFont.family
                        font.pixelSize: Theme.uiFontSize
                    }
                }

                Text {
                    objectName: "issueBody"
                    width: parent.width
                    text: issueRow.bodyText
                    textFormat: Text.PlainText
                    // One line: a finding quotes chart text, which must never be laid out whole.
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: Theme.colors.text.primary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                }
            }
        }
    }

    Rectangle {
        objectName: "panelBackground"
        width: panel.width
        height: timelineItem.visible ? tabs.height : panel.height
        color: Theme.surfaceColor(Theme.colors.background.panel)
    }

    Timer {
        id: timelineThemeRefresh
        objectName: "timelineThemeRefresh"
        interval: 0
        onTriggered: timelineItem.refreshTheme()
    }

    TimelineThemeBridge {
        id: timelineTheme
        windowColor: Theme.surfaceColor(Theme.colors.background.surface)
        headerColor: Theme.surfaceColor(Theme.colors.background.panel)
        sidebarColor: Theme.surfaceColor(Theme.colors.background.panel)
        baseColor: Theme.surfaceColor(Theme.colors.background.surface)
        borderColor: Theme.colors.timeline.border
        axisColor: Theme.colors.timeline.axis
        gridMajorColor: Theme.colors.timeline.gridMajor
        gridSubdivisionColor: Theme.colors.timeline.gridSubdivision
        gridMinorColor: Theme.colors.timeline.gridMinor
        laneEvenColor: Theme.contentOverlayColor(Theme.colors.timeline.laneEven)
        laneOddColor: Theme.contentOverlayColor(Theme.colors.timeline.laneOdd)
        labelColor: Theme.colors.timeline.label
        textSecondaryColor: Theme.colors.timeline.textSecondary
        waveStrokeColor: Theme.colors.timeline.waveStroke

        onWindowColorChanged: timelineThemeRefresh.restart()
        onHeaderColorChanged: timelineThemeRefresh.restart()
        onSidebarColorChanged: timelineThemeRefresh.restart()
        onBaseColorChanged: timelineThemeRefresh.restart()
        onBorderColorChanged: timelineThemeRefresh.restart()
        onAxisColorChanged: timelineThemeRefresh.restart()
        onGridMajorColorChanged: timelineThemeRefresh.restart()
        onGridSubdivisionColorChanged: timelineThemeRefresh.restart()
        onGridMinorColorChanged: timelineThemeRefresh.restart()
        onLaneEvenColorChanged: timelineThemeRefresh.restart()
        onLaneOddColorChanged: timelineThemeRefresh.restart()
        onLabelColorChanged: timelineThemeRefresh.restart()
        onTextSecondaryColorChanged: timelineThemeRefresh.restart()
        onWaveStrokeColorChanged: timelineThemeRefresh.restart()
    }

    BottomTabBar {
        id: tabs
        objectName: "bottomTabBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: implicitHeight
        documentSession: panel.documentSession
        analysisSession: panel.analysisSession
        timelineSession: panel.timelineSession
    }

    TimelineQuickItem {
        id: timelineItem
        objectName: "timelineItem"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.top: tabs.bottom
        visible: panel.currentTabId === "timeline"
        enabled: visible
        stateBridge: panel.timelineSession.stateBridge
        headerLeftLimit: zoomButton.x + zoomButton.width + 2
        headerRightLimit: Math.max(0, brightnessButton.x - 2)
        headerMarkerLeftLimit: zoomButton.x + zoomButton.width + 2
        headerMarkerRightLimit: Math.max(0, brightnessButton.x - 2)

        onHeaderNavigateRequested: second => panel.timelineSession.headerNavigate(second)
        onTimelineWheelNavigateRequested: second => panel.timelineSession.wheelNavigate(second)
        onCenterNavigateRequested: second => panel.timelineSession.centerNavigate(second)
        onTimelineDragStarted: panel.timelineSession.dragStarted()
        onTimelineDragFinished: second => panel.timelineSession.dragFinished(second)
        onTimelineUserInteractionStarted: panel.timelineSession.userInteractionStarted()
        onTimelineSurfaceReady: panel.timelineSession.surfaceReady()
        onFollowPreviewToggled: enabled => panel.timelineSession.followPreviewToggled(enabled)
    }

    Tooltip {
        id: timelineMarkerTooltip
        objectName: "timelineMarkerTooltip"
        parent: T.Overlay.overlay
        readonly property point mapped: parent ? timelineItem.mapToItem(parent, timelineItem.hoverTooltipPosition.x,
                                                                         timelineItem.hoverTooltipPosition.y)
                                               : Qt.point(0, 0)
        visible: timelineItem.hoverTooltipText !== ""
        text: timelineItem.hoverTooltipText
        x: mapped.x + 12
        y: mapped.y + 16
    }

    TimelineZoomControl {
        id: zoomButton
        objectName: "timelineZoomControl"
        stateBridge: panel.timelineSession.stateBridge
        visible: timelineItem.visible
        width: implicitWidth
        height: Theme.controlHighlightHeight + 2 * (Theme.chromeInsetY - Theme.chromeHighlightOutset)
        x: tabs.edgePadding - Theme.chromeInsetX + Theme.chromeHighlightOutset
        y: timelineItem.y + Math.max(0, (timelineItem.timelineTop - height) / 2)
    }

    IconButton {
        id: brightnessButton
        objectName: "timelineSettingsButton"
        width: implicitWidth
        height: implicitHeight
        visible: timelineItem.visible
        iconSource: Qt.resolvedUrl("../icons/sliders-horizontal.svg")
        filledIconSource: Qt.resolvedUrl("../icons/sliders-horizontal-fill.svg")
        tooltip: qsTrId("qml.timeline_settings")
        Accessible.description: qsTrId("qml.open_timeline_settings")
        active: !!settingsMenuLoader.item && settingsMenuLoader.item.active
        popupOpen: !!settingsMenuLoader.item && settingsMenuLoader.item.visible
        x: panel.width - tabs.edgePadding - width + horizontalInset
        y: timelineItem.y + Math.max(0, (timelineItem.timelineTop - height) / 2)
        onClicked: {
            const menu = settingsMenuLoader.ensure()
            if (menu.active)
                menu.close()
            else
                menu.openAt(brightnessButton)
        }
    }

    // Made between frames once the workbench has settled, or on the first opening.
    DeferredLoader {
        id: settingsMenuLoader
        objectName: "timelineSettingsMenuLoader"
        sourceComponent: TimelineSettingsMenu {
            objectName: "timelineSettingsMenu"
            stateBridge: panel.timelineSession.stateBridge
            timelineSession: panel.timelineSession
            focus: !panel.guideSettingsActive
            closePolicy: panel.guideSettingsActive ? Popup.NoAutoClose
                                                   : Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            z: panel.guideSettingsActive ? 99 : 0
        }
    }

    // Made at once when its tab is picked; else between frames once the workbench has settled.
    DeferredLoader {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.top: tabs.bottom
        anchors.topMargin: panel.contentTopMargin
        shown: panel.currentTabId === "validation"
        visible: shown
        sourceComponent: Item {
            id: validationPage
            objectName: "validationPage"

            readonly property var rows: panel.analysisSession.validationRows
            readonly property bool pending: panel.analysisSession.validationPending

            Row {
                id: summaryRow
                objectName: "summaryRow"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: panel.analysisTextLeftInset
                anchors.rightMargin: Theme.panelPadding
                anchors.topMargin: panel.analysisVerticalSpacing

                Label {
                    objectName: "validationSummary"
                    anchors.verticalCenter: parent.verticalCenter
                    text: validationPage.pending ? qsTrId("qml.analyzing")
                                                 : qsTrId("qml.1_errors_2_warnings")
                                                       .arg(panel.countText(panel.documentSession ? panel.documentSession.syntaxErrorCount : 0,
                                                                            qsTrId("qml.one_error"), qsTrId("qml.n_errors")))
                                                       .arg(panel.countText(panel.documentSession ? panel.documentSession.syntaxWarningCount : 0,
                                                                            qsTrId("qml.one_warning"), qsTrId("qml.n_warnings")))
                    textFormat: Text.PlainText
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                }
            }

            ListView {
                id: validationList
                objectName: "validationList"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.top: summaryRow.bottom
                anchors.topMargin: panel.analysisVerticalSpacing
                anchors.leftMargin: panel.analysisListLeftInset
                anchors.rightMargin: Theme.panelPadding
                clip: true
                model: validationPage.rows
                ScrollBar.vertical: AppScrollBar {}

                // The list holds the findings the report keeps; the rest are only counted.
                footer: Item {
                    readonly property int count: panel.analysisSession.validationOmittedCount
                    width: ListView.view ? ListView.view.width : 0
                    height: count > 0 ? omittedLabel.implicitHeight : 0
                    visible: count > 0

                    Label {
                        id: omittedLabel
                        objectName: "validationOmitted"
                        width: parent.width
                        leftPadding: Theme.rowPaddingX
                        rightPadding: Theme.rowPaddingX
                        topPadding: Theme.chromePadding + Theme.chromeInsetY
                        bottomPadding: Theme.chromePadding + Theme.chromeInsetY
                        text: qsTrId("validation.findings_not_listed").arg(parent.count)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.colors.text.secondary
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.uiFontSize
                    }
                }

                delegate: AnalysisIssueRow {
                    readonly property bool difficultyHeader: modelData.code === "missing_difficulty_level"
                    leadingText: difficultyHeader ? qsTrId("validation.difficulty_header")
                                 : modelData.severity === "error" ? qsTrId("qml.errors")
                                                                  : qsTrId("validation.muri.alert.warning")
                    locationText: difficultyHeader ? "" : "L%1:C%2".arg(modelData.line).arg(modelData.column)
                    bodyText: String(modelData.detail || "")
                }
            }

            Label {
                objectName: "validationEmpty"
                anchors.centerIn: parent
                visible: !validationPage.rows || validationPage.rows.length === 0
                text: validationPage.pending ? qsTrId("qml.analyzing") : qsTrId("validation.no_syntax_errors_detected")
                textFormat: Text.PlainText
                color: Theme.colors.text.secondary
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
            }
        }
    }

    // Made at once when its tab is picked; else between frames once the workbench has settled.
    DeferredLoader {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.top: tabs.bottom
        anchors.topMargin: panel.contentTopMargin
        shown: panel.currentTabId === "muri"
        visible: shown
        sourceComponent: Item {
            id: muriPage
            objectName: "muriPage"

            readonly property bool pending: panel.analysisSession.pending

            Row {
                id: muriSummaryRow
                objectName: "muriSummaryRow"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.leftMargin: panel.analysisTextLeftInset
                anchors.rightMargin: Theme.panelPadding
                anchors.topMargin: panel.analysisVerticalSpacing

                Label {
                    objectName: "muriSummary"
                    anchors.verticalCenter: parent.verticalCenter
                    text: muriPage.pending ? qsTrId("qml.analyzing")
                                           : qsTrId("validation.muri.summary").arg(panel.muriIssueCount)
                                                 .arg(panel.countText(panel.muriWarningCount, qsTrId("qml.one_warning"),
                                                                      qsTrId("qml.n_warnings")))
                    textFormat: Text.PlainText
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                }
            }

            ListView {
                id: muriList
                objectName: "muriList"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.top: muriSummaryRow.bottom
                anchors.topMargin: panel.analysisVerticalSpacing
                anchors.leftMargin: panel.analysisListLeftInset
                anchors.rightMargin: Theme.panelPadding
                clip: true
                model: panel.analysisSession.muriRows
                ScrollBar.vertical: AppScrollBar {}

                delegate: AnalysisIssueRow {
                    leadingText: qsTrId("validation.muri.issue_heading").arg(String(modelData.title || ""))
                                 .arg(modelData.alert === "warning" ? qsTrId("validation.muri.alert.warning")
                                                                    : qsTrId("validation.muri.alert.muri"))
                    locationText: "L%1:C%2".arg(modelData.line).arg(modelData.column)
                    bodyText: String(modelData.detail || "")
                }
            }

            Label {
                objectName: "muriEmpty"
                anchors.centerIn: parent
                visible: panel.analysisSession.muriRowCount === 0
                text: muriPage.pending ? qsTrId("qml.analyzing") : qsTrId("validation.no_muri_issues_detected")
                textFormat: Text.PlainText
                color: Theme.colors.text.secondary
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
            }
        }
    }

    // Made between frames once the workbench has settled: it announces rate
    // changes from then on.
    DeferredLoader {
        anchors.fill: parent
        enabled: false
        sourceComponent: PreviewRateToast {
            objectName: "rateToast"
            previewSession: panel.previewSession
            noteViewportRect: Qt.rect(timelineItem.noteViewportRect.x + timelineItem.x,
                                      timelineItem.noteViewportRect.y + timelineItem.y,
                                      timelineItem.noteViewportRect.width, timelineItem.noteViewportRect.height)
        }
    }

    Connections {
        target: panel.analysisSession
        function onRowActivated(difficultyId, revision, line, column, endColumn, second) {
            panel.analysisRowActivated(difficultyId, revision, line, column, endColumn, second)
        }
    }
}
