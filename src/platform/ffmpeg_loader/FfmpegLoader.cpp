/*
 * Defines the FFmpeg functions the program calls as forwarders, so the program runs even where
 * FFmpeg is not installed. The first call of a forwarder goes through functions() to load(), which
 * opens the libraries and fills a table of function pointers; later calls go straight to that
 * table. If a library or a function is missing, the table is withheld as a whole and the
 * forwarders answer with a failure value their callers already handle. LoaderState holds the
 * library names and the outcome, and a library name can be replaced only before loading starts.
 */
#include "platform/ffmpeg_loader/FfmpegLoader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QDebug>

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// The libraries in the order they depend on each other, under the sonames of
// the headers the program is compiled against.
enum Library { AvUtil, SwResample, SwScale, AvCodec, AvFormat, LibraryCount };

// AV_STRINGIFY expands the version macro before quoting it, and the adjacent literals join: avutil
// with major N becomes "libavutil.so.N".
#define VORLANE_SONAME(name, major) "lib" name ".so." AV_STRINGIFY(major)
// Indexed by Library, so the entries must keep the order of the enum.
constexpr std::array<const char*, LibraryCount> kSonames {
    VORLANE_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    VORLANE_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    VORLANE_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    VORLANE_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    VORLANE_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
};
#undef VORLANE_SONAME

// Every FFmpeg function the program calls, with the library that defines it.
#define VORLANE_FFMPEG_FUNCTIONS(X)                                                                                   \
    X(AvUtil, av_channel_layout_copy)                                                                                 \
    X(AvUtil, av_channel_layout_default)                                                                              \
    X(AvUtil, av_channel_layout_uninit)                                                                               \
    X(AvUtil, av_dict_free)                                                                                           \
    X(AvUtil, av_dict_get)                                                                                            \
    X(AvUtil, av_dict_set)                                                                                            \
    X(AvUtil, av_display_matrix_flip)                                                                                 \
    X(AvUtil, av_display_rotation_get)                                                                                \
    X(AvUtil, av_frame_alloc)                                                                                         \
    X(AvUtil, av_frame_free)                                                                                          \
    X(AvUtil, av_frame_unref)                                                                                         \
    X(AvUtil, av_free)                                                                                                \
    X(AvUtil, av_freep)                                                                                               \
    X(AvUtil, av_malloc)                                                                                              \
    X(AvUtil, av_rescale)                                                                                             \
    X(AvUtil, av_rescale_q)                                                                                           \
    X(AvUtil, av_strdup)                                                                                              \
    X(AvUtil, av_strerror)                                                                                            \
    X(SwResample, swr_alloc_set_opts2)                                                                                \
    X(SwResample, swr_convert)                                                                                        \
    X(SwResample, swr_free)                                                                                           \
    X(SwResample, swr_get_out_samples)                                                                                \
    X(SwResample, swr_init)                                                                                           \
    X(SwResample, swr_set_matrix)                                                                                     \
    X(SwScale, sws_freeContext)                                                                                       \
    X(SwScale, sws_getCachedContext)                                                                                  \
    X(SwScale, sws_getCoefficients)                                                                                   \
    X(SwScale, sws_scale)                                                                                             \
    X(SwScale, sws_setColorspaceDetails)                                                                              \
    X(AvCodec, av_packet_alloc)                                                                                       \
    X(AvCodec, av_packet_free)                                                                                        \
    X(AvCodec, av_packet_get_side_data)                                                                               \
    X(AvCodec, av_packet_unref)                                                                                       \
    X(AvCodec, avcodec_alloc_context3)                                                                                \
    X(AvCodec, avcodec_find_decoder)                                                                                  \
    X(AvCodec, avcodec_find_decoder_by_name)                                                                          \
    X(AvCodec, avcodec_flush_buffers)                                                                                 \
    X(AvCodec, avcodec_free_context)                                                                                  \
    X(AvCodec, avcodec_open2)                                                                                         \
    X(AvCodec, avcodec_parameters_to_context)                                                                         \
    X(AvCodec, avcodec_receive_frame)                                                                                 \
    X(AvCodec, avcodec_send_packet)                                                                                   \
    X(AvFormat, av_find_best_stream)                                                                                  \
    X(AvFormat, av_find_input_format)                                                                                 \
    X(AvFormat, av_guess_frame_rate)                                                                                  \
    X(AvFormat, av_guess_sample_aspect_ratio)                                                                         \
    X(AvFormat, av_read_frame)                                                                                        \
    X(AvFormat, av_seek_frame)                                                                                        \
    X(AvFormat, av_stream_get_side_data)                                                                              \
    X(AvFormat, avformat_alloc_context)                                                                               \
    X(AvFormat, avformat_close_input)                                                                                 \
    X(AvFormat, avformat_find_stream_info)                                                                            \
    X(AvFormat, avformat_open_input)                                                                                  \
    X(AvFormat, avio_alloc_context)                                                                                   \
    X(AvFormat, avio_closep)                                                                                          \
    X(AvFormat, avio_context_free)                                                                                    \
    X(AvFormat, avio_feof)                                                                                            \
    X(AvFormat, avio_open2)                                                                                           \
    X(AvFormat, avio_seek)

