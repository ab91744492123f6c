/*
 * Supplies the background picture for a requested time, from a still image or from a video decoded
 * with FFmpeg. Opening tries the still formats first and falls back to video; a failure sets a
 * category in the decoder and a text for the caller. A frame request decodes forward or seeks,
 * settles on the last frame not later than the requested time and converts it to RGBA. Position,
 * one frame of look-ahead and the last converted picture are kept in the decoder between calls, so
 * slowly rising request times are the cheap case.
 */
#include "export/video_export/render/BackgroundVideoDecoder.h"
#include "platform/mediakit/QAVChartVideoProbe.h"

#include <QImageReader>
#include <QTransform>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

// One microsecond of tolerance, so a time computed as a hair below a frame's timestamp still gets
// that frame and a tiny step back does not cause a seek.
constexpr double kStepSlack = 0.000001;
// Seconds a request may lie ahead of the previous one and still be reached by plain decoding.
constexpr double kForwardJump = 2.0;
// The same limit for the first request, measured from the start of the file.
constexpr double kFirstSeek = 1.0;
const char* const kStillFormats[] = { "png", "jpeg", "jpg", "bmp", "webp", "gif" };

void say(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. The cast alone would truncate
// toward zero.
std::int64_t roundAway(double value)
{
    return std::int64_t(value < 0.0 ? value - 0.5 : value + 0.5);
}

// External references, playlists and concatenations would open further files
// through this: none are allowed.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

bool isStillFormat(const QByteArray& format)
{
    for (const char* still : kStillFormats) {
        if (format == still)
            return true;
    }
    return false;
}

// A whole picture the reader refuses to hold: its decoded bytes, at the depth
// of its format (32 bits when the header names none), pass the reader's
// allocation limit.
bool exceedsAllocationLimit(const QSize& size, QImage::Format format)
{
    const int limitMb = QImageReader::allocationLimit();
    // An allocation limit of 0 means no limit in Qt, so nothing can exceed it.
    if (!size.isValid() || size.isEmpty() || limitMb <= 0)
        return false;
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to whole 32-bit words. A width of 101 at 24 bits is 2424 bits, which takes
    // 76 words or 304 bytes. The 64-bit math keeps huge header sizes from overflowing.
    const qint64 lineBytes = (qint64(size.width()) * std::max(bits, 1) + 31) / 32 * 4;
    return lineBytes * size.height() > qint64(limitMb) * 1024 * 1024;
}

// The handled flag tells "not a still" from "a still that failed". While it is false the caller
// goes on to the video path; once it is true the return value is final, so a damaged picture is
// not retried as a video.
bool openStill(BackgroundVideoDecoder* decoder, const QString& path, QString* error, bool* handled)
{
    QImageReader reader(path);
    // The content decides, so a picture with a wrong file extension is still recognized.
    reader.setDecideFormatFromContent(true);
    *handled = false;
    if (!reader.canRead() || !isStillFormat(reader.format().toLower()))
        return false;
    *handled = true;
    reader.setAutoTransform(true);
    // Asked before reading, because the failure branch needs both to tell an oversized picture
    // from a damaged one.
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    const QImage image = reader.read();
    if (image.isNull()) {
        if (exceedsAllocationLimit(size, format)) {
            decoder->openFailure = BackgroundOpenFailure::ImageTooLarge;
            say(error,
                u"picture of %1x%2 pixels is beyond the %3 MB allocation limit"_s.arg(size.width())
                    .arg(size.height())
                    .arg(QImageReader::allocationLimit()));
            return false;
        }
        decoder->openFailure = BackgroundOpenFailure::ImageDamaged;
        say(error, reader.errorString());
        return false;
    }
    // Stored at full size; the bound is applied to video frames only.
    decoder->picture = image;
    decoder->stillImage = true;
    return true;
}

bool openVideo(BackgroundVideoDecoder* d, const QString& path, QString* error)
{
    // The explicit prefix keeps FFmpeg from taking a colon in the path for a protocol name.
    const QByteArray url = "file:" + path.toUtf8();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    int result = avio_open2(&d->input, url.constData(), AVIO_FLAG_READ, nullptr, &options);
    av_dict_free(&options);
    if (result < 0) {
        d->openFailure = BackgroundOpenFailure::Unreadable;
        say(error, formatFfmpegError("open export video", result));
        return false;
    }
    // Anything that fails from here on is a file that opened but holds no video to decode.
    d->openFailure = BackgroundOpenFailure::VideoUndecodable;
    d->format = avformat_alloc_context();
    if (d->format == nullptr) {
        say(error, u"failed to allocate export video decoder"_s);
        return false;
    }
    d->format->pb = d->input;
    d->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    d->format->io_open = refuseNestedOpen;
    // The stage video player's demuxers: only mp4 is a supported background video.
    d->format->format_whitelist = av_strdup(qav::kChartVideoFormats);
    // The context frees its whitelist strings itself, so they must come from FFmpeg's allocator
    // and not be literals.
    d->format->protocol_whitelist = av_strdup("file");
    // The name only lets demuxers name the file; every read goes through our input.
    // On failure avformat_open_input frees the context and nulls the pointer.
    result = avformat_open_input(&d->format, url.constData(), nullptr, nullptr);
    if (result < 0) {
        d->openFailure = BackgroundOpenFailure::Unrecognized;
        say(error, formatFfmpegError("open export video", result));
        return false;
    }
    result = avformat_find_stream_info(d->format, nullptr);
    if (result >= 0)
        result = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (result < 0) {
        say(error, formatFfmpegError("open export video", result));
        return false;
    }
    d->streamIndex = result;
    AVStream* stream = d->format->streams[d->streamIndex];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (decoder == nullptr) {
        say(error, u"export video decoder is unavailable"_s);
        return false;
    }
    d->codec = avcodec_alloc_context3(decoder);
    d->packet = av_packet_alloc();
    d->shownFrame = av_frame_alloc();
    d->nextFrame = av_frame_alloc();
    if (d->codec == nullptr || d->packet == nullptr || d->shownFrame == nullptr || d->nextFrame == nullptr) {
        say(error, u"failed to allocate export video decoder"_s);
        return false;
    }
    result = avcodec_parameters_to_context(d->codec, stream->codecpar);
    if (result >= 0) {
        // With several threads the decoder may take in a number of packets before the first frame
        // comes out; stepTo copes by feeding until one arrives.
        d->codec->thread_count = 4;
        result = avcodec_open2(d->codec, decoder, nullptr);
    }
    if (result < 0) {
        say(error, formatFfmpegError("initialize export video decoder", result));
        return false;
    }
    // Cleared only now, so each earlier return leaves its category behind. What follows is
    // optional metadata and cannot fail the open.
    d->openFailure = BackgroundOpenFailure::None;
    // Applies to streams that state a start time but no duration. A start of 9000 ticks at 1/90000
    // gives 0.1 s. stepTo subtracts this offset and the seek adds it back, so the two must stay in
    // step.
    if (stream->duration == AV_NOPTS_VALUE && stream->start_time != AV_NOPTS_VALUE)
        d->startOffset = double(stream->start_time) * av_q2d(stream->time_base);
    const AVRational aspect = av_guess_sample_aspect_ratio(d->format, stream, nullptr);
    if (aspect.num > 0 && aspect.den > 0)
        d->sampleAspect = double(aspect.num) / double(aspect.den);
    // FFmpeg 5.1 keeps the display matrix on the stream, not on its parameters.
    size_t matrixSize = 0;
    const std::uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize);
    // The matrix is nine 32-bit integers, 36 bytes; shorter data is ignored.
    if (matrix != nullptr && matrixSize >= 36) {
        // FFmpeg gives the angle counterclockwise and QTransform turns clockwise on an image,
        // hence the sign change. A matrix without a usable rotation yields NaN and leaves the
        // default.
        const double angle = av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
        if (std::isfinite(angle))
            d->rotation = -angle;
    }
    return true;
}

