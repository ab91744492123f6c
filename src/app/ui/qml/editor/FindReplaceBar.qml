import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The find and replace strip over the source text. It keeps the search
// parameters and hands them to the editing item before each operation; the
// item searches, selects and edits. Closed, it takes no height.
Rectangle {
    id: root

    required property var editor
    property bool open: false
    property string query: ""
    property string replacement: ""
    property bool caseSensitive: false
    property bool wholeWord: false

    implicitHeight: controls.height + 12
    height: open ? implicitHeight : 0
    visible: height > 0
    color: Theme.overlayColor(Theme.colors.background.panel, Theme.popupOpacity)

    function configureSearch() {
        editor.configureSearch(query, replacement, caseSensitive, wholeWord)
    }
    function find(backwards) {
        configureSearch()
        if (backwards)
            editor.findPrevious()
        else
            editor.findNext()
    }
    function replaceOne() {
        configureSearch()
        editor.replaceAndFind()
    }
    function replaceEverything() {
        configureSearch()
        editor.replaceAll()
    }
    function show() {
        open = true
        Qt.callLater(function() { queryField.forceActiveFocus() })
    }
    function dismiss() {
        open = false
        editor.forceActiveFocus()
    }

    Keys.onEscapePressed: function(event) {
        root.dismiss()
        event.accepted = true
    }

    Item {
        id: controls
        readonly property real gap: 6
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        height: actionArea.y + actionArea.height

        Item {
            id: searchArea
            readonly property real cw: caseSwitch.implicitWidth
            readonly property real ww: wholeWordSwitch.implicitWidth
            readonly property real fh: queryField.implicitHeight
            readonly property real wideWidth: 300 + cw + ww + 3 * controls.gap
            readonly property real pairedWidth: Math.max(300 + controls.gap, cw + ww + controls.gap)
            readonly property bool wide: width >= wideWidth
            readonly property bool paired: !wide && width >= pairedWidth
            readonly property real wideRowHeight: Math.max(fh, caseSwitch.implicitHeight, wholeWordSwitch.implicitHeight)
            readonly property real switchRowHeight: Math.max(caseSwitch.implicitHeight, wholeWordSwitch.implicitHeight)
            readonly property real fieldWidth: wide ? (width - cw - ww - 3 * controls.gap) / 2
                                                    : (paired ? (width - controls.gap) / 2 : width)
            x: 0
            y: 0
            width: controls.width
            height: wide ? wideRowHeight
                         : (paired ? fh + controls.gap + switchRowHeight
                                   : queryField.implicitHeight + replacementField.implicitHeight
                                     + caseSwitch.implicitHeight + wholeWordSwitch.implicitHeight + 3 * controls.gap)

            AppTextField {
                id: queryField
                objectName: "queryField"
                width: searchArea.fieldWidth
                x: 0
                y: searchArea.wide ? (searchArea.wideRowHeight - height) / 2 : 0
                placeholderText: qsTrId("metadata.find")
                text: root.query
                onTextEdited: root.query = text
                Keys.onReturnPressed: function(event) { root.find((event.modifiers & Qt.ShiftModifier) !== 0) }
            }
            AppTextField {
                id: replacementField
                objectName: "replacementField"
                width: searchArea.fieldWidth
                x: searchArea.wide || searchArea.paired ? queryField.x + queryField.width + controls.gap : 0
                y: searchArea.wide ? (searchArea.wideRowHeight - height) / 2
                                   : (searchArea.paired ? 0 : queryField.y + queryField.height + controls.gap)
                placeholderText: qsTrId("metadata.replace")
                text: root.replacement
                onTextEdited: root.replacement = text
                Keys.onReturnPressed: root.replaceOne()
            }
            AppSwitch {
                id: caseSwitch
                objectName: "caseSwitch"
                text: qsTrId("qml.match_case")
                checked: root.caseSensitive
                onToggled: root.caseSensitive = checked
                x: searchArea.wide ? replacementField.x + replacementField.width + controls.gap : 0
                y: searchArea.wide ? (searchArea.wideRowHeight - height) / 2
                   : (searchArea.paired ? queryField.height + controls.gap + (searchArea.switchRowHeight - height) / 2
                                        : replacementField.y + replacementField.height + controls.gap)
            }
            AppSwitch {
                id: wholeWordSwitch
                objectName: "wholeWordSwitch"
                text: qsTrId("qml.whole_words")
                checked: root.wholeWord
                onToggled: root.wholeWord = checked
                x: searchArea.wide ? caseSwitch.x + caseSwitch.width + controls.gap
                                   : (searchArea.paired ? searchArea.width - width : 0)
                y: searchArea.wide ? (searchArea.wideRowHeight - height) / 2
                   : (searchArea.paired ? queryField.height + controls.gap + (searchArea.switchRowHeight - height) / 2
                                        : caseSwitch.y + caseSwitch.height + controls.gap)
            }
        }

        Item {
            id: actionArea
            readonly property real firstButtonWidth: Math.max(previousButton.implicitWidth, nextButton.implicitWidth)
            readonly property real secondButtonWidth: Math.max(replaceButton.implicitWidth, replaceAllButton.implicitWidth)
            readonly property real actionButtonWidth: Math.max(firstButtonWidth, secondButtonWidth)
            readonly property real aw: actionButtonWidth
            readonly property real kw: closeButton.implicitWidth
            readonly property int mode: width >= 4 * aw + kw + 4 * controls.gap ? 0
                                      : (width >= 4 * aw + 3 * controls.gap ? 1
                                      : (width >= 2 * aw + controls.gap ? 2 : 3))
            x: 0
            y: searchArea.height + controls.gap
            width: controls.width
            height: closeButton.y + closeButton.height

            AppButton {
                id: previousButton
                objectName: "previousButton"
                text: qsTrId("qml.previous")
                width: actionArea.aw
                x: 0
                y: 0
                onClicked: root.find(true)
            }
            AppButton {
                id: nextButton
                objectName: "nextButton"
                text: qsTrId("qml.next")
                width: actionArea.aw
                x: actionArea.mode < 3 ? previousButton.x + previousButton.width + controls.gap : 0
                y: actionArea.mode < 3 ? 0 : previousButton.y + previousButton.height + controls.gap
                onClicked: root.find(false)
            }
            AppButton {
                id: replaceButton
                objectName: "replaceButton"
                emphasized: true
                text: qsTrId("metadata.replace")
                width: actionArea.aw
                x: actionArea.mode <= 1 ? nextButton.x + nextButton.width + controls.gap : 0
                y: actionArea.mode <= 1 ? nextButton.y : nextButton.y + nextButton.height + controls.gap
                onClicked: root.replaceOne()
            }
            AppButton {
                id: replaceAllButton
                objectName: "replaceAllButton"
                emphasized: true
                text: qsTrId("metadata.replace_all")
                width: actionArea.aw
                x: actionArea.mode <= 2 ? replaceButton.x + replaceButton.width + controls.gap : 0
                y: actionArea.mode <= 2 ? replaceButton.y : replaceButton.y + replaceButton.height + controls.gap
                onClicked: root.replaceEverything()
            }
            AppButton {
                id: closeButton
                objectName: "closeButton"
                text: qsTrId("action.close")
                x: actionArea.width - width
                y: actionArea.mode === 0 ? 0 : replaceAllButton.y + replaceAllButton.height + controls.gap
                onClicked: root.dismiss()
            }
        }
    }
}
