#pragma once

#include <QString>

namespace vorlane::ui {

// The folder of the preview sound effects: VORLANE_PREVIEW_SFX_DIR (falling
// back to OSTRANI_PREVIEW_SFX_DIR) when "answer" resolves there, else the
// first standard candidate that holds it; empty when none does.
QString resolvePreviewSfxDirectory();

// The file of one sound: the first existing candidate name of the key in the
// directory, else the first candidate's path (the caller tests existence).
// "track_start" is looked up in the asset folder "music" first, under
// `introSoundFile` or "track_start.wav". Empty for an unknown key or, apart
// from "track_start", an empty directory.
QString resolvePreviewSfxFile(const QString& directory, const QString& soundId, const QString& introSoundFile);

// The intro sound file name in force for the track-start cue (process-wide).
QString previewIntroSoundName();
void setPreviewIntroSoundName(const QString& fileName);

} // namespace vorlane::ui
