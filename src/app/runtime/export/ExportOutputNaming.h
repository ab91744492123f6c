#pragma once

#include "app/runtime/media/zip/SanitizeFileName.h"

#include <QString>
#include <QStringList>

namespace vorlane::runtime {

// Output modes: 0 video (.mp4), 1 audio only (.wav), 2 video and audio (.mp4 and
// .wav with one base name), 3 animated GIF (.gif).

// "gif" for mode 3, "wav" for mode 1, "mp4" for every other value.
QString exportModeExtension(int outputMode);

// Trimmed, forward slashes, cleaned; a trailing .mp4, .wav or .gif (any case)
// is replaced by `extension`, any other ending keeps it in front. Blank: empty.
QString videoExportOutputPath(const QString& path, const QString& extension);
inline QString withExportExtension(const QString& path, const QString& extension)
{
    return videoExportOutputPath(path, extension);
}

QString outputPathWithModeExtension(const QString& outputPath, int outputMode);

// The files one export writes, the MP4 before the WAV; none for an unknown mode.
QStringList videoExportOutputFiles(const QString& path, int outputMode);
inline QStringList exportOutputFiles(const QString& path, int outputMode)
{
    return videoExportOutputFiles(path, outputMode);
}

// "<title>_<short difficulty name>.mp4", the title "out" when nothing of it is left.
QString defaultExportFileName(const QString& title, int difficultyId);

// The requested output (empty, a folder, a relative or absolute file) as a
// path in `baseDirectory` (the working folder when blank), whether taken or not.
QString requestedExportOutputPath(
    const QString& outputOption, const QString& baseDirectory, const QString& defaultFileName, int outputMode);

// requestedExportOutputPath made a free path (uniqueExportOutputPath).
QString resolveExportOutputPath(
    const QString& outputOption, const QString& baseDirectory, const QString& defaultFileName, int outputMode);

// The path numbered "name(1)", "name(2)"... until none of the files the mode
// writes exists there. A symbolic link, dangling or not, counts as taken.
QString uniqueExportOutputPath(const QString& path, int outputMode);

} // namespace vorlane::runtime
