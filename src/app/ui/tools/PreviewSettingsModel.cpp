/*
 * Presents the preview's render settings, skin, judge line outline and HUD fonts as option lists,
 * current indexes and setters. Render settings and file lists are read from the surface in the
 * slot, skin and style choices from the shared appearance state, and font paths from the video
 * export preferences. Little is cached: setters write to the owner of a value and then emit a
 * signal, upon which listeners read again. The selected HUD font area is the model's own state and
 * decides which font the path, sample and font getters refer to. Without a surface, getters fall
 * back to neutral values and most setters do nothing.
 */
#include "app/ui/tools/PreviewSettingsModel.h"

#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/services/ShellNotifications.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/tools/FileDialogDirectory.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "export/video_export/fonts/FontLibrary.h"
#include "preview/runtime/hud/HudFonts.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace vorlane::ui {
namespace {

using namespace Qt::StringLiterals;

// Outline indexes below this are the built-in variants; custom files follow. It must equal the
// number of fixed rows in outlineOptions(), or each file index would be off.
constexpr int kBuiltInOutlines = 4;
// Area ids, not positions in the area list; hudFont() compares them with the normalized id to
// choose a weight.
constexpr int kDebugArea = 4;
constexpr int kCenterDisplayArea = 2;

// One choice before translation. The label is a bare pointer, so it has to be a string that
// outlives the row, such as the literals used here.
struct Row {
    QVariant value;
    const char* labelId;
};

// Translates while building the list, so a list made before a language change keeps its old labels
// until it is requested again.
QVariantList valueRows(std::initializer_list<Row> rows)
{
    QVariantList list;
    for (const Row& row : rows)
        list.append(QVariantMap { { u"value"_s, row.value }, { u"label"_s, qtTrId(row.labelId) } });
    return list;
}

QVariantMap idRow(const QString& id, const QString& label)
{
    return { { u"id"_s, id }, { u"label"_s, label } };
}

} // namespace

PreviewSettingsModel::PreviewSettingsModel(ShellNotifications* shell, UiRequestService* uiRequests,
    PreviewAppearanceState* appearance, PreviewSurface* const* surfaceSlot, QObject* parent)
    : QObject(parent)
    , m_uiRequests(uiRequests)
    , m_appearance(appearance)
    , m_surfaceSlot(surfaceSlot)
{
    // Skin, outline and font lists carry translated labels too, so their signals go out along with
    // the one for plain labels. The render values contain no text from here, and their signal is
    // left out.
    connect(LocaleService::instance(), &LocaleService::languageChanged, this, [this] {
        emit localeLabelsChanged();
        emit skinChanged();
        emit fontLibraryChanged();
        emit hudFontChanged();
    });
    // Passes on setting changes announced by the shell, so edits made elsewhere reach this model's
    // listeners as well.
    if (shell != nullptr)
        connect(shell, &ShellNotifications::previewRenderSettingsChanged, this, &PreviewSettingsModel::changed);
}

PreviewSettingsModel::~PreviewSettingsModel() = default;

// Read at every call, because the surface may be absent at first or change later; callers check
// for null each time.
PreviewSurface* PreviewSettingsModel::surface() const
{
    return m_surfaceSlot != nullptr ? *m_surfaceSlot : nullptr;
}

QVariantMap PreviewSettingsModel::values() const
{
    const PreviewSurface* s = surface();
    return s != nullptr ? s->previewRenderSettings() : QVariantMap();
}

// Maps setting keys to translated captions. The static table holds only keys and message ids, so
// it is built once while the texts follow the language of each call.
QVariantMap PreviewSettingsModel::labels() const
{
    static const std::pair<const char*, const char*> table[] = {
        { "brightnessOuter", "dialog.render_settings.video.brightness_outer" },
        { "brightnessInner", "dialog.render_settings.video.brightness_inner" },
        { "fireworkBrightness", "dialog.render_settings.video.firework_brightness" },
        { "fireworkStyle", "dialog.skin_settings.firework" },
        { "layoutSquareScale", "dialog.render_settings.video.layout_square_scale" },
        { "scaleMode", "dialog.render_settings.video.scale_mode" },
        { "smoothBrightness", "dialog.render_settings.video.smooth_brightness" },
        { "showTimestamp", "dialog.video_export.option.show_timestamp" },
        { "touchPadAuthoringShortcut", "dialog.render_settings.video.touch_pad_authoring_shortcut" },
        { "showDebugInfo", "dialog.render_settings.preview.debug" },
        { "forceLabeledJudgeLineWhenPaused", "dialog.render_settings.gameplay.force_labeled_judge_line_when_paused" },
        { "tapFlowSpeed", "dialog.render_settings.video.tap_flow_speed" },
        { "touchFlowSpeed", "dialog.render_settings.video.touch_flow_speed" },
        { "judgeEffect", "dialog.render_settings.gameplay.judge_effect" },
        { "slideEarlierOnTop", "dialog.render_settings.gameplay.slide_stack_order" },
        { "centerDisplay", "dialog.render_settings.gameplay.center_display" },
        { "tapJudgeTextDistance", "dialog.render_settings.gameplay.tap_judge_text_distance" },
    };
    QVariantMap map;
    for (const auto& [key, labelId] : table)
        map.insert(QString::fromLatin1(key), qtTrId(labelId));
    return map;
}