// Decodes until the shown frame is the last one not later than the target.
bool stepTo(BackgroundVideoDecoder* d, double target, QString* error)
{
    AVStream* stream = d->format->streams[d->streamIndex];
    const double tick = av_q2d(stream->time_base);
    // Works with two frames: the shown one and a look-ahead that stays for the next call. At 25
    // fps with a target of 0.05, frame 0.04 becomes the shown one, 0.08 is decoded, found too late
    // and kept waiting.
    while (!d->decoderDrained) {
        if (!d->nextFrameValid) {
            av_frame_unref(d->nextFrame);
            int result = avcodec_receive_frame(d->codec, d->nextFrame);
            // EAGAIN means the decoder wants more input, so one packet is fed and the frame is
            // asked for again.
            while (result == AVERROR(EAGAIN)) {
                if (d->endOfFile) {
                    d->decoderDrained = true;
                    return true;
                }
                for (;;) {
                    av_packet_unref(d->packet);
                    const int read = av_read_frame(d->format, d->packet);
                    if (read == AVERROR_EOF) {
                        d->endOfFile = true;
                        // A null packet starts draining, which brings out the frames still held
                        // back for reordering.
                        const int sent = avcodec_send_packet(d->codec, nullptr);
                        if (sent < 0 && sent != AVERROR_EOF) {
                            say(error, formatFfmpegError("decode export video frame", sent));
                            return false;
                        }
                        break;
                    }
                    if (read < 0) {
                        say(error, formatFfmpegError("decode export video frame", read));
                        return false;
                    }
                    // Packets of other streams, such as audio, are dropped; the unref at the top
                    // of the loop releases them.
                    if (d->packet->stream_index != d->streamIndex)
                        continue;
                    d->endOfFile = false;
                    const int sent = avcodec_send_packet(d->codec, d->packet);
                    av_packet_unref(d->packet);
                    if (sent < 0 && sent != AVERROR_EOF) {
                        say(error, formatFfmpegError("decode export video frame", sent));
                        return false;
                    }
                    break;
                }
                result = avcodec_receive_frame(d->codec, d->nextFrame);
            }
            // Draining is a success: the shown frame stays, so times past the end of the video
            // hold its last picture.
            if (result == AVERROR_EOF) {
                d->decoderDrained = true;
                return true;
            }
            if (result < 0) {
                say(error, formatFfmpegError("decode export video frame", result));
                return false;
            }
            d->nextFrameValid = true;
            // Without a timestamp the frame is placed one frame duration after the shown one: at
            // 25 fps, 0.04 is followed by 0.08. With an unknown rate the step is 0.
            if (d->nextFrame->best_effort_timestamp == AV_NOPTS_VALUE) {
                const AVRational rate = av_guess_frame_rate(d->format, stream, nullptr);
                const double step = rate.num > 0 && rate.den > 0 ? double(rate.den) / double(rate.num) : 0.0;
                d->nextFrameTime = std::max(0.0, step + d->shownFrameTime);
            } else {
                d->nextFrameTime = double(d->nextFrame->best_effort_timestamp) * tick - d->startOffset;
            }
        }
        // The first frame is accepted even when it lies after the target, so a video starting at
        // 0.08 still has a picture for time 0.
        if (d->shownFrameValid && d->nextFrameTime > target)
            return true;
        av_frame_unref(d->shownFrame);
        // Swapping pointers moves the frame without copying pixels; the released one becomes the
        // next decoding buffer.
        std::swap(d->shownFrame, d->nextFrame);
        d->shownFrameTime = d->nextFrameTime;
        d->shownFrameValid = true;
        d->nextFrameValid = false;
    }
    return true;
}

