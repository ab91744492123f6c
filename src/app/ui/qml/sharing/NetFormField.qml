import QtQuick
import QtQuick.Layouts
import Vorlane.UI

// A caption line over a row of controls. Declared children go into the row;
// disabling the field disables the caption and every control together.
ColumnLayout {
    id: field

    required property string label
    default property alias controls: controlRow.data

    Layout.fillWidth: true
    Layout.minimumWidth: 0
    spacing: 4

    Text {
        objectName: "fieldCaption"
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        text: field.label
        textFormat: Text.PlainText
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.secondaryFontSize
        elide: Text.ElideRight
    }

    RowLayout {
        id: controlRow
        objectName: "controlRow"
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        spacing: 6
    }
}
