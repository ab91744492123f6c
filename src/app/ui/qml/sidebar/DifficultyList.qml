import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The chart's difficulties, one row each with its swatch and label; the
// active editor's row unfolds its bookmarks. Adds a missing difficulty from a
// menu and removes the current one after a confirmation. Which groups are
// folded lives in the view state; the rest is bound to the document.
Column {
    id: root

    required property var viewState
    required property var documentSession
    required property var commands
    property bool overlayActive: false
    property bool flatNavigation: false
    property var rowStateColors: Theme.colors.listState
    readonly property bool sectionExpanded: true
    readonly property bool popupActive: (!!addMenuLoader.item && addMenuLoader.item.active)
                                        || (!!removalLoader.item && removalLoader.item.visible)

    readonly property var difficulties: documentSession && documentSession.difficulties
                                        ? documentSession.difficulties : []
    readonly property var availableDifficulties: documentSession && documentSession.availableDifficulties
                                                 ? documentSession.availableDifficulties : []
    readonly property int currentDifficultyId: documentSession ? Number(documentSession.currentDifficultyId) : 0
    readonly property real headerHeight: flatNavigation ? 36 : 30
    readonly property real bookmarkRowHeight: flatNavigation ? 32 : 26
    readonly property int textBoost: flatNavigation ? 1 : 0

    function addDifficulty(difficultyId) {
        if (commands && commands.addDifficulty(difficultyId) && viewState)
            viewState.openDifficultyEditor(difficultyId)
    }

    function openRemoval() {
        removalLoader.ensure().open()
    }

    // "%1, line %2" filled in one pass, so a title holding "%1" stays as typed.
    function bookmarkName(title, line) {
        return qsTrId("qml.1_line_2").replace(/%([12])/g, function(marker, n) {
            return n === "1" ? String(title) : String(line)
        })
    }

    width: parent ? parent.width : implicitWidth
    spacing: flatNavigation ? 2 : 0

    component FoldIndicator: Text {
        property bool expanded: false

        width: 10
        text: expanded ? "\u25BE" : "\u25B8"
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.uiFont
        font.pixelSize: Theme.secondaryFontSize
    }

    Item {
        id: header
        objectName: "difficultyListHeader"
        width: root.width
        height: root.headerHeight

        Item {
            id: sectionButton
            objectName: "difficultySectionButton"
            visible: !root.flatNavigation
            anchors.left: parent.left
            anchors.right: actions.left
            height: parent.height

            Text {
                objectName: "difficultySectionCaption"
                anchors.left: parent.left
                anchors.leftMargin: 8
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: qsTrId("dialog.batch_export.difficulty")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.colors.text.secondary
                font.family: Theme.uiFont
                font.pixelSize: Theme.secondaryFontSize
                font.bold: true
            }
        }

        Row {
            id: actions
            visible: !root.flatNavigation
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            IconButton {
                objectName: "addDifficultyButton"
                iconSource: Qt.resolvedUrl("../icons/add.svg")
                tooltip: qsTrId("sidebar.add_difficulty")
                enabled: root.availableDifficulties.length > 0
                onClicked: addMenuLoader.ensure().open()
            }

            IconButton {
                objectName: "removeDifficultyButton"
                iconSource: Qt.resolvedUrl("../icons/remove.svg")
                tooltip: qsTrId("qml.delete_current_difficulty")
                enabled: root.currentDifficultyId > 0
                onClicked: root.openRemoval()
            }
        }

        NavRow {
            id: addRow
            objectName: "addDifficultyRow"
            visible: root.flatNavigation
            anchors.left: parent.left
            anchors.right: flatRemove.left
            height: parent.height
            implicitHeight: root.headerHeight
            // The text begins with its own plus, which stands where the other rows have their icons.
            text: qsTrId("sidebar.add_difficulty")
            textLeftPadding: 8
            emphasizedText: true
            textPixelSize: Theme.uiFontSize + 1
            stateColors: root.rowStateColors
            enabled: root.availableDifficulties.length > 0
            onClicked: addMenuLoader.ensure().openFrom(addRow, 0, addRow.height)
        }

        IconButton {
            id: flatRemove
            objectName: "flatRemoveDifficultyButton"
            visible: root.flatNavigation
            width: visible ? implicitWidth : 0
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconSource: Qt.resolvedUrl("../icons/remove.svg")
            tooltip: qsTrId("qml.delete_current_difficulty")
            stateColors: root.rowStateColors
            enabled: root.currentDifficultyId > 0
            onClicked: root.openRemoval()
        }
    }

    Repeater {
        model: root.difficulties

        delegate: Column {
            id: difficultyGroup
            objectName: "difficultyGroup_" + difficultyId

            required property var modelData
            readonly property int difficultyId: Number(modelData.id)
            readonly property string label: String(modelData.label)
            readonly property bool activeEditor: !root.overlayActive && !!root.viewState
                && root.viewState.activeEditorKey === root.viewState.difficultyEditorKey(difficultyId)
            // The call's result cannot announce a change: the generation stands in for it.
            readonly property var bookmarks: {
                if (!root.documentSession)
                    return []
                root.documentSession.bookmarkGeneration
                return root.documentSession.bookmarksForDifficulty(difficultyId)
            }
            readonly property bool bookmarksExpanded: activeEditor && root.viewState.bookmarkGroupExpanded(difficultyId)
            readonly property bool foldsBookmarks: activeEditor && bookmarks.length > 0

            width: root.width
            spacing: root.flatNavigation ? 2 : 0

            Item {
                width: difficultyGroup.width
                height: root.headerHeight

                NavRow {
                    id: difficultyButton
                    objectName: "difficultyRow"
                    anchors.fill: parent
                    implicitHeight: root.headerHeight
                    stateColors: root.rowStateColors
                    emphasizedText: root.flatNavigation
                    textPixelSize: Theme.uiFontSize + root.textBoost
                    textLeftPadding: 38
                    text: difficultyGroup.label
                    selected: difficultyGroup.activeEditor
                    Accessible.name: difficultyGroup.label
                    onClicked: {
                        if (difficultyGroup.foldsBookmarks)
                            root.viewState.setBookmarkGroupExpanded(difficultyGroup.difficultyId,
                                                                    !difficultyGroup.bookmarksExpanded)
                        else if (root.viewState)
                            root.viewState.openDifficultyEditor(difficultyGroup.difficultyId)
                    }

                    FoldIndicator {
                        objectName: "foldIndicator"
                        x: 8
                        height: parent.height
                        visible: difficultyGroup.bookmarks.length > 0
                        expanded: difficultyGroup.bookmarksExpanded
                        color: difficultyGroup.activeEditor ? Theme.colors.text.active : Theme.colors.text.secondary
                    }

                    DifficultySwatch {
                        objectName: "difficultySwatch"
                        x: 22
                        anchors.verticalCenter: parent.verticalCenter
                        difficultyId: difficultyGroup.difficultyId
                    }

                    Tooltip {
                        objectName: "difficultyRowTooltip"
                        text: !difficultyGroup.foldsBookmarks ? difficultyGroup.label
                              : difficultyGroup.bookmarksExpanded ? qsTrId("qml.collapse_bookmarks")
                                                                  : qsTrId("qml.expand_bookmarks")
                        visible: difficultyButton.hovered
                    }
                }
            }

            Repeater {
                model: difficultyGroup.bookmarksExpanded ? difficultyGroup.bookmarks : []

                delegate: NavRow {
                    id: bookmarkRow
                    objectName: "bookmarkRow"

                    required property var modelData
                    readonly property int line: Number(modelData.line)
                    readonly property string title: String(modelData.title)

                    width: difficultyGroup.width
                    implicitHeight: root.bookmarkRowHeight
                    stateColors: root.rowStateColors
                    textLeftPadding: 38
                    text: title
                    Accessible.name: root.bookmarkName(title, line)
                    onClicked: {
                        root.viewState.openDifficultyEditor(difficultyGroup.difficultyId)
                        root.documentSession.navigateToBookmark(difficultyGroup.difficultyId, line)
                    }

                    contentItem: Item {
                        Rectangle {
                            id: lineBadge
                            objectName: "lineBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(18, lineNumber.implicitWidth + 10)
                            height: 16
                            radius: 4
                            color: Qt.rgba(Theme.colors.accent.primary.r, Theme.colors.accent.primary.g,
                                           Theme.colors.accent.primary.b, (Theme.darkTheme ? 56 : 32) / 255)

                            Text {
                                id: lineNumber
                                objectName: "lineNumber"
                                anchors.centerIn: parent
                                text: String(bookmarkRow.line)
                                textFormat: Text.PlainText
                                color: Theme.colors.text.primary
                                font.family: Theme.uiFont
                                font.pixelSize: Math.max(9, Theme.uiFontSize - 2) + root.textBoost
                            }
                        }

                        Text {
                            objectName: "bookmarkTitle"
                            x: lineBadge.width + 6
                            width: Math.max(0, parent.width - x)
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            text: bookmarkRow.title
                            textFormat: Text.PlainText
                            font.family: Theme.uiFont
                            font.pixelSize: Math.max(1, Theme.uiFontSize - 1) + root.textBoost
                            color: !bookmarkRow.enabled ? Theme.colors.text.disabled
                                                        : root.flatNavigation ? Theme.colors.text.primary
                                                                              : Theme.colors.text.secondary
                        }
                    }
                }
            }
        }
    }

    // The add menu and the removal question, made between frames once the
    // window has settled, or when first opened.
    DeferredLoader {
        id: addMenuLoader
        objectName: "addDifficultyMenuLoader"
        sourceComponent: AppMenu {
            id: addMenu
            objectName: "addDifficultyMenu"

            // Rows made by an instantiator and inserted in the list's order.
            Instantiator {
                id: addRows
                model: root.availableDifficulties
                onObjectAdded: (index, object) => addMenu.insertInstantiatedItem(addRows, index, object)
                onObjectRemoved: (index, object) => addMenu.removeItem(object)

                delegate: AppMenuItem {
                    required property var modelData
                    objectName: "addDifficultyItem_" + modelData.id
                    text: String(modelData.label)
                    difficultyId: Number(modelData.id)
                    // Closed first: the addition takes this row out of the menu,
                    // and with it the row's own closing of the menu.
                    onTriggered: {
                        const id = Number(modelData.id)
                        addMenuLoader.item.dismiss()
                        root.addDifficulty(id)
                    }
                }
            }
        }
    }

    DeferredLoader {
        id: removalLoader
        objectName: "removeDifficultyDialogLoader"
        sourceComponent: ChoiceDialog {
            objectName: "removeDifficultyDialog"
            title: qsTrId("qml.delete_current_difficulty")
            message: qsTrId("qml.the_current_difficulty_and_its_source_will_be_removed_from_the_d")
            choices: [
                { id: "cancel", label: qsTrId("action.cancel"), role: "reject" },
                { id: "remove", label: qsTrId("action.ok"), role: "accept" }
            ]
            dismissChoiceId: "cancel"
            onChosen: function(choiceId) {
                if (choiceId === "remove" && root.commands && root.documentSession)
                    root.commands.removeDifficulty(root.documentSession.currentDifficultyId)
            }
        }
    }
}
