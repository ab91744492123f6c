#pragma once

#include <QString>

namespace vorlane::ui {

// The application asset directory: the override when one is set, else the
// "assets" folder beside the executable when it exists (looked up once).
// Empty when there is none. Safe from any thread.
QString assetDirectory();

// Replaces the looked-up directory; an empty text returns to the lookup.
void setAssetDirectoryOverride(const QString& directory);

// The asset directory joined with `relative` and cleaned; empty without an
// asset directory. The file need not exist.
QString assetFilePath(const QString& relative);

} // namespace vorlane::ui
