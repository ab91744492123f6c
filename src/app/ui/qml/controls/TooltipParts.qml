import QtQuick
import QtQuick.Templates as T
import Vorlane.UI

// What a tool tip shows, made the first time it opens.
QtObject {
    id: parts

    required property T.ToolTip tip

    readonly property Text label: Text {
        text: parts.tip.text
        textFormat: Text.PlainText
        color: Theme.colors.text.primary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    readonly property FloatingCard card: FloatingCard {
        popup: parts.tip
        cornerRadius: Theme.controlRadius
    }

    // Holds no point: the tip's hit area.
    readonly property Item noHitArea: Item {}

    readonly property Transition enterTransition: Transition {
        PropertyAction { property: "opacity"; value: 1 }
    }

    readonly property Transition exitTransition: FadeTransition {
        appearing: false
        initialOpacity: parts.tip.opacity
    }
}
