/*
 * Loads layout and editor values from the "ui" object of the preferences document, keeps them in
 * fields and writes changes back. Construction reads the layout keys, fills gaps from the older
 * QSettings store, then derives the rest through refreshTheme and reloadEditorSettings. A layout
 * setter updates its field, stores the value and emits, in that order, so a slot calling the
 * getter sees the new value. Theme setters work the other way round: they change the preferences
 * first and let refreshTheme find out what to announce.
 */
#include "app/ui/workbench/WorkbenchSettings.h"

#include "app/runtime/playback/EditorFont.h"
#include "app/ui/appearance/Theme.h"
#include "app/ui/settings/CompletionCandidateSettings.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "common/ApplicationVersion.h"
#include "compat/ColorSchemeWatcher.h"

#include <QCoreApplication>
#include <QDate>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonObject>
#include <QSettings>
#include <QSysInfo>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

namespace {

// Readers and writers share this key; the two must agree or stored values would not be found
// again.
const QLatin1String kUi("ui");

QJsonObject uiObject(const QJsonObject& document)
{
    // A missing "ui" or one that is not an object gives an empty object, so lookups fall to their
    // defaults. The result is a copy: writers have to insert it back into the document.
    return document.value(kUi).toObject();
}

QJsonObject currentUi()
{
    // Reads the document again on each call. Values that must belong together should come from one
    // returned object, as in the constructor and reloadEditorSettings.
    return uiObject(app_preferences::readPreferencesDocument());
}

// Against the maximum first, then the minimum: a value that is not a number ends
// at the minimum.
double clampRatio(double value, double minimum, double maximum)
{
    // With the bounds 0.15 and 0.65, 0.9 becomes 0.65 and 0.05 becomes 0.15.
    if (value > maximum)
        value = maximum;
    // Comparisons with NaN are false, so the negated test catches it, where "value < minimum"
    // would let it through.
    if (!(value >= minimum))
        value = minimum;
    return value;
}

bool sameDouble(double a, double b)
{
    // The tolerance is relative and useless around zero. It works here because both sides are
    // clamped ratios of at least 0.15; a difference from rounding alone then causes no write and
    // no signal.
    return qFuzzyCompare(a, b);
}

bool familyInstalled(const QString& family)
{
    // Asks the font database on each call, so a family installed or removed while the program runs
    // is noticed. Case does not matter: "arial" matches "Arial".
    const QStringList families = QFontDatabase::families();
    return std::any_of(families.cbegin(), families.cend(),
        [&](const QString& installed) { return installed.compare(family, Qt::CaseInsensitive) == 0; });
}

// The "ui" value when the key is there, otherwise the legacy settings value.
QVariant layoutValue(
    const QJsonObject& ui, QSettings& legacy, QLatin1String key, const QString& legacyKey, const QVariant& fallback)
{
    // Presence decides, not type: a stored null still wins over the legacy value and later
    // converts to false or 0, which the callers with a range clamp to their minimum.
    const auto it = ui.constFind(key);
    if (it != ui.constEnd())
        return it->toVariant();
    return legacy.value(legacyKey, fallback);
}

// Migration counts as done only when "ui" has all of these. The list must match the keys of the
// object the constructor writes; a name found only here would make the migration run at each
// start.
const QLatin1String kMigratedKeys[] = { "sidebar_visible"_L1, "sidebar_width"_L1, "bottom_panel_visible"_L1,
    "bottom_panel_height_ratio"_L1, "preview_width_ratio"_L1, "ui_font_size"_L1 };

} // namespace

