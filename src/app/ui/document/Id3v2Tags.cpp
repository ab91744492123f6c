/*
 * Extracts text fields and a cover picture from the ID3v2 tag at the start of an audio file.
 * readId3v2Tags checks the header and the declared size, reads the body and hands both to
 * parseId3v2Tag, which repeats the header checks because it can also be called on its own. The
 * parser walks the frames in order and sends their data to the text or picture decoder. A frame
 * that does not fit ends the walk, and what was gathered up to then is kept.
 */
#include "app/ui/document/Id3v2Tags.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QStringDecoder>

namespace vorlane::ui {
namespace {

// Length of the tag header and also of each frame header in versions 3 and 4; the frame loop
// relies on both being equal.
constexpr qint64 headerSize = 10;

// Each byte gives seven bits, its top bit being ignored: 00 00 02 01 is 2 * 128 + 1 = 257. The
// result never exceeds 28 bits.
quint32 synchsafe(const char* bytes)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 7) | (static_cast<quint8>(bytes[i]) & 0x7f);
    return value;
}

// Uses all eight bits of each byte, so the same 00 00 02 01 is 2 * 256 + 1 = 513 here.
quint32 bigEndian32(const char* bytes)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<quint8>(bytes[i]);
    return value;
}

QByteArray withoutTrailingZeros(QByteArray bytes)
{
    while (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);
    return bytes;
}

QString decodeUtf16(const QByteArray& bytes, bool littleEndian)
{
    QString text;
    text.reserve(bytes.size() / 2);
    // Works on whole pairs, so an odd last byte is ignored. Surrogate pairs survive because their
    // units are appended in order.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const quint8 a = static_cast<quint8>(bytes[i]);
        const quint8 b = static_cast<quint8>(bytes[i + 1]);
        const char16_t unit = littleEndian ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
        // Ends at the first zero unit; of several strings separated by zeros, only the first is
        // returned.
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

// The first byte selects the encoding: 0 is Latin-1, 1 is UTF-16 with a byte order mark, 2 is
// big-endian UTF-16 without one and 3 is UTF-8.
QString decodeText(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    const quint8 encoding = static_cast<quint8>(data[0]);
    const QByteArray rest = data.mid(1);
    switch (encoding) {
    case 0:
        return QString::fromLatin1(withoutTrailingZeros(rest));
    case 1: {
        if (rest.size() < 2)
            return {};
        const quint8 first = static_cast<quint8>(rest[0]);
        const quint8 second = static_cast<quint8>(rest[1]);
        if (first == 0xff && second == 0xfe)
            return decodeUtf16(rest.mid(2), true);
        if (first == 0xfe && second == 0xff)
            return decodeUtf16(rest.mid(2), false);
        // With no byte order mark the text is taken as little-endian, and its first two bytes are
        // kept as text.
        return decodeUtf16(rest, true);
    }
    case 2:
        return decodeUtf16(rest, false);
    case 3:
        return QString::fromUtf8(withoutTrailingZeros(rest));
    default:
        return QString::fromUtf8(rest);
    }
}

// Picture data and MIME type of an "APIC" frame; false when it yields no image bytes.
bool parsePicture(const QByteArray& data, QByteArray& picture, QString& mimeType)
{
    if (data.size() < 4)
        return false;
    const quint8 encoding = static_cast<quint8>(data[0]);
    // The MIME type ends at a single zero byte whatever the encoding, which applies only to the
    // description after it.
    const qsizetype mimeEnd = data.indexOf('\0', 1);
    if (mimeEnd < 0)
        return false;
    const qsizetype pictureTypeAt = mimeEnd + 1;
    if (pictureTypeAt >= data.size())
        return false;
    const qsizetype descriptionAt = pictureTypeAt + 1;
    qsizetype imageAt = -1;
    if (encoding == 0 || encoding == 3) {
        const qsizetype end = data.indexOf('\0', descriptionAt);
        if (end >= 0)
            imageAt = end + 1;
    } else {
        // UTF-16 descriptions end with a zero pair, searched in steps of two. In little-endian
        // text, "A" followed by U+0100 is 41 00 00 01, and the two zeros in the middle must not
        // pass for the end.
        for (qsizetype i = descriptionAt; i + 1 < data.size(); i += 2) {
            if (data[i] == '\0' && data[i + 1] == '\0') {
                imageAt = i + 2;
                break;
            }
        }
    }
    // Catches a description without an end and one with no bytes after it. The output arguments
    // are written only below, so a false result leaves them as they were.
    if (imageAt < 0 || imageAt >= data.size())
        return false;
    mimeType = QString::fromLatin1(data.mid(1, mimeEnd - 1)).trimmed();
    picture = data.mid(imageAt);
    return true;
}

} // namespace

