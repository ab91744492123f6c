#pragma once

#include <QString>
#include <QStringList>

namespace vorlane::media {

// What a chart media file is read as. ffmpeg picks its demuxer by content, so a
// chart file is opened only with the local file protocol and the demuxers of
// its kind; a playlist saved as bg.mp4 cannot make ffmpeg read other files or
// URLs.
enum class ChartMediaKind {
    Video,
    Track,
};

// The demuxer names ffmpeg may use for the kind ("mov,mp4,m4a,3gp,3g2,mj2" for videos).
QString chartMediaFormatWhitelist(ChartMediaKind kind);

// The input arguments of one chart media file: "-protocol_whitelist", "file",
// "-format_whitelist", the kind's list, "-i" and the clean absolute path.
// Empty (refused) for a path that is not absolute, which ffmpeg could read as
// a protocol ("concat:a.mp4|b.mp4"). Sources made by ffmpeg itself (lavfi) get none.
QStringList chartMediaInput(const QString& path, ChartMediaKind kind);

} // namespace vorlane::media
