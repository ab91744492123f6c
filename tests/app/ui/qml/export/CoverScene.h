#pragma once

// The cover inspector's pages, the Layout menu and the preset manager in the
// real module over a stand-in cover session, with the cover page's members
// they use: the session, the active layer and what the page derives from it,
// the label column, the display names and the menu helpers. Keys that nobody
// takes reach the scene's root, which records them.

namespace vorlane::test {

constexpr char kCoverScene[] = R"qml(
Item {
    id: root
    width: 380; height: 1500
    focus: true
    property QtObject session: null
    property int tab: 1
    property var passedKeys: []
    property alias page: page
    property alias pages: pages
    property alias canvas: canvas
    property alias inspector: inspector
    property alias layoutMenu: layoutMenu
    property alias presetDialog: presetDialog
    property alias layoutButton: layoutButton
    property alias elsewhere: elsewhere

    Keys.onPressed: event => { passedKeys = passedKeys.concat([event.key]); event.accepted = true }

    QtObject {
        id: page
        readonly property var session: root.session
        readonly property var activeLayer: session ? session.activeLayer : null
        readonly property bool cardLayerActive: !!session && session.activeLayerKey === "card"
        readonly property string activeLayerKind: activeLayer ? String(activeLayer.kind) : ""
        readonly property bool chartFrameInteractive: !!session && activeLayerKind === "chartFrame"
            && !!activeLayer.visible && session.chartFrameDuration > 0 && session.chartFrameAvailable && !session.busy
        readonly property var fontOptions: session ? session.fontLibraryOptions : []
        readonly property int labelWidth: 88
        function layerDisplayName(layer) {
            if (!layer)
                return ""
            const names = { card: "Difficulty card", chartFrame: "Chart frame", image: "Image", text: "Text" }
            return names[layer.kind] !== undefined ? names[layer.kind] : String(layer.label)
        }
        function baseName(path) {
            const parts = String(path).split(/[\/\\]/)
            const last = parts[parts.length - 1]
            return last !== "" ? last : String(path)
        }
    }

    AppTextField { id: elsewhere; x: 0; y: 0; width: 120; objectName: "elsewhere" }

    AppButton {
        id: layoutButton
        objectName: "layoutButton"
        x: 240; y: 0
        text: "Layout"
        onClicked: layoutMenu.active ? layoutMenu.close() : layoutMenu.openAt(layoutButton)
    }

    AppTabPages {
        id: pages
        x: 10; y: 44; width: 350
        height: implicitHeight
        currentIndex: root.tab

        CoverCanvasSettings { id: canvas; page: page }
        CoverLayerPropertiesPane { id: inspector; page: page }
    }

    CoverLayoutMenu {
        id: layoutMenu
        page: page
        onManagePresetsRequested: presetDialog.open()
    }

    CoverPresetDialog {
        id: presetDialog
        session: root.session
    }
}
)qml";

} // namespace vorlane::test
