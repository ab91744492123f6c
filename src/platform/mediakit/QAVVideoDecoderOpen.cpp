/*
 * Picks an FFmpeg decoder for a stream and opens it in a new codec context. The choice falls from
 * an explicitly named decoder, to libdav1d for AV1, to FFmpeg's default for the codec id. The
 * caller's context pointer is nulled first and set only after a successful open, so on each error
 * return it is null and nothing is left to free.
 */
#include "platform/mediakit/QAVVideoDecoderOpen.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <QDebug>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace qav {

namespace {

QString streamLabel(const AVStream* stream)
{
    const AVDictionaryEntry* title = av_dict_get(stream->metadata, "title", nullptr, 0);
    // An empty title counts as missing, so the stream with index 0 becomes "Stream 0".
    if (title && title->value && *title->value)
        return QString::fromUtf8(title->value);
    return QStringLiteral("Stream %1").arg(stream->index);
}

} // namespace

int openVideoDecoder(const QString& requested, AVStream* stream, AVCodecContext** context, AVDictionary** options,
    VideoDecoderChoice* choice)
{
    *context = nullptr;
    // Only the presence of the variable matters; setting it to "0" also turns the flag on.
    bool skipHardware = std::getenv("QT_AVPLAYER_NO_HWDEVICE") != nullptr;
    const QString label = streamLabel(stream);
    const AVCodec* decoder = nullptr;
    bool named = false;

    if (!requested.isEmpty()) {
        if (requested == QLatin1String("software")) {
            qDebug().noquote() << QStringLiteral("[") + label + QStringLiteral("] Ignoring hardware device context");
            skipHardware = true;
        } else {
            qDebug() << "Loading: -vcodec" << requested;
            decoder = avcodec_find_decoder_by_name(requested.toUtf8().constData());
            // An unknown name is an error, with no fallback to the default decoder.
            if (!decoder) {
                qWarning() << "Could not find decoder:" << requested;
                return AVERROR(EINVAL);
            }
            named = true;
        }
    }
    // A request for "software" leaves named false, so AV1 still prefers libdav1d then; a decoder
    // requested by name is kept.
    if (!named && stream->codecpar->codec_id == AV_CODEC_ID_AV1) {
        if (const AVCodec* dav1d = avcodec_find_decoder_by_name("libdav1d")) {
            decoder = dav1d;
            skipHardware = true;
        }
    }
    if (!decoder)
        decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder) {
        qWarning() << "Could not open video codec for stream";
        return AVERROR(EINVAL);
    }

    // No hardware device types exist on this platform: the candidate list is empty,
    // so the skip flag changes nothing and the decoder runs in software.
    Q_UNUSED(skipHardware);

    AVCodecContext* ctx = avcodec_alloc_context3(decoder);
    if (!ctx || avcodec_parameters_to_context(ctx, stream->codecpar) < 0) {
        // Accepts a null context too, so one branch serves both a failed allocation and a failed
        // parameter copy.
        avcodec_free_context(&ctx);
        qWarning() << "Could not open video codec for stream";
        return AVERROR(EINVAL);
    }
    ctx->pkt_timebase = stream->time_base;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency() may return 0 when the count is unknown, which becomes 1 thread; 16
    // cores give 4.
    ctx->thread_count = std::clamp(cores, 1, 4);
    ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    // FFmpeg takes the entries it recognizes out of options and leaves the rest there; the
    // dictionary stays the caller's to free.
    if (avcodec_open2(ctx, decoder, options) < 0) {
        avcodec_free_context(&ctx);
        qWarning() << "Could not open video codec for stream";
        return AVERROR(EINVAL);
    }
    *context = ctx;
    if (choice) {
        choice->label = label;
        choice->decoderName = QString::fromUtf8(decoder->name);
        choice->hardware = false;
    }
    return 0;
}

} // namespace qav
