#pragma once

#include <QString>
#include <QStringList>

// The preview's skin and judge-line outline catalogues in the asset directory.
namespace vorlane::runtime {

QString skinRootDirectory(); // asset path "skin"
QString outlineDirectory(); // asset path "background/outlines"

QString defaultSkinName(); // "skinSD"
QString dxSkinName(); // "skinDX"
// Trimmed; the legacy "skinSTD" (any case) means "skinSD".
QString normalizeSkinName(const QString& name);
// Not empty and holding "tap.png", "hold.png" and "star.png".
bool isValidSkinDirectory(const QString& path);
// The valid built-in skins ("skinSD", "skinDX"), then every other valid
// sub-directory of the skin root in name order ignoring case; a folder named
// exactly like a listed skin is skipped.
QStringList listSkinNames();
// The translated name of a built-in skin ("skinSD", its old spelling
// "skinSTD", "skinDX", all exact after trimming); any other name trimmed.
QString skinDisplayName(const QString& name);

// "*.png" files of the outline directory, in name order ignoring case.
QStringList outlineFileNames();
// The file's complete base name.
QString outlineDisplayName(const QString& file);

} // namespace vorlane::runtime
