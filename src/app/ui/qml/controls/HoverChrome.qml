import QtQuick
import Vorlane.UI

// The one state highlight of the interface: a rounded fill that hugs the
// control's content, coloured by pressed, hovered, then selected or focused.
Item {
    id: root

    property bool selected: false
    property bool hovered: false
    property bool pressed: false
    property bool focused: false
    property color baseColor: "transparent"
    property color borderColor: "transparent"
    property real borderWidth: 0
    property real cornerRadius: Theme.controlRadius
    property real highlightOutset: Theme.chromeHighlightOutset
    property bool fillBounds: false
    property bool fillWidth: false
    property var stateColors: Theme.colors.state
    property real contentWidth: width
    property real contentHeight: height
    readonly property real horizontalInset: (width - fill.width) / 2
    readonly property color fillColor: !enabled ? baseColor
                                                : pressed ? stateColors.pressed
                                                          : hovered ? stateColors.hover
                                                                    : (selected || focused) ? stateColors.selected
                                                                                            : baseColor

    Rectangle {
        id: fill
        objectName: "fill"
        anchors.centerIn: parent
        anchors.alignWhenCentered: false
        width: root.fillBounds || root.fillWidth
               ? root.width
               : Math.min(root.width - 2 * Theme.chromeInsetX,
                          Math.max(Theme.chromeMinSize, root.contentWidth + 2 * Theme.chromePadding))
                 + 2 * root.highlightOutset
        height: root.fillBounds
                ? root.height
                : Math.min(root.height - 2 * Theme.chromeInsetY,
                           Math.max(Theme.chromeMinSize, root.contentHeight + 2 * Theme.chromePadding))
                  + 2 * root.highlightOutset
        radius: root.cornerRadius
        color: Theme.overlayColor(root.fillColor)
        border.color: root.borderColor
        border.width: root.borderWidth
    }
}
