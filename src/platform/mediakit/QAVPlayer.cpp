/*
 * Plays one local video file. The public methods store what callers must see at once in atomics
 * and queue the rest as commands. The worker takes the commands in order, opens or seeks the media
 * and fills a shared queue with pictures, which the presenter emits when they are due. m_mutex
 * guards what the threads share; m_handOutMutex, taken first where both are needed, keeps an old
 * picture from crossing a seek or stop. Signals are emitted from the engine's two threads, not
 * from the caller's.
 */
#include "platform/mediakit/QAVPlayer.h"
#include "platform/mediakit/QAVChartVideoProbe.h"

#include "platform/mediakit/QAVFrameConverter.h"
#include "platform/mediakit/QAVPreviewDiag.h"
#include "platform/mediakit/QAVVideoDecoderOpen.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <QUrl>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <algorithm>
#include <mutex>
#include <thread>

namespace {

using qav::internal::steadyNowNs;

QString ffmpegErrorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof(buffer));
    return QString::fromUtf8(buffer);
}

// A request from the caller to the worker. The generation is filled in when it is posted and lets
// the worker recognise a seek that a later command has overtaken.
struct Command
{
    enum Kind { Open, Close, Play, Pause, Stop, Seek, Speed };
    Command(Kind k, const QString& t = {}) : kind(k), text(t) {}
    Kind kind;
    QString text;
    qint64 ms = 0;
    quint64 generation = 0;
    bool withDevice = false;
};

// One decoded frame, owned.
struct Decoded
{
    AVFrame* frame = nullptr;
    double pts = 0.0;
    double duration = 0.0;
    Decoded() = default;
    Decoded(const Decoded&) = delete;
    Decoded& operator=(const Decoded&) = delete;
    Decoded(Decoded&& o) noexcept : frame(o.frame), pts(o.pts), duration(o.duration) { o.frame = nullptr; }
    // The swap leaves the old frame with the source object, whose destructor frees it. Assigning
    // an empty Decoded therefore releases the held frame at once.
    Decoded& operator=(Decoded&& o) noexcept
    {
        std::swap(frame, o.frame);
        pts = o.pts;
        duration = o.duration;
        return *this;
    }
    ~Decoded() { av_frame_free(&frame); }
    explicit operator bool() const { return frame != nullptr; }
    // The moment the frame stops being shown: pts 1.0 with a duration of 1/30 s gives 1033333.
    // Rounding to whole microseconds keeps floating-point noise out of the comparison with a seek
    // target.
    qint64 endUs() const { return std::llround((pts + duration) * 1e6); }
};

} // namespace

// Two threads per player. The worker applies the commands, demuxes, decodes and
// converts: while playing it keeps a few converted frames ready ahead of the
// clock. The presenter only waits for each ready frame's time and hands it out,
// so neither decoding (slow key frames included) nor conversion delays a frame
// that is due. Frames carry the epoch they were decoded in; a seek, stop, open or
// close starts a new epoch, and frames of an older one are never handed out.
class QAVPlayerEngine
{
public:
    QAVPlayerEngine(QAVPlayer* q, const QAVPlayer::Clock& clock) : m_q(q), m_clock(clock)
    {
        if (!m_clock.nowNs)
            m_clock.nowNs = steadyNowNs;
        // The threads start in the constructor body, when the members they use, the clock
        // included, are initialised.
        m_thread = std::thread([this] { run(); });
        m_presenter = std::thread([this] { present(); });
    }

