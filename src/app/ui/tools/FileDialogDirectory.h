#pragma once

#include <QString>

// Remembered start folders of the application's tool file pickers, kept in the
// global preferences under "app"/"file_dialogs". No state of its own.
namespace vorlane::ui {

enum class FileDialogKind : int {
    IntroSound = 0,
    IntroFont = 1,
    CoverFont = 2,
    HudFont = 3,
    CoverLayout = 4,
    PvBatchRoot = 5,
    NewChartAudio = 6,
};

// Key of the kind in "file_dialogs"; empty for a value outside the enumeration.
QString fileDialogKindKey(FileDialogKind kind);

// `path` trimmed with "/" separators; its absolute form when it names an
// existing absolute folder, else empty.
QString existingAbsoluteDirectory(const QString& path);

// The stored folder of the kind when it still exists, else empty.
QString rememberedDialogDirectory(FileDialogKind kind);

// Stores `directory` (a folder, not a file) for the kind; true when the
// preferences hold it afterwards. Writes nothing when it is already stored.
bool rememberDialogDirectory(FileDialogKind kind, const QString& directory);

// Remembers the folder that holds the file the user picked; false for an empty
// or relative path.
bool rememberDialogFile(FileDialogKind kind, const QString& filePath);

// The remembered folder, else `fallback`, else the home folder: the first that
// is an existing absolute folder; empty when none is.
QString dialogStartDirectory(FileDialogKind kind, const QString& fallback);

// The folder the last chart was opened from (the stored "last_open_dir"),
// while it still exists; empty otherwise.
QString lastChartFolder();

} // namespace vorlane::ui
