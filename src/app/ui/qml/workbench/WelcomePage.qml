import QtQuick
import QtQuick.Window
import Vorlane.UI

// The editor area while no chart is open: the product name, New and Open,
// and the recently opened charts. The page opens nothing itself.
Rectangle {
    id: page

    required property var documentSession
    property var recentDocuments: []

    signal newRequested()
    signal openRequested()
    signal openRecentRequested(string path)

    function refreshRecentDocuments() {
        recentDocuments = documentSession ? documentSession.recentDocuments() : []
    }

    color: Theme.surfaceColor(Theme.colors.background.panel)

    Component.onCompleted: refreshRecentDocuments()
    onVisibleChanged: if (visible) refreshRecentDocuments()

    Flickable {
        id: scroller
        objectName: "welcomeFlickable"
        anchors.fill: parent
        contentWidth: width
        contentHeight: welcomeColumn.height + 96
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: welcomeColumn
            objectName: "welcomeColumn"
            width: Math.min(620, Math.max(320, page.width - 64))
            x: (scroller.width - width) / 2
            y: 48
            spacing: 22

            Text {
                objectName: "welcomeTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: "Vorlane"
                color: Theme.colors.text.heading
                font.family: Theme.uiFont
                font.pixelSize: 36
                font.weight: Font.DemiBold
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10

                AppButton {
                    objectName: "welcomeNewButton"
                    emphasized: true
                    text: qsTrId("action.new")
                    onClicked: page.newRequested()
                }
                AppButton {
                    objectName: "welcomeOpenButton"
                    text: qsTrId("action.open")
                    onClicked: page.openRequested()
                }
            }

            Item {
                width: parent.width
                height: 10 + line.height

                Rectangle {
                    id: line
                    objectName: "welcomeSeparator"
                    y: 10
                    width: parent.width
                    height: 1 / Screen.devicePixelRatio
                    color: Theme.separatorColor
                }
            }

            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: qsTrId("cover.open_recent")
                color: Theme.colors.text.primary
                font.family: Theme.uiFont
                font.pixelSize: Theme.uiFontSize
                font.weight: Font.DemiBold
            }

            Column {
                objectName: "recentList"
                width: parent.width
                spacing: 4

                Text {
                    objectName: "noRecentDocuments"
                    visible: page.recentDocuments.length === 0
                    textFormat: Text.PlainText
                    text: qsTrId("qml.no_recent_documents")
                    color: Theme.colors.text.disabled
                    font.family: Theme.uiFont
                    font.pixelSize: Theme.secondaryFontSize
                }

                Repeater {
                    model: page.recentDocuments.slice(0, 8)

                    delegate: Item {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "recentRow" + index
                        width: parent ? parent.width : 0
                        height: 48

                        HoverChrome {
                            anchors.fill: parent
                            fillBounds: true
                            stateColors: Theme.colors.listState
                            hovered: rowArea.containsMouse
                            pressed: rowArea.pressed
                        }

                        Column {
                            anchors.left: parent.left
                            anchors.leftMargin: 12
                            anchors.right: parent.right
                            anchors.rightMargin: 52
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2

                            Text {
                                objectName: "recentLabel"
                                width: parent.width
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                text: String(row.modelData.label)
                                color: Theme.colors.text.primary
                                font.family: Theme.uiFont
                                font.pixelSize: Theme.uiFontSize
                            }
                            Text {
                                objectName: "recentPath"
                                width: parent.width
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                text: String(row.modelData.path)
                                color: Theme.colors.text.disabled
                                font.family: Theme.uiFont
                                font.pixelSize: Theme.secondaryFontSize
                            }
                        }

                        MouseArea {
                            id: rowArea
                            objectName: "recentRowArea"
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: page.openRecentRequested(String(row.modelData.path))
                        }

                        IconButton {
                            objectName: "recentRemoveButton"
                            z: 1
                            compact: true
                            anchors.right: parent.right
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            iconSource: Qt.resolvedUrl("../icons/remove.svg")
                            tooltip: qsTrId("metadata.delete")
                            onClicked: {
                                if (!page.documentSession)
                                    return
                                page.documentSession.removeRecentDocument(String(row.modelData.path))
                                page.refreshRecentDocuments()
                            }
                        }
                    }
                }
            }
        }
    }
}
