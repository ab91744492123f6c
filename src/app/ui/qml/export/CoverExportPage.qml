import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import QtQuick.Controls.Basic
import Vorlane.UI

// The cover editor's page: the difficulty strip with Layout and Export above
// three panes (layers, the live canvas, the inspector). Everything it edits
// lives in the cover session; the page keeps only the canvas zoom and the
// inspector tab. Without a session every control shows its fallback and the
// session's buttons are off.
Rectangle {
    id: root

    required property var coverSession
    readonly property var session: coverSession ? coverSession : null
    property real canvasZoom: 1.0
    readonly property var activeLayer: session && session.activeLayer ? session.activeLayer : null
    readonly property bool cardLayerActive: !!session && String(session.activeLayerKey) === "card"
    readonly property string activeLayerKind: activeLayer ? String(activeLayer.kind) : ""
    readonly property bool chartFrameInteractive: !!session && activeLayerKind === "chartFrame"
                                                  && !!activeLayer.visible && Number(session.chartFrameDuration) > 0
                                                  && !!session.chartFrameAvailable && !session.busy
    readonly property var fontOptions: session && session.fontLibraryOptions ? session.fontLibraryOptions : []
    property int labelWidth: 88
    // Session-gated entry points are on while a session exists and is idle.
    readonly property bool actionable: !!session && !session.busy
    readonly property int contentMargin: 16
    property string inspectorTab: "canvas"

    readonly property alias composerLoader: composer
    readonly property alias inspectorTabBar: inspectorTabs
    readonly property alias layoutMenuButton: layoutButton

    // The label of inspector rows that are not a labelled slider or combo.
    component FormLabel: Text {
        Layout.preferredWidth: root.labelWidth
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: Theme.colors.text.secondary
        font.family: Theme.uiFont
        font.pixelSize: Theme.uiFontSize
    }

    function setCanvasZoom(value) {
        canvasZoom = Math.max(0.5, Math.min(2.0, Number(value)))
    }
    function resetCanvasZoom() {
        setCanvasZoom(1.0)
    }
    function zoomCanvasIn() {
        setCanvasZoom(canvasZoom * 1.25)
    }
    function zoomCanvasOut() {
        setCanvasZoom(canvasZoom / 1.25)
    }

    // A layer's shown name by its kind; the stored label only for kinds the
    // page does not know.
    function layerDisplayName(layer) {
        if (!layer)
            return ""
        switch (String(layer.kind)) {
        case "card":
            return qsTrId("cover.difficulty_card")
        case "chartFrame":
            return qsTrId("cover.chart_frame")
        case "image":
            return qsTrId("cover.image_layer")
        case "text":
            return qsTrId("cover.text_layer_default")
        default:
            return String(layer.label)
        }
    }

    function baseName(path) {
        const text = String(path === undefined || path === null ? "" : path)
        const segments = text.split(/[\\/]/)
        const last = segments[segments.length - 1]
        return last !== "" ? last : text
    }

    function showLayerInspector(key) {
        if (key === undefined || key === null || String(key) === "")
            return
        inspectorTab = "layer"
        inspectorTabs.currentIndex = 1
    }

    function selectLayerFromUi(key) {
        if (!session || key === undefined || key === null || String(key) === "")
            return
        showLayerInspector(key)
        session.selectLayerKey(String(key))
    }

    // Opens `menu` under `button`, right-aligned to it; a press on the button
    // is left to the button, which toggles the menu.
    function toggleMenuAt(menu, button) {
        if (menu.visible) {
            menu.close()
            return
        }
        menu.parent = button
        menu.closePolicy = Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        menu.openFrom(button, button.width - menu.width, button.height)
    }

    implicitWidth: 190 + 280 + 280 + 2 * Theme.splitDividerThickness + 2 * contentMargin
    color: Theme.surfaceColor(Theme.colors.background.panel)
    clip: true

    Shortcut {
        sequence: "Ctrl+0"
        enabled: root.actionable
        onActivated: root.resetCanvasZoom()
    }
    Shortcut {
        sequence: "Ctrl++"
        enabled: root.actionable
        onActivated: root.zoomCanvasIn()
    }
    Shortcut {
        sequence: "Ctrl+-"
        enabled: root.actionable
        onActivated: root.zoomCanvasOut()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: root.contentMargin
        spacing: 8

        RowLayout {
            objectName: "coverTopBar"
            Layout.fillWidth: true
            spacing: 8

            Flickable {
                id: difficultyStrip
                objectName: "coverDifficultyStrip"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredHeight: difficultySelector.implicitHeight
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: difficultySelector.width
                contentHeight: height

                // Without a width of its own the selector keeps one row.
                DifficultySelector {
                    id: difficultySelector
                    objectName: "coverDifficultySelector"
                    model: root.session && root.session.difficulties ? root.session.difficulties : []
                    selectedDifficultyId: root.session ? Number(root.session.selectedDifficultyId) || 0 : 0
                    onSelected: function(difficultyId) {
                        if (root.session)
                            root.session.selectDifficulty(difficultyId)
                    }
                }
            }

            AppButton {
                id: layoutButton
                objectName: "coverLayoutMenuButton"
                text: qsTrId("cover.layout")
                enabled: root.actionable
                selected: layoutMenu.visible
                onClicked: root.toggleMenuAt(layoutMenu, layoutButton)
            }

            AppButton {
                objectName: "coverExportButton"
                text: qsTrId("cover.export")
                emphasized: true
                enabled: root.actionable
                onClicked: if (root.session) root.session.exportCover()
            }
        }

        Rectangle {
            objectName: "coverTopSeparator"
            Layout.fillWidth: true
            Layout.preferredHeight: 1 / Screen.devicePixelRatio
            color: Theme.separatorColor
        }

        // The three panes keep their minimum widths; a window narrower than
        // those (its minimum is bounded by the screen) scrolls them sideways.
        Flickable {
            id: workspaceScroll
            objectName: "coverWorkspaceScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 0
            clip: true
            interactive: false
            boundsBehavior: Flickable.StopAtBounds
            flickableDirection: Flickable.HorizontalFlick
            contentWidth: workspace.width
            contentHeight: height

            ScrollBar.horizontal: AppScrollBar {
                id: workspaceScrollBar
                objectName: "coverWorkspaceScrollBar"
                policy: workspaceScroll.contentWidth > workspaceScroll.width + 0.5 ? ScrollBar.AlwaysOn
                                                                                  : ScrollBar.AlwaysOff
            }

            SplitView {
                id: workspace
                objectName: "coverWorkspace"
                readonly property real handlesWidth: 2 * Theme.splitDividerThickness
                readonly property real minimumContentWidth: layerPane.SplitView.minimumWidth
                                                            + canvasPane.SplitView.minimumWidth
                                                            + inspectorPane.SplitView.minimumWidth + handlesWidth
                // The side panes' widths as last chosen; narrower only while the
                // canvas would otherwise fall below its minimum.
                property real layerPaneWantedWidth: 240
                property real inspectorPaneWantedWidth: 330
                width: Math.max(workspaceScroll.width, minimumContentWidth)
                // The panes end above the scroll bar while it shows.
                height: workspaceScroll.height
                        - (workspaceScrollBar.policy === ScrollBar.AlwaysOn ? workspaceScrollBar.height : 0)
                orientation: Qt.Horizontal

                function clampWidth(value, pane) {
                    return Math.max(pane.SplitView.minimumWidth, Math.min(pane.SplitView.maximumWidth, value))
                }

                // Gives the side panes their wanted widths, taking what the canvas
                // lacks from both in proportion to what they have above their
                // minimums.
                function fitSidePanes() {
                    let layerWidth = clampWidth(layerPaneWantedWidth, layerPane)
                    let inspectorWidth = clampWidth(inspectorPaneWantedWidth, inspectorPane)
                    const room = width - handlesWidth - canvasPane.SplitView.minimumWidth
                    const excess = layerWidth + inspectorWidth - room
                    const layerSlack = layerWidth - layerPane.SplitView.minimumWidth
                    const inspectorSlack = inspectorWidth - inspectorPane.SplitView.minimumWidth
                    if (excess > 0 && layerSlack + inspectorSlack > 0) {
                        const share = Math.min(1, excess / (layerSlack + inspectorSlack))
                        layerWidth -= layerSlack * share
                        inspectorWidth -= inspectorSlack * share
                    }
                    layerPane.SplitView.preferredWidth = layerWidth
                    inspectorPane.SplitView.preferredWidth = inspectorWidth
                }

                onWidthChanged: fitSidePanes()
                Component.onCompleted: fitSidePanes()
                onResizingChanged: {
                    if (resizing)
                        return
                    layerPaneWantedWidth = layerPane.width
                    inspectorPaneWantedWidth = inspectorPane.width
                    fitSidePanes()
                }

                handle: SplitHandle {
                    verticalDivider: true
                }

                Rectangle {
                    id: layerPane
                    objectName: "coverLayerPane"
                    SplitView.minimumWidth: 190
                    SplitView.maximumWidth: 360
                    color: Theme.colors.background.panel
                    clip: true

                    PanelHeader {
                        id: layerHeading
                        objectName: "coverLayerHeading"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        title: qsTrId("cover.layers")

                        ChromeRow {
                            id: addLayerButton
                            objectName: "coverAddLayerButton"
                            text: qsTrId("cover.add_layer")
                            focusPolicy: Qt.TabFocus
                            enabled: root.actionable
                            selected: addLayerMenu.visible
                            Accessible.name: text
                            onClicked: root.toggleMenuAt(addLayerMenu, addLayerButton)

                            contentItem: Text {
                                text: addLayerButton.text
                                textFormat: Text.PlainText
                                font: addLayerButton.labelFont
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                color: !addLayerButton.enabled ? Theme.colors.text.disabled
                                       : (addLayerButton.chromeSelected || addLayerButton.hovered
                                          || addLayerButton.visualFocus) ? Theme.colors.text.active
                                                                         : Theme.colors.text.secondary
                            }
                        }
                    }

                    AppMenu {
                        id: addLayerMenu
                        objectName: "coverAddLayerMenu"
                        hugContent: true

                        AppMenuItem {
                            objectName: "coverAddChartFrameItem"
                            text: qsTrId("cover.add_chart_frame")
                            enabled: !!root.session && !!root.session.chartFrameAvailable
                            onTriggered: if (root.session) root.session.addChartFrameLayer()
                        }
                        AppMenuItem {
                            objectName: "coverAddImageItem"
                            text: qsTrId("cover.add_image")
                            onTriggered: if (root.session) root.session.addImageLayer()
                        }
                        AppMenuItem {
                            objectName: "coverAddTextItem"
                            text: qsTrId("cover.add_text")
                            onTriggered: if (root.session) root.session.addTextLayer()
                        }
                    }

                    CoverLayerList {
                        id: layers
                        objectName: "coverLayerList"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: layerHeading.bottom
                        anchors.bottom: layerActions.top
                        anchors.margins: 6
                        session: root.session
                        composerItem: composer.item
                        layerName: root.layerDisplayName
                        onLayerSelected: function(key) {
                            root.selectLayerFromUi(key)
                        }
                    }

                    RowLayout {
                        id: layerActions
                        objectName: "coverLayerActions"
                        readonly property bool actionable: root.actionable
                        readonly property bool cardSelected: !root.session || String(root.session.activeLayerKey) === "card"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 6
                        spacing: 0

                        Item { Layout.fillWidth: true }
                        IconButton {
                            objectName: "coverMoveUpButton"
                            iconSource: Qt.resolvedUrl("../icons/arrow-up.svg")
                            tooltip: qsTrId("cover.move_up")
                            enabled: layerActions.actionable
                            onClicked: root.session.raiseActiveLayer()
                        }
                        IconButton {
                            objectName: "coverMoveDownButton"
                            iconSource: Qt.resolvedUrl("../icons/arrow-down.svg")
                            tooltip: qsTrId("cover.move_down")
                            enabled: layerActions.actionable
                            onClicked: root.session.lowerActiveLayer()
                        }
                        IconButton {
                            objectName: "coverDuplicateLayerButton"
                            iconSource: Qt.resolvedUrl("../icons/copy.svg")
                            tooltip: qsTrId("cover.duplicate_layer")
                            enabled: layerActions.actionable && !layerActions.cardSelected
                            onClicked: root.session.duplicateActiveLayer()
                        }
                        IconButton {
                            objectName: "coverDeleteLayerButton"
                            iconSource: Qt.resolvedUrl("../icons/trash.svg")
                            tooltip: qsTrId("cover.delete_layer")
                            enabled: layerActions.actionable && !layerActions.cardSelected
                            onClicked: root.session.removeActiveLayer()
                        }
                        Item { Layout.fillWidth: true }
                    }
                }

                Rectangle {
                    id: canvasPane
                    objectName: "coverCanvasPane"
                    SplitView.minimumWidth: 280
                    SplitView.fillWidth: true
                    color: Theme.colors.background.surface
                    clip: true

                    Item {
                        id: canvasFrame
                        objectName: "coverCanvasFrame"
                        anchors.fill: parent
                        anchors.margins: 12

                        readonly property real aspect: root.session && Number(root.session.outputWidth) !== 0
                                                       && Number(root.session.outputHeight) > 0
                                                       ? Number(root.session.outputWidth) / Number(root.session.outputHeight)
                                                       : 1

                        // The largest box of the output's aspect that fits; the
                        // zoom scales only the drawing about its centre.
                        Loader {
                            id: composer
                            objectName: "coverComposerLoader"
                            anchors.centerIn: parent
                            width: Math.max(1, Math.min(canvasFrame.width, canvasFrame.height * canvasFrame.aspect))
                            height: Math.max(1, Math.min(canvasFrame.height, canvasFrame.width / canvasFrame.aspect))
                            scale: root.canvasZoom
                            asynchronous: false
                            source: "qrc:/intro/qml/CoverComposer.qml"
                            onLoaded: {
                                item.layerSelectionCallback = function(key) {
                                    root.showLayerInspector(key)
                                }
                            }
                        }

                        Binding {
                            target: composer.item
                            property: "coverLayout"
                            value: root.session ? root.session.layoutModel : null
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "coverTemplate"
                            value: root.session && root.session.templateMap ? root.session.templateMap : ({})
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "trackOverrides"
                            value: root.session && root.session.trackOverrides ? root.session.trackOverrides : ({})
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "jacketImage"
                            value: root.session ? root.session.jacketImage : ""
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "backgroundImage"
                            value: root.session ? root.session.backgroundImage : ""
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "backgroundMode"
                            value: root.session ? root.session.backgroundMode : 0
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "blurEnabled"
                            value: root.session ? root.session.blurBackground : true
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "coverBgBrightness"
                            value: root.session ? root.session.backgroundBrightness : 0.45
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "cardShadowEnabled"
                            value: root.session ? root.session.cardShadow : false
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "chartFrameDiskDiameter"
                            value: root.session ? root.session.chartFrameDiskDiameter : 0
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "activeChartFrameKey"
                            value: root.session ? String(root.session.activeLayerKey) : ""
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "chartFramePvSource"
                            value: root.session ? root.session.chartFramePvSource : ""
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "chartFramePlaying"
                            value: root.session ? root.session.chartFramePlaying : false
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "activeChartFrameSeconds"
                            value: root.session ? root.session.activeChartFrameSeconds : 0
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "selectedKey"
                            value: root.session ? String(root.session.activeLayerKey) : ""
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "selectionBinder"
                            value: root.session
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "chartSceneBinder"
                            value: root.session
                            when: composer.status === Loader.Ready
                        }
                        Binding {
                            target: composer.item
                            property: "editable"
                            value: true
                            when: composer.status === Loader.Ready
                        }

                        BusyIndicator {
                            objectName: "coverBusyIndicator"
                            anchors.centerIn: parent
                            z: 2
                            running: !!root.session && !!root.session.busy
                            visible: running
                        }
                    }
                }

                Rectangle {
                    id: inspectorPane
                    objectName: "coverInspectorPane"
                    readonly property int padding: 10
                    SplitView.minimumWidth: 280
                    SplitView.maximumWidth: 460
                    color: Theme.colors.background.panel
                    clip: true

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.leftMargin: inspectorPane.padding
                        anchors.topMargin: inspectorPane.padding
                        anchors.bottomMargin: inspectorPane.padding
                        spacing: 8

                        AppTabBar {
                            id: inspectorTabs
                            objectName: "coverInspectorTabs"
                            Layout.fillWidth: true
                            Layout.rightMargin: 10
                            tabs: [
                                { id: "canvas", label: qsTrId("cover.canvas"), objectName: "coverCanvasTab" },
                                { id: "layer", label: qsTrId("cover.layer"), objectName: "coverLayerTab" }
                            ]
                            selectedId: root.inspectorTab
                            onTabSelected: function(tabId) {
                                root.inspectorTab = tabId
                            }
                        }

                        Rectangle {
                            objectName: "coverInspectorSeparator"
                            Layout.fillWidth: true
                            Layout.rightMargin: 10
                            Layout.preferredHeight: 1 / Screen.devicePixelRatio
                            color: Theme.separatorColor
                        }

                        Flickable {
                            id: inspectorScroll
                            objectName: "coverInspectorScroll"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.minimumHeight: 0
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            flickableDirection: Flickable.VerticalFlick
                            contentWidth: width
                            contentHeight: inspector.implicitHeight

                            ScrollBar.vertical: AppScrollBar {
                                objectName: "coverInspectorScrollBar"
                            }

                            AppTabPages {
                                id: inspector
                                objectName: "coverInspectorPages"
                                width: inspectorScroll.width - inspectorPane.padding
                                currentIndex: inspectorTabs.currentIndex

                                // The Canvas tab: output size and file, background.
                                CoverCanvasSettings {
                                    id: canvasInspectorPage
                                    Layout.alignment: Qt.AlignTop
                                    page: root
                                }

                                // The Layer tab: the active layer's settings.
                                CoverLayerPropertiesPane {
                                    id: layerInspectorPage
                                    Layout.alignment: Qt.AlignTop
                                    page: root
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The Layout menu: layout files, presets and the reset.
    CoverLayoutMenu {
        id: layoutMenu
        objectName: "coverLayoutMenu"
        page: root
        onManagePresetsRequested: presetDialog.open()
    }

    CoverPresetDialog {
        id: presetDialog
        objectName: "coverPresetDialog"
        session: root.session
    }
}
