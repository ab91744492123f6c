import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The rows of a list model under a fixed header, laid out by the page's
// column descriptors. The table knows no view model: it reads roles by name,
// shows selection and hover, and reports every user action as a signal.
// Column widths come from one computation that the header, the rows and the
// row measurement all read through columnWidth().
Rectangle {
    id: table

    property var model
    required property var columns
    property bool interactive: true
    property bool selecting: false
    property int selectionState: Qt.Unchecked
    property bool canSelectAll: false
    property bool reorderable: false
    property string wrappingRole: "artist"

    readonly property var visibleColumns: {
        if (!columns)
            return []
        let hasCheckbox = false
        for (let i = 0; i < columns.length; ++i)
            hasCheckbox = hasCheckbox || !!columns[i].checkbox
        if (!hasCheckbox)
            return columns.slice()
        const shown = selecting
        return columns.filter(column => shown || !column.checkbox)
    }
    readonly property int wrappingColumn: {
        for (let i = 0; i < visibleColumns.length; ++i) {
            if (visibleColumns[i].role === wrappingRole)
                return i
        }
        return -1
    }
    readonly property int rowCount: body.count
    readonly property int numberWidth: tableLayout.numberWidth(rowFont, rowCount)
    readonly property real verticalScrollExtent: rowCount > 0 ? verticalBar.implicitWidth : 0
    readonly property var columnWidths: tableLayout.columnWidths(visibleColumns, headerFont, numberWidth,
                                                                 Math.max(0, width - 2) - verticalScrollExtent)
    readonly property int headerHeight: Math.max(32, Theme.controlMinHeight)
    readonly property font headerFont: Qt.font({ family: Theme.uiFont, pixelSize: Theme.secondaryFontSize,
                                                 weight: Font.Medium })
    readonly property font rowFont: Qt.font({ family: Theme.uiFont, pixelSize: Theme.uiFontSize })
    readonly property bool horizontalBarShown: area.contentWidth > area.width
    readonly property color surface: Theme.surfaceColor(Theme.colors.background.surface)
    readonly property color selectedSurface: Qt.tint(surface, Theme.contentOverlayColor(Theme.colors.accent.primary, 0.14))
    readonly property color hoverSurface: Theme.surfaceColor(Theme.colors.background.panel)
    readonly property alias dragToken: dragToken

    signal selectionChanged(string chartId, bool selected)
    signal selectAllRequested(bool selected)
    signal previewRequested(string chartId)
    signal downloadRequested(string chartId)
    signal rowActivated(int row)
    signal rowDragStarted(int row)
    signal rowsDropped(int row)

    function columnWidth(index) {
        return index >= 0 && index < columnWidths.length ? columnWidths[index] : 0
    }

    // The drag token starts exactly over the pressed handle cell.
    function placeDragToken(handleCell) {
        const origin = handleCell.mapToItem(table, 0, 0)
        dragToken.x = origin.x
        dragToken.y = origin.y
        dragToken.width = handleCell.width
        dragToken.height = handleCell.height
    }

    // A drop is taken where the token's centre lies over a row: before it in
    // its upper half (the middle included), after it below the middle.
    // Only this table's own rows are dragged, so no other source is accepted.
    function dropDragToken() {
        const centre = dragToken.mapToItem(body.contentItem, dragToken.width / 2, dragToken.height / 2)
        const inList = dragToken.mapToItem(body, dragToken.width / 2, dragToken.height / 2)
        if (inList.y < 0 || inList.y >= body.height || centre.x < 0 || centre.x >= header.width)
            return
        const row = body.indexAt(centre.x, centre.y)
        if (row < 0)
            return
        const rowItem = body.itemAtIndex(row)
        rowsDropped(tableLayout.insertionIndex(row, centre.y - rowItem.y, rowItem.height))
    }

    function isDataColumn(column) {
        return !!column && !column.checkbox && !column.preview && !column.download
    }

    // The visible column under x (content coordinates of a row); -1 past the last.
    function columnAt(x) {
        let left = 0
        for (let i = 0; i < columnWidths.length; ++i) {
            left += columnWidths[i]
            if (x < left)
                return i
        }
        return -1
    }

    function fitWords(text, width) {
        return tableLayout.fitWords(text, rowFont, width)
    }

    function roleText(rowModel, role) {
        if (!rowModel || !role)
            return ""
        const value = rowModel[role]
        return value === undefined || value === null ? "" : String(value)
    }

    color: surface
    border.width: 1
    border.color: Theme.colors.border.normal

    NetTableLayout {
        id: tableLayout
    }

    // The invisible item a row drag moves, as large as the handle cell it
    // starts over; its centre is where the rows are dropped.
    Item {
        id: dragToken
        objectName: "dragToken"
        z: -1
    }

    Flickable {
        id: area
        objectName: "tableArea"
        x: 1
        y: 1
        width: Math.max(0, table.width - 2)
        height: Math.max(0, table.height - 2)
        clip: true
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: Math.max(width, header.width + table.verticalScrollExtent)
        contentHeight: height

        ScrollBar.horizontal: AppScrollBar {
            id: horizontalBar
            objectName: "horizontalBar"
            policy: table.horizontalBarShown ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Row {
            id: header
            objectName: "tableHeader"
            height: table.headerHeight

            Repeater {
                model: table.visibleColumns

                Rectangle {
                    id: heading
                    required property var modelData
                    required property int index
                    objectName: "heading" + index
                    width: table.columnWidth(index)
                    height: header.height
                    color: Theme.surfaceColor(Theme.colors.background.panel)

                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: Theme.separatorColor
                    }

                    Rectangle {
                        visible: heading.index < table.visibleColumns.length - 1
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        width: 1
                        color: Theme.separatorColor
                    }

                    Text {
                        objectName: "headingText"
                        visible: !heading.modelData.checkbox
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        text: heading.modelData.title !== undefined ? String(heading.modelData.title) : ""
                        textFormat: Text.PlainText
                        font: table.headerFont
                        color: Theme.colors.text.secondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }

                    Loader {
                        anchors.centerIn: parent
                        active: !!heading.modelData.checkbox
                        sourceComponent: selectAllBox
                    }
                }
            }
        }

        ListView {
            id: body
            objectName: "tableBody"
            y: header.height
            width: header.width
            height: Math.max(0, area.height - header.height - (table.horizontalBarShown ? horizontalBar.implicitHeight : 0))
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // Rows leaving the view are kept and rebound instead of made anew.
            reuseItems: true
            model: table.model

            ScrollBar.vertical: AppScrollBar {
                id: verticalBar
                objectName: "verticalBar"
                parent: area
                x: area.width - width
                y: header.height
                height: body.height
                policy: body.contentHeight > body.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            delegate: Item {
                id: row

                required property var model
                required property int index
                readonly property bool shownSelected: (table.reorderable || table.selecting) && !!model.selected
                readonly property bool downloaded: !!model.downloaded
                readonly property bool hovered: rowHover.hovered

                objectName: "row" + index
                width: header.width
                height: Math.max(Theme.controlMinHeight + 8, measure.implicitHeight + 16)

                Text {
                    id: measure
                    visible: false
                    width: Math.max(0, table.columnWidth(table.wrappingColumn) - 16)
                    text: table.wrappingColumn >= 0
                          ? table.fitWords(table.roleText(row.model, table.wrappingRole), width)
                          : ""
                    textFormat: Text.PlainText
                    font: table.rowFont
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }

                HoverHandler {
                    id: rowHover
                }

                TapHandler {
                    objectName: "rowTap"
                    enabled: table.interactive && !table.reorderable && !row.downloaded
                    gesturePolicy: TapHandler.DragThreshold
                    property bool pressedOnData: false
                    onPressedChanged: {
                        if (pressed)
                            pressedOnData = table.isDataColumn(table.visibleColumns[table.columnAt(point.position.x)])
                    }
                    onTapped: {
                        if (pressedOnData)
                            table.selectionChanged(table.roleText(row.model, "chartId"), !row.shownSelected)
                    }
                }

                Row {
                    Repeater {
                        model: table.visibleColumns

                        ResultCell {
                            required property var modelData
                            required property int index
                            owner: table
                            rowItem: row
                            column: modelData
                            columnIndex: index
                            width: table.columnWidth(index)
                            height: row.height
                        }
                    }
                }
            }
        }
    }

    Component {
        id: selectAllBox

        AppCheckBox {
            id: box
            objectName: "selectAllBox"
            tristate: true
            enabled: table.interactive && table.canSelectAll
            checkState: table.selectionState
            nextCheckState: function() { return table.selectionState === Qt.Checked ? Qt.Unchecked : Qt.Checked }
            Accessible.name: tipText
            readonly property string tipText: table.selectionState === Qt.Checked ? qsTrId("net.ui.clear_selection")
                                                                                 : qsTrId("net.select_all")
            onClicked: {
                const selected = checkState === Qt.Checked
                checkState = Qt.binding(() => table.selectionState)
                table.selectAllRequested(selected)
            }
            Component.onCompleted: if (enabled) forceActiveFocus(Qt.TabFocusReason)

            Tooltip {
                objectName: "selectAllTooltip"
                text: box.tipText
                visible: box.hovered
            }
        }
    }

    // One body cell: its background and bottom line, the text of a data cell
    // with its tooltip, the control of a check-box, preview or download cell,
    // and in a reorderable table the drag handle and the drop target.
    component ResultCell: Item {
        id: cell

        property Item owner
        property Item rowItem
        property var column
        property int columnIndex: 0
        readonly property var rowModel: rowItem ? rowItem.model : null
        readonly property int rowIndex: rowItem ? rowItem.index : -1
        readonly property bool dataCell: cell.owner.isDataColumn(column)
        readonly property string chartId: cell.owner.roleText(rowModel, "chartId")
        readonly property string itemState: cell.owner.roleText(rowModel, "itemState")

        objectName: "cell" + columnIndex

        Rectangle {
            objectName: "cellBackground"
            anchors.fill: parent
            color: cell.rowItem.shownSelected ? cell.owner.selectedSurface
                 : cell.rowItem.hovered ? cell.owner.hoverSurface : cell.owner.surface
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.separatorColor
        }

        Rectangle {
            objectName: "selectionBar"
            visible: cell.owner.reorderable && cell.rowItem.shownSelected && cell.columnIndex === 0
            width: 2
            height: parent.height
            color: Theme.colors.accent.primary
        }

        MouseArea {
            id: dragHandle
            objectName: "dragHandle"
            anchors.fill: parent
            enabled: cell.owner.reorderable && cell.owner.interactive && cell.columnIndex === 0
            visible: enabled
            cursorShape: Qt.OpenHandCursor
            // The list would take a vertical drag over as a flick.
            preventStealing: true
            drag.target: cell.owner.dragToken
            drag.smoothed: false
            onPressed: {
                cell.owner.placeDragToken(cell)
                cell.owner.rowDragStarted(cell.rowIndex)
            }
            onReleased: if (drag.active) cell.owner.dropDragToken()
        }

        Text {
            id: cellText
            objectName: "cellText"
            visible: cell.dataCell
            anchors.fill: parent
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            anchors.leftMargin: cell.column && cell.column.number ? 4 : 8
            anchors.rightMargin: cell.column && cell.column.number ? 4 : 8
            readonly property bool wraps: !!cell.column && !!cell.column.wrap
            readonly property string fullText: !cell.dataCell ? ""
                  : cell.column.role ? cell.owner.roleText(cell.rowModel, cell.column.role)
                  : String(cell.rowIndex + 1)
            // A wrapping cell breaks between words only; a word longer than the line is elided.
            text: wraps ? cell.owner.fitWords(fullText, width) : fullText
            textFormat: Text.PlainText
            font: cell.owner.rowFont
            color: cell.columnIndex === 0 ? Theme.colors.text.secondary : Theme.colors.text.primary
            wrapMode: wraps ? Text.WordWrap : Text.NoWrap
            maximumLineCount: 3
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: cell.column && cell.column.alignment !== undefined ? cell.column.alignment
                               : cell.columnIndex === 0 ? Text.AlignHCenter : Text.AlignLeft

            readonly property string tipRoleText: cell.column && cell.column.tooltipRole
                                                  ? cell.owner.roleText(cell.rowModel, cell.column.tooltipRole) : ""

            HoverHandler {
                id: textHover
            }

            TapHandler {
                objectName: "textTap"
                enabled: cell.owner.reorderable && cell.owner.interactive && cell.dataCell
                gesturePolicy: TapHandler.DragThreshold
                onTapped: cell.owner.rowActivated(cell.rowIndex)
            }

            Tooltip {
                objectName: "cellTooltip"
                delay: 0
                timeout: -1
                text: cellText.tipRoleText !== "" ? cellText.tipRoleText : cellText.fullText
                visible: cell.dataCell && textHover.hovered
                         && (cellText.truncated || cellText.text !== cellText.fullText
                             || !!(cell.column && cell.column.tooltipRole))
            }
        }

        Loader {
            anchors.centerIn: parent
            active: !!cell.column && (cell.column.checkbox ? !cell.rowItem.downloaded
                                                           : !!(cell.column.preview || cell.column.download))
            sourceComponent: !cell.column ? null
                             : cell.column.checkbox ? rowCheckBox
                             : cell.column.preview ? previewButton
                             : cell.rowItem.model.downloadInProgress ? downloadBusy : downloadButton
        }

        Component {
            id: rowCheckBox

            AppCheckBox {
                objectName: "rowCheckBox"
                checked: cell.rowItem.shownSelected
                enabled: cell.owner.interactive
                Accessible.name: qsTrId("net.select") + ", " + cell.owner.roleText(cell.rowModel, "title")
                onClicked: {
                    const selected = checked
                    checked = Qt.binding(() => cell.rowItem.shownSelected)
                    cell.owner.selectionChanged(cell.chartId, selected)
                }
            }
        }

        Component {
            id: previewButton

            IconButton {
                objectName: "previewButton"
                compact: true
                iconSource: "../icons/play.svg"
                tooltip: qsTrId("net.online_preview")
                enabled: cell.owner.interactive
                focusPolicy: Qt.TabFocus
                onClicked: cell.owner.previewRequested(cell.chartId)
            }
        }

        Component {
            id: downloadBusy

            BusyIndicator {
                objectName: "downloadBusy"
                width: Theme.compactControlHeight
                height: Theme.compactControlHeight
                padding: 0
                running: visible
                // The style draws its dots in the dark palette colour.
                palette.dark: Theme.colors.text.secondary
                Accessible.name: cell.itemState
            }
        }

        Component {
            id: downloadButton

            IconButton {
                objectName: "downloadButton"
                compact: true
                enabled: (cell.owner.interactive && !cell.owner.selecting) || cell.rowItem.downloaded
                focusPolicy: Qt.TabFocus
                // A failed row says so at a glance; the tip tells why.
                iconSource: cell.rowItem.downloaded ? "../icons/folder-open.svg"
                            : cell.rowModel && cell.rowModel.downloadFailed === true ? "../icons/important.svg"
                            : "../icons/download.svg"
                tooltip: cell.rowItem.downloaded ? qsTrId("action.open_folder")
                         : (cell.itemState === "" || cell.itemState === qsTrId("net.pending_download"))
                           ? qsTrId("net.ui.download_one")
                           : qsTrId("net.ui.download_one") + "\n" + cell.itemState
                onClicked: cell.owner.downloadRequested(cell.chartId)
            }
        }
    }

}
