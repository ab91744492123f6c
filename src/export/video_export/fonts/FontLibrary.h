#pragma once

#include <QFileInfo>
#include <QList>
#include <QString>

namespace vorlane::video_export {

// One choice of a font picker; the default entry has an empty path and family.
struct FontLibraryOption {
    QString label;
    QString path;
    QString family;

    friend bool operator==(const FontLibraryOption&, const FontLibraryOption&) = default;
};

enum class FontImportStatus : int {
    Imported = 0, // copied, or already inside the library
    NotAFontFile = 1, // not a regular file, or a suffix other than ttf/otf
    NotUsable = 2, // the file registers no family
    LibraryUnusable = 3, // the library folder is unusable or the copy failed
};

struct FontImportResult {
    QString path; // the font inside the library; empty on failure
    FontImportStatus status = FontImportStatus::LibraryUnusable;
};

// The default entry (when asked for; "Default font" for an empty label) and one
// entry per registrable .ttf/.otf file of an absolute library folder, by name
// ignoring case. An unchanged folder answers the cached list without registering
// anything again. GUI thread only.
QList<FontLibraryOption> listFontLibraryOptions(
    const QString& directory, bool includeDefault, const QString& defaultLabel);

// Copies a font file into the library under a free name; a font already in the
// library is used in place. Directory and copy failures are logged.
FontImportResult importFontIntoLibrary(const QString& sourcePath, const QString& directory);

// The absolute path "base.suffix", "base_2.suffix", ... that names no file yet in
// the library folder, which is created when missing; empty when it cannot be.
QString uniqueFontLibraryPath(const QFileInfo& source, const QString& directory);

// The family the font file registers as, or empty.
QString fontLibraryFamily(const QString& path);

} // namespace vorlane::video_export
