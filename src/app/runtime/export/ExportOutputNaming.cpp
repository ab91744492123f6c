/*
 * Turns a requested export location into the path or paths an export writes.
 * requestedExportOutputPath places the request in a folder, and uniqueExportOutputPath then sets
 * the mode's extension and counts up until nothing is in the way; resolveExportOutputPath chains
 * the two. Extension changes go through videoExportOutputPath, which keeps the naming of one
 * export's files in step. The disk is only queried, so a result reflects its state at the moment
 * of the call.
 */
#include "app/runtime/export/ExportOutputNaming.h"

#include "core/chart/parser/document/DifficultyNames.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vorlane::runtime {
namespace {

QString forwardSlashes(QString path)
{
    return path.replace(u'\\', u'/');
}

// QFileInfo::exists follows links, so a dangling one would look free.
bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString exportModeExtension(int outputMode)
{
    if (outputMode == 3)
        return QStringLiteral("gif");
    if (outputMode == 1)
        return QStringLiteral("wav");
    return QStringLiteral("mp4");
}

QString videoExportOutputPath(const QString& path, const QString& extension)
{
    if (path.trimmed().isEmpty())
        return {};
    QString result = QDir::cleanPath(forwardSlashes(path.trimmed()));
    // At most one ending comes off. With "gif", "song.wav.mp4" becomes "song.wav.gif"; without the
    // break the loop would go on to strip ".wav" as well and give "song.gif".
    for (const QLatin1String known : { QLatin1String(".mp4"), QLatin1String(".wav"), QLatin1String(".gif") }) {
        if (result.endsWith(known, Qt::CaseInsensitive)) {
            result.chop(known.size());
            break;
        }
    }
    return result + u'.' + extension;
}

QString outputPathWithModeExtension(const QString& outputPath, int outputMode)
{
    return videoExportOutputPath(outputPath, exportModeExtension(outputMode));
}

QStringList videoExportOutputFiles(const QString& path, int outputMode)
{
    QStringList files;
    switch (outputMode) {
    case 3:
        files << videoExportOutputPath(path, QStringLiteral("gif"));
        break;
    case 0:
        files << videoExportOutputPath(path, QStringLiteral("mp4"));
        break;
    case 1:
        files << videoExportOutputPath(path, QStringLiteral("wav"));
        break;
    case 2:
        files << videoExportOutputPath(path, QStringLiteral("mp4")) << videoExportOutputPath(path, QStringLiteral("wav"));
        break;
    default:
        break;
    }
    // A blank path makes videoExportOutputPath return an empty string, so this leaves an empty
    // list instead of one or two empty names.
    files.removeAll(QString());
    return files;
}

QString defaultExportFileName(const QString& title, int difficultyId)
{
    // The two-argument arg() fills both places in one pass, so a title that itself contains "%2"
    // is not mistaken for the second place.
    return QStringLiteral("%1_%2.mp4")
        .arg(sanitizeFileNamePart(title, QStringLiteral("out")), simai::difficultyShortName(difficultyId));
}

QString requestedExportOutputPath(
    const QString& outputOption, const QString& baseDirectory, const QString& defaultFileName, int outputMode)
{
    const QString base = baseDirectory.trimmed().isEmpty() ? QDir::currentPath()
                                                           : QDir::cleanPath(forwardSlashes(baseDirectory.trimmed()));
    const QString fileName = outputPathWithModeExtension(
        defaultFileName.trimmed().isEmpty() ? QStringLiteral("out") : defaultFileName, outputMode);

    const QString option = forwardSlashes(outputOption.trimmed());
    QString candidate;
    if (option.isEmpty()) {
        candidate = QDir(base).filePath(fileName);
    } else {
        const QString absolute = QDir::isRelativePath(option) ? QDir(base).absoluteFilePath(option) : option;
        const QFileInfo info(absolute);
        // An existing folder is recognised with or without a trailing slash; a folder that does
        // not exist yet needs the slash, or its last part is taken as the file name. A file named
        // this way keeps its own ending here, and uniqueExportOutputPath sets the mode's extension
        // later.
        if (info.isDir())
            candidate = QDir(info.absoluteFilePath()).filePath(fileName);
        else if (option.endsWith(u'/'))
            candidate = QDir(absolute).filePath(fileName);
        else
            candidate = absolute;
    }
    return candidate;
}

QString resolveExportOutputPath(
    const QString& outputOption, const QString& baseDirectory, const QString& defaultFileName, int outputMode)
{
    return uniqueExportOutputPath(
        requestedExportOutputPath(outputOption, baseDirectory, defaultFileName, outputMode), outputMode);
}

QString uniqueExportOutputPath(const QString& path, int outputMode)
{
    const QString withExtension = outputPathWithModeExtension(path, outputMode);
    if (withExtension.isEmpty())
        return {};
    const QFileInfo info(withExtension);
    const QString folder = info.absolutePath();
    // Only the last ending is cut, so "v1.5.mp4" gives "v1.5". A bare ".mp4" leaves nothing and
    // becomes "out".
    QString base = info.completeBaseName().trimmed();
    if (base.isEmpty())
        base = QStringLiteral("out");
    const QString suffix = info.suffix();

    for (int n = 0;; ++n) {
        const QString name = n == 0 ? base : base + u'(' + QString::number(n) + u')';
        const QString candidate = folder + u'/' + name + u'.' + suffix;
        // Mode 2 needs both names free under one number: if only "Song.wav" exists, the pair moves
        // on to "Song(1).mp4" and "Song(1).wav". For an unknown mode just the candidate itself is
        // tested.
        QStringList siblings { candidate };
        if (outputMode == 3)
            siblings << videoExportOutputPath(candidate, QStringLiteral("gif"));
        if (outputMode == 0 || outputMode == 2)
            siblings << videoExportOutputPath(candidate, QStringLiteral("mp4"));
        if (outputMode == 1 || outputMode == 2)
            siblings << videoExportOutputPath(candidate, QStringLiteral("wav"));
        // A root folder already ends in a slash, so the join above can double it; cleanPath folds
        // the two into one.
        if (std::none_of(siblings.cbegin(), siblings.cend(), isTaken))
            return QDir::cleanPath(candidate);
    }
}

} // namespace vorlane::runtime
