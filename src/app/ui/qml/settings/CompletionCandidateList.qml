import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.UI

// One editable list of completion candidates: a title and a card per model row,
// the placeholder row last. Values are typed in place and committed on Enter or
// when the field loses focus; a card is removed with its close button and moved
// by dragging it. The model holds every value and rule; the list only turns
// gestures into its calls and asks the host to show a card or to scroll.
Column {
    id: list

    required property var candidateModel
    required property string title
    required property string inputHint
    required property Flickable scrollViewport

    // Drag and focus state; a drag runs while draggingKey is not empty.
    property string draggingKey: ""
    property Item draggedItem: null
    property Item focusedInput: null
    property real draggedY: 0 // top of the snapshot, in the rows column
    property real pointerY: 0 // in the viewport (in the rows column without one)
    property real pointerOffsetY: 0
    property int sourceRow: -1
    property int dropRow: -1
    // Set after a drag has started and cleared before it ends, so the offsets
    // animate while the rows preview the drop and jump back when it lands.
    property bool animateDrag: false

    readonly property bool dragging: draggingKey !== ""
    readonly property int rowHeight: Theme.controlMinHeight + 10
    readonly property int rowStride: rowHeight + rows.spacing
    readonly property color accentColor: Theme.colors.accent.primary
    readonly property int edgeZone: 28
    readonly property real maximumScrollSpeed: 240
    // Pixels per second, negative upwards: linear over the zone along each edge,
    // none while the viewport is at its bound that way.
    readonly property real scrollVelocity: {
        const view = scrollViewport
        if (!dragging || !view)
            return 0
        let speed = 0
        if (pointerY < edgeZone)
            speed = -maximumScrollSpeed * Math.min(1, (edgeZone - pointerY) / edgeZone)
        else if (pointerY > view.height - edgeZone)
            speed = maximumScrollSpeed * Math.min(1, (pointerY - view.height + edgeZone) / edgeZone)
        const minimum = view.originY
        const maximum = minimum + Math.max(0, view.contentHeight - view.height)
        if ((speed < 0 && view.contentY <= minimum) || (speed > 0 && view.contentY >= maximum))
            return 0
        return speed
    }

    signal ensureVisibleRequested(Item item)
    signal scrollRequested(real distance)

    // Settles the rows' geometry before the host measures it.
    function ensureContentLayout() {
        rows.ensurePolished()
        list.ensurePolished()
    }

    // The focused field gives up its focus, which commits it.
    function releaseInputFocus() {
        if (focusedInput)
            focusedInput.focus = false
    }

    function releaseInputFocusOutside(origin, position) {
        const field = focusedInput
        if (!field || !origin)
            return
        const local = origin.mapToItem(field, position.x, position.y)
        if (local.x < 0 || local.y < 0 || local.x > field.width || local.y > field.height)
            releaseInputFocus()
    }

    function cancelDrag() {
        animateDrag = false
        draggingKey = ""
        draggedItem = null
        sourceRow = -1
        dropRow = -1
    }

    function updatePointer(area, position) {
        const target = scrollViewport ? scrollViewport : rows
        pointerY = area.mapToItem(target, position.x, position.y).y
        updateDragPosition()
    }

    function updateDragPosition() {
        if (!dragging)
            return
        const p = scrollViewport ? scrollViewport.mapToItem(rows, 0, pointerY).y : pointerY
        draggedY = p - pointerOffsetY
        const last = Math.max(0, repeater.count - 2)
        dropRow = Math.max(0, Math.min(last, Math.round(draggedY / rowStride)))
    }

    function startDrag(card, area, position) {
        releaseInputFocus()
        sourceRow = card.index
        dropRow = card.index
        draggedItem = card
        draggedY = card.y
        pointerOffsetY = area.mapToItem(card, position.x, position.y).y
        draggingKey = card.candidateKey
        updatePointer(area, position)
        animateDrag = true
    }

    function finishDrag(key) {
        if (!dragging || draggingKey !== key)
            return
        const destination = dropRow
        cancelDrag()
        candidateModel.moveCandidate(key, destination)
    }

    spacing: 12
    onVisibleChanged: {
        if (!visible) {
            releaseInputFocus()
            cancelDrag()
        }
    }

    Connections {
        target: list.candidateModel
        function onModelAboutToBeReset() { list.cancelDrag() }
        function onRowsAboutToBeRemoved() { list.cancelDrag() }
        function onRowsAboutToBeMoved() { list.cancelDrag() }
    }

    Connections {
        target: list.scrollViewport
        function onContentYChanged() { list.updateDragPosition() }
        function onMovingChanged() {
            if (list.scrollViewport.moving)
                list.releaseInputFocus()
        }
    }

    // Watches every press without taking it from the controls under it.
    TapHandler {
        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
        gesturePolicy: TapHandler.DragThreshold
        onPressedChanged: if (pressed) list.releaseInputFocusOutside(list, point.position)
    }

    Timer {
        objectName: "autoScrollTimer"
        interval: 16
        repeat: true
        running: list.dragging && list.scrollVelocity !== 0
        onTriggered: list.scrollRequested(list.scrollVelocity * interval / 1000)
    }

    Text {
        objectName: "candidateListTitle"
        width: list.width
        text: list.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.colors.text.section
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize + 1
        font.weight: Theme.sectionTitleFontWeight
    }

    Item {
        width: list.width
        height: rows.implicitHeight

        Rectangle {
            objectName: "dropIndicator"
            width: rows.width
            height: list.rowHeight
            y: list.dropRow * list.rowStride
            visible: list.dragging && list.dropRow >= 0
            radius: Theme.controlRadius
            color: Qt.tint(Theme.surfaceColor(Theme.colors.background.surface), Theme.withAlpha(list.accentColor, 0.07))
            border.width: Theme.controlBorderWidth
            border.color: Theme.withAlpha(list.accentColor, 0.17)

            Behavior on y {
                enabled: list.animateDrag
                NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
            }
        }

        Column {
            id: rows
            objectName: "candidateRows"
            z: 1
            width: parent.width
            spacing: 6

            Repeater {
                id: repeater
                model: list.candidateModel

                delegate: Rectangle {
                    id: card

                    required property int index
                    required property string candidateKey
                    required property string draftValue
                    required property bool placeholderRow
                    required property bool removable
                    required property string validationMessage
                    readonly property bool draggedRow: list.dragging && candidateKey === list.draggingKey
                    // Where the card stands once the dragged row lands on the drop row.
                    readonly property real previewOffset: {
                        if (!list.dragging || placeholderRow || draggedRow)
                            return 0
                        if (list.dropRow > list.sourceRow && index > list.sourceRow && index <= list.dropRow)
                            return -list.rowStride
                        if (list.dropRow < list.sourceRow && index >= list.dropRow && index < list.sourceRow)
                            return list.rowStride
                        return 0
                    }

                    readonly property bool refused: validationMessage !== ""

                    objectName: "candidateCard_" + index
                    width: rows.width
                    height: list.rowHeight
                    radius: Theme.controlRadius
                    color: Qt.tint(Theme.surfaceColor(Theme.colors.background.surface),
                                   Theme.withAlpha(Theme.colors.background.panel, 0.62))
                    // A value the list refused is marked as such, with the reason beside it.
                    border.width: refused ? Theme.controlBorderWidth : 0
                    border.color: Theme.colors.syntax.error
                    opacity: placeholderRow ? 0.75 : 1
                    transform: Translate {
                        y: card.previewOffset
                        Behavior on y {
                            enabled: list.animateDrag
                            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
                        }
                    }

                    Item {
                        id: grabArea
                        objectName: "grabArea"
                        x: 5
                        y: 4
                        width: Math.max(0, card.width - 34)
                        height: card.height - 8
                        visible: !card.placeholderRow

                        HoverHandler {
                            cursorShape: dragHandler.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                        }

                        TapHandler {
                            acceptedButtons: Qt.LeftButton
                            onTapped: {
                                valueInput.forceActiveFocus(Qt.MouseFocusReason)
                                valueInput.cursorPosition = valueInput.length
                            }
                        }

                        DragHandler {
                            id: dragHandler
                            objectName: "dragHandler"
                            target: null
                            enabled: !card.placeholderRow
                            acceptedButtons: Qt.LeftButton
                            // A drag that starts in the value field selects text there.
                            grabPermissions: PointerHandler.CanTakeOverFromHandlersOfDifferentType
                                             | PointerHandler.ApprovesTakeOverByAnything
                            onActiveChanged: {
                                if (active)
                                    list.startDrag(card, grabArea, centroid.position)
                                else
                                    list.finishDrag(card.candidateKey)
                            }
                            onTranslationChanged: {
                                if (active && card.draggedRow)
                                    list.updatePointer(grabArea, centroid.position)
                            }
                            onCanceled: list.cancelDrag()
                        }
                    }

                    AppTextField {
                        id: valueInput
                        objectName: "valueInput"

                        property int pendingCursorPosition: -1
                        readonly property real textAdvance: valueMetrics.advanceWidth

                        x: 18
                        anchors.verticalCenter: parent.verticalCenter
                        height: Math.max(28, Theme.controlMinHeight - 2)
                        width: card.placeholderRow
                               ? Math.max(0, card.width - 18 - 10)
                               : Math.max(0, Math.min(0.75 * card.width, card.width - 62,
                                                      Math.max(0.225 * card.width, textAdvance + 4 + 4 + 6)))
                        leftPadding: 4
                        rightPadding: 4
                        topPadding: 3
                        bottomPadding: 3
                        topInset: 0
                        bottomInset: 0
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.uiFontSize
                        color: Theme.colors.text.primary
                        placeholderTextColor: Theme.colors.text.primary
                        background: null
                        text: card.draftValue
                        placeholderText: card.placeholderRow ? list.inputHint : ""
                        Accessible.name: list.title
                        Accessible.description: card.validationMessage

                        onTextEdited: {
                            const model = list.candidateModel
                            if (!model)
                                return
                            const typed = text
                            if (model.normalizeInput(typed) !== typed)
                                pendingCursorPosition = model.normalizeInput(typed.slice(0, cursorPosition)).length
                            model.setDraft(card.candidateKey, typed)
                            // A draft that normalises to the value it had brings no change
                            // back through the binding; show the model's form all the same.
                            if (text !== card.draftValue)
                                text = Qt.binding(function() { return card.draftValue })
                        }
                        onTextChanged: {
                            if (pendingCursorPosition >= 0) {
                                cursorPosition = Math.min(pendingCursorPosition, length)
                                pendingCursorPosition = -1
                            }
                        }
                        onAccepted: list.candidateModel.commit(card.candidateKey)
                        onActiveFocusChanged: {
                            if (activeFocus) {
                                list.focusedInput = valueInput
                                list.ensureVisibleRequested(card)
                                return
                            }
                            if (list.focusedInput === valueInput)
                                list.focusedInput = null
                            const model = list.candidateModel
                            const key = card.candidateKey
                            Qt.callLater(function() {
                                if (model)
                                    model.commit(key)
                            })
                        }

                        TextMetrics {
                            id: valueMetrics
                            font: valueInput.font
                            text: valueInput.text !== "" ? valueInput.text : valueInput.placeholderText
                        }

                        Tooltip {
                            objectName: "valueTooltip"
                            text: card.validationMessage !== ""
                                  ? card.validationMessage
                                  : valueInput.textAdvance > valueInput.width - valueInput.leftPadding
                                                             - valueInput.rightPadding ? valueInput.text : ""
                            visible: valueInput.hovered && text !== ""
                        }
                    }

                    Text {
                        objectName: "refusalReason"
                        x: valueInput.x + valueInput.width + 8
                        width: Math.max(0, removeButton.x - 8 - x)
                        anchors.verticalCenter: parent.verticalCenter
                        visible: card.refused && width > 0
                        text: card.validationMessage
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.colors.syntax.error
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.secondaryFontSize
                    }

                    AbstractButton {
                        id: removeButton
                        objectName: "removeButton"
                        width: 24
                        height: 24
                        anchors.right: parent.right
                        anchors.rightMargin: 5
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !card.placeholderRow
                        enabled: card.removable
                        hoverEnabled: true
                        focusPolicy: Qt.NoFocus
                        Accessible.name: qsTrId("preferences.completion.delete")

                        // The removal is registered during the press, so the commit that the
                        // press's focus loss queues skips the row; a press that ends outside
                        // forgets it. The press ends the editing itself: a press taken by a
                        // control does not reach the list's tap handler in Qt 6.4.
                        onPressedChanged: {
                            if (pressed) {
                                list.candidateModel.prepareRemoval(card.candidateKey)
                                list.releaseInputFocus()
                            } else {
                                list.candidateModel.cancelRemoval()
                            }
                        }
                        onClicked: list.candidateModel.removeCandidate(card.candidateKey)

                        contentItem: Item {
                            IconImage {
                                objectName: "removeIcon"
                                anchors.centerIn: parent
                                width: 14
                                height: 14
                                source: Qt.resolvedUrl("../icons/close.svg")
                                sourceSize: Theme.iconSourceSize(14, 14)
                                color: card.removable ? Theme.colors.text.secondary : Theme.colors.text.disabled
                            }
                        }

                        background: Rectangle {
                            objectName: "removeBackground"
                            radius: Theme.compactControlRadius
                            color: removeButton.pressed ? Theme.colors.buttonState.pressed
                                 : removeButton.hovered && removeButton.enabled ? Theme.colors.buttonState.hover
                                 : "transparent"
                        }
                    }
                }
            }
        }

        ShaderEffectSource {
            objectName: "dragSnapshot"
            z: 2
            x: 0
            y: list.draggedY
            width: list.draggedItem ? list.draggedItem.width : 0
            height: list.rowHeight
            visible: list.dragging && list.draggedItem !== null
            sourceItem: visible ? list.draggedItem : null
            hideSource: visible
            live: true
            smooth: true
        }
    }
}
