#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <limits>
#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwsContext;

// The export's stage picture for any second: a still image, or the chart's
// background video decoded in order (seeking only on jumps), converted once per
// distinct frame to RGBA just large enough to cover the export frame, and turned
// upright. One thread at a time.
namespace vorlane::video_export {

// Why a background file could not be opened.
enum class BackgroundOpenFailure {
    None,
    Unreadable, // the file itself cannot be opened
    ImageDamaged, // a picture whose data is damaged or cut short
    ImageTooLarge, // a picture larger than the image reader's allocation limit
    Unrecognized, // neither a picture nor a video the export reads
    VideoUndecodable, // a video without a stream the export can decode
};

// "unreadable", "image_damaged", "image_too_large", "unrecognized",
// "video_undecodable"; "none".
const char* backgroundOpenFailureToken(BackgroundOpenFailure failure);

struct BackgroundVideoDecoder {
    AVIOContext* input = nullptr; // the file, opened by us: no nested opens
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* shownFrame = nullptr;
    AVFrame* nextFrame = nullptr;
    SwsContext* scaler = nullptr;
    std::int32_t streamIndex = -1;
    QSize boundSize;
    double startOffset = 0.0;
    double nextFrameTime = 0.0;
    double shownFrameTime = -1.0;
    double lastRequestedTime = -1.0;
    double rotation = 0.0; // degrees
    double sampleAspect = 1.0;
    bool endOfFile = false;
    bool nextFrameValid = false;
    bool shownFrameValid = false;
    bool decoderDrained = false;
    bool stillImage = false;
    QImage picture;
    std::int64_t pictureKey = std::numeric_limits<std::int64_t>::min();
    int seeks = 0; // since the open
    BackgroundOpenFailure openFailure = BackgroundOpenFailure::None;
};

struct BackgroundVideoDecoderDeleter {
    void operator()(BackgroundVideoDecoder* decoder) const;
};
using BackgroundVideoDecoderPtr = std::unique_ptr<BackgroundVideoDecoder, BackgroundVideoDecoderDeleter>;

BackgroundVideoDecoderPtr createBackgroundVideoDecoder();
void destroyBackgroundVideoDecoder(BackgroundVideoDecoderPtr decoder);

// Replaces the decoder and opens the file; an empty path opens nothing and
// succeeds. Stills are PNG, JPEG, BMP, WebP or GIF; videos come from the mov/mp4
// family, read only from the local file. A failure leaves its kind in the new
// decoder's openFailure.
bool openBackgroundVideo(BackgroundVideoDecoderPtr* decoder, const QString& path, const QSize& bound, QString* error);

// The picture for second `time`: null without error when there is nothing to
// show (no source, a negative time), null with an error on failure.
QImage backgroundVideoFrameAt(BackgroundVideoDecoder* decoder, double time, QString* error);

bool isBackgroundStillImage(const BackgroundVideoDecoder* decoder);

// "<context>: <FFmpeg's text for the code>".
QString formatFfmpegError(const char* context, int code);

} // namespace vorlane::video_export