// The real functions, typed by FFmpeg's own declarations.
struct Functions {
// Expands the list to one pointer per function, null until load() fills it. Taking the type from
// the header's declaration means a changed signature shows up when compiling. A function added to
// the list gets its member and its lookup from there, but its forwarder has to be written by hand.
#define VORLANE_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    VORLANE_FFMPEG_FUNCTIONS(VORLANE_FFMPEG_MEMBER)
#undef VORLANE_FFMPEG_MEMBER
};

// The mutex guards `names` and `started`. `error` is written under it too, but is read without it
// once `attempted` is true.
struct LoaderState {
    std::mutex mutex;
    // What is actually opened: a changeable copy, while kSonames keeps the names that replacements
    // are looked up by.
    std::array<const char*, LibraryCount> names = kSonames;
    // Set when loading begins, whereas `attempted` is set when it has ended, with or without
    // success.
    bool started = false;
    std::string error;
    std::atomic<bool> attempted { false };
};

// A local static is built on first use, so this works even when called while other files' globals
// are still being initialised.
LoaderState& state()
{
    static LoaderState s;
    return s;
}

std::string dlerrorText()
{
    // dlerror() returns null when there is no pending error and clears the error it reports, so it
    // is called once and its result is checked before a string is made of it.
    const char* text = dlerror();
    return text != nullptr ? std::string(text) : std::string("unknown error");
}

