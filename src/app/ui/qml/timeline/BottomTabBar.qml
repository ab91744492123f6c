import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The bottom panel's tab row: Timeline, Syntax and Muri. The findings tabs
// carry a badge with the error count, or the warning count when there are
// no errors. Which tabs exist, their labels and the current one all come
// from the timeline view model; a click only asks it for the change.
Item {
    id: bar

    required property var documentSession
    required property var analysisSession
    required property var timelineSession

    readonly property int edgePadding: 4
    readonly property int rowVerticalMargin: Math.trunc(edgePadding - (Theme.controlMinHeight - Theme.controlHighlightHeight) / 2)
    readonly property int rowHorizontalMargin: edgePadding - Theme.chromeInsetX
    readonly property real minimumWidth: tabLayout.implicitWidth + tabLayout.anchors.leftMargin
                                         + tabLayout.anchors.rightMargin

    implicitHeight: Theme.controlMinHeight + 2 * rowVerticalMargin

    component BottomTab: AppTabButton {
        id: tab

        property int count: -1
        property color countColor: Theme.colors.accent.badge
        readonly property int badgeFontSize: Theme.uiFontSize - 2
        readonly property int badgeHeight: badgeFontSize + 5

        Layout.alignment: Qt.AlignVCenter
        Accessible.description: count > 0 ? String(count) : ""
        accessory: count > 0 ? badgeAccessory : null

        Component {
            id: badgeAccessory

            Rectangle {
                objectName: "countBadge"
                implicitHeight: tab.count > 0 ? tab.badgeHeight : 0
                implicitWidth: tab.count > 0 ? Math.max(implicitHeight, Math.ceil(countLabel.implicitWidth) + 8) : 0
                radius: height / 2
                color: tab.countColor
                visible: tab.count > 0

                // Qt 6.4 has no typographic line metrics switch; the digits are
                // centred by alignment.
                Text {
                    id: countLabel
                    objectName: "countLabel"
                    anchors.fill: parent
                    text: String(tab.count)
                    textFormat: Text.PlainText
                    font.family: Theme.uiFont
                    font.pixelSize: tab.badgeFontSize
                    color: Theme.colors.text.onAccent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    component AnalysisTab: BottomTab {
        required property var issueCounts

        count: issueCounts.errors > 0 ? issueCounts.errors : issueCounts.warnings
        countColor: issueCounts.errors > 0 ? Theme.colors.danger.primary : Theme.colors.accent.badge
    }

    RowLayout {
        id: tabLayout
        objectName: "tabLayout"
        anchors.fill: parent
        anchors.topMargin: bar.rowVerticalMargin
        anchors.bottomMargin: bar.rowVerticalMargin
        anchors.leftMargin: bar.rowHorizontalMargin
        anchors.rightMargin: bar.rowHorizontalMargin
        spacing: 4

        BottomTab {
            objectName: "timelineTab"
            visible: bar.timelineSession.timelineTabVisible
            text: bar.timelineSession.timelineTabLabel
            checked: bar.timelineSession.currentTabId === "timeline"
            onClicked: {
                bar.timelineSession.setCurrentTabId("timeline")
                checked = Qt.binding(() => bar.timelineSession.currentTabId === "timeline")
            }
        }

        AnalysisTab {
            objectName: "validationTab"
            visible: bar.timelineSession.validationTabVisible
            text: bar.timelineSession.validationTabLabel
            issueCounts: ({ errors: bar.analysisSession.validationErrorCount,
                            warnings: bar.analysisSession.validationWarningCount })
            checked: bar.timelineSession.currentTabId === "validation"
            onClicked: {
                bar.timelineSession.setCurrentTabId("validation")
                checked = Qt.binding(() => bar.timelineSession.currentTabId === "validation")
            }
        }

        AnalysisTab {
            objectName: "muriTab"
            visible: bar.timelineSession.muriTabVisible
            text: bar.timelineSession.muriTabLabel
            issueCounts: ({ errors: bar.analysisSession.muriIssueCount, warnings: bar.analysisSession.muriWarningCount })
            checked: bar.timelineSession.currentTabId === "muri"
            onClicked: {
                bar.timelineSession.setCurrentTabId("muri")
                checked = Qt.binding(() => bar.timelineSession.currentTabId === "muri")
            }
        }

        Item {
            objectName: "tabFiller"
            Layout.fillWidth: true
        }
    }
}
