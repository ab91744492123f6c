import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.UI

// The completion candidates next to the caret. A pure view of the editor
// controller's session: it never takes the focus (the editor routes the keys
// to the controller); a click accepts a candidate, and for the groups the user
// can customise a settings button asks for their settings.
AppDropdownPanel {
    id: root

    required property Item editor
    required property var controller

    readonly property bool pointerInside: hover.hovered
    readonly property bool customizable: !!controller && controller.completionGroup !== ""
    readonly property real settingsSlotWidth: customizable ? Theme.controlMinHeight + 3 : 0
    readonly property int maximumVisibleRows: 6
    readonly property real candidateRowHeight: Math.max(Theme.controlMinHeight, editor ? editor.lineHeight : 0,
        Math.ceil(fontMeasure.ascent + fontMeasure.descent) + 2 * (Theme.chromePadding + Theme.chromeInsetY))
    readonly property real maximumHeight: Math.max(0, placer.room.height - 2 * placer.margin)
    // As tall as its rows ask, and no taller than the room beside the caret.
    readonly property real wantedHeight: Math.min(maximumHeight,
        candidateRowHeight * Math.min(maximumVisibleRows, candidates.length) + topPadding + bottomPadding)
    property real roomHeight: Infinity
    readonly property var candidates: controller ? controller.completionCandidates : []
    property real candidatesWidth: 0

    signal settingsRequested(string group)

    parent: T.Overlay.overlay
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    visible: !!editor && editor.navigationVisible && !!controller && controller.completionActive
             && candidates.length > 0
    width: Math.min(placer.maximumWidth,
                    Math.max(120, Math.ceil(candidatesWidth) + leftPadding + rightPadding + 24 + settingsSlotWidth))
    height: Math.min(wantedHeight, roomHeight)

    function recomputeCandidateWidth() {
        let widest = 0
        for (let i = 0; i < candidates.length; ++i) {
            textMeasure.text = candidates[i]
            widest = Math.max(widest, textMeasure.advanceWidth)
        }
        candidatesWidth = widest
    }

    // Below the caret's line, or above it where the window has no room below.
    function updateAnchor() {
        if (!visible || !parent || !editor)
            return
        const c = editor.cursorRectangle
        const caret = editor.mapToItem(parent, c.x, c.y, c.width, c.height)
        const r = PopupPlacement.place(caret, Qt.size(width, wantedHeight), placer.room, PopupPlacement.Below,
                                       PopupPlacement.Start, 0, placer.margin)
        x = r.x
        y = r.y
        roomHeight = r.height
    }

    function revealCurrent() {
        if (controller && controller.completionIndex >= 0)
            candidateList.positionViewAtIndex(controller.completionIndex, ListView.Contain)
    }

    onWidthChanged: updateAnchor()
    onHeightChanged: updateAnchor()
    onWantedHeightChanged: updateAnchor()
    onVisibleChanged: {
        if (visible) {
            recomputeCandidateWidth()
            updateAnchor()
        }
    }

    Connections {
        target: root.visible ? root.editor : null
        ignoreUnknownSignals: true
        function onCursorRectangleChanged() { root.updateAnchor() }
        function onLayoutChanged() {
            root.recomputeCandidateWidth()
            root.updateAnchor()
            root.revealCurrent()
        }
        function onScenePositionChanged() { root.updateAnchor() }
    }
    Connections {
        target: root.controller
        function onCompletionChanged() {
            root.recomputeCandidateWidth()
            root.revealCurrent()
        }
    }
    Connections {
        target: root.visible ? root.parent : null
        function onWidthChanged() { root.updateAnchor() }
        function onHeightChanged() { root.updateAnchor() }
    }

    contentItem: Item {
        HoverHandler {
            id: hover
            // Reaches over the padding so the whole card counts.
            margin: root.padding
        }

        TextMetrics {
            id: textMeasure
            font: root.editor ? root.editor.effectiveFont : Theme.codeFont
        }
        FontMetrics {
            id: fontMeasure
            font: root.editor ? root.editor.effectiveFont : Theme.codeFont
        }

        ListView {
            id: candidateList
            objectName: "candidateList"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: settingsArea.left
            model: root.candidates
            currentIndex: root.controller ? root.controller.completionIndex : -1
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: AppScrollBar { policy: ScrollBar.AsNeeded }

            delegate: ChromeRow {
                id: candidateRow
                required property int index
                required property string modelData
                objectName: "candidateRow"
                width: candidateList.width
                height: root.candidateRowHeight
                focusPolicy: Qt.NoFocus
                stateColors: Theme.colors.popupState
                text: modelData
                labelFont: root.editor ? root.editor.effectiveFont : Theme.codeFont
                selected: index === (root.controller ? root.controller.completionIndex : -1)
                onClicked: {
                    root.controller.selectCompletionIndex(index)
                    root.editor.acceptCompletionFromPopup()
                }
            }
        }

        Item {
            id: settingsArea
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: root.settingsSlotWidth

            IconButton {
                objectName: "completionSettingsButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: Theme.controlMinHeight
                height: Theme.controlMinHeight
                visible: root.customizable
                iconSource: Qt.resolvedUrl("../icons/settings.svg")
                iconWidth: 20
                iconHeight: 20
                tooltip: qsTrId("preferences.completion.customize")
                focusPolicy: Qt.NoFocus
                onClicked: {
                    const group = root.controller.completionGroup
                    root.controller.closeCompletion()
                    root.settingsRequested(group)
                }
            }
        }
    }
}
