import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import QtQuick.Controls.Basic
import Vorlane.UI

// The preview's appearance settings: a sidebar of three pages beside the
// shared form, every change written through to the running preview.
AppDialog {
    id: dialog

    required property var previewSettings
    property int currentPageIndex: 0
    readonly property bool narrow: width < 650
    readonly property real sidebarWidth: narrow ? 140 : 180
    readonly property int settingsRowHeight: Theme.controlMinHeight + 10
    readonly property int sectionSpacing: 2 * Theme.settingsRowSpacing
    readonly property var pageTitles: previewSettings
                                      ? [previewSettings.videoGroupLabel, previewSettings.gameplayGroupLabel,
                                         previewSettings.skinGroupLabel]
                                      : []

    function openPage(pageId) {
        currentPageIndex = pageId === "gameplay" ? 1 : pageId === "skin" ? 2 : 0
        open()
    }

    function selectPage(index) {
        if (index < 0 || index >= pageTitles.length)
            return
        currentPageIndex = index
        const entry = navigationRepeater.itemAt(index)
        if (entry)
            entry.forceActiveFocus(Qt.TabFocusReason)
    }

    title: qsTrId("action.video_settings")
    preferredWidth: 960
    preferredHeight: Theme.dialogHeight + 140
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
    header: null
    footer: null

    onOpened: if (previewSettings) previewSettings.refresh()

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

                // Each half is a rounded rectangle cut where the two meet, so
                // only the outer corners are round.
                Item {
                    objectName: "previewSettingsSidebarTint"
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
                    objectName: "previewSettingsPanelTint"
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

    contentItem: RowLayout {
        spacing: 0

        Item {
            objectName: "previewSettingsSidebar"
            Layout.preferredWidth: dialog.sidebarWidth
            Layout.minimumWidth: dialog.sidebarWidth
            Layout.maximumWidth: dialog.sidebarWidth
            Layout.fillHeight: true

            Rectangle {
                objectName: "previewSettingsSidebarSeparator"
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
                    model: dialog.pageTitles.length
                    delegate: ChromeRow {
                        id: entry
                        required property int index
                        objectName: "previewSettingsNavigation_" + index
                        Layout.fillWidth: true
                        Layout.minimumHeight: dialog.settingsRowHeight
                        Layout.maximumHeight: dialog.settingsRowHeight
                        implicitHeight: dialog.settingsRowHeight
                        focusPolicy: Qt.TabFocus
                        selected: dialog.currentPageIndex === index
                        text: dialog.pageTitles[index] !== undefined ? String(dialog.pageTitles[index]) : ""
                        labelFont: Qt.font({ family: Theme.uiFont, pixelSize: Theme.uiFontSize,
                                             weight: selected ? Font.DemiBold : Font.Normal })
                        Accessible.role: Accessible.PageTab
                        Accessible.name: text
                        Accessible.selected: selected

                        onClicked: dialog.currentPageIndex = index
                        Keys.onUpPressed: dialog.selectPage(Math.max(0, index - 1))
                        Keys.onDownPressed: dialog.selectPage(Math.min(dialog.pageTitles.length - 1, index + 1))
                    }
                }

                Item { Layout.fillHeight: true }
            }
        }

        ColumnLayout {
            objectName: "previewSettingsPanel"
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
                    objectName: "previewSettingsPageTitle"
                    Layout.fillWidth: true
                    text: dialog.currentPageIndex >= 0 && dialog.currentPageIndex < dialog.pageTitles.length
                          ? String(dialog.pageTitles[dialog.currentPageIndex]) : dialog.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.colors.text.heading
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize + 8
                    font.weight: Font.DemiBold
                }

                IconButton {
                    objectName: "previewSettingsCloseButton"
                    iconSource: Qt.resolvedUrl("../icons/close.svg")
                    tooltip: qsTrId("action.close")
                    onClicked: dialog.reject()
                }
            }

            ScrollView {
                id: scroller
                objectName: "previewSettingsScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                contentHeight: appearance.implicitHeight
                clip: true
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                ScrollBar.vertical: AppScrollBar {
                    parent: scroller
                    x: scroller.width - width
                    height: scroller.availableHeight
                    policy: scroller.contentHeight > scroller.availableHeight ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
                }

                PreviewAppearancePages {
                    id: appearance
                    objectName: "previewAppearancePages"
                    width: scroller.availableWidth
                    height: implicitHeight
                    previewSettings: dialog.previewSettings
                    currentIndex: dialog.currentPageIndex
                }
            }
        }
    }
}