// Opens the libraries and looks every function up in them, each through its
// library's own handle: a program that also links FFmpeg and so makes these
// definitions its own gets FFmpeg's functions here, never these.
const Functions* load()
{
    LoaderState& s = state();
    // Held for the whole load. A replacement requested meanwhile waits here, then finds `started`
    // set and is refused, so the names cannot change halfway through.
    const std::lock_guard lock(s.mutex);
    s.started = true;
    std::array<void*, LibraryCount> handles {};
    std::string error;
    // Goes from the base library upwards and stops at the first failure, which leaves the
    // remaining handles null.
    for (int i = 0; i < LibraryCount && error.empty(); ++i) {
        // RTLD_NOW makes unresolved symbols fail here, where the error can be reported, and not at
        // some later call. RTLD_LOCAL keeps the libraries' symbols out of the global scope, where
        // the forwarders have the same names.
        handles[i] = dlopen(s.names[i], RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr)
            error = dlerrorText();
    }
    // Static because the returned pointer is used for the rest of the process. The handles are
    // dropped without dlclose on success for the same reason: closing them could unmap the code
    // these pointers lead to.
    static Functions functions;
    if (error.empty()) {
// Looks up one function by its name as text. The first dlerror() clears any older message so that
// the one read afterwards belongs to this dlsym. After the first failure the remaining lookups are
// skipped, so `error` names the first missing function.
#define VORLANE_FFMPEG_RESOLVE(library, name)                                                                         \
    if (error.empty()) {                                                                                              \
        dlerror();                                                                                                    \
        functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handles[library], #name));                        \
        if (functions.name == nullptr)                                                                                \
            error = dlerrorText();                                                                                    \
    }
        VORLANE_FFMPEG_FUNCTIONS(VORLANE_FFMPEG_RESOLVE)
#undef VORLANE_FFMPEG_RESOLVE
    }
    if (!error.empty()) {
        // Closes in the reverse of the opening order and passes over libraries that were not
        // opened. Pointers already in the table may now lead nowhere, which is why null is
        // returned in place of the table.
        for (int i = LibraryCount - 1; i >= 0; --i)
            if (handles[i] != nullptr)
                dlclose(handles[i]);
        s.error = error;
        qWarning().noquote() << QStringLiteral("FFmpeg could not be loaded, no audio or video file can be read: %1")
                                    .arg(QString::fromStdString(error));
    }
    // The release store comes after `error` is written, so a thread that sees `attempted` true
    // also sees the finished text.
    s.attempted.store(true, std::memory_order_release);
    return error.empty() ? &functions : nullptr;
}

// The real functions once loaded, null when FFmpeg is not available. The first
// call loads, once for all threads.
const Functions* functions()
{
    // The language runs this initialiser once and makes other threads wait for it. A failure is
    // remembered like a success, so there is no second try. Nothing that load() runs may call a
    // forwarder, because that would enter this initialisation again from within itself.
    static const Functions* const loaded = load();
    return loaded;
}

// What every FFmpeg function answers while FFmpeg is missing: "Can not access
// a needed shared library".
constexpr int kUnavailable = AVERROR(ELIBACC);

} // namespace

namespace vorlane::platform {

// Loads now if no FFmpeg call has done so yet; otherwise returns the remembered outcome. The first
// call may therefore take as long as opening all the libraries does.
bool loadFfmpeg() { return functions() != nullptr; }

// Does not start a load. The text is empty before an attempt has ended and after a successful one,
// so an empty answer alone does not prove that FFmpeg is available.
std::string ffmpegLoadError()
{
    LoaderState& s = state();
    // The acquire pairs with the release in load(). `error` is not written again after that, so it
    // can be copied without the mutex.
    if (!s.attempted.load(std::memory_order_acquire))
        return {};
    return s.error;
}

// Also true after a failed load, and still false while a load is running.
bool ffmpegLoadAttempted() { return state().attempted.load(std::memory_order_acquire); }

// Changes which file is opened for one library. It must run before the first FFmpeg call or
// loadFfmpeg(), and returns false once loading has started, for a null argument or for an unknown
// soname.
bool internal::replaceFfmpegLibrary(const char* soname, const char* replacement)
{
    LoaderState& s = state();
    const std::lock_guard lock(s.mutex);
    if (s.started || soname == nullptr || replacement == nullptr)
        return false;
    for (int i = 0; i < LibraryCount; ++i) {
        // Compared with the built-in names and not with `names`, so a library that was already
        // replaced can be replaced again under its usual soname.
        if (std::strcmp(kSonames[i], soname) == 0) {
            // Only the pointer is kept, so the caller's text must stay valid until the load has
            // run.
            s.names[i] = replacement;
            return true;
        }
    }
    return false;
}

} // namespace vorlane::platform

// The forwarders. Being inside extern "C", each definition must match FFmpeg's
// declaration of that name exactly, or the compiler refuses it.
#define VORLANE_FORWARD(name, fallback, ...)                                                                          \
    if (const Functions* f = functions())                                                                             \
        return f->name(__VA_ARGS__);                                                                                  \
    return fallback