QString PreviewSettingsModel::videoGroupLabel() const
{
    return qtTrId("dialog.render_settings.visual_group");
}

QString PreviewSettingsModel::gameplayGroupLabel() const
{
    return qtTrId("dialog.render_settings.gameplay_group");
}

QString PreviewSettingsModel::skinGroupLabel() const
{
    return qtTrId("dialog.render_settings.skin_group");
}

QVariantList PreviewSettingsModel::scaleModeOptions() const
{
    return valueRows({
        { 0, "dialog.render_settings.video.scale.fill" },
        { 1, "dialog.render_settings.video.scale.fit" },
        { 2, "dialog.render_settings.video.scale.square_fit" },
        { 3, "dialog.render_settings.video.scale.inner_circle_fit_outer_fill" },
    });
}

QVariantList PreviewSettingsModel::fireworkStyleOptions() const
{
    return valueRows({
        { 0, "dialog.skin_settings.firework.standard" },
        { 1, "dialog.skin_settings.firework.modern" },
    });
}

// The values here are booleans rather than numbers, so a match against the stored setting has to
// be made on true and false, not on the row position.
QVariantList PreviewSettingsModel::slideStackOrderOptions() const
{
    return valueRows({
        { true, "dialog.render_settings.gameplay.slide_stack_order.dx_style" },
        { false, "dialog.render_settings.gameplay.slide_stack_order.finale_style" },
    });
}

QVariantList PreviewSettingsModel::centerDisplayOptions() const
{
    return valueRows({
        { 0, "dialog.render_settings.gameplay.center_display.off" },
        { 1, "dialog.render_settings.gameplay.center_display.combo" },
        { 2, "dialog.render_settings.gameplay.center_display.achievement_dx_plus" },
        { 3, "dialog.render_settings.gameplay.center_display.achievement_dx_minus_100" },
        { 4, "dialog.render_settings.gameplay.center_display.achievement_dx_minus_101" },
        { 5, "dialog.render_settings.gameplay.center_display.dx_score_plus" },
        { 6, "dialog.render_settings.gameplay.center_display.dx_score_minus" },
        { 7, "dialog.render_settings.gameplay.center_display.achievement_finale_plus" },
    });
}

QVariantList PreviewSettingsModel::tapJudgeTextDistanceOptions() const
{
    return valueRows({
        { 0, "dialog.render_settings.gameplay.tap_judge_text_distance.inner" },
        { 1, "dialog.render_settings.gameplay.tap_judge_text_distance.middle" },
        { 2, "dialog.render_settings.gameplay.tap_judge_text_distance.outer" },
    });
}

// The values are themselves setting names, one switch per judge effect, instead of alternatives
// for a single setting.
QVariantList PreviewSettingsModel::judgeEffectOptions() const
{
    return valueRows({
        { u"judgeEffectSlide"_s, "dialog.render_settings.gameplay.judge_effect.slide" },
        { u"judgeEffectTap"_s, "dialog.render_settings.gameplay.judge_effect.tap" },
        { u"judgeEffectBreak"_s, "dialog.render_settings.gameplay.judge_effect.break" },
        { u"judgeEffectTouch"_s, "dialog.render_settings.gameplay.judge_effect.touch" },
    });
}

QVariantList PreviewSettingsModel::skinOptions() const
{
    const PreviewSurface* s = surface();
    QVariantList list;
    if (s == nullptr)
        return list;
    for (const QString& name : s->availableSkinNames())
        list.append(idRow(name, s->skinDisplayName(name)));
    return list;
}

