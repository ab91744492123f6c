// New charts from an audio file, picked or dropped, and dropped chart files.
#include "app/ui/document/DocumentModel.h"

#include "app/runtime/document/ChartFolderFiles.h"
#include "app/runtime/playback/ports/DocumentBridge.h"
#include "app/services/requests/UiRequestService.h"
#include "app/services/workspace/ChartBackupPaths.h"
#include "app/services/workspace/ChartFileLookup.h"
#include "app/services/workspace/ChartFolderLayout.h"
#include "app/ui/document/Id3v2Tags.h"
#include "app/ui/drop/ChartDropBridge.h"
#include "app/ui/tools/FileDialogDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace vorlane::ui {
namespace {

LocalizedText textOf(const char* id)
{
    return LocalizedText::translated(id);
}

// Only the text after the last dot counts, in lower case: "My.Song.MP3" gives "track.mp3". The
// audio is never converted, so the suffix always stays that of the source file.
QString trackNameFor(const QString& audioPath)
{
    return u"track.%1"_s.arg(QFileInfo(audioPath).suffix().toLower());
}

// Mixed tails go in one pass, so "a. ." ends as "a". Text made of nothing but dots and blanks
// comes back empty, which callers have to expect.
QString chopTrailingDotsAndBlanks(QString text)
{
    while (!text.isEmpty() && (text.back() == u'.' || text.back() == u' '))
        text.chop(1);
    return text;
}

} // namespace

// All suffixes end up in one pattern list separated by blanks, in the form "*.abc *.xyz", so the
// file chooser shows every supported audio type under a single filter entry.
LocalizedText DocumentModel::audioFilesFilter()
{
    QStringList patterns;
    for (const QString& suffix : trackAudioSuffixes())
        patterns.append(u"*.%1"_s.arg(suffix));
    return textOf("document.audio_files_filter").arg(patterns.join(u' '));
}

