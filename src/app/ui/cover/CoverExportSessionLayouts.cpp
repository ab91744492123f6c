/*
 * Turns the session's cover state into one JSON composition and back, and moves that JSON through
 * layout files and presets. Layout files, saved presets and built-in presets are all applied
 * through applyComposition, which takes a snapshot first and falls back to it when the apply fails
 * partway. Callers mark the composition as changed only after a successful apply. Methods that
 * alter the stored presets or recent files finish with reloadPresetsAndRecentFiles, which
 * refreshes the session's own lists from the preferences store.
 */
#include "app/ui/cover/CoverExportSession.h"

#include "app/services/requests/UiRequestService.h"
#include "app/ui/cover/CoverSizePresets.h"
#include "app/ui/settings/CoverExportPreferences.h"
#include "app/ui/tools/FileDialogDirectory.h"
#include "export/cover/CoverComposition.h"
#include "export/cover/CoverFramePlaybackController.h"
#include "export/cover/CoverLayoutModel.h"
#include "platform/AtomicFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

using cover_export::CoverLayer;
using cover_export::CoverLayoutModel;

namespace {

// A layout of a hundred layers is about 60 KB; anything far larger is not one.
constexpr qint64 kLayoutFileLimitBytes = 4 * 1024 * 1024;

// Mode 0 and any number other than 1 and 2 come out as "jacket".
QString backgroundModeName(int mode)
{
    return mode == 1 ? u"custom"_s : mode == 2 ? u"transparent"_s : u"jacket"_s;
}

// Each id needs a matching branch in builtinPresetComposition; without one the composition is
// empty and applying the preset does nothing. requiresChartFrame only informs the list's reader:
// applyBuiltinPreset decides by comparing the id with "card".
struct BuiltinPreset {
    const char* id;
    const char* labelId;
    bool requiresChartFrame;
};

constexpr BuiltinPreset kBuiltinPresets[] = {
    { "card", "cover.centered_card_default", false },
    { "card_chart_frame", "cover.card_chart_frame", true },
    { "dual_chart_frames", "cover.dual_chart_frame_collage", true },
    { "pure_chart_frame", "cover.pure_chart_frame", true },
};

// Sets all five placement values, so that a preset never depends on what a new layer starts with.
// The layer must not be null.
void place(CoverLayer* layer, double nx, double ny, double size, int z, bool visible)
{
    layer->setNx(nx);
    layer->setNy(ny);
    layer->setSizeFraction(size);
    layer->setZ(z);
    layer->setVisible(visible);
}

} // namespace

// Compositions ---------------------------------------------------------------

QJsonObject CoverExportSession::compositionJson() const
{
    cover_export::CoverComposition composition;
    composition.size = QSize(outputWidth(), outputHeight());
    composition.background = QJsonObject {
        { u"mode"_s, backgroundModeName(m_backgroundMode) },
        { u"customPath"_s, m_backgroundCustomPath },
        { u"blur"_s, m_blurBackground },
        { u"brightness"_s, m_backgroundBrightness },
    };
    composition.card = QJsonObject {
        { u"mode"_s, m_cardMode },
        { u"shadow"_s, m_cardShadow },
        { u"levelTextRender"_s, m_levelTextRender },
        { u"longText"_s, m_longTextMode },
        { u"fontDisplay"_s, m_cardFontDisplayPath },
        { u"fontBody"_s, m_cardFontBodyPath },
    };
    // Without a layout model the composition is still complete, with an empty layout object.
    composition.layout = m_layoutModel ? m_layoutModel->writeLayersJson() : QJsonObject();
    composition.outputFile = m_outputFile;
    return cover_export::writeCoverComposition(composition);
}

// The form stored in preferences and layout files. It leaves out the output path, which
// flushPendingChanges keeps per chart, so that opening a layout does not redirect another chart's
// export.
QJsonObject CoverExportSession::preferencesCompositionJson() const
{
    QJsonObject composition = compositionJson();
    composition.remove("outputFile"_L1);
    return composition;
}

// Also drops the size, so a preset carries neither an output size nor an output path of its own.
QJsonObject CoverExportSession::presetCompositionJson() const
{
    QJsonObject composition = preferencesCompositionJson();
    composition.remove("size"_L1);
    return composition;
}

