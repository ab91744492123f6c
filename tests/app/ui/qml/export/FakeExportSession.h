/*
 * Provides two pieces of QML source as C++ string constants, from which a test can build its scene
 * at run time. The C++ compiler sees only characters, so a mistake in the QML comes to light when
 * the engine loads the text. Neither string has an import line, so the text they are placed in
 * must import QtObject's module. The session and the preview share no state: the session reads its
 * own previewPosition, and the preview logs what is written to it and called on it.
 */
#pragma once

// A stand-in export session for the export page's tests: the properties,
// invokables and signals the page uses, with the session's own rules for the
// tabs, the range and the typed times, and counters of every call. The
// scene also holds a recording preview and a page host.

namespace vorlane::test {

// Lists are replaced with concat() or slice(), because changing a var array in place sends no
// change signal. Ranges keep the minimum length by moving the start first: 178 to 180 of 180
// seconds becomes 175 to 180. In typed times the third group is milliseconds, so 1:30:500 is 90.5,
// while 1:75 is NaN. NaN leaves the value alone, and the setter returns the stored one with three
// decimals: an end of 3 with the start at 0 answers 5.000. The raw string passes the backslashes
// of the regular expressions to QML untouched.
constexpr char kFakeExportSession[] = R"qml(
QtObject {
    id: session
    signal rangeChanged()
    signal introChanged()
    signal batchChanged()

    property string activeTab: "export"
    property string settingsTab: "output"
    property string unavailableReason: ""
    property var difficulties: [{ id: 4, name: "Expert" }, { id: 5, name: "Master" }]
    property int selectedDifficultyId: 5
    property bool exportRunning: false
    property int outputModeIndex: 0
    property var outputModeOptions: [{ value: 0, label: "MP4" }, { value: 1, label: "WAV" }, { value: 2, label: "MP4 + WAV" }]
    property string outputPath: "/charts/song/out.mp4"
    property string outputFilesNote: ""
    property int resolutionIndex: 3
    property var resolutionOptions: [{ label: "720x720 (1:1)", width: 720, height: 720 },
                                     { label: "960x720 (4:3)", width: 960, height: 720 },
                                     { label: "1280x720 (16:9)", width: 1280, height: 720 },
                                     { label: "1080x1080 (1:1)", width: 1080, height: 1080 }]
    property int fps: 60
    property var fpsOptions: [30, 60, 120]
    property int audioBitrateKbps: 192
    property var audioBitrateOptions: [128, 160, 192, 256, 320]
    property int rateModeIndex: 0
    property var rateModeOptions: [{ value: 0, label: "Quality first" }, { value: 1, label: "Size limit" },
                                   { value: 2, label: "Bitrate" }]
    property int qualityLevelIndex: 1
    property var qualityLevelOptions: [{ value: 0, label: "High" }, { value: 1, label: "Standard" },
                                       { value: 2, label: "Compact" }]
    property int sizeLimitMb: 100
    property int sizeLimitMinMb: 5
    property int sizeLimitMaxMb: 1000
    property real videoBitrateMbps: 8
    property real videoBitrateMinMbps: 0.1
    property real videoBitrateMaxMbps: 100
    property real estimatedSizeBytes: 12345678
    property real contentDurationSeconds: 180
    property real minimumExportRangeSeconds: Math.min(5, Math.max(0, contentDurationSeconds))
    property real exportStartSeconds: 0
    property real exportEndSeconds: 180
    property bool fullRangeExport: exportStartSeconds <= 0.01
    property bool rangePreviewAvailable: unavailableReason === "" && activeTab === "export"
    property bool showObjectStatsHud: false
    property bool showChartInfoHud: false
    property bool clockCountEnabled: false
    property bool introEnabled: false
    property var fontLibraryOptions: []
    property var chartDirectories: []
    property real previewPosition: 42.5

    property var calls: []
    function note(name) { calls = calls.concat([name]) }
    function count(name) { return calls.filter(c => c === name).length }

    onActiveTabChanged: {
        if (activeTab !== "batch")
            activeTab = "export"
        if (activeTab === "batch")
            settingsTab = "batch"
        else if (settingsTab === "batch")
            settingsTab = "output"
    }
    function selectDifficulty(id) { note("selectDifficulty"); selectedDifficultyId = id }
    function startExport() { note("startExport") }
    function cancelExport() { note("cancelExport") }
    function browseOutputPath() { note("browseOutputPath") }
    property var outputPathDrafts: []
    function setOutputPathDraft(text) { outputPathDrafts = outputPathDrafts.concat([text]) }
    function setExportRangeSeconds(start, end) {
        if (!isFinite(start) || !isFinite(end))
            return
        const d = contentDurationSeconds, m = minimumExportRangeSeconds
        const s = Math.max(0, Math.min(Math.max(0, d - m), start))
        const e = Math.max(Math.min(d, end), s + m)
        if (s === exportStartSeconds && e === exportEndSeconds)
            return
        exportStartSeconds = s
        exportEndSeconds = e
        rangeChanged()
        introChanged()
    }
    function parseTime(text) {
        const t = String(text).trim().replace(/\uFF1A/g, ":")
        if (t.indexOf(":") < 0)
            return t === "" ? NaN : Number(t)
        const m = /^(\d+)(?::(\d{1,2}))?(?::(\d{1,3}))?$/.exec(t)
        if (!m || (m[2] !== undefined && Number(m[2]) > 59))
            return NaN
        return Number(m[1]) * 60 + Number(m[2] || 0) + Number(m[3] || 0) / 1000
    }
    function setExportStartText(text) {
        note("setExportStartText")
        const v = parseTime(text)
        if (isFinite(v))
            setExportRangeSeconds(Math.max(0, Math.min(Math.max(0, exportEndSeconds - minimumExportRangeSeconds), v)),
                                  exportEndSeconds)
        return exportStartSeconds.toFixed(3)
    }
    function setExportEndText(text) {
        note("setExportEndText")
        const v = parseTime(text)
        if (isFinite(v))
            setExportRangeSeconds(exportStartSeconds,
                                  Math.max(Math.min(v, contentDurationSeconds), exportStartSeconds + minimumExportRangeSeconds))
        return exportEndSeconds.toFixed(3)
    }
    property bool introPvPreview: false
    property var introSoundOptions: [{ label: "Default", fileName: "" }, { label: "chime.wav", fileName: "chime.wav" }]
    property int introSoundIndex: 1
    property string introSoundLabel: "Intro music"
    property int introBackgroundModeIndex: 0
    property string introCustomBackgroundPath: ""
    property int introModeIndex: 0
    property real introPvBrightness: 1
    property bool introBlurBackground: true
    property bool introCardShadow: false
    property bool introLevelTextRender: false
    property bool introPvVideoAvailable: false
    property real introPvSegmentSeconds: 8.5
    property real introPvMusicSeconds: 9.75
    property real introPvStartSeconds: 0
    property bool introPvSegmentDragging: false
    property var draggingWrites: []
    property bool introAuditionPlaying: false
    property bool introAuditionLoop: false
    property string introFontDisplayPath: ""
    property string introFontBodyPath: ""
    onIntroPvStartSecondsChanged: introChanged()
    onIntroPvSegmentDraggingChanged: draggingWrites = draggingWrites.concat([introPvSegmentDragging])
    function importIntroSound() { note("importIntroSound") }
    function openIntroSoundDirectory() { note("openIntroSoundDirectory") }
    function refreshIntroSoundOptions() { note("refreshIntroSoundOptions") }
    function auditionIntroSound() { note("auditionIntroSound") }
    function browseIntroBackground() { note("browseIntroBackground") }
    function toggleIntroAudition() { note("toggleIntroAudition"); introAuditionPlaying = !introAuditionPlaying }
    function noteIntroPvSeek() { note("noteIntroPvSeek") }
    function setIntroPvStartText(text) {
        note("setIntroPvStartText")
        const v = parseTime(text)
        if (isFinite(v))
            introPvStartSeconds = Math.max(0, Math.min(Math.max(0, contentDurationSeconds - introPvSegmentSeconds), v))
        return introPvStartSeconds.toFixed(3)
    }
    function importIntroFont() { note("importIntroFont") }
    function resetIntroFonts() { note("resetIntroFonts"); introFontDisplayPath = ""; introFontBodyPath = "" }

    property var batchDifficultyChecks: [{ id: 4, name: "Expert", checked: true }, { id: 5, name: "Master", checked: false }]
    property string batchOutputDirectory: "/videos"
    property var pendingDirectories: []
    function setBatchDifficultyChecked(id, checked) {
        batchDifficultyChecks = batchDifficultyChecks.map(c => c.id === id ? { id: c.id, name: c.name, checked: checked } : c)
        batchChanged()
    }
    function browseBatchOutputDirectory() { note("browseBatchOutputDirectory") }
    function addChartDirectories() {
        let list = chartDirectories.slice()
        for (const path of pendingDirectories) {
            if (list.indexOf(path) < 0)
                list.push(path)
        }
        if (list.length !== chartDirectories.length)
            chartDirectories = list
    }
    property var droppedUrls: []
    function addDroppedChartDirectories(urls) {
        droppedUrls = urls.map(url => String(url))
        return urls.length
    }
    function removeChartDirectory(index) {
        if (index < 0 || index >= chartDirectories.length)
            return
        const list = chartDirectories.slice()
        list.splice(index, 1)
        chartDirectories = list
    }
    function clearChartDirectories() { if (chartDirectories.length > 0) chartDirectories = [] }
    function setExportStartToCurrentPreview() { note("startToCurrent"); setExportStartText(String(previewPosition)) }
    function setExportEndToCurrentPreview() { note("endToCurrent"); setExportEndText(String(previewPosition)) }
}
)qml";

// The scrub functions only log and leave positionSeconds alone, so writes holds just what others
// assign to that property. Assigning the value it already has adds no entry, because QML signals
// only a real change: 0 as the first write leaves the list empty. The lower bound is a plain value
// and nothing here clamps to it. Comparing begins with ends shows whether each scrub was closed;
// the second given to endScrub is not kept, so a test can read only those passed to updateScrub.
constexpr char kRecordingPreview[] = R"qml(
QtObject {
    id: preview
    property real positionSeconds: 0
    property real lowerBoundSeconds: -4
    property int begins: 0
    property int ends: 0
    property var updates: []
    property var writes: []
    onPositionSecondsChanged: writes = writes.concat([positionSeconds])
    function beginScrub() { begins++ }
    function updateScrub(second) { updates = updates.concat([second]) }
    function endScrub(second) { ends++ }
}
)qml";

} // namespace vorlane::test
