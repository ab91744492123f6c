import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.UI

// The chart download page: a search over the sharing service, the results
// with their selection, previews and downloads into the output folder. A
// view over "net" only; the page keeps the typed texts and the options for
// as long as it lives, and every action goes to the view model.
Item {
    id: page

    required property var net
    readonly property bool working: !!net && net.working
    readonly property bool downloading: !!net && net.downloading
    readonly property int selectedCount: net ? net.selectedCount : 0
    readonly property int downloadableCount: net ? net.downloadableCount : 0
    readonly property int resultCount: net ? net.resultCount : 0
    readonly property bool batchSelecting: selectedCount > 0
    readonly property string activityText: !net ? ""
                                           : net.downloading ? net.progressText
                                           : net.busy ? qsTrId("net.ui.searching")
                                           : net.probing ? net.connectionText
                                           : net.previewing ? qsTrId("net.online_preview_loading")
                                           : net.statusText
    readonly property string errorText: net ? net.errorText : ""
    readonly property bool queryFailed: !!net && !!net.queryFailed
    // A failed search says why above the table, not in the status line.
    readonly property string statusErrorText: queryFailed ? "" : errorText
    readonly property bool hasQuery: searchField.text.trim() !== "" || uploader.text.trim() !== ""
                                     || tag.text.trim() !== "" || song.text.trim() !== ""
    readonly property string statusLineText: statusErrorText === "" ? activityText
                                             : downloading ? activityText + " \u00B7 " + statusErrorText
                                             : statusErrorText
    readonly property var sortEntries: [
        { label: qsTrId("net.ui.sort_title_asc"), value: "title_asc" },
        { label: qsTrId("net.ui.sort_title_desc"), value: "title_desc" },
        { label: qsTrId("net.ui.sort_level_desc"), value: "level_desc" },
        { label: qsTrId("net.ui.sort_level_asc"), value: "level_asc" },
        { label: qsTrId("net.sort_status_ascending"), value: "status_asc" },
        { label: qsTrId("net.sort_status_descending"), value: "status_desc" }
    ]
    readonly property var tableColumns: [
        { title: "#", width: 24, number: true },
        { title: qsTrId("net.select"), width: 44, checkbox: true },
        { title: qsTrId("net.title"), role: "title", minimum: 120, weight: 30 },
        { title: qsTrId("net.ui.artist"), role: "artist", minimum: 72, weight: 20, wrap: true },
        { title: qsTrId("net.designer"), role: "designer", minimum: 72, weight: 20, wrap: true },
        { title: qsTrId("qml.level"), role: "levels", width: 72, alignment: Text.AlignHCenter },
        { title: qsTrId("net.ui.download_one"), width: 48, download: true },
        { title: qsTrId("net.ui.preview_column"), width: 48, preview: true }
    ]

    // The texts as typed: trimming and length limits are the request checks'.
    function searchParameters() {
        return {
            search: searchField.text,
            uploader: uploader.text,
            tag: tag.text,
            title: song.text,
            caseSensitive: !fuzzy.checked
        }
    }

    function queryParameters() {
        const parameters = searchParameters()
        parameters.forceRefresh = refresh.checked
        parameters.sort = sorting.currentValue
        return parameters
    }

    function runQuery() {
        if (!net || net.working)
            return
        if (!hasQuery) {
            searchField.dismissSuggestions()
            return
        }
        searchField.suppressSuggestionsAfterSearch()
        filterPopup.close()
        if (batchSelecting)
            net.selectAll(false)
        net.query(queryParameters())
    }

    onVisibleChanged: {
        if (!visible) {
            filterPopup.close()
            searchField.dismissSuggestions()
        }
    }

    Keys.onEscapePressed: event => {
        event.accepted = batchSelecting && !working
        if (event.accepted)
            net.selectAll(false)
    }

    component FilterField: NetFormField {
        id: filterField

        readonly property alias text: filterInput.text
        readonly property alias input: filterInput

        signal submitted()

        AppTextField {
            id: filterInput
            outlined: true
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Accessible.name: filterField.label
            onAccepted: filterField.submitted()
        }
    }

    Connections {
        target: page.net
        ignoreUnknownSignals: true

        function onDownloadFinished(message, failed) {
            if (page.visible)
                toast.present(failed ? "error" : "information", message)
        }
    }

    AppToast {
        id: toast
        objectName: "downloadToast"
        parent: T.Overlay.overlay
        holdDuration: Theme.progressToastHoldDuration
    }

    Shortcut {
        sequence: "/"
        enabled: page.visible && !page.working && !filterPopup.visible
                 && !searchField.activeFocus && !outputField.activeFocus
        onActivated: {
            searchField.focusForSearch()
            searchField.selectAll()
        }
    }

    Flickable {
        id: scroller
        objectName: "pageFlickable"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height + 2 * Theme.dialogPadding
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: AppScrollBar {
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        ColumnLayout {
            id: body
            objectName: "pageBody"
            x: Theme.dialogPadding
            y: Theme.dialogPadding
            width: Math.max(0, page.width - 2 * Theme.dialogPadding)
            height: Math.max(page.height - 2 * Theme.dialogPadding, implicitHeight)
            spacing: 16

            PanelHeader {
                objectName: "pageHeader"
                Layout.fillWidth: true
                Layout.leftMargin: -10
                Layout.rightMargin: -10
                sidebarTitle: true
                title: qsTrId("net.ui.download_page")
            }

            RowLayout {
                objectName: "searchRow"
                Layout.fillWidth: true
                spacing: 8
                enabled: !page.working

                NetSearchField {
                    id: searchField
                    objectName: "searchField"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    suggestions: page.net ? page.net.suggestions : []
                    onSuggestionsRequested: if (page.net) page.net.requestSuggestions(page.searchParameters())
                    onSuggestionsDismissed: if (page.net) page.net.clearSuggestions()
                    onSearchRequested: page.runQuery()
                }

                NetPageButton {
                    id: filterButton
                    objectName: "filterButton"
                    text: qsTrId("net.ui.query_options")
                    iconSource: "../icons/chevron-down.svg"
                    selected: filterPopup.visible
                    onClicked: {
                        if (filterPopup.active) {
                            filterPopup.close()
                        } else {
                            searchField.dismissSuggestions()
                            filterPopup.open()
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 8

                Caption {
                    objectName: "resultCount"
                    Layout.fillWidth: true
                    // Nothing was counted when the search failed: why it failed takes its place.
                    visible: !page.queryFailed
                    text: qsTrId("net.ui.results").arg(page.resultCount)
                }

                // Why the last search failed, with a way to try again, above the rows
                // of the search before, which stay until a search succeeds.
                RowLayout {
                    objectName: "queryFailure"
                    Layout.fillWidth: true
                    visible: page.queryFailed
                    spacing: 10

                    Caption {
                        objectName: "queryFailureText"
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        color: Theme.colors.danger.primary
                        text: page.errorText
                    }

                    NetPageButton {
                        objectName: "queryRetryButton"
                        visible: !!page.net && !!page.net.queryRetryable
                        enabled: !page.working && page.hasQuery
                        text: qsTrId("net.ui.retry")
                        onClicked: page.runQuery()
                    }
                }

                NetResultTable {
                    id: table
                    objectName: "resultTable"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: 150
                    model: page.net
                    columns: page.tableColumns
                    interactive: !page.working
                    selecting: page.batchSelecting
                    canSelectAll: page.downloadableCount > 0
                    selectionState: page.selectedCount === 0 ? Qt.Unchecked
                                  : page.selectedCount === page.downloadableCount ? Qt.Checked
                                  : Qt.PartiallyChecked
                    onSelectionChanged: (chartId, selected) => page.net.setSelected(chartId, selected)
                    onSelectAllRequested: selected => page.net.selectAll(selected)
                    onPreviewRequested: chartId => page.net.preview(chartId, pv.checked)
                    onDownloadRequested: chartId => page.net.activateDownload(chartId, pv.checked, zip.checked)

                    // How to search before the first search, that one is running, or
                    // that nothing matched after one.
                    Caption {
                        objectName: "queryHint"
                        anchors.centerIn: parent
                        width: Math.max(0, parent.width - 48)
                        visible: page.resultCount === 0 && !page.queryFailed
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: page.net && page.net.busy ? qsTrId("net.ui.searching_service")
                              : page.net && page.net.searched ? qsTrId("net.ui.no_match")
                              : qsTrId("net.ui.query_hint")
                    }
                }
            }

            ColumnLayout {
                objectName: "pageFooter"
                Layout.fillWidth: true
                spacing: 10

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.separatorColor
                }

                NetFormField {
                    objectName: "outputField"
                    label: qsTrId("net.output_directory")
                    enabled: !page.working

                    AppTextField {
                        id: outputField
                        objectName: "outputInput"
                        outlined: true
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        text: page.net ? page.net.outputDirectory : ""
                        Accessible.name: qsTrId("net.output_directory")
                        onEditingFinished: {
                            if (page.net)
                                page.net.outputDirectory = text
                            text = Qt.binding(() => page.net ? page.net.outputDirectory : "")
                        }
                    }

                    NetPageButton {
                        objectName: "browseButton"
                        text: qsTrId("net.ui.browse")
                        onClicked: page.net.browseOutputDirectory()
                    }
                }

                Caption {
                    objectName: "outputMissingNote"
                    Layout.fillWidth: true
                    visible: !!page.net && !!page.net.outputDirectoryMissing
                    wrapMode: Text.WordWrap
                    text: qsTrId("net.ui.download_folder_made_at_first")
                }

                Flow {
                    objectName: "downloadOptions"
                    Layout.fillWidth: true
                    spacing: 16
                    enabled: !page.working

                    AppCheckBox {
                        id: pv
                        objectName: "pvBox"
                        text: qsTrId("net.download_pv")
                        checked: true
                    }

                    AppCheckBox {
                        id: zip
                        objectName: "zipBox"
                        text: qsTrId("net.ui.create_zip")
                    }
                }

                RowLayout {
                    objectName: "statusRow"
                    Layout.fillWidth: true
                    spacing: 8

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        spacing: 4

                        Caption {
                            id: statusLine
                            objectName: "statusLine"
                            Layout.fillWidth: true
                            visible: text !== ""
                            wrapMode: Text.WordWrap
                            text: page.statusLineText
                            color: page.statusErrorText !== "" ? Theme.colors.danger.primary : Theme.colors.text.secondary
                        }

                        RowLayout {
                            objectName: "progressRow"
                            Layout.fillWidth: true
                            visible: page.downloading
                            spacing: 0

                            AppProgressBar {
                                id: progressBar
                                objectName: "progressBar"
                                readonly property bool paused: !!page.net && page.net.paused
                                Layout.preferredWidth: Theme.progressToastWidth * 0.65
                                Layout.maximumWidth: Theme.progressToastWidth * 0.65
                                Layout.preferredHeight: Theme.progressToastBarHeight
                                surfaceColor: Theme.colors.background.surface
                                muted: paused
                                from: 0
                                to: 1
                                value: page.net ? Math.max(0, page.net.progress) : 0
                                indeterminate: !paused && !!page.net && page.net.progress < 0
                                Accessible.name: qsTrId("net.ui.file_progress")
                            }

                            Item {
                                Layout.fillWidth: true
                            }
                        }
                    }

                    NetPageButton {
                        objectName: "resumeButton"
                        visible: !!page.net && page.net.paused
                        text: qsTrId("net.ui.resume")
                        onClicked: page.net.resumeDownload()
                    }

                    NetPageButton {
                        objectName: "cancelTaskButton"
                        visible: page.working
                        text: qsTrId("net.ui.cancel_task")
                        onClicked: page.net.cancelTask()
                    }

                    NetPageButton {
                        objectName: "cancelSelectionButton"
                        visible: page.batchSelecting && !page.working
                        text: qsTrId("action.cancel")
                        onClicked: page.net.selectAll(false)
                    }

                    NetPageButton {
                        objectName: "downloadButton"
                        visible: !page.working
                        emphasized: true
                        enabled: page.batchSelecting
                        iconSource: "../icons/download.svg"
                        text: page.batchSelecting ? qsTrId("net.ui.download_selection_count").arg(page.selectedCount)
                                                  : qsTrId("net.ui.download_one")
                        onClicked: page.net.downloadSelected(pv.checked, zip.checked)
                    }
                }
            }
        }
    }

    AppStickyPopup {
        id: filterPopup
        objectName: "filterPopup"
        parent: filterButton
        anchorItem: filterButton
        width: Math.min(336, Math.max(0, page.width - 2 * Theme.dialogPadding))
        padding: 12
        margins: Theme.menuPadding
        onOpened: uploader.input.forceActiveFocus()

        contentItem: ColumnLayout {
            objectName: "filterContent"
            spacing: 8
            enabled: !page.working

            FilterField {
                id: uploader
                objectName: "uploaderField"
                label: qsTrId("net.ui.user_id")
                onSubmitted: page.runQuery()
            }

            FilterField {
                id: tag
                objectName: "tagField"
                label: qsTrId("net.ui.tag")
                onSubmitted: page.runQuery()
            }

            FilterField {
                id: song
                objectName: "songField"
                label: qsTrId("net.ui.song_title")
                onSubmitted: page.runQuery()
            }

            NetFormField {
                label: qsTrId("net.ui.sort")

                AppComboBox {
                    id: sorting
                    objectName: "sortBox"
                    outlined: true
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    model: page.sortEntries
                    textRole: "label"
                    valueRole: "value"
                    Accessible.name: qsTrId("net.ui.sort")
                    onActivated: index => page.net.setSort(page.sortEntries[index].value)
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8

                AppCheckBox {
                    id: fuzzy
                    objectName: "fuzzyBox"
                    text: qsTrId("net.ui.fuzzy")
                    checked: true
                }

                AppCheckBox {
                    id: refresh
                    objectName: "refreshBox"
                    text: qsTrId("net.ui.force_refresh")
                }
            }

            Caption {
                objectName: "connectionText"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: page.net && page.net.connectionText !== "" ? page.net.connectionText : qsTrId("net.ui.untested")
            }

            RowLayout {
                Layout.fillWidth: true

                NetPageButton {
                    objectName: "probeButton"
                    text: qsTrId("net.ui.probe")
                    onClicked: page.net.probe()
                }

                Item {
                    Layout.fillWidth: true
                }

                NetPageButton {
                    objectName: "querySubmitButton"
                    emphasized: true
                    enabled: page.hasQuery
                    text: qsTrId("net.ui.query")
                    onClicked: page.runQuery()
                }
            }
        }
    }
}