// Both refusals at the top come before the first assignment, so they leave the session untouched.
// The later one, when a chart frame fails to render, comes after members and layers have changed
// and before the closing signals; applyComposition exists to undo that case.
bool CoverExportSession::applyCompositionObject(const QJsonObject& object, bool showNotice, bool renderChartFrames)
{
    cover_export::CoverComposition composition;
    QString error;
    if (!cover_export::readCoverComposition(object, &composition, &error)) {
        if (showNotice)
            showError("cover.import_layout_2", "cover.the_layout_file_is_not", error);
        return false;
    }
    if (const qsizetype layers = CoverLayoutModel::layoutLayerCount(composition.layout);
        layers > CoverLayoutModel::kMaxLayers) {
        if (showNotice && m_uiRequests)
            m_uiRequests->showNotice(UiRequestService::Error, LocalizedText::translated("cover.import_layout_2"),
                LocalizedText::translated("cover.the_layout_has_too_many_layers")
                    .args(QString::number(layers), QString::number(CoverLayoutModel::kMaxLayers)));
        return false;
    }

    // Only an exact match changes the resolution: 1920 by 1080 selects index 5, while 1000 by 1000
    // gives -1 and keeps the current choice.
    if (const int preset = coverSizePresetIndex(composition.size.width(), composition.size.height()); preset >= 0)
        m_resolutionIndex = preset;

    applyBackgroundSettings(composition.background, showNotice);
    // Set even if the new background equals the old one, so the next flush writes it to the
    // chart's folder preferences.
    m_backgroundDirty = true;

    const QJsonObject& card = composition.card;
    // A missing key falls back to its default here rather than keeping the session's current
    // value, so the result does not depend on what was set before.
    m_cardMode = card.value("mode"_L1).toString(u"auto"_s);
    m_cardShadow = card.value("shadow"_L1).toBool(false);
    m_levelTextRender = card.value("levelTextRender"_L1).toBool(false);
    m_longTextMode = card.value("longText"_L1).toString(u"shrink"_s);
    m_cardFontDisplayPath = card.value("fontDisplay"_L1).toString();
    m_cardFontBodyPath = card.value("fontBody"_L1).toString();

    const QString outputFile = composition.outputFile.trimmed();
    // A blank path keeps the current output file, and an equal one does not mark it for writing.
    if (!outputFile.isEmpty() && outputFile != m_outputFile) {
        m_outputFile = outputFile;
        m_outputDirty = true;
    }

    if (m_layoutModel) {
        m_layoutModel->readLayersJson(composition.layout);
        // Images are cleared after the layers are read, so that no frame goes on showing a still
        // from the former layout. They come back by rendering below or, in a rollback, from the
        // stills applyComposition kept.
        const QList<CoverLayer*> frames = m_layoutModel->chartFrameLayers();
        for (CoverLayer* frame : frames)
            m_layoutModel->clearLayerImage(frame->key());
        // With no chart frame available the frame layers are hidden, not removed, so they remain
        // part of the layout.
        if (!m_chartFrameAvailable) {
            for (CoverLayer* frame : frames)
                frame->setVisible(false);
        } else if (renderChartFrames) {
            // Every frame is tried, so that each failure is reported.
            bool allRendered = true;
            const QList<CoverLayer*> visible = m_layoutModel->visibleChartFrameLayers();
            // The call stands left of the && on purpose: the other way round, the first failure
            // would short-circuit and skip the remaining frames.
            for (CoverLayer* frame : visible)
                allRendered = renderChartFrameImage(frame, 0, showNotice) && allRendered;
            if (!allRendered)
                return false;
        }
        // Asked again because frames may have been hidden above. The first visible chart frame
        // becomes active, or the card if there is none.
        const QList<CoverLayer*> visible = m_layoutModel->visibleChartFrameLayers();
        m_activeLayerKey = visible.isEmpty() ? CoverLayoutModel::cardKey() : visible.first()->key();
    } else {
        m_activeLayerKey = CoverLayoutModel::cardKey();
    }

    // Ends playback and any key seek before syncFramePlayback runs for the new active layer.
    m_framePlayback->pause();
    m_framePlayback->endKeySeek();

    // Sent last, when all members hold their new values, so that a listener reading the session
    // does not meet a half-applied composition.
    emit activeLayerChanged();
    syncFramePlayback();
    refreshLiveSceneBinding();
    refreshAllPvFrames();
    emit activeChartFrameSecondsChanged();
    emit inputsChanged();
    emit outputChanged();
    return true;
}

