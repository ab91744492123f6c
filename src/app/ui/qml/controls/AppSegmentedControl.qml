import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// Equal segments in one rounded track with a sliding thumb behind the
// selected one. A pick is reported by `tabSelected`; only `selectedId`, as
// the host writes it, moves the selection.
Item {
    id: control

    property var tabs: []
    property string selectedId: ""
    property bool nativeMaterialActive: false
    property real radius: Theme.controlRadius
    property real trackPadding: 2
    property bool animateThumb: false
    readonly property int count: tabs ? tabs.length : 0
    readonly property int currentIndex: {
        for (let i = 0; i < count; ++i) {
            if (tabId(tabs[i]) === selectedId)
                return i
        }
        return count > 0 ? 0 : -1
    }
    readonly property real segmentWidth: count === 0 ? 0
                                                     : Math.max(0, (track.width - 2 * trackPadding - (count - 1) * 2) / count)
    readonly property bool rightToLeft: segmentRow.effectiveLayoutDirection === Qt.RightToLeft
    readonly property real innerRadius: Math.max(2, radius - trackPadding)

    signal tabSelected(string tabId)

    function tabId(record) {
        return typeof record === "string" ? record : String(record.id)
    }
    function tabLabel(record) {
        return typeof record === "string" ? record : String(record.label)
    }
    function tabObjectName(record) {
        return typeof record === "object" && record && record.objectName ? String(record.objectName) : ""
    }
    function selectIndex(index) {
        if (index < 0 || index >= count)
            return
        const segment = segments.itemAt(index)
        if (segment)
            segment.forceActiveFocus(Qt.TabFocusReason)
        tabSelected(tabId(tabs[index]))
    }

    implicitHeight: Theme.controlMinHeight
    implicitWidth: Math.max(120, 76 * count + 2 * trackPadding)

    Accessible.role: Accessible.PageTabList

    onCurrentIndexChanged: {
        if (visible && thumb.width > 0) {
            animateThumb = true
            thumbAnimReset.restart()
        }
    }

    Timer {
        id: thumbAnimReset
        interval: 160
        onTriggered: control.animateThumb = false
    }

    Rectangle {
        id: track
        objectName: "track"
        anchors.fill: parent
        radius: control.radius
        color: control.nativeMaterialActive ? (Theme.darkTheme ? Qt.rgba(0, 0, 0, 0.22) : Qt.rgba(0, 0, 0, 0.06))
                                            : Theme.overlayColor(Theme.colors.background.control)
        border.width: 1 / Screen.devicePixelRatio
        border.color: control.nativeMaterialActive ? (Theme.darkTheme ? Qt.rgba(1, 1, 1, 0.07) : Qt.rgba(0, 0, 0, 0.08))
                                                   : Theme.colors.border.normal

        Rectangle {
            id: thumb
            objectName: "thumb"
            readonly property int visualIndex: control.rightToLeft ? control.count - 1 - control.currentIndex
                                                                   : control.currentIndex
            x: control.trackPadding + Math.max(0, visualIndex) * (control.segmentWidth + 2)
            y: control.trackPadding
            width: control.segmentWidth
            height: Math.max(0, track.height - 2 * control.trackPadding)
            radius: control.innerRadius
            visible: control.currentIndex >= 0 && control.segmentWidth > 0
            color: control.nativeMaterialActive ? Theme.chromeStateColors.selected
                                                : Theme.overlayColor(Theme.darkTheme ? Theme.colors.buttonState.selected
                                                                                     : Theme.colors.background.panel)
            border.width: 1 / Screen.devicePixelRatio
            border.color: Theme.darkTheme ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.09)

            Behavior on x {
                enabled: control.animateThumb
                NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
            }
        }

        Row {
            id: segmentRow
            objectName: "segmentRow"
            anchors.fill: parent
            anchors.margins: control.trackPadding
            spacing: 2

            Repeater {
                id: segments
                model: control.tabs

                AbstractButton {
                    id: segment
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === control.currentIndex

                    objectName: control.tabObjectName(modelData)
                    width: control.segmentWidth
                    height: segmentRow.height
                    text: control.tabLabel(modelData)
                    hoverEnabled: true
                    focusPolicy: Qt.TabFocus
                    leftPadding: 6
                    rightPadding: 6
                    Accessible.role: Accessible.PageTab
                    Accessible.name: text
                    onClicked: control.tabSelected(control.tabId(modelData))

                    Keys.onPressed: event => {
                        if (event.key !== Qt.Key_Left && event.key !== Qt.Key_Right)
                            return
                        let step = event.key === Qt.Key_Right ? 1 : -1
                        if (control.rightToLeft)
                            step = -step
                        control.selectIndex((index + step + control.count) % control.count)
                        event.accepted = true
                    }

                    contentItem: Text {
                        text: segment.text
                        textFormat: Text.PlainText
                        font.family: Theme.uiFont
                        font.pixelSize: Theme.uiFontSize
                        font.weight: segment.selected ? Font.DemiBold : Font.Normal
                        color: segment.selected ? Theme.colors.text.active
                                                : segment.hovered ? Theme.colors.text.primary : Theme.colors.text.secondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }

                    background: Rectangle {
                        radius: control.innerRadius
                        color: segment.selected ? "transparent"
                                                : segment.down ? (Theme.darkTheme ? Qt.rgba(1, 1, 1, 0.09) : Qt.rgba(0, 0, 0, 0.08))
                                                : segment.hovered ? (Theme.darkTheme ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(0, 0, 0, 0.04))
                                                : "transparent"
                        border.width: segment.visualFocus ? Theme.controlBorderWidth : 0
                        border.color: Theme.colors.accent.focus
                    }
                }
            }
        }
    }
}
