import QtQuick
import QtQuick.Templates as T
import Vorlane.Compat as Compat
import Vorlane.UI

// The surface behind floating elements: a soft shadow, the frosted backdrop
// while one can be had, a tint (translucent over the backdrop, opaque
// otherwise) and a hairline border. It has no size of its own; a popup or its
// owner sizes it.
Item {
    id: card

    property T.Popup popup: null
    property color tintColor: Theme.popupTintColor
    property int blurRadius: Theme.popupBlurRadius
    property real cornerRadius: popup ? Theme.popupRadius : Theme.controlRadius
    property real shadowBlur: 0.6
    property real shadowOpacity: Theme.popupShadowOpacity
    property real shadowVerticalOffset: 2
    property Component tintDelegate: null
    property bool retainBackdrop: false
    property bool backdropCreated: false
    readonly property bool materialActive: surface.item ? surface.item.backdropActive : false
    // A popup's surface is made the first time the popup shows, then kept.
    property bool surfaceMade: false
    readonly property Item backdropSource: windowBackdropSource ? windowBackdropSource
                                          : popup && !popup.visible && retainBackdrop ? lastBackdropSource : null
    readonly property Item windowBackdropSource: {
        const window = card.Window.window
        return window && window.backdropSource !== undefined && window.backdropSource ? window.backdropSource : null
    }
    // A closed popup's item leaves its window; a retained backdrop keeps the
    // scene it was made for until the popup shows again.
    property Item lastBackdropSource: null
    onWindowBackdropSourceChanged: if (windowBackdropSource) lastBackdropSource = windowBackdropSource
    Component.onCompleted: if (windowBackdropSource) lastBackdropSource = windowBackdropSource

    Connections {
        target: card.popup
        function onVisibleChanged() {
            if (card.popup.visible)
                card.surfaceMade = true
        }
    }

    Loader {
        id: surface
        objectName: "cardSurface"
        anchors.fill: parent
        active: card.surfaceMade || !card.popup || card.popup.visible
        sourceComponent: Item {
            readonly property bool backdropActive: backdrop.active

            Compat.RectangularShadow {
                objectName: "cardShadow"
                anchors.fill: parent
                visible: card.shadowOpacity > 0
                radius: card.cornerRadius
                blur: 32 * card.shadowBlur
                offset: Qt.vector2d(0, card.shadowVerticalOffset)
                color: Qt.rgba(0, 0, 0, card.shadowOpacity)
            }

            Loader {
                id: backdrop
                objectName: "cardBackdrop"
                anchors.fill: parent
                active: Theme.blurMaterialsEnabled && !!card.popup
                        && (card.popup.visible || (card.retainBackdrop && card.backdropCreated))
                        && !!card.backdropSource && card.width > 0 && card.height > 0
                visible: !!card.popup && card.popup.visible
                onActiveChanged: if (active) card.backdropCreated = true
                Component.onCompleted: if (active) card.backdropCreated = true
                sourceComponent: BackdropBlur {
                    // Out of its window the backdrop samples nothing: an
                    // item may not sample another window's scene.
                    sourceItem: card.windowBackdropSource
                    popup: card.popup
                    blurRadius: card.blurRadius
                    cornerRadius: card.cornerRadius
                }
            }

            Rectangle {
                objectName: "cardTint"
                anchors.fill: parent
                visible: !card.tintDelegate
                radius: card.cornerRadius
                color: card.materialActive ? card.tintColor : Theme.withAlpha(card.tintColor, 1)
            }

            Loader {
                anchors.fill: parent
                active: !!card.tintDelegate
                sourceComponent: card.tintDelegate
            }

            Rectangle {
                objectName: "cardBorder"
                anchors.fill: parent
                radius: card.cornerRadius
                color: "transparent"
                border.width: 1
                border.color: Theme.floatingBorderColor
                antialiasing: true
            }
        }
    }
}