int colorspaceCoefficients(const AVFrame* frame)
{
    if (frame->colorspace == AVCOL_SPC_BT709)
        return SWS_CS_ITU709;
    if (frame->colorspace == AVCOL_SPC_BT2020_NCL)
        return SWS_CS_BT2020;
    return SWS_CS_DEFAULT;
}

QImage convertShown(BackgroundVideoDecoder* d, QString* error)
{
    const AVFrame* frame = d->shownFrame;
    // Widens to square pixels: 1440 columns with a 4:3 sample aspect become 1920.
    const int baseWidth = int(std::max<std::int64_t>(1, roundAway(double(frame->width) * d->sampleAspect)));
    const int baseHeight = std::max(1, frame->height);
    QSize bound = d->boundSize;
    // Scaling happens before rotation, so a quarter turn needs the bound with its sides exchanged.
    // The sine is 1 at 90 degrees and about 0 at 0 and 180.
    if (std::abs(std::sin(d->rotation * M_PI / 180.0)) > 0.5)
        bound = bound.transposed();
    // The larger ratio makes the picture cover the bound instead of fitting inside it, and the cap
    // at 1 avoids enlarging. A 1440x1080 frame for 480x270 gets max(0.333, 0.25) and becomes
    // 480x360.
    const double scale = std::min(
        1.0, std::max(double(bound.width()) / double(baseWidth), double(bound.height()) / double(baseHeight)));
    const int width = int(std::max<std::int64_t>(1, roundAway(double(baseWidth) * scale)));
    const int height = int(std::max<std::int64_t>(1, roundAway(double(baseHeight) * scale)));

    // Returns the same scaler while sizes and format stay unchanged and replaces it otherwise, so
    // the old pointer must not be used after this call.
    d->scaler = sws_getCachedContext(d->scaler, frame->width, frame->height, AVPixelFormat(frame->format), width,
        height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (d->scaler == nullptr) {
        say(error, u"failed to create export video color converter"_s);
        return {};
    }
    const int sourceRange = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    const int* coefficients = sws_getCoefficients(colorspaceCoefficients(frame));
    // The output is full-range RGB. Brightness 0 with contrast and saturation at 1 << 16, which is
    // 1.0 in fixed point, leaves the colors unadjusted.
    sws_setColorspaceDetails(d->scaler, coefficients, sourceRange, coefficients, 1, 0, 1 << 16, 1 << 16);

    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull()) {
        say(error, u"failed to allocate export video frame"_s);
        return {};
    }
    std::uint8_t* planes[4] = { image.bits(), nullptr, nullptr, nullptr };
    const int strides[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    const int scaled = sws_scale(d->scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    if (scaled < 0) {
        say(error, formatFfmpegError("convert export video frame", scaled));
        return {};
    }
    if (std::abs(d->rotation) > 0.000000000001)
        image = image.transformed(QTransform().rotate(d->rotation), Qt::FastTransformation);
    return image;
}

} // namespace

const char* backgroundOpenFailureToken(BackgroundOpenFailure failure)
{
    switch (failure) {
    case BackgroundOpenFailure::Unreadable:
        return "unreadable";
    case BackgroundOpenFailure::ImageDamaged:
        return "image_damaged";
    case BackgroundOpenFailure::ImageTooLarge:
        return "image_too_large";
    case BackgroundOpenFailure::Unrecognized:
        return "unrecognized";
    case BackgroundOpenFailure::VideoUndecodable:
        return "video_undecodable";
    case BackgroundOpenFailure::None:
        break;
    }
    return "none";
}

// Also handles a decoder whose opening stopped halfway, since these FFmpeg calls accept null
// pointers. The input is closed last because the format context reads through it.
void BackgroundVideoDecoderDeleter::operator()(BackgroundVideoDecoder* d) const
{
    if (d == nullptr)
        return;
    sws_freeContext(d->scaler);
    av_frame_free(&d->shownFrame);
    av_frame_free(&d->nextFrame);
    av_packet_free(&d->packet);
    avcodec_free_context(&d->codec);
    avformat_close_input(&d->format);
    avio_closep(&d->input); // ours: the format context does not close custom input
    d->picture = QImage();
    delete d;
}

BackgroundVideoDecoderPtr createBackgroundVideoDecoder()
{
    return BackgroundVideoDecoderPtr(new BackgroundVideoDecoder());
}

void destroyBackgroundVideoDecoder(BackgroundVideoDecoderPtr decoder)
{
    decoder.reset();
}

// The old decoder is released before the new file is opened. The new one is handed over even on
// failure, so the caller can read its failure category and must go by the return value. An empty
// path succeeds with a decoder that has no picture.
bool openBackgroundVideo(BackgroundVideoDecoderPtr* decoder, const QString& path, const QSize& bound, QString* error)
{
    BackgroundVideoDecoderPtr fresh = createBackgroundVideoDecoder();
    if (decoder != nullptr)
        decoder->reset();
    fresh->boundSize = bound;
    bool ok = true;
    if (!path.isEmpty()) {
        bool still = false;
        ok = openStill(fresh.get(), path, error, &still);
        if (!still)
            ok = openVideo(fresh.get(), path, error);
    }
    if (decoder != nullptr)
        *decoder = std::move(fresh);
    return ok;
}

// A null image with an empty error means there is nothing to show, as for a negative video time;
// with a text it means decoding failed. A still gives the same picture for any time.
QImage backgroundVideoFrameAt(BackgroundVideoDecoder* d, double time, QString* error)
{
    if (error)
        error->clear();
    if (d == nullptr)
        return {};
    if (d->stillImage || d->format == nullptr || d->codec == nullptr)
        return d->picture;
    if (time < 0.0)
        return {};
    AVStream* stream = d->format->streams[d->streamIndex];
    const double tick = av_q2d(stream->time_base);
    const double last = d->lastRequestedTime;
    // A negative last time means no request yet. After a request for 10.0, 11.9 is reached by
    // decoding on, while 12.5 and 9.9 seek; a first request for 0.5 decodes from the start.
    if ((last < 0.0 && time > kFirstSeek)
        || (last >= 0.0 && (time < last - kStepSlack || time > last + kForwardJump))) {
        // The target is in stream ticks: 10 s at 1/12800 is 128000. The backward flag lands on a
        // keyframe at or before it, from where stepTo decodes up to the wanted frame.
        const int result
            = av_seek_frame(d->format, d->streamIndex, roundAway((d->startOffset + time) / tick), AVSEEK_FLAG_BACKWARD);
        if (result < 0) {
            say(error, formatFfmpegError("seek export video", result));
            return {};
        }
        ++d->seeks;
        // Everything from the old position has to go, or stepTo would compare the target with a
        // stale look-ahead frame or stop at an earlier end of file.
        avcodec_flush_buffers(d->codec);
        av_frame_unref(d->shownFrame);
        av_frame_unref(d->nextFrame);
        d->endOfFile = false;
        d->nextFrameValid = false;
        d->shownFrameValid = false;
        d->decoderDrained = false;
        d->pictureKey = std::numeric_limits<std::int64_t>::min();
    }
    d->lastRequestedTime = time;
    if (!stepTo(d, time + kStepSlack, error))
        return {};
    if (!d->shownFrameValid) {
        say(error, u"export video contains no decoded frames"_s);
        return {};
    }
    // The frame time in whole microseconds identifies the converted picture. When a 60 fps export
    // asks a 24 fps video, neighboring requests often hit the same frame and skip scaling and
    // rotation.
    const std::int64_t key = roundAway(d->shownFrameTime * 1000000.0);
    if (key == d->pictureKey)
        return d->picture;
    QImage image = convertShown(d, error);
    if (image.isNull())
        return {};
    d->picture = image;
    d->pictureKey = key;
    return image;
}

bool isBackgroundStillImage(const BackgroundVideoDecoder* decoder)
{
    return decoder != nullptr && decoder->stillImage;
}

QString formatFfmpegError(const char* context, int code)
{
    char text[64] = {};
    // For a code it does not know, av_strerror writes a generic text, so the message is not left
    // blank.
    av_strerror(code, text, sizeof text);
    return u"%1: %2"_s.arg(QLatin1String(context), QString::fromUtf8(text));
}

} // namespace vorlane::video_export