    ~QAVPlayerEngine()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_presentWake.notify_all();
        m_presenter.join();
        m_thread.join();
        // Touches worker-only state, so both threads must have been joined first.
        closeMedia();
    }

    void post(Command command)
    {
        {
            std::lock_guard lock(m_mutex);
            // These four replace the position or the media, so each takes a new number. Play,
            // pause and speed keep the current one, and a seek queued before them stays valid.
            if (command.kind == Command::Open || command.kind == Command::Close || command.kind == Command::Stop
                || command.kind == Command::Seek)
                command.generation = ++m_generation;
            else
                command.generation = m_generation;
            m_queue.push_back(std::move(command));
            // The command may change whether or when the waiting frame is due, so the presenter
            // has to leave its timed wait.
            m_presentKick = true;
        }
        m_wake.notify_all();
        m_presentWake.notify_all();
    }

    // The name is read when a source is opened. Media that is already open keeps its decoder, so
    // set the name before the source.
    void setCodec(const QString& name)
    {
        std::lock_guard lock(m_mutex);
        m_codecName = name;
    }

    // A reference whose line runs a little behind the one before it is most often the
    // caller's thread having been held up between reading its clock and handing the pair
    // over; for that one update the earlier line still sets a frame's time, so a stalled
    // caller does not hold a frame back. The presenter looks at its wait again at once.
    void setReference(bool valid, double mediaSecond, qint64 steadyNs)
    {
        {
            std::lock_guard lock(m_mutex);
            m_leadValid = false;
            if (valid && m_refValid) {
                // Example at speed 1: the last pair was (1.0 s, 1000 ms) and the new one is (1.1
                // s, 1110 ms). The old line puts 1.1 s at 1100 ms, so the lag is 10 ms and the old
                // line is kept as the lead. A frame at 1.2 s is then due at 1200 ms instead of
                // 1210 ms. A lag above the ceiling is followed at once, as is a line that runs
                // ahead.
                const qint64 lagNs = steadyNs - lineNsLocked(m_refSecond, m_refNs, mediaSecond);
                if (lagNs > kLagFloorNs && lagNs <= kLagCeilingNs) {
                    m_leadValid = true;
                    m_leadSecond = m_refSecond;
                    m_leadNs = m_refNs;
                }
            }
            m_refValid = valid;
            m_refSecond = mediaSecond;
            m_refNs = steadyNs;
            m_presentKick = true;
        }
        m_presentWake.notify_all();
    }

    // Atomics, because callers read them without m_mutex while both engine threads write them.
    std::atomic<int> state{QAVAbstractPlayer::StoppedState};
    std::atomic<int> status{QAVAbstractPlayer::NoMedia};
    std::atomic<qint64> positionMs{0};
    std::atomic<qint64> durationMs{0};
    std::atomic<double> speed{1.0};

