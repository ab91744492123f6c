pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The workspace tab strip: one tab per open editor, the active one joined to
// the editor surface. Inactive tabs shrink to no less than 80 px; when even
// that does not fit, the tabs scroll and a button lists every open editor.
// Closing a difficulty asks about its unsaved changes first.
Item {
    id: root

    required property var viewState
    required property var documentSession
    required property var commands
    required property var pages
    property bool animationsReady: false
    readonly property bool transitionsEnabled: animationsReady

    readonly property int minimumTabWidth: 80
    readonly property var openTabs: viewState && viewState.openEditorTabs ? viewState.openEditorTabs : []
    readonly property int tabCount: openTabs.length
    readonly property int activeTabIndex: viewState && viewState.activeEditorKey !== ""
                                          ? openTabs.indexOf(viewState.activeEditorKey) : -1
    readonly property real barHeight: implicitHeight
    readonly property real activePreferredWidth: activeTabIndex >= 0 ? preferredWidthForKey(viewState.activeEditorKey) : 0
    readonly property bool tabsOverflow: activeTabIndex >= 0
                                         ? activePreferredWidth + (tabCount - 1) * minimumTabWidth > width
                                         : tabCount * minimumTabWidth > width
    readonly property real availableTabWidth: tabsOverflow ? Math.max(0, width - 30) : Math.max(0, width)
    readonly property var dirtyKeys: documentSession && documentSession.dirtyEditorKeys ? documentSession.dirtyEditorKeys : []
    readonly property var preferredTabWidths: {
        dirtyKeys
        return openTabs.map(function(key) { return root.preferredWidthForKey(key) })
    }
    readonly property real preferredTabsWidth: preferredTabWidths.reduce(function(a, b) { return a + b }, 0)
    readonly property real inactiveTabScale: {
        const otherCount = activeTabIndex >= 0 ? tabCount - 1 : tabCount
        const otherPreferred = preferredTabsWidth - activePreferredWidth
        const otherMinimum = otherCount * minimumTabWidth
        const remaining = availableTabWidth - activePreferredWidth
        if (otherPreferred > otherMinimum)
            return Math.max(0, Math.min(1, (remaining - otherMinimum) / (otherPreferred - otherMinimum)))
        return 1
    }
    readonly property var tabWidths: preferredTabWidths.map(function(w, i) {
        return i === root.activeTabIndex ? w : root.minimumTabWidth + (w - root.minimumTabWidth) * root.inactiveTabScale
    })
    readonly property real totalTabsWidth: tabWidths.reduce(function(a, b) { return a + b }, 0)

    implicitHeight: Theme.workspaceHeaderHeight

    FontMetrics {
        id: tabFontMetrics
        font.family: Theme.uiFont
        font.pixelSize: Theme.secondaryFontSize
    }

    function difficultyIdForKey(key) {
        const text = String(key)
        return text.indexOf("difficulty:") === 0 ? Number(text.substring(11)) : 0
    }
    function difficultyData(id) {
        const list = documentSession && documentSession.difficulties ? documentSession.difficulties : []
        for (let i = 0; i < list.length; ++i) {
            if (list[i].id === id)
                return list[i]
        }
        return null
    }
    function titleForKey(key) {
        if (!viewState)
            return ""
        if (key === viewState.netUploadEditorKey)
            return qsTrId("net.ui.upload_page")
        if (key === viewState.netDownloadEditorKey)
            return qsTrId("net.ui.download_page")
        if (key === viewState.metadataEditorKey)
            return qsTrId("dialog.unsaved_field_changes.field.metadata")
        if (key === viewState.latencyEditorKey)
            return qsTrId("qml.latency_calibration")
        const data = difficultyData(difficultyIdForKey(key))
        return data ? String(data.label) : qsTrId("dialog.batch_export.difficulty")
    }
    function shownTitle(key) {
        return (dirtyKeys.indexOf(key) >= 0 ? "*" : "") + titleForKey(key)
    }
    function iconForKey(key, filled) {
        if (!viewState)
            return ""
        const suffix = filled ? "-fill.svg" : ".svg"
        if (key === viewState.netDownloadEditorKey)
            return Qt.resolvedUrl("icons/download" + suffix)
        if (key === viewState.netUploadEditorKey)
            return Qt.resolvedUrl("icons/upload" + suffix)
        if (key === viewState.metadataEditorKey)
            return Qt.resolvedUrl("icons/metadata" + suffix)
        if (key === viewState.latencyEditorKey)
            return Qt.resolvedUrl("icons/metronome" + suffix)
        return ""
    }
    function tooltipForKey(key) {
        if (!viewState || key === viewState.metadataEditorKey || key === viewState.latencyEditorKey)
            return ""
        const data = difficultyData(difficultyIdForKey(key))
        if (!data)
            return ""
        const lines = [documentSession.currentFilePath ? documentSession.currentFilePath : documentSession.currentFileName,
                       String(data.label)]
        if (data.designer)
            lines.push(qsTrId("qml.chart_designer_1").arg(data.designer))
        return lines.join("\n")
    }
    function preferredWidthForKey(key) {
        const iconWidth = difficultyIdForKey(key) > 0 ? Theme.difficultySwatchSize
                        : (String(iconForKey(key, false)) !== "" ? 15 : 0)
        let w = tabFontMetrics.advanceWidth(shownTitle(key)) + 14 + 9 + 24 + 6
        if (iconWidth > 0)
            w += iconWidth + 6
        return Math.max(minimumTabWidth, Math.ceil(w))
    }
    function shouldShowSeparator(index, key) {
        if (index < 0 || index >= tabCount - 1 || !viewState)
            return false
        return key !== viewState.activeEditorKey && openTabs[index + 1] !== viewState.activeEditorKey
    }
    function requestCloseTab(key) {
        if (!viewState)
            return
        if (key === viewState.metadataEditorKey && documentSession && !documentSession.finishPendingEdits())
            return
        if (key === viewState.metadataEditorKey || key === viewState.latencyEditorKey || viewState.isNetEditor(key)) {
            viewState.closeEditor(key)
            return
        }
        if (documentSession)
            documentSession.requestCloseDifficulty(difficultyIdForKey(key))
    }
    function activateTab(key) {
        if (!viewState)
            return
        if (viewState.isNetEditor(key)) {
            if (pages)
                pages.openNetPage(key)
            return
        }
        if (key === viewState.latencyEditorKey) {
            if (pages)
                pages.openLatencyPage()
            return
        }
        if (key === viewState.metadataEditorKey && pages && pages.activePageId === "latency"
                && !pages.activateMetadataPage())
            return
        viewState.activateEditor(key)
    }
    function revealActiveTab() {
        if (activeTabIndex < 0 || activeTabIndex >= tabCount)
            return
        let left = 0
        for (let i = 0; i < activeTabIndex; ++i)
            left += tabWidths[i]
        const w = tabWidths[activeTabIndex] || 0
        const view = tabViewport.width
        const x = tabViewport.contentX
        const maxScroll = Math.max(0, totalTabsWidth - view)
        let target = x
        if (left < x)
            target = left
        else if (left + w > x + view)
            target = left + w - view
        target = Math.max(0, Math.min(maxScroll, target))
        if (Math.abs(target - x) < 0.5)
            return
        scrollRevealAnim.stop()
        if (transitionsEnabled && visible) {
            scrollRevealAnim.from = x
            scrollRevealAnim.to = target
            scrollRevealAnim.start()
        } else {
            tabViewport.contentX = target
        }
    }

    Timer {
        id: revealTimer
        interval: 0
        onTriggered: root.revealActiveTab()
    }
    NumberAnimation {
        id: scrollRevealAnim
        target: tabViewport
        property: "contentX"
        duration: 160
        easing.type: Easing.OutCubic
    }

    onTabWidthsChanged: revealTimer.restart()
    Connections {
        target: root.viewState
        ignoreUnknownSignals: true
        function onActiveEditorKeyChanged() { revealTimer.restart() }
        function onOpenEditorTabsChanged() { revealTimer.restart() }
    }
    Connections {
        target: root.documentSession
        ignoreUnknownSignals: true
        function onDifficultyCloseAccepted(difficultyId) {
            root.viewState.closeEditor(root.viewState.difficultyEditorKey(difficultyId))
        }
    }

    // The strip keeps its full height anchored to its bottom edge, so a
    // clipping parent slides it in and out through the top.
    Item {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: root.barHeight

        Flickable {
            id: tabViewport
            objectName: "tabViewport"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: root.tabsOverflow ? root.availableTabWidth : parent.width
            contentWidth: root.totalTabsWidth
            contentHeight: height
            clip: true
            interactive: contentWidth > width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            onMovementStarted: scrollRevealAnim.stop()

            Row {
                Repeater {
                    id: tabRepeater
                    model: root.openTabs
                    delegate: Item {
                        id: tab
                        required property string modelData
                        required property int index
                        readonly property string tabKey: modelData
                        readonly property bool active: root.viewState && root.viewState.activeEditorKey === tabKey
                        objectName: "editorTab"
                        width: root.tabWidths[index] || root.minimumTabWidth
                        height: content.height

                        Rectangle {
                            anchors.fill: parent
                            anchors.topMargin: 4
                            anchors.bottomMargin: tab.active ? -Theme.workspaceRadius : 0
                            radius: Theme.workspaceRadius
                            color: tab.active ? Theme.surfaceColor(Theme.colors.background.surface)
                                              : (tabArea.containsMouse ? Theme.colors.state.hover : "transparent")
                        }
                        Rectangle {
                            visible: root.shouldShowSeparator(tab.index, tab.tabKey)
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 1
                            height: 14
                            color: Theme.colors.border.normal
                        }
                        MouseArea {
                            id: tabArea
                            anchors.fill: parent
                            hoverEnabled: true
                            acceptedButtons: Qt.LeftButton | Qt.MiddleButton
                            onClicked: function(mouse) {
                                if (mouse.button === Qt.MiddleButton)
                                    root.requestCloseTab(tab.tabKey)
                                else
                                    root.activateTab(tab.tabKey)
                            }
                        }
                        Row {
                            anchors.left: parent.left
                            anchors.leftMargin: 14
                            anchors.right: parent.right
                            anchors.rightMargin: 9
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: 2
                            spacing: 6

                            DifficultySwatch {
                                visible: root.difficultyIdForKey(tab.tabKey) > 0
                                difficultyId: root.difficultyIdForKey(tab.tabKey)
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Image {
                                readonly property url icon: root.iconForKey(tab.tabKey, tab.active)
                                visible: String(icon) !== ""
                                source: icon
                                sourceSize: Qt.size(15, 15)
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                objectName: "tabTitle"
                                width: Math.max(0, tab.width - 14 - 9 - 24 - 6 - (root.difficultyIdForKey(tab.tabKey) > 0
                                                 ? Theme.difficultySwatchSize + 6 : 0))
                                anchors.verticalCenter: parent.verticalCenter
                                text: root.shownTitle(tab.tabKey)
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: tabFontMetrics.font
                                color: tab.active ? Theme.colors.text.active : Theme.colors.text.secondary
                            }
                            IconButton {
                                objectName: "tabCloseButton"
                                width: 24
                                height: 24
                                compact: true
                                anchors.verticalCenter: parent.verticalCenter
                                iconSource: Qt.resolvedUrl("icons/close.svg")
                                tooltip: qsTrId("action.close")
                                focusPolicy: Qt.NoFocus
                                onClicked: root.requestCloseTab(tab.tabKey)
                            }
                        }
                        Tooltip {
                            text: root.tooltipForKey(tab.tabKey)
                            visible: tabArea.containsMouse && text !== ""
                        }
                    }
                }
            }
        }

        IconButton {
            id: overflowButton
            objectName: "tabOverflowButton"
            anchors.right: parent.right
            anchors.top: parent.top
            width: 30
            height: parent.height
            visible: root.tabsOverflow
            iconSource: Qt.resolvedUrl("icons/more.svg")
            tooltip: qsTrId("qml.show_all_open_editors")
            onClicked: overflowMenu.open()

            AppMenu {
                id: overflowMenu
                y: overflowButton.height
                x: overflowButton.width - width
                Repeater {
                    model: root.openTabs
                    delegate: AppMenuItem {
                        required property string modelData
                        text: root.shownTitle(modelData)
                        difficultyId: root.difficultyIdForKey(modelData)
                        checkable: true
                        checked: !!root.viewState && root.viewState.activeEditorKey === modelData
                        onTriggered: root.activateTab(modelData)
                    }
                }
            }
        }
    }

    Component.onCompleted: Qt.callLater(function() { root.animationsReady = true })
}
