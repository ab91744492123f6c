import QtQuick
import Vorlane.Intro

// The darovu wipe: base plates that close the frame along its diagonal, purple
// and white plates that overshoot into place, a hold and a slide band, and the
// chip in the middle; then everything leaves again. One cycle is 123 inner
// frames, stretched over `cycleSpanFrames` real ones and entered
// `enterTrimFrames` in. Nothing is drawn without a cycle (`cycleStartFrame` −1).
Item {
    id: transition

    property url assetsRoot
    property int frame: 0
    property int cycleStartFrame: -1
    property real fps: 60
    property int enterTrimFrames: 0
    property int cycleSpanFrames: 123

    readonly property string folder: assetsRoot.toString() + "/transition/"

    implicitWidth: 1920
    implicitHeight: 1080
    visible: clock.running

    DarovuWipeClock {
        id: clock
        objectName: "darovuWipeClock"
        frame: transition.frame
        cycleStartFrame: transition.cycleStartFrame
        enterTrimFrames: transition.enterTrimFrames
        cycleSpanFrames: transition.cycleSpanFrames
    }

    component Picture: Image {
        width: 1920
        height: 1080
        smooth: true
        mipmap: true
        asynchronous: false
    }

    // The pictures are laid out for 1920 × 1080 and stretched to the item.
    Item {
        width: 1920
        height: 1080
        transform: Scale {
            xScale: transition.width / 1920
            yScale: transition.height / 1080
        }

        Picture {
            objectName: "wipeBaseTopLeft"
            source: transition.folder + "base_TL.png"
            visible: clock.baseFactor < 1
            x: clock.baseOffset.x
            y: clock.baseOffset.y
        }
        Picture {
            objectName: "wipeBaseBottomRight"
            source: transition.folder + "base_BR.png"
            visible: clock.baseFactor < 1
            x: -clock.baseOffset.x
            y: -clock.baseOffset.y
        }
        Picture {
            objectName: "wipeHold"
            source: transition.folder + "hold.png"
            opacity: clock.holdOpacity
            visible: opacity > 0
            x: clock.holdOffset.x
            y: clock.holdOffset.y
        }
        Picture {
            objectName: "wipeSlide"
            source: transition.folder + "slide.png"
            opacity: clock.holdOpacity
            visible: opacity > 0
            x: -clock.holdOffset.x
            y: -clock.holdOffset.y
        }
        Picture {
            objectName: "wipePurpleTopLeft"
            source: transition.folder + "purple_TL.png"
            x: clock.purpleOffset.x
            y: clock.purpleOffset.y
        }
        Picture {
            objectName: "wipePurpleBottomRight"
            source: transition.folder + "purple_BR.png"
            x: -clock.purpleOffset.x
            y: -clock.purpleOffset.y
        }
        Picture {
            objectName: "wipeWhiteTopLeft"
            source: transition.folder + "white_TL.png"
            x: clock.whiteOffset.x
            y: clock.whiteOffset.y
        }
        Picture {
            objectName: "wipeWhiteBottomRight"
            source: transition.folder + "white_BR.png"
            x: -clock.whiteOffset.x
            y: -clock.whiteOffset.y
        }
        Picture {
            objectName: "wipeChip"
            source: transition.folder + "chip.png"
            opacity: clock.chipOpacity
            visible: opacity > 0
            transform: [
                Scale {
                    origin.x: 960
                    origin.y: 540
                    xScale: clock.chipScale
                    yScale: clock.chipScale
                },
                Rotation {
                    origin.x: 960
                    origin.y: 540
                    angle: clock.chipRotation
                }
            ]
        }
    }
}