private:
    // A converted frame waiting for its time; without a picture it marks the end of the stream.
    struct Ready
    {
        QAVVideoFrame frame;
        double pts = 0.0;
        bool end = false;
        quint64 epoch = 0;
    };

    // Frames kept ready while playing: a quarter second at 30 frames per second,
    // fewer for pictures so large that this would hold more than 64 MiB.
    static constexpr int MaxReadyFrames = 8;
    static constexpr qint64 MaxReadyBytes = 64ll << 20;

    void run()
    {
        for (;;) {
            std::deque<Command> commands;
            {
                std::lock_guard lock(m_mutex);
                if (m_quit)
                    return;
                // The batch is taken out under the lock but applied without it. Applying may read
                // files and emit signals, and callers must be able to post meanwhile.
                commands.swap(m_queue);
            }
            for (Command& command : commands)
                apply(command);
            if (!m_format) {
                waitForCommand();
                continue;
            }
            // A seek runs after its whole batch, so a play or pause queued behind it is already in
            // force when the landing frame goes out.
            if (m_seekPending) {
                m_seekPending = false;
                doSeek(m_seekTarget);
                continue;
            }
            const int current = state.load();
            // One frame is decoded per turn, so that a new command waits for one frame's work and
            // not for the whole queue to fill.
            if (current == QAVAbstractPlayer::PlayingState && !m_decodeEnded) {
                if (readyHasRoom())
                    decodeAhead();
                else
                    waitForCommandOrRoom();
                continue;
            }
            // Paused with no picture out yet in this epoch, for example when a source is opened
            // and then paused: one frame is emitted so that there is something to see.
            if (current == QAVAbstractPlayer::PausedState && !shownFrame() && !ended()) {
                showNextFrame();
                continue;
            }
            waitForCommand();
        }
    }

    // Two seeks posted in a row get generations 5 and 6. When the first is applied the counter is
    // already 6, so it is skipped and the decoding up to its target is saved. A stop, open or
    // close posted after a seek cancels it the same way.
    bool stale(const Command& command)
    {
        std::lock_guard lock(m_mutex);
        return command.generation < m_generation;
    }

    bool shownFrame()
    {
        std::lock_guard lock(m_mutex);
        return m_shownFrame;
    }

    bool ended()
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }

    void invalidateAnchor()
    {
        std::lock_guard lock(m_mutex);
        m_anchorValid = false;
    }

    // Frames are handed out only between an applied play and the next pause,
    // stop, open, close or end, so none slips out before a stop's rewind.
    void setPresenting(bool on)
    {
        {
            std::lock_guard lock(m_mutex);
            m_presenting = on;
            // Without a pacing reference, frames are timed from the anchor. An anchor kept over a
            // three-second pause would make the next frames three seconds overdue, and they would
            // rush out.
            if (on)
                m_anchorValid = false;
        }
        m_presentWake.notify_all();
    }

    void apply(const Command& command)
    {
        switch (command.kind) {
        case Command::Open:
            setPresenting(false);
            closeMedia();
            openMedia(command.text, command.withDevice);
            break;
        case Command::Close:
            setPresenting(false);
            closeMedia();
            state.store(QAVAbstractPlayer::StoppedState);
            setStatus(QAVAbstractPlayer::NoMedia);
            break;
        case Command::Play:
            if (!m_format)
                break;
            // After a stop or at the end of the media the demuxer is not at the start, so playing
            // goes back there first.
            if (m_rewind || ended())
                rewind();
            setPresenting(true);
            // The caller's play() stored this already, but an open applied in between has set the
            // state back to stopped.
            state.store(QAVAbstractPlayer::PlayingState);
            break;
        case Command::Pause:
            if (!m_format)
                break;
            if (m_rewind)
                rewind();
            setPresenting(false);
            state.store(QAVAbstractPlayer::PausedState);
            break;
        case Command::Stop:
            setPresenting(false);
            newEpoch();
            // The seek to the start is left to the next play or pause. A seek that comes first
            // makes it unnecessary and clears the flag.
            m_rewind = true;
            state.store(QAVAbstractPlayer::StoppedState);
            break;
        case Command::Seek:
            if (!m_format || stale(command))
                break;
            m_seekPending = true;
            m_seekTarget = std::max<qint64>(0, command.ms);
            break;
        case Command::Speed:
            // The new speed must count from now. With an anchor ten seconds old, doubling the
            // speed would put the current frame five seconds in the past.
            invalidateAnchor();
            break;
        }
    }

    // Drops every ready frame and forgets what was shown. Taking the hand-out lock
    // first means a frame the presenter is handing out now is out before this returns.
    void newEpoch()
    {
        std::lock_guard handOut(m_handOutMutex);
        {
            std::lock_guard lock(m_mutex);
            ++m_epoch;
            m_ready.clear();
            m_readyBytes = 0;
            m_shownFrame = false;
            m_ended = false;
        }
        // Worker-only, so it needs no lock. Clearing it lets decoding ahead start again after the
        // end of the stream was reached.
        m_decodeEnded = false;
        m_wake.notify_all();
        m_presentWake.notify_all();
    }

    void setStatus(int value)
    {
        // The exchange makes a repeated value silent: a seek in loaded media sets LoadedMedia
        // again without a signal.
        if (status.exchange(value) != value)
            emit m_q->mediaStatusChanged(static_cast<QAVAbstractPlayer::MediaStatus>(value));
    }

    // Every failed open ends here. The media is released and the state stopped before the signals
    // go out, so a directly connected slot already sees a stopped player with duration 0. The
    // error text comes before the InvalidMedia status.
    void fail(const QString& text)
    {
        closeMedia();
        state.store(QAVAbstractPlayer::StoppedState);
        emit m_q->errorOccurred(QAVAbstractPlayer::ResourceError, text);
        setStatus(QAVAbstractPlayer::InvalidMedia);
    }

    void openMedia(const QString& url, bool withDevice)
    {
        state.store(QAVAbstractPlayer::StoppedState);
        if (withDevice) {
            fail(QStringLiteral("Reading from an I/O device is not supported"));
            return;
        }
        QString path = url;
        if (url.startsWith(QLatin1String("file:")))
            path = QUrl(url).toLocalFile();
        // Only local files, read by the mov/mp4 family's demuxer: no probing of other
        // formats, no playlists, no network protocols.
        const AVInputFormat* mp4 = av_find_input_format("mp4");
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        av_dict_set(&options, "format_whitelist", qav::kChartVideoFormats, 0);
        // The explicit prefix keeps a colon in a file name from being read as a protocol:
        // "a:b.mp4" stays a file.
        const QByteArray target = QByteArrayLiteral("file:") + path.toUtf8();
        int result = avformat_open_input(&m_format, target.constData(), mp4, &options);
        // Opening leaves the entries it did not use in the dictionary, which remains the caller's
        // to free whatever the result.
        av_dict_free(&options);
        if (result < 0) {
            m_format = nullptr;
            fail(ffmpegErrorText(result));
            return;
        }
        result = avformat_find_stream_info(m_format, nullptr);
        if (result < 0) {
            fail(ffmpegErrorText(result));
            return;
        }
        m_streamIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_streamIndex < 0) {
            fail(ffmpegErrorText(m_streamIndex));
            return;
        }
        // Packets of the other streams are dropped in the demuxer, so sound is neither handed over
        // nor decoded.
        for (unsigned i = 0; i < m_format->nb_streams; ++i)
            if (static_cast<int>(i) != m_streamIndex)
                m_format->streams[i]->discard = AVDISCARD_ALL;
        m_stream = m_format->streams[m_streamIndex];
        const AVCodecParameters* par = m_stream->codecpar;
        // Checked before a decoder is opened, so an oversized picture costs no decoder memory.
        if (par->width <= 0 || par->height <= 0 || par->width > QAVPlayer::MaxFrameSide
            || par->height > QAVPlayer::MaxFrameSide) {
            fail(QStringLiteral("Video frame size %1x%2 is not supported").arg(par->width).arg(par->height));
            return;
        }
        QString codecName;
        {
            std::lock_guard lock(m_mutex);
            codecName = m_codecName;
        }
        result = qav::openVideoDecoder(codecName, m_stream, &m_codec, nullptr);
        if (result < 0) {
            fail(ffmpegErrorText(result));
            return;
        }
        const auto* matrix = reinterpret_cast<const int32_t*>(
            av_stream_get_side_data(m_stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
        qav::displayTransform(matrix, &m_rotation, &m_mirrored);
        // Subtracted from each timestamp, so that positions count from 0 even when the stream
        // starts later.
        m_startTs = m_stream->start_time != AV_NOPTS_VALUE ? m_stream->start_time : 0;
        const AVRational rate = m_stream->avg_frame_rate.num > 0 ? m_stream->avg_frame_rate : m_stream->r_frame_rate;
        // Stands in for frames that carry no duration of their own: 30/1 gives 0.0333 s. Without
        // any known rate it is 0.
        m_frameDuration = rate.num > 0 ? av_q2d(av_inv_q(rate)) : 0.0;
        qint64 duration = 0;
        // The container counts in microseconds, so 12345678 becomes 12345 ms. The stream's own
        // duration, in its time base, is the fallback, and 0 remains when neither is known.
        if (m_format->duration > 0)
            duration = m_format->duration / (AV_TIME_BASE / 1000);
        else if (m_stream->duration > 0)
            duration = std::llround(m_stream->duration * av_q2d(m_stream->time_base) * 1000.0);
        durationMs.store(duration);
        positionMs.store(0);
        m_packet = av_packet_alloc();
        // Comes last, so that a slot reacting to LoadedMedia reads the right duration and
        // position.
        setStatus(QAVAbstractPlayer::LoadedMedia);
    }

    // Works on media opened in part as well, because each piece is released only if it exists; the
    // failure paths of openMedia rely on that. Ending the epoch first drops the ready frames and
    // waits for a hand-out in progress.
    void closeMedia()
    {
        newEpoch();
        m_last = Decoded();
        if (m_codec)
            avcodec_free_context(&m_codec);
        if (m_packet)
            av_packet_free(&m_packet);
        if (m_format)
            avformat_close_input(&m_format);
        m_format = nullptr;
        m_stream = nullptr;
        m_streamIndex = -1;
        m_demuxEof = false;
        m_draining = false;
        m_rewind = false;
        m_seekPending = false;
        durationMs.store(0);
        positionMs.store(0);
    }

    // Next decoded frame of the video stream; empty at the end of the stream.
    Decoded decodeNext()
    {
        AVFrame* frame = av_frame_alloc();
        // Asks the decoder for a frame first and feeds it a packet only when it wants more input.
        // One packet may give no frame at all, and later ones several, because frames are
        // reordered.
        for (;;) {
            const int received = avcodec_receive_frame(m_codec, frame);
            if (received == 0) {
                Decoded out;
                out.frame = frame;
                const int64_t ts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp
                                                                                   : frame->pts;
                const double tb = av_q2d(m_stream->time_base);
                // With a time base of 1/15360 and a start of 1024, timestamp 16384 gives 1.0 s. A
                // frame without a timestamp is placed where the one before it ended.
                out.pts = ts != AV_NOPTS_VALUE ? (ts - m_startTs) * tb : m_nextPts;
                out.duration = frame->pkt_duration > 0 ? frame->pkt_duration * tb : m_frameDuration;
                m_nextPts = out.pts + out.duration;
                return out;
            }
            // While draining there is no more input to give, so a decoder that has no frame is
            // finished. Any error other than a request for input ends the stream too.
            if (received != AVERROR(EAGAIN) || m_draining) {
                av_frame_free(&frame);
                return {};
            }
            const int read = av_read_frame(m_format, m_packet);
            if (read < 0) {
                const bool averrorEof = read == AVERROR_EOF;
                const bool atEof = averrorEof || (m_format->pb && avio_feof(m_format->pb));
                qint64 avioError = 0;
                qint64 bytePos = -1;
                if (atEof && m_format->pb) {
                    avioError = m_format->pb->error;
                    // Seeking by 0 from the current place reports the byte position without moving
                    // it.
                    bytePos = avio_seek(m_format->pb, 0, SEEK_CUR);
                }
                m_demuxEof = qav::internal::recordDemuxRead(read, atEof, averrorEof, avioError, bytePos, m_demuxEof);
                // A read failure ends the stream as end of file does: decode what is left.
                avcodec_send_packet(m_codec, nullptr);
                // The null packet has put the decoder in draining mode: it gives out the frames it
                // still holds and accepts no more packets until it is flushed.
                m_draining = true;
                continue;
            }
            m_demuxEof = false;
            if (m_packet->stream_index == m_streamIndex)
                avcodec_send_packet(m_codec, m_packet);
            av_packet_unref(m_packet);
        }
    }

    QAVVideoFrame convert(const Decoded& decoded)
    {
        return QAVVideoFrame(m_converter.convert(decoded.frame, m_rotation, m_mirrored), decoded.pts, decoded.duration);
    }

    // An estimate of 1.5 bytes per pixel, whatever the real format. Adding and subtracting must
    // both use it, or m_readyBytes would drift from the queue's content.
    static qint64 pictureBytes(const QAVVideoFrame& frame)
    {
        const QSize size = frame.size();
        return qint64(size.width()) * size.height() * 3 / 2;
    }

    // m_mutex is held.
    bool readyHasRoomLocked() const
    {
        if (m_ready.empty())
            return true;
        const qint64 each = std::max<qint64>(1, m_readyBytes / qint64(m_ready.size()));
        // For 1920x1080, about 3.1 MB each, 21 frames would fit and the upper limit gives 8. For
        // 3840x2160, about 12.4 MB each, 5 fit. Still larger pictures keep 2, so that one is ready
        // while another is shown.
        return qint64(m_ready.size()) < std::clamp<qint64>(MaxReadyBytes / each, 2, MaxReadyFrames);
    }

    bool readyHasRoom()
    {
        std::lock_guard lock(m_mutex);
        return readyHasRoomLocked();
    }

    // Decodes and converts the next frame into the ready queue; at the end of the
    // stream the end mark follows the last frame.
    void decodeAhead()
    {
        quint64 epoch = 0;
        {
            std::lock_guard lock(m_mutex);
            epoch = m_epoch;
        }
        Decoded next = decodeNext();
        Ready ready;
        ready.epoch = epoch;
        if (next) {
            ready.frame = convert(next);
            ready.pts = next.pts;
        } else {
            ready.end = true;
            // Stops the worker from decoding on and queueing a second end mark. The presenter may
            // still have frames to show before it reaches the first.
            m_decodeEnded = true;
        }
        {
            std::lock_guard lock(m_mutex);
            if (ready.epoch != m_epoch)
                return;
            m_readyBytes += ready.end ? 0 : pictureBytes(ready.frame);
            m_ready.push_back(std::move(ready));
        }
        m_presentWake.notify_all();
    }

    void rewind()
    {
        demuxSeek(0);
        m_rewind = false;
        positionMs.store(0);
    }

    // Moves the demuxer to a key frame at or before the target and leaves the decoder ready for
    // it. Getting from there to the exact frame is up to doSeek. Ending the epoch first makes sure
    // that no frame from the old place is emitted afterwards.
    void demuxSeek(qint64 targetMs)
    {
        newEpoch();
        const double tb = av_q2d(m_stream->time_base);
        // Milliseconds become stream ticks: 1000 ms at 1/15360 is 15360 ticks after the stream's
        // start. Rounding down avoids passing the target.
        const int64_t ts = m_startTs + static_cast<int64_t>(std::floor(targetMs / 1000.0 / tb));
        qav::internal::recordDemuxSeek(m_demuxEof);
        av_seek_frame(m_format, m_streamIndex, ts, AVSEEK_FLAG_BACKWARD);
        // Discards frames decoded from the old place and ends draining; without it a decoder that
        // has reached the end would accept no packets.
        avcodec_flush_buffers(m_codec);
        m_demuxEof = false;
        m_draining = false;
        m_nextPts = 0.0;
        // Leaves EndOfMedia when the media is rewound or sought after it has ended.
        setStatus(QAVAbstractPlayer::LoadedMedia);
    }

    // Lands on the frame that is on screen at the target. At 30 frames per second a seek to 1010
    // ms decodes from the key frame on and skips every frame that ends by then. The frame from
    // 1000 to 1033 ms is the first that does not, so 1000 is reported. Nothing else can be emitted
    // meanwhile, as the queue is empty and the worker is busy here.
    void doSeek(qint64 targetMs)
    {
        demuxSeek(targetMs);
        m_rewind = false;
        const qint64 targetUs = targetMs * 1000;
        Decoded landing;
        for (;;) {
            Decoded next = decodeNext();
            if (!next) {
                // The target lies beyond the last frame, so the last one skipped becomes the
                // landing frame.
                landing = std::move(m_last);
                break;
            }
            if (next.endUs() <= targetUs) {
                qavNotePreviewCatchupSkip();
                m_last = std::move(next);
                continue;
            }
            landing = std::move(next);
            break;
        }
        m_last = Decoded();
        // Nothing could be decoded at all. The seek is still answered, with the requested
        // position, so that a caller waiting for `seeked` is not left hanging.
        if (!landing) {
            emit m_q->seeked(targetMs);
            return;
        }
        const qint64 landed = std::llround(landing.pts * 1000.0);
        positionMs.store(landed);
        emit m_q->seeked(landed);
        emit m_q->videoFrame(convert(landing));
        // Locked only after the signals: a directly connected slot may call the player, and its
        // methods take this mutex.
        std::lock_guard lock(m_mutex);
        m_shownFrame = true;
        m_anchorValid = true;
        m_anchorPts = landing.pts;
        m_anchorNs = m_clock.nowNs();
        // After landing on the last frame the decoder stays drained, so a following
        // play reaches end of media at once.
    }

    // Emits one frame while paused, without waiting for a due time.
    void showNextFrame()
    {
        Ready ready;
        bool fromQueue = false;
        {
            std::lock_guard lock(m_mutex);
            // A pause can arrive after frames were queued and before one was shown. The queue's
            // front is then the next picture; decoding instead would skip what is queued.
            if (!m_ready.empty() && !m_ready.front().end) {
                ready = std::move(m_ready.front());
                m_ready.pop_front();
                m_readyBytes -= pictureBytes(ready.frame);
                fromQueue = true;
            }
            // Set even if no frame can be decoded; otherwise the paused worker would come back
            // here without end.
            m_shownFrame = true;
        }
        if (!fromQueue) {
            Decoded next = decodeNext();
            if (!next)
                return;
            ready.frame = convert(next);
            ready.pts = next.pts;
        }
        positionMs.store(std::llround(ready.pts * 1000.0));
        emit m_q->videoFrame(ready.frame);
    }

    // m_mutex is held. A pause from the caller's thread stops the hand-out at once.
    bool presentingLocked() const { return m_presenting && state.load() == QAVAbstractPlayer::PlayingState; }

    // The steady time of a media second on the line through (second, ns); m_mutex is held.
    qint64 lineNsLocked(double second, qint64 ns, double pts) const
    {
        const double rate = std::max(1e-6, speed.load());
        // From (2.0 s, N) at speed 2, a frame at 2.5 s is due at N + 0.25 s. The lower bound on
        // the rate rules out a division by zero.
        return ns + static_cast<qint64>((pts - second) / rate * 1e9);
    }

    // The steady time a frame is due; m_mutex is held.
    qint64 dueNsLocked(double pts)
    {
        if (m_refValid) {
            const qint64 due = lineNsLocked(m_refSecond, m_refNs, pts);
            // The earlier of the two lines wins, so the lead can bring a frame forward but not
            // delay it.
            return m_leadValid ? std::min(due, lineNsLocked(m_leadSecond, m_leadNs, pts)) : due;
        }
        // With neither reference nor anchor, the frame at hand becomes the anchor and is due now;
        // the following ones are spaced from it.
        if (!m_anchorValid) {
            m_anchorValid = true;
            m_anchorPts = pts;
            m_anchorNs = m_clock.nowNs();
        }
        return lineNsLocked(m_anchorPts, m_anchorNs, pts);
    }

    // The presenter thread: hands out each ready frame of the current epoch at its
    // time while playing; the end mark ends the media.
    void present()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_presentWake.wait(lock, [this] {
                return m_quit || (presentingLocked() && !m_ready.empty());
            });
            if (m_quit)
                return;
            const quint64 epoch = m_ready.front().epoch;
            // The end mark has no time of its own and is acted on as soon as it reaches the front.
            if (m_ready.front().end) {
                lock.unlock();
                finishStream(epoch);
                lock.lock();
                continue;
            }
            // Cleared under the lock before the due time is worked out, so that a change arriving
            // after this point ends the wait below.
            m_presentKick = false;
            const qint64 due = dueNsLocked(m_ready.front().pts);
            if (due > m_clock.nowNs()) {
                // A supplied sleep runs without the lock and is not cut short by kicks, so it must
                // return by itself or the destructor would wait for ever.
                if (m_clock.sleepUntil) {
                    lock.unlock();
                    m_clock.sleepUntil(due);
                    lock.lock();
                } else {
                    const auto until = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(due));
                    m_presentWake.wait_until(lock, until, [this, epoch] {
                        return m_quit || m_presentKick || m_epoch != epoch || !presentingLocked();
                    });
                }
                // Woken early, or the clock reference moved: look again.
                continue;
            }
            // handOut takes m_handOutMutex and then m_mutex, as newEpoch does. Keeping m_mutex
            // here would reverse that order and could deadlock.
            lock.unlock();
            handOut(epoch);
            lock.lock();
        }
    }

    void handOut(quint64 epoch)
    {
        std::lock_guard handOut(m_handOutMutex);
        Ready ready;
        {
            std::lock_guard lock(m_mutex);
            // The lock was released on the way here, so a seek, stop or pause may have come in
            // between; everything is checked again.
            if (m_ready.empty() || m_epoch != epoch || m_ready.front().epoch != epoch || !presentingLocked())
                return;
            ready = std::move(m_ready.front());
            m_ready.pop_front();
            m_readyBytes -= pictureBytes(ready.frame);
            m_shownFrame = true;
        }
        // A place in the queue is free, and the worker may be waiting for it.
        m_wake.notify_all();
        positionMs.store(std::llround(ready.pts * 1000.0));
        // Emitted without m_mutex, so a directly connected slot may call the player.
        // m_handOutMutex is still held, so a slot that takes long holds up the worker's next seek
        // or stop.
        emit m_q->videoFrame(ready.frame);
    }

    void finishStream(quint64 epoch)
    {
        std::lock_guard handOut(m_handOutMutex);
        {
            std::lock_guard lock(m_mutex);
            if (m_ready.empty() || m_epoch != epoch || !m_ready.front().end || !presentingLocked())
                return;
            m_ready.pop_front();
            // Makes the next play start from the beginning.
            m_ended = true;
            m_presenting = false;
        }
        state.store(QAVAbstractPlayer::StoppedState);
        setStatus(QAVAbstractPlayer::EndOfMedia);
    }

    void waitForCommand()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
    }

    void waitForCommandOrRoom()
    {
        std::unique_lock lock(m_mutex);
        // Room counts as a reason to wake only here; in waitForCommand it would keep a worker with
        // nothing to decode awake.
        m_wake.wait(lock, [this] { return m_quit || !m_queue.empty() || readyHasRoomLocked(); });
    }

    // Not owned. The player owns the engine and outlives both threads, which emit its signals.
    QAVPlayer* m_q;
    QAVPlayer::Clock m_clock;
    std::thread m_thread;
    std::thread m_presenter;

    // Guarded by m_mutex.
    std::mutex m_mutex;
    // m_wake is for the worker, m_presentWake for the presenter.
    std::condition_variable m_wake;
    std::condition_variable m_presentWake;
    std::deque<Command> m_queue;
    quint64 m_generation = 0;
    bool m_quit = false;
    bool m_presentKick = false;
    QString m_codecName;
    bool m_refValid = false;
    double m_refSecond = 0.0;
    qint64 m_refNs = 0;
    static constexpr qint64 kLagFloorNs = 1'000'000;
    static constexpr qint64 kLagCeilingNs = 50'000'000;
    bool m_leadValid = false;
    double m_leadSecond = 0.0;
    qint64 m_leadNs = 0;
    std::deque<Ready> m_ready;
    qint64 m_readyBytes = 0;
    quint64 m_epoch = 0;
    bool m_shownFrame = false;
    // Set once the end mark has been presented, while m_decodeEnded is set when the worker queues
    // it.
    bool m_ended = false;
    bool m_presenting = false;
    bool m_anchorValid = false;
    double m_anchorPts = 0.0;
    qint64 m_anchorNs = 0;
    // Held while a frame is handed out, and while an epoch ends.
    std::mutex m_handOutMutex;

    // Worker-only state.
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVStream* m_stream = nullptr;
    int m_streamIndex = -1;
    int64_t m_startTs = 0;
    double m_frameDuration = 0.0;
    double m_nextPts = 0.0;
    int m_rotation = 0;
    bool m_mirrored = false;
    bool m_demuxEof = false;
    bool m_draining = false;
    bool m_decodeEnded = false;
    bool m_rewind = false;
    bool m_seekPending = false;
    qint64 m_seekTarget = 0;
    // Holds the latest skipped frame while a seek decodes forward, and is empty otherwise.
    Decoded m_last;
    qav::FrameConverter m_converter;
};

