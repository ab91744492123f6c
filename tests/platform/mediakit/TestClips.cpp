/*
 * Makes test clips on demand by running ffmpeg and keeps them in one folder under the system temp
 * directory. Both public makers hand a function that builds the argument list to one helper, which
 * does the caching, the temporary name and the cleanup. A finished clip is found by its name
 * alone, so a recipe changed under the same name still gets the old file.
 */
#include "TestClips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace vorlane::testclips {

QString clipFolder()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/mediakit_clips");
    QDir().mkpath(dir);
    return dir;
}

namespace {

// Runs ffmpeg into a private name and renames the result to `name`, so a test
// process running at the same time never opens a half-written clip.
QString make(const QString& name, const std::function<QStringList(const QString& output)>& arguments)
{
    const QString path = clipFolder() + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return path;
    // The process id keeps parallel runs apart. The clip's name stays last so that its extension
    // still tells ffmpeg which container to write.
    const QString partial = clipFolder() + QStringLiteral("/.%1.").arg(QCoreApplication::applicationPid()) + name;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments(partial));
    // The wait also fails when ffmpeg could not be started; its limit is two minutes.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        QFile::remove(partial);
        return {};
    }
    // QFile::rename never overwrites, so it fails when another process has put the same clip in
    // place first. That clip then counts as the result.
    if (!QFile::rename(partial, path) && !QFileInfo::exists(path)) {
        QFile::remove(partial);
        return {};
    }
    QFile::remove(partial);
    return path;
}

} // namespace

QString remuxedClip(const QString& from, const QString& name, const QStringList& extra)
{
    // An empty path is what a failed clip() returns, so the result of one maker can go straight
    // into the other.
    if (from.isEmpty())
        return {};
    return make(name, [&](const QString& output) {
        return QStringList { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                   from, QStringLiteral("-c"), QStringLiteral("copy") }
            + extra + QStringList { output };
    });
}

QString clip(const ClipRecipe& recipe)
{
    return make(recipe.name, [&recipe](const QString& partial) {
        // A threshold of 0 keeps scene changes from adding key frames: an interval of 12 at 24 fps
        // gives one every half second.
        QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"),
            recipe.source.isEmpty()
                ? QStringLiteral("testsrc=size=%1:rate=%2:duration=%3").arg(recipe.size).arg(recipe.fps).arg(recipe.seconds)
                : recipe.source,
            QStringLiteral("-c:v"), recipe.codec, QStringLiteral("-g"), QString::number(recipe.keyInterval),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-sc_threshold"), QStringLiteral("0")};
        // B-frames make the decoding order differ from the display order; the ultrafast preset
        // alone would turn them off.
        if (recipe.codec == QLatin1String("libx264"))
            args << QStringLiteral("-preset") << QStringLiteral("ultrafast") << QStringLiteral("-bf")
                 << QStringLiteral("2");
        args << recipe.extra << partial;
        return args;
    });
}

} // namespace vorlane::testclips
