import QtQml

// The one command bus behind the application menus: entries raise its
// signals and read its flags; the workbench view binds the flags and handles
// every signal.
QtObject {
    property bool commandsEnabled: true
    property bool canUndo: false
    property bool canRedo: false
    property bool canCut: false
    property bool canCopy: false
    property bool canPaste: false
    property bool canTransform: false
    property bool canFind: false
    property bool netUploadEnabled: false
    property bool renderModeMenuAvailable: false

    signal openRequested()
    signal saveRequested()
    signal saveWholeDocumentRequested()
    signal saveAsRequested()
    signal exitRequested()
    signal undoRequested()
    signal redoRequested()
    signal cutRequested()
    signal copyRequested()
    signal pasteRequested()
    signal selectAllRequested()
    signal findRequested()
    signal selectCurrentLineRequested()
    signal metadataRequested()
    signal latencyCalibrationRequested()
    signal netRequested()
    signal netUploadRequested()
    signal mediaToolRequested(string toolId)
    signal chartTransformRequested(string opId)
    signal aboutRequested()
    signal setupWizardRequested()
    signal preferencesRequested()
    signal newDocumentRequested()
    signal openRecentRequested(string path)
    signal restoreBackupRequested(string path)
    signal closeDocumentRequested()
    signal audioSettingsRequested()
    signal previewSettingsRequested()
    signal renderModeMenuRequested()
    signal previewRateStepRequested(int direction)
    signal unavailableFeatureRequested(string featureName)
}