Id3v2Tags parseId3v2Tag(const QByteArray& header, const QByteArray& body)
{
    Id3v2Tags tags;
    if (header.size() < headerSize || !header.startsWith("ID3"))
        return tags;
    const int version = static_cast<quint8>(header[3]);
    if (version < 2 || version > 4)
        return tags;
    const quint8 flags = static_cast<quint8>(header[5]);
    if (body.size() < qint64(synchsafe(header.constData() + 6)))
        return tags;

    // Offsets and ends are 64-bit: a 32-bit frame size can never wrap past the body.
    qint64 offset = 0;
    if (flags & 0x40) {
        if (body.size() < 4)
            return tags;
        // The version 4 size is synchsafe and includes its own four bytes. The version 3 size is a
        // plain number without them, so a stored 6 means 10 bytes to skip.
        const qint64 extendedSize = version == 4 ? qint64(synchsafe(body.constData()))
                                                 : qint64(bigEndian32(body.constData())) + 4;
        if (body.size() < extendedSize)
            return tags;
        offset = extendedSize;
    }
    tags.found = true;
    // Version 2 frames have three-letter ids and six-byte headers, which the loop below cannot
    // read; such a tag is reported as found with empty fields.
    if (version == 2)
        return tags;

    const qint64 bodySize = body.size();
    while (bodySize - offset >= headerSize) {
        const char* frame = body.constData() + offset;
        // A zero byte where an id should start marks the padding after the last frame.
        if (frame[0] == '\0')
            break;
        const QByteArray id(frame, 4);
        // The size format depends on the version: 00 00 01 00 is 256 in version 3 but 128 in
        // version 4.
        const qint64 size = version == 3 ? qint64(bigEndian32(frame + 4)) : qint64(synchsafe(frame + 4));
        const qint64 end = offset + headerSize + size;
        if (size == 0 || end > bodySize)
            break;
        const QByteArray data = body.mid(offset + headerSize, size);
        // A repeated text frame replaces the earlier value, whereas the first picture that yields
        // bytes is kept.
        if (id == "TIT2")
            tags.title = decodeText(data);
        else if (id == "TPE1")
            tags.artist = decodeText(data);
        else if (id == "TALB")
            tags.album = decodeText(data);
        else if (id == "APIC" && tags.picture.isEmpty())
            parsePicture(data, tags.picture, tags.pictureMimeType);
        if (bodySize - end < headerSize)
            break;
        offset = end;
    }
    return tags;
}

Id3v2Tags readId3v2Tags(const QString& path)
{
    // Only a regular file: a FIFO named like a track would hold the reader forever.
    QFile file;
    if (!platform::openRegularFile(file, path))
        return {};
    const QByteArray header = file.read(headerSize);
    if (header.size() < headerSize || !header.startsWith("ID3"))
        return {};
    const int version = static_cast<quint8>(header[3]);
    if (version < 2 || version > 4)
        return {};
    // The declared size is checked against what the file can hold before
    // anything is allocated for it.
    const qint64 declared = synchsafe(header.constData() + 6);
    // In a file of 1000 bytes a tag can declare at most 990; 991 is refused here.
    if (declared > file.size() - headerSize)
        return {};
    const QByteArray body = file.read(declared);
    if (body.size() < declared)
        return {};
    return parseId3v2Tag(header, body);
}

} // namespace vorlane::ui
