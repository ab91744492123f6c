// The chart's media: cover and video paths, background import and removal,
// tags and embedded cover of an audio file.
#include "app/ui/document/DocumentModel.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/services/requests/UiRequestService.h"
#include "app/services/workspace/ChartBackupPaths.h"
#include "app/services/workspace/ChartFileLookup.h"
#include "app/services/workspace/ChartMediaImport.h"
#include "app/services/workspace/ChartWorkspace.h"
#include "app/ui/document/ChartDialogDirectories.h"
#include "app/ui/document/Id3v2Tags.h"
#include "common/FileWriteErrorText.h"
#include "platform/AtomicFileWriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

LocalizedText textOf(const char* id)
{
    return LocalizedText::translated(id);
}

// First existing name of `names` in the chart file's folder, as stored on disk.
QString firstBesideChart(const QString& chartPath, const QStringList& names)
{
    const QString folder = QFileInfo(chartPath).absolutePath();
    // The order of the list decides. With bg.png and bg.jpg both present, a list starting with
    // bg.jpg gives bg.jpg.
    for (const QString& name : names) {
        const QString hit = findFolderEntryIgnoringCase(folder, name);
        if (!hit.isEmpty())
            return hit;
    }
    return {};
}

} // namespace

// Looks up the cover and the background video for the current chart and tells the views when
// something differs. Callers that changed files on disk must force it, because the path and the
// video field alone do not show such a change.
void DocumentModel::refreshMediaPaths(bool force)
{
    const QString chartPath = currentFilePath();
    const QString video = metadataVideoPath();
    // m_mediaSeen lets the first call through even when path and field are both empty and so equal
    // to the remembered strings.
    if (!force && m_mediaSeen && chartPath == m_lastMediaChartPath && video == m_lastMediaVideoField)
        return;
    m_mediaSeen = true;
    m_lastMediaChartPath = chartPath;
    m_lastMediaVideoField = video;

    QString cover;
    QUrl coverSource;
    QString videoPath;
    if (!chartPath.isEmpty()) {
        cover = firstBesideChart(chartPath, {u"bg.jpg"_s, u"bg.png"_s, u"bg.jpeg"_s});
        // A file that merely bears a cover's name is not shown. The next names are not tried then;
        // the chart has no cover.
        if (!cover.isEmpty() && !QImageReader(cover).canRead())
            cover.clear();
        if (!cover.isEmpty()) {
            coverSource = QUrl::fromLocalFile(cover);
            // The modification time in milliseconds becomes the URL's query. A cover overwritten
            // under the same name thus gets a new URL, so the comparison below notices it and an
            // image cached under the old URL is not reused.
            coverSource.setQuery(QString::number(QFileInfo(cover).lastModified().toMSecsSinceEpoch()));
        }
        videoPath = media::resolveChartBackgroundPath(chartPath, video);
        // The video field is used when it leads to an mp4 file. If it is empty, leads nowhere or
        // names another type, bg.mp4 and then pv.mp4 beside the chart are tried.
        if (videoPath.isEmpty() || QFileInfo(videoPath).suffix().trimmed().toLower() != u"mp4")
            videoPath = firstBesideChart(chartPath, {u"bg.mp4"_s, u"pv.mp4"_s});
    }
    // Nothing is emitted for an unchanged result, so a forced refresh does not make the views
    // reload for no reason.
    if (cover == m_coverPath && coverSource == m_coverSource && videoPath == m_resolvedVideoPath)
        return;
    m_coverPath = cover;
    m_coverSource = coverSource;
    m_resolvedVideoPath = videoPath;
    emit metadataMediaChanged();
}

// Makes the preview let go of its media files before they are replaced or removed, as Windows
// often refuses to change a file in use. Each caller has to call reloadStageMedia on every way
// out, failures included. The slot is read anew each time, since the preview may not exist.
void DocumentModel::releaseStageMedia()
{
    if (PreviewSurface* preview = m_previewSlot ? *m_previewSlot : nullptr)
        preview->releaseStageMediaForFileReplace();
}

void DocumentModel::reloadStageMedia()
{
    if (PreviewSurface* preview = m_previewSlot ? *m_previewSlot : nullptr)
        preview->reloadStageMedia();
}

// ---- background video removal

