import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Layouts
import QtQuick.Templates as T
import Vorlane.UI

// Walks the user through the window one step at a time: everything but the
// step's spotlight is dimmed and a card beside it explains the controls. It
// takes all input while open; nothing records that it was seen.
Popup {
    id: guide

    required property var sections
    property int selectedIndex: 0
    readonly property var selectedSection: sections && sections.length > 0
        ? sections[Math.max(0, Math.min(selectedIndex, sections.length - 1))] : ({})
    readonly property rect spotlight: regionRect(selectedSection)
    readonly property bool usingFallback: !itemAvailable(selectedSection.target)
    readonly property bool lastStep: !sections || selectedIndex >= sections.length - 1
    readonly property int iconSize: Theme.compactControlHeight
    readonly property real margin: Theme.dialogMargin
    readonly property real gap: Theme.dialogPadding
    readonly property real cardPadding: Theme.dialogPadding
    readonly property real cardWidth: Math.min(320, surface.width - 2 * margin)
    readonly property real desiredCardHeight: header.implicitHeight + bodyColumn.implicitHeight
                                              + footerRow.implicitHeight + 2 * cardPadding + 2 * Theme.dialogPadding
    readonly property var cardPlace: placeCard(cardWidth, desiredCardHeight)

    parent: T.Overlay.overlay
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    margins: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.CloseOnEscape
    z: 100
    background: Item {}

    function itemAvailable(item) {
        if (!item)
            return false
        if (item.Window.window !== (guide.parent ? guide.parent.Window.window : null))
            return false
        for (let node = item; node; node = node.parent) {
            if (!node.visible || !(node.width > 0) || !(node.height > 0))
                return false
        }
        return true
    }

    function bounded(value, minimum, maximum) {
        return Math.max(minimum, Math.min(value, maximum))
    }

    function itemRect(item, heightLimit) {
        if (!guide.visible || !itemAvailable(item))
            return Qt.rect(0, 0, 0, 0)
        // Reading every ancestor's position keeps the binding live while panes move.
        for (let node = item; node; node = node.parent)
            void (node.x + node.y)
        const origin = item.mapToItem(surface, 0, 0)
        const usedHeight = heightLimit > 0 ? Math.min(item.height, heightLimit) : item.height
        const pad = Theme.chromePadding
        let left = Math.max(0, origin.x - pad)
        let top = Math.max(0, origin.y - pad)
        let right = Math.min(surface.width, origin.x + item.width + pad)
        let bottom = Math.min(surface.height, origin.y + usedHeight + pad)
        for (let node = item.parent; node; node = node.parent) {
            if (!node.clip)
                continue
            const corner = node.mapToItem(surface, 0, 0)
            left = Math.max(left, corner.x)
            top = Math.max(top, corner.y)
            right = Math.min(right, corner.x + node.width)
            bottom = Math.min(bottom, corner.y + node.height)
        }
        return Qt.rect(left, top, Math.max(0, right - left), Math.max(0, bottom - top))
    }

    function regionRect(section) {
        if (!guide.visible || !section)
            return Qt.rect(0, 0, 0, 0)
        void (surface.width + surface.height)
        if (!itemAvailable(section.target))
            return section.fallbackTarget ? itemRect(section.fallbackTarget, 0) : Qt.rect(0, 0, 0, 0)
        const primary = itemRect(section.target, section.focusHeight > 0 ? section.focusHeight : 0)
        if (!itemAvailable(section.secondaryTarget))
            return primary
        const second = itemRect(section.secondaryTarget, 0)
        const left = Math.min(primary.x, second.x)
        const top = Math.min(primary.y, second.y)
        const right = Math.max(primary.x + primary.width, second.x + second.width)
        const bottom = Math.max(primary.y + primary.height, second.y + second.height)
        return Qt.rect(left, top, right - left, bottom - top)
    }

    // The card's place, its height in its own units, the side it stands on and
    // the scale it is drawn at. A card too large for every side is drawn
    // smaller on the side that lets it be largest, so that its body still shows
    // whole; only below minimumCardScale does it keep its size and scroll.
    readonly property real minimumCardScale: 0.7

    function placeCard(width, desiredHeight) {
        const r = spotlight
        const w = surface.width
        const h = surface.height
        const cardHeight = Math.min(desiredHeight, h - 2 * margin)
        const preferred = usingFallback ? "below" : String(selectedSection.placement || "")
        const endAligned = usingFallback || selectedSection.alignment === "end"
        const free = {
            below: h - margin - r.y - r.height - gap,
            above: r.y - gap - margin,
            right: w - margin - r.x - r.width - gap,
            left: r.x - gap - margin
        }
        const vertical = function(side) { return side === "below" || side === "above" }
        const fits = function(side) {
            return vertical(side) ? free[side] >= cardHeight : free[side] >= width
        }
        const order = [preferred, "below", "right", "above", "left"].filter(function(side) {
            return free[side] !== undefined
        })
        let side = ""
        let scale = 1
        for (const candidate of order) {
            if (fits(candidate) && cardHeight >= desiredHeight) {
                side = candidate
                break
            }
        }
        if (side === "" && desiredHeight > 0 && width > 0) {
            // The largest scale at which the whole card fits beside the spotlight.
            const scaleFor = function(candidate) {
                const room = Math.max(0, free[candidate])
                return vertical(candidate)
                    ? Math.min(1, room / desiredHeight, (w - 2 * margin) / width)
                    : Math.min(1, room / width, (h - 2 * margin) / desiredHeight)
            }
            let best = ""
            for (const candidate of order) {
                if (best === "" || scaleFor(candidate) > scaleFor(best))
                    best = candidate
            }
            if (best !== "" && scaleFor(best) >= minimumCardScale) {
                side = best
                scale = scaleFor(best)
            }
        }
        if (side === "") {
            for (const candidate of order) {
                if (fits(candidate)) {
                    side = candidate
                    break
                }
            }
        }
        if (side === "")
            side = free.below >= free.above ? "below" : "above"
        const height = scale < 1 ? desiredHeight
            : vertical(side) ? Math.min(cardHeight, Math.max(0, free[side])) : cardHeight
        const shownWidth = width * scale
        const shownHeight = height * scale
        let x = endAligned ? r.x + r.width - shownWidth : r.x
        let y = r.y
        if (side === "below")
            y = r.y + r.height + gap
        else if (side === "above")
            y = r.y - gap - shownHeight
        else if (side === "right")
            x = r.x + r.width + gap
        else
            x = r.x - gap - shownWidth
        return { x: bounded(x, margin, w - margin - shownWidth), y: bounded(y, margin, h - margin - shownHeight),
                 height: height, side: side, scale: scale }
    }

    function advance() {
        if (lastStep)
            close()
        else
            selectedIndex += 1
    }

    onAboutToShow: selectedIndex = 0
    onOpened: forwardButton.forceActiveFocus()
    onSelectedIndexChanged: bodyView.contentItem.contentY = 0

    contentItem: Item {
        id: surface
        objectName: "guideSurface"
        Accessible.name: qsTrId("guide.page_one")

        readonly property rect hole: guide.spotlight

        Rectangle {
            objectName: "guideScrimTop"
            width: parent.width
            height: surface.hole.y
            color: Theme.modalScrimColor
        }
        Rectangle {
            objectName: "guideScrimLeft"
            y: surface.hole.y
            width: surface.hole.x
            height: surface.hole.height
            color: Theme.modalScrimColor
        }
        Rectangle {
            objectName: "guideScrimRight"
            x: surface.hole.x + surface.hole.width
            y: surface.hole.y
            width: parent.width - x
            height: surface.hole.height
            color: Theme.modalScrimColor
        }
        Rectangle {
            objectName: "guideScrimBottom"
            y: surface.hole.y + surface.hole.height
            width: parent.width
            height: parent.height - y
            color: Theme.modalScrimColor
        }

        MouseArea {
            objectName: "guideInputShield"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: function(wheel) { wheel.accepted = true }
        }

        Rectangle {
            objectName: "guideOutline"
            x: surface.hole.x
            y: surface.hole.y
            width: surface.hole.width
            height: surface.hole.height
            visible: width > 0 && height > 0
            color: "transparent"
            radius: Theme.controlRadius
            border.width: 2
            border.color: Theme.colors.accent.primary
        }

        Item {
            id: card
            objectName: "guideCard"
            x: guide.cardPlace.x
            y: guide.cardPlace.y
            width: guide.cardWidth
            height: guide.cardPlace.height
            scale: guide.cardPlace.scale
            transformOrigin: Item.TopLeft

            Rectangle {
                objectName: "guidePointer"
                readonly property string side: guide.cardPlace.side
                readonly property real p: guide.cardPadding
                readonly property bool horizontalEdge: side === "below" || side === "above"
                width: Theme.dialogPadding
                height: Theme.dialogPadding
                rotation: 45
                visible: guide.spotlight.width > 0 && guide.spotlight.height > 0
                color: Theme.colors.background.elevated
                border.width: 1
                border.color: Theme.floatingBorderColor
                // In the card's own units, which its scale may shrink on screen.
                x: (horizontalEdge
                    ? guide.bounded((guide.spotlight.x + guide.spotlight.width / 2 - card.x) / card.scale, 2 * p,
                                    card.width - 2 * p)
                    : side === "right" ? 0 : card.width) - width / 2
                y: (horizontalEdge
                    ? (side === "below" ? 0 : card.height)
                    : guide.bounded((guide.spotlight.y + Theme.controlMinHeight / 2 - card.y) / card.scale, 2 * p,
                                    card.height - 2 * p))
                   - height / 2
            }

            FloatingCard {
                anchors.fill: parent
                cornerRadius: Theme.popupRadius
                tintColor: Theme.colors.background.elevated
                shadowOpacity: Theme.dialogShadowOpacity
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: guide.cardPadding
                spacing: Theme.dialogPadding

                RowLayout {
                    id: header
                    Layout.fillWidth: true

                    Rectangle {
                        objectName: "guideStepBadge"
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: Theme.controlMinHeight
                        implicitHeight: Theme.controlMinHeight
                        radius: width / 2
                        color: Theme.colors.accent.primary

                        Text {
                            anchors.centerIn: parent
                            text: String(guide.selectedIndex + 1)
                            color: Theme.colors.text.onAccent
                            font.family: Theme.uiFont
                            font.pixelSize: Theme.uiFontSize
                            font.weight: Font.DemiBold
                        }
                    }

                    Text {
                        objectName: "guideTitle"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: String(guide.selectedSection.title || "")
                        color: Theme.colors.text.heading
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.headingFontSize
                        font.weight: Font.DemiBold
                    }

                    IconButton {
                        objectName: "guideCloseButton"
                        Layout.alignment: Qt.AlignTop
                        iconSource: Qt.resolvedUrl("../icons/close.svg")
                        tooltip: qsTrId("guide.exit")
                        Accessible.name: qsTrId("guide.exit")
                        onClicked: guide.close()
                    }
                }

                ScrollView {
                    id: bodyView
                    objectName: "guideBody"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    contentWidth: availableWidth
                    contentHeight: bodyColumn.implicitHeight
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                    // Shown for good while the body scrolls, so a cut list reads as one;
                    // it stands in the card's margin beside the body, clear of the tiles.
                    ScrollBar.vertical: AppScrollBar {
                        objectName: "guideBodyScrollBar"
                        parent: card
                        x: card.width - (guide.cardPadding + width) / 2
                        y: guide.cardPadding + bodyView.y + bodyView.topPadding
                        height: bodyView.availableHeight
                        policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                    }

                    Column {
                        id: bodyColumn
                        width: bodyView.availableWidth

                        // Each step gets a body of its own: a grid layout whose tiles are
                        // swapped under it can be laid out over a tile already destroyed.
                        Repeater {
                            model: [guide.selectedSection]

                            delegate: Column {
                                id: stepBody
                                required property var modelData
                                width: bodyColumn.width
                                spacing: Theme.panelPadding

                                Flow {
                                    objectName: "guideIconRow"
                                    width: parent.width
                                    spacing: 8
                                    visible: !!stepBody.modelData.icons && stepBody.modelData.icons.length > 0

                                    Repeater {
                                        model: stepBody.modelData.icons || []
                                        delegate: GuideIcon { required property var modelData; source: modelData }
                                    }
                                }

                                GridLayout {
                                    id: tileGrid
                                    objectName: "guideTiles"
                                    // Every row takes the tallest tile's height: Qt 6.4's grid
                                    // has no uniform cell heights of its own. Tiles made between
                                    // frames arrive after the count, so their arrivals are counted.
                                    property int tilesMade: 0
                                    readonly property real tallestTile: {
                                        void tilesMade
                                        let tallest = 0
                                        for (let i = 0; i < tileRepeater.count; ++i) {
                                            const tile = tileRepeater.itemAt(i)
                                            if (tile)
                                                tallest = Math.max(tallest, tile.implicitHeight)
                                        }
                                        return tallest
                                    }
                                    width: parent.width
                                    columns: stepBody.modelData.columns > 0 ? stepBody.modelData.columns : 2
                                    columnSpacing: 8
                                    rowSpacing: 8

                                    Repeater {
                                        id: tileRepeater
                                        model: stepBody.modelData.features || []
                                        delegate: GuideTile { cellHeight: tileGrid.tallestTile }
                                        onItemAdded: tileGrid.tilesMade += 1
                                        onItemRemoved: tileGrid.tilesMade -= 1
                                    }
                                }

                                Text {
                                    objectName: "guideHint"
                                    width: parent.width
                                    visible: guide.usingFallback && String(stepBody.modelData.hint || "").length > 0
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    text: String(stepBody.modelData.hint || "")
                                    color: Theme.colors.text.secondary
                                    font.family: Theme.uiFont
                                    font.pixelSize: Theme.secondaryFontSize
                                }
                            }
                        }
                    }
                }

                RowLayout {
                    id: footerRow
                    Layout.fillWidth: true
                    spacing: Theme.panelPadding

                    AppButton {
                        objectName: "guidePreviousButton"
                        text: qsTrId("guide.previous")
                        enabled: guide.selectedIndex > 0
                        onClicked: guide.selectedIndex -= 1
                    }

                    Text {
                        objectName: "guideCounter"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        textFormat: Text.PlainText
                        text: qsTrId("guide.step_counter").arg(guide.selectedIndex + 1)
                                                         .arg(guide.sections ? guide.sections.length : 0)
                        color: Theme.colors.text.secondary
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.secondaryFontSize
                    }

                    AppButton {
                        id: forwardButton
                        objectName: "guideForwardButton"
                        emphasized: true
                        text: guide.lastStep ? qsTrId("guide.finish") : qsTrId("guide.next")
                        onClicked: guide.advance()
                    }
                }
            }
        }
    }

    component GuideIcon: IconImage {
        width: guide.iconSize
        height: guide.iconSize
        sourceSize: Theme.iconSourceSize(width, height)
        color: Theme.colors.text.active
    }

    component GuideTile: Rectangle {
        id: tile
        required property var modelData
        readonly property var iconList: modelData.icons ? modelData.icons : (modelData.icon ? [modelData.icon] : [])
        readonly property bool hasSample: modelData.sample !== undefined
        property real cellHeight: implicitHeight
        // Equal preferred widths share the row evenly between the columns.
        Layout.preferredWidth: 1
        Layout.fillWidth: true
        Layout.minimumHeight: cellHeight
        Layout.preferredHeight: cellHeight
        Layout.columnSpan: modelData.span > 0 ? modelData.span : 1
        implicitHeight: Math.max(Theme.activityButtonSize, content.implicitHeight + 16)
        radius: Theme.controlRadius
        color: Theme.colors.background.control
        border.width: 1
        border.color: Theme.colors.border.normal
        Accessible.role: Accessible.StaticText
        Accessible.name: String(modelData.label || "")

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8

            Item {
                visible: tile.iconList.length > 0 || tile.hasSample
                Layout.preferredHeight: guide.iconSize
                Layout.preferredWidth: Math.max(guide.iconSize, icons.implicitWidth, sample.visible ? sample.implicitWidth : 0)

                Row {
                    id: icons
                    anchors.centerIn: parent
                    spacing: Theme.chromePadding
                    Repeater {
                        model: tile.iconList
                        delegate: GuideIcon { required property var modelData; source: modelData }
                    }
                }

                Text {
                    id: sample
                    anchors.centerIn: parent
                    visible: tile.hasSample
                    textFormat: Text.PlainText
                    text: tile.hasSample ? String(tile.modelData.sample) : ""
                    font.family: tile.modelData.kind === "code" ? Theme.codeFont.family : Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                    font.weight: Font.DemiBold
                    color: tile.modelData.kind === "code" ? Theme.colors.syntax.duration : Theme.colors.text.active
                }
            }

            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: String(tile.modelData.label || "")
                color: Theme.colors.text.primary
                font.family: Theme.uiFont
                font.pixelSize: Theme.secondaryFontSize
            }
        }
    }
}