// Position of the current skin in the surface's list, ignoring case. An unknown name selects the
// first skin; -1 means there is no surface or no skin at all.
int PreviewSettingsModel::skinIndex() const
{
    const PreviewSurface* s = surface();
    if (s == nullptr)
        return -1;
    const QStringList names = s->availableSkinNames();
    const QString current = m_appearance != nullptr ? m_appearance->skin : QString();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(current, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return names.isEmpty() ? -1 : 0;
}

void PreviewSettingsModel::setSkinIndex(int index)
{
    const PreviewSurface* s = surface();
    if (s == nullptr || m_appearance == nullptr)
        return;
    // Fetched again instead of relying on an earlier list, since the index is only meaningful
    // against the names as they are now. An index past the end is ignored.
    const QStringList names = s->availableSkinNames();
    if (index < 0 || index >= names.size())
        return;
    // The signal depends on the appearance state's answer, so choosing the same skin again need
    // not trigger a reload of the lists.
    if (m_appearance->setSkin(names.at(index)))
        emit skinChanged();
}

QVariantList PreviewSettingsModel::skinJudgeEffectOptions() const
{
    return { qtTrId("dialog.skin_settings.chart_effect.standard"), qtTrId("dialog.skin_settings.chart_effect.starry") };
}

// Only style 1 selects the second option; any other stored number, or a missing appearance state,
// reads as 0. The setter folds its input the same way.
int PreviewSettingsModel::skinJudgeEffectIndex() const
{
    return m_appearance != nullptr && m_appearance->judgeEffectStyle == 1 ? 1 : 0;
}

void PreviewSettingsModel::setSkinJudgeEffectIndex(int index)
{
    if (surface() == nullptr || m_appearance == nullptr)
        return;
    if (m_appearance->setJudgeEffectStyle(index == 1 ? 1 : 0))
        emit skinChanged();
}

QVariantList PreviewSettingsModel::outlineOptions() const
{
    // The order is fixed: each row's position is the variant number that outlineIndex() returns
    // and setOutlineIndex() applies, 0 for point up to 3 for area_labeled.
    QVariantList list {
        idRow(u"point"_s, qtTrId("dialog.render_settings.gameplay.judge_line.point")),
        idRow(u"line"_s, qtTrId("dialog.render_settings.gameplay.judge_line.line")),
        idRow(u"area"_s, qtTrId("dialog.render_settings.gameplay.judge_line.area")),
        idRow(u"area_labeled"_s, qtTrId("dialog.render_settings.gameplay.judge_line.area_labeled")),
    };
    // Custom files come after the built-in rows, in the surface's order, which the two index
    // methods rely on.
    if (const PreviewSurface* s = surface()) {
        for (const QString& file : s->outlineFileNames())
            list.append(idRow(file, s->outlineDisplayName(file)));
    }
    return list;
}

// A custom file takes precedence over the variant. The third file in the list, at position 2,
// gives index 4 + 2 = 6. If the file is no longer listed, the built-in variant is shown instead.
int PreviewSettingsModel::outlineIndex() const
{
    const PreviewSurface* s = surface();
    if (s == nullptr)
        return 1;
    const QString custom = s->customOutlineFileName();
    if (!custom.isEmpty()) {
        const QStringList files = s->outlineFileNames();
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (files.at(i).compare(custom, Qt::CaseInsensitive) == 0)
                return kBuiltInOutlines + int(i);
        }
    }
    const int variant = m_appearance != nullptr ? m_appearance->outlineVariant : 1;
    // Unknown variants read as 1, the line outline, so the result always points at an existing
    // built-in row.
    return variant == 0 || variant == 2 || variant == 3 ? variant : 1;
}

// The reverse of outlineIndex(). Below 4 the index is a variant, with negative numbers becoming 1;
// from 4 up it selects a file, so index 6 needs at least three files and is ignored otherwise.
void PreviewSettingsModel::setOutlineIndex(int index)
{
    PreviewSurface* s = surface();
    if (s == nullptr)
        return;
    if (index < kBuiltInOutlines) {
        const int variant = index == 0 || index == 2 || index == 3 ? index : 1;
        s->setOutlineVariant(variant, false, true);
        emit skinChanged();
        return;
    }
    const QStringList files = s->outlineFileNames();
    if (index - kBuiltInOutlines >= files.size())
        return;
    s->setCustomOutlineFile(files.at(index - kBuiltInOutlines), true);
    emit skinChanged();
}