// Needs the application object and its organization and application names in place, since the
// default font and the default QSettings location depend on them.
WorkbenchSettings::WorkbenchSettings(QObject* parent)
    : QObject(parent)
    , m_uiFontFamily(QGuiApplication::font().family())
{
    // One snapshot serves all the layout reads and the migration check below.
    const QJsonObject ui = currentUi();
    m_efficientSidebarEnabled = ui.value("efficient_sidebar_enabled"_L1).toBool(false);
    m_previewDetached = ui.value("preview_detached"_L1).toBool(false);
    m_blurMaterialsEnabled = ui.value("blur_materials_enabled"_L1).toBool(true);
    // toInt falls back to 100 for a missing, non-numeric or fractional value; a whole number
    // outside the range is clamped, so 500 becomes 200.
    m_uiScalePercent
        = std::clamp(ui.value("ui_scale_percent"_L1).toInt(100), int(kUiScaleMinimum), int(kUiScaleMaximum));

    // Only read here. Values taken from it are copied into "ui", and the old entries stay as they
    // are.
    QSettings legacy;
    m_sidebarVisible = layoutValue(ui, legacy, "sidebar_visible"_L1, u"ui/sidebarVisible"_s, true).toBool();
    m_sidebarWidth
        = std::clamp(layoutValue(ui, legacy, "sidebar_width"_L1, u"ui/sidebarWidth"_s, kSidebarDefaultWidth).toInt(),
            int(kSidebarMinimumWidth), int(kSidebarMaximumWidth));
    m_bottomPanelVisible
        = layoutValue(ui, legacy, "bottom_panel_visible"_L1, u"ui/bottomPanelVisible"_s, true).toBool();
    // Legacy and stored values take the same clamp, so the field starts in range whichever source
    // supplied it.
    m_bottomPanelHeightRatio = clampRatio(layoutValue(ui, legacy, "bottom_panel_height_ratio"_L1,
                                              u"ui/bottomPanelHeightRatio"_s, kBottomPanelDefaultRatio)
                                              .toDouble(),
        kBottomPanelMinimumRatio, kBottomPanelMaximumRatio);
    m_previewWidthRatio = clampRatio(
        layoutValue(ui, legacy, "preview_width_ratio"_L1, u"ui/previewWidthRatio"_s, kPreviewDefaultRatio).toDouble(),
        kPreviewMinimumRatio, kPreviewMaximumRatio);
    // This key and the next are not in kMigratedKeys, so the legacy value is consulted until the
    // key itself appears in "ui".
    m_previewCanvasFreeAspect
        = layoutValue(ui, legacy, "preview_canvas_free_aspect"_L1, u"ui/previewCanvasFreeAspect"_s, false).toBool();
    m_previewHidePv = layoutValue(ui, legacy, "preview_hide_pv"_L1, u"preview_hide_pv"_s, false).toBool();
    m_fontSize = std::clamp(layoutValue(ui, legacy, "ui_font_size"_L1, u"appearance/fontSize"_s, 13).toInt(),
        int(kFontSizeMinimum), int(kFontSizeMaximum));

    // One missing key is enough to write all six, including those that were already present.
    const bool migrated = std::all_of(
        std::begin(kMigratedKeys), std::end(kMigratedKeys), [&](QLatin1String key) { return ui.contains(key); });
    if (!migrated) {
        // Holds the values after clamping: a legacy sidebar width of 900 is migrated as 400.
        const QJsonObject resolved { { "sidebar_visible"_L1, m_sidebarVisible }, { "sidebar_width"_L1, m_sidebarWidth },
            { "bottom_panel_visible"_L1, m_bottomPanelVisible },
            { "bottom_panel_height_ratio"_L1, m_bottomPanelHeightRatio },
            { "preview_width_ratio"_L1, m_previewWidthRatio }, { "ui_font_size"_L1, m_fontSize } };
        // The result is not checked. If the write fails, the keys are still missing at the next
        // start and the migration is tried again.
        app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
            // Starts from the document as it is now, not from the earlier snapshot, so other "ui"
            // keys survive.
            QJsonObject current = uiObject(document);
            for (auto it = resolved.constBegin(); it != resolved.constEnd(); ++it)
                current.insert(it.key(), it.value());
            document.insert(kUi, current);
        });
    }

    // Fills the theme state before construction ends. The signal it may emit reaches no outside
    // slot, as nobody can have connected yet.
    refreshTheme();
    // The watcher is created only under a GUI application, and with this object as parent. Its
    // changed signal leads to refreshTheme, which asks again whether the mode is dark.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        auto* watcher = new compat::ColorSchemeWatcher(this);
        connect(watcher, &compat::ColorSchemeWatcher::changed, this, &WorkbenchSettings::refreshTheme);
    }
    // Loads the font, spacing and editor switches, which the reads above leave out.
    reloadEditorSettings();
}

bool WorkbenchSettings::setupCompleted() const
{
    // Not cached: the answer is what the document says now, so it agrees with the outcome of
    // completeSetup.
    return currentUi().value("setup_completed"_L1).toBool(false);
}

QString WorkbenchSettings::preferenceMigrationStatus() const
{
    return app_preferences::preferenceMigrationStatus();
}

