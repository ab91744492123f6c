import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import QtQuick.Controls.Basic
import Vorlane.UI

// The Batch tab of the video export page: the difficulties taken from every
// chart folder, the folder that receives the videos, and the chart folders.
Column {
    id: tab

    required property var page
    readonly property var session: page.session
    readonly property var checks: session && session.batchDifficultyChecks ? session.batchDifficultyChecks : []
    readonly property var directories: session && session.chartDirectories ? session.chartDirectories : []
    readonly property alias chartDirectoryButtons: chartDirectoryButtons

    objectName: "exportBatchSettingsPage"
    spacing: Theme.settingsRowSpacing

    Row {
        objectName: "batchDifficultyRow"
        width: tab.width
        spacing: Theme.settingsRowSpacing

        Text {
            objectName: "batchDifficultyCaption"
            width: 120
            // Level with the first line of boxes.
            topPadding: Math.max(0, (Theme.controlMinHeight - contentHeight) / 2)
            text: qsTrId("dialog.batch_export.difficulty")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }

        Flow {
            objectName: "batchDifficultyFlow"
            width: Math.max(0, tab.width - 120 - parent.spacing)
            spacing: Theme.settingsRowSpacing

            Repeater {
                model: tab.checks

                AppCheckBox {
                    id: box
                    required property var modelData
                    objectName: "batchDifficulty_" + modelData.id
                    height: Theme.controlMinHeight
                    font.pixelSize: Theme.uiFontSize
                    text: String(modelData.name)
                    checked: !!modelData.checked
                    onToggled: {
                        if (tab.session)
                            tab.session.setBatchDifficultyChecked(Number(modelData.id), checked)
                        checked = Qt.binding(() => !!box.modelData.checked)
                    }
                }
            }
        }
    }

    RowLayout {
        objectName: "batchOutputDirectoryRow"
        width: tab.width
        spacing: Theme.settingsRowSpacing

        Text {
            Layout.preferredWidth: 120
            Layout.minimumWidth: 120
            text: qsTrId("qml.output_folder")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }

        AppTextField {
            objectName: "batchOutputDirectoryField"
            Layout.fillWidth: true
            text: tab.session ? String(tab.session.batchOutputDirectory || "") : ""
            onEditingFinished: {
                if (!tab.session)
                    return
                tab.session.batchOutputDirectory = text
                text = Qt.binding(() => tab.session ? String(tab.session.batchOutputDirectory || "") : "")
            }
        }

        AppButton {
            objectName: "batchOutputDirectoryBrowseButton"
            text: qsTrId("action.browse")
            onClicked: if (tab.session) tab.session.browseBatchOutputDirectory()
        }
    }

    SettingsSection {
        objectName: "batchChartFoldersSection"
        width: tab.width
        title: qsTrId("dialog.batch_export.chart_folders")
        badge: tab.directories.length > 0 ? String(tab.directories.length) : ""

        RowLayout {
            id: chartDirectoryButtons
            objectName: "chartDirectoryButtons"
            Layout.fillWidth: true
            spacing: Theme.settingsRowSpacing

            AppButton {
                objectName: "batchAddChartDirectoriesButton"
                text: qsTrId("qml.add")
                enabled: !!tab.session
                onClicked: tab.session.addChartDirectories()
            }

            AppButton {
                objectName: "batchClearChartDirectoriesButton"
                text: qsTrId("dialog.batch_export.clear")
                enabled: tab.directories.length > 0
                onClicked: tab.session.clearChartDirectories()
            }

            Item { Layout.fillWidth: true }
        }

        Rectangle {
            objectName: "batchChartDirectoryList"
            Layout.fillWidth: true
            Layout.preferredHeight: tab.directories.length > 0 ? rows.implicitHeight + 2
                                                               : 3 * Theme.controlMinHeight
            radius: Theme.controlRadius
            border.width: folderDrop.containsDrag ? 2 : 1
            border.color: folderDrop.containsDrag ? Theme.colors.accent.primary : Theme.colors.border.normal
            color: Theme.overlayColor(Theme.colors.background.surface)

            // Folders dragged in from a file manager join the list.
            DropArea {
                id: folderDrop
                objectName: "batchChartDirectoryDrop"
                anchors.fill: parent
                enabled: !!tab.session
                onEntered: drag => drag.accepted = drag.hasUrls
                onDropped: drop => {
                    if (!drop.hasUrls || !tab.session)
                        return
                    tab.session.addDroppedChartDirectories(drop.urls)
                    drop.acceptProposedAction()
                }
            }

            Column {
                anchors.centerIn: parent
                width: parent.width - 2 * Theme.rowPaddingX
                visible: tab.directories.length === 0
                spacing: 2

                Text {
                    objectName: "batchChartDirectoryEmpty"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTrId("dialog.batch_export.no_chart_folders")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.secondaryFontSize
                }

                Text {
                    objectName: "batchChartDirectoryDropHint"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTrId("dialog.batch_export.drop_folders")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.secondaryFontSize
                }
            }

            Column {
                id: rows
                x: 1
                y: 1
                width: parent.width - 2

                Repeater {
                    model: tab.directories

                    Column {
                        id: entry
                        required property var modelData
                        required property int index
                        width: rows.width

                        Rectangle {
                            objectName: "batchChartDirectorySeparator"
                            visible: entry.index > 0
                            x: Theme.rowPaddingX
                            width: Math.max(0, entry.width - 2 * Theme.rowPaddingX)
                            height: 1 / Screen.devicePixelRatio
                            color: Theme.separatorColor
                        }

                        ChromeRow {
                            objectName: "batchChartDirectoryRow_" + entry.index
                            width: entry.width
                            height: Theme.controlMinHeight
                            hoverEnabled: true

                            contentItem: RowLayout {
                                spacing: 8

                                Text {
                                    id: pathText
                                    objectName: "batchChartDirectoryPath"
                                    Layout.fillWidth: true
                                    Layout.alignment: Qt.AlignVCenter
                                    text: String(entry.modelData)
                                    textFormat: Text.PlainText
                                    elide: Text.ElideMiddle
                                    color: Theme.colors.text.active
                                    font.family: Theme.uiFont
                                    font.pixelSize: Theme.uiFontSize

                                    HoverHandler {
                                        id: pathHover
                                    }

                                    Tooltip {
                                        objectName: "batchChartDirectoryTooltip"
                                        text: pathText.text
                                        visible: pathHover.hovered
                                    }
                                }

                                IconButton {
                                    objectName: "batchRemoveChartDirectoryButton"
                                    compact: true
                                    iconSource: Qt.resolvedUrl("../icons/remove.svg")
                                    tooltip: qsTrId("qml.remove")
                                    onClicked: if (tab.session) tab.session.removeChartDirectory(entry.index)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