// Wraps applyCompositionObject with a rollback: it saves the present state, applies the new one
// and, on failure, applies the saved state again. It returns false after a rollback too.
bool CoverExportSession::applyComposition(const QJsonObject& composition, bool showNotice)
{
    // A document the reader refuses, or one of too many layers, changes nothing,
    // so there is nothing to roll back.
    cover_export::CoverComposition read;
    // This first read only tests the document. A refused one is still passed on, because
    // applyCompositionObject fails at the same check and shows the notice.
    if (!cover_export::readCoverComposition(composition, &read)
        || CoverLayoutModel::layoutLayerCount(read.layout) > CoverLayoutModel::kMaxLayers)
        return applyCompositionObject(composition, showNotice, true);

    const QJsonObject snapshot = compositionJson();
    const QString activeKey = m_activeLayerKey;
    // The frame images are kept beside the snapshot because applying any composition clears them.
    QHash<QString, QImage> stills;
    if (m_layoutModel) {
        const QList<CoverLayer*> frames = m_layoutModel->chartFrameLayers();
        for (const CoverLayer* frame : frames)
            stills.insert(frame->key(), frame->image());
    }

    if (applyCompositionObject(composition, showNotice, true))
        return true;

    if (!snapshot.isEmpty()) {
        // No notice, so the user sees only the original error, and no rendering, so a frame that
        // cannot be rendered does not make the rollback fail as well.
        applyCompositionObject(snapshot, false, false);
        if (m_layoutModel) {
            for (auto it = stills.cbegin(); it != stills.cend(); ++it) {
                const CoverLayer* layer = m_layoutModel->layerByKey(it.key());
                // A still goes back only to a key that again names a chart frame layer.
                if (layer && layer->kind() == "chartFrame"_L1)
                    m_layoutModel->setLayerImage(it.key(), it.value());
            }
            // The rollback has made the first visible frame or the card active. The earlier choice
            // is put back if its layer exists, and the signals are repeated because they were
            // already sent for the other layer.
            if (m_layoutModel->layerByKey(activeKey)) {
                m_activeLayerKey = activeKey;
                emit activeLayerChanged();
                syncFramePlayback();
                refreshLiveSceneBinding();
                emit activeChartFrameSecondsChanged();
            }
        }
    }
    return false;
}

// Layout files ---------------------------------------------------------------

namespace {

// Offers the folder of the first recent file as fallback; with no recent files the fallback is
// empty.
QString layoutStartDirectory(const QStringList& recentFiles)
{
    const QString fallback = recentFiles.isEmpty() ? QString() : QFileInfo(recentFiles.first()).absolutePath();
    return dialogStartDirectory(FileDialogKind::CoverLayout, fallback);
}

} // namespace

void CoverExportSession::saveLayout()
{
    if (!m_uiRequests)
        return;
    FileRequest request;
    request.title = LocalizedText::translated("cover.save_cover_layout");
    request.nameFilters = { LocalizedText::translated("cover.cover_layout_vorcover") };
    request.startPath = QDir(layoutStartDirectory(m_recentLayoutFiles)).filePath(u"cover-layout.vorcover"_s);
    request.saveMode = true;
    // The answer may arrive after the session is gone; the guarded pointer then reads as null and
    // the callback does nothing.
    QPointer<CoverExportSession> self(this);
    m_uiRequests->requestFile(request, [self](const QString& path) {
        if (self)
            self->writeLayoutFile(path);
    });
}

void CoverExportSession::writeLayoutFile(const QString& path)
{
    if (path.isEmpty())
        return;
    // The suffix test ignores case: "a.VORCOVER" stays as it is, while "a.json" becomes
    // "a.json.vorcover".
    QString target = path;
    if (!target.endsWith(u".vorcover"_s, Qt::CaseInsensitive))
        target += u".vorcover"_s;

    // Written beside and moved in at the end, so that a failure leaves an
    // earlier file of that name as it was.
    const QByteArray bytes = QJsonDocument(preferencesCompositionJson()).toJson(QJsonDocument::Indented);
    if (!platform::writeFileAtomically(target, bytes).ok) {
        showError("cover.save_layout_2", "cover.could_not_write_the_layout", target);
        return;
    }
    // Reached only after a successful write, so a failed save enters neither the remembered folder
    // nor the recent list.
    rememberDialogFile(FileDialogKind::CoverLayout, target);
    app_preferences::coverExportPreferences().addRecentFile(target);
    reloadPresetsAndRecentFiles();
}

