import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import QtQuick.Controls.Basic
import Vorlane.UI

// The cover's layers, front-most first, with live thumbnails from the
// composer, visibility and lock buttons, drag reordering, a context menu and
// a few keys. The list only asks: selection goes through `layerSelected` to
// its host, every edit to the session.
ListView {
    id: list

    required property var session
    required property var composerItem
    required property var layerName
    property string draggedKey: ""
    property int dropRow: -1
    readonly property bool editable: !!session && !session.busy
    // z descending; equal z keeps the stored order, as the session's moveLayer counts rows.
    readonly property var orderedLayers: {
        const stored = session && session.layoutModel && session.layoutModel.layers ? session.layoutModel.layers : []
        const rows = []
        for (let i = 0; i < stored.length; ++i) {
            if (stored[i])
                rows.push({ layer: stored[i], z: Number(stored[i].z), order: i })
        }
        rows.sort((a, b) => b.z !== a.z ? b.z - a.z : a.order - b.order)
        return rows.map(row => row.layer)
    }
    readonly property int activeRow: {
        if (!session)
            return -1
        const key = String(session.activeLayerKey)
        for (let i = 0; i < orderedLayers.length; ++i) {
            if (String(orderedLayers[i].key) === key)
                return i
        }
        return -1
    }

    signal layerSelected(string key)

    function selectLayer(key) {
        forceActiveFocus()
        layerSelected(String(key))
    }

    function fileName(path) {
        const segments = String(path === undefined || path === null ? "" : path).split(/[\\/]/)
        return segments[segments.length - 1]
    }

    // The kind's detail: an image's file name, a text on one line, a chart
    // frame's time; nothing for the card.
    function layerValue(layer) {
        if (!layer)
            return ""
        switch (String(layer.kind)) {
        case "image":
            return fileName(layer.imagePath)
        case "text":
            return String(layer.text).replace(/\s+/g, " ")
        case "chartFrame":
            return Number(layer.frameSeconds).toFixed(2) + " s"
        default:
            return ""
        }
    }

    // The insertion row for a point in the list's coordinates: 0 above the
    // top, `count` below the rows or between them.
    function dropIndex(point) {
        const contentPointY = point.y + contentY
        // A pointer beside the narrow list still counts for the row it is level with.
        const contentPointX = Math.max(0, Math.min(width - 1, point.x)) + contentX
        const row = indexAt(contentPointX, contentPointY)
        if (row < 0)
            return point.y < 0 ? 0 : count
        const item = itemAtIndex(row)
        return item && contentPointY > item.y + item.height / 2 ? row + 1 : row
    }

    model: orderedLayers
    spacing: 2
    clip: true
    // A new model resets the view's current row to 0; the row of the active
    // layer is written back after that.
    Binding on currentIndex {
        value: list.activeRow
        delayed: true
    }
    highlightFollowsCurrentItem: false
    // Up and Down select through the session; the view never moves its row itself.
    keyNavigationEnabled: false
    activeFocusOnTab: true
    boundsBehavior: Flickable.StopAtBounds

    ScrollBar.vertical: AppScrollBar {
        objectName: "coverLayerListScrollBar"
    }

    Keys.priority: Keys.BeforeItem
    Keys.onPressed: function(event) {
        if (!list.editable || event.modifiers !== Qt.NoModifier || list.activeRow < 0)
            return
        const layer = list.orderedLayers[list.activeRow]
        if (!layer)
            return
        switch (event.key) {
        case Qt.Key_Delete:
        case Qt.Key_Backspace:
            list.session.removeActiveLayer()
            break
        case Qt.Key_V:
            list.session.setLayerVisible(String(layer.key), !layer.visible)
            break
        case Qt.Key_L:
            list.session.setLayerLocked(String(layer.key), !layer.locked)
            break
        case Qt.Key_Up:
        case Qt.Key_Down: {
            const next = Math.max(0, Math.min(list.count - 1,
                                              list.activeRow + (event.key === Qt.Key_Up ? -1 : 1)))
            list.selectLayer(String(list.orderedLayers[next].key))
            list.positionViewAtIndex(next, ListView.Contain)
            break
        }
        default:
            return
        }
        event.accepted = true
    }

    AppMenu {
        id: contextMenu
        objectName: "coverLayerContextMenu"
        readonly property var layer: list.session && list.session.activeLayer ? list.session.activeLayer : null
        hugContent: true

        AppMenuItem {
            objectName: "coverLayerMenuVisible"
            text: contextMenu.layer && !contextMenu.layer.visible ? qsTrId("cover.show") : qsTrId("cover.hide")
            shortcutText: "V"
            onTriggered: if (contextMenu.layer) list.session.setActiveLayerVisible(!contextMenu.layer.visible)
        }
        AppMenuItem {
            objectName: "coverLayerMenuLock"
            text: contextMenu.layer && contextMenu.layer.locked ? qsTrId("cover.unlock") : qsTrId("cover.lock")
            shortcutText: "L"
            onTriggered: if (contextMenu.layer) list.session.setActiveLayerLocked(!contextMenu.layer.locked)
        }
        AppMenuSeparator {}
        AppMenuItem {
            objectName: "coverLayerMenuMoveUp"
            text: qsTrId("cover.move_up")
            onTriggered: list.session.raiseActiveLayer()
        }
        AppMenuItem {
            objectName: "coverLayerMenuMoveDown"
            text: qsTrId("cover.move_down")
            onTriggered: list.session.lowerActiveLayer()
        }
        AppMenuItem {
            objectName: "coverLayerMenuFront"
            text: qsTrId("cover.bring_to_front")
            onTriggered: list.session.bringActiveLayerToFront()
        }
        AppMenuItem {
            objectName: "coverLayerMenuBack"
            text: qsTrId("cover.send_to_back")
            onTriggered: list.session.sendActiveLayerToBack()
        }
        AppMenuSeparator {}
        AppMenuItem {
            objectName: "coverLayerMenuDuplicate"
            text: qsTrId("cover.duplicate_layer")
            enabled: !!contextMenu.layer && String(contextMenu.layer.kind) !== "card"
            onTriggered: list.session.duplicateActiveLayer()
        }
        AppMenuItem {
            objectName: "coverLayerMenuDelete"
            text: qsTrId("cover.delete_layer")
            shortcutText: "Delete"
            enabled: !!contextMenu.layer && String(contextMenu.layer.kind) !== "card"
            onTriggered: list.session.removeActiveLayer()
        }
    }

    delegate: ChromeRow {
        id: row

        required property var modelData
        required property int index
        readonly property string layerKey: modelData ? String(modelData.key) : ""
        readonly property bool layerVisible: !!modelData && !!modelData.visible
        readonly property bool layerLocked: !!modelData && !!modelData.locked
        readonly property string detailText: list.layerValue(modelData)
        readonly property string stateText: layerVisible ? Math.round(Number(modelData.opacity) * 100) + "%"
                                                         : qsTrId("cover.layer_hidden")
        readonly property var previewItem: list.composerItem && modelData
                                           ? list.composerItem.layerPreviewItem(layerKey,
                                                                                list.composerItem.layerPreviewRevision)
                                           : null

        objectName: "coverLayerRow_" + layerKey
        width: ListView.view ? ListView.view.width : 0
        implicitHeight: 58
        rightPadding: buttons.width + 6
        selected: !!list.session && String(list.session.activeLayerKey) === layerKey
        focusPolicy: Qt.NoFocus
        Accessible.name: list.layerName(modelData)
        Accessible.description: detailText !== "" ? detailText + "\n" + stateText : stateText


        TapHandler {
            objectName: "coverLayerRowMenuTap"
            acceptedButtons: Qt.RightButton
            enabled: list.editable
            onTapped: function(eventPoint, button) {
                list.selectLayer(row.layerKey)
                contextMenu.openFrom(row, eventPoint.position.x, eventPoint.position.y)
            }
        }

        contentItem: Item {
            id: rowContent
            implicitHeight: content.implicitHeight

            RowLayout {
                id: content
                anchors.fill: parent
                spacing: 8

                Rectangle {
                    objectName: "thumbnailFrame"
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    color: Theme.colors.background.surface
                    border.color: Theme.colors.border.normal
                    radius: Theme.controlRadius

                    ShaderEffectSource {
                        id: thumbnail
                        objectName: "thumbnail"
                        readonly property real ratio: row.previewItem && row.previewItem.height > 0
                                                      ? row.previewItem.width / row.previewItem.height : 1
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 4, (parent.height - 4) * ratio)
                        height: width / ratio
                        sourceItem: row.previewItem
                        textureSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio),
                                             Math.ceil(height * Screen.devicePixelRatio))
                        live: row.visible
                        smooth: true
                        opacity: row.layerVisible ? 1 : 0.45
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3

                    Text {
                        objectName: "layerName"
                        Layout.fillWidth: true
                        text: list.layerName(row.modelData)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: !row.layerVisible ? Theme.colors.text.disabled
                                                 : row.selected ? Theme.colors.text.active : Theme.colors.text.primary
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.uiFontSize
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Text {
                            objectName: "layerDetail"
                            visible: row.detailText !== ""
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            text: row.detailText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.colors.text.secondary
                            font.family: Theme.uiFont
                            font.pixelSize: Theme.captionFontSize
                        }

                        Text {
                            objectName: "layerState"
                            Layout.fillWidth: row.detailText === ""
                            text: row.stateText
                            textFormat: Text.PlainText
                            color: Theme.colors.text.secondary
                            font.family: Theme.uiFont
                            font.pixelSize: Theme.captionFontSize
                        }
                    }
                }
            }

            // A left click selects, also while busy; the drag handler beside it
            // takes the press over once the pointer moves past the threshold.
            TapHandler {
                objectName: "coverLayerRowTap"
                acceptedButtons: Qt.LeftButton
                onTapped: list.selectLayer(row.layerKey)
            }

            DragHandler {
                id: dragHandler
                objectName: "coverLayerRowDrag"
                target: null
                acceptedButtons: Qt.LeftButton
                enabled: list.editable
                onActiveChanged: {
                    if (active) {
                        list.selectLayer(row.layerKey)
                        list.draggedKey = row.layerKey
                        list.dropRow = row.index
                    } else if (list.draggedKey !== "") {
                        const key = list.draggedKey
                        const target = list.dropRow
                        list.draggedKey = ""
                        list.dropRow = -1
                        list.session.moveLayer(key, target)
                    }
                }
                onTranslationChanged: {
                    if (active && list.draggedKey !== "")
                        list.dropRow = list.dropIndex(rowContent.mapToItem(list, centroid.position))
                }
                onCanceled: {
                    list.draggedKey = ""
                    list.dropRow = -1
                }
            }
        }

        Row {
            id: buttons
            objectName: "layerButtons"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter

            IconButton {
                objectName: "layerVisibleButton"
                compact: true
                iconSource: row.layerVisible ? Qt.resolvedUrl("../icons/eye.svg") : Qt.resolvedUrl("../icons/eye-off.svg")
                tooltip: row.layerVisible ? qsTrId("cover.hide") : qsTrId("cover.show")
                enabled: list.editable
                onClicked: list.session.setLayerVisible(row.layerKey, !row.layerVisible)
            }
            IconButton {
                objectName: "layerLockButton"
                compact: true
                iconSource: row.layerLocked ? Qt.resolvedUrl("../icons/lock.svg") : Qt.resolvedUrl("../icons/lock-open.svg")
                tooltip: row.layerLocked ? qsTrId("cover.unlock") : qsTrId("cover.lock")
                enabled: list.editable
                onClicked: list.session.setLayerLocked(row.layerKey, !row.layerLocked)
            }
        }

        Rectangle {
            objectName: "dropIndicator"
            readonly property bool atBottom: list.dropRow === list.count && row.index === list.count - 1
            visible: list.draggedKey !== "" && (list.dropRow === row.index || atBottom)
            x: 0
            y: atBottom ? row.height - height : 0
            width: row.width
            height: 2
            z: 3
            color: Theme.colors.accent.primary
        }
    }
}
