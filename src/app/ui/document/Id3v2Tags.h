#pragma once

#include <QByteArray>
#include <QString>

namespace vorlane::ui {

// Title, artist, album and first picture of an audio file's ID3v2 tag.
struct Id3v2Tags {
    // A tag was recognised, even when it held none of the frames below.
    bool found = false;
    QString title;
    QString artist;
    QString album;
    QByteArray picture;
    QString pictureMimeType;
};

// Reads the ID3v2 tag at the start of `path`. Never fails loudly: an
// unreadable file, a damaged tag or one larger than the file gives found
// false. Only the header and the tag body are read, never the audio.
Id3v2Tags readId3v2Tags(const QString& path);

// The same over a tag already in memory: its 10-byte header and the body
// read after it (found false when the body is shorter than declared).
Id3v2Tags parseId3v2Tag(const QByteArray& header, const QByteArray& body);

} // namespace vorlane::ui
