import QtQuick

// The banner card that introduces one difficulty: the jacket with the
// chart's texts. This plain form shows the jacket and the title, artist,
// difficulty and level of its track; the cover export gives it its
// template-driven drawing.
Item {
    id: card

    property var externalTemplate: ({})
    property bool fitToContent: false
    property var trackOverrides: ({})
    property url jacketImage
    property bool cacheDynamicImages: true

    readonly property var track: trackOverrides || ({})

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "#20242A"
        clip: true

        Image {
            id: jacket
            objectName: "bannerJacket"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 10
            height: width
            source: card.jacketImage
            cache: card.cacheDynamicImages
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: Math.max(1, Math.ceil(width))
        }

        Column {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: jacket.bottom
            anchors.margins: 10
            spacing: 4

            Text {
                objectName: "bannerTitle"
                width: parent.width
                text: String(card.track.title || "")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: "#FFFFFF"
                font.pixelSize: Math.max(8, card.height * 0.05)
                font.bold: true
            }

            Text {
                objectName: "bannerArtist"
                width: parent.width
                text: String(card.track.artist || "")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: "#C8CCD2"
                font.pixelSize: Math.max(7, card.height * 0.035)
            }

            Text {
                objectName: "bannerDifficulty"
                width: parent.width
                text: [String(card.track.difficulty || ""), String(card.track.level || "")]
                      .filter(part => part !== "").join(" ")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: "#FFFFFF"
                font.pixelSize: Math.max(7, card.height * 0.04)
            }
        }
    }
}
