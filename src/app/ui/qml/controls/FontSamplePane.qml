import QtQuick
import QtQuick.Layouts
import Vorlane.UI

// A framed panel for font previews; its owner supplies the samples.
Rectangle {
    default property alias content: samples.data

    Layout.fillWidth: true
    implicitHeight: samples.implicitHeight + 2 * Theme.panelPadding
    radius: Theme.controlRadius
    color: Theme.surfaceColor(Theme.colors.background.surface)
    border.width: 1
    border.color: Theme.colors.border.normal

    ColumnLayout {
        id: samples
        objectName: "samples"
        anchors.fill: parent
        anchors.margins: Theme.panelPadding
        spacing: 4
    }
}
