import QtQuick
import Vorlane.Compat as Compat

// The surface behind floating elements: a soft shadow, an opaque tint and a
// hairline outline. It has no size of its own; a popup or its parent sizes it.
Item {
    id: card

    property var popup: null
    property real cornerRadius: popup ? Theme.popupRadius : Theme.controlRadius
    property real shadowBlur: 0.6

    anchors.fill: popup ? undefined : parent

    Compat.RectangularShadow {
        objectName: "cardShadow"
        anchors.fill: parent
        visible: Theme.popupShadowOpacity > 0
        radius: card.cornerRadius
        blur: 32 * card.shadowBlur
        offset: Qt.vector2d(0, 2)
        color: Qt.rgba(0, 0, 0, Theme.popupShadowOpacity)
    }

    Rectangle {
        objectName: "cardTint"
        anchors.fill: parent
        radius: card.cornerRadius
        color: Theme.withAlpha(Theme.popupTintColor, 1)
    }

    Rectangle {
        objectName: "cardBorder"
        anchors.fill: parent
        radius: card.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Theme.floatingBorderColor
    }
}
