import QtQuick

// The resize frame of a frameless window: eight invisible strips and corners
// along the inside of the edges that hand a left press to the window system.
Item {
    id: border

    required property var hostWindow
    readonly property int margin: 5
    readonly property int cornerSpan: 16

    anchors.fill: parent
    z: 9999
    enabled: !!hostWindow && hostWindow.visibility !== Window.Maximized && hostWindow.visibility !== Window.FullScreen

    component Edge: MouseArea {
        required property int edges
        acceptedButtons: Qt.LeftButton
        onPressed: border.hostWindow.startSystemResize(edges)
    }

    Edge {
        objectName: "resizeTopLeft"
        x: 0; y: 0; width: border.cornerSpan; height: border.cornerSpan
        cursorShape: Qt.SizeFDiagCursor
        edges: Qt.TopEdge | Qt.LeftEdge
    }
    Edge {
        objectName: "resizeTopRight"
        x: border.width - border.cornerSpan; y: 0; width: border.cornerSpan; height: border.cornerSpan
        cursorShape: Qt.SizeBDiagCursor
        edges: Qt.TopEdge | Qt.RightEdge
    }
    Edge {
        objectName: "resizeBottomLeft"
        x: 0; y: border.height - border.cornerSpan; width: border.cornerSpan; height: border.cornerSpan
        cursorShape: Qt.SizeBDiagCursor
        edges: Qt.BottomEdge | Qt.LeftEdge
    }
    Edge {
        objectName: "resizeBottomRight"
        x: border.width - border.cornerSpan; y: border.height - border.cornerSpan
        width: border.cornerSpan; height: border.cornerSpan
        cursorShape: Qt.SizeFDiagCursor
        edges: Qt.BottomEdge | Qt.RightEdge
    }
    Edge {
        objectName: "resizeLeft"
        x: 0; y: border.cornerSpan; width: border.margin; height: border.height - 2 * border.cornerSpan
        cursorShape: Qt.SizeHorCursor
        edges: Qt.LeftEdge
    }
    Edge {
        objectName: "resizeRight"
        x: border.width - border.margin; y: border.cornerSpan
        width: border.margin; height: border.height - 2 * border.cornerSpan
        cursorShape: Qt.SizeHorCursor
        edges: Qt.RightEdge
    }
    Edge {
        objectName: "resizeTop"
        x: border.cornerSpan; y: 0; width: border.width - 2 * border.cornerSpan; height: border.margin
        cursorShape: Qt.SizeVerCursor
        edges: Qt.TopEdge
    }
    Edge {
        objectName: "resizeBottom"
        x: border.cornerSpan; y: border.height - border.margin
        width: border.width - 2 * border.cornerSpan; height: border.margin
        cursorShape: Qt.SizeVerCursor
        edges: Qt.BottomEdge
    }
}
