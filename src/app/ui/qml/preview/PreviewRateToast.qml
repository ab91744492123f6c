import QtQuick
import Vorlane.UI

// A short card with the new playback rate in percent whenever the rate
// changes, centred on the timeline's note viewport. The first rate it sees
// is recorded, not announced. It takes no input.
Item {
    id: toast

    required property var previewSession
    property rect noteViewportRect: Qt.rect(0, 0, width, height)
    property int holdMilliseconds: 900
    readonly property real rate: previewSession ? Number(previewSession.rate) : 1
    property int percent: 100
    property bool showing: false
    property bool armed: false
    readonly property alias card: card
    property var announcedSession: null

    // A new session is recorded, not announced, whichever of its two change
    // notifications (session, rate) arrives first.
    function takeSession() {
        if (previewSession !== announcedSession) {
            announcedSession = previewSession
            armed = false
        }
    }

    function announce() {
        takeSession()
        const next = Math.floor(rate * 100 + 0.5)
        if (!armed) {
            armed = true
            percent = next
            return
        }
        if (next === percent)
            return
        percent = next
        showing = true
        holdTimer.restart()
    }

    enabled: false

    onRateChanged: announce()
    onPreviewSessionChanged: takeSession()
    Component.onCompleted: {
        if (previewSession)
            announce()
    }

    Timer {
        id: holdTimer
        interval: toast.holdMilliseconds
        onTriggered: toast.showing = false
    }

    Item {
        id: card
        objectName: "rateToastCard"

        readonly property real noteViewportScale: Math.min(1,
            Math.max(0, toast.noteViewportRect.width - 16) / width,
            Math.max(0, toast.noteViewportRect.height - 16) / height)
        readonly property real panelScale: Math.min(1, Math.max(0, toast.width - 16) / width,
                                                    Math.max(0, toast.height - 16) / height)
        readonly property real halfWidth: width * scale / 2
        readonly property real halfHeight: height * scale / 2

        width: Math.max(196, texts.implicitWidth + 48)
        height: Math.max(96, texts.implicitHeight + 36)
        scale: Math.min(panelScale, Math.max(0.8, noteViewportScale))
        transformOrigin: Item.Center
        x: Math.max(8 + halfWidth, Math.min(toast.noteViewportRect.x + toast.noteViewportRect.width / 2,
                                            toast.width - 8 - halfWidth)) - width / 2
        y: Math.max(8 + halfHeight, Math.min(toast.noteViewportRect.y + toast.noteViewportRect.height / 2,
                                             toast.height - 8 - halfHeight)) - height / 2
        opacity: 0
        visible: opacity > 0 && scale > 0 && toast.noteViewportRect.width > 0 && toast.noteViewportRect.height > 0
        enabled: false

        states: State {
            name: "shown"
            when: toast.showing
            PropertyChanges { target: card; opacity: 1 }
        }
        transitions: [
            Transition {
                to: "shown"
                PropertyAction { property: "opacity" }
            },
            FadeTransition {
                from: "shown"
                appearing: false
                initialOpacity: card.opacity
            }
        ]

        FloatingCard {
            anchors.fill: parent
            cornerRadius: Theme.popupRadius
            tintColor: Theme.colors.background.elevated
            opacity: 0.75
        }

        Column {
            id: texts
            anchors.centerIn: parent
            anchors.alignWhenCentered: false
            spacing: 6

            Text {
                objectName: "rateToastTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.alignWhenCentered: false
                text: qsTrId("timeline.playback_speed")
                textFormat: Text.PlainText
                color: Theme.colors.text.primary
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize + 1
                font.weight: Font.DemiBold
            }

            Text {
                objectName: "rateToastPercent"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.alignWhenCentered: false
                text: toast.percent + "%"
                textFormat: Text.PlainText
                color: Theme.colors.text.heading
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize * 2
                font.bold: true
            }
        }
    }
}
