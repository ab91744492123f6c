/*
 * Edits the intro part of the export task and keeps the page and the engine's intro preview in
 * step with it. Most setters write into m_task.intro and end in introEdited, which announces the
 * change, saves the page preferences when asked and then has the engine refresh. The intro sound
 * takes its own route: its name is also passed to the preview and to the appearance state. Sound
 * and font imports share requestImport, which asks for a file and passes the chosen path to a
 * member function that brings it into its library and selects it.
 */
#include "app/ui/export/ExportSession.h"

#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/ports/ExportEngine.h"
#include "app/services/PreviewAppearanceState.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/assets/PreviewSfxFiles.h"
#include "app/ui/tools/FileDialogDirectory.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "export/video_export/fonts/FontLibrary.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

// A link counts as taken even when it points nowhere, so a copy never writes through one.
bool pathTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

// Creates the folder when it is missing and returns an empty string when that fails.
// introSoundOptions only lists files, so it asks for the path directly and creates nothing.
QString introMusicDirectory()
{
    const QString folder = assetFilePath(u"music"_s);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return folder;
}

runtime::IntroTrackInfo ExportSession::introTrackInfo() const
{
    runtime::IntroTrackInfo info = m_task.intro;
    // The intro plays only in an export of the full range; the stored switch is left alone because
    // this works on a copy.
    info.enabled = info.enabled && m_task.fullRangeExport;
    // An automatic mode is replaced by the detected chart type here, at the time of use, so the
    // stored setting stays automatic and follows the next detection.
    info.mode = runtime::normalizeChartTypeMode(runtime::isAutoChartTypeMode(info.mode) ? m_detectedChartType : info.mode);
    return info;
}

void ExportSession::setShowObjectStatsHud(bool show)
{
    m_task.showObjectStatsHud = show;
    emit videoChanged();
    pushPreviewSettings();
}

void ExportSession::setShowChartInfoHud(bool show)
{
    m_task.showChartInfoHud = show;
    emit videoChanged();
    pushPreviewSettings();
}

void ExportSession::setClockCountEnabled(bool enabled)
{
    m_task.clockCountEnabled = enabled;
    emit videoChanged();
    savePagePreferences();
    // The engine hears of the change only while the page session is active; the task and the
    // preferences are updated either way.
    if (ExportEngine* e = engine(); e && m_pageSessionActive)
        e->setClockCountEnabled(m_selectedDifficultyId, enabled);
}

void ExportSession::setIntroEnabled(bool enabled)
{
    // Does not go through introEdited, so switching the intro on or off is not written to the
    // preferences here.
    m_task.intro.enabled = enabled;
    emit introChanged();
    if (ExportEngine* e = engine())
        e->refreshIntroPreview();
}

// Writes the fields directly instead of calling the setters, so listeners and the engine see one
// finished state rather than a refresh for each value.
void ExportSession::resetIntroAfterExport()
{
    m_task.intro.pvPreview = false;
    m_task.intro.enabled = true;
    m_task.intro.pvPreviewStartSeconds = 0.0;
    m_introPvSegmentDragging = false;
    m_introPvRestartPending = true;
    emit introChanged();
    emit introPreviewStateChanged();
    if (ExportEngine* e = engine())
        e->refreshIntroPreview();
}

// Pass false for values that should not be written to the preferences, as the pv preview switch
// and its start second do. The engine comes last, when the task already holds the new value.
void ExportSession::introEdited(bool save)
{
    emit introChanged();
    if (save)
        savePagePreferences();
    if (ExportEngine* e = engine())
        e->refreshIntroPreview();
}

int ExportSession::introBackgroundModeIndex() const
{
    // Everything but "custom", in any letter case, reads as the jacket background, including an
    // empty or unknown value.
    return m_task.intro.backgroundMode.compare(u"custom"_s, Qt::CaseInsensitive) == 0 ? 1 : 0;
}

void ExportSession::setIntroBackgroundModeIndex(int index)
{
    m_task.intro.backgroundMode = index == 1 ? u"custom"_s : u"jacket"_s;
    introEdited(true);
}

void ExportSession::setIntroCustomBackgroundPath(const QString& path)
{
    m_task.intro.backgroundCustomPath = path;
    introEdited(true);
}

void ExportSession::setIntroBlurBackground(bool blur)
{
    m_task.intro.backgroundBlur = blur;
    introEdited(true);
}

