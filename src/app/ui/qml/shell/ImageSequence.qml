import QtQuick

// A slideshow of the pictures of an image resource model: one picture centred,
// the next slid in sideways every few seconds or on request.
Item {
    id: sequence

    property var resources: null
    property bool active: false
    property int slideIntervalMs: 8000
    property real imageWidth: 340
    property int pendingStep: 1
    readonly property bool canSwitch: active && !!resources && resources.resourceCount >= 2 && !slide.running
    readonly property real centeredImageX: (width - imageWidth) / 2

    visible: active && !!resources && resources.resourceCount > 0

    function selectNext() { navigate(1) }
    function selectPrevious() { navigate(-1) }

    function navigate(step) {
        if (!canSwitch)
            return
        pendingStep = step
        if (step < 0)
            resources.selectPreviousResource()
        else
            resources.selectNextResource()
        incoming.source = resources.currentImageUrl
        incoming.x = step < 0 ? -imageWidth : width
        currentSlide.to = step < 0 ? width : -imageWidth
        slide.start()
    }

    function finishNavigation() {
        current.source = incoming.source
        current.x = centeredImageX
        incoming.source = ""
        incoming.x = pendingStep < 0 ? -imageWidth : width
    }

    function reset() {
        slide.stop()
        current.x = centeredImageX
        incoming.source = ""
        incoming.x = width
    }

    onActiveChanged: {
        if (active && resources) {
            reset()
            resources.refresh()
            current.source = resources.currentImageUrl
            current.x = centeredImageX
        } else {
            reset()
        }
    }
    // A resize, or another picture width, while it stands still: centred again.
    onCenteredImageXChanged: if (!slide.running) current.x = centeredImageX

    Image {
        id: current
        objectName: "imageSequenceCurrent"
        x: sequence.centeredImageX
        y: 0
        width: sequence.imageWidth
        height: sequence.height
        fillMode: Image.PreserveAspectFit
    }

    Image {
        id: incoming
        objectName: "imageSequenceIncoming"
        x: sequence.width
        y: 0
        width: sequence.imageWidth
        height: sequence.height
        fillMode: Image.PreserveAspectFit
    }

    Timer {
        interval: sequence.slideIntervalMs
        repeat: true
        running: sequence.canSwitch && sequence.visible
        onTriggered: sequence.selectNext()
    }

    ParallelAnimation {
        id: slide
        NumberAnimation {
            id: currentSlide
            target: current
            property: "x"
            duration: 500
            easing.type: Easing.InOutCubic
        }
        NumberAnimation {
            target: incoming
            property: "x"
            to: sequence.centeredImageX
            duration: 500
            easing.type: Easing.InOutCubic
        }
        onFinished: sequence.finishNavigation()
    }
}
