import QtQuick

// Makes its component once the window's first frame with the workbench is on
// screen, a little between frames so that keys and frames keep flowing; or at
// once when `wanted` turns true (ensure()), finishing a load in progress. In a
// window that does not stage its start (no `workbenchSettled`), it starts at
// once, still between frames. While `shown` holds it is made at once too, and
// kept when `shown` turns false again.
Loader {
    id: loader

    readonly property bool settled: {
        const window = loader.Window.window
        return !!window && window.workbenchSettled !== false
    }
    property bool wanted: false
    property bool shown: false

    active: settled || wanted
    asynchronous: !wanted
    onShownChanged: if (shown) ensure()
    Component.onCompleted: if (shown) ensure()

    // The item, made now if it is not there yet.
    function ensure() {
        wanted = true
        return item
    }
}
