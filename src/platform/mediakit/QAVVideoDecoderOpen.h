#pragma once

#include <QString>

struct AVStream;
struct AVCodecContext;
struct AVDictionary;

namespace qav {

// What opening a video decoder chose, for logging and tests.
struct VideoDecoderChoice
{
    QString label;
    QString decoderName;
    bool hardware = false;
};

// Opens a decoder for `stream` into a new codec context (`*context`, freed by the
// caller). `requested` is empty for the default choice, "software" to refuse any
// hardware device, else an FFmpeg decoder name. This platform lists no hardware
// devices, so decoding is always in software. Returns 0 or AVERROR(EINVAL).
int openVideoDecoder(const QString& requested, AVStream* stream, AVCodecContext** context, AVDictionary** options,
    VideoDecoderChoice* choice = nullptr);

} // namespace qav
