import QtQuick
import Vorlane.UI

// The secondary caption of the chart-sharing pages: counts, hints and status
// lines. Its text may come from the service, so it is never read as markup.
Text {
    color: Theme.colors.text.secondary
    font.family: Theme.uiFont
    font.pixelSize: Theme.secondaryFontSize
    elide: Text.ElideRight
    textFormat: Text.PlainText
}