void WorkbenchSettings::setUiPreference(const char* key, const QJsonValue& value)
{
    // Made before the lambda, which inserts the value under this name within "ui".
    const QString name = QString::fromLatin1(key);
    // Locked read-modify-write: a change another writer made meanwhile stays.
    app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
        // Only the one key is replaced; its neighbours are carried over from the document being
        // updated.
        QJsonObject ui = uiObject(document);
        ui.insert(name, value);
        document.insert(kUi, ui);
    });
}

// Generates the plain switch setters. The early return stops a binding that writes back the same
// value from causing a file write and another signal. The key must be the one used when loading,
// or the switch would return to its default at the next start.
#define VORLANE_BOOL_SETTER(setter, field, key, signal)                                                                \
    void WorkbenchSettings::setter(bool value)                                                                         \
    {                                                                                                                  \
        if (field == value)                                                                                            \
            return;                                                                                                    \
        field = value;                                                                                                 \
        setUiPreference(key, value);                                                                                   \
        emit signal();                                                                                                 \
    }

// The first seven fields are loaded by the constructor and the four editor ones by
// reloadEditorSettings. Those four share editorSettingsChanged.
VORLANE_BOOL_SETTER(
    setEfficientSidebarEnabled, m_efficientSidebarEnabled, "efficient_sidebar_enabled", efficientSidebarEnabledChanged)
VORLANE_BOOL_SETTER(setSidebarVisible, m_sidebarVisible, "sidebar_visible", sidebarVisibleChanged)
VORLANE_BOOL_SETTER(setBottomPanelVisible, m_bottomPanelVisible, "bottom_panel_visible", bottomPanelVisibleChanged)
VORLANE_BOOL_SETTER(setPreviewDetached, m_previewDetached, "preview_detached", previewDetachedChanged)
VORLANE_BOOL_SETTER(
    setPreviewCanvasFreeAspect, m_previewCanvasFreeAspect, "preview_canvas_free_aspect", previewCanvasFreeAspectChanged)
VORLANE_BOOL_SETTER(setPreviewHidePv, m_previewHidePv, "preview_hide_pv", previewHidePvChanged)
VORLANE_BOOL_SETTER(
    setBlurMaterialsEnabled, m_blurMaterialsEnabled, "blur_materials_enabled", blurMaterialsEnabledChanged)
VORLANE_BOOL_SETTER(setEditorAutoWrap, m_editorAutoWrap, "editor_auto_wrap", editorSettingsChanged)
VORLANE_BOOL_SETTER(setEditorScrollPastEnd, m_editorScrollPastEnd, "editor_scroll_past_end", editorSettingsChanged)
VORLANE_BOOL_SETTER(
    setEditorSelectionBeatDisplay, m_editorSelectionBeatDisplay, "editor_selection_beat_display", editorSettingsChanged)
VORLANE_BOOL_SETTER(
    setEditorOverviewRulerEnabled, m_editorOverviewRulerEnabled, "editor_overview_ruler_enabled", editorSettingsChanged)

#undef VORLANE_BOOL_SETTER

void WorkbenchSettings::setSidebarWidth(int width)
{
    // Clamping comes before the comparison, so dragging on past the limit does nothing more: at
    // 400, a request for 450 is clamped to 400 and ignored.
    const int clamped = std::clamp(width, int(kSidebarMinimumWidth), int(kSidebarMaximumWidth));
    if (clamped == m_sidebarWidth)
        return;
    m_sidebarWidth = clamped;
    setUiPreference("sidebar_width", clamped);
    emit sidebarWidthChanged();
}

void WorkbenchSettings::setBottomPanelHeightRatio(double ratio)
{
    // NaN ends at 0.15 here, so it cannot reach the field or the document.
    const double clamped = clampRatio(ratio, kBottomPanelMinimumRatio, kBottomPanelMaximumRatio);
    if (sameDouble(clamped, m_bottomPanelHeightRatio))
        return;
    m_bottomPanelHeightRatio = clamped;
    setUiPreference("bottom_panel_height_ratio", clamped);
    emit bottomPanelHeightRatioChanged();
}

void WorkbenchSettings::setPreviewWidthRatio(double ratio)
{
    // A request for 0.8 is stored as 0.7; the caller learns of the correction through the signal
    // and the getter.
    const double clamped = clampRatio(ratio, kPreviewMinimumRatio, kPreviewMaximumRatio);
    if (sameDouble(clamped, m_previewWidthRatio))
        return;
    m_previewWidthRatio = clamped;
    setUiPreference("preview_width_ratio", clamped);
    emit previewWidthRatioChanged();
}

