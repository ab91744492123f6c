import QtQuick
import QtQuick.Templates as T
import Vorlane.UI

// Scales its children and the window's popup layer by the interface scale:
// sized at the parent's size divided by the factor and scaled back about its
// top-left corner, so it covers the parent exactly in baseline units.
Item {
    id: surface

    property real scaleFactor: Theme.uiScale
    readonly property var hostWindow: Window.window
    readonly property Item overlayItem: T.Overlay.overlay

    width: parent ? parent.width / scaleFactor : 0
    height: parent ? parent.height / scaleFactor : 0
    scale: scaleFactor
    transformOrigin: Item.TopLeft

    function updateOverlaySize() {
        if (!overlayItem || !hostWindow)
            return
        overlayItem.width = hostWindow.width / scaleFactor
        overlayItem.height = hostWindow.height / scaleFactor
    }

    Binding { target: surface.overlayItem; property: "scale"; value: surface.scaleFactor; when: !!surface.overlayItem }
    Binding { target: surface.overlayItem; property: "transformOrigin"; value: Item.TopLeft; when: !!surface.overlayItem }

    onOverlayItemChanged: updateOverlaySize()
    onHostWindowChanged: updateOverlaySize()
    onScaleFactorChanged: updateOverlaySize()
    Component.onCompleted: updateOverlaySize()

    Connections {
        target: surface.overlayItem
        function onWidthChanged() { surface.updateOverlaySize() }
        function onHeightChanged() { surface.updateOverlaySize() }
    }
    Connections {
        target: surface.hostWindow
        function onWidthChanged() { surface.updateOverlaySize() }
        function onHeightChanged() { surface.updateOverlaySize() }
    }
}