int ExportSession::introModeIndex() const
{
    // Auto is 0, Standard is 2 and whatever else is stored reads as DX, which is 1.
    // setIntroModeIndex is the inverse, and there too an unknown index falls back to DX.
    if (runtime::isAutoChartTypeMode(m_task.intro.mode))
        return 0;
    return m_task.intro.mode.compare(u"Standard"_s, Qt::CaseInsensitive) == 0 ? 2 : 1;
}

void ExportSession::setIntroModeIndex(int index)
{
    m_task.intro.mode = index == 0 ? u"auto"_s : index == 2 ? u"Standard"_s : u"DX"_s;
    introEdited(true);
}

void ExportSession::setIntroCardShadow(bool shadow)
{
    m_task.intro.cardShadow = shadow;
    introEdited(true);
}

bool ExportSession::introLevelTextRender() const
{
    // Only "text" selects text rendering; an empty or unknown value reads as atlas.
    return m_task.intro.lvRenderMode.compare(u"text"_s, Qt::CaseInsensitive) == 0;
}

void ExportSession::setIntroLevelTextRender(bool text)
{
    m_task.intro.lvRenderMode = text ? u"text"_s : u"atlas"_s;
    introEdited(true);
}

void ExportSession::setIntroFontDisplayPath(const QString& path)
{
    // Setting the same path again must not cost a preferences write and a preview refresh.
    if (path == m_task.intro.fontDisplayPath)
        return;
    m_task.intro.fontDisplayPath = path;
    introEdited(true);
}

void ExportSession::setIntroFontBodyPath(const QString& path)
{
    if (path == m_task.intro.fontBodyPath)
        return;
    m_task.intro.fontBodyPath = path;
    introEdited(true);
}

void ExportSession::resetIntroFonts()
{
    // With both paths already empty there is nothing to reset, so no signal is sent and nothing is
    // saved.
    if (m_task.intro.fontDisplayPath.isEmpty() && m_task.intro.fontBodyPath.isEmpty())
        return;
    m_task.intro.fontDisplayPath.clear();
    m_task.intro.fontBodyPath.clear();
    introEdited(true);
}

void ExportSession::setIntroPvPreview(bool preview)
{
    if (preview == m_task.intro.pvPreview)
        return;
    m_task.intro.pvPreview = preview;
    introEdited(false);
}

void ExportSession::setIntroPvStartSeconds(double second)
{
    // NaN passes through std::clamp unchanged and would end up in the task, so it is stopped here.
    if (!std::isfinite(second))
        return;
    // The whole segment has to fit into the content. With 90 seconds of content and an 8-second
    // segment the latest start is 82; with only 5 seconds of content the difference is negative
    // and the start is held at 0.
    const double largest = std::max(m_contentDuration - introPvSegmentSeconds(), 0.0);
    const double value = std::clamp(second, 0.0, largest);
    // Differences below a microsecond count as no change, so rounding in a control does not
    // restart the preview.
    if (std::abs(value - m_task.intro.pvPreviewStartSeconds) < 1e-6)
        return;
    m_task.intro.pvPreviewStartSeconds = value;
    // Raised before introEdited, so that it is already set when the engine is asked to refresh.
    m_introPvRestartPending = true;
    introEdited(false);
}

// Returns the text the field should show afterwards: the stored start with three decimals. If the
// latest start is 82, typing "500" gives "82.000"; text that cannot be parsed gives the previous
// value back.
QString ExportSession::setIntroPvStartText(const QString& text)
{
    double value = 0.0;
    if (parseTypedSeconds(text, &value))
        setIntroPvStartSeconds(value);
    return QString::number(m_task.intro.pvPreviewStartSeconds, 'f', 3);
}

void ExportSession::setIntroPvBrightness(double brightness)
{
    if (!std::isfinite(brightness))
        return;
    // Out-of-range input is pulled in rather than refused, so 1.7 is stored as 1.0.
    const double value = std::clamp(brightness, 0.0, 1.0);
    if (std::abs(value - m_task.intro.pvPreviewBrightness) < 1e-6)
        return;
    m_task.intro.pvPreviewBrightness = value;
    introEdited(true);
}

bool ExportSession::introPvVideoAvailable() const
{
    const QString path = m_task.mediaPath;
    return !path.isEmpty() && QFileInfo(path.trimmed()).suffix().toLower() == u"mp4"_s && QFileInfo::exists(path);
}

void ExportSession::setIntroPvSegmentDragging(bool dragging)
{
    if (dragging == m_introPvSegmentDragging)
        return;
    // Dragging is a passing state of the page, so it is announced through introPreviewStateChanged
    // and never saved here.
    m_introPvSegmentDragging = dragging;
    emit introPreviewStateChanged();
    if (ExportEngine* e = engine())
        e->refreshIntroPreview();
}