void WorkbenchSettings::setUiScalePercent(int percent)
{
    // The clamped percentage is what gets stored, so 50 is saved as 75.
    const int clamped = std::clamp(percent, int(kUiScaleMinimum), int(kUiScaleMaximum));
    if (clamped == m_uiScalePercent)
        return;
    m_uiScalePercent = clamped;
    setUiPreference("ui_scale_percent", clamped);
    emit uiScalePercentChanged();
}

void WorkbenchSettings::setFontSize(int points)
{
    // Only 12, 13 and 14 can result; 20 becomes 14.
    const int clamped = std::clamp(points, int(kFontSizeMinimum), int(kFontSizeMaximum));
    if (clamped == m_fontSize)
        return;
    m_fontSize = clamped;
    setUiPreference("ui_font_size", clamped);
    emit fontSizeChanged();
}

// ---- theme

QString WorkbenchSettings::themeModeToken() const
{
    // The qualification is needed: inside the class the plain name finds this member, which takes
    // no argument, instead of the namespace function.
    return vorlane::themeModeToken(app_preferences::preferredThemeMode());
}

QString WorkbenchSettings::lightThemeToken() const
{
    return themeIdToken(app_preferences::preferredLightThemeId());
}

QString WorkbenchSettings::darkThemeToken() const
{
    return themeIdToken(app_preferences::preferredDarkThemeId());
}

QString WorkbenchSettings::activeThemeToken() const
{
    // Follows the same choice as refreshTheme: Legacy overrides both theme ids, otherwise the
    // mode's darkness picks one. The two have to stay in step, or the token would disagree with
    // darkTheme.
    const ThemeMode mode = app_preferences::preferredThemeMode();
    if (mode == ThemeMode::Legacy)
        return u"legacy"_s;
    return isDarkThemeMode(mode) ? darkThemeToken() : lightThemeToken();
}

void WorkbenchSettings::refreshTheme()
{
    // Takes the theme inputs from the preferences instead of parameters, so setters and the colour
    // scheme watcher can share this one path.
    const ThemeMode mode = app_preferences::preferredThemeMode();
    const ThemeId light = app_preferences::preferredLightThemeId();
    const ThemeId dark = app_preferences::preferredDarkThemeId();
    // With a dark mode the dark id is effective and the light id is merely remembered; Legacy
    // ignores both.
    const ThemeId effective = mode == ThemeMode::Legacy ? ThemeId::Legacy : (isDarkThemeMode(mode) ? dark : light);
    const bool darkTheme = isDarkThemeId(effective);
    const QString modeToken = vorlane::themeModeToken(mode);
    const QString lightToken = themeIdToken(light);
    const QString darkToken = themeIdToken(dark);
    // Tokens are compared as well as darkness, because a new light theme chosen during dark mode
    // leaves darkTheme as it was but must still refresh lightThemeToken in QML.
    if (darkTheme == m_darkTheme && modeToken == m_cachedThemeModeToken && lightToken == m_cachedLightThemeToken
        && darkToken == m_cachedDarkThemeToken)
        return;
    // All four are stored before the signal, so slots see a consistent theme and a nested refresh
    // finds nothing new.
    m_darkTheme = darkTheme;
    m_cachedThemeModeToken = modeToken;
    m_cachedLightThemeToken = lightToken;
    m_cachedDarkThemeToken = darkToken;
    emit themeChanged();
}

void WorkbenchSettings::setThemeModeToken(const QString& token)
{
    const ThemeMode mode = themeModeFromToken(token);
    if (mode == app_preferences::preferredThemeMode())
        return;
    app_preferences::setPreferredThemeMode(mode);
    // Reads the mode back from the preferences, so what is announced is what they now return.
    refreshTheme();
}

void WorkbenchSettings::setLightThemeToken(const QString& token)
{
    const ThemeId id = themeIdFromToken(token);
    // The darkness test keeps a dark theme out of the light slot, which refreshTheme relies on
    // when it picks by mode.
    if (isDarkThemeId(id) || id == app_preferences::preferredLightThemeId())
        return;
    app_preferences::setPreferredLightThemeId(id);
    refreshTheme();
}

void WorkbenchSettings::setDarkThemeToken(const QString& token)
{
    const ThemeId id = themeIdFromToken(token);
    // Mirror of the light setter: an id that is not dark is dropped without a signal.
    if (!isDarkThemeId(id) || id == app_preferences::preferredDarkThemeId())
        return;
    app_preferences::setPreferredDarkThemeId(id);
    refreshTheme();
}

