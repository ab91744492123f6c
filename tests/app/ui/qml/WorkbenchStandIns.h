/*
 * Builds QML source text for tests that lay out the workbench's split view without its real view
 * models. The constant holds plain QtObjects with fixed properties and mostly empty functions. The
 * function joins them with a view state, a page host and a drawer host around one MainSplitView.
 * C++ only concatenates bytes here; an engine compiles the result later. The two halves meet only
 * through QML ids, so an id renamed in the constant must also be renamed in the scene text. Ids
 * hold for the whole component, so the page host may refer to standInExport before its object
 * appears.
 */
#pragma once

#include <QByteArray>

// Stand-ins for the view models the workbench panes read, for tests of the
// layout around them: the preview, its export range, the timeline with its
// state bridge and the analysis.
namespace vorlane::test {

// The empty functions let the panes call them without a TypeError, which would be reported as a
// QML warning. Only three functions keep what they are given: applyZoomPreset, setCurrentTabId and
// followPreviewToggled. The last writes to standInBridge, not to the timeline object, so the new
// value is read back through stateBridge. After applyZoomPreset(2.0), for example, zoomScale goes
// from 0.5 to 2.0. The parentheses around the muriParameterRanges literal make it an object
// expression instead of a statement block.
inline constexpr char kWorkbenchStandIns[] = R"(
    QtObject {
        id: standInPreview
        property real positionSeconds: 0
        property real durationSeconds: 60
        property var lowerBoundSeconds: 0
        property bool playing: false
        property real rate: 1
        property string renderModeLabel: "Normal rendering"
        property bool muriCheckEnabled: false
        property bool smoothStarErase: true
        property int muriHandRadiusPx: 30
        property int muriTapOnSlideThresholdMs: 200
        readonly property var muriParameterRanges: ({ handRadiusMin: 0, handRadiusMax: 60, handRadiusStep: 3,
            handRadiusDefault: 30, tapOnSlideThresholdMin: 150, tapOnSlideThresholdMax: 250,
            tapOnSlideThresholdStep: 5 })
        property var statistics: []
        property bool statisticsAvailable: false
        property var runtime: null
        property var mediaHost: null
        property var canvasAspectRatio: 1
        signal renderModeChanged()
        signal muriParametersChanged()
        function setMuriCheckEnabled(enabled) {}
        function setSmoothStarErase(enabled) {}
        function setMuriHandRadiusPx(radius) {}
        function setMuriTapOnSlideThresholdMs(ms) {}
        function stop() {}
        function beginScrub() {}
        function updateScrub(second) {}
        function endScrub(second) {}
        function logPreviewInteraction(action, payload) {}
    }
    QtObject {
        id: standInExport
        property bool rangePreviewAvailable: false
        property real exportStartSeconds: 0
        property real exportEndSeconds: 0
        property real contentDurationSeconds: 0
        property bool rangePlaybackEnabled: false
    }
    QtObject {
        id: standInBridge
        readonly property var zoomPresetValues: [0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0]
        property real zoomScale: 0.5
        property real waveformBrightness: 0.5
        property real measureLineBrightness: 1.0
        property bool followPreviewEnabled: true
        function applyZoomPreset(value) { zoomScale = value }
    }
    QtObject {
        id: timeline
        property bool panelVisible: true
        property string currentTabId: "timeline"
        property bool timelineTabVisible: true
        property bool validationTabVisible: true
        property bool muriTabVisible: true
        property string timelineTabLabel: "Timeline"
        property string validationTabLabel: "Syntax"
        property string muriTabLabel: "Muri"
        property string followCodeLabel: "Follow Code"
        property var stateBridge: standInBridge
        function setCurrentTabId(id) { currentTabId = id }
        function followPreviewToggled(enabled) { standInBridge.followPreviewEnabled = enabled }
    }
    QtObject {
        id: standInAnalysis
        property var validationRows: []
        property int validationErrorCount: 0
        property int validationWarningCount: 0
        property int validationOmittedCount: 0
        property var muriRows: []
        property int muriRowCount: 0
        property int muriWarningCount: 0
        property int muriIssueCount: 0
        property bool pending: false
        property bool validationPending: false
        signal rowActivated(int difficultyId, var revision, int line, int column, int endColumn, real second)
        function activateRow(row) {}
    }
)";

// The real split view over the stand-ins, a view state, a page host and the
// settings the test publishes as "testSettings", under a root opened by
// `rootHead` (with its size, e.g. "Item { anchors.fill: parent"), with `extra`
// added to the split view and `commands` as its command service. The root has
// aliases split, viewState, pages, timeline and layoutPreferences.
inline QByteArray splitViewScene(const QByteArray& rootHead, const QByteArray& extra = "",
    const QByteArray& commands = "null")
{
    // The root head must leave its brace open: the closing text ends the split view first and then
    // the root. Ids win over properties of the same name, so a line such as "viewState: viewState"
    // binds to the object with that id and not to itself. The `commands` text is pasted in as a
    // QML expression. Text in `extra` lands inside the split view after these bindings, so it may
    // add properties but must not bind one of them again.
    return rootHead + "\n"
                      "property alias split: split\n"
                      "property alias viewState: viewState\n"
                      "property alias pages: pages\n"
                      "property alias timeline: timeline\n"
                      "property alias layoutPreferences: layoutPreferences\n"
                      "ViewState { id: viewState }\n"
                      "QtObject { id: pages; property string activePageId: \"\"; property bool overlayActive: false\n"
                      "  property var exportSession: standInExport }\n"
        + QByteArray(kWorkbenchStandIns)
        + "QtObject { id: layoutPreferences; property bool previewOnLeft: false }\n"
          "Item { id: drawerHost; width: 240; height: 600 }\n"
          "MainSplitView { id: split; anchors.fill: parent\n"
          "  backgroundSource: drawerHost; compactLibraryHost: drawerHost\n"
          "  backgroundOffset: Qt.point(0, 0); viewState: viewState; documentSession: null\n"
          "  analysisSession: standInAnalysis; preferences: testSettings; previewSession: standInPreview\n"
          "  previewSettings: null; commands: " + commands + "; timelineSession: timeline\n"
          "  preferencesModel: layoutPreferences; pages: pages; editorController: null\n"
          "  editorSync: null; latency: null; net: null; netUpload: null\n"
        + extra + " } }";
}

} // namespace vorlane::test
