import QtQuick
import QtQuick.Layouts
import Vorlane.UI

// A section of a settings form: caption, optional count badge and divider,
// then the section's rows.
ColumnLayout {
    id: section

    required property string title
    property bool first: false
    property bool showDivider: true
    property int titleFontSize: Theme.sectionTitleFontSize
    property int rowSpacing: Theme.settingsRowSpacing
    property string badge: ""
    default property alias content: contentColumn.data

    spacing: 8
    Layout.fillWidth: true

    RowLayout {
        objectName: "settingsSectionHeader"
        Layout.fillWidth: true
        Layout.topMargin: section.first || !section.showDivider ? 0 : 8
        spacing: Theme.settingsRowSpacing

        // A positioner, not the layout: a Qt 6.4 layout that was hidden can keep
        // a badge that appeared meanwhile on top of the caption.
        Row {
            Layout.alignment: Qt.AlignVCenter
            visible: section.title.length > 0 || section.badge.length > 0
            spacing: Theme.settingsRowSpacing

            Text {
                objectName: "settingsSectionCaption"
                visible: section.title.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: section.title
                textFormat: Text.PlainText
                color: Theme.colors.text.section
                font.family: Theme.uiFont
                font.pixelSize: section.titleFontSize
                font.weight: Theme.sectionTitleFontWeight
            }

            Rectangle {
                objectName: "settingsSectionBadge"
                visible: section.badge.length > 0
                anchors.verticalCenter: parent.verticalCenter
                implicitHeight: 18
                implicitWidth: Math.max(implicitHeight, badgeText.implicitWidth + 12)
                radius: height / 2
                color: Theme.colors.popupState.selected

                Text {
                    id: badgeText
                    objectName: "badgeText"
                    anchors.centerIn: parent
                    text: section.badge
                    textFormat: Text.PlainText
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.secondaryFontSize
                }
            }
        }

        Rectangle {
            objectName: "settingsSectionDivider"
            visible: section.showDivider
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            implicitHeight: 1 / Screen.devicePixelRatio
            color: Theme.separatorColor
        }
    }

    ColumnLayout {
        id: contentColumn
        objectName: "contentColumn"
        Layout.fillWidth: true
        spacing: section.rowSpacing
    }
}