// ---- editor

QString WorkbenchSettings::editorFontFamily() const
{
    const QString stored = currentUi().value("editor_text_font_family"_L1).toString();
    // A stored family that is no longer installed reads as empty, but its name stays in the
    // document and takes effect again if the font returns.
    return !stored.isEmpty() && familyInstalled(stored) ? stored : QString();
}

void WorkbenchSettings::setEditorFontFamily(const QString& family)
{
    const QString trimmed = family.trimmed();
    // An empty name passes, since it selects the built-in font.
    if (!trimmed.isEmpty() && !familyInstalled(trimmed))
        return;
    if (trimmed == editorFontFamily())
        return;
    // A copy, because reloadEditorSettings overwrites the field. Comparing afterwards shows
    // whether the new font was already announced there.
    const QFont before = m_codeFont;
    setUiPreference("editor_text_font_family", trimmed);
    reloadEditorSettings();
    // A family that leaves the code font as it was is still a change of the setting.
    if (m_codeFont == before)
        emit editorSettingsChanged();
}

void WorkbenchSettings::reloadEditorSettings()
{
    // The whole reload works from this one snapshot, gathers everything in locals and touches the
    // fields only at the end.
    const QJsonObject ui = currentUi();
    // Supplies the size to use when the document has none.
    const int defaultSize = runtime::preferredEditorFont(-1).pointSize();
    // Limits the size to 8 to 28 points: a stored 40 gives 28. Font and spacing below both use
    // this limited size.
    const int size = std::clamp(ui.value("editor_text_font_size"_L1).toInt(defaultSize), 8, 28);
    const double factor = runtime::snapEditorLineSpacingFactor(ui.value("editor_line_spacing_factor"_L1).toDouble(1.0));
    const QFont font = runtime::preferredEditorFont(size);
    const int spacing = runtime::editorExtraLineSpacing(size, factor);

    // The fallbacks here repeat the member initialisers in the header; change them together.
    const bool halfWidth = ui.value("editor_half_width_input"_L1).toBool(true);
    const bool overwrite = ui.value("editor_overwrite_mode"_L1).toBool(false);
    const bool completion = ui.value("editor_auto_completion"_L1).toBool(true);
    const editor_assist::EditorCompletionCandidates candidates = runtime::readCompletionCandidates(ui);
    const bool imeDisabled = ui.value("editor_ime_input_disabled"_L1).toBool(true);
    const bool autoWrap = ui.value("editor_auto_wrap"_L1).toBool(true);
    const bool scrollPastEnd = ui.value("editor_scroll_past_end"_L1).toBool(true);
    const bool beatDisplay = ui.value("editor_selection_beat_display"_L1).toBool(true);
    const bool overviewRuler = ui.value("editor_overview_ruler_enabled"_L1).toBool(false);

    // A new editor value has to be added in three places: read above, compared here and assigned
    // below. If the comparison is missed, a change to that value alone is dropped.
    if (font == m_codeFont && spacing == m_editorBlockSpacing && halfWidth == m_editorHalfWidthInputEnabled
        && overwrite == m_editorOverwriteModeEnabled && completion == m_editorAutoCompletionEnabled
        && candidates == m_completionCandidates && imeDisabled == m_editorImeInputDisabled
        && autoWrap == m_editorAutoWrap && scrollPastEnd == m_editorScrollPastEnd
        && beatDisplay == m_editorSelectionBeatDisplay && overviewRuler == m_editorOverviewRulerEnabled)
        return;
    // Assigned as a group before the single signal, so no slot sees a mix of old and new settings.
    // After a setter's refused write, a reload brings the stored value back.
    m_codeFont = font;
    m_editorBlockSpacing = spacing;
    m_editorHalfWidthInputEnabled = halfWidth;
    m_editorOverwriteModeEnabled = overwrite;
    m_editorAutoCompletionEnabled = completion;
    m_completionCandidates = candidates;
    m_editorImeInputDisabled = imeDisabled;
    m_editorAutoWrap = autoWrap;
    m_editorScrollPastEnd = scrollPastEnd;
    m_editorSelectionBeatDisplay = beatDisplay;
    m_editorOverviewRulerEnabled = overviewRuler;
    emit editorSettingsChanged();
}

