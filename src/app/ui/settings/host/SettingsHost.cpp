/*
 * Serves settings to its callers from the shared RuntimeContext and writes changes back there, so
 * a new value is readable at once even when persist is false. What persist triggers depends on the
 * setting: editor values go through editorStored, the others through the session port. Optional
 * hooks let the playback side react to frame rate and decoder changes. No hook is set at
 * construction, so each one is tested before it is called.
 */
#include "app/ui/settings/host/SettingsHost.h"

#include "app/runtime/playback/EditorFont.h"
#include "app/runtime/playback/PlaybackPreferencesPort.h"
#include "app/runtime/playback/RuntimeContext.h"
#include "app/ui/settings/host/SettingsPersistence.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace vorlane::runtime {

// Stores references only: the session, the persistence object and both contexts must outlive this
// host.
SettingsHost::SettingsHost(PlaybackPreferencesPort& session, SettingsPersistence& persistence,
    RuntimeUiContext& uiContext, RuntimeContext& context, std::function<void()> editorPreferencesChanged)
    : m_session(session)
    , m_persistence(persistence)
    , m_uiContext(uiContext)
    , m_context(context)
    , m_editorPreferencesChanged(std::move(editorPreferencesChanged))
{
}

int SettingsHost::editorTextFontSize() const
{
    return m_context.editorFontSize;
}
double SettingsHost::editorLineSpacingFactor() const
{
    return m_context.editorLineSpacing;
}
bool SettingsHost::editorHalfWidthInput() const
{
    return m_context.editorHalfWidthInput;
}
bool SettingsHost::editorAutoCompletion() const
{
    return m_context.editorAutoCompletion;
}
bool SettingsHost::editorImeInputDisabled() const
{
    return m_context.editorImeInputDisabled;
}

// Hands out a reference into the context, so a later setEditorCompletionCandidates changes what a
// holder of it sees.
const editor_assist::EditorCompletionCandidates& SettingsHost::editorCompletionCandidates() const
{
    return m_context.completionCandidates;
}

// Runs after the context field is set, because saveEditorSettings reads its values from the
// context. The callback follows the save and stays silent for unsaved changes.
void SettingsHost::editorStored(bool persist)
{
    if (!persist)
        return;
    m_persistence.saveEditorSettings();
    if (m_editorPreferencesChanged)
        m_editorPreferencesChanged();
}

void SettingsHost::setEditorTextFontSize(int size, bool persist)
{
    // Keeps the size within 8 to 28, the same range SettingsPersistence applies on load: a request
    // for 40 stores 28.
    m_context.editorFontSize = std::clamp(size, 8, 28);
    editorStored(persist);
}

void SettingsHost::setEditorLineSpacingFactor(double factor, bool persist)
{
    m_context.editorLineSpacing = snapEditorLineSpacingFactor(factor);
    editorStored(persist);
}

void SettingsHost::setEditorHalfWidthInput(bool value, bool persist)
{
    m_context.editorHalfWidthInput = value;
    editorStored(persist);
}

void SettingsHost::setEditorAutoCompletion(bool value, bool persist)
{
    m_context.editorAutoCompletion = value;
    editorStored(persist);
}

void SettingsHost::setEditorImeInputDisabled(bool value, bool persist)
{
    m_context.editorImeInputDisabled = value;
    editorStored(persist);
}

void SettingsHost::setEditorCompletionCandidates(
    const editor_assist::EditorCompletionCandidates& candidates, bool persist)
{
    // The candidates are sanitized before they are stored, so getter and saved document both see
    // the sanitized set.
    m_context.completionCandidates = editor_assist::sanitizeCompletionCandidates(candidates);
    editorStored(persist);
}

int SettingsHost::canvasFrameRateMode() const
{
    return m_context.canvasFrameRateMode;
}
int SettingsHost::stageMediaFrameRateMode() const
{
    return m_context.pvFrameRateMode;
}
int SettingsHost::timelineFrameRateMode() const
{
    return m_context.timeline.frameRateMode;
}

double SettingsHost::displayRefreshRate() const
{
    if (m_hooks.displayRefreshRate)
        return m_hooks.displayRefreshRate();
    return primaryScreenRefreshRate();
}

void SettingsHost::setCanvasFrameRateMode(int mode, bool persist)
{
    // With the hook set, nothing below runs; doing both would store and save the mode twice.
    if (m_hooks.setCanvasFrameRateMode) {
        m_hooks.setCanvasFrameRateMode(mode, persist);
        return;
    }
    // Compared before the assignment, since afterwards the old mode is gone. The timer is re-timed
    // even for an equal mode; only the save depends on a change.
    const bool changed = m_context.canvasFrameRateMode != mode;
    m_context.canvasFrameRateMode = mode;
    if (m_hooks.retimeFrameTimer)
        m_hooks.retimeFrameTimer();
    if (changed && persist)
        m_session.persistSettings();
}

void SettingsHost::setStageMediaFrameRateMode(int mode, bool persist)
{
    m_context.pvFrameRateMode = mode;
    if (persist)
        m_session.persistSettings();
}

void SettingsHost::setTimelineFrameRateMode(int mode, bool persist)
{
    m_context.timeline.frameRateMode = mode;
    if (m_hooks.retimeFrameTimer)
        m_hooks.retimeFrameTimer();
    if (persist)
        m_session.persistSettings();
}

bool SettingsHost::videoDecodePrefersSoftware() const
{
    return m_context.videoDecodePrefersSoftware;
}

void SettingsHost::setVideoDecodePrefersSoftware(bool value, bool persist)
{
    // An unchanged value ends here, so neither the save nor the decoder hook runs again for it.
    if (m_context.videoDecodePrefersSoftware == value)
        return;
    m_context.videoDecodePrefersSoftware = value;
    if (persist)
        m_session.persistSettings();
    if (m_hooks.applyVideoDecodePreference)
        m_hooks.applyVideoDecodePreference(value);
}

bool SettingsHost::swapSidePanels() const
{
    return m_context.swapSidePanels;
}

void SettingsHost::setSwapSidePanels(bool value, bool persist)
{
    if (m_context.swapSidePanels == value)
        return;
    m_context.swapSidePanels = value;
    if (persist)
        m_session.persistSettings();
}

double primaryScreenRefreshRate()
{
    // No rate is 0: the preferences show the display row without one, and the
    // frame timer keeps its own fallback.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return 0.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 0.0;
    const double rate = screen->refreshRate();
    // Screens can report unusable rates: 59.94 passes unchanged, while 0.5, infinity or NaN
    // becomes 0.
    return std::isfinite(rate) && rate >= 1.0 ? rate : 0.0;
}

} // namespace vorlane::runtime
