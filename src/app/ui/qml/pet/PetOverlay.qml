import QtQuick
import QtQuick.Window
import Vorlane.UI

// The desktop pet: a small square, frameless, transparent window that stays on
// top and shows the animated fox. The fox can be dragged (it snaps to the
// screen's edges), clicked, resized with the wheel and controlled from its
// context menu; its state and place live in the controller. Left alone it
// idles for 8 s, sits for 12 s, then sleeps until it is clicked or shown anew.
Window {
    id: petWindow

    required property var controller
    required property Window hostWindow
    property bool placementApplied: false
    property string animationState: "idle"
    property real animationPhase: 0
    property real lifeTime: 0
    // Wayland gives no global positions: drags go to the compositor there and
    // nothing is remembered.
    readonly property bool globalPositions: Qt.platform.pluginName.indexOf("wayland") !== 0

    function applyInitialPosition() {
        if (!controller || placementApplied)
            return
        controller.prepareWindow(petWindow)
        const host = hostWindow
        const p = controller.initialPosition(width, height, host ? host.x : 0, host ? host.y : 0,
                                             host ? host.width : 0, host ? host.height : 0)
        x = p.x
        y = p.y
        placementApplied = true
    }

    // Keeps the horizontal centre and the lower edge; an odd change leaves
    // the spare pixel on the right (the half step is truncated).
    function resizePet(size) {
        const previous = controller.size
        controller.size = size
        const delta = controller.size - previous
        x = x - Math.trunc(delta / 2)
        y = y - delta
        correctPosition(true)
    }

    function correctPosition(save) {
        const p = controller.correctedPosition(x, y, width, height)
        x = p.x
        y = p.y
        if (save && globalPositions)
            controller.savePosition(x, y, width, height)
    }

    function enterState(nextState) {
        animationState = nextState
        animationPhase = 0
        stateTimer.stop()
        if (nextState === "sleeping")
            return
        stateTimer.interval = nextState === "interaction" ? 2000 : nextState === "sitting" ? 12000 : 8000
        stateTimer.restart()
    }

    function advancePoseCycle() {
        enterState(animationState === "interaction" ? "idle" : animationState === "idle" ? "sitting" : "sleeping")
    }

    function interact() {
        enterState("interaction")
    }

    width: controller ? controller.size : 220
    height: width
    visible: !!controller && controller.visible && placementApplied
    color: "transparent"
    title: qsTrId("pet.window_title")
    transientParent: null
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.NoDropShadowWindowHint

    Component.onCompleted: applyInitialPosition()
    // A controller that arrives later places the window then.
    onControllerChanged: Qt.callLater(applyInitialPosition)
    onVisibleChanged: {
        if (visible) {
            correctPosition(false)
            enterState("idle")
        } else {
            stateTimer.stop()
        }
    }
    onClosing: (close) => {
        close.accepted = false
        if (controller)
            controller.visible = false
    }

    // A screen that moves, shrinks or changes its pixel ratio pulls the pet back.
    readonly property var screenFacts: [Screen.virtualX, Screen.virtualY, Screen.desktopAvailableWidth,
                                        Screen.desktopAvailableHeight, Screen.devicePixelRatio]
    onScreenFactsChanged: if (placementApplied) correctPosition(true)

    Item {
        id: spriteHost
        objectName: "spriteHost"
        anchors.fill: parent
        Accessible.role: Accessible.Animation
        Accessible.name: qsTrId("pet.accessible_name")

        PetScene {
            id: petScene
            objectName: "petScene"
            anchors.fill: parent
            cameraMirrored: !!petWindow.controller && petWindow.controller.cameraMirrored
            model: Fox {
                id: fox
                objectName: "fox"
                clip: petWindow.animationState === "sleeping" ? "animation.fox.sleep"
                    : petWindow.animationState === "sitting" ? "animation.fox.sit"
                    : petWindow.animationState === "interaction" ? "animation.fox.wiggle" : ""
                phase: petWindow.animationPhase
                lifeTime: petWindow.lifeTime
            }
        }

        MouseArea {
            id: pointerArea
            objectName: "petPointerArea"

            property bool dragging: false
            property point pressPosition
            property point windowPosition

            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            cursorShape: dragging ? Qt.ClosedHandCursor : Qt.OpenHandCursor

            onPressed: {
                dragging = false
                const p = petWindow.controller.pointerPosition()
                pressPosition = Qt.point(p.x, p.y)
                windowPosition = Qt.point(petWindow.x, petWindow.y)
            }
            onPositionChanged: (mouse) => {
                if (!(mouse.buttons & Qt.LeftButton))
                    return
                const p = petWindow.controller.pointerPosition()
                const dx = p.x - pressPosition.x
                const dy = p.y - pressPosition.y
                if (!dragging && Math.sqrt(dx * dx + dy * dy) >= Qt.styleHints.startDragDistance) {
                    dragging = true
                    if (!petWindow.globalPositions)
                        petWindow.startSystemMove()
                }
                if (dragging && petWindow.globalPositions) {
                    petWindow.x = windowPosition.x + dx
                    petWindow.y = windowPosition.y + dy
                }
            }
            onReleased: (mouse) => {
                if (dragging)
                    petWindow.correctPosition(true)
                else if (mouse.button === Qt.LeftButton)
                    petWindow.interact()
                else if (mouse.button === Qt.RightButton)
                    contextMenu.openAtPointer()
                dragging = false
            }
            onCanceled: {
                if (dragging)
                    petWindow.correctPosition(true)
                dragging = false
            }
            onWheel: (wheel) => {
                if (wheel.angleDelta.y !== 0)
                    petWindow.resizePet(petWindow.controller.size + (wheel.angleDelta.y > 0 ? 20 : -20))
                wheel.accepted = true
            }
        }
    }

    PetContextMenu {
        id: contextMenu
        objectName: "petContextMenu"
        controller: petWindow.controller
        petWindow: petWindow
    }

    FrameAnimation {
        running: petWindow.visible
        onTriggered: {
            petWindow.animationPhase += frameTime
            petWindow.lifeTime += frameTime
            petScene.advanceFrame()
        }
    }

    Timer {
        id: stateTimer
        objectName: "stateTimer"
        repeat: false
        onTriggered: petWindow.advancePoseCycle()
    }
}
