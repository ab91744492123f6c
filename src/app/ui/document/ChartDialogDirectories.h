#pragma once

#include <QString>

// Folders last used by the chart-scoped file dialogs, remembered in the chart's
// own preferences file under "file_dialogs" (kinds 0 "chart_image",
// 1 "chart_video", 2 "metadata_audio", 3 "cover_image", 4 "cover_background").
namespace vorlane::ui {

QString chartDialogKindKey(int kind);

// Stores the picked file's folder for the kind; true when it is stored (or already was).
bool rememberChartDialogDirectory(int kind, const QString& chartPath, const QString& pickedFilePath);

// The stored folder while it still names an existing absolute folder, else empty.
QString rememberedChartDialogDirectory(int kind, const QString& chartPath);

// The remembered folder, else the chart's own folder, else the home folder.
QString chartDialogStartDirectory(int kind, const QString& chartPath);

// Writes "unified_designer_enabled"; nothing for a chart without a path.
void storeUnifiedDesignerFlag(const QString& chartPath, bool flag);

} // namespace vorlane::ui
