import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// A bar of text tabs made from tab records: a plain string is its own id and
// label, an object gives `id`, `label` and optionally `objectName`. Left and
// Right move between tabs and wrap; a mirrored bar swaps them.
TabBar {
    id: bar

    property var tabs: []
    property string selectedId: ""
    property string buttonObjectNamePrefix: ""

    signal tabSelected(string tabId)

    function tabId(record) {
        return typeof record === "string" ? record : String(record.id)
    }
    function tabLabel(record) {
        return typeof record === "string" ? record : String(record.label)
    }
    function indexForId(id) {
        const list = tabs || []
        for (let i = 0; i < list.length; ++i) {
            if (tabId(list[i]) === id)
                return i
        }
        return -1
    }
    function selectTab(index) {
        currentIndex = index
        const button = itemAt(index)
        if (button)
            button.forceActiveFocus(Qt.TabFocusReason)
        tabSelected(tabId(tabs[index]))
    }

    padding: 0
    spacing: 4
    implicitWidth: contentWidth
    implicitHeight: Theme.controlMinHeight
    background: null

    // While a host drives the selection, the index follows its id; the
    // binding runs again only when the id or the records change.
    Binding {
        target: bar
        property: "currentIndex"
        value: bar.indexForId(bar.selectedId)
        when: bar.selectedId !== ""
        restoreMode: Binding.RestoreNone
    }

    Repeater {
        model: bar.tabs

        AppTabButton {
            required property var modelData
            required property int index

            text: bar.tabLabel(modelData)
            checked: index === bar.currentIndex
            objectName: typeof modelData === "object" && modelData && modelData.objectName
                        ? String(modelData.objectName)
                        : bar.buttonObjectNamePrefix !== "" ? bar.buttonObjectNamePrefix + bar.tabId(modelData) : ""
            onClicked: bar.tabSelected(bar.tabId(modelData))

            Keys.onPressed: event => {
                if (event.key !== Qt.Key_Left && event.key !== Qt.Key_Right)
                    return
                let direction = event.key === Qt.Key_Right ? 1 : -1
                if (bar.mirrored)
                    direction = -direction
                bar.selectTab((index + direction + bar.count) % bar.count)
                event.accepted = true
            }
        }
    }
}