void DocumentModel::removeChartPv()
{
    if (!m_uiRequests || !m_workspace)
        return;
    const QString chartPath = currentFilePath();
    // A chart without a path has no folder in which to look for media.
    if (chartPath.isEmpty()) {
        notice(UiRequestService::Warning, textOf("metadata.field.background_video"),
            textOf("media_tools.open_or_save_a_chart"));
        return;
    }
    m_uiRequests->requestConfirmation(textOf("track_metadata.delete_pv"), textOf("track_metadata.delete_pv_confirm"),
        textOf("action.yes"), [this, chartPath](bool confirmed) {
            if (confirmed)
                handleRemovePvConfirmed(chartPath);
        });
}

// Removes the video files first and clears the video field after that succeeded, so a failure
// leaves the chart's metadata as it was.
void DocumentModel::handleRemovePvConfirmed(const QString& chartPath)
{
    if (!m_workspace || !m_uiRequests || !m_fileService)
        return;
    releaseStageMedia();
    const ChartMediaResult result = m_fileService->removeChartPv(chartPath, metadataVideoPath());
    if (!result.ok) {
        reloadStageMedia();
        notice(UiRequestService::Error, textOf("track_metadata.delete_pv"),
            textOf("track_metadata.failed_to_remove_media").arg(result.code));
        return;
    }
    // Asked before the field is cleared. If it was already empty, the video had been found by its
    // file name, and clearing changes neither path nor field; just a forced refresh then notices
    // that the file is gone.
    const bool wasEmpty = metadataVideoPath().isEmpty();
    setMetadataVideoPath(QString());
    if (wasEmpty)
        refreshMediaPaths(true);
    reloadStageMedia();
    notice(UiRequestService::Information, textOf("track_metadata.delete_pv"), textOf("track_metadata.deleted_pv"));
}

// ---- background image and video import

void DocumentModel::importChartBackgroundImage()
{
    requestBackgroundImport(0);
}

void DocumentModel::importChartBackgroundVideo()
{
    requestBackgroundImport(1);
}

// Kind 1 is the video and any other value the image. The pick is handled in handleBackgroundPick
// when the dialog answers.
void DocumentModel::requestBackgroundImport(int kind)
{
    if (!m_uiRequests || !m_workspace)
        return;
    const bool video = kind == 1;
    const QString chartPath = currentFilePath();
    if (chartPath.isEmpty()) {
        notice(UiRequestService::Warning, textOf("metadata.field.background_video"),
            textOf("media_tools.open_or_save_a_chart"));
        return;
    }
    FileRequest request;
    request.title = textOf(video ? "track_metadata.import_background_video" : "track_metadata.import_file");
    request.startPath = chartDialogStartDirectory(video ? 1 : 0, chartPath);
    request.nameFilters = {
        textOf(video ? "track_metadata.video_file_filter" : "track_metadata.image_file_filter"), textOf("qml.all_files")};
    const int mediaKind = video ? 1 : 0;
    // Lets the handler drop a file picked for a chart that has been replaced in the meantime.
    const quint64 generation = m_replacementGeneration;
    m_uiRequests->requestFile(request, [this, mediaKind, chartPath, generation](const QString& path) {
        handleBackgroundPick(path, mediaKind, chartPath, generation);
    });
}

void DocumentModel::handleBackgroundPick(const QString& path, int kind, const QString& chartPath, quint64 generation)
{
    const QString picked = path.trimmed();
    if (picked.isEmpty() || generation != m_replacementGeneration || !m_uiRequests)
        return;
    const bool video = kind == 1;
    // Remembered before the file is checked, so a wrong pick still brings the next dialog back to
    // the same folder.
    rememberChartDialogDirectory(video ? 1 : 0, chartPath, picked);
    const ChartMediaKind mediaKind = video ? ChartMediaKind::Video : ChartMediaKind::Image;
    if (!isAcceptableChartMediaSource(picked, mediaKind)) {
        notice(UiRequestService::Warning, textOf("track_metadata.unsupported_media_file"),
            textOf(video ? "track_metadata.unsupported_media_file" : "track_metadata.failed_to_read_image"));
        return;
    }
    // Asks just when another file would be affected. If the folder holds bg.jpg alone and the user
    // picks that very file, there is no question; if bg.png lies there too, there is.
    bool other = false;
    for (const QString& existing : mediaFilesBesideChart(chartPath, mediaKind))
        other = other || !isSameFile(existing, picked);
    if (!other) {
        importBackgroundMedia(picked, kind);
        return;
    }
    m_uiRequests->requestConfirmation(
        textOf(video ? "track_metadata.import_background_video" : "track_metadata.import_file"),
        textOf(video ? "track_metadata.background_video_exists_overwrite"
                 : "track_metadata.background_image_exists_overwrite"),
        textOf("action.yes"), [this, picked, kind](bool confirmed) {
            if (confirmed)
                importBackgroundMedia(picked, kind);
        });
}

