import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI

// The queue of chart folders whose background videos are compressed in one
// run. The queue, its texts and the run are the media tools'; progress and
// cancelling live on the shared progress overlay. Closing does not stop a run.
AppDialog {
    id: root

    required property var mediaTools
    readonly property bool busy: !!mediaTools && mediaTools.batchRunning
    readonly property var jobs: mediaTools ? mediaTools.batchJobs : []

    readonly property string batchDirectory: mediaTools ? mediaTools.batchDirectory : ""
    // A typed folder that does not exist; empty for none.
    property string folderProblem: ""

    // Takes the folder typed into the field, when it differs from the batch folder.
    function takeTypedFolder() {
        if (!mediaTools || folderField.text.trim() === batchDirectory)
            return true
        if (mediaTools.typeBatchDirectory(folderField.text))
            return true
        folderProblem = qsTrId("file_dialog.missing_folder").arg(folderField.text.trim())
        return false
    }

    // The field shows each new batch folder, typed or browsed, over what was typed.
    onBatchDirectoryChanged: {
        folderField.text = batchDirectory
        folderProblem = ""
    }

    title: qsTrId("qml.batch_compress_videos")
    preferredWidth: 680
    preferredHeight: Theme.dialogHeight
    fillBody: true

    // The two button rows are anchored, not laid out: a row layout keeps a
    // button width measured before the interface font applies and elides it.
    body: ColumnLayout {
        spacing: 10

        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(folderField.implicitHeight, browseButton.implicitHeight)

            AppTextField {
                id: folderField
                objectName: "pvBatchDirectoryField"
                anchors.left: parent.left
                anchors.right: browseButton.left
                anchors.rightMargin: Theme.panelPadding
                anchors.verticalCenter: parent.verticalCenter
                readOnly: root.busy
                Component.onCompleted: text = root.batchDirectory
                placeholderText: qsTrId("qml.choose_a_folder_to_scan")
                onTextEdited: root.folderProblem = ""
                onAccepted: root.takeTypedFolder()
            }

            AppButton {
                id: browseButton
                objectName: "pvBatchBrowseButton"
                anchors.right: addButton.left
                anchors.rightMargin: Theme.panelPadding
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("action.browse")
                enabled: !root.busy
                onClicked: {
                    if (root.mediaTools)
                        root.mediaTools.chooseBatchDirectory()
                }
            }

            AppButton {
                id: addButton
                objectName: "pvBatchAddButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("qml.add")
                enabled: !root.busy && !!root.mediaTools
                         && (root.batchDirectory.length > 0 || folderField.text.trim().length > 0)
                onClicked: {
                    if (root.takeTypedFolder())
                        root.mediaTools.addBatchFolder()
                }
            }
        }

        Text {
            objectName: "pvBatchDirectoryProblem"
            Layout.fillWidth: true
            visible: root.folderProblem !== ""
            text: root.folderProblem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.colors.syntax.error
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }

        ListView {
            id: queue

            objectName: "pvBatchQueue"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 96
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            // A count, not the list itself: status updates during a run then
            // re-read the rows in place and keep the scroll position.
            model: root.jobs.length
            ScrollBar.vertical: AppScrollBar {
                policy: queue.contentHeight > queue.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
            }

            delegate: RowLayout {
                id: row

                required property int index
                readonly property var job: root.jobs[index] || ({})

                objectName: "pvBatchRow"
                width: ListView.view.width
                spacing: Theme.panelPadding

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        objectName: "pvBatchRowName"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        text: row.job.displayName !== undefined ? String(row.job.displayName) : ""
                        color: row.job.hasVideo ? Theme.colors.text.active : Theme.colors.text.disabled
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.uiFontSize
                    }

                    Text {
                        objectName: "pvBatchRowDetail"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: {
                            const status = row.job.status !== undefined ? String(row.job.status) : ""
                            return status.length > 0 ? status : (row.job.size !== undefined ? String(row.job.size) : "")
                        }
                        color: Theme.colors.text.secondary
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.secondaryFontSize
                    }
                }

                AppButton {
                    objectName: "pvBatchRemoveButton"
                    text: qsTrId("qml.remove")
                    enabled: !root.busy
                    onClicked: root.mediaTools.removeBatchJob(row.index)
                }
            }
        }

        Text {
            objectName: "pvBatchSummary"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            text: root.mediaTools ? root.mediaTools.batchSummary : ""
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: startButton.implicitHeight

            AppButton {
                objectName: "pvBatchClearButton"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("media_tools.batch_pv_clear_queue")
                enabled: !root.busy
                onClicked: {
                    if (root.mediaTools)
                        root.mediaTools.clearBatchQueue()
                }
            }

            AppButton {
                id: startButton
                objectName: "pvBatchStartButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("qml.start_compression")
                emphasized: true
                enabled: !root.busy && !!root.mediaTools && root.jobs.length > 0
                onClicked: root.mediaTools.startBatchCompression()
            }
        }
    }

    footer: DialogFooter {
        cancelText: qsTrId("qml.back")
        onRejected: root.reject()
    }
}
