import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorlane.UI

// The chart's designer names: one field per difficulty (&des_N) and the mode
// in which every difficulty shares one name. Each finished edit, leaving the
// shared mode, a picked shared name and OK write all rows to the chart at once.
AppDialog {
    id: root

    required property var documentSession
    required property var commands
    property bool unified: false
    property string canonicalName: ""

    function reloadSlots() {
        slotModel.clear()
        const slots = documentSession && documentSession.designerSlots ? documentSession.designerSlots : []
        for (let i = 0; i < slots.length; ++i) {
            const slot = slots[i]
            slotModel.append({ slotId: Number(slot.id), slotName: String(slot.name),
                               designer: slot.designer ? String(slot.designer) : "", hasChart: !!slot.hasChart })
        }
        unified = !!documentSession && !!documentSession.unifiedDesignerEnabled
        canonicalName = unified && documentSession.metadataDesigner ? String(documentSession.metadataDesigner) : ""
        syncRowEditors()
    }

    // The fields are written through their delegates: typing breaks a text binding.
    function syncRowEditors() {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row)
                row.editorText = slotModel.get(i).designer
        }
    }

    function commitSlots() {
        if (!commands)
            return
        const slots = []
        for (let i = 0; i < slotModel.count; ++i) {
            const row = slotModel.get(i)
            slots.push({ id: row.slotId, designer: row.designer })
        }
        commands.applyDesignerSlots(slots, unified, canonicalName)
    }

    function commitWhileOpen() {
        if (visible && !closing)
            commitSlots()
    }

    // The names a shared designer can be chosen from: the chart's own first,
    // then each row's; trimmed, empty ones dropped, compared exactly.
    function distinctNames() {
        const names = []
        const add = function(value) {
            const name = value === undefined || value === null ? "" : String(value).trim()
            if (name !== "" && names.indexOf(name) < 0)
                names.push(name)
        }
        add(documentSession ? documentSession.metadataDesigner : "")
        for (let i = 0; i < slotModel.count; ++i)
            add(slotModel.get(i).designer)
        return names
    }

    // A chart-less slot nobody named stays empty, so unifying creates no &des_N for it.
    function applyUnifiedName(name) {
        unified = true
        canonicalName = name
        for (let i = 0; i < slotModel.count; ++i) {
            const row = slotModel.get(i)
            slotModel.setProperty(i, "designer", row.hasChart || row.designer.length > 0 ? name : "")
        }
        syncRowEditors()
    }

    function beginUnify() {
        const candidates = distinctNames()
        if (candidates.length <= 1) {
            applyUnifiedName(candidates.length === 1 ? candidates[0] : "")
            return
        }
        canonicalPicker.candidates = candidates
        canonicalPicker.open()
    }

    title: qsTrId("document.designer_management")
    preferredWidth: 460
    preferredHeight: implicitHeight

    onAboutToShow: reloadSlots()
    onAccepted: commitSlots()

    ListModel { id: slotModel }

    body: ColumnLayout {
        spacing: 10

        Repeater {
            id: rows
            model: slotModel

            delegate: RowLayout {
                id: slotRow

                required property int index
                required property int slotId
                required property string slotName
                required property string designer
                required property bool hasChart
                property alias editorText: field.text

                objectName: "designerSlotRow_" + slotId
                Layout.fillWidth: true
                spacing: 8

                Label {
                    id: nameLabel
                    objectName: "designerSlotName"
                    Layout.preferredWidth: 96
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: slotRow.slotName
                    color: slotRow.hasChart ? Theme.colors.text.primary : Theme.colors.text.disabled
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize

                    HoverHandler { id: nameHover }
                    ToolTip.visible: !slotRow.hasChart && nameHover.hovered
                    ToolTip.text: qsTrId("document.no_chart_yet_records_des").arg(slotRow.slotId)
                }

                AppTextField {
                    id: field
                    objectName: "designerSlotField"
                    Layout.fillWidth: true
                    enabled: !root.unified
                    placeholderText: "&des_%1=".arg(slotRow.slotId)
                    onTextEdited: slotModel.setProperty(slotRow.index, "designer", text)
                    // Closing takes the focus before it says so; looked at on the next turn, an edit
                    // still open when the dialog closes is dropped, not written.
                    onEditingFinished: Qt.callLater(root.commitWhileOpen)
                }
            }

            onItemAdded: function(index, item) { item.editorText = slotModel.get(index).designer }
        }

        AppCheckBox {
            id: unifiedBox
            objectName: "designerUnifiedCheckBox"
            Layout.fillWidth: true
            text: qsTrId("document.all_difficulties_share_this_designer")
            onToggled: {
                if (checked === root.unified)
                    return
                if (!checked) {
                    root.unified = false
                    root.commitSlots()
                    return
                }
                checked = root.unified
                root.beginUnify()
            }

            Binding {
                target: unifiedBox
                property: "checked"
                value: root.unified
            }
        }
    }

    footer: DialogFooter {
        acceptText: qsTrId("action.ok")
        cancelText: qsTrId("action.cancel")
        onAccepted: root.accept()
        onRejected: root.reject()
    }

    AppDialog {
        id: canonicalPicker
        objectName: "designerCanonicalPicker"

        property var candidates: []
        readonly property int clearAllIndex: candidates.length

        title: qsTrId("document.pick_the_canonical_designer")
        preferredWidth: 420
        preferredHeight: Theme.dialogCompactHeight

        onAboutToShow: pickerCombo.currentIndex = 0
        onAccepted: {
            const index = pickerCombo.currentIndex
            root.applyUnifiedName(index >= 0 && index < candidates.length ? candidates[index] : "")
            root.commitSlots()
        }

        body: ColumnLayout {
            spacing: 8

            Text {
                objectName: "designerPickerText"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                text: qsTrId("document.multiple_distinct_designer_names_were_detected")
                color: Theme.colors.text.primary
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
            }

            AppComboBox {
                id: pickerCombo
                objectName: "designerPickerCombo"
                Layout.fillWidth: true
                model: canonicalPicker.candidates.concat([qsTrId("document.clear_all")])
            }
        }

        footer: DialogFooter {
            acceptText: qsTrId("action.ok")
            cancelText: qsTrId("action.cancel")
            onAccepted: canonicalPicker.accept()
            onRejected: canonicalPicker.reject()
        }
    }
}