// Compares the whole file name, without its folder and ignoring case, against the known track
// names. A name that merely starts with "track" does not match.
bool DocumentModel::isTrackFileName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    for (const QString& track : trackFileNames()) {
        if (name.compare(track, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Turns free text such as a song title into one folder name that Windows accepts too. For example
// "AC/DC: Live..." becomes "AC_DC_ Live". The result can be empty, for instance for "...", and the
// caller has to supply a fallback.
QString DocumentModel::sanitizedFolderName(const QString& text)
{
    static const QRegularExpression forbidden(u"[<>:\"/\\\\|?*\\x{0000}-\\x{001F}]"_s);
    QString name = text.trimmed();
    name.replace(forbidden, u"_"_s);
    name = chopTrailingDotsAndBlanks(name);
    // Windows reserves device names whatever follows the first dot, so only the part before it is
    // tested: "con.mix" becomes "_con.mix". The numbered devices match with exactly one digit from
    // 1 to 9, so "COM1" gets the underscore while "COM0" and "COM10" stay as they are.
    const QString head = name.section(u'.', 0, 0).toUpper();
    static const QStringList reserved{u"CON"_s, u"PRN"_s, u"AUX"_s, u"NUL"_s};
    const bool numbered = head.size() == 4 && (head.startsWith(u"COM") || head.startsWith(u"LPT"))
        && head.at(3) >= u'1' && head.at(3) <= u'9';
    if (reserved.contains(head) || numbered)
        name.prepend(u'_');
    // The cut to 80 characters can leave a dot or blank at the new end, so the tail is chopped a
    // second time.
    return chopTrailingDotsAndBlanks(name.left(80).trimmed());
}

// Tries the plain name first, then "Song (2)", "Song (3)" and so on until nothing exists there.
// Nothing is created here, so the path is merely free at the moment of the call.
QString DocumentModel::uniqueChildPath(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    QString path = dir.filePath(name);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(name + u" ("_s + QString::number(n) + u')');
    return path;
}

// The folder is placed beside the audio file. Its name is the ID3 title for an mp3 that has one,
// otherwise the file name up to the last dot, so "my.song.ogg" suggests "my.song". A title that
// sanitizes to nothing leads to "Untitled", not back to the file name.
QString DocumentModel::newChartFolderPath(const QString& audioPath)
{
    const QFileInfo info(audioPath);
    QString name = info.completeBaseName();
    if (info.suffix().compare(u"mp3", Qt::CaseInsensitive) == 0) {
        const QString title = readId3v2Tags(audioPath).title.trimmed();
        if (!title.isEmpty())
            name = title;
    }
    name = sanitizedFolderName(name);
    if (name.isEmpty())
        name = u"Untitled"_s;
    return uniqueChildPath(info.absolutePath(), name);
}

void DocumentModel::createDocumentFromPickedAudio()
{
    if (!m_uiRequests || !m_fileService)
        return;
    FileRequest request;
    request.title = textOf("document.choose_audio");
    request.nameFilters = {audioFilesFilter()};
    request.startPath = dialogStartDirectory(
        FileDialogKind::NewChartAudio, fileDialogLocation(false).value(u"folder"_s).toUrl().toLocalFile());
    m_uiRequests->requestFile(request, [this](const QString& path) { acceptPickedNewChartAudio(path); });
}

void DocumentModel::acceptPickedNewChartAudio(const QString& path)
{
    const QString picked = path.trimmed();
    if (picked.isEmpty())
        return;
    if (!isSupportedAudioFile(picked)) {
        notice(UiRequestService::Error, textOf("document.new_failed"), textOf("track_metadata.unsupported_media_file"));
        return;
    }
    // A relative path would be resolved against the working directory of the process, and that
    // folder is not worth remembering for the next dialog.
    if (QFileInfo(picked).isAbsolute())
        rememberDialogDirectory(FileDialogKind::NewChartAudio, QFileInfo(picked).absolutePath());
    createChartForAudio(QDir::cleanPath(picked), false);
}

// The chart always goes into the folder of the audio file as maidata.txt. With overwriteExisting
// the user has already agreed to replace a chart there, so no second question comes up.
void DocumentModel::createChartForAudio(const QString& audioPath, bool overwriteExisting)
{
    if (!m_uiRequests)
        return;
    const QString chart = QDir(QFileInfo(audioPath).absolutePath()).filePath(u"maidata.txt"_s);
    if (overwriteExisting || !QFileInfo::exists(chart)) {
        placeTrackAndCreateChart(audioPath, chart);
        return;
    }
    m_uiRequests->requestConfirmation(textOf("document.file_already_exists"),
        textOf("document.maidata_txt_already_exists_in"), textOf("action.yes"), [this, audioPath, chart](bool confirmed) {
            if (confirmed)
                placeTrackAndCreateChart(audioPath, chart);
        });
}

// Three cases: the audio already bears the track name and stays where it is, the track name is
// free and gets a copy, or another file holds it and the user is asked first. For "song.ogg" the
// name in question is "track.ogg".
bool DocumentModel::placeTrackAndCreateChart(const QString& audioPath, const QString& chartFilePath)
{
    const QString trackName = trackNameFor(audioPath);
    const QFileInfo audio(audioPath);
    // Without this test a file that is already the track would be found as its own existing
    // target, and the user would be asked to replace it with itself.
    if (audio.fileName().compare(trackName, Qt::CaseInsensitive) == 0)
        return writeNewChartFile(chartFilePath, audioPath);
    const QString target = QDir(audio.absolutePath()).filePath(trackName);
    if (!QFileInfo::exists(target))
        return copyAudioAsTrack(audioPath, target, chartFilePath);
    if (!m_uiRequests)
        return false;
    m_uiRequests->requestConfirmation(textOf("document.file_already_exists"),
        textOf("document.replace_existing_confirm").arg(trackName, audio.fileName()), textOf("action.yes"),
        [this, audioPath, target, chartFilePath](bool confirmed) {
            if (confirmed)
                copyAudioAsTrack(audioPath, target, chartFilePath);
        });
    // True here means only that the question is open. The chart is written later, from the
    // callback, or not at all if the user declines.
    return true;
}

bool DocumentModel::copyAudioAsTrack(const QString& audioPath, const QString& targetPath, const QString& chartFilePath)
{
    const LocalizedText title = textOf("document.new_failed");
    const QString nativeTarget = QDir::toNativeSeparators(targetPath);
    const QFileInfo target(targetPath);
    // The new track is copied beside the old one first and the old one moved
    // aside only then, so a failed copy or rename never leaves the folder
    // without its track.
    const QString staging
        = target.dir().filePath(u".%1.%2.tmp"_s.arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    // The random part of the staging name keeps it from meeting an existing file, which
    // QFile::copy would refuse to overwrite.
    if (!QFile::copy(audioPath, staging)) {
        QFile::remove(staging);
        notice(UiRequestService::Error, title, textOf("document.cannot_write").arg(nativeTarget));
        return false;
    }
    QString aside;
    // exists() follows links and is false for one whose destination is gone, yet such a link still
    // occupies the name. The isSymLink test gets it moved aside as well.
    if (target.exists() || target.isSymLink()) {
        aside = nextFreeBackupPath(targetPath);
        if (!QFile::rename(targetPath, aside)) {
            QFile::remove(staging);
            notice(UiRequestService::Error, title, textOf("document.cannot_replace").arg(nativeTarget));
            return false;
        }
    }
    // QFile::rename does not replace an existing file, so the target name has to be vacant by now.
    // If the rename fails, the old track gets its name back.
    if (!QFile::rename(staging, targetPath)) {
        QFile::remove(staging);
        if (!aside.isEmpty())
            QFile::rename(aside, targetPath);
        notice(UiRequestService::Error, title, textOf("document.cannot_write").arg(nativeTarget));
        return false;
    }
    // The old track is deleted only once the new one is in place. Unlike a replaced chart, it
    // leaves no backup behind.
    if (!aside.isEmpty())
        QFile::remove(aside);

    // The folder may hold tracks with several suffixes, and the lookup can settle on a different
    // one than the file just copied. That is only a warning: the chart is still created.
    const QString used = runtime::findChartTrackFile(target.absolutePath());
    if (!used.isEmpty() && !isSameFile(used, targetPath)) {
        notice(UiRequestService::Warning, textOf("document.track_may_differ"),
            textOf("document.existing_track_preferred").arg(QFileInfo(used).fileName(), target.fileName()));
    }
    return writeNewChartFile(chartFilePath, audioPath);
}

// Renames the dropped file itself instead of copying it, then creates the chart beside it. Every
// path runs done exactly once, including refusal and failure. It runs when this function is
// through, which can be before the user has answered a question raised by createChartForAudio.
void DocumentModel::renameAudioToTrack(const QString& audioPath, bool overwriteExisting, bool mayLeave, Done done)
{
    const auto finish = [&done] {
        if (done)
            done();
    };
    if (!mayLeave) {
        finish();
        return;
    }
    const QFileInfo audio(audioPath);
    QString track = audio.absoluteFilePath();
    if (!isTrackFileName(audioPath)) {
        const QString target = QDir(audio.absolutePath()).filePath(trackNameFor(audioPath));
        const QString nativeTarget = QDir::toNativeSeparators(target);
        // A target that differs from the audio's own path only in case is not treated as a foreign
        // file, so such a rename may go ahead. A truly different file under the track name ends
        // the operation with an error; this route does not offer to replace it.
        if (QFileInfo::exists(target) && target.compare(audio.absoluteFilePath(), Qt::CaseInsensitive) != 0) {
            notice(UiRequestService::Error, textOf("document.new_failed"), textOf("document.cannot_replace").arg(nativeTarget));
            finish();
            return;
        }
        if (!QFile::rename(audio.absoluteFilePath(), target)) {
            notice(UiRequestService::Error, textOf("document.new_failed"), textOf("document.cannot_write").arg(nativeTarget));
            finish();
            return;
        }
        // From here the file carries the name that placeTrackAndCreateChart looks for, so no
        // further copy is made.
        track = target;
    }
    createChartForAudio(track, overwriteExisting);
    finish();
}

// Writes a chart that holds at most a title and an artist from the audio's tags, then opens it.
// Blank tags leave the document's defaults alone. False can also mean that the file was written
// but could not be opened; it then stays on disk.
bool DocumentModel::writeNewChartFile(const QString& chartFilePath, const QString& audioPath)
{
    if (!m_fileService)
        return false;
    simai::SimaiDocument document;
    const Id3v2Tags tags = readId3v2Tags(audioPath);
    if (!tags.title.trimmed().isEmpty())
        document.title = tags.title.trimmed();
    if (!tags.artist.trimmed().isEmpty())
        document.artist = tags.artist.trimmed();

    const auto failed = [&] {
        notice(UiRequestService::Error, textOf("document.new_failed"),
            textOf("document.cannot_write_file").arg(QDir::toNativeSeparators(chartFilePath)));
        return false;
    };
    // An existing chart is kept under a backup name, never overwritten in place.
    QString aside;
    if (QFileInfo::exists(chartFilePath)) {
        aside = nextFreeBackupPath(chartFilePath);
        if (!QFile::rename(chartFilePath, aside))
            return failed();
    }
    const WorkspaceSaveResult written = m_fileService->writeDocumentFile(chartFilePath, document);
    // Whatever the failed write left under the chart name is removed first, because the rename
    // that restores the old chart would not replace it. After a successful write the old chart
    // stays under its backup name.
    if (!written.ok) {
        if (!aside.isEmpty()) {
            QFile::remove(chartFilePath);
            QFile::rename(aside, chartFilePath);
        }
        return failed();
    }
    if (!openFile(QUrl::fromLocalFile(chartFilePath)))
        return false;
    // The bridge is fetched at the time of use and may be null; then the chart is open but not
    // added to the recent list.
    if (DocumentBridge* host = bridge())
        host->addRecentDocument(chartFilePath);
    return true;
}

// Sorts a dropped path into chart, audio or neither. An unsupported file ends without a notice,
// but done is still called, so the caller can move on to whatever waits for it.
void DocumentModel::handleDroppedFile(const QString& path, Done done)
{
    const QString cleaned = QDir::cleanPath(path);
    const QFileInfo info(cleaned);
    // The isFile test keeps out a folder whose name happens to end in a chart suffix.
    if (info.isFile() && chartFileSuffixes().contains(info.suffix().toLower())) {
        // The chart already open too: after the question it is read again from disk.
        requestLeave([this, cleaned, done](bool mayLeave) {
            if (mayLeave)
                openFile(QUrl::fromLocalFile(cleaned));
            if (done)
                done();
        });
        return;
    }
    if (isSupportedAudioFile(cleaned)) {
        offerChartForDroppedAudio(cleaned, std::move(done));
        return;
    }
    if (done)
        done();
}

// Chooses between three questions: open or overwrite the chart already in the folder, create one
// there, or create one in a new folder. Each answer other than an offered action just calls done.
void DocumentModel::offerChartForDroppedAudio(const QString& audioPath, Done done)
{
    if (!m_uiRequests) {
        if (done)
            done();
        return;
    }
    const QFileInfo audio(audioPath);
    const QString folder = audio.absolutePath();
    const QString nativeFolder = QDir::toNativeSeparators(folder);
    const QString existingTrack = runtime::findChartTrackFile(folder);
    // True when the folder's track is some other file. Dropping "song.mp3" beside an existing
    // "track.mp3" gives true, while dropping that "track.mp3" itself gives false.
    const bool otherTrack = !existingTrack.isEmpty()
        && QFileInfo(existingTrack).absoluteFilePath().compare(audio.absoluteFilePath(), Qt::CaseInsensitive) != 0;
    const QVariantList cancelOnly { UiRequestService::choiceEntry(u"cancel"_s, "action.cancel", u"reject"_s) };

    // A file that already has a track name is used in place even when the lookup prefers another
    // track of the folder. Any other audio is used in place only if the folder has no track that
    // it would compete with.
    if (isTrackFileName(audioPath) || !otherTrack) {
        const QString chart = QDir(folder).filePath(u"maidata.txt"_s);
        if (QFileInfo::exists(chart)) {
            const QVariantList choices { UiRequestService::choiceEntry(u"open"_s, "action.open", u"accept"_s),
                UiRequestService::choiceEntry(u"overwrite"_s, "drop_chart.overwrite", u"destructive"_s),
                cancelOnly.first() };
            m_uiRequests->requestChoice(textOf("drop_chart.preview.title"),
                textOf("drop_chart.preview.existing_project").arg(nativeFolder), choices, u"cancel"_s,
                [this, audioPath, chart, done](const QString& id) {
                    if (id == u"open") {
                        // Opening asks here whether the current chart may be left. The overwrite
                        // branch does not, since continueTrackPlacement puts that question itself.
                        requestLeave([this, chart, done](bool mayLeave) {
                            if (mayLeave)
                                openFile(QUrl::fromLocalFile(chart));
                            if (done)
                                done();
                        });
                    } else if (id == u"overwrite") {
                        // The true carries the user's consent along, so createChartForAudio does
                        // not ask about the existing maidata.txt again.
                        continueTrackPlacement(audioPath, true, done);
                    } else if (done) {
                        done();
                    }
                });
            return;
        }
        const QVariantList choices { UiRequestService::choiceEntry(u"create"_s, "action.new", u"accept"_s),
            cancelOnly.first() };
        m_uiRequests->requestChoice(textOf("drop_chart.preview.create_title"),
            textOf("drop_chart.preview.create_here").arg(nativeFolder), choices, u"cancel"_s,
            [this, audioPath, done](const QString& id) {
                if (id == u"create")
                    continueTrackPlacement(audioPath, false, done);
                else if (done)
                    done();
            });
        return;
    }
    // Worked out before the question, so the folder named in the prompt is the same one that the
    // answer creates.
    const QString newFolder = newChartFolderPath(audioPath);
    const LocalizedText text = LocalizedText(u"%1\n\n%2"_s)
                                   .arg(textOf("drop_chart.preview.single_track").arg(QFileInfo(existingTrack).fileName()),
                                       textOf("drop_chart.preview.create_here").arg(QDir::toNativeSeparators(newFolder)));
    const QVariantList choices { UiRequestService::choiceEntry(
                                     u"create_folder"_s, "drop_chart.preview.create_folder", u"accept"_s),
        cancelOnly.first() };
    m_uiRequests->requestChoice(textOf("drop_chart.preview.create_title"), text, choices, u"cancel"_s,
        [this, audioPath, newFolder, done](const QString& id) {
            if (id == u"create_folder")
                copyTrackIntoNewFolder(audioPath, newFolder, done);
            else if (done)
                done();
        });
}

// The dropped file stays where it was; the new folder gets a copy that already bears the track
// name. On failure the notice names the target and done is called here, because the later steps
// that would call it are never reached.
void DocumentModel::copyTrackIntoNewFolder(const QString& audioPath, const QString& folderPath, Done done)
{
    const QString target = QDir(folderPath).filePath(trackNameFor(audioPath));
    const bool ok = QDir().mkpath(folderPath) && QFile::copy(QFileInfo(audioPath).absoluteFilePath(), target);
    if (!ok) {
        notice(UiRequestService::Error, textOf("document.new_failed"),
            textOf("document.cannot_write").arg(QDir::toNativeSeparators(target)));
        if (done)
            done();
        return;
    }
    continueTrackPlacement(target, false, std::move(done));
}

// Nothing is renamed or written before the leave question is answered. The answer is passed on
// rather than tested here, since renameAudioToTrack also runs done after a refusal.
void DocumentModel::continueTrackPlacement(const QString& trackPath, bool overwriteExisting, Done done)
{
    requestLeave([this, trackPath, overwriteExisting, done](bool mayLeave) {
        renameAudioToTrack(trackPath, overwriteExisting, mayLeave, done);
    });
}

} // namespace vorlane::ui
