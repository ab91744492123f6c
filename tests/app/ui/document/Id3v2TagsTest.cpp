/*
 * Builds ID3v2 tags byte by byte, writes them to a temporary file and checks what readId3v2Tags
 * extracts. The helpers nest: a text or picture payload goes into frame(), and the joined frames
 * go into tag(), which adds the file header. Both frame() and tag() take the version, and the two
 * must agree because frame sizes are encoded differently in version 4. Malformed input is made by
 * cutting the bytes or by declaring false sizes.
 */
#include "app/ui/document/Id3v2Tags.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using vorlane::ui::Id3v2Tags;
using vorlane::ui::readId3v2Tags;

namespace {

// Big-endian with seven bits per byte, so the top bit of each byte stays clear. 500 is 3 * 128 +
// 116 and becomes 00 00 03 74. Only 28 bits fit; higher ones are dropped.
QByteArray synchsafe(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i) {
        bytes[i] = char(value & 0x7f);
        value >>= 7;
    }
    return bytes;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i) {
        bytes[i] = char(value & 0xff);
        value >>= 8;
    }
    return bytes;
}

// The header is ten bytes: a four-character id, the size of the data without the header, and two
// zero flag bytes. The id must have at least four characters, since exactly four are read.
QByteArray frame(int version, const char* id, const QByteArray& data)
{
    return QByteArray(id, 4) + (version == 4 ? synchsafe(quint32(data.size())) : bigEndian(quint32(data.size())))
        + QByteArray(2, '\0') + data;
}

// A whole tag; `declaredSize` < 0 declares the body's real size.
QByteArray tag(int version, const QByteArray& body, quint8 flags = 0, qint64 declaredSize = -1)
{
    // The size excludes these ten header bytes. The largest value used, 0x0fffffff, just fits the
    // synchsafe form as 7f 7f 7f 7f.
    return QByteArray("ID3") + char(version) + char(0) + char(flags)
        + synchsafe(quint32(declaredSize < 0 ? body.size() : declaredSize)) + body;
}

// The leading zero byte selects Latin-1. No terminator follows the text, so the reader has to stop
// at the frame's end.
QByteArray latin1Text(const char* text)
{
    return QByteArray(1, '\0') + QByteArray(text);
}

QByteArray apic(const QByteArray& image, char encoding = 0)
{
    // The zero bytes after the MIME type and the description are added explicitly, because
    // appending a string literal leaves out its terminator.
    return QByteArray(1, encoding) + "image/png" + '\0' + char(3) + "cover" + '\0' + image;
}

struct TagCase {
    const char* name;
    QByteArray file;
    // Says whether a complete tag was accepted, not whether any frame was readable; it can be true
    // with every other field empty.
    bool found;
    QString title;
    QString artist;
    QByteArray picture;
};

} // namespace

