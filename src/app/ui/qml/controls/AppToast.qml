import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Vorlane.UI

// A transient notice at the top centre of its parent: fully shown at once,
// held, then faded out. The progress form adds a bar, a percentage and an
// optional action, and stays until its owner takes it away.
Item {
    id: toast

    property string severity: "information"
    property string message: ""
    property bool progressVisible: false
    property real progressPercent: 0
    property bool progressIndeterminate: false
    property string actionText: ""
    property bool actionEnabled: true
    property int holdDuration: Theme.toastHoldDuration
    readonly property bool hasErrorIcon: severity === "error"
    readonly property real iconExtent: hasErrorIcon ? Theme.toastIconSize + Theme.toastContentSpacing : 0
    readonly property real availableWidth: parent ? Math.max(0, parent.width - 2 * Theme.toastHorizontalPadding) : 0
    readonly property string shownText: message.replace(/[\r\n\u2028\u2029]+/g, " ")

    signal actionTriggered()

    function present(nextSeverity, text, stayOpen) {
        holdTimer.stop()
        fade.stop()
        severity = nextSeverity
        message = text
        opacity = 1
        if (!stayOpen)
            holdTimer.restart()
    }

    function dismiss() {
        holdTimer.stop()
        fade.stop()
        opacity = 0
    }

    z: 10000
    opacity: 0
    visible: opacity > 0 && width > 0
    enabled: progressVisible
    activeFocusOnTab: false
    Accessible.role: progressVisible ? Accessible.Grouping : Accessible.StaticText
    Accessible.name: message

    readonly property real headerHeight: Math.max(Theme.progressToastActionHeight, label.implicitHeight)
    width: progressVisible ? Math.min(Theme.progressToastWidth, availableWidth)
                           : Math.min(label.implicitWidth + iconExtent + 2 * Theme.toastHorizontalPadding, availableWidth)
    height: progressVisible
            ? Math.max(Theme.progressToastHeight, headerHeight + percentLabel.implicitHeight
                       + 2 * Theme.toastVerticalPadding + 2 * Theme.toastContentSpacing + Theme.progressToastBarHeight)
            : Math.max(label.implicitHeight, hasErrorIcon ? Theme.toastIconSize : 0) + 2 * Theme.toastVerticalPadding
    x: parent ? (parent.width - width) / 2 : 0
    y: progressVisible ? Theme.progressToastTopMargin : Theme.toastTopMargin

    Timer {
        id: holdTimer
        interval: toast.holdDuration
        repeat: false
        onTriggered: fade.restart()
    }

    NumberAnimation {
        id: fade
        target: toast
        property: "opacity"
        to: 0
        duration: Theme.toastFadeDuration
        easing.type: Easing.InCubic
    }

    FloatingCard {
        objectName: "toastCard"
        anchors.fill: parent
        cornerRadius: Theme.toastRadius
        tintColor: Theme.colors.background.elevated
        opacity: Theme.toastSurfaceOpacity
    }

    Item {
        id: content
        x: Theme.toastHorizontalPadding
        y: Theme.toastVerticalPadding
        width: toast.width - 2 * Theme.toastHorizontalPadding
        height: toast.height - 2 * Theme.toastVerticalPadding

        Item {
            id: header
            y: toast.progressVisible ? -Theme.toastContentSpacing / 2 : 0
            width: parent.width
            height: toast.progressVisible ? toast.headerHeight : parent.height

            IconImage {
                objectName: "toastErrorIcon"
                visible: toast.hasErrorIcon
                width: Theme.toastIconSize
                height: Theme.toastIconSize
                anchors.verticalCenter: parent.verticalCenter
                source: "../icons/toast-error.svg"
                sourceSize: Theme.iconSourceSize(16, 16)
                color: Theme.colors.danger.primary
            }

            Text {
                id: label
                objectName: "toastText"
                x: toast.iconExtent
                width: parent.width - toast.iconExtent - (actionButton.visible ? actionButton.width + Theme.toastContentSpacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: toast.shownText
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.colors.text.primary
                font.family: Theme.uiFont
                font.pixelSize: toast.progressVisible ? Theme.uiFontSize : Theme.toastFontSize
            }

            AppButton {
                id: actionButton
                objectName: "toastActionButton"
                visible: toast.progressVisible && toast.actionText.length > 0
                enabled: toast.actionEnabled
                text: toast.actionText
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 8
                rightPadding: 8
                implicitWidth: Math.min(Math.max(Theme.progressToastActionMinWidth, contentItem.implicitWidth + 16),
                                        header.width)
                implicitHeight: Theme.progressToastActionHeight
                font.pixelSize: Theme.toastFontSize
                background: HoverChrome {
                    stateColors: Theme.colors.buttonState
                    hovered: actionButton.hovered
                    pressed: actionButton.pressed
                    focused: actionButton.visualFocus
                }
                onClicked: toast.actionTriggered()
            }
        }

        AppProgressBar {
            id: bar
            objectName: "toastProgressBar"
            visible: toast.progressVisible
            y: toast.headerHeight + Theme.toastContentSpacing / 2
            width: parent.width
            height: Theme.progressToastBarHeight
            surfaceColor: Theme.colors.background.elevated
            from: 0
            to: 100
            value: toast.progressPercent
            indeterminate: toast.progressIndeterminate
        }

        Text {
            id: percentLabel
            objectName: "toastPercent"
            visible: toast.progressVisible && !toast.progressIndeterminate
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            text: Math.floor(toast.progressPercent + 0.5) + "%"
            textFormat: Text.PlainText
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.toastFontSize
        }
    }
}
