import QtQuick

// The strip of open editors over the editor pane.
Item {
    id: root

    required property var viewState
    required property var documentSession
    required property var commands
    required property var pages
    property bool animationsReady: false

    implicitHeight: 34

    function requestCloseTab(key) {
        if (!viewState)
            return
        if (String(key).indexOf("difficulty:") === 0 && documentSession)
            documentSession.requestCloseDifficulty(Number(String(key).substring(11)))
        else
            viewState.closeEditor(key)
    }

    Component.onCompleted: Qt.callLater(function() { root.animationsReady = true })
}
