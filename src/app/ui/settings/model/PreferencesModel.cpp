/*
 * Backs the preferences dialog by turning each QML read into a call on the store, the workbench
 * settings or the locale service, and each QML write into a compare, store and signal sequence. A
 * setter that finds its service missing, or the value unchanged, mostly returns early without a
 * signal. Some workbench setters emit nothing themselves and rely on the signals the constructor
 * connects. The completion candidates take a longer path: two member models hold them while they
 * are edited, pushCompletionCandidates() saves them and reloadEditorState() refreshes them from
 * the workbench. Labels are translated on every read, so retranslate() only has to make QML read
 * again.
 */
#include "app/ui/settings/model/PreferencesModel.h"

#include "app/runtime/playback/ports/PreferencesStore.h"
#include "app/ui/editor/EditorCompletionCandidates.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/UiLanguage.h"
#include "app/ui/workbench/WorkbenchSettings.h"
#include "common/SharedConstants.h"
#include "platform/VideoDecoding.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

// Used for comparing incoming tokens with the current ones: " Dark " becomes "dark" and so counts
// as no change when "dark" is in force.
QString normalizedToken(const QString& value)
{
    return value.trimmed().toLower();
}

// The second element of each pair is a translation id, looked up by qtTrId() at the moment of the
// call. A list built before a language change therefore keeps its old labels until it is asked for
// again. The value is a QVariant so that one helper serves string, int and bool rows.
QVariantList rowsOf(std::initializer_list<std::pair<QVariant, const char*>> rows)
{
    QVariantList list;
    for (const auto& [value, key] : rows)
        list.append(makeValueLabelOption(value, qtTrId(key)));
    return list;
}

// Shows at most one decimal place: 2.0 gives "2x" and 1.5 gives "1.5x". A choice with two decimals
// would be rounded in its label while its value stays exact.
QString lineSpacingLabel(double value)
{
    if (qFuzzyIsNull(value))
        return u"0x"_s;
    // The tolerance lets a value such as 0.9999999999 count as whole, so it prints as "1x" and not
    // "1.0x".
    const bool whole = std::abs(value - std::round(value)) < 1e-9;
    return QString::number(value, 'f', whole ? 0 : 1) + u'x';
}

} // namespace

QVariantMap makeValueLabelOption(const QVariant& value, const QString& label)
{
    return QVariantMap { { u"value"_s, value }, { u"label"_s, label } };
}

// The first element is the token handed back to the light and dark theme setters; only the label
// is translated. "light" and "dark" must stay in the list, because lightThemeToken() and
// darkThemeToken() fall back to them without a workbench and the selector needs a matching row.
QVariantList themePaletteOptionList()
{
    return rowsOf({
        { u"dark"_s, "dialog.preferences.theme.default_dark" },
        { u"light"_s, "dialog.preferences.theme.default_light" },
        { u"legacy"_s, "dialog.preferences.theme.legacy_dark" },
        { u"legacy_light"_s, "dialog.preferences.theme.legacy_light" },
        { u"midnight"_s, "dialog.preferences.theme.midnight" },
        { u"forest"_s, "dialog.preferences.theme.forest" },
        { u"paper"_s, "dialog.preferences.theme.paper" },
        { u"lavender"_s, "dialog.preferences.theme.lavender" },
        { u"catppuccin_mocha"_s, "dialog.preferences.theme.catppuccin_mocha" },
        { u"catppuccin_latte"_s, "dialog.preferences.theme.catppuccin_latte" },
        { u"nord"_s, "dialog.preferences.theme.nord" },
        { u"noah"_s, "dialog.preferences.theme.noah" },
        { u"yuzu"_s, "dialog.preferences.theme.yuzu" },
        { u"sky"_s, "dialog.preferences.theme.sky" },
        { u"dracula"_s, "dialog.preferences.theme.dracula" },
        { u"tokyo_night"_s, "dialog.preferences.theme.tokyo_night" },
    });
}

