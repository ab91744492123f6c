import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Vorlane.UI

// Minimise, maximise or restore, and close at the right end of a title bar.
Row {
    id: buttons

    required property var hostWindow
    required property var windowChrome
    readonly property var stateColors: Theme.chromeStateColorsFor(!!hostWindow && !!hostWindow.nativeMaterialActive)
    readonly property bool maximized: !!hostWindow && hostWindow.visibility === Window.Maximized

    spacing: 0
    height: parent ? parent.height : 34

    component CaptionButton: T.AbstractButton {
        id: button

        required property string buttonType
        required property string accessibleName
        property bool isClose: false
        readonly property color iconColor: isClose && (hovered || pressed) ? "#FFFFFF"
                                           : (hovered || activeFocus) ? Theme.colors.text.active
                                                                      : Theme.colors.text.secondary

        width: 46
        height: buttons.height
        padding: 0
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.name: accessibleName

        background: Rectangle {
            color: button.isClose ? (button.pressed ? "#B32617" : button.hovered ? "#C42B1C" : "transparent")
                                  : (button.pressed ? Theme.overlayColor(buttons.stateColors.pressed)
                                                    : button.hovered ? Theme.overlayColor(buttons.stateColors.hover)
                                                                     : "transparent")
        }

        contentItem: Item {
            IconImage {
                anchors.centerIn: parent
                width: 14
                height: 14
                sourceSize: Theme.iconSourceSize(14, 14)
                source: "../icons/" + (button.buttonType === "minimize" ? "remove"
                                    : button.buttonType === "restore" ? "restore"
                                    : button.buttonType === "close" ? "close" : "maximize") + ".svg"
                color: button.iconColor
            }
        }
    }

    CaptionButton {
        objectName: "captionMinimize"
        buttonType: "minimize"
        accessibleName: qsTrId("qml.minimize")
        onClicked: if (buttons.windowChrome) buttons.windowChrome.minimize()
    }
    CaptionButton {
        objectName: "captionMaximize"
        buttonType: buttons.maximized ? "restore" : "maximize"
        accessibleName: buttons.maximized ? qsTrId("window.restore") : qsTrId("qml.maximize")
        onClicked: if (buttons.windowChrome) buttons.windowChrome.toggleMaximized()
    }
    CaptionButton {
        objectName: "captionClose"
        buttonType: "close"
        isClose: true
        accessibleName: qsTrId("action.close")
        onClicked: if (buttons.hostWindow) buttons.hostWindow.close()
    }
}
