import QtQml

// The snap state of one drag: the raw size the pointer asks for and the
// target it is locked to. A target engages within its enter distance and is
// let go beyond its leave distance; at press only the alignment tolerance
// counts, so a pane resting on a target starts locked.
QtObject {
    id: state

    required property real minimumSize
    required property real maximumSize
    required property var targets
    property real enterDistance: 8
    property real leaveDistance: 14
    property real alignmentTolerance: 0.5
    property bool active: false
    property real rawSize: 0
    property int selectedIndex: -1
    readonly property bool snapped: active && reachable(selectedIndex)
    readonly property real targetSize: snapped ? targets[selectedIndex].size : rawSize
    readonly property real releaseSize: snapped ? (supplied(targets[selectedIndex].releaseSize)
                                                   ? targets[selectedIndex].releaseSize : targetSize)
                                                : rawSize
    readonly property bool releaseReachable: snapped && minimumSize <= releaseSize && releaseSize <= maximumSize

    function supplied(value) {
        return value !== undefined && value !== null
    }

    function reachable(index) {
        const list = targets || []
        if (index < 0 || index >= list.length || !list[index])
            return false
        const size = list[index].size
        return typeof size === "number" && isFinite(size) && minimumSize <= size && size <= maximumSize
    }

    function begin(size) {
        rawSize = size
        selectedIndex = -1
        active = true
        updateSnap(true)
    }

    function update(size) {
        rawSize = size
        updateSnap(false)
    }

    function updateSnap(atPress) {
        if (!active)
            return
        const list = targets || []
        if (reachable(selectedIndex)) {
            const held = list[selectedIndex]
            const leave = supplied(held.leaveDistance) ? held.leaveDistance : leaveDistance
            if (Math.abs(rawSize - held.size) <= leave)
                return
        }
        let candidate = -1
        let best = Infinity
        for (let i = 0; i < list.length; ++i) {
            if (!reachable(i))
                continue
            const target = list[i]
            const distance = Math.abs(rawSize - target.size)
            const threshold = atPress === true ? alignmentTolerance
                                               : supplied(target.enterDistance) ? target.enterDistance : enterDistance
            if (distance <= threshold && distance < best) {
                candidate = i
                best = distance
            }
        }
        selectedIndex = candidate
    }

    function end() {
        active = false
        selectedIndex = -1
    }

    onTargetsChanged: updateSnap(false)
    onMinimumSizeChanged: updateSnap(false)
    onMaximumSizeChanged: updateSnap(false)
}