// The order matters: the candidate models are filled before their savedValuesChanged signals are
// connected, so loading the initial values cannot trigger a save through
// pushCompletionCandidates(). The workbench is optional, hence the guards around its connections.
// The font watch is set up only when the application object is a QGuiApplication.
PreferencesModel::PreferencesModel(PreferencesStore* const* storeSlot, WorkbenchSettings* workbench, QObject* parent)
    : QObject(parent)
    , m_storeSlot(storeSlot)
    , m_workbench(workbench)
    , m_completionDurations(int(editor_assist::CompletionCandidateKind::Duration))
    , m_completionDivisions(int(editor_assist::CompletionCandidateKind::Division))
{
    const PreferencesStore* s = store();
    // Without a store the correction is off, which agrees with editorInputHandlingMode() reporting
    // LeaveInputUnchanged in that case.
    setFullWidthCorrection(s && s->editorHalfWidthInput());
    if (m_workbench) {
        const auto& candidates = m_workbench->editorCompletionCandidates();
        m_completionDurations.setSavedValues(candidates.durations, false);
        m_completionDivisions.setSavedValues(candidates.divisions, false);
        // Qt calls slots in the order they were connected, so reloadEditorState() has refreshed
        // the candidate models before editorChanged reaches QML.
        connect(m_workbench, &WorkbenchSettings::editorSettingsChanged, this, &PreferencesModel::reloadEditorState);
        connect(m_workbench, &WorkbenchSettings::editorSettingsChanged, this, &PreferencesModel::editorChanged);
        connect(m_workbench, &WorkbenchSettings::themeChanged, this, &PreferencesModel::interfaceChanged);
    }
    // An edit the user makes in either model comes out as savedValuesChanged, and both lists are
    // then saved together.
    connect(&m_completionDurations, &CompletionCandidateModel::savedValuesChanged, this,
        &PreferencesModel::pushCompletionCandidates);
    connect(&m_completionDivisions, &CompletionCandidateModel::savedValuesChanged, this,
        &PreferencesModel::pushCompletionCandidates);
    if (m_workbench) {
        connect(m_workbench, &WorkbenchSettings::blurMaterialsEnabledChanged, this,
            &PreferencesModel::interfaceChanged);
        connect(m_workbench, &WorkbenchSettings::uiScalePercentChanged, this, &PreferencesModel::interfaceChanged);
    }
    connect(LocaleService::instance(), &LocaleService::languageChanged, this, &PreferencesModel::retranslate);
    // Fonts added or removed while the program runs; the sort order follows the locale.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::fontDatabaseChanged, this, [this] { m_fontFamiliesRead = false; });
    // Only the flag is dropped here; the families are read and sorted again at the next font
    // search, in ensureFontFamilies().
    connect(LocaleService::instance(), &LocaleService::languageChanged, this, [this] { m_fontFamiliesRead = false; });
}

QVariantList PreferencesModel::languageOptions() const
{
    QVariantList list;
    for (const auto& option : app_preferences::uiLanguageOptions())
        list.append(makeValueLabelOption(option.token, option.label));
    return list;
}

QString PreferencesModel::languageToken() const
{
    return app_preferences::preferredUiLanguage();
}

// Blank input and the language already preferred are ignored, so a selector writing back its
// current value does not reload the translations. interfaceChanged is emitted here in any case; if
// the service also announces the change, retranslate() emits it too, and listeners must accept the
// repeat.
void PreferencesModel::setLanguageToken(const QString& value)
{
    const QString token = normalizedToken(value);
    if (token.isEmpty() || token == languageToken())
        return;
    LocaleService::instance()->setLanguage(token);
    emit interfaceChanged();
}

QVariantList PreferencesModel::themeModeOptions() const
{
    return rowsOf({
        { u"system"_s, "dialog.preferences.theme.system" },
        { u"light"_s, "dialog.preferences.theme.light" },
        { u"dark"_s, "dialog.preferences.theme.dark" },
    });
}

// "system" is the fallback and also the first row of themeModeOptions(), so a selector has
// something to show without a workbench.
QString PreferencesModel::themeModeToken() const
{
    return m_workbench ? m_workbench->themeModeToken() : u"system"_s;
}

// The token is normalized only for the comparison; the workbench receives the value as it came in.
// The signal follows the write because QML reads the getter again as soon as it arrives.
void PreferencesModel::setThemeModeToken(const QString& value)
{
    if (!m_workbench || normalizedToken(value) == themeModeToken())
        return;
    m_workbench->setThemeModeToken(value);
    emit interfaceChanged();
}

QVariantList PreferencesModel::themePaletteOptions() const
{
    return themePaletteOptionList();
}

// The row values are booleans, not tokens. This model offers only the rows; it has no property for
// the mode in force.
QVariantList PreferencesModel::sidebarModeOptions() const
{
    return rowsOf({
        { false, "dialog.preferences.sidebar_mode.standard" },
        { true, "dialog.preferences.sidebar_mode.efficient" },
    });
}

