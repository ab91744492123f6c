import QtQuick
import Vorlane.UI

// The small rounded square in the colour of one difficulty.
Rectangle {
    property int difficultyId: 0

    implicitWidth: Theme.difficultySwatchSize
    implicitHeight: Theme.difficultySwatchSize
    width: implicitWidth
    height: implicitHeight
    radius: Theme.difficultySwatchRadius
    color: Theme.difficultyColor(difficultyId)
}