void ExportSession::setIntroAuditionLoop(bool loop)
{
    if (loop == m_introAuditionLoop)
        return;
    m_introAuditionLoop = loop;
    emit introPreviewStateChanged();
}

bool ExportSession::introAuditionPlaying() const
{
    // The engine holds the playing state and no copy is kept here; without an engine nothing
    // plays.
    const ExportEngine* e = engine();
    return e && e->isIntroAuditionActive();
}

void ExportSession::toggleIntroAudition()
{
    ExportEngine* e = engine();
    if (!e)
        return;
    e->setIntroAuditionActive(!e->isIntroAuditionActive());
    emit introPreviewStateChanged();
}

void ExportSession::browseIntroBackground()
{
    if (!m_uiRequests)
        return;
    FileRequest request;
    request.title = LocalizedText::translated("dialog.video_export.choose_intro_background");
    request.startPath = m_task.intro.backgroundCustomPath;
    request.nameFilters = { LocalizedText::translated("file_filter.image") };
    // The answer may arrive after the session is gone; the guarded pointer then reads null and the
    // choice is dropped.
    const QPointer<ExportSession> self(this);
    m_uiRequests->requestFile(request, [self](const QString& path) {
        if (self && !path.isEmpty())
            self->setIntroCustomBackgroundPath(path);
    });
}

void ExportSession::auditionIntroSound()
{
    if (ExportEngine* e = engine())
        e->auditionIntroSound();
}

QVariantList ExportSession::introSoundOptions() const
{
    // The first entry stands for the default sound and is marked by an empty file name, so it is
    // offered even when the folder is missing or empty.
    QVariantList options { QVariantMap {
        { u"label"_s, qtTrId("dialog.render_settings.music.default_intro_sound") }, { u"fileName"_s, QString() } } };
    const QString folder = assetFilePath(u"music"_s);
    if (folder.isEmpty())
        return options;
    const QStringList files = QDir(folder).entryList({ u"*.wav"_s, u"*.mp3"_s, u"*.ogg"_s, u"*.flac"_s },
        QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files)
        options.append(QVariantMap { { u"label"_s, name }, { u"fileName"_s, name } });
    return options;
}

int ExportSession::introSoundIndex() const
{
    const QString current = m_task.introSoundFile.trimmed();
    const QVariantList options = introSoundOptions();
    // With a.ogg and b.wav in the folder, "b.wav" is found at index 2, after the default entry. If
    // the stored file has been deleted, no entry matches and the default at 0 is shown.
    for (int i = 0; i < options.size(); ++i) {
        if (options.at(i).toMap().value(u"fileName"_s).toString() == current)
            return i;
    }
    return 0;
}

void ExportSession::setIntroSoundIndex(int index)
{
    // The list is built from the folder again, so the index is checked against the files present
    // now.
    const QVariantList options = introSoundOptions();
    if (index < 0 || index >= options.size())
        return;
    setIntroSoundFileName(options.at(index).toMap().value(u"fileName"_s).toString());
}

void ExportSession::setIntroSoundFileName(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Only the bare name is kept, since sounds are chosen by name within the music folder:
    // "sub/boom.wav" becomes "boom.wav". Blank input selects the default sound.
    const QString fileName = trimmed.isEmpty() ? QString() : QFileInfo(trimmed).fileName();
    if (fileName == m_task.introSoundFile)
        return;
    m_task.introSoundFile = fileName;
    setPreviewIntroSoundName(fileName);
    if (m_appearance)
        m_appearance->setIntroSound(fileName);
    emit introChanged();
}

QString ExportSession::introSoundLabel()
{
    return qtTrId("dialog.render_settings.music.intro_sound");
}

QString ExportSession::introSoundImportLabel()
{
    return qtTrId("dialog.render_settings.video.skin.import");
}

void ExportSession::refreshIntroSoundOptions()
{
    emit introSoundOptionsChanged();
    // The selected index depends on the folder's files as well as on the stored name, so it has to
    // be announced even though the name did not change.
    emit introChanged();
}

// The kind picks the folder the dialog starts in and is also the key under which the chosen file
// is remembered. The member function runs only for a non-empty path and a session that still
// exists.
void ExportSession::requestImport(const char* titleId, FileDialogKind kind, const char* filterId,
    void (ExportSession::*import)(const QString&))
{
    if (!m_uiRequests)
        return;
    FileRequest request;
    request.title = LocalizedText::translated(titleId);
    request.startPath = dialogStartDirectory(kind, QString());
    request.nameFilters = { LocalizedText::translated(filterId) };
    const QPointer<ExportSession> self(this);
    m_uiRequests->requestFile(request, [self, kind, import](const QString& path) {
        if (!self || path.isEmpty())
            return;
        rememberDialogFile(kind, path);
        (self.data()->*import)(path);
    });
}

