/*
 * Finds the ffmpeg to run by trying an environment override, then the places around the program,
 * then the search path, and stops at the first hit. Candidates from all three sources go through
 * acceptedExecutablePath, whose empty result means "try the next one". Apart from the template
 * list nothing is kept between calls.
 */
#include "app/runtime/media/ffmpeg/FfmpegLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace vorlane::media {
namespace {

const QString kExecutableName = QStringLiteral("ffmpeg");

// Places beside the program, in search order; "%1" is the executable name.
// Relative templates are joined to the program's folder.
const QStringList& besideProgramTemplates()
{
    // Built on first use and then shared. Earlier entries win, so a copy next to the program is
    // preferred to one in /usr/local/bin.
    static const QStringList templates = {
        QStringLiteral("%1"),
        QStringLiteral("ffmpeg/%1"),
        QStringLiteral("../Resources/%1"),
        QStringLiteral("../../third_party/ffmpeg/windows/winarm64/%1"),
        QStringLiteral("../../../third_party/ffmpeg/windows/winarm64/%1"),
        QStringLiteral("../../third_party/ffmpeg/windows/%1"),
        QStringLiteral("../../third_party/ffmpeg/macos/%1"),
        QStringLiteral("../../third_party/ffmpeg/linux/%1"),
        QStringLiteral("../../../third_party/ffmpeg/windows/%1"),
        QStringLiteral("../../../third_party/ffmpeg/macos/%1"),
        QStringLiteral("../../../third_party/ffmpeg/linux/%1"),
        QStringLiteral("/opt/homebrew/bin/%1"),
        QStringLiteral("/usr/local/bin/%1"),
    };
    return templates;
}

} // namespace

QString findFfmpegExecutable()
{
    // Only the first variable that is set counts, even when it names nothing usable.
    const char* variable = qEnvironmentVariableIsSet("VORLANE_FFMPEG_PATH") ? "VORLANE_FFMPEG_PATH"
        : qEnvironmentVariableIsSet("VORLANE_FFMPEG")                       ? "VORLANE_FFMPEG"
                                                                            : nullptr;
    if (variable) {
        const QString found = acceptedExecutablePath(qEnvironmentVariable(variable));
        if (!found.isEmpty())
            return found;
    }

    // Without an application object the program's folder is unknown.
    const QString beside
        = findFfmpegBesideProgram(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
    if (!beside.isEmpty())
        return beside;

    // findExecutable gives an empty string when nothing matches, and the check passes that on as
    // "not found".
    return acceptedExecutablePath(QStandardPaths::findExecutable(kExecutableName));
}

QString findFfmpegBesideProgram(const QString& programFolder)
{
    for (const QString& pattern : besideProgramTemplates()) {
        const QString relative = pattern.arg(kExecutableName);
        // Without this skip, a QDir of an empty path would stand for the working folder and pick
        // up whatever lies there.
        if (!QDir::isAbsolutePath(relative) && programFolder.isEmpty())
            continue;
        // With /opt/app/bin as the folder, "../Resources/%1" becomes
        // /opt/app/bin/../Resources/ffmpeg, which is returned as /opt/app/Resources/ffmpeg.
        const QString found = acceptedExecutablePath(
            QDir::isAbsolutePath(relative) ? relative : QDir(programFolder).filePath(relative));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString acceptedExecutablePath(const QString& candidate)
{
    if (candidate.isEmpty())
        return {};
    const QFileInfo info(candidate);
    if (!info.exists() || !info.isFile() || !info.isExecutable())
        return {};
    // cleanPath works on the text alone, so a symbolic link keeps its own path here and is not
    // replaced by its target.
    return QDir::cleanPath(info.absoluteFilePath());
}

} // namespace vorlane::media