// For functions without a result: with FFmpeg missing the call does nothing. The closing semicolon
// comes from the place of use.
#define VORLANE_FORWARD_VOID(name, ...)                                                                               \
    if (const Functions* f = functions())                                                                             \
        f->name(__VA_ARGS__)

extern "C" {

// libavutil
int av_channel_layout_copy(AVChannelLayout* dst, const AVChannelLayout* src)
{
    // The pattern for status functions: kUnavailable is negative like any FFmpeg error, so a
    // caller's usual `< 0` check takes the failure path.
    VORLANE_FORWARD(av_channel_layout_copy, kUnavailable, dst, src);
}
void av_channel_layout_default(AVChannelLayout* ch_layout, int nb_channels)
{
    // With FFmpeg missing the layout keeps what the caller put in it, so it should be initialised
    // beforehand.
    VORLANE_FORWARD_VOID(av_channel_layout_default, ch_layout, nb_channels);
}
void av_channel_layout_uninit(AVChannelLayout* channel_layout)
{
    VORLANE_FORWARD_VOID(av_channel_layout_uninit, channel_layout);
}
void av_dict_free(AVDictionary** m) { VORLANE_FORWARD_VOID(av_dict_free, m); }
AVDictionaryEntry* av_dict_get(const AVDictionary* m, const char* key, const AVDictionaryEntry* prev, int flags)
{
    // Null reads as "no such entry", which also ends a loop that walks the dictionary.
    VORLANE_FORWARD(av_dict_get, nullptr, m, key, prev, flags);
}
int av_dict_set(AVDictionary** pm, const char* key, const char* value, int flags)
{
    // The fallback leaves *pm as it was, so there is no new dictionary to free.
    VORLANE_FORWARD(av_dict_set, kUnavailable, pm, key, value, flags);
}
void av_display_matrix_flip(int32_t matrix[9], int hflip, int vflip)
{
    VORLANE_FORWARD_VOID(av_display_matrix_flip, matrix, hflip, vflip);
}
// An angle of 0.0 means the picture is shown unrotated.
double av_display_rotation_get(const int32_t matrix[9]) { VORLANE_FORWARD(av_display_rotation_get, 0.0, matrix); }
AVFrame* av_frame_alloc(void) { VORLANE_FORWARD(av_frame_alloc, nullptr); }
// Doing nothing is enough without FFmpeg, since av_frame_alloc then gave out no frame. The same
// holds for the other free functions here and their allocators.
void av_frame_free(AVFrame** frame) { VORLANE_FORWARD_VOID(av_frame_free, frame); }
void av_frame_unref(AVFrame* frame) { VORLANE_FORWARD_VOID(av_frame_unref, frame); }
// Memory for this function has to come from FFmpeg's allocator, which hands out none while the
// libraries are missing, so nothing leaks.
void av_free(void* ptr) { VORLANE_FORWARD_VOID(av_free, ptr); }
void av_freep(void* ptr) { VORLANE_FORWARD_VOID(av_freep, ptr); }
// Null looks like running out of memory, a case that callers such as CallbackDemuxer::open already
// check.
void* av_malloc(size_t size) { VORLANE_FORWARD(av_malloc, nullptr, size); }
// Returns 0 when FFmpeg is missing, which cannot be told from a true result of 0.
int64_t av_rescale(int64_t a, int64_t b, int64_t c) { VORLANE_FORWARD(av_rescale, 0, a, b, c); }
int64_t av_rescale_q(int64_t a, AVRational bq, AVRational cq) { VORLANE_FORWARD(av_rescale_q, 0, a, bq, cq); }
char* av_strdup(const char* s) { VORLANE_FORWARD(av_strdup, nullptr, s); }
int av_strerror(int errnum, char* errbuf, size_t errbuf_size)
{
    // Written out without the macro because the fallback has to fill the caller's buffer as well
    // as return a value.
    if (const Functions* f = functions())
        return f->av_strerror(errnum, errbuf, errbuf_size);
    // snprintf cuts the text to the buffer and terminates it; a size of 0 leaves no room even for
    // the terminator and is skipped.
    if (errbuf != nullptr && errbuf_size > 0)
        std::snprintf(errbuf, errbuf_size, "%s", "FFmpeg could not be loaded");
    // Zero tells the caller that a description was found, so the text above is used.
    return 0;
}

// libswresample
int swr_alloc_set_opts2(struct SwrContext** ps, AVChannelLayout* out_ch_layout, enum AVSampleFormat out_sample_fmt,
    int out_sample_rate, AVChannelLayout* in_ch_layout, enum AVSampleFormat in_sample_fmt, int in_sample_rate,
    int log_offset, void* log_ctx)
{
    // The fallback does not write *ps. The caller's pointer must start as null, as it does in
    // PcmCollector::open, or a later check would take it for a context.
    VORLANE_FORWARD(swr_alloc_set_opts2, kUnavailable, ps, out_ch_layout, out_sample_fmt, out_sample_rate,
        in_ch_layout, in_sample_fmt, in_sample_rate, log_offset, log_ctx);
}
int swr_convert(struct SwrContext* s, uint8_t** out, int out_count, const uint8_t** in, int in_count)
{
    VORLANE_FORWARD(swr_convert, kUnavailable, s, out, out_count, in, in_count);
}
void swr_free(struct SwrContext** s) { VORLANE_FORWARD_VOID(swr_free, s); }
int swr_get_out_samples(struct SwrContext* s, int in_samples)
{
    // A negative capacity makes PcmCollector::append return false before it resizes anything.
    VORLANE_FORWARD(swr_get_out_samples, kUnavailable, s, in_samples);
}
int swr_init(struct SwrContext* s) { VORLANE_FORWARD(swr_init, kUnavailable, s); }
int swr_set_matrix(struct SwrContext* s, const double* matrix, int stride)
{
    // The matrix is passed on as it is; `stride` is the distance in doubles between two output
    // rows.
    VORLANE_FORWARD(swr_set_matrix, kUnavailable, s, matrix, stride);
}

// libswscale
void sws_freeContext(struct SwsContext* swsContext) { VORLANE_FORWARD_VOID(sws_freeContext, swsContext); }
struct SwsContext* sws_getCachedContext(struct SwsContext* context, int srcW, int srcH, enum AVPixelFormat srcFormat,
    int dstW, int dstH, enum AVPixelFormat dstFormat, int flags, SwsFilter* srcFilter, SwsFilter* dstFilter,
    const double* param)
{
    // FFmpeg may reuse or free the `context` passed in, so callers must go on with the returned
    // pointer only. The fallback frees nothing, as no context can exist without FFmpeg.
    VORLANE_FORWARD(sws_getCachedContext, nullptr, context, srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags,
        srcFilter, dstFilter, param);
}
const int* sws_getCoefficients(int colorspace)
{
    // A table that is never null, as FFmpeg's own answer is.
    static const int kNoCoefficients[4] = {};
    // The table is static, so the returned pointer stays valid after the call.
    VORLANE_FORWARD(sws_getCoefficients, kNoCoefficients, colorspace);
}
int sws_scale(struct SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[], int srcSliceY,
    int srcSliceH, uint8_t* const dst[], const int dstStride[])
{
    // FFmpeg returns the height of the output slice; the negative fallback cannot be mistaken for
    // one.
    VORLANE_FORWARD(sws_scale, kUnavailable, c, srcSlice, srcStride, srcSliceY, srcSliceH, dst, dstStride);
}
int sws_setColorspaceDetails(struct SwsContext* c, const int inv_table[4], int srcRange, const int table[4],
    int dstRange, int brightness, int contrast, int saturation)
{
    // A negative result means that the colour settings were not applied.
    VORLANE_FORWARD(sws_setColorspaceDetails, kUnavailable, c, inv_table, srcRange, table, dstRange, brightness,
        contrast, saturation);
}

// libavcodec
AVPacket* av_packet_alloc(void) { VORLANE_FORWARD(av_packet_alloc, nullptr); }
void av_packet_free(AVPacket** pkt) { VORLANE_FORWARD_VOID(av_packet_free, pkt); }
uint8_t* av_packet_get_side_data(const AVPacket* pkt, enum AVPacketSideDataType type, size_t* size)
{
    // The fallback leaves *size unwritten, so callers have to look at the pointer first or set the
    // size beforehand, as scanLength does with both.
    VORLANE_FORWARD(av_packet_get_side_data, nullptr, pkt, type, size);
}
void av_packet_unref(AVPacket* pkt) { VORLANE_FORWARD_VOID(av_packet_unref, pkt); }
AVCodecContext* avcodec_alloc_context3(const AVCodec* codec)
{
    // Null here is what an allocation failure gives, so decodeWholeFile's check of the context
    // covers both.
    VORLANE_FORWARD(avcodec_alloc_context3, nullptr, codec);
}
// The same answer as for a codec this FFmpeg was built without, which is why hasDecoderFor needs
// no check of its own for a missing library.
const AVCodec* avcodec_find_decoder(enum AVCodecID id) { VORLANE_FORWARD(avcodec_find_decoder, nullptr, id); }
const AVCodec* avcodec_find_decoder_by_name(const char* name)
{
    // Null as for an unknown name, so a caller can go on to its next choice.
    VORLANE_FORWARD(avcodec_find_decoder_by_name, nullptr, name);
}
void avcodec_flush_buffers(AVCodecContext* avctx) { VORLANE_FORWARD_VOID(avcodec_flush_buffers, avctx); }
void avcodec_free_context(AVCodecContext** avctx) { VORLANE_FORWARD_VOID(avcodec_free_context, avctx); }
int avcodec_open2(AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options)
{
    // FFmpeg may replace the dictionary behind `options` with the entries it did not use; the
    // fallback leaves it to the caller unchanged.
    VORLANE_FORWARD(avcodec_open2, kUnavailable, avctx, codec, options);
}
int avcodec_parameters_to_context(AVCodecContext* codec, const AVCodecParameters* par)
{
    VORLANE_FORWARD(avcodec_parameters_to_context, kUnavailable, codec, par);
}
int avcodec_receive_frame(AVCodecContext* avctx, AVFrame* frame)
{
    // Neither EAGAIN nor end of file, but negative, so a receive loop that stops on any error,
    // like drainDecoder, also ends here.
    VORLANE_FORWARD(avcodec_receive_frame, kUnavailable, avctx, frame);
}
int avcodec_send_packet(AVCodecContext* avctx, const AVPacket* avpkt)
{
    // A null packet is passed on unchanged; it has a meaning of its own, the start of draining.
    VORLANE_FORWARD(avcodec_send_packet, kUnavailable, avctx, avpkt);
}

// libavformat
int av_find_best_stream(AVFormatContext* ic, enum AVMediaType type, int wanted_stream_nb, int related_stream,
    const AVCodec** decoder_ret, int flags)
{
    // A negative index means no stream. *decoder_ret is not written, so the caller's pointer must
    // be initialised; MemoryInput starts it as null.
    VORLANE_FORWARD(av_find_best_stream, kUnavailable, ic, type, wanted_stream_nb, related_stream, decoder_ret, flags);
}
const AVInputFormat* av_find_input_format(const char* short_name)
{
    VORLANE_FORWARD(av_find_input_format, nullptr, short_name);
}
AVRational av_guess_frame_rate(AVFormatContext* ctx, AVStream* stream, AVFrame* frame)
{
    // The parentheses keep the comma inside the braces from splitting the macro's arguments. 0/1
    // stands for an unknown rate, and its denominator of 1 lets av_q2d give 0.0 without dividing
    // by zero.
    VORLANE_FORWARD(av_guess_frame_rate, (AVRational { 0, 1 }), ctx, stream, frame);
}
AVRational av_guess_sample_aspect_ratio(AVFormatContext* format, AVStream* stream, AVFrame* frame)
{
    // 0/1 is FFmpeg's value for an unknown aspect ratio, and is in parentheses for the same reason
    // as above.
    VORLANE_FORWARD(av_guess_sample_aspect_ratio, (AVRational { 0, 1 }), format, stream, frame);
}
// Any negative status ends a read loop, so one that is run without FFmpeg stops at its first step.
int av_read_frame(AVFormatContext* s, AVPacket* pkt) { VORLANE_FORWARD(av_read_frame, kUnavailable, s, pkt); }
int av_seek_frame(AVFormatContext* s, int stream_index, int64_t timestamp, int flags)
{
    VORLANE_FORWARD(av_seek_frame, kUnavailable, s, stream_index, timestamp, flags);
}
uint8_t* av_stream_get_side_data(const AVStream* stream, enum AVPacketSideDataType type, size_t* size)
{
    // As with the packet's side data, *size is left unwritten when the fallback answers.
    VORLANE_FORWARD(av_stream_get_side_data, nullptr, stream, type, size);
}
AVFormatContext* avformat_alloc_context(void) { VORLANE_FORWARD(avformat_alloc_context, nullptr); }
// FFmpeg frees the context and nulls the caller's pointer. Without FFmpeg that pointer is already
// null, as none could be opened.
void avformat_close_input(AVFormatContext** s) { VORLANE_FORWARD_VOID(avformat_close_input, s); }
int avformat_find_stream_info(AVFormatContext* ic, AVDictionary** options)
{
    VORLANE_FORWARD(avformat_find_stream_info, kUnavailable, ic, options);
}
int avformat_open_input(AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options)
{
    // FFmpeg frees a context the caller allocated when the open fails; with
    // FFmpeg missing no context can exist, so the pointer is only cleared.
    if (const Functions* f = functions())
        return f->avformat_open_input(ps, url, fmt, options);
    // Keeps the rule that a failed open leaves a null pointer, so callers need no cleanup of their
    // own.
    if (ps != nullptr)
        *ps = nullptr;
    return kUnavailable;
}
AVIOContext* avio_alloc_context(unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
    int (*read_packet)(void* opaque, uint8_t* buf, int buf_size),
    int (*write_packet)(void* opaque, uint8_t* buf, int buf_size),
    int64_t (*seek)(void* opaque, int64_t offset, int whence))
{
    // On null the buffer still belongs to the caller, who must free it, as CallbackDemuxer::open
    // does.
    VORLANE_FORWARD(avio_alloc_context, nullptr, buffer, buffer_size, write_flag, opaque, read_packet, write_packet,
        seek);
}
int avio_closep(AVIOContext** s) { VORLANE_FORWARD(avio_closep, kUnavailable, s); }
// Frees the context but not its buffer, which the owner has to release first.
void avio_context_free(AVIOContext** s) { VORLANE_FORWARD_VOID(avio_context_free, s); }
// At the end: a reader stops.
int avio_feof(AVIOContext* s) { VORLANE_FORWARD(avio_feof, 1, s); }
int avio_open2(AVIOContext** s, const char* url, int flags, const AVIOInterruptCB* int_cb, AVDictionary** options)
{
    // The fallback does not write *s, so the caller's pointer should start as null.
    VORLANE_FORWARD(avio_open2, kUnavailable, s, url, flags, int_cb, options);
}
// The int error widens to int64_t and stays negative, so it cannot pass for a position in the
// file.
int64_t avio_seek(AVIOContext* s, int64_t offset, int whence) { VORLANE_FORWARD(avio_seek, kUnavailable, s, offset, whence); }

} // extern "C"
