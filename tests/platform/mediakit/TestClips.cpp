#include "TestClips.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vorlane::testclips {

QString clipFolder()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/mediakit_clips");
    QDir().mkpath(dir);
    return dir;
}

QString clip(const ClipRecipe& recipe)
{
    const QString path = clipFolder() + QLatin1Char('/') + recipe.name;
    if (QFileInfo::exists(path))
        return path;
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
        QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=size=%1:rate=%2:duration=%3").arg(recipe.size).arg(recipe.fps).arg(recipe.seconds),
        QStringLiteral("-c:v"), recipe.codec, QStringLiteral("-g"), QString::number(recipe.keyInterval),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-sc_threshold"), QStringLiteral("0")};
    if (recipe.codec == QLatin1String("libx264"))
        args << QStringLiteral("-preset") << QStringLiteral("ultrafast") << QStringLiteral("-bf")
             << QStringLiteral("2");
    args << recipe.extra << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        QFile::remove(path);
        return {};
    }
    return path;
}

} // namespace vorlane::testclips
