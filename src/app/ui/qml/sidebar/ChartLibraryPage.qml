import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Dialogs
import QtQuick.Layouts
import Vorlane.UI

// The songs of the library folder: a row per chart folder with its cover,
// title, artist, a variant line for look-alikes and a badge per difficulty.
// The model searches and filters by difficulty, keeping its order, and the list
// binds to its results; opening a chart or its folder is the workbench's business.
Rectangle {
    id: root

    required property string activeChartPath
    property bool compact: false
    property bool efficientMode: false
    property bool nativeMaterialActive: false
    property bool loaded: false
    property var selectedDifficulties: []

    readonly property alias cornerSourceItem: heading
    readonly property bool hasDirectory: library.directory.toString() !== ""
    readonly property bool popupActive: directoryPicker.visible || difficultyMenu.active || songMenu.active
    readonly property real contentMargin: 10
    readonly property int toolbarButtonWidth: efficientMode ? Theme.chromeMinSize : Theme.controlHighlightHeight
    readonly property int toolbarIconSize: efficientMode ? 15 : 16
    readonly property var rowStateColors: nativeMaterialActive ? ink(0.07, 0.05, 0.11, 0.09, 0.13, 0.08)
                                        : compact ? Theme.colors.popupState : Theme.colors.listState
    readonly property var buttonStateColors: nativeMaterialActive ? ink(0.08, 0.06, 0.14, 0.11, 0.14, 0.10)
                                           : compact ? Theme.colors.popupState : Theme.colors.buttonState
    readonly property string activeChartKey: library.chartPathKey(activeChartPath)
    readonly property var difficultyOptions: [1, 2, 3, 4, 5, 6, 7].map(function(id) {
        return qsTrId("library.difficulty." + id)
    })
    readonly property int songCount: library.songCount
    readonly property int resultCount: library.results.count

    signal chartRequested(url chart, int preferredDifficultyId)
    signal chartFolderRequested(url chart)

    function ink(darkHover, lightHover, darkPressed, lightPressed, darkSelected, lightSelected) {
        const dark = Theme.darkTheme
        const tone = function(alpha) { return dark ? Qt.rgba(1, 1, 1, alpha) : Qt.rgba(0, 0, 0, alpha) }
        return { hover: tone(dark ? darkHover : lightHover), pressed: tone(dark ? darkPressed : lightPressed),
                 selected: tone(dark ? darkSelected : lightSelected) }
    }

    function setDifficultySelected(difficultyId, selected) {
        const without = selectedDifficulties.filter(function(id) { return id !== difficultyId })
        selectedDifficulties = selected ? selectedDifficulties.concat([difficultyId]) : without
    }

    function resetSongPosition() {
        viewport.songIndex = -1
        viewport.positionViewAtBeginning()
    }

    function focusSong(index) {
        if (index < 0 || index >= resultCount)
            return false
        viewport.songIndex = index
        viewport.positionViewAtIndex(index, ListView.Contain)
        viewport.forceActiveFocus()
        return true
    }

    function openSongAt(index, preferredDifficultyId) {
        const song = library.results.get(index)
        if (!song || song.chart === undefined)
            return
        viewport.songIndex = index
        let matching = 0
        const ids = song.difficulties || []
        for (let i = 0; i < ids.length && matching === 0; ++i) {
            if (selectedDifficulties.indexOf(Number(ids[i].id)) >= 0)
                matching = Number(ids[i].id)
        }
        const preferred = preferredDifficultyId !== undefined && preferredDifficultyId > 0 ? preferredDifficultyId
                                                                                           : matching
        chartRequested(song.chart, preferred)
    }

    function openCurrentResult() {
        const count = resultCount
        const index = count === 0 ? 0 : Math.max(0, Math.min(viewport.songIndex, count - 1))
        openSongAt(index)
    }

    function showSongMenu(row, x, y) {
        const point = row.mapToItem(root, x, y)
        songMenu.chart = row.chart
        songMenu.popup(root, point.x, point.y)
    }

    function openDirectoryPicker() {
        const start = library.pickerDirectory(activeChartPath)
        if (start.toString() !== "")
            directoryPicker.currentFolder = start
        directoryPicker.open()
    }

    color: compact ? "transparent"
                   : efficientMode ? Theme.chromeSurfaceColor(Theme.colors.background.panel, Theme.nativeMaterialActive)
                                   : Theme.surfaceColor(Theme.colors.background.panel)
    clip: true

    onSelectedDifficultiesChanged: resetSongPosition()
    onVisibleChanged: {
        if (visible && !loaded && hasDirectory) {
            loaded = true
            library.refresh()
        }
    }
    Component.onCompleted: {
        if (visible && !loaded && hasDirectory) {
            loaded = true
            library.refresh()
        }
    }

    ChartLibraryModel {
        id: library
        searchText: search.text
        selectedDifficulties: root.selectedDifficulties
    }

    component LibraryIconButton: IconButton {
        width: root.toolbarButtonWidth
        implicitWidth: root.toolbarButtonWidth
        height: Theme.controlMinHeight
        implicitHeight: Theme.controlMinHeight
        Layout.preferredWidth: root.toolbarButtonWidth
        Layout.preferredHeight: Theme.controlMinHeight
        iconWidth: root.toolbarIconSize
        iconHeight: root.toolbarIconSize
        cornerRadius: Theme.controlRadius
        backgroundFillsWidth: true
        stateColors: root.buttonStateColors
    }

    PanelHeader {
        id: heading
        objectName: "chartLibraryHeader"
        width: parent.width
        height: visible ? implicitHeight : 0
        visible: !root.efficientMode
        title: qsTrId("library.title")
        sidebarTitle: true

        LibraryIconButton {
            objectName: "chartLibraryFolderButton"
            visible: !root.efficientMode && root.hasDirectory
            iconSource: Qt.resolvedUrl("../icons/folder-open.svg")
            tooltip: qsTrId("library.choose_folder")
            onClicked: root.openDirectoryPicker()
        }

        LibraryIconButton {
            objectName: "chartLibraryRefreshButton"
            visible: !root.efficientMode && root.hasDirectory
            enabled: !library.scanning && root.hasDirectory
            iconSource: Qt.resolvedUrl("../icons/refresh.svg")
            tooltip: qsTrId("library.refresh")
            onClicked: library.refresh()
        }
    }

    ColumnLayout {
        id: listColumn
        objectName: "chartLibraryListColumn"
        anchors.top: heading.bottom
        anchors.topMargin: root.efficientMode ? 2 : 4
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        spacing: 8

        RowLayout {
            objectName: "chartLibrarySearchRow"
            visible: root.hasDirectory
            Layout.fillWidth: true
            Layout.leftMargin: root.contentMargin
            Layout.rightMargin: root.contentMargin
            spacing: 6

            AppTextField {
                id: search
                objectName: "chartLibrarySearch"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                outlined: true
                leadingIcon: Qt.resolvedUrl("../icons/search.svg")
                placeholderText: qsTrId("library.search")
                Accessible.name: qsTrId("library.search")
                backgroundColor: !root.nativeMaterialActive ? Theme.colors.background.control
                                 : Theme.darkTheme ? Qt.rgba(1, 1, 1, 0.055) : Qt.rgba(0, 0, 0, 0.045)
                onTextChanged: root.resetSongPosition()
                onAccepted: root.openCurrentResult()
                Keys.onEscapePressed: search.focus = false
                Keys.onDownPressed: function(event) {
                    event.accepted = root.focusSong(Math.max(0, viewport.songIndex))
                }
            }

            Row {
                objectName: "chartLibraryActionGroup"
                visible: root.efficientMode || root.songCount > 0
                spacing: 2

                LibraryIconButton {
                    id: difficultyButton
                    objectName: "chartLibraryDifficultyFilter"
                    visible: root.songCount > 0
                    iconSource: Qt.resolvedUrl("../icons/filter.svg")
                    filledIconSource: Qt.resolvedUrl("../icons/filter-fill.svg")
                    tooltip: qsTrId("action.filter")
                    active: difficultyMenu.active || root.selectedDifficulties.length > 0
                    onClicked: {
                        if (difficultyMenu.active)
                            difficultyMenu.close()
                        else
                            difficultyMenu.openAt(difficultyButton)
                    }
                }

                LibraryIconButton {
                    objectName: "chartLibraryEfficientFolderButton"
                    visible: root.efficientMode
                    iconSource: Qt.resolvedUrl("../icons/folder-open.svg")
                    tooltip: qsTrId("library.choose_folder")
                    onClicked: root.openDirectoryPicker()
                }

                LibraryIconButton {
                    objectName: "chartLibraryEfficientRefreshButton"
                    visible: root.efficientMode
                    enabled: !library.scanning && root.hasDirectory
                    iconSource: Qt.resolvedUrl("../icons/refresh.svg")
                    tooltip: qsTrId("library.refresh")
                    onClicked: library.refresh()
                }
            }
        }

        Item {
            id: listArea
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: viewport
                objectName: "chartLibrarySongList"

                property int songIndex: -1

                anchors.fill: parent
                anchors.leftMargin: root.contentMargin
                anchors.rightMargin: root.contentMargin
                clip: true
                spacing: 4
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: false
                currentIndex: -1
                activeFocusOnTab: true
                model: library.results

                ScrollBar.vertical: songScrollBar

                Keys.onUpPressed: function(event) { event.accepted = root.focusSong(viewport.songIndex - 1) }
                Keys.onDownPressed: function(event) { event.accepted = root.focusSong(viewport.songIndex + 1) }
                Keys.onReturnPressed: root.openCurrentResult()
                Keys.onEnterPressed: root.openCurrentResult()
                Keys.onPressed: function(event) {
                    const menuKey = event.key === Qt.Key_Menu
                        || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)
                    if (!menuKey)
                        return
                    const row = viewport.itemAtIndex(viewport.songIndex)
                    if (row) {
                        root.showSongMenu(row, 0, row.height)
                        event.accepted = true
                    }
                }

                delegate: NavRow {
                    id: songRow
                    objectName: "chartLibrarySongRow"

                    required property var modelData
                    required property int index
                    readonly property url chart: modelData.chart
                    readonly property string title: String(modelData.title)
                    readonly property string artist: modelData.artist ? String(modelData.artist).trim() : ""
                    readonly property string variant: modelData.variant ? String(modelData.variant) : ""
                    readonly property var difficulties: modelData.difficulties || []
                    readonly property bool currentChart: root.activeChartKey !== ""
                                                         && root.activeChartKey === String(modelData.pathKey)
                    readonly property bool coverShown: availableWidth >= 105
                    readonly property bool threeLines: coverShown && variant === "" && badgeFlow.implicitHeight <= 16
                    readonly property bool alignedToCover: threeLines && titleInk.tightBoundingRect.height > 0
                        && titleInk.tightBoundingRect.height + artistInk.tightBoundingRect.height + 2 <= 32
                    readonly property color titleColor: !enabled ? Theme.colors.text.disabled
                        : (selected || highlighted || hovered || visualFocus) ? Theme.colors.text.active
                                                                              : Theme.colors.text.primary

                    width: ListView.view.width
                    implicitHeight: Math.max(60, content.implicitHeight + 12)
                    leftPadding: 6
                    rightPadding: 6
                    stateColors: root.rowStateColors
                    highlightFillsBounds: true
                    emphasizedText: true
                    text: title
                    selected: currentChart
                    highlighted: songRow.index === viewport.songIndex && viewport.activeFocus
                    Accessible.name: [title, artist, variant, currentChart ? qsTrId("library.current_editing") : ""]
                        .filter(function(part) { return part !== "" }).join(", ")
                    onClicked: root.openSongAt(songRow.index)

                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: function(point) {
                            root.showSongMenu(songRow, point.position.x, point.position.y)
                        }
                    }

                    Tooltip {
                        objectName: "chartLibrarySongTooltip"
                        text: [songRow.title, songRow.artist, songRow.variant]
                            .filter(function(part) { return part !== "" }).join("\n")
                        visible: songRow.hovered && (songName.truncated || artistName.truncated
                                                     || variantName.truncated)
                    }

                    // The tight ink boxes of title and artist as shown, elided text included.
                    TextMetrics {
                        id: titleShown
                        font: songName.font
                        text: songName.text
                        elide: Text.ElideRight
                        elideWidth: songName.width
                    }
                    TextMetrics { id: titleInk; font: songName.font; text: titleShown.elidedText }
                    TextMetrics {
                        id: artistShown
                        font: artistName.font
                        text: artistName.text
                        elide: Text.ElideRight
                        elideWidth: artistName.width
                    }
                    TextMetrics { id: artistInk; font: artistName.font; text: artistShown.elidedText }

                    contentItem: RowLayout {
                        id: content
                        spacing: 9

                        Rectangle {
                            objectName: "coverTile"
                            visible: songRow.coverShown
                            Layout.preferredWidth: 48
                            Layout.preferredHeight: 48
                            Layout.alignment: Qt.AlignVCenter
                            color: Theme.colors.background.control
                            radius: Theme.compactControlRadius

                            IconImage {
                                anchors.centerIn: parent
                                width: 20
                                height: 20
                                sourceSize: Theme.iconSourceSize(20, 20)
                                visible: cover.status !== Image.Ready
                                source: Qt.resolvedUrl("../icons/image.svg")
                                color: Theme.colors.text.secondary
                            }

                            Image {
                                id: cover
                                objectName: "coverImage"
                                anchors.fill: parent
                                visible: status === Image.Ready
                                asynchronous: true
                                fillMode: Image.PreserveAspectCrop
                                sourceSize: Qt.size(96, 96)
                                source: songRow.modelData.coverKey
                                        ? "image://chartlibrarycover/" + (Theme.compactControlRadius / 48) + "/"
                                          + songRow.modelData.coverKey
                                        : ""
                            }
                        }

                        Item {
                            objectName: "songDetails"
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            Layout.alignment: Qt.AlignVCenter
                            implicitHeight: songRow.alignedToCover ? 48 : details.implicitHeight
                            Layout.preferredHeight: implicitHeight

                            ColumnLayout {
                                id: details
                                width: parent.width
                                height: parent.height
                                spacing: 1

                                Text {
                                    id: songName
                                    objectName: "songName"
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: Theme.uiFontSize + 2
                                    text: songRow.title
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: songRow.titleColor
                                    font.family: Theme.uiFont
                                    font.pixelSize: Theme.uiFontSize
                                    font.weight: Font.DemiBold
                                    verticalAlignment: Text.AlignVCenter
                                    // Aligned: the ink's top on the tile's top edge.
                                    transform: Translate {
                                        y: songRow.alignedToCover
                                           ? -(songName.y + songName.inkTop) : 0
                                    }
                                    readonly property real inkTop: (height - contentHeight) / 2 + titleMetrics.ascent
                                                                   + titleInk.tightBoundingRect.y
                                    FontMetrics { id: titleMetrics; font: songName.font }
                                }

                                Text {
                                    id: artistName
                                    objectName: "artistName"
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: Theme.uiFontSize
                                    Layout.fillHeight: songRow.alignedToCover
                                    text: songRow.artist
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Theme.colors.text.secondary
                                    font.family: Theme.uiFont
                                    font.pixelSize: Theme.secondaryFontSize
                                    verticalAlignment: Text.AlignVCenter
                                    // Aligned: the ink's centre halfway between the title's ink and the badges.
                                    readonly property real inkCentre: (height - contentHeight) / 2
                                        + artistMetrics.ascent + artistInk.tightBoundingRect.y
                                        + artistInk.tightBoundingRect.height / 2
                                    transform: Translate {
                                        y: songRow.alignedToCover && artistName.text !== ""
                                           ? (titleInk.tightBoundingRect.height + (48 - 16))
                                             / 2 - (artistName.y + artistName.inkCentre)
                                           : 0
                                    }
                                    FontMetrics { id: artistMetrics; font: artistName.font }
                                }

                                Text {
                                    id: variantName
                                    objectName: "variantName"
                                    visible: songRow.variant !== ""
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: Theme.uiFontSize
                                    text: songRow.variant
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: songRow.selected || songRow.highlighted ? Theme.colors.text.primary
                                                                                   : Theme.colors.text.secondary
                                    font.family: Theme.uiFont
                                    font.pixelSize: Theme.uiFontSize - 1
                                    verticalAlignment: Text.AlignVCenter
                                }

                                Flow {
                                    id: badgeFlow
                                    objectName: "badgeFlow"
                                    Layout.fillWidth: true
                                    Layout.minimumHeight: 16
                                    Layout.preferredHeight: implicitHeight
                                    spacing: 4

                                    Repeater {
                                        model: songRow.difficulties

                                        delegate: DifficultyBadge {
                                            required property var modelData
                                            objectName: "chartLibraryDifficultyBadge"
                                            difficultyId: Number(modelData.id)
                                            text: String(modelData.level || "").trim() !== ""
                                                  ? String(modelData.level).trim() : String(modelData.shortName)
                                            Accessible.name: qsTrId("action.open") + " "
                                                             + qsTrId("library.difficulty." + difficultyId)
                                            onClicked: root.openSongAt(songRow.index, difficultyId)
                                        }
                                    }

                                    DifficultyBadge {
                                        objectName: "chartLibraryCreateDifficulty"
                                        visible: songRow.difficulties.length === 0
                                        createBadge: true
                                        Accessible.name: qsTrId("action.new")
                                        onClicked: root.openSongAt(songRow.index)
                                        Keys.onReturnPressed: root.openSongAt(songRow.index)
                                        Keys.onEnterPressed: root.openSongAt(songRow.index)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Along the list area's right edge, inside the list's right margin.
            AppScrollBar {
                id: songScrollBar
                objectName: "chartLibraryScrollBar"
                orientation: Qt.Vertical
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
            }

            Column {
                objectName: "chartLibraryEmptyState"
                anchors.centerIn: parent
                width: Math.max(0, listArea.width - 2 * root.contentMargin - 16)
                spacing: 10
                visible: viewport.count === 0

                Text {
                    objectName: "chartLibraryEmptyMessage"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    color: Theme.colors.text.secondary
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.uiFontSize
                    text: library.scanning ? qsTrId("library.scanning")
                        : library.directoryMissing ? qsTrId("library.missing_folder")
                        : !root.hasDirectory ? qsTrId("library.no_directory")
                        : qsTrId("library.empty")
                }

                AppButton {
                    objectName: "chartLibraryEmptyFolderButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: !library.scanning && (!root.hasDirectory || library.directoryMissing)
                    text: qsTrId("library.choose_folder")
                    onClicked: root.openDirectoryPicker()
                }
            }
        }

        Text {
            objectName: "chartLibraryResultCount"
            visible: root.songCount > 0
            Layout.fillWidth: true
            Layout.leftMargin: root.contentMargin
            Layout.rightMargin: root.contentMargin
            textFormat: Text.PlainText
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize - 1
            text: qsTrId("library.result_count").replace("%1", String(root.resultCount))
                                                .replace("%2", String(root.songCount))
        }
    }

    component DifficultyBadge: AbstractButton {
        id: badge

        property int difficultyId: 0
        property bool createBadge: false
        readonly property color badgeColor: createBadge ? Theme.colors.text.secondary
                                                        : Theme.difficultyColor(difficultyId)
        readonly property bool lively: hovered || down

        implicitWidth: 30
        implicitHeight: 16
        padding: 0
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus

        background: Rectangle {
            radius: Theme.smallControlRadius
            color: Qt.rgba(badge.badgeColor.r, badge.badgeColor.g, badge.badgeColor.b,
                           Theme.darkTheme ? (badge.lively ? 0.48 : 0.28) : (badge.lively ? 0.35 : 0.18))
            border.width: badge.visualFocus || Theme.darkTheme ? Theme.controlBorderWidth : 0
            border.color: badge.visualFocus ? Theme.colors.accent.focus
                                            : Qt.rgba(badge.badgeColor.r, badge.badgeColor.g, badge.badgeColor.b, 0.75)
        }

        contentItem: Item {
            Text {
                id: badgeLabel
                objectName: "badgeLabel"
                anchors.fill: parent
                leftPadding: 1
                rightPadding: 1
                visible: !badge.createBadge
                text: badge.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.colors.text.primary
                font.family: Theme.uiFont
                font.pixelSize: Theme.compactFontSize
                font.weight: Font.Medium
            }

            IconImage {
                anchors.centerIn: parent
                visible: badge.createBadge
                width: 12
                height: 12
                sourceSize: Theme.iconSourceSize(12, 12)
                source: Qt.resolvedUrl("../icons/add.svg")
                color: Theme.colors.text.primary
            }
        }

        Tooltip {
            text: badge.createBadge ? qsTrId("action.new") : badge.text
            visible: badge.hovered && (badge.createBadge || badgeLabel.truncated)
        }
    }

    AppStickyPopup {
        id: difficultyMenu
        objectName: "chartLibraryDifficultyMenu"
        minimumWidth: 180

        Column {
            id: difficultyOptionsColumn
            width: difficultyMenu.availableWidth

            Repeater {
                model: root.difficultyOptions

                delegate: AppMenuItem {
                    required property var modelData
                    required property int index
                    objectName: "chartLibraryDifficultyOption"
                    width: difficultyOptionsColumn.width
                    // Always shown: the height must not follow the popup's first hidden state.
                    height: implicitHeight
                    focusPolicy: Qt.StrongFocus
                    text: modelData
                    difficultyId: index + 1
                    checkable: true
                    checked: root.selectedDifficulties.indexOf(index + 1) >= 0
                    onToggled: root.setDifficultySelected(index + 1, checked)
                }
            }
        }
    }

    AppMenu {
        id: songMenu
        objectName: "chartLibrarySongMenu"
        hugContent: true

        property url chart

        AppMenuItem {
            objectName: "chartLibraryOpenFolder"
            text: qsTrId("action.open_folder")
            onTriggered: root.chartFolderRequested(songMenu.chart)
        }
    }

    FolderDialog {
        id: directoryPicker
        objectName: "chartLibraryFolderDialog"
        title: qsTrId("library.choose_folder")
        onAccepted: {
            root.loaded = true
            root.selectedDifficulties = []
            library.setDirectory(selectedFolder)
        }
    }
}
