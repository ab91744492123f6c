import QtQuick
import QtQuick.Templates as T
import Vorlane.Compat as Compat
import Vorlane.UI

// The frosted material under a floating popup: the scene behind the popup and
// a margin around it, sampled at reduced size, blurred and clipped to the
// popup's rounded rectangle over an opaque floor.
Item {
    id: backdrop

    required property Item sourceItem
    required property T.Popup popup
    property int blurRadius: Theme.popupBlurRadius
    property real cornerRadius: Theme.popupRadius

    readonly property real padding: blurRadius
    readonly property real sampleWidth: width + 2 * padding
    readonly property real sampleHeight: height + 2 * padding
    property rect sceneRect
    property rect overlayRect

    // The overlay child that holds the popup's parent: the outer popup when this
    // one opens inside another overlay popup. The overlay is the one this item
    // is shown in: an outer popup that closes stays in its window until the
    // capture below lets go of it, and letting go moves the popup out of the
    // window, so the popup's own overlay would change under this binding.
    readonly property Item overlaySource: {
        const overlay = backdrop.T.Overlay.overlay
        let item = popup ? popup.parent : null
        while (item && item !== overlay) {
            if (item.parent === overlay)
                return item
            item = item.parent
        }
        return null
    }

    readonly property var geometryItems: {
        const seen = []
        function addChain(item) {
            for (let it = item; it; it = it.parent) {
                if (seen.indexOf(it) < 0)
                    seen.push(it)
            }
        }
        void chainRevision
        addChain(backdrop)
        addChain(sourceItem)
        if (overlaySource)
            addChain(overlaySource)
        return seen
    }
    // Bumped when an item on a watched chain is reparented.
    property int chainRevision: 0

    function queueSourceRectUpdate() {
        sourceRectUpdate.restart()
    }

    function sampleRect(item) {
        if (!item)
            return Qt.rect(0, 0, 0, 0)
        const corners = [backdrop.mapToItem(item, -padding, -padding),
                         backdrop.mapToItem(item, -padding + sampleWidth, -padding),
                         backdrop.mapToItem(item, -padding, -padding + sampleHeight),
                         backdrop.mapToItem(item, -padding + sampleWidth, -padding + sampleHeight)]
        let left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y
        for (let i = 1; i < 4; ++i) {
            left = Math.min(left, corners[i].x)
            right = Math.max(right, corners[i].x)
            top = Math.min(top, corners[i].y)
            bottom = Math.max(bottom, corners[i].y)
        }
        return Qt.rect(left, top, right - left, bottom - top)
    }

    function updateSourceRects() {
        sceneRect = sampleRect(sourceItem)
        if (overlaySource)
            overlayRect = sampleRect(overlaySource)
    }

    onGeometryItemsChanged: queueSourceRectUpdate()
    onPaddingChanged: queueSourceRectUpdate()
    onOverlaySourceChanged: queueSourceRectUpdate()
    Component.onCompleted: updateSourceRects()

    Timer {
        id: sourceRectUpdate
        interval: 0
        repeat: false
        onTriggered: backdrop.updateSourceRects()
    }

    Instantiator {
        model: backdrop.geometryItems
        delegate: Connections {
            required property var modelData
            target: modelData
            function onXChanged() { backdrop.queueSourceRectUpdate() }
            function onYChanged() { backdrop.queueSourceRectUpdate() }
            function onWidthChanged() { backdrop.queueSourceRectUpdate() }
            function onHeightChanged() { backdrop.queueSourceRectUpdate() }
            function onScaleChanged() { backdrop.queueSourceRectUpdate() }
            function onRotationChanged() { backdrop.queueSourceRectUpdate() }
            function onTransformOriginChanged() { backdrop.queueSourceRectUpdate() }
            function onParentChanged() { backdrop.chainRevision++ }
        }
    }

    // The scene behind the card at reduced size; live while shown.
    ShaderEffectSource {
        id: sceneSample
        objectName: "backdropSceneSample"
        visible: false
        width: capture.width
        height: capture.height
        sourceItem: backdrop.sourceItem
        sourceRect: backdrop.sceneRect
        textureSize: Qt.size(capture.width, capture.height)
        live: backdrop.visible
        recursive: false
    }

    // Inside another overlay popup: the surface colour, the scene and the outer
    // popup composed into one texture.
    Rectangle {
        id: capture
        visible: false
        width: Math.ceil(backdrop.sampleWidth * Theme.popupBlurScale)
        height: Math.ceil(backdrop.sampleHeight * Theme.popupBlurScale)
        color: Theme.colors.background.surface

        ShaderEffect {
            anchors.fill: parent
            visible: !!backdrop.overlaySource
            property Item source: sceneSample
        }
        ShaderEffectSource {
            anchors.fill: parent
            visible: !!backdrop.overlaySource
            sourceItem: backdrop.overlaySource
            sourceRect: backdrop.overlayRect
            textureSize: Qt.size(capture.width, capture.height)
            live: backdrop.visible
        }
    }

    ShaderEffectSource {
        id: sample
        visible: false
        width: capture.width
        height: capture.height
        sourceItem: backdrop.overlaySource ? capture : null
        textureSize: Qt.size(capture.width, capture.height)
        live: backdrop.visible
    }

    Rectangle {
        objectName: "backdropBase"
        anchors.fill: parent
        radius: backdrop.cornerRadius
        color: Theme.colors.background.surface
        visible: !backdrop.overlaySource
    }

    Compat.MultiEffect {
        objectName: "backdropBlurEffect"
        x: -backdrop.padding
        y: -backdrop.padding
        width: backdrop.sampleWidth
        height: backdrop.sampleHeight
        source: backdrop.overlaySource ? sample : sceneSample
        autoPaddingEnabled: false
        blurEnabled: true
        blur: 1.0
        blurMax: Math.trunc(backdrop.blurRadius * Theme.popupBlurScale)
        // The card's rounded shape within the sampled area, cut analytically.
        clipRect: Qt.rect(backdrop.padding, backdrop.padding, backdrop.width, backdrop.height)
        clipRadius: backdrop.cornerRadius
    }
}
