import QtQuick
import Vorlane.UI

// The question about an available update, opened only when the user asks
// (the status bar's badge, the About page's hint): open the download page,
// decide later, or skip this version. Escape is "later".
ChoiceDialog {
    id: prompt

    required property var updates
    readonly property var detail: updates ? updates.availableDetails : ({})

    // Opens only while the service knows of an update.
    function present() {
        if (updates && updates.updateAvailable)
            open()
    }

    function line(id, value) {
        return value !== undefined && String(value).length > 0 ? qsTrId(id).arg(value) : ""
    }

    title: qsTrId("dialog.update.title")
    message: qsTrId("dialog.update.message").arg(detail.version !== undefined ? detail.version : "")
    details: [line("dialog.update.released", detail.releasedAt), line("dialog.update.size", detail.sizeText),
              detail.notes !== undefined ? String(detail.notes) : ""].filter(function(t) { return t.length > 0 }).join("\n")
    choices: [{ id: "download", label: qsTrId("dialog.update.download"), role: "accept",
                enabled: detail.downloadUrl !== undefined && String(detail.downloadUrl).length > 0 },
              { id: "later", label: qsTrId("action.later"), role: "reject" },
              { id: "skip", label: qsTrId("dialog.update.skip"), role: "reject" }]
    dismissChoiceId: "later"
    onChosen: function(choiceId) {
        if (!updates)
            return
        if (choiceId === "download")
            updates.openDownloadPage()
        else if (choiceId === "skip")
            updates.skipAvailableVersion()
    }
}