// The enum values are cast to int so that a row's value compares equal to editorInputHandlingMode,
// which is an int property.
QVariantList PreferencesModel::inputHandlingOptions() const
{
    return rowsOf({
        { int(CorrectFullWidthOnly), "preferences.correct_full_width_only" },
        { int(BlockInputMethodsAndCorrectFullWidth), "preferences.block_input_methods_and_correct_full_width" },
        { int(LeaveInputUnchanged), "preferences.leave_input_unchanged" },
    });
}

QString PreferencesModel::lightThemeToken() const
{
    return m_workbench ? m_workbench->lightThemeToken() : u"light"_s;
}

// Works like setThemeModeToken(): an equal token after trimming and lower-casing ends the call,
// otherwise the raw value goes on to the workbench.
void PreferencesModel::setLightThemeToken(const QString& value)
{
    if (!m_workbench || normalizedToken(value) == lightThemeToken())
        return;
    m_workbench->setLightThemeToken(value);
    emit interfaceChanged();
}

QString PreferencesModel::darkThemeToken() const
{
    return m_workbench ? m_workbench->darkThemeToken() : u"dark"_s;
}

void PreferencesModel::setDarkThemeToken(const QString& value)
{
    if (!m_workbench || normalizedToken(value) == darkThemeToken())
        return;
    m_workbench->setDarkThemeToken(value);
    emit interfaceChanged();
}

// The preview counts as being on the left when the store says the side panels are swapped; without
// a store the answer is false.
bool PreferencesModel::previewOnLeft() const
{
    const PreferencesStore* s = store();
    return s && s->swapSidePanels();
}

// The second argument of the store setter asks it to write the document along with the change, as
// it does in the other setters here that pass true.
void PreferencesModel::setPreviewOnLeft(bool value)
{
    PreferencesStore* s = store();
    if (!s || s->swapSidePanels() == value)
        return;
    s->setSwapSidePanels(value, true);
    emit interfaceChanged();
}

// Reads true without a workbench, unlike the editor switches below, which read false.
bool PreferencesModel::blurMaterialsEnabled() const
{
    return !m_workbench || m_workbench->blurMaterialsEnabled();
}

void PreferencesModel::setBlurMaterialsEnabled(bool value)
{
    // The change comes back as blurMaterialsEnabledChanged.
    if (m_workbench)
        m_workbench->setBlurMaterialsEnabled(value);
}

// The scale in force gets a row even when it is not one of the presets, since the selector could
// not show it otherwise. With 130 in force the list runs 75, 90, 100, 110, 125, 130, 150, 175,
// 200.
QVariantList PreferencesModel::uiScaleOptions() const
{
    QList<int> scales { 75, 90, 100, 110, 125, 150, 175, 200 };
    const int current = uiScalePercent();
    if (!scales.contains(current)) {
        scales.append(current);
        std::sort(scales.begin(), scales.end());
    }
    QVariantList list;
    for (const int scale : scales)
        list.append(makeValueLabelOption(scale, QString::number(scale) + u'%'));
    return list;
}

int PreferencesModel::uiScalePercent() const
{
    return m_workbench ? m_workbench->uiScalePercent() : 100;
}

void PreferencesModel::setUiScalePercent(int percent)
{
    // The settings clamp to 75..200 and announce the change, which arrives here.
    if (m_workbench)
        m_workbench->setUiScalePercent(percent);
}

// An empty name stands for the default font and matches the first row of editorFontOptions(),
// whose value is an empty string.
QString PreferencesModel::editorFontFamily() const
{
    return m_workbench ? m_workbench->editorFontFamily() : QString();
}

void PreferencesModel::setEditorFontFamily(const QString& family)
{
    // The change comes back as editorSettingsChanged.
    if (m_workbench)
        m_workbench->setEditorFontFamily(family);
}

// Returns 0 without a store, which lies outside the 8 to 28 range and so cannot be mistaken for a
// size set here.
int PreferencesModel::editorFontSize() const
{
    const PreferencesStore* s = store();
    return s ? s->editorTextFontSize() : 0;
}

// Clamping comes before the comparison: with 28 in force, a request for 40 becomes 28 and ends
// without a write or a signal.
void PreferencesModel::setEditorFontSize(int size)
{
    PreferencesStore* s = store();
    const int clamped = std::clamp(size, editorFontSizeMinimum(), editorFontSizeMaximum());
    if (!s || s->editorTextFontSize() == clamped)
        return;
    s->setEditorTextFontSize(clamped, true);
    emit editorChanged();
}