void CoverExportSession::importLayout()
{
    if (!m_uiRequests)
        return;
    FileRequest request;
    request.title = LocalizedText::translated("cover.import_cover_layout");
    request.nameFilters = { LocalizedText::translated("cover.cover_layout_vorcover") };
    request.startPath = layoutStartDirectory(m_recentLayoutFiles);
    QPointer<CoverExportSession> self(this);
    m_uiRequests->requestFile(request, [self](const QString& path) {
        if (!self || path.isEmpty())
            return;
        // The folder is remembered before the file is read, so it is kept even if the layout turns
        // out to be unusable.
        rememberDialogFile(FileDialogKind::CoverLayout, path);
        self->openRecentLayout(path);
    });
}

// Opens any layout path, recent or just picked. The file passes the size, JSON and kind checks
// before the session is touched, and it joins the recent list only once it has been applied.
void CoverExportSession::openRecentLayout(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    // Only a regular file of layout size: a FIFO would block, a huge file is no layout.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kLayoutFileLimitBytes || !file.open(QIODevice::ReadOnly)) {
        showError("cover.import_layout_2", "cover.could_not_read_the_layout", path);
        return;
    }
    // The file can grow after the size check, so the read is bounded as well. Asking for one byte
    // over the limit tells a file of exactly 4194304 bytes, which is accepted, from a longer one.
    const QByteArray bytes = file.read(kLayoutFileLimitBytes + 1);
    if (bytes.size() > kLayoutFileLimitBytes) {
        showError("cover.import_layout_2", "cover.could_not_read_the_layout", path);
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Bytes that are not valid JSON give a null document, which is no object and so ends here too.
    if (!document.isObject() || document.object().value("kind"_L1).toString() != "vorlane-cover-composition"_L1) {
        showError("cover.import_layout_2", "cover.this_file_is_not_a", path);
        return;
    }
    // No message is needed here, since applyComposition was asked to show its own notices.
    if (!applyComposition(document.object(), true))
        return;
    app_preferences::coverExportPreferences().addRecentFile(path);
    markCompositionChanged();
    reloadPresetsAndRecentFiles();
}

void CoverExportSession::clearRecentLayouts()
{
    app_preferences::coverExportPreferences().clearRecentFiles();
    reloadPresetsAndRecentFiles();
}

void CoverExportSession::reloadPresetsAndRecentFiles()
{
    const app_preferences::CoverExportPreferences& store = app_preferences::coverExportPreferences();
    m_recentLayoutFiles = store.recentFiles();
    m_presets.clear();
    const QList<app_preferences::CoverPresetEntry> entries = store.presets();
    // Only names are kept in the session; applyPreset fetches the composition from the store by
    // name.
    for (const app_preferences::CoverPresetEntry& entry : entries)
        m_presets.append(QVariantMap { { u"name"_s, entry.name } });
    emit recentLayoutFilesChanged();
    emit presetsChanged();
}

// Discards the layers only after confirmation. The pointers are tested again in the callback
// because the answer can come later.
void CoverExportSession::resetLayout()
{
    if (!m_layoutModel || !m_uiRequests)
        return;
    QPointer<CoverExportSession> self(this);
    m_uiRequests->requestConfirmation(LocalizedText::translated("cover.reset_layout"),
        LocalizedText::translated("cover.reset_discards_all_current_layers"),
        LocalizedText::translated("cover.reset_layout"), [self](bool confirmed) {
            if (!self || !confirmed || !self->m_layoutModel)
                return;
            self->m_layoutModel->resetLayout();
            // The same rule as in applyCompositionObject: no frame stays visible when none is
            // available.
            if (!self->m_chartFrameAvailable) {
                const QList<CoverLayer*> frames = self->m_layoutModel->chartFrameLayers();
                for (CoverLayer* frame : frames)
                    frame->setVisible(false);
            }
            self->m_activeLayerKey = CoverLayoutModel::cardKey();
            emit self->activeLayerChanged();
            self->markCompositionChanged();
        });
}

