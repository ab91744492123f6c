import QtQuick
import QtQuick.Controls.Basic
import Vorlane.UI

// The cover page's Layout menu: reset, save and import a layout, reopen a
// recent layout file, and the Presets submenu with the built-in and the saved
// presets. The recent and preset rows follow the session's lists, also while
// the menu is open; they are inserted after their anchors in model order,
// because a repeater among static rows would put new rows at an unrelated place
// once its model changes.
AppMenu {
    id: layoutMenu

    required property var page
    readonly property var session: page ? page.session : null
    readonly property var recentFiles: session && session.recentLayoutFiles ? session.recentLayoutFiles : []
    // One empty entry stands for the empty list, so the section always has a row.
    readonly property var recentEntries: recentFiles.length > 0 ? recentFiles : [""]
    readonly property var builtinPresets: session && session.builtinPresets ? session.builtinPresets : []
    readonly property var savedPresets: session && session.presets ? session.presets : []
    readonly property alias presetMenu: presetMenu

    signal managePresetsRequested()

    function call(name, argument) {
        if (!session)
            return
        if (arguments.length > 1)
            session[name](argument)
        else
            session[name]()
    }

    objectName: "coverLayoutMenu"
    openRightAligned: true
    hugContent: true

    AppMenuItem {
        objectName: "coverResetLayoutItem"
        text: qsTrId("cover.reset_to_default")
        onTriggered: layoutMenu.call("resetLayout")
    }

    AppMenuItem {
        objectName: "coverSaveLayoutItem"
        text: qsTrId("cover.save_layout_to_file")
        onTriggered: layoutMenu.call("saveLayout")
    }

    AppMenuItem {
        objectName: "coverImportLayoutItem"
        text: qsTrId("cover.import_layout_file")
        onTriggered: layoutMenu.call("importLayout")
    }

    AppMenuSeparator {
        id: recentAnchor
        objectName: "coverRecentAnchor"
    }

    AppMenuSeparator {}

    AppMenuItem {
        objectName: "coverClearRecentItem"
        text: qsTrId("cover.clear_recent")
        enabled: layoutMenu.recentFiles.length > 0
        onTriggered: layoutMenu.call("clearRecentLayouts")
    }

    AppMenuSeparator {}

    AppMenu {
        id: presetMenu
        objectName: "coverPresetMenu"
        title: qsTrId("cover.presets")
        hugContent: true

        AppMenuSeparator {
            id: presetAnchor
            objectName: "coverPresetAnchor"
            visible: layoutMenu.savedPresets.length > 0
        }

        AppMenuSeparator {}

        AppMenuItem {
            objectName: "coverManagePresetsItem"
            text: qsTrId("cover.manage_presets")
            onTriggered: layoutMenu.managePresetsRequested()
        }

        Instantiator {
            id: builtinPresetRows
            model: layoutMenu.builtinPresets
            delegate: AppMenuItem {
                required property var modelData
                objectName: "coverBuiltinPresetItem"
                text: String(modelData.label)
                enabled: !!layoutMenu.session && (!modelData.requiresChartFrame || !!layoutMenu.session.chartFrameAvailable)
                onTriggered: layoutMenu.call("applyBuiltinPreset", String(modelData.id))
            }
            onObjectAdded: (index, object) => presetMenu.insertInstantiatedItem(builtinPresetRows, index, object)
            onObjectRemoved: (index, object) => presetMenu.removeItem(object)
        }

        Instantiator {
            id: savedPresetRows
            model: layoutMenu.savedPresets
            delegate: AppMenuItem {
                required property var modelData
                objectName: "coverSavedPresetItem"
                text: String(modelData.name)
                onTriggered: layoutMenu.call("applyPreset", String(modelData.name))
            }
            onObjectAdded: (index, object) => presetMenu.insertInstantiatedItemAfter(savedPresetRows, index, object, presetAnchor)
            onObjectRemoved: (index, object) => presetMenu.removeItem(object)
        }
    }

    Instantiator {
        id: recentRows
        model: layoutMenu.recentEntries
        delegate: AppMenuItem {
            required property var modelData
            readonly property string path: String(modelData)
            objectName: "coverRecentLayoutItem"
            text: path !== "" ? layoutMenu.page.baseName(path) : qsTrId("cover.no_recent_files")
            tooltip: path
            enabled: path !== ""
            onTriggered: if (path !== "") layoutMenu.call("openRecentLayout", path)
        }
        onObjectAdded: (index, object) => layoutMenu.insertInstantiatedItemAfter(recentRows, index, object, recentAnchor)
        onObjectRemoved: (index, object) => layoutMenu.removeItem(object)
    }
}
