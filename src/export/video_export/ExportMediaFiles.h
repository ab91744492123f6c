#pragma once

#include <QString>

namespace vorlane::video_export {

// The background a chart exports with: the chart folder's own background file,
// else the cleaned given path when it is a supported background file other than
// the chart's track; empty for none.
QString resolveExportBackgroundMedia(const QString& chartPath, const QString& mediaPath, bool allowVideo);

// The stage media of an export: the task's media path, cleaned, when it is a
// supported background file (videos allowed), else what the chart folder gives.
QString exportStageMedia(const QString& chartPath, const QString& mediaPath);

// The lower-case suffix after the file name's last dot is jpg, jpeg, png, bmp or webp.
bool isStillImageFile(const QString& path);

// QDir::cleanPath form; an empty path stays empty.
QString cleanPathOrEmpty(const QString& path);

} // namespace vorlane::video_export
