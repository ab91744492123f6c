/*
 * Lists the .ttf and .otf files of a folder as font choices and copies new fonts into it. Each
 * listing scans the folder, but asks for font families only when the scan's signature or the
 * default entry differs from the last call's. An import leaves that cache alone, since the added
 * file changes the next signature. In both paths a file counts as a font only if
 * preview::fontFamilyForFile gives it a family.
 */
#include "export/video_export/fonts/FontLibrary.h"

#include "common/Logging.h"
#include "preview/runtime/hud/HudFonts.h"

#include <QDir>
#include <QFile>

namespace vorlane::video_export {
namespace {

using namespace Qt::StringLiterals;

// Holds the last result only, so alternating between two folders or labels rebuilds the list each
// time. No lock guards it: listings must not overlap on different threads.
struct OptionCache {
    bool filled = false;
    QString signature;
    bool includeDefault = false;
    QString defaultLabel;
    QList<FontLibraryOption> options;
};

OptionCache& optionCache()
{
    static OptionCache cache;
    return cache;
}

bool usableDirectory(const QString& directory)
{
    // A relative path would depend on the process's working directory.
    return !directory.isEmpty() && QDir::isAbsolutePath(directory);
}

void warn(const QString& tag, const QString& message)
{
    logging::writeLogLine(logging::LogChannel::Runtime, tag, message, logging::LogFlag::Force, logging::LogLevel::Warn);
}

} // namespace

QList<FontLibraryOption> listFontLibraryOptions(
    const QString& directory, bool includeDefault, const QString& defaultLabel)
{
    QFileInfoList files;
    QString signature;
    if (usableDirectory(directory)) {
        const QDir dir(directory);
        signature = dir.absolutePath();
        // Name filters ignore case by default, so "A.TTF" is found as well.
        const QFileInfoList entries = dir.entryInfoList(
            { u"*.ttf"_s, u"*.otf"_s }, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : entries) {
            if (!entry.isFile() || !entry.isReadable())
                continue;
            files.append(entry);
            // One record per file: path, NUL, modification time in ms, ":", size, newline. A path
            // cannot contain NUL, so it never runs into the numbers; replacing a file under the
            // same name shows through its time or size.
            signature += entry.absoluteFilePath() + QChar(u'\0')
                + QString::number(entry.lastModified().toMSecsSinceEpoch()) + u':' + QString::number(entry.size())
                + u'\n';
        }
    }

    OptionCache& cache = optionCache();
    if (cache.filled && cache.signature == signature && cache.includeDefault == includeDefault
        && cache.defaultLabel == defaultLabel)
        return cache.options;

    QList<FontLibraryOption> options;
    // The default entry comes first and has an empty path and family. It is offered even when the
    // directory is unusable.
    if (includeDefault)
        options.append({ defaultLabel.isEmpty() ? u"Default font"_s : defaultLabel, QString(), QString() });
    for (const QFileInfo& file : std::as_const(files)) {
        const QString path = file.absoluteFilePath();
        const QString family = preview::fontFamilyForFile(path);
        if (family.isEmpty())
            continue;
        options.append({ u"%1 (%2)"_s.arg(family, file.fileName()), path, family });
    }
    cache = { true, signature, includeDefault, defaultLabel, options };
    return options;
}

FontImportResult importFontIntoLibrary(const QString& sourcePath, const QString& directory)
{
    if (!usableDirectory(directory)) {
        warn(u"font_library_directory_unavailable"_s, u"path=%1 reason=absolute-directory-required"_s.arg(directory));
        return { QString(), FontImportStatus::LibraryUnusable };
    }
    const QFileInfo source(sourcePath);
    const QString suffix = source.suffix().toLower();
    if (!source.isFile() || (suffix != u"ttf"_s && suffix != u"otf"_s))
        return { QString(), FontImportStatus::NotAFontFile };
    const QString sourceAbsolute = source.absoluteFilePath();
    // Tested before the copy, so a file without a family never lands in the library.
    if (preview::fontFamilyForFile(sourceAbsolute).isEmpty())
        return { QString(), FontImportStatus::NotUsable };
    // A font already in the folder is returned as it is; copying it would add a second one named
    // with "_2".
    if (QDir::cleanPath(source.absolutePath()) == QDir::cleanPath(QDir(directory).absolutePath()))
        return { sourceAbsolute, FontImportStatus::Imported };

    // Comes after the checks because it creates the folder: a refused file leaves no new folder
    // behind.
    const QString target = uniqueFontLibraryPath(source, directory);
    if (target.isEmpty())
        return { QString(), FontImportStatus::LibraryUnusable };
    QFile file(sourceAbsolute);
    // QFile::copy never overwrites, so a target that appears after the name was picked makes the
    // import fail and keeps the existing file.
    if (file.copy(target))
        return { target, FontImportStatus::Imported };
    warn(u"font_library_import_failed"_s,
        u"source=%1 path=%2 reason=%3"_s.arg(sourceAbsolute, target, file.errorString()));
    return { QString(), FontImportStatus::LibraryUnusable };
}

QString uniqueFontLibraryPath(const QFileInfo& source, const QString& directory)
{
    const QDir dir(directory);
    // An empty path would make QDir mean the current directory.
    if (directory.isEmpty() || !dir.mkpath(u"."_s)) {
        warn(u"font_library_import_failed"_s, u"path=%1 reason=create-directory-failed"_s.arg(directory));
        return {};
    }
    // Everything before the last dot: "A.v1.ttf" gives "A.v1", while ".ttf" gives nothing and
    // becomes "font".
    QString base = source.completeBaseName();
    if (base.isEmpty())
        base = u"font"_s;
    const QString suffix = source.suffix();
    QString candidate = dir.absoluteFilePath(u"%1.%2"_s.arg(base, suffix));
    // With "Inter.ttf" and "Inter_2.ttf" present, the result is "Inter_3.ttf".
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.absoluteFilePath(base + u'_' + QString::number(n) + u'.' + suffix);
    return candidate;
}

QString fontLibraryFamily(const QString& path)
{
    return preview::fontFamilyForFile(path);
}

} // namespace vorlane::video_export