// Copies the picked media in through the file service and shows it. The stage media is released
// before the import and loaded again on success and on failure alike.
void DocumentModel::importBackgroundMedia(const QString& sourcePath, int mediaKind)
{
    if (!m_workspace || !m_uiRequests || !m_fileService)
        return;
    const bool video = mediaKind == 1;
    const LocalizedText title = textOf(video ? "track_metadata.import_background_video" : "track_metadata.import_file");
    const QString chartPath = currentFilePath();
    releaseStageMedia();
    const ChartMediaResult result = m_fileService->importChartMedia(
        chartPath, sourcePath, video ? ChartMediaKind::Video : ChartMediaKind::Image);
    if (!result.ok) {
        reloadStageMedia();
        notice(UiRequestService::Error, title, textOf("track_metadata.failed_to_import_media").arg(result.code));
        return;
    }
    if (video) {
        // The field is compared before it is set. If it already says pv.mp4, the new file hides
        // behind the same path and field, and the refresh has to be forced.
        const bool unchanged = metadataVideoPath() == u"pv.mp4";
        setMetadataVideoPath(u"pv.mp4"_s);
        if (unchanged)
            refreshMediaPaths(true);
    } else {
        // An image leaves no trace in the metadata, so an unforced refresh would skip it.
        refreshMediaPaths(true);
    }
    reloadStageMedia();
    notice(UiRequestService::Information, title,
        textOf(video ? "track_metadata.imported_background_video" : "track_metadata.imported_background_image")
            .arg(QDir::toNativeSeparators(result.targetPath)));
}

// ---- tags and cover of an audio file

void DocumentModel::loadAudioInfoFromFile()
{
    requestAudioTagSource({});
}

// Lets the user pick an audio file, takes over its tags and then passes the path on. The
// continuation also runs for an empty path or a file without tags, so it must check the path
// itself.
void DocumentModel::requestAudioTagSource(std::function<void(const QString& path)> continuation)
{
    if (!m_uiRequests)
        return;
    const QString chartPath = currentFilePath();
    const QString track = chartPath.isEmpty() ? QString()
                                              : runtime::findChartTrackFile(QFileInfo(chartPath).absolutePath());
    // A folder remembered for this purpose wins over the chart's own track.
    QString start = rememberedChartDialogDirectory(2, chartPath);
    if (start.isEmpty()) {
        start = chartDialogStartDirectory(2, chartPath);
        // Starts at the track file itself when it is an mp3 in the start folder: /songs/a with
        // /songs/a/track.mp3 gives the full file path. Otherwise the dialog starts at the folder.
        if (!track.isEmpty() && QFileInfo(track).suffix().compare(u"mp3", Qt::CaseInsensitive) == 0
            && QFileInfo(track).absolutePath() == start)
            start = track;
    }
    FileRequest request;
    request.title = textOf("track_metadata.read_from_audio");
    request.startPath = start;
    request.nameFilters = {textOf("track_metadata.metadata_audio_file_filter"), textOf("qml.all_files")};
    const quint64 generation = m_replacementGeneration;
    m_uiRequests->requestFile(request, [this, chartPath, generation, continuation](const QString& path) {
        // This may return with the overwrite question for the cover still open, so the
        // continuation cannot count on the cover being written.
        handleAudioTagPath(path, chartPath, generation);
        if (continuation)
            continuation(path);
    });
}

