import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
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
    readonly property string openText: qsTrId("action.open")
    readonly property int songCount: library.songCount
    readonly property int resultCount: library.results.count
    readonly property font badgeFont: Qt.font({ family: Theme.uiFont, pixelSize: Theme.compactFontSize,
                                                weight: Font.Medium })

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
        songMenu.openFrom(root, point.x, point.y)
    }

    // A badge's accessible name.
    function openDifficultyName(difficultyId) {
        const name = difficultyId >= 1 && difficultyId <= difficultyOptions.length
            ? difficultyOptions[difficultyId - 1] : qsTrId("library.difficulty." + difficultyId)
        return openText + " " + name
    }

    // The tight ink box of a text as a line in the given metrics' font shows it, elided at width.
    function shownInk(metrics, text, width) {
        void metrics.font // a binding calling this follows the font
        return metrics.tightBoundingRect(metrics.elidedText(text, Qt.ElideRight, width))
    }

    function openDirectoryPicker() {
        directoryPicker.openFolder(library.pickerDirectory(activeChartPath))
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

    // The row fonts, shared by every row and measured once here.
    FontMetrics {
        id: titleMetrics
        font: Qt.font({ family: Theme.uiFont, pixelSize: Theme.uiFontSize, weight: Font.DemiBold })
    }
    FontMetrics {
        id: artistMetrics
        font: Qt.font({ family: Theme.uiFont, pixelSize: Theme.secondaryFontSize })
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
                // Rows that leave (scrolled away or filtered out) serve the rows that come.
                reuseItems: true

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

                // Rows are reused for the songs every keystroke brings into view, so each
                // holds few items and bindings: the model's roles ready to show, no layouts,
                // the ink measures taken from the page's font metrics only where they align
                // the details, badges kept across songs and tool tips made on the first hover.
                delegate: NavRow {
                    id: songRow
                    objectName: "chartLibrarySongRow"

                    required property int index
                    required property url chart
                    required property string title
                    required property string artist
                    required property string variant
                    required property string pathKey
                    required property string coverKey
                    required property var difficultyIds
                    required property var badgeLabels
                    readonly property int difficultyCount: difficultyIds.length
                    // The badges made so far: a reused row keeps them for its next song and
                    // hides those beyond its difficulties, so only a longer list makes new ones.
                    property int badgeSlots: 0
                    readonly property bool currentChart: root.activeChartKey !== "" && root.activeChartKey === pathKey
                    readonly property bool coverShown: availableWidth >= 105
                    readonly property bool threeLines: coverShown && variant === "" && badgeFlow.implicitHeight <= 16
                    // The tight ink boxes of title and artist as shown, elided text included.
                    readonly property rect titleInk: threeLines ? root.shownInk(titleMetrics, title, details.width)
                                                                : Qt.rect(0, 0, 0, 0)
                    readonly property rect artistInk: threeLines ? root.shownInk(artistMetrics, artist, details.width)
                                                                 : Qt.rect(0, 0, 0, 0)
                    readonly property bool alignedToCover: threeLines && titleInk.height > 0
                        && titleInk.height + artistInk.height + 2 <= 32
                    readonly property bool elided: songName.truncated || artistName.truncated || variantName.truncated
                    readonly property color titleColor: !enabled ? Theme.colors.text.disabled
                        : (selected || highlighted || hovered || visualFocus) ? Theme.colors.text.active
                                                                              : Theme.colors.text.primary
                    property Tooltip tip: null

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
                    Component.onCompleted: badgeSlots = difficultyCount
                    onDifficultyCountChanged: badgeSlots = Math.max(badgeSlots, difficultyCount)
                    onHoveredChanged: {
                        if (hovered && !tip)
                            tip = songTip.createObject(songRow, { parent: songRow, row: songRow })
                    }

                    // Takes the right button's press itself: the row, an ItemDelegate,
                    // would report a right click as `clicked` and open the song.
                    MouseArea {
                        objectName: "songMenuArea"
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: function(mouse) { root.showSongMenu(songRow, mouse.x, mouse.y) }
                    }

                    // A row layout of the cover tile and the details, spacing 9, both centred.
                    contentItem: Item {
                        id: content
                        implicitHeight: Math.max(songRow.coverShown ? 48 : 0, details.height)

                        Rectangle {
                            objectName: "coverTile"
                            visible: songRow.coverShown
                            y: Math.round((content.height - 48) / 2)
                            width: 48
                            height: 48
                            color: Theme.colors.background.control
                            radius: Theme.compactControlRadius

                            IconImage {
                                x: 14
                                y: 14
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
                                width: 48
                                height: 48
                                visible: status === Image.Ready
                                asynchronous: true
                                fillMode: Image.PreserveAspectCrop
                                sourceSize: Qt.size(96, 96)
                                source: songRow.coverKey !== ""
                                        ? "image://chartlibrarycover/" + (Theme.compactControlRadius / 48) + "/"
                                          + songRow.coverKey
                                        : ""
                            }
                        }

                        // A column, spacing 1: title, artist, variant and the badges; the artist
                        // takes the spare height while the details are aligned to the cover.
                        Item {
                            id: details
                            objectName: "songDetails"

                            readonly property int lineHeight: Theme.uiFontSize
                            readonly property real artistHeight: songRow.alignedToCover ? 48 - (lineHeight + 3) - 17
                                                                                        : lineHeight
                            readonly property real badgeTop: lineHeight + 3 + artistHeight + 1
                                                             + (variantName.visible ? lineHeight + 1 : 0)

                            x: songRow.coverShown ? 57 : 0
                            y: Math.round((content.height - height) / 2)
                            width: Math.max(0, content.width - x)
                            height: songRow.alignedToCover ? 48 : badgeTop + badgeFlow.height

                            Text {
                                id: songName
                                objectName: "songName"
                                // Aligned: the ink's top on the tile's top edge.
                                y: songRow.alignedToCover ? -((height - contentHeight) / 2 + titleMetrics.ascent
                                                              + songRow.titleInk.y)
                                                          : 0
                                width: details.width
                                height: details.lineHeight + 2
                                text: songRow.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: songRow.titleColor
                                font: titleMetrics.font
                                verticalAlignment: Text.AlignVCenter
                            }

                            Text {
                                id: artistName
                                objectName: "artistName"
                                // Aligned: the ink's centre halfway between the title's ink and the badges.
                                y: songRow.alignedToCover && text !== ""
                                   ? (songRow.titleInk.height + (48 - 16)) / 2
                                     - ((height - contentHeight) / 2 + artistMetrics.ascent + songRow.artistInk.y
                                        + songRow.artistInk.height / 2)
                                   : details.lineHeight + 3
                                width: details.width
                                height: details.artistHeight
                                text: songRow.artist
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.colors.text.secondary
                                font: artistMetrics.font
                                verticalAlignment: Text.AlignVCenter
                            }

                            Text {
                                id: variantName
                                objectName: "variantName"
                                visible: songRow.variant !== ""
                                y: details.lineHeight + 3 + details.artistHeight + 1
                                width: details.width
                                height: details.lineHeight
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
                                y: details.badgeTop
                                width: details.width
                                height: Math.max(16, implicitHeight)
                                spacing: 4

                                Repeater {
                                    model: songRow.badgeSlots

                                    delegate: DifficultyBadge {
                                        required property int index
                                        readonly property bool used: index < songRow.difficultyCount
                                        objectName: "chartLibraryDifficultyBadge"
                                        visible: used
                                        // Each read guarded on its own list: a reused row takes its roles one by one.
                                        difficultyId: index < songRow.difficultyIds.length ? songRow.difficultyIds[index] : 0
                                        text: index < songRow.badgeLabels.length ? songRow.badgeLabels[index] : ""
                                        Accessible.name: root.openDifficultyName(difficultyId)
                                        onClicked: root.openSongAt(songRow.index, difficultyId)
                                    }
                                }

                                Repeater {
                                    model: songRow.difficultyCount === 0 ? 1 : 0

                                    delegate: CreateDifficultyBadge {
                                        objectName: "chartLibraryCreateDifficulty"
                                        Accessible.name: qsTrId("action.new")
                                        onClicked: root.openSongAt(songRow.index)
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

    // The face every badge shares: 30 by 16, tinted with its colour; its tool tip
    // is made on the first hover. The face and the label are plain children, not
    // the control's deferred background and content items: cheaper to make.
    component BadgeButton: AbstractButton {
        id: badge

        property color badgeColor: Theme.colors.text.secondary
        property string tipText
        property bool tipWanted: false
        property Tooltip tip: null
        // Held for the moment of a keyboard click, which shows the pressed face first.
        property bool flashing: false
        readonly property bool lively: hovered || down || flashing

        implicitWidth: 30
        implicitHeight: 16
        padding: 0
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        onHoveredChanged: {
            if (hovered && !tip)
                tip = badgeTip.createObject(badge, { parent: badge, badge: badge })
        }

        Rectangle {
            anchors.fill: parent
            radius: Theme.smallControlRadius
            color: Qt.rgba(badge.badgeColor.r, badge.badgeColor.g, badge.badgeColor.b,
                           Theme.darkTheme ? (badge.lively ? 0.48 : 0.28) : (badge.lively ? 0.35 : 0.18))
            border.width: badge.visualFocus || Theme.darkTheme ? Theme.controlBorderWidth : 0
            border.color: badge.visualFocus ? Theme.colors.accent.focus
                                            : Qt.rgba(badge.badgeColor.r, badge.badgeColor.g, badge.badgeColor.b, 0.75)
        }
    }

    component DifficultyBadge: BadgeButton {
        id: difficultyBadge

        property int difficultyId: 0

        badgeColor: Theme.difficultyColor(difficultyId)
        tipText: text
        tipWanted: badgeLabel.truncated
        // As wide as its level ("13+?"), up to a limit past which a long text
        // is cut and told in the tool tip.
        implicitWidth: Math.min(72, Math.max(30, Math.ceil(badgeLabel.implicitWidth)))

        Text {
            id: badgeLabel
            objectName: "badgeLabel"
            anchors.fill: parent
            leftPadding: 1
            rightPadding: 1
            text: difficultyBadge.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.colors.text.primary
            font: root.badgeFont
        }
    }

    // The badge of a song without difficulties. Return and Enter press it for a
    // moment, then click it.
    component CreateDifficultyBadge: BadgeButton {
        id: createBadge

        tipText: qsTrId("action.new")
        tipWanted: true

        function animateClick() {
            flashing = true
            clickFlash.restart()
        }

        Keys.onReturnPressed: animateClick()
        Keys.onEnterPressed: animateClick()

        Timer {
            id: clickFlash
            interval: 100
            onTriggered: {
                createBadge.flashing = false
                createBadge.clicked()
            }
        }

        IconImage {
            anchors.centerIn: parent
            width: 12
            height: 12
            sourceSize: Theme.iconSourceSize(12, 12)
            source: Qt.resolvedUrl("../icons/add.svg")
            color: Theme.colors.text.primary
        }
    }

    Component {
        id: songTip

        Tooltip {
            property Item row

            objectName: "chartLibrarySongTooltip"
            text: row ? [row.title, row.artist, row.variant].filter(function(part) { return part !== "" }).join("\n")
                      : ""
            visible: !!row && row.hovered && row.elided
        }
    }

    Component {
        id: badgeTip

        Tooltip {
            property Item badge

            text: badge ? badge.tipText : ""
            visible: !!badge && badge.hovered && badge.tipWanted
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

    // The program's own folder dialog: Open takes the folder it shows unless
    // the user selected one of its sub-folders.
    FileChooserDialog {
        id: directoryPicker
        objectName: "chartLibraryFolderDialog"
        title: qsTrId("library.choose_folder")
        folderMode: true
        onFolderChosen: function(folderUrl) {
            root.loaded = true
            root.selectedDifficulties = []
            library.setDirectory(folderUrl)
        }
    }
}
