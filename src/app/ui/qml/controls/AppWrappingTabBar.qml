import QtQuick
import Vorlane.UI

// A bar of text tabs like AppTabBar that never hides a tab: tabs that do not
// fit beside each other continue on the next row. The same records, ids and
// keys as AppTabBar; the host drives the selection through `selectedId`.
Flow {
    id: bar

    property var tabs: []
    property string selectedId: ""
    property string buttonObjectNamePrefix: ""
    readonly property int currentIndex: indexForId(selectedId)
    readonly property int count: repeater.count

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
    function itemAt(index) {
        return repeater.itemAt(index)
    }
    function selectTab(index) {
        const button = itemAt(index)
        if (button)
            button.forceActiveFocus(Qt.TabFocusReason)
        tabSelected(tabId(tabs[index]))
    }

    spacing: 4

    Repeater {
        id: repeater
        model: bar.tabs

        AppTabButton {
            required property var modelData
            required property int index

            // The host's selection alone checks a tab.
            checkable: false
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
                if (bar.LayoutMirroring.enabled)
                    direction = -direction
                bar.selectTab((index + direction + bar.count) % bar.count)
                event.accepted = true
            }
        }
    }
}
