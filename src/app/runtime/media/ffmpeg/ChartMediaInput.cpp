/*
 * Builds ffmpeg's input options for a chart file; a track accepts the video containers too, plus
 * audio formats and Matroska.
 */
#include "app/runtime/media/ffmpeg/ChartMediaInput.h"
#include "platform/mediakit/QAVChartVideoProbe.h"

#include <QDir>
#include <QFileInfo>

namespace vorlane::media {

QString chartMediaFormatWhitelist(ChartMediaKind kind)
{
    switch (kind) {
    case ChartMediaKind::Video:
        return QString::fromLatin1(qav::kChartVideoFormats);
    case ChartMediaKind::Track:
        return QStringLiteral("mp3,wav,w64,flac,ogg,aac,") + QString::fromLatin1(qav::kChartVideoFormats)
            + QStringLiteral(",matroska,webm");
    }
    return {};
}

QStringList chartMediaInput(const QString& path, ChartMediaKind kind)
{
    // Tested on the text as given, because absoluteFilePath below would turn a relative path into
    // an absolute one and the refusal would never happen.
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    return { QStringLiteral("-protocol_whitelist"), QStringLiteral("file"), QStringLiteral("-format_whitelist"),
        chartMediaFormatWhitelist(kind), QStringLiteral("-i"), QDir::cleanPath(QFileInfo(path).absoluteFilePath()) };
}

} // namespace vorlane::media