QVariantList PreferencesModel::lineSpacingOptions() const
{
    QVariantList list;
    for (const double value : shared::editorLineSpacingChoices)
        list.append(makeValueLabelOption(value, lineSpacingLabel(value)));
    return list;
}

double PreferencesModel::editorLineSpacing() const
{
    const PreferencesStore* s = store();
    return s ? s->editorLineSpacingFactor() : 1.0;
}

void PreferencesModel::setEditorLineSpacing(double value)
{
    PreferencesStore* s = store();
    if (!s || qFuzzyCompare(s->editorLineSpacingFactor(), value))
        return;
    s->setEditorLineSpacingFactor(value, true);
    emit editorChanged();
}

bool PreferencesModel::editorAutoCompletion() const
{
    const PreferencesStore* s = store();
    return s && s->editorAutoCompletion();
}

void PreferencesModel::setEditorAutoCompletion(bool value)
{
    PreferencesStore* s = store();
    if (!s || s->editorAutoCompletion() == value)
        return;
    // Editing ends before the switch is stored. If that changes the saved candidates,
    // pushCompletionCandidates() writes them while completion is still on.
    if (!value)
        finishCompletionEditing();
    s->setEditorAutoCompletion(value, true);
    emit editorChanged();
}

// Folds two stored flags into one mode. The input method flag is tested first and wins, so a store
// with that flag set and half-width off still reads as BlockInputMethodsAndCorrectFullWidth.
int PreferencesModel::editorInputHandlingMode() const
{
    const PreferencesStore* s = store();
    if (!s)
        return LeaveInputUnchanged;
    if (s->editorImeInputDisabled())
        return BlockInputMethodsAndCorrectFullWidth;
    return s->editorHalfWidthInput() ? CorrectFullWidthOnly : LeaveInputUnchanged;
}

void PreferencesModel::setEditorInputHandlingMode(int mode)
{
    PreferencesStore* s = store();
    // The range test relies on the enum being contiguous from CorrectFullWidthOnly to
    // LeaveInputUnchanged; -1 or 3 is ignored.
    if (!s || mode < CorrectFullWidthOnly || mode > LeaveInputUnchanged)
        return;
    // The reverse mapping gives half-width and blocked as true and false for mode 0, true and true
    // for mode 1, false and false for mode 2.
    const bool halfWidth = mode != LeaveInputUnchanged;
    const bool blocked = mode == BlockInputMethodsAndCorrectFullWidth;
    // The flags are compared, not the modes, so choosing mode 1 still repairs a stored pair that
    // has blocking on but half-width off.
    if (s->editorHalfWidthInput() == halfWidth && s->editorImeInputDisabled() == blocked)
        return;
    // The second call writes the document, so one write holds both flags.
    s->setEditorHalfWidthInput(halfWidth, false);
    s->setEditorImeInputDisabled(blocked, true);
    // The candidate editors must follow the new flag at once; reloadEditorState() would do it only
    // when the workbench announces a change.
    setFullWidthCorrection(halfWidth);
    emit editorChanged();
}

bool PreferencesModel::editorAutoWrap() const
{
    return m_workbench && m_workbench->editorAutoWrap();
}

// This and the next three editor setters emit editorChanged themselves, after the workbench has
// the value. If the workbench also sends editorSettingsChanged, the constructor's connection emits
// it again, which costs only a second read.
void PreferencesModel::setEditorAutoWrap(bool value)
{
    if (!m_workbench || m_workbench->editorAutoWrap() == value)
        return;
    m_workbench->setEditorAutoWrap(value);
    emit editorChanged();
}

bool PreferencesModel::editorScrollPastEnd() const
{
    return m_workbench && m_workbench->editorScrollPastEnd();
}

void PreferencesModel::setEditorScrollPastEnd(bool value)
{
    if (!m_workbench || m_workbench->editorScrollPastEnd() == value)
        return;
    m_workbench->setEditorScrollPastEnd(value);
    emit editorChanged();
}

bool PreferencesModel::editorSelectionBeatDisplay() const
{
    return m_workbench && m_workbench->editorSelectionBeatDisplay();
}

void PreferencesModel::setEditorSelectionBeatDisplay(bool value)
{
    if (!m_workbench || m_workbench->editorSelectionBeatDisplay() == value)
        return;
    m_workbench->setEditorSelectionBeatDisplay(value);
    emit editorChanged();
}

