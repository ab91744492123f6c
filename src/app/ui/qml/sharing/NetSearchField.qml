import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The chart search box: a search button at the left, a clear button at the
// right and a suggestion popup under the field. It holds no data: the page
// hands in the current suggestions and answers the three signals. Suggestions
// are asked for 200 ms after the last edit; a blank text offers the search
// prefixes instead.
AppTextField {
    id: field

    required property var suggestions
    property bool suggestionsSuppressed: false
    property bool searchSubmitted: false
    property int suggestionIndex: -1
    readonly property var prefixRows: [
        { label: "id:", value: "id:", hint: qsTrId("net.ui.search_by_id"), prefix: true },
        { label: "hash:", value: "hash:", hint: qsTrId("net.ui.search_by_hash"), prefix: true },
        { label: "tag:", value: "tag:", hint: qsTrId("net.ui.tag"), prefix: true },
        { label: "uploader:", value: "uploader:", hint: qsTrId("net.ui.user_id"), prefix: true }
    ]
    readonly property bool hasTerm: text.trim() !== ""
    readonly property var suggestionRows: hasTerm ? (suggestions ? suggestions : []) : prefixRows
    readonly property bool windowActive: Window.active
    readonly property bool showSuggestions: visible && enabled && activeFocus && !inputMethodComposing
                                            && Window.window !== null && windowActive && !suggestionsSuppressed
                                            && suggestionRows.length > 0
    readonly property alias popup: suggestionPopup

    signal suggestionsRequested()
    signal suggestionsDismissed()
    signal searchRequested()

    function dismissSuggestions() {
        suggestionTimer.stop()
        suggestionsSuppressed = true
        suggestionIndex = -1
        suggestionsDismissed()
    }

    function refreshSuggestions() {
        if (searchSubmitted)
            return
        dismissSuggestions()
        suggestionsSuppressed = false
        if (activeFocus && windowActive && hasTerm && !inputMethodComposing)
            suggestionTimer.restart()
    }

    function suppressSuggestionsAfterSearch() {
        searchSubmitted = true
        dismissSuggestions()
    }

    function resumeSuggestions() {
        searchSubmitted = false
        refreshSuggestions()
    }

    function focusForSearch() {
        forceActiveFocus()
        resumeSuggestions()
    }

    function pick(row) {
        text = row.value !== undefined ? String(row.value) : ""
        cursorPosition = text.length
        if (row.prefix)
            refreshSuggestions()
        else
            searchRequested()
    }

    function moveSuggestion(step) {
        const count = suggestionRows.length
        if (inputMethodComposing || !suggestionPopup.active || count === 0)
            return false
        suggestionIndex = suggestionIndex < 0 ? (step > 0 ? 0 : count - 1)
                                              : (suggestionIndex + step + count) % count
        return true
    }

    function suggestionLabel(kind) {
        switch (kind) {
        case "title": return qsTrId("net.ui.song_title")
        case "artist": return qsTrId("net.ui.artist")
        case "designer": return qsTrId("net.designer")
        case "uploader": return qsTrId("net.ui.user_id")
        case "tag": return qsTrId("net.ui.tag")
        }
        return ""
    }

    function rowHint(row) {
        return row.hint !== undefined ? String(row.hint) : suggestionLabel(row.kind)
    }

    outlined: true
    placeholderText: qsTrId("net.ui.search_placeholder")
    Accessible.name: placeholderText
    leftPadding: searchButton.width + 2
    rightPadding: clearButton.visible ? clearButton.width : 10
    maximumLength: 512

    onActiveFocusChanged: activeFocus ? refreshSuggestions() : dismissSuggestions()
    onTextEdited: resumeSuggestions()
    onInputMethodComposingChanged: refreshSuggestions()
    onWindowActiveChanged: if (!windowActive) dismissSuggestions()
    onSuggestionsChanged: suggestionIndex = -1
    onAccepted: {
        if (suggestionPopup.active && suggestionIndex >= 0 && suggestionIndex < suggestionRows.length)
            pick(suggestionRows[suggestionIndex])
        else
            searchRequested()
    }

    Keys.onDownPressed: event => event.accepted = moveSuggestion(1)
    Keys.onUpPressed: event => event.accepted = moveSuggestion(-1)
    Keys.onEscapePressed: event => {
        event.accepted = suggestionPopup.active && !inputMethodComposing
        if (event.accepted)
            dismissSuggestions()
    }

    Timer {
        id: suggestionTimer
        objectName: "suggestionTimer"
        interval: 200
        repeat: false
        onTriggered: field.suggestionsRequested()
    }

    TapHandler {
        gesturePolicy: TapHandler.DragThreshold
        onTapped: eventPoint => {
            const x = eventPoint.position.x
            if (field.suggestionsSuppressed && x >= searchButton.width && x < field.width - field.rightPadding)
                field.resumeSuggestions()
        }
    }

    IconButton {
        id: searchButton
        objectName: "searchButton"
        compact: true
        x: 0
        anchors.verticalCenter: parent.verticalCenter
        focusPolicy: Qt.NoFocus
        iconSource: "../icons/search.svg"
        tooltip: qsTrId("net.ui.query")
        onClicked: field.hasTerm ? field.searchRequested() : field.focusForSearch()
    }

    IconButton {
        id: clearButton
        objectName: "clearButton"
        compact: true
        x: field.width - width
        anchors.verticalCenter: parent.verticalCenter
        visible: field.text !== ""
        focusPolicy: Qt.NoFocus
        iconSource: "../icons/close.svg"
        tooltip: qsTrId("net.ui.clear_search")
        onClicked: {
            field.clear()
            field.focusForSearch()
        }
    }

    AppDropdownPanel {
        id: suggestionPopup
        objectName: "suggestionPopup"
        parent: field
        placementAnchor: field
        width: field.width
        focus: false
        closePolicy: Popup.CloseOnPressOutsideParent
        visible: field.showSuggestions
        onAboutToHide: if (field.showSuggestions) field.dismissSuggestions()

        contentItem: Column {
            objectName: "suggestionColumn"
            Accessible.name: qsTrId("net.ui.search_suggestions")

            Repeater {
                model: field.suggestionRows

                ChromeRow {
                    id: suggestionRow
                    required property var modelData
                    required property int index
                    readonly property string labelText: modelData.label !== undefined ? String(modelData.label) : ""
                    readonly property string hintText: field.rowHint(modelData)

                    objectName: "suggestionRow" + index
                    width: parent ? parent.width : 0
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: false
                    stateColors: Theme.colors.popupState
                    highlighted: index === field.suggestionIndex
                    highlightFillsBounds: true
                    Accessible.name: labelText + ", " + hintText
                    onClicked: field.pick(modelData)

                    HoverHandler {
                        onHoveredChanged: if (hovered) field.suggestionIndex = suggestionRow.index
                        onPointChanged: if (hovered) field.suggestionIndex = suggestionRow.index
                    }

                    contentItem: Item {
                        implicitHeight: Math.max(labelItem.implicitHeight, hintItem.implicitHeight)

                        Text {
                            id: labelItem
                            objectName: "suggestionLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, parent.width - hintItem.implicitWidth - 8)
                            text: suggestionRow.labelText
                            textFormat: Text.PlainText
                            font: suggestionRow.labelFont
                            color: Theme.colors.text.primary
                            elide: Text.ElideRight
                        }

                        Text {
                            id: hintItem
                            objectName: "suggestionHint"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: suggestionRow.hintText
                            textFormat: Text.PlainText
                            font: suggestionRow.labelFont
                            color: Theme.colors.text.secondary
                        }
                    }
                }
            }
        }
    }
}