void ExportSession::importIntroSound()
{
    requestImport("dialog.render_settings.music.intro_sound", FileDialogKind::IntroSound, "file_filter.audio",
        &ExportSession::importIntroSoundFile);
}

void ExportSession::importIntroSoundFile(const QString& path)
{
    const auto fail = [this] {
        if (m_uiRequests)
            m_uiRequests->showNotice(UiRequestService::Warning,
                LocalizedText::translated("dialog.render_settings.music.intro_sound"),
                LocalizedText::translated("video_export.intro_music_copy_failed"));
    };
    const QString folder = introMusicDirectory();
    if (folder.isEmpty()) {
        fail();
        return;
    }
    const QFileInfo source(path);
    const QDir dir(folder);
    QString target = dir.absoluteFilePath(source.fileName());
    const QString sourceCanonical = source.canonicalFilePath();
    // A file picked from the music folder itself is selected without making a copy. Canonical
    // paths see through links and relative parts; they are empty for a missing file, hence the
    // check that keeps two missing files from counting as the same one.
    if (!sourceCanonical.isEmpty() && QFileInfo(target).canonicalFilePath() == sourceCanonical) {
        emit introSoundOptionsChanged();
        setIntroSoundFileName(source.fileName());
        return;
    }
    // Finds a free name instead of overwriting: if boom.wav is taken, boom_2.wav is tried, then
    // boom_3.wav. completeBaseName keeps inner dots, so a.b.wav becomes a.b_2.wav.
    for (int n = 2; pathTaken(target); ++n)
        target = dir.absoluteFilePath(source.completeBaseName() + u'_' + QString::number(n) + u'.' + source.suffix());
    // QFile::copy refuses an existing target, so a file that appears after the name search is not
    // overwritten either.
    if (!source.isFile() || !QFile::copy(source.absoluteFilePath(), target)) {
        fail();
        return;
    }
    // The new file is announced before it is selected, so the list can already contain it when the
    // selection changes.
    emit introSoundOptionsChanged();
    setIntroSoundFileName(QFileInfo(target).fileName());
}

void ExportSession::openIntroSoundDirectory()
{
    // introMusicDirectory creates the folder if needed, so there is something to open before the
    // first import.
    const QString folder = introMusicDirectory();
    if (!folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

QVariantList ExportSession::fontLibraryOptions() const
{
    const QString label = qtTrId("card_font.default");
    // The cached list contains the translated default label, so a change of language has to
    // rebuild it just as invalidateFontLibrary does.
    if (m_fontOptionsValid && label == m_fontOptionsLabel)
        return m_fontOptions;
    QVariantList options;
    for (const video_export::FontLibraryOption& option :
        video_export::listFontLibraryOptions(userFontsDirectory(), true, label))
        options.append(QVariantMap { { u"label"_s, option.label }, { u"path"_s, option.path },
            { u"family"_s, option.family } });
    m_fontOptions = options;
    m_fontOptionsLabel = label;
    m_fontOptionsValid = true;
    return m_fontOptions;
}

void ExportSession::invalidateFontLibrary()
{
    // Cleared before the signal, because a listener may ask for the options at once and must not
    // get the old list.
    m_fontOptionsValid = false;
    emit fontLibraryChanged();
}

void ExportSession::importIntroFont()
{
    requestImport("card_font.import", FileDialogKind::IntroFont, "file_filter.font", &ExportSession::importIntroFontFile);
}

void ExportSession::importIntroFontFile(const QString& path)
{
    const video_export::FontImportResult imported = video_export::importFontIntoLibrary(path, userFontsDirectory());
    // An empty path marks failure; the status only decides whether the notice blames the library
    // folder or the font.
    if (imported.path.isEmpty()) {
        if (m_uiRequests)
            m_uiRequests->showNotice(UiRequestService::Warning, LocalizedText::translated("card_font.import"),
                LocalizedText::translated(imported.status == video_export::FontImportStatus::LibraryUnusable
                        ? "card_font.copy_failed"
                        : "card_font.invalid_font"));
        return;
    }
    // Drops the cached list before the font is selected, so listeners to the selection find the
    // new font among the options. Only the display font changes; the body font keeps its path.
    invalidateFontLibrary();
    setIntroFontDisplayPath(imported.path);
}

} // namespace vorlane::ui
