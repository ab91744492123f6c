#pragma once

#include <QString>

namespace vorlane::ui {

// The asset folder found on disk from the executable's folder: "../Resources/assets",
// then "assets" in the executable's folder and in up to seven of its parents,
// nearest first. Empty when none exists. Not cached.
QString findAssetsDirectory();

// The application asset directory: the override when one is set, else
// findAssetsDirectory(), looked up once per process (an empty answer too).
// Empty when there is none. Safe from any thread.
QString assetDirectory();

// Replaces the looked-up directory; an empty text returns to the lookup.
void setAssetDirectoryOverride(const QString& directory);

// The asset directory joined with `relative` and cleaned; empty without an
// asset directory. The file need not exist.
QString assetFilePath(const QString& relative);

} // namespace vorlane::ui