void WorkbenchSettings::applyEditorFontMetrics(int pointSize, double lineSpacingFactor)
{
    // Uses the size as given, without the limits of reloadEditorSettings, and stores nothing. The
    // next reload derives font and spacing from the document again.
    const QFont font = runtime::preferredEditorFont(pointSize);
    const int spacing = runtime::editorExtraLineSpacing(pointSize, lineSpacingFactor);
    if (font == m_codeFont && spacing == m_editorBlockSpacing)
        return;
    m_codeFont = font;
    m_editorBlockSpacing = spacing;
    emit editorSettingsChanged();
}

// ---- setup and about

bool WorkbenchSettings::completeSetup()
{
    QJsonValue previous;
    // The old flag is captured inside the same update that sets the new one, so no other write can
    // fall between the two.
    const bool written = app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
        QJsonObject ui = uiObject(document);
        previous = ui.value("setup_completed"_L1);
        ui.insert("setup_completed"_L1, true);
        document.insert(kUi, ui);
    });
    if (written) {
        // Emitted only after a successful write, because setupCompleted reads the document.
        emit setupCompletedChanged();
        return true;
    }
    // Put back only the flag: the rest of the document may have moved on meanwhile.
    app_preferences::updatePreferencesDocument([&](QJsonObject& document) {
        QJsonObject ui = uiObject(document);
        // value() gives Undefined for an absent key. A flag that did not exist is removed again,
        // while a stored false comes back as false.
        if (previous.isUndefined())
            ui.remove("setup_completed"_L1);
        else
            ui.insert("setup_completed"_L1, previous);
        document.insert(kUi, ui);
    });
    return false;
}

QString WorkbenchSettings::versionText(const QString& version, const QString& buildDate)
{
    // An empty version returns early without a date, which lets aboutInfo move on to its next
    // source.
    QString text = version.trimmed();
    if (text.isEmpty())
        return text;
    // The compiler writes English month names whatever the locale, so a fixed list is used. Its
    // order matters: the index plus one is the month number.
    static const QStringList months { u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s, u"Jul"_s, u"Aug"_s,
        u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dec"_s };
    // simplified() folds the double space before a one-digit day: "Jan  2 2025" splits into "Jan",
    // "2" and "2025".
    const QStringList parts = buildDate.simplified().split(u' ');
    if (parts.size() == 3) {
        // That example gives month 0 + 1 and so " (20250102)". An unknown month gives -1 + 1 = 0,
        // which is no valid date, and the version stays bare.
        const QDate date(parts.at(2).toInt(), int(months.indexOf(parts.at(0))) + 1, parts.at(1).toInt());
        if (date.isValid())
            text += u" ("_s + date.toString(u"yyyyMMdd"_s) + u')';
    }
    return text;
}

QString WorkbenchSettings::platformText(const QString& cpuArchitecture)
{
#if defined(Q_OS_WIN)
    const QString system = u"Windows"_s;
#elif defined(Q_OS_MACOS)
    const QString system = u"macOS"_s;
#else
    // Anything but Windows and macOS is labelled this way.
    const QString system = u"Linux"_s;
#endif
    QString architecture = cpuArchitecture;
    // Only these two names are rewritten; others, such as "i386", are shown unchanged.
    if (architecture == "x86_64"_L1)
        architecture = u"x64"_s;
    else if (architecture == "arm64"_L1)
        architecture = u"ARM64"_s;
    return u"%1 / %2"_s.arg(system, architecture);
}

QString WorkbenchSettings::buildPlatformText() const
{
    // The architecture the program was built for, which can differ from the machine's when it runs
    // under emulation.
    return platformText(QSysInfo::buildCpuArchitecture());
}

QVariantMap WorkbenchSettings::aboutInfo() const
{
    // __DATE__ follows SOURCE_DATE_EPOCH, so a reproducible build shows its source date.
    QString version = versionText(QString::fromLatin1(kApplicationVersion), QString::fromLatin1(__DATE__));
    // This fallback comes without a build date; "0.0.0" is used only when it is blank too.
    if (version.isEmpty())
        version = QCoreApplication::applicationVersion().trimmed();
    if (version.isEmpty())
        version = u"0.0.0"_s;
    // The labels are translated at the time of the call, so after a language change the map has to
    // be fetched again.
    return QVariantMap { { u"version"_s, version }, { u"platform"_s, buildPlatformText() },
        { u"buildType"_s, u"Release"_s }, { u"platformLabel"_s, qtTrId("about.platform") },
        { u"buildTypeLabel"_s, qtTrId("about.build_type") }, { u"title"_s, qtTrId("action.about") } };
}

} // namespace vorlane::ui
