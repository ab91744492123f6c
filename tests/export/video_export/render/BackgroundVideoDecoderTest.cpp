/*
 * Tests the background video decoder through its public calls: open a path with a size bound, ask
 * for the picture at a time in seconds, then compare the image and the state left on the decoder.
 * The tests share one set of clips, generated on first use in a temporary directory and looked up
 * by file name. Each test first asserts that the set is ready, so a failed ffmpeg run is reported
 * there with its own message and not as a decoder error.
 */
#include "export/video_export/render/BackgroundVideoDecoder.h"

#include "support/AudioFixtures.h"
#include "support/QStringPrinting.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// Clips made once for the whole program by Debian's ffmpeg.
class Clips {
public:
    // The set is built inside the first call and never deleted, so its paths stay valid until the
    // program ends.
    static Clips& get()
    {
        static Clips* clips = new Clips();
        return *clips;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    bool ready = true;
    QString failure;

private:
    Clips()
    {
        // 14 s at 5 fps with a key frame every second: the seek rules.
        make({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=s=160x120:r=5:d=14"_s, u"-g"_s, u"5"_s }, u"long.mp4"_s);
        // Left half blue, right half red: after a quarter turn the halves lie one above the other,
        // and a turn the wrong way would swap the colours.
        make({ u"-f"_s, u"lavfi"_s, u"-i"_s,
                 u"color=c=red:s=160x120:r=5:d=1,drawbox=x=0:y=0:w=80:h=120:color=blue:t=fill"_s },
            u"plain.mp4"_s);
        // The stream copy keeps the coded 160 x 120 pixels and only marks them as rotated. The run
        // after it decodes that clip with ffmpeg's own turn applied, which gives the 120 x 160
        // reference picture.
        run({ u"-i"_s, path(u"plain.mp4"_s), u"-c"_s, u"copy"_s, u"-metadata:s:v:0"_s, u"rotate=90"_s,
            path(u"rotated.mp4"_s) });
        run({ u"-i"_s, path(u"rotated.mp4"_s), u"-frames:v"_s, u"1"_s, path(u"rotated-upright.png"_s) });
        // Pixels 4/3 as wide as high, so 1440 stored columns are shown as 1440 * 4/3 = 1920.
        make({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=s=1440x1080:r=5:d=0.4,setsar=4/3"_s }, u"anamorphic.mp4"_s);
        make({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=s=3840x2160:r=5:d=0.4"_s }, u"uhd.mp4"_s);
        make({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=s=1280x720:r=5:d=0.4"_s }, u"hd.mp4"_s);
        // A real segment for the playlist below, so that its refusal cannot be put down to an
        // absent target.
        run({ u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=s=160x120:r=5:d=1"_s, u"-c:v"_s, u"libx264"_s, u"-preset"_s,
            u"ultrafast"_s, u"-f"_s, u"mpegts"_s, path(u"segment.ts"_s) });
        // ffmpeg writes the index of an MP4 after the media data by default, so the first half
        // alone lacks it. long.mp4 must have been made before this point.
        QFile whole(path(u"long.mp4"_s));
        whole.open(QIODevice::ReadOnly);
        test::writeFileBytes(path(u"truncated.mp4"_s), whole.read(whole.size() / 2));
        test::writeFileBytes(path(u"text.mp4"_s), "this is no video\n");
        // A playlist that names another local file.
        test::writeFileBytes(path(u"playlist.mp4"_s),
            "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + QFile::encodeName(path(u"segment.ts"_s))
                + "\n#EXT-X-ENDLIST\n");
        test::writeFileBytes(path(u"drawing.png"_s),
            "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'><rect width='64' height='64' "
            "fill='red'/></svg>\n");
        QImage still(40, 30, QImage::Format_RGB32);
        still.fill(Qt::green);
        still.save(path(u"still.png"_s));
    }
    // Taken by value because << appends in place. The encoder options come after the input, since
    // ffmpeg applies options to the next file named.
    void make(QStringList input, const QString& name)
    {
        run(input << u"-c:v"_s << u"libx264"_s << u"-preset"_s << u"ultrafast"_s << u"-pix_fmt"_s << u"yuv420p"_s
                  << path(name));
    }
    // A failed run does not stop the constructor: ready stays false from then on and the messages
    // add up in failure.
    void run(const QStringList& arguments)
    {
        QString error;
        if (!test::runFfmpeg(arguments, &error)) {
            ready = false;
            failure += error;
        }
    }

    QTemporaryDir m_dir;
};

// EXPECT and not ASSERT, because ASSERT can only return from a void function; the pointer is
// handed back even when opening failed.
BackgroundVideoDecoderPtr opened(const QString& name, QSize bound = QSize(160, 120))
{
    BackgroundVideoDecoderPtr decoder;
    QString error;
    EXPECT_TRUE(openBackgroundVideo(&decoder, Clips::get().path(name), bound, &error)) << error.toStdString();
    return decoder;
}

QRgb pixel(const QImage& image, int x, int y)
{
    return image.convertToFormat(QImage::Format_RGB32).pixel(x, y);
}

} // namespace

TEST(BackgroundVideoDecoder, SeeksOnlyOnJumps)
{
    ASSERT_TRUE(Clips::get().ready) << Clips::get().failure.toStdString();
    const struct {
        std::vector<double> times;
        int seeks; // after the last request
        // Start of the frame covering the last time. Frames last 0.2 s, so 11.9 gives 11.8; the
        // last of 70 starts at 13.8.
        double shown;
    } cases[] = {
        { { 0.5 }, 0, 0.4 }, { { 1.5 }, 1, 1.4 }, { { 10.0, 11.9 }, 1, 11.8 }, { { 10.0, 12.1 }, 2, 12.0 },
        { { 10.0, 9.9 }, 2, 9.8 }, { { 10.0, 10.0, 10.1 }, 1, 10.0 }, { { 0.0, 2.0, 4.0, 6.0 }, 0, 6.0 },
        { { 13.0, 20.0 }, 2, 13.8 }, // past the end the last frame stays
    };
    for (const auto& c : cases) {
        // A new decoder for each case, so the seek count starts from zero.
        BackgroundVideoDecoderPtr decoder = opened(u"long.mp4"_s);
        QString error;
        QImage image;
        for (const double t : c.times) {
            image = backgroundVideoFrameAt(decoder.get(), t, &error);
            ASSERT_FALSE(image.isNull()) << t << " " << error.toStdString();
        }
        EXPECT_EQ(decoder->seeks, c.seeks) << c.times.back();
        EXPECT_NEAR(decoder->shownFrameTime, c.shown, 1e-6) << c.times.back();
        EXPECT_EQ(image.size(), QSize(160, 120));
    }
}

TEST(BackgroundVideoDecoder, OneConversionPerVideoFrame)
{
    ASSERT_TRUE(Clips::get().ready) << Clips::get().failure.toStdString();
    BackgroundVideoDecoderPtr decoder = opened(u"long.mp4"_s);
    QString error;
    const QImage first = backgroundVideoFrameAt(decoder.get(), 3.01, &error);
    const QImage same = backgroundVideoFrameAt(decoder.get(), 3.19, &error);
    const QImage next = backgroundVideoFrameAt(decoder.get(), 3.2, &error);
    // Copies of a QImage share one cache key until changed, while a new conversion gets a new key.
    // 3.01 and 3.19 both lie in the frame from 3.0 to 3.2.
    EXPECT_EQ(first.cacheKey(), same.cacheKey()) << "one conversion for one frame";
    EXPECT_NE(next.cacheKey(), first.cacheKey());
    // The start of the frame, 3.2 s, in microseconds.
    EXPECT_EQ(decoder->pictureKey, 3200000);
    // A negative time shows nothing and is no error.
    EXPECT_TRUE(backgroundVideoFrameAt(decoder.get(), -0.5, &error).isNull());
    EXPECT_TRUE(error.isEmpty());
}

TEST(BackgroundVideoDecoder, SizesAndOrientation)
{
    ASSERT_TRUE(Clips::get().ready) << Clips::get().failure.toStdString();
    // The picture covers the bound and does not fit inside it: 3840 x 2160 against 1080 x 1080
    // takes the larger ratio, 1080 / 2160 = 0.5, hence 1920 x 1080.
    const struct {
        const char* clip;
        QSize bound;
        QSize expected;
    } cases[] = {
        { "uhd.mp4", QSize(1080, 1080), QSize(1920, 1080) },
        { "hd.mp4", QSize(1080, 1080), QSize(1280, 720) }, // never enlarged
        { "anamorphic.mp4", QSize(1920, 1080), QSize(1920, 1080) }, // 1440 x 1080 at 4:3
        { "anamorphic.mp4", QSize(960, 540), QSize(960, 540) },
        { "rotated.mp4", QSize(120, 160), QSize(120, 160) }, // against the transposed bound, then upright
    };
    for (const auto& c : cases) {
        BackgroundVideoDecoderPtr decoder = opened(QLatin1String(c.clip), c.bound);
        QString error;
        const QImage image = backgroundVideoFrameAt(decoder.get(), 0.0, &error);
        EXPECT_EQ(image.size(), c.expected) << c.clip << " " << error.toStdString();
        EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
    }
    // Upright as ffmpeg itself turns it: the same colour in every corner.
    BackgroundVideoDecoderPtr decoder = opened(u"rotated.mp4"_s, QSize(120, 160));
    QString error;
    const QImage ours = backgroundVideoFrameAt(decoder.get(), 0.0, &error);
    const QImage theirs(Clips::get().path(u"rotated-upright.png"_s));
    ASSERT_EQ(theirs.size(), QSize(120, 160));
    // Either sign is accepted here; the corners below settle the direction.
    EXPECT_NEAR(std::abs(decoder->rotation), 90.0, 1e-9);
    // Five pixels in from each edge, away from the colour border. The tolerance of 24 leaves room
    // for differing YUV to RGB conversions.
    for (const QPoint p : { QPoint(5, 5), QPoint(114, 5), QPoint(5, 154), QPoint(114, 154) }) {
        const QRgb a = pixel(ours, p.x(), p.y());
        const QRgb b = pixel(theirs, p.x(), p.y());
        EXPECT_NEAR(qRed(a), qRed(b), 24) << p.x() << "," << p.y();
        EXPECT_NEAR(qBlue(a), qBlue(b), 24) << p.x() << "," << p.y();
    }
}

TEST(BackgroundVideoDecoder, StillsEmptyPathsAndRefusedFiles)
{
    ASSERT_TRUE(Clips::get().ready) << Clips::get().failure.toStdString();
    BackgroundVideoDecoderPtr decoder = opened(u"still.png"_s, QSize(1920, 1080));
    EXPECT_TRUE(isBackgroundStillImage(decoder.get()));
    QString error;
    // A still ignores the time, so even -1.0, which yields a null image for a video, returns the
    // picture.
    for (const double t : { -1.0, 0.0, 99.0 }) {
        const QImage image = backgroundVideoFrameAt(decoder.get(), t, &error);
        EXPECT_EQ(image.size(), QSize(40, 30)) << "kept as read";
        EXPECT_EQ(image.pixel(0, 0), QColor(Qt::green).rgb());
    }

    BackgroundVideoDecoderPtr empty;
    // An empty path opens successfully as a background without a picture.
    EXPECT_TRUE(openBackgroundVideo(&empty, QString(), QSize(100, 100), &error));
    EXPECT_TRUE(backgroundVideoFrameAt(empty.get(), 1.0, &error).isNull());
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(isBackgroundStillImage(empty.get()));

    // A text file, a truncated clip, a playlist and a drawing named .png are refused.
    for (const char* name : { "text.mp4", "truncated.mp4", "playlist.mp4", "drawing.png", "missing.mp4" }) {
        BackgroundVideoDecoderPtr refused;
        // Cleared so that a message from the previous file cannot satisfy the prefix check.
        error.clear();
        EXPECT_FALSE(openBackgroundVideo(&refused, Clips::get().path(QLatin1String(name)), QSize(64, 64), &error))
            << name;
        EXPECT_TRUE(error.startsWith(u"open export video: "_s)) << name << ": " << error.toStdString();
    }
    EXPECT_EQ(formatFfmpegError("seek export video", AVERROR_EOF), u"seek export video: End of file"_s);
}
