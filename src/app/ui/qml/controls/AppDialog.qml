import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Vorlane.UI

// The modal dialog frame: window-relative size, centred, a dimming scrim,
// fades, a frosted card, a title header and a vertically scrolling body.
Dialog {
    id: dialog

    property real preferredWidth: 460
    property real preferredHeight: Theme.dialogCompactHeight
    property Item body: null
    property bool fillBody: false
    property bool blocksWorkbenchShortcuts: true
    property bool reservesPlainSpace: true
    property bool closing: false

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    margins: Theme.dialogMargin
    leftPadding: Theme.dialogPadding
    rightPadding: Theme.dialogPadding
    topPadding: Theme.panelPadding
    bottomPadding: Theme.panelPadding
    spacing: 0
    font.family: Theme.uiFont
    font.pixelSize: Theme.uiFontSize

    width: Math.min(preferredWidth, Math.max(0, (parent ? parent.width : 0) - 2 * Theme.dialogMargin))
    height: Math.min(preferredHeight, Math.max(0, (parent ? parent.height : 0) - 2 * Theme.dialogMargin))
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0

    header: Label {
        objectName: "dialogTitle"
        visible: dialog.title.length > 0
        text: dialog.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.colors.text.heading
        font.family: dialog.font.family
        font.pixelSize: Theme.headingFontSize
        font.weight: Font.DemiBold
        leftPadding: Theme.dialogPadding
        rightPadding: Theme.dialogPadding
        topPadding: Theme.dialogPadding
        bottomPadding: Theme.panelPadding
        background: null
    }

    contentItem: Flickable {
        id: viewport
        objectName: "dialogViewport"
        clip: true
        implicitHeight: dialog.body ? dialog.body.implicitHeight : 0
        contentWidth: width
        contentHeight: dialog.body ? dialog.body.height : 0
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {
            objectName: "dialogScrollBar"
            policy: viewport.contentHeight > viewport.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }
        ScrollBar.horizontal: null
    }

    background: FloatingCard {
        popup: dialog
        tintColor: Theme.dialogTintColor
        blurRadius: Theme.dialogBlurRadius
        shadowBlur: 0.68
        shadowOpacity: Theme.dialogShadowOpacity
        shadowVerticalOffset: 3
    }

    T.Overlay.modal: Rectangle {
        id: scrim
        color: Theme.modalScrimColor
        // The window's own chrome stays live under the scrim: a press there
        // goes past the dialog to the title bar or the resize border.
        containmentMask: QtObject {
            function contains(point: point): bool {
                if (point.x < 0 || point.y < 0 || point.x >= scrim.width || point.y >= scrim.height)
                    return false
                const host = scrim.Window.window
                if (!host || typeof host.windowChromeAt !== "function")
                    return true
                const at = scrim.mapToItem(null, point.x, point.y)
                return !host.windowChromeAt(at.x, at.y)
            }
        }
        // Rises as the dialog fades in and falls as it fades out.
        Behavior on opacity {
            id: scrimFade
            NumberAnimation {
                duration: scrimFade.targetValue > 0 ? Theme.popupEnterDuration : Theme.popupExitDuration
                easing.type: scrimFade.targetValue > 0 ? Easing.OutCubic : Easing.InCubic
            }
        }
    }

    enter: FadeTransition {
        id: enterFade
        appearing: true
    }
    exit: FadeTransition {
        appearing: false
        initialOpacity: dialog.opacity
    }

    function placeBody() {
        if (!body)
            return
        body.parent = viewport.contentItem
        body.x = 0
        body.y = 0
        body.width = Qt.binding(function() { return viewport.width })
        body.height = Qt.binding(function() {
            return dialog.body ? Math.max(dialog.fillBody ? viewport.height : 0, dialog.body.implicitHeight) : 0
        })
    }

    onBodyChanged: placeBody()
    Component.onCompleted: placeBody()
    onAboutToShow: {
        enterFade.initialOpacity = closing ? opacity : 0
        closing = false
    }
    onAboutToHide: closing = true
    onClosed: closing = false
}