QAVPlayer::QAVPlayer(QObject* parent) : QAVPlayer(Clock{}, parent) {}

QAVPlayer::QAVPlayer(const Clock& clock, QObject* parent)
    : QAVAbstractPlayer(parent), m_engine(std::make_unique<QAVPlayerEngine>(this, clock))
{
}

// Both threads are joined here, while the object they emit through is still a complete player.
QAVPlayer::~QAVPlayer() { m_engine.reset(); }

void QAVPlayer::setSource(const QString& url, const QSharedPointer<QAVIODevice>& device)
{
    // The source is kept after a failed open too, so trying the same file again takes an empty
    // source in between.
    if (url == m_source && !device)
        return;
    m_source = url;
    if (url.isEmpty()) {
        m_engine->post({Command::Close});
        return;
    }
    Command command{Command::Open, url};
    command.withDevice = !device.isNull();
    m_engine->post(command);
}

QString QAVPlayer::source() const { return m_source; }
void QAVPlayer::setInputVideoCodec(const QString& name) { m_engine->setCodec(name); }

void QAVPlayer::play()
{
    // Stored on the caller's thread, so that state() is right as soon as play() returns. Without a
    // source it stays as it is, and the worker ignores the command.
    if (!m_source.isEmpty())
        m_engine->state.store(PlayingState);
    m_engine->post({Command::Play});
}

