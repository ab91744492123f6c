#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vorlane::audio_decode {

// Largest files the audio code reads whole: a music track and a sound effect.
inline constexpr qint64 kMaxTrackFileBytes = 512ll * 1024 * 1024;
inline constexpr qint64 kMaxSoundEffectFileBytes = 32ll * 1024 * 1024;

enum class AudioFileReadStatus {
    Ok,
    Missing, // no such path, or it names a folder
    NotRegular, // a FIFO, a device or a socket (links are followed first)
    TooLarge,
    Unreadable, // it could not be opened or read
    Empty,
};

// Reads a whole audio file of a chart folder, which may come from a download:
// only a regular file (after following links) of at most `maxBytes` is read, so
// a FIFO or a device never blocks or floods the reader. `bytes` is empty unless
// the status is Ok.
AudioFileReadStatus readAudioFile(const QString& path, qint64 maxBytes, QByteArray* bytes);

} // namespace vorlane::audio_decode