TEST(Id3v2Tags, ReadsGeneratedFiles)
{
    const QByteArray audio(64, char(0xff));
    const QByteArray utf16Be = QByteArray(1, '\1') + QByteArray::fromHex("FEFF00540069");
    // After the mark, 41 00 42 00 is "AB" with the low byte first.
    const QByteArray utf16Le = QByteArray(1, '\1') + QByteArray::fromHex("FFFE41004200");
    const QByteArray utf16NoMark = QByteArray(1, '\1') + QByteArray::fromHex("43004400");
    // The trailing zero must not end up in the artist, which is expected to be exactly four
    // characters.
    const QByteArray utf8 = QByteArray(1, '\3') + QByteArray("Caf\xc3\xa9") + '\0';
    // The first picture's description "x" has no terminator, so it yields no image and the reader
    // has to go on to FIRST.
    const QByteArray twoPictures = frame(3, "APIC", QByteArray(1, '\0') + "image/png" + '\0' + char(3) + "x")
        + frame(3, "APIC", apic("FIRST")) + frame(3, "APIC", apic("SECOND"));
    // The version 4 extended size counts its own four bytes: 4 + 2 = 6. Version 3 leaves them out,
    // hence the 2 below for the same layout. Mixing up the rules would start the frame scan at the
    // wrong offset.
    const QByteArray extended4 = synchsafe(6) + QByteArray(2, '\0') + frame(4, "TIT2", latin1Text("Four"));
    const QByteArray extended3 = bigEndian(2) + QByteArray(2, '\0') + frame(3, "TIT2", latin1Text("Three"));

    // A bad tag size or extended header rejects the whole tag, while a bad frame size just ends up
    // with no value and leaves found true. The truncated row keeps 16 of 31 bytes, so 6 body bytes
    // remain where 21 are declared. The huge frame sizes probe overflow: 0xffffffff is -1 as a
    // signed 32-bit number, and 10 + 10 + 0xfffffff0 wraps to 4 in 32 bits. Repeated titles take
    // the last value, pictures the first usable one.
    const QList<TagCase> cases = {
        {"latin1 frames", tag(3, frame(3, "TIT2", latin1Text("Song")) + frame(3, "TPE1", latin1Text("Band"))) + audio,
            true, u"Song"_s, u"Band"_s, {}},
        {"utf16 big endian mark", tag(3, frame(3, "TIT2", utf16Be)) + audio, true, u"Ti"_s, {}, {}},
        {"utf16 little endian mark", tag(3, frame(3, "TIT2", utf16Le)), true, u"AB"_s, {}, {}},
        {"utf16 without mark reads little endian", tag(3, frame(3, "TIT2", utf16NoMark)), true, u"CD"_s, {}, {}},
        {"utf8 version 4", tag(4, frame(4, "TPE1", utf8)), true, {}, u"Caf\u00e9"_s, {}},
        {"later title wins", tag(3, frame(3, "TIT2", latin1Text("A")) + frame(3, "TIT2", latin1Text("B"))), true,
            u"B"_s, {}, {}},
        {"first usable picture wins", tag(3, twoPictures), true, {}, {}, QByteArray("FIRST")},
        {"zero-size frame ends the scan",
            tag(3, frame(3, "TIT2", latin1Text("Kept")) + frame(3, "TPE1", {}) + frame(3, "TALB", latin1Text("x"))),
            true, u"Kept"_s, {}, {}},
        {"padding ends the scan", tag(3, frame(3, "TIT2", latin1Text("P")) + QByteArray(32, '\0')), true, u"P"_s, {},
            {}},
        {"version 2 found without frames", tag(2, frame(3, "TIT2", latin1Text("x"))), true, {}, {}, {}},
        {"extended header version 4", tag(4, extended4, 0x40), true, u"Four"_s, {}, {}},
        {"extended header version 3", tag(3, extended3, 0x40), true, u"Three"_s, {}, {}},
        {"extended header larger than body", tag(4, synchsafe(500) + QByteArray(20, 'a'), 0x40), false, {}, {}, {}},
        {"declared size beyond the file", tag(3, frame(3, "TIT2", latin1Text("x")), 0, 0x0fffffff), false, {}, {},
            {}},
        {"truncated body", tag(3, frame(3, "TIT2", latin1Text("Long title"))).left(16), false, {}, {}, {}},
        {"frame larger than the tag", tag(3, frame(3, "TIT2", latin1Text("ok")).left(4) + bigEndian(0xffffffffu)
                                                 + QByteArray(8, 'z')),
            true, {}, {}, {}},
        {"frame size near 4 GiB", tag(3, QByteArray("TIT2") + bigEndian(0xfffffff0u) + QByteArray(2, '\0') + "abc"),
            true, {}, {}, {}},
        {"unknown version", tag(5, frame(3, "TIT2", latin1Text("x"))), false, {}, {}, {}},
        {"no tag", audio, false, {}, {}, {}},
        {"short file", QByteArray("ID3"), false, {}, {}, {}},
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(u"a.mp3"_s);
        vorlane::test::writeFileBytes(path, c.file);
        const Id3v2Tags tags = readId3v2Tags(path);
        EXPECT_EQ(tags.found, c.found);
        EXPECT_EQ(tags.title, c.title);
        EXPECT_EQ(tags.artist, c.artist);
        EXPECT_EQ(tags.picture, c.picture);
    }
    // A file that cannot be opened gives found == false, just like one without a tag.
    EXPECT_FALSE(readId3v2Tags(dir.filePath(u"missing.mp3"_s)).found);
}

TEST(Id3v2Tags, PictureFrameFields)
{
    // Wide descriptions end at a zero pair found stepping two bytes from their start.
    const QByteArray wide = QByteArray(1, '\1') + " image/jpeg " + '\0' + char(0) + QByteArray::fromHex("41000000")
        + "JPEGDATA";
    // Here the description runs to the end of the frame. In the next one it is terminated, but no
    // image bytes follow. Both must give an empty picture and still count as a found tag.
    const QByteArray noTerminator = QByteArray(1, '\0') + "image/png" + '\0' + char(3) + "endless";
    const QByteArray nothingAfter = QByteArray(1, '\0') + "image/png" + '\0' + char(3) + "d" + '\0';
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.mp3"_s);

    vorlane::test::writeFileBytes(path, tag(3, frame(3, "APIC", wide)));
    Id3v2Tags tags = readId3v2Tags(path);
    EXPECT_EQ(tags.picture, QByteArray("JPEGDATA"));
    EXPECT_EQ(tags.pictureMimeType, u"image/jpeg"_s);

    for (const QByteArray& data : {noTerminator, nothingAfter}) {
        vorlane::test::writeFileBytes(path, tag(3, frame(3, "APIC", data)));
        // Assigning the whole result replaces the picture read earlier, so JPEGDATA cannot linger
        // and affect the check.
        tags = readId3v2Tags(path);
        EXPECT_TRUE(tags.found);
        EXPECT_TRUE(tags.picture.isEmpty());
    }
}