void QAVPlayer::pause()
{
    // Also stops the presenter before the command has been applied, because it checks this state
    // ahead of each hand-out.
    if (!m_source.isEmpty())
        m_engine->state.store(PausedState);
    m_engine->post({Command::Pause});
}

void QAVPlayer::stop()
{
    m_engine->state.store(StoppedState);
    m_engine->post({Command::Stop});
}

void QAVPlayer::seek(qint64 ms)
{
    Command command{Command::Seek};
    command.ms = ms;
    m_engine->post(command);
}

void QAVPlayer::setSpeed(double value)
{
    // Written this way round to turn away NaN as well as zero and negative speeds.
    if (!(value > 0.0))
        return;
    m_engine->speed.store(value);
    m_engine->post({Command::Speed});
}

double QAVPlayer::speed() const { return m_engine->speed.load(); }
void QAVPlayer::setPacingReference(double mediaSecond, qint64 steadyNs) { m_engine->setReference(true, mediaSecond, steadyNs); }
void QAVPlayer::clearPacingReference() { m_engine->setReference(false, 0.0, 0); }

QAVAbstractPlayer::State QAVPlayer::state() const { return static_cast<State>(m_engine->state.load()); }
QAVAbstractPlayer::MediaStatus QAVPlayer::mediaStatus() const
{
    return static_cast<MediaStatus>(m_engine->status.load());
}
qint64 QAVPlayer::position() const { return m_engine->positionMs.load(); }
qint64 QAVPlayer::duration() const { return m_engine->durationMs.load(); }
