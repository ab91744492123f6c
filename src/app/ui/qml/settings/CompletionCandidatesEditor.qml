import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.UI

// The collapsible "Custom candidates" section: a heading row and, while expanded,
// a panel with the duration and the division list side by side and a button that
// restores both after asking. The lists edit the preferences model's candidate
// models; the section finishes their editing whenever it collapses or hides, and
// passes their scroll requests on to the host's scroll view. The panel's lists
// are made the first time the section expands.
Item {
    id: editor

    required property var preferencesModel
    required property Flickable scrollViewport
    property bool expanded: false
    property bool panelMade: false

    readonly property Item durationList: panelContent.item ? panelContent.item.durationList : null
    readonly property Item divisionList: panelContent.item ? panelContent.item.divisionList : null

    signal ensureVisibleRequested(Item item, string alignment)
    signal scrollRequested(real distance)

    // Expands at once; the scroll to the group's list waits for the end of this
    // pass of the event loop and is dropped if the section hid or collapsed meanwhile.
    function openGroup(group) {
        expanded = true
        const target = group === "division" ? divisionList : durationList
        Qt.callLater(function() {
            if (!editor.visible || !editor.expanded)
                return
            editor.ensureContentLayout()
            editor.ensureVisibleRequested(target, "top")
        })
    }

    // Settles the rows' positions so the host can scroll to them.
    function ensureContentLayout() {
        if (panelContent.item)
            panelContent.item.ensureContentLayout()
    }

    function releaseInputFocus() {
        if (!panelContent.item)
            return
        durationList.releaseInputFocus()
        divisionList.releaseInputFocus()
    }

    function releaseInputFocusOutside(origin, position) {
        if (!panelContent.item)
            return
        durationList.releaseInputFocusOutside(origin, position)
        divisionList.releaseInputFocusOutside(origin, position)
    }

    implicitHeight: heading.height + (expanded ? panel.height : 0)
    clip: true

    onExpandedChanged: {
        if (expanded) {
            panelMade = true
            return
        }
        releaseInputFocus()
        if (preferencesModel)
            preferencesModel.finishCompletionEditing()
    }
    onVisibleChanged: {
        if (visible)
            return
        releaseInputFocus()
        expanded = false
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton | Qt.RightButton | Qt.MiddleButton
        gesturePolicy: TapHandler.DragThreshold
        onPressedChanged: if (pressed) editor.releaseInputFocusOutside(editor, point.position)
    }

    ChromeRow {
        id: heading
        objectName: "completionCustomizeToggle"

        readonly property real titleMaximumWidth: Math.max(0, availableWidth - Theme.compactControlHeight - 16
                                                              - 3 * Theme.settingsRowSpacing)

        width: editor.width
        height: Theme.controlMinHeight + 10
        leftPadding: 0
        rightPadding: 6
        highlightFillsBounds: true
        text: qsTrId("preferences.completion.customize")
        checkable: true
        checked: editor.expanded
        onClicked: {
            editor.expanded = !editor.expanded
            checked = Qt.binding(function() { return editor.expanded })
        }

        // Positioned by hand rather than by a row layout: the section is made on a
        // page that is hidden at first, where a layout can keep stale sizes.
        contentItem: Item {
            Text {
                id: headingTitle
                objectName: "completionCustomizeTitle"
                width: Math.min(implicitWidth, heading.titleMaximumWidth)
                height: parent.height
                text: heading.text
                textFormat: Text.PlainText
                font: heading.labelFont
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                color: heading.hovered || heading.visualFocus ? Theme.colors.text.active
                                                              : Theme.colors.text.secondary
            }

            IconButton {
                id: helpButton
                objectName: "completionCustomizeHelp"
                x: headingTitle.width + Theme.settingsRowSpacing
                anchors.verticalCenter: parent.verticalCenter
                width: Theme.compactControlHeight
                height: Theme.compactControlHeight
                compact: true
                iconWidth: 16
                iconHeight: 16
                iconSource: Qt.resolvedUrl("../icons/question-circle.svg")
                focusPolicy: Qt.TabFocus
                Accessible.name: heading.text
                Accessible.description: qsTrId("preferences.completion.help")

                Tooltip {
                    objectName: "completionHelpTooltip"
                    text: qsTrId("preferences.completion.help")
                    timeout: -1
                    visible: helpButton.hovered || helpButton.activeFocus
                }
            }

            IconImage {
                objectName: "completionCustomizeChevron"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                source: editor.expanded ? Qt.resolvedUrl("../icons/chevron-down.svg")
                                        : Qt.resolvedUrl("../icons/chevron-right.svg")
                sourceSize: Theme.iconSourceSize(16, 16)
                color: Theme.colors.text.secondary
            }
        }
    }

    Rectangle {
        id: panel
        objectName: "completionCustomizePanel"
        y: heading.height
        width: editor.width
        height: panelContent.height + 24
        visible: editor.expanded
        enabled: editor.expanded
        radius: Theme.controlRadius
        color: Theme.surfaceColor(Theme.colors.background.surface)
        border.width: Theme.controlBorderWidth
        border.color: Theme.colors.border.normal

        Loader {
            id: panelContent
            x: 12
            y: 12
            active: editor.panelMade
            sourceComponent: Column {
                id: panelColumn

                readonly property alias durationList: durationList
                readonly property alias divisionList: divisionList

                // Settles the rows' positions so the host can scroll to them.
                function ensureContentLayout() {
                    durationList.ensureContentLayout()
                    divisionList.ensureContentLayout()
                    groupRow.ensurePolished()
                    panelColumn.ensurePolished()
                }

                width: Math.max(0, panel.width - 24)
                spacing: 12

                Row {
                    id: groupRow
                    readonly property real listWidth: Math.max(0, (width - spacing) / 2)
                    width: panelColumn.width
                    spacing: 20

                    CompletionCandidateList {
                        id: durationList
                        objectName: "completionDurationList"
                        width: groupRow.listWidth
                        candidateModel: editor.preferencesModel ? editor.preferencesModel.completionDurations : null
                        title: qsTrId("preferences.completion.duration")
                        inputHint: qsTrId("preferences.completion.duration_hint")
                        scrollViewport: editor.scrollViewport
                        onEnsureVisibleRequested: item => editor.ensureVisibleRequested(item, "contain")
                        onScrollRequested: distance => editor.scrollRequested(distance)
                    }

                    CompletionCandidateList {
                        id: divisionList
                        objectName: "completionDivisionList"
                        width: groupRow.listWidth
                        candidateModel: editor.preferencesModel ? editor.preferencesModel.completionDivisions : null
                        title: qsTrId("preferences.completion.division")
                        inputHint: qsTrId("preferences.completion.division_hint")
                        scrollViewport: editor.scrollViewport
                        onEnsureVisibleRequested: item => editor.ensureVisibleRequested(item, "contain")
                        onScrollRequested: distance => editor.scrollRequested(distance)
                    }
                }

                AppButton {
                    id: resetButton
                    objectName: "completionResetButton"
                    x: panelColumn.width - width
                    text: qsTrId("preferences.completion.reset")
                    Accessible.description: qsTrId("preferences.completion.reset_hint")
                    onClicked: resetQuestion.open()

                    Tooltip {
                        text: qsTrId("preferences.completion.reset_hint")
                        visible: resetButton.hovered
                    }
                }

                ChoiceDialog {
                    id: resetQuestion
                    objectName: "completionResetQuestion"
                    title: qsTrId("preferences.completion.reset_question")
                    dismissChoiceId: "cancel"
                    choices: [
                        { id: "cancel", label: qsTrId("action.cancel"), role: "reject" },
                        { id: "reset", label: qsTrId("preferences.completion.reset"), role: "accept" }
                    ]
                    onChosen: function(choiceId) {
                        if (choiceId === "reset" && editor.preferencesModel)
                            editor.preferencesModel.resetCompletionCandidates()
                    }
                }
            }
        }
    }
}
