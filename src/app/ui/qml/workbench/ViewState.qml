import QtQml

// The presentation state of one workbench window: open editor tabs, their
// order and use history, a close waiting for a net editor's confirmation, the
// caret shown in the status bar, the sidebar and bottom panel, and bookmark
// groups. Lists and maps are always replaced, never edited in place, so
// their bindings notice. Nothing here is saved.
QtObject {
    id: state

    readonly property string metadataEditorKey: "metadata"
    readonly property string latencyEditorKey: "latency"
    readonly property string netDownloadEditorKey: "net-download"
    readonly property string netUploadEditorKey: "net-upload"
    property bool netUploadEnabled: false
    property var openEditorTabs: []
    property var editorHistory: []
    property string activeEditorKey: ""
    property string pendingApplicationCloseKey: ""
    property bool editorPresentationClearedByUser: false
    readonly property bool netEditorActive: isNetEditor(activeEditorKey)
    readonly property bool hasActiveEditor: activeEditorKey.length > 0
    readonly property bool metadataEditorActive: activeEditorKey === metadataEditorKey
    readonly property bool latencyEditorActive: activeEditorKey === latencyEditorKey
    readonly property bool difficultyEditorActive: activeEditorKey.indexOf("difficulty:") === 0
    readonly property int activeDifficultyId: difficultyEditorActive ? difficultyIdOf(activeEditorKey) : 0
    property int editorCursorLine: 1
    property int editorCursorColumn: 1
    property bool sidebarVisible: true
    property string activeSidebarView: "chart"
    property var bookmarkGroupsExpanded: ({})
    property bool bottomPanelVisible: true
    property string compactPanel: ""

    signal difficultyEditorActivationRequested(int difficultyId)
    signal applicationEditorActivationRequested(string key)
    signal editorPresentationCleared()
    signal editorClosed(string key)

    function difficultyEditorKey(id) { return "difficulty:" + id }
    function difficultyIdOf(key) {
        const id = parseInt(String(key).substring(11), 10)
        return isNaN(id) ? 0 : id
    }
    function containsEditor(key) { return openEditorTabs.indexOf(key) >= 0 }
    function isNetEditor(key) { return key === netDownloadEditorKey || key === netUploadEditorKey }
    function isChartEditor(key) {
        return key === metadataEditorKey || key === latencyEditorKey || String(key).indexOf("difficulty:") === 0
    }

    function bookmarkGroupExpanded(difficultyId) {
        const stored = bookmarkGroupsExpanded[difficultyId]
        return stored !== undefined ? !!stored : difficultyId === activeDifficultyId
    }
    function setBookmarkGroupExpanded(difficultyId, expanded) {
        const copy = Object.assign({}, bookmarkGroupsExpanded)
        copy[difficultyId] = !!expanded
        bookmarkGroupsExpanded = copy
    }

    function lastChartEditor() {
        for (let i = editorHistory.length - 1; i >= 0; --i) {
            const key = editorHistory[i]
            if (containsEditor(key) && isChartEditor(key))
                return key
        }
        return ""
    }

    function recordEditorUse(key) {
        const history = editorHistory.filter(function(k) { return k !== key })
        history.push(key)
        editorHistory = history
    }

    function setActiveEditor(key, requestDifficultyActivation) {
        const request = requestDifficultyActivation !== false
        if (key === netUploadEditorKey && !netUploadEnabled)
            return
        if (String(key).indexOf("difficulty:") === 0 && request) {
            const id = difficultyIdOf(key)
            if (id > 0)
                difficultyEditorActivationRequested(id)
        }
        if (isNetEditor(key) && request) {
            applicationEditorActivationRequested(key)
            return
        }
        activeEditorKey = key
    }

    function activateEditor(key, requestActivation) {
        if (!containsEditor(key))
            return
        setActiveEditor(key, requestActivation)
        if (activeEditorKey === key)
            recordEditorUse(key)
    }

    function openEditor(key, requestActivation) {
        if (key === netUploadEditorKey && !netUploadEnabled)
            return
        if (isNetEditor(key) && requestActivation !== false) {
            setActiveEditor(key, requestActivation)
            return
        }
        editorPresentationClearedByUser = false
        if (!containsEditor(key))
            openEditorTabs = openEditorTabs.concat([key])
        activateEditor(key, requestActivation)
    }

    function confirmApplicationEditor(key) {
        const pending = pendingApplicationCloseKey
        pendingApplicationCloseKey = ""
        openEditor(key, false)
        if (pending.length > 0 && pending !== key && activeEditorKey === key)
            closeEditor(pending)
    }

    function cancelApplicationEditorActivation() {
        pendingApplicationCloseKey = ""
    }

    function openMetadataEditor() { openEditor(metadataEditorKey) }
    function openLatencyEditor() { openEditor(latencyEditorKey) }
    function openDifficultyEditor(id) {
        if (id > 0)
            openEditor(difficultyEditorKey(id))
    }

    function moveEditorTab(key, targetIndex) {
        if (!key || !containsEditor(key))
            return false
        const from = openEditorTabs.indexOf(key)
        const target = Math.max(0, Math.min(openEditorTabs.length - 1, targetIndex))
        if (target === from)
            return false
        const tabs = openEditorTabs.filter(function(k) { return k !== key })
        tabs.splice(target, 0, key)
        openEditorTabs = tabs
        return true
    }

    function closeEditor(key) {
        if (!containsEditor(key))
            return
        const position = openEditorTabs.indexOf(key)
        const tabs = openEditorTabs.filter(function(k) { return k !== key })
        const history = editorHistory.filter(function(k) { return k !== key })
        let successor = ""
        for (let i = history.length - 1; i >= 0 && successor === ""; --i) {
            if (tabs.indexOf(history[i]) >= 0)
                successor = history[i]
        }
        if (successor === "" && tabs.length > 0)
            successor = tabs[Math.min(position, tabs.length - 1)]
        const wasActive = key === activeEditorKey
        if (wasActive && isNetEditor(successor)) {
            pendingApplicationCloseKey = key
            applicationEditorActivationRequested(successor)
            return
        }
        openEditorTabs = tabs
        editorHistory = history
        editorClosed(key)
        if (!wasActive)
            return
        setActiveEditor(successor, true)
        if (successor.length > 0) {
            recordEditorUse(successor)
        } else {
            editorPresentationClearedByUser = true
            editorPresentationCleared()
        }
    }

    function resetEditorTabs(currentDifficultyId) {
        pendingApplicationCloseKey = ""
        editorPresentationClearedByUser = false
        const previous = activeEditorKey
        const kept = openEditorTabs.filter(function(k) { return state.isNetEditor(k) })
        const tabs = currentDifficultyId > 0 ? [difficultyEditorKey(currentDifficultyId)].concat(kept) : kept
        openEditorTabs = tabs
        editorHistory = tabs.slice()
        let next = ""
        if (currentDifficultyId > 0)
            next = difficultyEditorKey(currentDifficultyId)
        else if (kept.indexOf(previous) >= 0)
            next = previous
        else if (kept.length > 0)
            next = kept[0]
        setActiveEditor(next, false)
    }

    function syncDifficultyEditors(difficulties, activeDifficultyId) {
        const valid = (difficulties || []).map(function(d) { return state.difficultyEditorKey(d.id) })
        const activeKey = activeDifficultyId > 0 ? difficultyEditorKey(activeDifficultyId) : ""
        const preferred = valid.indexOf(activeKey) >= 0 ? activeKey : (valid.length > 0 ? valid[0] : "")
        let tabs = openEditorTabs.filter(function(k) {
            return k === state.metadataEditorKey || k === state.latencyEditorKey || state.isNetEditor(k)
                   || valid.indexOf(k) >= 0
        })
        if (!editorPresentationClearedByUser) {
            if (tabs.length === 0 && preferred.length > 0)
                tabs = [preferred]
            else if (tabs.indexOf(preferred) < 0 && activeKey.length > 0 && preferred === activeKey)
                tabs = tabs.concat([preferred])
        }
        const same = tabs.length === openEditorTabs.length
                     && tabs.every(function(k, i) { return k === state.openEditorTabs[i] })
        if (same && (hasActiveEditor || tabs.length === 0))
            return
        const previous = activeEditorKey
        openEditorTabs = tabs
        editorHistory = editorHistory.filter(function(k) { return tabs.indexOf(k) >= 0 })
        if (previous.length > 0 && tabs.indexOf(previous) >= 0)
            return
        let next = ""
        if (preferred.length > 0 && tabs.indexOf(preferred) >= 0)
            next = preferred
        else if (editorHistory.length > 0)
            next = editorHistory[editorHistory.length - 1]
        else if (tabs.length > 0)
            next = tabs[0]
        setActiveEditor(next, true)
    }
}
