import QtQuick
import Qt5Compat.GraphicalEffects

// The analytic rounded-rectangle shadow of newer Qt Quick Effects, drawn
// with a rectangular glow: the item's rectangle, moved by `offset` and
// softened over `blur` units.
Item {
    id: root

    property real blur: 10
    property color color: "black"
    property vector2d offset: Qt.vector2d(0, 0)
    property real radius: 0
    property real spread: 0
    property bool cached: false

    RectangularGlow {
        x: root.offset.x
        y: root.offset.y
        width: root.width
        height: root.height
        glowRadius: root.blur / 2
        spread: Math.max(0, Math.min(1, root.spread))
        color: root.color
        cornerRadius: root.radius + glowRadius
        cached: root.cached
    }
}
