import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Vorlane.UI
import "qrc:/intro/qml" as Intro

// A live preview of the banner card of one difficulty of the open chart,
// with a selector for the difficulty shown. It only reads the document.
ColumnLayout {
    id: cardColumn

    required property var documentSession
    property real preferredCardHeight: 260
    property int selectedDifficultyId: 0
    readonly property var difficulties: documentSession ? documentSession.difficulties : []
    readonly property var track: {
        if (!documentSession)
            return ({})
        documentSession.documentRevision // evaluated again on every new document state
        // Not before the page's own visibility is known: a hidden page reads no track.
        return completed && visible && selectedDifficultyId > 0
               ? documentSession.difficultyCardTrack(selectedDifficultyId) : ({})
    }
    property bool completed: false

    function syncSelection(reset) {
        const list = difficulties || []
        const preferred = reset ? (documentSession ? documentSession.currentDifficultyId : 0) : selectedDifficultyId
        for (let i = 0; i < list.length; ++i) {
            if (list[i].id === preferred) {
                selectedDifficultyId = preferred
                return
            }
        }
        selectedDifficultyId = list.length > 0 ? list[0].id : 0
    }

    spacing: Theme.settingsLabelSpacing

    Component.onCompleted: {
        syncSelection(true)
        completed = true
    }
    onDifficultiesChanged: syncSelection(false)

    Connections {
        target: cardColumn.documentSession
        function onDocumentReplaced() { cardColumn.syncSelection(true) }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.panelPadding

        Label {
            text: qsTrId("cover.difficulty_card")
            textFormat: Text.PlainText
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.uiFontSize
        }

        AppComboBox {
            id: selector
            objectName: "metadataCardDifficultySelector"
            compact: true
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            model: cardColumn.difficulties
            textRole: "name"
            valueRole: "id"
            enabled: count > 0
            Accessible.name: qsTrId("dialog.batch_export.difficulty")
            currentIndex: {
                const list = cardColumn.difficulties || []
                for (let i = 0; i < list.length; ++i) {
                    if (list[i].id === cardColumn.selectedDifficultyId)
                        return i
                }
                return -1
            }
            onActivated: cardColumn.selectedDifficultyId = currentValue
        }
    }

    Item {
        id: cardArea
        objectName: "metadataCardArea"

        readonly property var cardTemplate: cardColumn.documentSession ? cardColumn.documentSession.difficultyCardTemplate
                                                                       : ({})
        readonly property real cardAspectRatio: {
            const t = cardTemplate
            if (t && t.card && t.card.nativeWidth > 0 && t.card.nativeHeight > 0) {
                const tabY = t.layout && t.layout.mbaseTab && isFinite(t.layout.mbaseTab.y) ? t.layout.mbaseTab.y : 0
                return t.card.nativeWidth / (t.card.nativeHeight - Math.min(0, tabY))
            }
            return 420 / 690
        }

        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(cardColumn.preferredCardHeight, width / cardAspectRatio)

        Loader {
            id: cardLoader
            objectName: "metadataCardLoader"
            anchors.centerIn: parent
            height: parent.height
            width: parent.height * cardArea.cardAspectRatio
            active: cardColumn.visible && cardColumn.selectedDifficultyId > 0
            sourceComponent: Intro.DarovuBannerCard {
                objectName: "metadataDifficultyCard"
                externalTemplate: cardColumn.documentSession.difficultyCardTemplate
                fitToContent: true
                trackOverrides: cardColumn.track
                jacketImage: cardColumn.documentSession.metadataCoverSource
                cacheDynamicImages: false
            }
        }

        Label {
            objectName: "metadataNoCardLabel"
            anchors.fill: parent
            visible: cardColumn.selectedDifficultyId === 0
            text: qsTrId("metadata.no_difficulty_card")
            textFormat: Text.PlainText
            color: Theme.colors.text.secondary
            font.family: Theme.uiFont
            font.pixelSize: Theme.secondaryFontSize
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
        }
    }
}
