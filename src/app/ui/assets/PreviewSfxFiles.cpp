/*
 * Maps sound ids to sample files on disk and picks the folder that holds them. A private table
 * gives each id its file names in order of preference; resolvePreviewSfxFile tries them in a
 * folder, and resolvePreviewSfxDirectory uses that lookup with "answer" to judge whether a folder
 * qualifies. The intro sound name is separate shared state behind a mutex: the resolver does not
 * read it, so the caller passes a name in.
 */
#include "app/ui/assets/PreviewSfxFiles.h"

#include "app/ui/assets/AssetPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <mutex>

namespace vorlane::ui {
namespace {

// Expects a key already trimmed and lower-cased, since the table matches exactly. Order within a
// list is priority: "judge" takes tap_perfect.wav before judge.wav. Some ids share samples, so
// "break_slide" and "break_slide_finish" resolve to the same file.
QStringList candidatesFor(const QString& key)
{
    // File names keep their case: the samples are looked up on case-sensitive file systems.
    static const QHash<QString, QStringList> table = {
        { QStringLiteral("answer"), { QStringLiteral("answer.wav") } },
        { QStringLiteral("judge"), { QStringLiteral("tap_perfect.wav"), QStringLiteral("judge.wav") } },
        { QStringLiteral("judge_break"), { QStringLiteral("break_tap.wav"), QStringLiteral("judge_break.wav") } },
        { QStringLiteral("break_touch"), { QStringLiteral("break_tap.wav"), QStringLiteral("judge_break.wav") } },
        { QStringLiteral("slide"), { QStringLiteral("slide.wav") } },
        { QStringLiteral("break"), { QStringLiteral("break.wav") } },
        { QStringLiteral("break_slide_start"),
            { QStringLiteral("slide_break_start.wav"), QStringLiteral("break_slide_start.wav") } },
        { QStringLiteral("break_slide"),
            { QStringLiteral("slide_break_slide.wav"), QStringLiteral("break_slide.wav") } },
        { QStringLiteral("break_slide_finish"),
            { QStringLiteral("slide_break_slide.wav"), QStringLiteral("break_slide.wav") } },
        { QStringLiteral("break_slide_tail_break"), { QStringLiteral("break.wav") } },
        { QStringLiteral("judge_break_slide"),
            { QStringLiteral("slide_break_slide.wav"), QStringLiteral("judge_break_slide.wav") } },
        { QStringLiteral("ex"), { QStringLiteral("tap_ex.wav"), QStringLiteral("judge_ex.wav") } },
        { QStringLiteral("touch"), { QStringLiteral("touch.wav") } },
        { QStringLiteral("touchhold"),
            { QStringLiteral("touch_Hold_riser.wav"), QStringLiteral("touchHold_riser.wav") } },
        { QStringLiteral("firework"),
            { QStringLiteral("touch_hanabi.wav"), QStringLiteral("firework.wav"), QStringLiteral("hanabi.wav") } },
        { QStringLiteral("clock"), { QStringLiteral("clock.wav") } },
        { QStringLiteral("track_start"), { QStringLiteral("track_start.wav") } },
    };
    return table.value(key);
}

std::mutex introSoundMutex;
QString introSoundName;

bool holdsAnswerSound(const QString& directory)
{
    const QString file = resolvePreviewSfxFile(directory, QStringLiteral("answer"), QString());
    // The resolver returns a path even when no candidate exists, so the file itself must be
    // tested.
    return !file.isEmpty() && QFileInfo(file).isFile();
}

} // namespace

QStringList sfxCandidateFileNames(const QString& soundId)
{
    return candidatesFor(soundId.trimmed().toLower());
}

QString resolvePreviewSfxFile(const QString& directory, const QString& soundId, const QString& introSoundFile)
{
    const QString key = soundId.trimmed().toLower();
    // Empty for other sounds and when there is no asset folder, which skips the "music" lookup.
    const QString music = key == QLatin1String("track_start") ? assetFilePath(QStringLiteral("music")) : QString();
    if (!music.isEmpty()) {
        // Only the bare name counts, so a picked name never leads out of "music".
        const QString name = QFileInfo(introSoundFile.trimmed()).fileName();
        // "a/" leaves an empty name and "a/.." leaves "..", which stand for folders rather than a
        // sound; both go on to the standard file.
        if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")) {
            const QString intro = QDir::cleanPath(music + QLatin1Char('/') + name);
            if (QFileInfo(intro).isFile())
                return intro;
        }
        const QString standard = QDir::cleanPath(music + QStringLiteral("/track_start.wav"));
        if (QFileInfo(standard).isFile())
            return standard;
    }
    if (directory.isEmpty())
        return {};
    const QStringList candidates = candidatesFor(key);
    if (candidates.isEmpty())
        return {};
    const QDir dir(directory);
    for (const QString& candidate : candidates) {
        const QString path = QDir::cleanPath(dir.filePath(candidate));
        if (QFileInfo::exists(path))
            return path;
    }
    // With neither file of "judge" present, this is the path of tap_perfect.wav in the folder.
    return QDir::cleanPath(dir.filePath(candidates.constFirst()));
}

QString resolvePreviewSfxDirectory()
{
    // The second variable counts only when the first is unset. A first one set to blanks hides it
    // and leads to the standard candidates.
    QString configured
        = qEnvironmentVariable("VORLANE_PREVIEW_SFX_DIR", qEnvironmentVariable("OSTRANI_PREVIEW_SFX_DIR"));
    configured = configured.trimmed();
    if (!configured.isEmpty()) {
        configured = QDir::cleanPath(configured);
        if (holdsAnswerSound(configured))
            return configured;
    }
    QStringList candidates;
    // Both spellings are tried because they are different folders on a case-sensitive file system.
    for (const char* name : { "SFX", "sfx" }) {
        const QString path = assetFilePath(QLatin1String(name));
        if (!path.isEmpty())
            candidates.append(path);
    }
    if (QCoreApplication::instance() != nullptr) {
        const QDir appDir(QCoreApplication::applicationDirPath());
        for (const char* name : { "assets/SFX", "SFX", "sfx", "../Resources/assets/SFX" })
            candidates.append(QDir::cleanPath(appDir.filePath(QLatin1String(name))));
    }
    QStringList tried;
    for (const QString& candidate : candidates) {
        // The two sources can overlap: with the asset folder at "assets" beside the executable,
        // its "SFX" equals the first entry added from appDir. The repeat is skipped without
        // another look at the disk.
        if (candidate.isEmpty() || tried.contains(candidate))
            continue;
        tried.append(candidate);
        if (holdsAnswerSound(candidate))
            return candidate;
    }
    return {};
}

QString previewIntroSoundName()
{
    std::lock_guard lock(introSoundMutex);
    return introSoundName;
}

// Keeps the text as given; trimming and cutting to a bare name happen in resolvePreviewSfxFile.
void setPreviewIntroSoundName(const QString& fileName)
{
    std::lock_guard lock(introSoundMutex);
    introSoundName = fileName;
}

} // namespace vorlane::ui
