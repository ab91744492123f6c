import QtQuick
import Vorlane.UI

// The heading strip of a side panel or pane: a title at the left and the
// declared children as trailing controls at the right.
Rectangle {
    id: header

    property string title
    property bool showMore: false
    property bool sidebarTitle: false
    default property alias trailing: trailingRow.data
    // From the top of the title's line to the middle of its ink; an empty
    // title measures a typical CJK character so it keeps the same place.
    readonly property real titleInkCenter: {
        const sample = title !== "" ? title : "\u6C49"
        const ink = metrics.tightBoundingRect(sample)
        return metrics.ascent + ink.y + ink.height / 2
    }
    readonly property real centerLineY: sidebarTitle ? Theme.workspaceHeaderContentCenterY : height / 2

    color: "transparent"
    implicitHeight: sidebarTitle ? Math.max(Theme.workspaceHeaderHeight,
                                            Math.ceil(titleText.y + titleText.implicitHeight + Theme.chromeInsetY),
                                            trailingRow.implicitHeight)
                                 : Theme.workspaceHeaderHeight

    FontMetrics {
        id: metrics
        font: titleText.font
    }

    Text {
        id: titleText
        objectName: "title"
        x: 10
        width: Math.max(0, (trailingRow.children.length > 0 ? trailingRow.x
                                                              : moreMarker.visible ? moreMarker.x : header.width)
                           - 10 - x)
        y: header.sidebarTitle ? Theme.workspaceHeaderContentCenterY - header.titleInkCenter : 0
        anchors.verticalCenter: header.sidebarTitle ? undefined : header.verticalCenter
        text: header.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignTop
        font.family: Theme.uiFont
        font.pixelSize: header.sidebarTitle ? Theme.headingFontSize : Theme.uiFontSize
        font.weight: header.sidebarTitle ? Font.DemiBold : Font.Normal
        color: header.sidebarTitle ? Theme.colors.text.heading : Theme.colors.text.primary
    }

    Row {
        id: trailingRow
        objectName: "trailingRow"
        spacing: 5
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: header.centerLineY - height / 2
    }

    Text {
        id: moreMarker
        objectName: "moreMarker"
        anchors.right: parent.right
        anchors.rightMargin: 10
        y: header.centerLineY - height / 2
        visible: header.showMore && trailingRow.children.length === 0
        text: "..."
        textFormat: Text.PlainText
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }
}