// Presets --------------------------------------------------------------------

QVariantList CoverExportSession::builtinPresets() const
{
    QVariantList presets;
    // Labels are translated on each call, so a list fetched after a language change has the new
    // texts.
    for (const BuiltinPreset& preset : kBuiltinPresets)
        presets.append(QVariantMap { { u"id"_s, QString::fromLatin1(preset.id) },
            { u"label"_s, qtTrId(preset.labelId) }, { u"requiresChartFrame"_s, preset.requiresChartFrame } });
    return presets;
}

// Lays the layers out in a scratch model, leaving the session's own layers alone. An unknown id
// gives an empty object, which applyBuiltinPreset takes as nothing to apply.
QJsonObject CoverExportSession::builtinPresetComposition(const QString& id) const
{
    CoverLayoutModel model;
    CoverLayer* card = model.layerByKey(CoverLayoutModel::cardKey());
    if (!card)
        return {};
    if (id == "card"_L1) {
        place(card, 0.5, 0.5, 0.85, 1, true);
    } else if (id == "card_chart_frame"_L1) {
        place(card, 0.64, 0.5, 0.78, 1, true);
        place(model.addChartFrameLayer(0.0), 0.32, 0.5, 0.82, 0, true);
    } else if (id == "dual_chart_frames"_L1) {
        // The card layer is kept but hidden in the presets that show only chart frames.
        place(card, 0.5, 0.5, 0.85, 0, false);
        CoverLayer* first = model.addChartFrameLayer(0.0);
        CoverLayer* second = model.addChartFrameLayer(0.0);
        place(first, 0.3, 0.4, 0.56, 1, true);
        place(second, 0.66, 0.6, 0.56, 0, true);
    } else if (id == "pure_chart_frame"_L1) {
        place(card, 0.5, 0.5, 0.85, 0, false);
        place(model.addChartFrameLayer(0.0), 0.5, 0.5, 0.92, 1, true);
    } else {
        return {};
    }
    // Must come before writeLayersJson, so that the normalised order is what gets written.
    model.normalizeZ();
    QJsonObject composition = presetCompositionJson();
    // Replaces the session's layout in the copy; background and card settings stay as the user has
    // them.
    composition.insert("layout"_L1, model.writeLayersJson());
    return composition;
}

void CoverExportSession::applyBuiltinPreset(const QString& id)
{
    // Every preset but the plain card contains chart frames, so it is turned down before anything
    // changes.
    if (id != "card"_L1 && !m_chartFrameAvailable) {
        showError("cover.apply_preset", "cover.this_preset_needs_a_renderable");
        return;
    }
    const QJsonObject composition = builtinPresetComposition(id);
    if (!composition.isEmpty() && applyComposition(composition, true))
        markCompositionChanged();
}

void CoverExportSession::savePreset(const QString& name)
{
    app_preferences::coverExportPreferences().savePreset(name, presetCompositionJson());
    reloadPresetsAndRecentFiles();
}

void CoverExportSession::applyPreset(const QString& name)
{
    // The local list keeps the entry alive while applyComposition runs. The first entry of that
    // name is used, and an unknown name does nothing.
    const QList<app_preferences::CoverPresetEntry> entries = app_preferences::coverExportPreferences().presets();
    for (const app_preferences::CoverPresetEntry& entry : entries) {
        if (entry.name == name) {
            if (applyComposition(entry.composition, true))
                markCompositionChanged();
            return;
        }
    }
}

void CoverExportSession::renamePreset(const QString& oldName, const QString& newName)
{
    const QString from = oldName.trimmed();
    const QString to = newName.trimmed();
    // Compared after trimming, so renaming "A" to " A " does nothing.
    if (from.isEmpty() || to.isEmpty() || from == to)
        return;
    app_preferences::coverExportPreferences().renamePreset(from, to);
    reloadPresetsAndRecentFiles();
}

void CoverExportSession::removePreset(const QString& name)
{
    app_preferences::coverExportPreferences().removePreset(name);
    reloadPresetsAndRecentFiles();
}

} // namespace vorlane::ui