// Takes title, artist and embedded cover from the file's ID3v2 tags. The text fields are set first
// and stay set even if the cover cannot be decoded or the user declines to overwrite.
void DocumentModel::handleAudioTagPath(const QString& path, const QString& chartPath, quint64 generation)
{
    const QString picked = QDir::cleanPath(path.trimmed());
    if (path.trimmed().isEmpty() || generation != m_replacementGeneration)
        return;
    rememberChartDialogDirectory(2, chartPath, picked);
    const LocalizedText title = textOf("track_metadata.read_from_audio");
    const Id3v2Tags tags = readId3v2Tags(picked);
    if (!tags.found) {
        notice(UiRequestService::Information, title, textOf("track_metadata.no_id3v2_tag_was_found"));
        return;
    }
    // A blank tag does not wipe what the chart already has.
    if (!tags.title.trimmed().isEmpty())
        setMetadataTitle(tags.title.trimmed());
    if (!tags.artist.trimmed().isEmpty())
        setMetadataArtist(tags.artist.trimmed());
    const QString currentChart = currentFilePath();
    // Without a picture, or without a chart folder to put it in, the text tags are the whole
    // result.
    if (tags.picture.isEmpty() || currentChart.isEmpty()) {
        notice(UiRequestService::Information, title, textOf("metadata.audio_tags_loaded"));
        return;
    }
    const QImage image = QImage::fromData(tags.picture);
    if (image.isNull()) {
        notice(UiRequestService::Warning, title,
            textOf("track_metadata.failed_to_decode_embedded_cover").arg(tags.pictureMimeType));
        return;
    }
    // The cover is written as bg.jpg whatever format was embedded. An existing bg.png therefore
    // also counts as a cover to be replaced and is moved to a backup.
    const QString target = QDir(QFileInfo(currentChart).absolutePath()).filePath(u"bg.jpg"_s);
    const QString existing = firstBesideChart(currentChart, {u"bg.jpg"_s, u"bg.jpeg"_s, u"bg.png"_s});
    if (existing.isEmpty()) {
        writeBackgroundJpeg(image, target, QString(), title);
        return;
    }
    m_uiRequests->requestConfirmation(title, textOf("track_metadata.background_image_exists_overwrite"), textOf("action.yes"),
        [this, image, target, existing, title](bool confirmed) {
            if (confirmed)
                writeBackgroundJpeg(image, target, existing, title);
        });
}

// Writes the cover in an order that can be undone: release the stage, move the old picture aside,
// encode, write, and put the old picture back if that failed. An empty existingPath means that
// there is nothing to move.
void DocumentModel::writeBackgroundJpeg(
    const QImage& image, const QString& targetPath, const QString& existingPath, const LocalizedText& noticeTitle)
{
    if (!m_uiRequests)
        return;
    releaseStageMedia();
    QString backup;
    if (!existingPath.isEmpty()) {
        // Renamed, not deleted: the old picture can come back after a failed write, and after a
        // successful one it stays on disk as the backup.
        backup = nextFreeBackupPath(existingPath);
        QFile existing(existingPath);
        // If the old picture cannot be moved, the method stops before anything is written, so the
        // old cover stays in place.
        if (!existing.rename(backup)) {
            reloadStageMedia();
            notice(UiRequestService::Error, noticeTitle,
                fileWriteErrorText(QFileInfo(existingPath).fileName(), existing.error(), existing.errorString()),
                QDir::toNativeSeparators(existingPath));
            return;
        }
    }
    QByteArray jpeg;
    QBuffer encoded(&jpeg);
    platform::AtomicWriteResult written;
    // Encoded in memory first, so a failed encoding creates no target file. The result is then
    // still not ok and takes the same way back as a failed write.
    if (!encoded.open(QIODevice::WriteOnly) || !image.save(&encoded, "JPG", 92))
        written.errorString = u"the image could not be encoded as JPEG"_s;
    else
        written = platform::writeFileAtomically(targetPath, jpeg);
    if (written.ok) {
        reloadStageMedia();
        // Forced, because neither the chart path nor the video field has changed.
        refreshMediaPaths(true);
        notice(UiRequestService::Information, noticeTitle,
            textOf(existingPath.isEmpty() ? "track_metadata.wrote_bg_jpg_from_the"
                                      : "track_metadata.overwrote_bg_jpg_with_embedded"));
        return;
    }
    // Put back before the stage is reloaded, so that the preview finds the old picture under its
    // old name.
    if (!backup.isEmpty())
        QFile::rename(backup, existingPath);
    reloadStageMedia();
    notice(UiRequestService::Error, noticeTitle,
        fileWriteErrorText(
            QFileInfo(targetPath).fileName(), QFileDevice::WriteError, written.errorString, written.systemError),
        QDir::toNativeSeparators(targetPath));
}

} // namespace vorlane::ui
