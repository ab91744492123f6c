#pragma once

#include <QString>
#include <QStringList>

namespace vorlane::media {

// ffmpeg's audio encoder arguments for a track's own format, by suffix (any
// case): mp3 LAME at quality 2, wav 16-bit PCM (24-bit, RF64 when needed, with
// higher precision), flac (32-bit samples with higher precision), ogg Vorbis
// at quality 6; empty for any other suffix.
QStringList audioEncoderArguments(const QString& suffix, bool higherPrecision);

} // namespace vorlane::media