QVariantList PreviewSettingsModel::fontLibraryOptions() const
{
    const QList<video_export::FontLibraryOption> options
        = video_export::listFontLibraryOptions(userFontsDirectory(), true, qtTrId("card_font.default"));
    QVariantList list;
    bool listed = false;
    // Taken once before the loop, since every call of hudFontPath() loads the stored preferences
    // again.
    const QString current = hudFontPath();
    for (const video_export::FontLibraryOption& option : options) {
        listed = listed || option.path == current;
        list.append(
            QVariantMap { { u"label"_s, option.label }, { u"path"_s, option.path }, { u"family"_s, option.family } });
    }
    // An empty path means no font was chosen for this area, so there is nothing to add.
    if (!current.isEmpty() && !listed) {
        // A font picked outside the library still shows as the current choice.
        const QString family = preview::fontFamilyForFile(current);
        // No family name means the file gives no usable font, for example after it was deleted; it
        // is then left out of the list.
        if (!family.isEmpty()) {
            list.append(QVariantMap { { u"label"_s, u"%1 (%2)"_s.arg(QFileInfo(current).fileName(), family) },
                { u"path"_s, current }, { u"family"_s, family } });
        }
    }
    return list;
}

QVariantList PreviewSettingsModel::hudFontAreaOptions() const
{
    QVariantList list;
    for (const preview::HudFontAreaOption& area : preview::hudFontAreaOptions()) {
        list.append(QVariantMap {
            { u"label"_s, qtTrId(area.labelKey) }, { u"sample"_s, area.sampleText }, { u"areaId"_s, area.areaId } });
    }
    return list;
}

// Turns the stored area id into a list position. Id and position are kept apart because only the
// id is used to look up paths and weights.
int PreviewSettingsModel::hudFontAreaIndex() const
{
    return preview::hudFontAreaIndex(preview::normalizeHudFontArea(m_hudFontAreaId));
}

void PreviewSettingsModel::setHudFontAreaIndex(int index)
{
    const QList<preview::HudFontAreaOption> areas = preview::hudFontAreaOptions();
    if (areas.isEmpty())
        return;
    // Out-of-range positions are clamped, so with five areas 9 selects the last and -1 the first.
    // The explicit type is needed because the index is an int and the list size is a qsizetype.
    const int id = areas.at(std::clamp<qsizetype>(index, 0, areas.size() - 1)).areaId;
    if (id == m_hudFontAreaId)
        return;
    m_hudFontAreaId = id;
    // Both signals are needed: the font list may contain an extra row for the current area's font,
    // and path, sample and font depend on the area too.
    emit fontLibraryChanged();
    emit hudFontChanged();
}

// Loads the preferences on every call, so changes saved by other code show up at the next read
// without any notification here.
QStringList PreviewSettingsModel::storedHudFontPaths() const
{
    return app_preferences::readHudFontPaths(app_preferences::loadVideoExportSettings());
}

QString PreviewSettingsModel::hudFontPath() const
{
    const QStringList paths = storedHudFontPaths();
    const int area = preview::normalizeHudFontArea(m_hudFontAreaId);
    // A stored list shorter than the area id is valid and means no font has been set for that
    // area.
    return area < paths.size() ? paths.at(area) : QString();
}

// Stores the path for the selected area only; an empty path removes the choice. Choosing the
// stored path again ends early, without saving, reloading or signalling.
void PreviewSettingsModel::setHudFontPath(const QString& path)
{
    const int area = preview::normalizeHudFontArea(m_hudFontAreaId);
    if (hudFontPath() == path)
        return;
    const app_preferences::VideoExportPreferences& preferences = app_preferences::videoExportPreferences();
    // Starts from the whole stored section and replaces one path in it, so the other export
    // settings are saved back along with it. Migration comes first, as the version check expects
    // the current layout.
    const QJsonObject stored = app_preferences::migrateVideoExportPreferences(preferences.loadSection());
    // Saving is skipped if the check refuses the stored schema version. The reload and the signals
    // below still run, so listeners return to whatever is actually stored.
    if (app_preferences::checkSchemaVersionForSave(stored, u"schema_version"_s, 2, u"hud-font"_s))
        preferences.save(app_preferences::withHudFontPath(stored, area, path));
    // Comes after the save, so that a reload which reads the preferences finds the new path.
    if (PreviewSurface* s = surface())
        s->reloadHudFonts();
    emit fontLibraryChanged();
    emit hudFontChanged();
}