bool PreferencesModel::editorOverviewRulerEnabled() const
{
    return m_workbench && m_workbench->editorOverviewRulerEnabled();
}

void PreferencesModel::setEditorOverviewRulerEnabled(bool value)
{
    if (!m_workbench || m_workbench->editorOverviewRulerEnabled() == value)
        return;
    m_workbench->setEditorOverviewRulerEnabled(value);
    emit editorChanged();
}

bool PreferencesModel::videoDecodePrefersSoftware() const
{
    const PreferencesStore* s = store();
    return s && s->videoDecodePrefersSoftware();
}

void PreferencesModel::setVideoDecodePrefersSoftware(bool value)
{
    PreferencesStore* s = store();
    if (!s || s->videoDecodePrefersSoftware() == value)
        return;
    s->setVideoDecodePrefersSoftware(value, true);
    emit performanceChanged();
}

bool PreferencesModel::hardwareVideoDecodingAvailable() const
{
    return platform::kHardwareVideoDecodingAvailable;
}

// 0.0 means the rate is unknown; frameRateOptions() then leaves the rate out of the label and
// offers no 120 row.
double PreferencesModel::displayRefreshRate() const
{
    const PreferencesStore* s = store();
    return s ? s->displayRefreshRate() : 0.0;
}

// The numbers are the modes passed to the store, not positions in the list: the display row comes
// first but has value 3. At 59.94 Hz the first label ends in "(59.9 Hz)" and there are three rows;
// at 144 Hz it ends in "(144 Hz)" and there are four.
QVariantList PreferencesModel::frameRateOptions(double displayRate)
{
    QString display = qtTrId("dialog.render_settings.preview.canvas_frame_rate.display");
    // The two-argument arg() replaces both markers in one pass, so a percent sign and digit inside
    // the translated text would not be taken for a marker.
    if (displayRate > 0.0)
        display = u"%1 (%2 Hz)"_s.arg(display, QString::number(displayRate, 'f', displayRate < 100.0 ? 1 : 0));
    QVariantList list { makeValueLabelOption(3, display),
        makeValueLabelOption(0, qtTrId("dialog.render_settings.preview.canvas_frame_rate.30")),
        makeValueLabelOption(1, qtTrId("dialog.render_settings.preview.canvas_frame_rate.60")) };
    // The limit sits a little under 120 because displays sold as 120 Hz can report rates such as
    // 119.88.
    if (displayRate >= 119.5)
        list.append(makeValueLabelOption(2, qtTrId("dialog.render_settings.preview.canvas_frame_rate.120")));
    return list;
}

QVariantList PreferencesModel::canvasFrameRateOptions() const
{
    return frameRateOptions(displayRefreshRate());
}

QVariantList PreferencesModel::appFrameRateOptions() const
{
    return frameRateOptions(displayRefreshRate());
}

// The fallback 0 is the 30 row of frameRateOptions(); the stage media and timeline modes use the
// same numbering and fallback.
int PreferencesModel::canvasFrameRateMode() const
{
    const PreferencesStore* s = store();
    return s ? s->canvasFrameRateMode() : 0;
}

void PreferencesModel::setCanvasFrameRateMode(int mode)
{
    PreferencesStore* s = store();
    if (!s || s->canvasFrameRateMode() == mode)
        return;
    s->setCanvasFrameRateMode(mode, true);
    emit performanceChanged();
}

int PreferencesModel::stageMediaFrameRateMode() const
{
    const PreferencesStore* s = store();
    return s ? s->stageMediaFrameRateMode() : 0;
}

void PreferencesModel::setStageMediaFrameRateMode(int mode)
{
    PreferencesStore* s = store();
    if (!s || s->stageMediaFrameRateMode() == mode)
        return;
    s->setStageMediaFrameRateMode(mode, true);
    emit performanceChanged();
}

int PreferencesModel::timelineFrameRateMode() const
{
    const PreferencesStore* s = store();
    return s ? s->timelineFrameRateMode() : 0;
}

void PreferencesModel::setTimelineFrameRateMode(int mode)
{
    PreferencesStore* s = store();
    if (!s || s->timelineFrameRateMode() == mode)
        return;
    s->setTimelineFrameRateMode(mode, true);
    emit performanceChanged();
}

