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

QString clip(const ClipSpec& spec)
{
    const QString path = clipFolder() + QLatin1Char('/') + spec.name;
    if (QFileInfo::exists(path))
        return path;
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
        QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=size=%1:rate=%2:duration=%3").arg(spec.size).arg(spec.fps).arg(spec.seconds),
        QStringLiteral("-c:v"), spec.codec, QStringLiteral("-g"), QString::number(spec.keyInterval),
        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-sc_threshold"), QStringLiteral("0")};
    if (spec.codec == QLatin1String("libx264"))
        args << QStringLiteral("-preset") << QStringLiteral("ultrafast") << QStringLiteral("-bf")
             << QStringLiteral("2");
    args << spec.extra << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        QFile::remove(path);
        return {};
    }
    return path;
}

} // namespace vorlane::testclips
