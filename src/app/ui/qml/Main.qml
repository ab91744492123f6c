import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// The editor's main window. It exists hidden; the start-up code shows it once the
// window chrome is attached. Closing is two-phase: the first close asks the shell
// lifecycle, an approval closes again on the next pass of the event loop.
ApplicationWindow {
    id: root

    required property var applicationContext
    readonly property var document: applicationContext ? applicationContext.document : null
    readonly property var shellLifecycle: applicationContext ? applicationContext.shell : null
    readonly property var chartDropBridge: applicationContext ? applicationContext.chartDropBridge : null

    // Read by name by native code.
    property bool sourceEditorFocused: false
    property bool sourceEditorOverlayHeld: false
    readonly property real tooltipTopMargin: 6
    readonly property var inputContext: null
    readonly property bool workbenchCommandsAllowed: !!inputContext && inputContext.workbenchCommandsAllowed

    property bool closeApproved: false

    // "* " while unsaved changes exist, then the document title or the program's name.
    readonly property string windowTitleText: (root.document && root.document.dirty ? "* " : "")
        + (root.document && root.document.hasDocument && root.document.documentTitle
           ? root.document.documentTitle : Theme.brandName)

    width: 1280
    height: 800
    visible: false
    color: Theme.colors.background.surface
    // The system's title gets a plain hyphen where the title shows a dash.
    title: windowTitleText.split(" \u2014 ").join(" - ")

    Binding { target: Theme; property: "preferences"; value: root.applicationContext ? root.applicationContext.preferences : null }
    Binding { target: Theme; property: "appBackground"; value: root.applicationContext ? root.applicationContext.appBackground : null }
    Binding { target: Theme; property: "windowChrome"; value: root.applicationContext ? root.applicationContext.windowChrome : null }

    // Popups lay out in baseline units too.
    readonly property Item popupLayer: sceneContent.popupLayer
    Binding { target: root.popupLayer; property: "width"; value: root.width / Theme.uiScale }
    Binding { target: root.popupLayer; property: "height"; value: root.height / Theme.uiScale }
    Scale { id: overlayScale; origin.x: 0; origin.y: 0; xScale: Theme.uiScale; yScale: Theme.uiScale }
    onPopupLayerChanged: if (popupLayer) popupLayer.transform = [overlayScale]

    onClosing: function(close) {
        if (root.closeApproved) {
            if (root.shellLifecycle)
                root.shellLifecycle.notifyRootCloseAccepted("qml_ui_root_closing")
            return
        }
        close.accepted = false
        if (root.shellLifecycle)
            root.shellLifecycle.requestClose()
    }

    Connections {
        target: root.shellLifecycle
        function onCloseDecided(accepted) {
            if (!accepted)
                return
            root.closeApproved = true
            Qt.callLater(root.close)
        }
    }

    Item {
        id: sceneContent
        objectName: "sceneContent"
        readonly property Item popupLayer: T.Overlay.overlay
        width: root.width / Theme.uiScale
        height: root.height / Theme.uiScale
        transform: Scale { origin.x: 0; origin.y: 0; xScale: Theme.uiScale; yScale: Theme.uiScale }

        Rectangle {
            anchors.fill: parent
            color: Theme.colors.background.surface
        }

        Text {
            objectName: "documentTitle"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 48)
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
            color: Theme.colors.text.primary
            font.family: Theme.uiFont
            font.pixelSize: Theme.headingFontSize
            text: root.document && root.document.hasDocument ? root.document.documentTitle : Theme.brandName
        }

        Item {
            objectName: "chartDropHint"
            anchors.fill: parent
            enabled: false
            visible: !!root.chartDropBridge && !!root.chartDropBridge.dragActive

            Rectangle {
                anchors.fill: parent
                color: Theme.colors.state.selected
                border.width: 2
                border.color: Theme.colors.text.active
                opacity: 0.08
            }

            Rectangle {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                height: 72
                radius: Theme.controlRadius
                color: Theme.overlayColor(Theme.colors.background.elevated, Theme.popupOpacity)
                border.width: 1
                border.color: Theme.colors.text.active

                Text {
                    anchors.centerIn: parent
                    color: Theme.colors.text.primary
                    font.family: Theme.uiFont
                    font.pixelSize: 16
                    text: root.chartDropBridge && root.chartDropBridge.chartDocumentDrag
                          ? qsTrId("drop_chart.preview.open_title") : qsTrId("drop_chart.preview.title")
                }
            }
        }
    }
}