// The default row is added before filtering and so stays in every result. An empty or blank filter
// matches every family, because contains() is true for an empty needle.
QVariantList PreferencesModel::editorFontOptions(const QString& filter) const
{
    QVariantList rows { makeValueLabelOption(QString(), qtTrId("dialog.preferences.font.default")) };
    // Must come before the two lists are used: it fills them on first use and after the cache has
    // been dropped.
    ensureFontFamilies();
    const QStringList& families = m_fontFamilies;
    const QList<bool>& fixed = m_fontFixedPitch;
    const QString needle = filter.trimmed();
    const QString current = editorFontFamily();
    const QString monospace = qtTrId("dialog.preferences.font.monospace");
    // Fixed-pitch families first, each group in its sorted order.
    for (const bool fixedGroup : { true, false }) {
        for (qsizetype i = 0; i < families.size(); ++i) {
            const QString& family = families.at(i);
            if (fixed.at(i) != fixedGroup)
                continue;
            // The font in force is kept even when it does not match the filter, so the selector
            // can still show the current choice.
            if (!family.contains(needle, Qt::CaseInsensitive) && family != current)
                continue;
            QVariantMap row
                = makeValueLabelOption(family, fixedGroup ? u"%1 (%2)"_s.arg(family, monospace) : family);
            // The label may carry the monospace suffix, so the plain name travels separately. The
            // default row has no "family" entry.
            row.insert(u"family"_s, family);
            rows.append(row);
        }
    }
    return rows;
}

// Fills the mutable cache from const callers. The families are sorted before their pitch is read,
// so index i means the same font in both lists; sorting afterwards would attach the wrong pitch.
void PreferencesModel::ensureFontFamilies() const
{
    if (m_fontFamiliesRead)
        return;
    m_fontFamilies = QFontDatabase::families();
    std::sort(m_fontFamilies.begin(), m_fontFamilies.end(),
        [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    m_fontFixedPitch.clear();
    m_fontFixedPitch.reserve(m_fontFamilies.size());
    for (const QString& family : std::as_const(m_fontFamilies))
        m_fontFixedPitch.append(QFontDatabase::isFixedPitch(family));
    m_fontFamiliesRead = true;
}

// Called from QML and by setEditorAutoCompletion() when completion is turned off.
void PreferencesModel::finishCompletionEditing()
{
    m_completionDurations.finishEditing();
    m_completionDivisions.finishEditing();
}

// The final push saves both lists together whether or not setSavedValues() announces a change.
void PreferencesModel::resetCompletionCandidates()
{
    const auto& defaults = editor_assist::defaultCompletionCandidates();
    m_completionDurations.setSavedValues(defaults.durations, true);
    m_completionDivisions.setSavedValues(defaults.divisions, true);
    pushCompletionCandidates();
}

// Always writes the two lists as a pair, even if only one of them changed. Without a store the
// edits stay in the models alone.
void PreferencesModel::pushCompletionCandidates()
{
    PreferencesStore* s = store();
    if (!s)
        return;
    editor_assist::EditorCompletionCandidates candidates;
    candidates.durations = m_completionDurations.savedValues();
    candidates.divisions = m_completionDivisions.savedValues();
    // The two models hold no duration suffixes, so this field is filled from the defaults; leaving
    // it out would hand the store a set without them.
    candidates.durationSuffixes = editor_assist::defaultCompletionCandidates().durationSuffixes;
    s->setEditorCompletionCandidates(candidates, true);
}

// Runs on each editorSettingsChanged and brings the models in line with the workbench. The
// full-width flag comes from the store, so it is refreshed even when there is no workbench.
void PreferencesModel::reloadEditorState()
{
    const PreferencesStore* s = store();
    setFullWidthCorrection(s && s->editorHalfWidthInput());
    if (!m_workbench)
        return;
    const auto& candidates = m_workbench->editorCompletionCandidates();
    m_completionDurations.setSavedValues(candidates.durations, false);
    m_completionDivisions.setSavedValues(candidates.divisions, false);
}

// All three signals are needed because translated option lists hang on different ones: the frame
// rate rows, for example, notify through performanceChanged. The candidate models renew their
// validation messages first.
void PreferencesModel::retranslate()
{
    m_completionDurations.notifyValidationMessagesChanged();
    m_completionDivisions.notifyValidationMessagesChanged();
    emit interfaceChanged();
    emit editorChanged();
    emit performanceChanged();
}

// Both editors have to treat typed full-width characters alike, so the flag is set only through
// this method.
void PreferencesModel::setFullWidthCorrection(bool on)
{
    m_completionDurations.setFullWidthCorrection(on);
    m_completionDivisions.setFullWidthCorrection(on);
}

} // namespace vorlane::ui
