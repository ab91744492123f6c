import QtQuick

// The page stack under a tab bar: only the current child is shown and laid
// out, and the implicit height is that child's, so an enclosing layout or
// flickable sizes to the visible page.
Item {
    id: pages

    property int currentIndex: 0
    readonly property int count: children.length
    readonly property Item currentItem: currentIndex >= 0 && currentIndex < children.length ? children[currentIndex]
                                                                                            : null

    implicitHeight: currentItem ? currentItem.implicitHeight : 0
    implicitWidth: currentItem ? currentItem.implicitWidth : 0

    function layoutPages() {
        for (let i = 0; i < children.length; ++i) {
            const page = children[i]
            page.visible = i === currentIndex
            if (i === currentIndex) {
                page.x = 0
                page.y = 0
                page.width = Qt.binding(() => pages.width)
                page.height = Qt.binding(() => pages.height)
            }
        }
    }

    onCurrentIndexChanged: layoutPages()
    onChildrenChanged: layoutPages()
    Component.onCompleted: layoutPages()
}
