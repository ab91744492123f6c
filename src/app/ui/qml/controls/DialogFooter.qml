import QtQuick
import Vorlane.UI

// The action buttons of a dialog, right-aligned, the last choice rightmost;
// built from accept and cancel texts unless explicit choices are given.
Item {
    id: footer

    property string acceptText: ""
    property string cancelText: ""
    property bool acceptEnabled: true
    property bool acceptEmphasized: true
    property var choices: {
        const list = []
        if (cancelText.length > 0)
            list.push({ id: "reject", label: cancelText })
        if (acceptText.length > 0)
            list.push({ id: "accept", label: acceptText, role: acceptEmphasized ? "accept" : "", enabled: acceptEnabled })
        return list
    }

    signal chosen(string choiceId)
    signal accepted()
    signal rejected()

    implicitHeight: flow.implicitHeight + 2 * Theme.dialogPadding

    Flow {
        id: flow
        x: Theme.dialogPadding
        y: Theme.dialogPadding
        width: Math.max(0, footer.width - 2 * Theme.dialogPadding)
        spacing: Theme.panelPadding
        layoutDirection: Qt.RightToLeft

        Repeater {
            model: footer.choices ? footer.choices.slice().reverse() : []
            delegate: AppButton {
                required property var modelData
                objectName: modelData.id === "accept" ? "dialogFooterAccept"
                          : modelData.id === "reject" ? "dialogFooterCancel" : "choiceDialogButton_" + modelData.id
                text: modelData.label !== undefined ? String(modelData.label) : ""
                width: Math.min(implicitWidth, flow.width)
                enabled: modelData.enabled !== false
                emphasized: modelData.role === "accept"
                destructive: modelData.role === "destructive"
                onClicked: {
                    const id = String(modelData.id)
                    footer.chosen(id)
                    if (id === "accept")
                        footer.accepted()
                    else if (id === "reject")
                        footer.rejected()
                }
            }
        }
    }
}
