import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.UI

// The application's one foreground progress: a modal card or a progress
// toast, as the job progress service presents the run; chart exports get a
// slideshow in the card. The toast and the card are made between frames once
// the workbench has settled, or when a run needs one first.
Item {
    id: overlay

    property var progress: null
    property var imageResources: null
    property real progressToastToken: 0
    readonly property bool jobActive: !!progress && progress.active
    readonly property bool chartExportActive: jobActive && progress.chartExport
    readonly property var chartExportLabelLines: {
        const lines = (progress ? String(progress.label) : "").split(/\r?\n/)
        return [lines[0], lines.slice(1).join(" ")]
    }
    readonly property real imageAspectRatio: 10 / 9
    readonly property real imageWidth: 340
    readonly property real imageHeight: imageWidth / imageAspectRatio
    readonly property bool hasImageResources: !!imageResources && imageResources.resourceCount > 0
    readonly property int progressBodySpacing: 10
    readonly property bool showsPictures: chartExportActive && hasImageResources
    readonly property bool cardShown: jobActive && !progress.toastPresentation

    onCardShownChanged: if (cardShown) card.ensure()

    function dismissToast() {
        if (toast.item)
            toast.item.dismiss()
    }

    function syncProgressToast() {
        if (!progress) {
            progressToastToken = 0
            dismissToast()
            return
        }
        if (!progress.active)
            return
        if (!progress.toastPresentation) {
            progressToastToken = 0
            dismissToast()
            return
        }
        // While the overlay itself is being made there is no toast yet; its
        // completion brings the toast up to date.
        const shown = toast.ensure()
        if (!shown)
            return
        progressToastToken = progress.token
        shown.progressPercent = progress.percent
        shown.progressIndeterminate = progress.indeterminate
        shown.actionText = progress.cancellable ? (progress.cancelRequested ? qsTrId("qml.cancelling") : qsTrId("action.cancel")) : ""
        shown.actionEnabled = !progress.cancelRequested
        shown.present("information", progress.label, true)
    }

    onProgressChanged: {
        progressToastToken = 0
        dismissToast()
        syncProgressToast()
    }
    Component.onCompleted: {
        if (cardShown)
            card.ensure()
        syncProgressToast()
    }

    Connections {
        target: overlay.progress ? overlay.progress : null
        function onChanged() { overlay.syncProgressToast() }
        function onFinished(token, completionMessage) {
            if (token !== overlay.progressToastToken || overlay.progressToastToken === 0)
                return
            overlay.progressToastToken = 0
            const shown = toast.ensure()
            shown.actionText = ""
            if (completionMessage.length === 0) {
                shown.dismiss()
                return
            }
            shown.progressPercent = 100
            shown.progressIndeterminate = false
            shown.present("information", completionMessage, false)
        }
    }

    DeferredLoader {
        id: toast
        sourceComponent: AppToast {
            objectName: "jobProgressToast"
            parent: T.Overlay.overlay
            progressVisible: true
            holdDuration: Theme.progressToastHoldDuration
            onActionTriggered: {
                if (overlay.progress && overlay.progress.active && overlay.progress.token === overlay.progressToastToken)
                    overlay.progress.requestCancel()
            }
        }
    }

    DeferredLoader {
        id: card
        sourceComponent: AppDialog {
            objectName: "jobProgressCard"
            visible: overlay.jobActive && !overlay.progress.toastPresentation
            preferredWidth: overlay.showsPictures ? 520 : 420
            // Without pictures the card is as high as its label, bar and Cancel ask.
            preferredHeight: overlay.showsPictures ? 499 : implicitHeight
            closePolicy: Popup.NoAutoClose
            title: overlay.progress ? overlay.progress.title : ""

            body: Column {
                spacing: overlay.progressBodySpacing

                Text {
                    objectName: "jobProgressLabel"
                    width: parent.width
                    visible: !overlay.chartExportActive
                    text: overlay.progress ? overlay.progress.label : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                }
                Text {
                    objectName: "jobProgressChartExportLabelLine1"
                    width: parent.width
                    visible: overlay.chartExportActive
                    height: visible ? Theme.uiFontSize + 4 : 0
                    text: overlay.chartExportLabelLines[0]
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                }
                Text {
                    objectName: "jobProgressChartExportLabelLine2"
                    width: parent.width
                    visible: overlay.chartExportActive
                    height: visible ? Theme.uiFontSize + 4 : 0
                    text: overlay.chartExportLabelLines[1]
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                }
                AppProgressBar {
                    objectName: "jobProgressBar"
                    width: parent.width
                    surfaceColor: Theme.colors.background.panel
                    from: 0
                    to: 100
                    value: overlay.progress ? overlay.progress.percent : 0
                    indeterminate: !!overlay.progress && overlay.progress.indeterminate
                }
                Item {
                    objectName: "jobProgressImageControls"
                    width: parent.width
                    height: overlay.showsPictures ? overlay.imageHeight + 2 * overlay.progressBodySpacing : 0

                    ImageSequence {
                        id: pictures
                        objectName: "jobProgressImageSequence"
                        width: parent.width
                        height: overlay.showsPictures ? overlay.imageHeight : 0
                        imageWidth: overlay.imageWidth
                        resources: overlay.imageResources
                        active: overlay.chartExportActive
                    }
                    IconButton {
                        objectName: "jobProgressBack"
                        x: 0
                        y: (pictures.height - height) / 2
                        width: 48
                        height: 56
                        iconSource: "../icons/chevron-left.svg"
                        iconWidth: 20
                        iconHeight: 20
                        tooltip: qsTrId("qml.navigate_back")
                        Accessible.name: qsTrId("qml.navigate_back")
                        visible: overlay.chartExportActive && !!overlay.imageResources
                                 && overlay.imageResources.resourceCount >= 2
                        enabled: pictures.canSwitch
                        onClicked: pictures.selectPrevious()
                    }
                    IconButton {
                        objectName: "jobProgressForward"
                        x: parent.width - width
                        y: (pictures.height - height) / 2
                        width: 48
                        height: 56
                        iconSource: "../icons/chevron-right.svg"
                        iconWidth: 20
                        iconHeight: 20
                        tooltip: qsTrId("qml.navigate_forward")
                        Accessible.name: qsTrId("qml.navigate_forward")
                        visible: overlay.chartExportActive && !!overlay.imageResources
                                 && overlay.imageResources.resourceCount >= 2
                        enabled: pictures.canSwitch
                        onClicked: pictures.selectNext()
                    }
                }
            }

            footer: DialogFooter {
                visible: !!overlay.progress && overlay.progress.cancellable
                choices: [{ id: "cancel",
                            label: overlay.progress && overlay.progress.cancelRequested ? qsTrId("qml.cancelling")
                                                                                        : qsTrId("action.cancel"),
                            enabled: !(overlay.progress && overlay.progress.cancelRequested) }]
                onChosen: function(choiceId) {
                    if (overlay.progress)
                        overlay.progress.requestCancel()
                }
            }
        }
    }
}
