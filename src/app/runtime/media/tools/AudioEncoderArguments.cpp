/*
 * Chooses ffmpeg's audio encoder options from a file suffix, ignoring case; a suffix it does not
 * know gives an empty list.
 */
#include "app/runtime/media/tools/AudioEncoderArguments.h"

namespace vorlane::media {

QStringList audioEncoderArguments(const QString& suffix, bool higherPrecision)
{
    const QString kind = suffix.toLower();
    if (kind == QLatin1String("mp3"))
        return { QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("2") };
    if (kind == QLatin1String("wav")) {
        // At 48 kHz stereo, 24-bit samples take 288000 bytes a second against 192000 for 16-bit.
        // "-rf64 auto" lets ffmpeg switch to an RF64 header when the file outgrows plain WAV's 4
        // GB limit.
        if (higherPrecision)
            return { QStringLiteral("-c:a"), QStringLiteral("pcm_s24le"), QStringLiteral("-rf64"), QStringLiteral("auto") };
        return { QStringLiteral("-c:a"), QStringLiteral("pcm_s16le") };
    }
    if (kind == QLatin1String("flac")) {
        if (higherPrecision)
            return { QStringLiteral("-c:a"), QStringLiteral("flac"), QStringLiteral("-sample_fmt"), QStringLiteral("s32") };
        return { QStringLiteral("-c:a"), QStringLiteral("flac") };
    }
    // The quality scales run in opposite directions: a higher number is better for libvorbis, a
    // lower one for libmp3lame.
    if (kind == QLatin1String("ogg"))
        return { QStringLiteral("-c:a"), QStringLiteral("libvorbis"), QStringLiteral("-q:a"), QStringLiteral("6") };
    return {};
}

} // namespace vorlane::media
