#pragma once

#include <QString>
#include <QStringList>

namespace vorlane::ui {

// The folder of the preview sound effects: VORLANE_PREVIEW_SFX_DIR (falling
// back to OSTRANI_PREVIEW_SFX_DIR) when "answer" resolves there, else the
// first standard candidate that holds it; empty when none does.
QString resolvePreviewSfxDirectory();

// The file of one sound: the first existing candidate name of the key in the
// directory, else the first candidate's path (the caller tests existence).
// "track_start" first looks in the asset folder "music": for the bare file
// name of `introSoundFile` when that file exists there (never outside it),
// then for "track_start.wav". Empty for an unknown key or an empty directory
// (after the "music" lookup).
QString resolvePreviewSfxFile(const QString& directory, const QString& soundId, const QString& introSoundFile);

// The sample file names of a sound id (trimmed, lower-cased) in the order they
// are tried; empty for an id without samples.
QStringList sfxCandidateFileNames(const QString& soundId);

// The intro sound file name in force for the track-start cue (process-wide).
QString previewIntroSoundName();
void setPreviewIntroSoundName(const QString& fileName);

} // namespace vorlane::ui