QString PreviewSettingsModel::hudFontSample() const
{
    const QList<preview::HudFontAreaOption> areas = preview::hudFontAreaOptions();
    if (areas.isEmpty())
        return {};
    // The clamp keeps the lookup valid even if no position is found for the area; the first sample
    // is used in that case.
    return areas.at(std::clamp<qsizetype>(hudFontAreaIndex(), 0, areas.size() - 1)).sampleText;
}

// Builds the sample font for the selected area. The debug area gets weight 500, the center display
// 900 and all others 600.
QFont PreviewSettingsModel::hudFont() const
{
    const int area = preview::normalizeHudFontArea(m_hudFontAreaId);
    const int weight = area == kDebugArea ? 500 : area == kCenterDisplayArea ? 900 : 600;
    QFont font = preview::hudFontForArea(storedHudFontPaths(), area, 14, weight);
    // A pixel size replaces any point size in the font, so the sample does not grow with the
    // screen's logical DPI.
    font.setPixelSize(14);
    return font;
}

void PreviewSettingsModel::setValue(const QString& key, const QVariant& value)
{
    PreviewSurface* s = surface();
    if (s == nullptr)
        return;
    s->applyPreviewRenderSetting(key, value);
    // Sent whether or not the surface accepted the value, so a control showing a rejected input
    // falls back to the actual setting.
    emit changed();
}

void PreviewSettingsModel::openFolder(const QString& path) const
{
    if (path.isEmpty())
        return;
    // Creates the folder and any missing parents first; otherwise a user who never added files
    // would have nothing to open.
    QDir().mkpath(path);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void PreviewSettingsModel::openSkinDirectory()
{
    if (const PreviewSurface* s = surface())
        openFolder(s->skinRootDirectory());
}

void PreviewSettingsModel::openJudgeLineDirectory()
{
    if (const PreviewSurface* s = surface())
        openFolder(s->outlineDirectory());
}

// Asks for a font file, copies it into the user's font library and selects the copy for the
// current area. The answer comes through a callback, so the area is the one selected at that time,
// not when the dialog was opened.
void PreviewSettingsModel::importHudFont()
{
    if (m_uiRequests == nullptr)
        return;
    FileRequest request;
    request.title = LocalizedText::translated("dialog.video_export.option.import_hud_font");
    request.startPath = dialogStartDirectory(FileDialogKind::HudFont, QString());
    request.nameFilters = { LocalizedText::translated("file_filter.font") };
    // Guards against the model being destroyed while the file dialog is still open.
    QPointer<PreviewSettingsModel> self(this);
    m_uiRequests->requestFile(request, [self](const QString& picked) {
        if (self.isNull())
            return;
        const QString path = picked.trimmed();
        // Remembered before the import, so even a file that turns out to be invalid brings the
        // next dialog back to its folder.
        if (!path.isEmpty() && QDir::isAbsolutePath(path))
            rememberDialogFile(FileDialogKind::HudFont, path);
        // An empty answer means nothing was picked and is no error, so no notice is shown.
        if (path.isEmpty())
            return;
        const video_export::FontImportResult result = video_export::importFontIntoLibrary(path, userFontsDirectory());
        // No path means the import failed, and the current font stays. The status only selects the
        // message: a library that cannot be used, or else a file that is not a valid font.
        if (result.path.isEmpty()) {
            if (self->m_uiRequests != nullptr) {
                self->m_uiRequests->showNotice(UiRequestService::Warning,
                    LocalizedText::translated("dialog.video_export.option.import_hud_font"),
                    LocalizedText::translated(result.status == video_export::FontImportStatus::LibraryUnusable
                            ? "card_font.copy_failed"
                            : "card_font.invalid_font"));
            }
            return;
        }
        // Emitted separately because setHudFontPath() returns early when the imported path is
        // already the chosen one, and the list would then miss the changed library.
        emit self->fontLibraryChanged();
        self->setHudFontPath(result.path);
    });
}

void PreviewSettingsModel::resetHudFont()
{
    // Clears the selected area's choice only; the other areas keep their fonts.
    setHudFontPath(QString());
}

// Makes listeners read everything again, which catches changes that send no signal of their own,
// such as skin, outline or font files added to the folders by hand.
void PreviewSettingsModel::refresh()
{
    emit changed();
    emit skinChanged();
    emit fontLibraryChanged();
    emit hudFontChanged();
}

} // namespace vorlane::ui
