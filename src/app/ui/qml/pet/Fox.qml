import QtQuick
import Vorlane.UI

// The desktop pet's fox: a fixed tree of bones carrying its eight meshes,
// posed from the current clip, the time in the pet's state (`phase`) and a
// running clock (`lifeTime`). The three clip weights cross-fade; an idle sway
// and breathing run underneath; asleep, the whole fox turns and the sleeping
// head replaces the awake one.
PetModelNode {
    id: fox

    readonly property string sitClip: "animation.fox.sit"
    readonly property string sleepClip: "animation.fox.sleep"
    readonly property string wiggleClip: "animation.fox.wiggle"

    property string clip: ""
    property real phase: 0
    property real lifeTime: 0
    property real sleepTime: 0
    property real wiggleTime: 0

    readonly property int transitionDuration: durationFor(clip)
    // Animated towards 1 for the current clip and 0 for the others.
    property real sittingWeight: 0
    property real sleepingWeight: 0
    property real wiggleWeight: 0

    readonly property bool sleeping: sleepingWeight > 0.5
    readonly property real idleMotion: (1 - sleepingWeight) * (1 - wiggleWeight)
    readonly property real breathing: Math.sin(lifeTime * Math.PI / 2) * (1 - wiggleWeight)
    // The body's and tail's swing while wiggling, about 2.98 per second.
    readonly property real wiggleSwing: Math.cos(lifeTime * 20 * 53.7 * Math.PI / 180)

    function durationFor(name) {
        return name === wiggleClip ? 150 : 650
    }

    // A new target starts a new move from where the weight is now.
    function fade(animation, to) {
        animation.stop()
        animation.to = to
        animation.duration = durationFor(clip)
        animation.start()
    }

    NumberAnimation {
        id: sitFade
        target: fox
        property: "sittingWeight"
        easing.type: Easing.InOutSine
    }
    NumberAnimation {
        id: sleepFade
        target: fox
        property: "sleepingWeight"
        easing.type: Easing.InOutSine
    }
    NumberAnimation {
        id: wiggleFade
        target: fox
        property: "wiggleWeight"
        easing.type: Easing.InOutSine
    }

    // The first targets are taken without a move.
    Component.onCompleted: {
        sittingWeight = clip === sitClip ? 1 : 0
        sleepingWeight = clip === sleepClip ? 1 : 0
        wiggleWeight = clip === wiggleClip ? 1 : 0
    }
    onClipChanged: {
        if (clip === sleepClip)
            sleepTime = 0
        else if (clip === wiggleClip)
            wiggleTime = 0
        const sit = clip === sitClip ? 1 : 0
        const sleep = clip === sleepClip ? 1 : 0
        const wiggle = clip === wiggleClip ? 1 : 0
        if (sitFade.running ? sitFade.to !== sit : sittingWeight !== sit)
            fade(sitFade, sit)
        if (sleepFade.running ? sleepFade.to !== sleep : sleepingWeight !== sleep)
            fade(sleepFade, sleep)
        if (wiggleFade.running ? wiggleFade.to !== wiggle : wiggleWeight !== wiggle)
            fade(wiggleFade, wiggle)
    }
    onPhaseChanged: {
        if (clip === sleepClip)
            sleepTime = phase
        else if (clip === wiggleClip)
            wiggleTime = phase
    }

    eulerRotation: Qt.vector3d(0, -115 * sleepingWeight, 0)

    // Three angles in degrees as one quaternion: a point turns by −x about x,
    // then −y about y, then z about z (fixed axes).
    function rotationZYX(x, y, z) {
        const rx = -x * Math.PI / 360
        const ry = -y * Math.PI / 360
        const rz = z * Math.PI / 360
        const cx = Math.cos(rx), sx = Math.sin(rx)
        const cy = Math.cos(ry), sy = Math.sin(ry)
        const cz = Math.cos(rz), sz = Math.sin(rz)
        return Qt.quaternion(cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz,
                             cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz)
    }

    // A bone's position from its offset and the three clips' offsets, all in
    // sixteenths; x is mirrored into the model's frame.
    function bonePosition(offset, sit, sleep, wiggle) {
        const at = (i) => offset[i] + sittingWeight * sit[i] + sleepingWeight * sleep[i] + wiggleWeight * wiggle[i]
        return Qt.vector3d(-at(0) / 16, at(1) / 16, at(2) / 16)
    }

    PetModelNode {
        objectName: "world"

        PetModelNode {
            objectName: "root"

            PetModelNode {
                objectName: "body"
                position: fox.bonePosition([0, 8, 0], [0, 1.0, 0], [0, -4.8, 0], [0, -1.8, 0])
                rotation: fox.rotationZYX(-60 * fox.sittingWeight, fox.wiggleWeight * 5 * fox.wiggleSwing,
                                          -90 * fox.sleepingWeight)

                PetModelNode {
                    objectName: "body_mesh"
                    scale: Qt.vector3d(1, 1 + 0.04 * fox.breathing, 1 + 0.02 * fox.breathing)
                    geometry: FoxMesh { part: "body" }
                }

                PetModelNode {
                    objectName: "head"
                    position: fox.bonePosition([0, 0, -3], [0, 3.0, -3.0], [1.8, -0.4, -2.0], [0, -0.8, 0])
                    rotation: fox.rotationZYX(
                                  60 * fox.sittingWeight
                                  + fox.wiggleWeight * Math.max(-5, Math.min(0, -5 * fox.wiggleTime / 2))
                                  + fox.idleMotion * 2.5 * Math.sin(fox.lifeTime * 1.3),
                                  -115 * fox.sleepingWeight,
                                  fox.sleepingWeight * (Math.cos(fox.sleepTime * 160 * Math.PI / 180) + 90)
                                  + fox.wiggleWeight * Math.max(0, Math.min(25, 25 * fox.wiggleTime / 2))
                                  + fox.idleMotion * 1.5 * Math.sin(fox.lifeTime * 0.7))

                    PetModelNode {
                        objectName: "head_mesh"
                        visible: !fox.sleeping
                        geometry: FoxMesh { part: "head" }
                    }
                    PetModelNode {
                        objectName: "head_sleeping"

                        PetModelNode {
                            objectName: "head_sleeping_mesh"
                            visible: fox.sleeping
                            geometry: FoxMesh { part: "head_sleeping" }
                        }
                    }
                    PetModelNode {
                        objectName: "held_item"
                        position: Qt.vector3d(2 / 16, -4.7 / 16, -10 / 16)
                    }
                }

                PetModelNode {
                    objectName: "leg0"
                    position: fox.bonePosition([-3, -2, 6], [0, 4.0, 2.5], [0, 0, 0], [0, 1.6, 0])
                    rotation: fox.rotationZYX(-15 * fox.sittingWeight, 0, 0)

                    PetModelNode {
                        objectName: "leg0_mesh"
                        visible: !fox.sleeping
                        geometry: FoxMesh { part: "leg0" }
                    }
                }
                PetModelNode {
                    objectName: "leg1"
                    position: fox.bonePosition([1, -2, 6], [0, 4.0, 2.5], [0, 0, 0], [0, 1.6, 0])
                    rotation: fox.rotationZYX(-15 * fox.sittingWeight, 0, 0)

                    PetModelNode {
                        objectName: "leg1_mesh"
                        visible: !fox.sleeping
                        geometry: FoxMesh { part: "leg1" }
                    }
                }
                PetModelNode {
                    objectName: "leg2"
                    position: fox.bonePosition([-3, -2, -1], [0, 0.75, 3.5], [0, 0, 0], [0, 1.6, 0])
                    rotation: fox.rotationZYX(40 * fox.sittingWeight, 0, 0)

                    PetModelNode {
                        objectName: "leg2_mesh"
                        visible: !fox.sleeping
                        geometry: FoxMesh { part: "leg2" }
                    }
                }
                PetModelNode {
                    objectName: "leg3"
                    position: fox.bonePosition([1, -2, -1], [0, 0.75, 3.5], [0, 0, 0], [0, 1.6, 0])
                    rotation: fox.rotationZYX(40 * fox.sittingWeight, 0, 0)

                    PetModelNode {
                        objectName: "leg3_mesh"
                        visible: !fox.sleeping
                        geometry: FoxMesh { part: "leg3" }
                    }
                }

                PetModelNode {
                    objectName: "tail"
                    position: fox.bonePosition([0, 0, 7], [0, -0.075, -0.15], [0, 0, 1.5], [0, 0, 0])
                    rotation: fox.rotationZYX(60 * fox.sittingWeight - 125 * fox.sleepingWeight,
                                              fox.wiggleWeight * 10 * fox.wiggleSwing
                                              + fox.idleMotion * 6 * Math.sin(fox.lifeTime * 1.1), 0)

                    PetModelNode {
                        objectName: "tail_mesh"
                        geometry: FoxMesh { part: "tail" }
                    }
                }
            }
        }
    }
}
