/*
 * Extracts single video frames by running ffmpeg and reading one BMP picture from its standard
 * output. requestFrame answers from the cache or starts a process, whose end leads to
 * onExtractionFinished, which decodes, caches and reports the result. A key has at most one
 * tracked process; a request arriving meanwhile waits in the key's entry. A shared timer kills
 * stalled processes. Slots may call back in while a signal is sent, so entry references and
 * iterators are not used after an emit. extractFrame is the blocking way, without cache, entries
 * or timer.
 */
#include "export/cover/CoverPvFrameSource.h"

#include "app/runtime/media/ffmpeg/ChartMediaInput.h"
#include "app/runtime/media/ffmpeg/FfmpegLocation.h"
#include "app/runtime/media/ffmpeg/FfmpegStallWatch.h"
#include "app/runtime/media/ffmpeg/MediaProcess.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace vorlane::cover_export {

namespace {

const QString kFfmpegMissing = u"ffmpeg executable was not found"_s;
const QString kDecodeFailed = u"ffmpeg PV frame decode failed"_s;
constexpr int kStallCheckMs = 250;

// A FIFO or a folder named like the video fails at once instead of blocking ffmpeg.
bool isPvFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

QString pvMissingText(const QString& path) { return u"PV file not found: %1"_s.arg(path); }

// Reads from the highest byte down: bytes 0x80 0x07 give 7 * 256 + 128 = 1920. The cast to quint8
// stops bytes above 0x7f from spreading their sign bit. The caller checks the range, and `bytes`
// may be at most 4.
quint32 littleEndian(const QByteArray& data, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(data.at(at + i));
    return value;
}

// ffmpeg's BMP encoder writes uncompressed 24-bit pictures; those are read here
// row by row, several times faster than the generic reader. Nothing for any
// other kind, which then goes to Qt's reader; a null image for one cut short
// (Qt's reader would hand back rows it never filled).
std::optional<QImage> readRgb24Bitmap(const QByteArray& data)
{
    constexpr qsizetype kHeaders = 54;
    if (data.size() < kHeaders || data.at(0) != 'B' || data.at(1) != 'M')
        return std::nullopt;
    const quint32 offset = littleEndian(data, 10, 4);
    const quint32 infoSize = littleEndian(data, 14, 4);
    const qint32 width = static_cast<qint32>(littleEndian(data, 18, 4));
    const qint32 rawHeight = static_cast<qint32>(littleEndian(data, 22, 4));
    // Accepts one plane, 24 bits per pixel and no compression. The limits on width and height also
    // keep the 64-bit size calculation below from overflowing.
    if (infoSize < 40 || littleEndian(data, 26, 2) != 1 || littleEndian(data, 28, 2) != 24
        || littleEndian(data, 30, 4) != 0 || width <= 0 || width > 65535 || rawHeight == 0
        || rawHeight < -65535 || rawHeight > 65535)
        return std::nullopt;
    const qint64 height = std::abs(static_cast<qint64>(rawHeight));
    // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and takes 16, width 4
    // takes exactly 12.
    const qint64 stride = (static_cast<qint64>(width) * 3 + 3) & ~qint64(3);
    if (offset < kHeaders || static_cast<qint64>(offset) + stride * height > data.size())
        return QImage();
    QImage image(width, static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    const auto* pixels = reinterpret_cast<const uchar*>(data.constData()) + offset;
    for (qint64 y = 0; y < height; ++y) {
        // A positive height means rows stored bottom up: of 4 rows, target row 0 comes from source
        // row 3. A negative height means top down.
        const uchar* source = pixels + (rawHeight > 0 ? height - 1 - y : y) * stride;
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        // BMP stores blue, green, red; the alpha byte is filled with 0xff.
        for (qint32 x = 0; x < width; ++x, source += 3)
            target[x] = 0xff000000u | (quint32(source[2]) << 16) | (quint32(source[1]) << 8) | source[0];
    }
    return image;
}

QString trimmedErrorOutput(QProcess& process)
{
    return QString::fromUtf8(process.readAllStandardError()).trimmed();
}

void startPvProcess(QProcess& process, const QString& program, const QStringList& arguments)
{
    media::prepareMediaProcess(process, media::mediaWorkingFolder(arguments));
    process.start(program, arguments, QIODevice::ReadOnly);
}

} // namespace

CoverPvFrameSource::CoverPvFrameSource(QObject* parent)
    : QObject(parent)
{
    m_stallTimer.setInterval(kStallCheckMs);
    connect(&m_stallTimer, &QTimer::timeout, this, &CoverPvFrameSource::stopStalledExtractions);
}

// QObject deletes child processes only after m_pending is gone, so they are disconnected and
// killed here, while the members still exist.
CoverPvFrameSource::~CoverPvFrameSource() { cancelAll(); }

// Times are rounded to the millisecond, so 1.2341 and 1.2344 seconds share the entry
// "path|1234|edge"; a non-finite time counts as 0. The three-argument arg fills all places in one
// pass, so a "%2" inside the path stays as it is.
QString CoverPvFrameSource::cacheKey(const PvFrameRequest& request)
{
    const double ms = std::isfinite(request.seconds) ? request.seconds * 1000.0 : 0.0;
    return u"%1|%2|%3"_s.arg(
        request.path, QString::number(static_cast<qint64>(std::llround(ms))), QString::number(request.maximumEdge));
}

QStringList CoverPvFrameSource::ffmpegArguments(const QString& path, double seconds, int maximumEdge)
{
    const double at = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    const QString edge = QString::number(std::clamp(maximumEdge, kMinimumEdge, kMaximumEdge));
    // The edge limits the shorter side, pictures are never enlarged, and both sides are cut to
    // even numbers: 1920x1080 with an edge of 540 gives 960x540. The single quotes keep the commas
    // from ending the filter.
    const QString filter = u"scale='2*trunc(iw*min(1,%1/min(iw,ih))/2)':'2*trunc(ih*min(1,%1/min(iw,ih))/2)'"
                           u":flags=bicubic"_s.arg(edge);
    // With -ss before the input, ffmpeg seeks there instead of decoding everything up to that
    // time.
    QStringList arguments{ u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-ss"_s, QString::number(at, 'f', 6) };
    arguments << media::chartMediaInput(QFileInfo(path).absoluteFilePath(), media::ChartMediaKind::Video);
    arguments << u"-frames:v"_s << u"1"_s << u"-an"_s << u"-vf"_s << filter << u"-f"_s << u"image2pipe"_s
              << u"-c:v"_s << u"bmp"_s << u"-"_s;
    return arguments;
}

QImage CoverPvFrameSource::decodeFrameImage(const QByteArray& output)
{
    if (output.isEmpty())
        return {};
    // A null image inside the optional is an answer too, so a bitmap cut short does not go on to
    // Qt's reader.
    if (std::optional<QImage> rows = readRgb24Bitmap(output))
        return *rows;
    QImage image;
    if (!image.loadFromData(output, "BMP"))
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

QProcess* CoverPvFrameSource::runningProcess(const QString& key) const
{
    const auto it = m_pending.constFind(key);
    return it == m_pending.constEnd() ? nullptr : it->process;
}

void CoverPvFrameSource::requestFrame(const QString& key, const QString& path, int maximumEdge, double seconds)
{
    const PvFrameRequest request{ path, seconds, maximumEdge };
    const auto cached = m_cache.constFind(cacheKey(request));
    if (cached != m_cache.constEnd()) {
        // Copied because a slot may change the cache. cancel comes before the signal so that an
        // older extraction for this key cannot report after this frame.
        const QImage image = *cached;
        cancel(key);
        emit frameReady(key, seconds, image);
        return;
    }
    PvPendingExtraction& entry = m_pending[key];
    if (entry.process != nullptr) {
        // Only the newest request waits: with A running, B and then C requested, B is dropped and
        // C starts when A ends.
        entry.queuedRequest = request;
        entry.queued = true;
        return;
    }
    startExtraction(key, request);
}

void CoverPvFrameSource::startExtraction(const QString& key, const PvFrameRequest& request)
{
    // `request` must not refer into the entry, which is reset here.
    PvPendingExtraction& entry = m_pending[key];
    entry.current = request;
    entry.queued = false;
    entry.queuedRequest = {};

    const QString program = media::findFfmpegExecutable();
    if (program.isEmpty()) {
        // The entry stays in the table without a process, so the next request for the key starts
        // afresh.
        emit frameFailed(key, kFfmpegMissing);
        return;
    }
    if (!isPvFile(request.path)) {
        emit frameFailed(key, pvMissingText(request.path));
        return;
    }
    auto* process = new QProcess(this);
    entry.process = process;
    connect(process, &QProcess::finished, this, [this, key, process] { onExtractionFinished(key, process); });
    // QProcess sends no finished signal when the program cannot start, so that error is led to the
    // same handler. A crash does send finished and must not be handled twice.
    connect(process, &QProcess::errorOccurred, this, [this, key, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onExtractionFinished(key, process);
    });
    startPvProcess(*process, program, ffmpegArguments(request.path, request.seconds, request.maximumEdge));
    // A start that failed has already ended the entry (and may have changed the table).
    const auto started = m_pending.find(key);
    if (started != m_pending.end() && started->process == process) {
        started->watch = std::make_shared<media::FfmpegStallWatch>(*process);
        m_stallTimer.start();
    }
}

void CoverPvFrameSource::stopStalledExtractions()
{
    bool running = false;
    for (const PvPendingExtraction& entry : std::as_const(m_pending)) {
        if (entry.process == nullptr || !entry.watch)
            continue;
        running = true;
        // The kill ends in onExtractionFinished, which fails the key.
        if (entry.process->state() != QProcess::NotRunning && entry.watch->stalled())
            entry.process->kill();
    }
    if (!running)
        m_stallTimer.stop();
}

void CoverPvFrameSource::onExtractionFinished(const QString& key, QProcess* process)
{
    // A process the entry no longer holds is only freed; its result is not reported.
    const auto it = m_pending.find(key);
    if (it == m_pending.end() || it->process != process) {
        process->deleteLater();
        return;
    }
    const PvFrameRequest current = it->current;
    const bool succeeded = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0
        && process->error() != QProcess::FailedToStart;
    const QImage image = succeeded ? decodeFrameImage(process->readAllStandardOutput()) : QImage();
    const QString errorText = it->watch && it->watch->hasStalled()
        ? media::ffmpegStalledMessage(it->watch->quietLimitMs())
        : trimmedErrorOutput(*process);
    // Freed before any signal goes out, so a slot that requests the same key starts a new process
    // instead of queuing behind this one.
    it->process = nullptr;
    it->watch.reset();
    disconnect(process, nullptr, this, nullptr);
    // This can run inside a signal of the process itself, so it must not be deleted on the spot.
    process->deleteLater();

    // Cached even when a newer request is queued, in which case this result is not announced.
    if (!image.isNull())
        insertCached(cacheKey(current), image);
    if (it->queued) {
        const PvFrameRequest next = it->queuedRequest;
        startExtraction(key, next);
        return;
    }
    if (image.isNull())
        emit frameFailed(key, errorText.isEmpty() ? kDecodeFailed : errorText);
    else
        emit frameReady(key, current.seconds, image);
}

void CoverPvFrameSource::insertCached(const QString& key, const QImage& image)
{
    // The image inserted first is evicted first; neither a lookup nor replacing an image renews
    // its place.
    if (!m_cache.contains(key)) {
        m_cacheOrder.append(key);
        while (m_cacheOrder.size() > kCacheCapacity)
            m_cache.remove(m_cacheOrder.takeFirst());
    }
    m_cache.insert(key, image);
}

void CoverPvFrameSource::cancel(const QString& key)
{
    const auto it = m_pending.find(key);
    if (it == m_pending.end())
        return;
    QProcess* process = it->process;
    m_pending.erase(it);
    if (process == nullptr)
        return;
    // waitForFinished can emit finished, so the connections are cut first. A cancelled key gets
    // neither frameReady nor frameFailed.
    disconnect(process, nullptr, this, nullptr);
    process->kill();
    process->waitForFinished(kKillWaitMs);
    process->deleteLater();
}

void CoverPvFrameSource::cancelAll()
{
    const QList<QString> keys = m_pending.keys();
    for (const QString& key : keys)
        cancel(key);
}

QImage CoverPvFrameSource::extractFrame(const QString& path, double seconds, int maximumEdge, QString* error)
{
    // On success *error is left as it was, so callers should judge by the returned image.
    const auto fail = [error](const QString& text) {
        if (error != nullptr)
            *error = text;
        return QImage();
    };
    if (!isPvFile(path))
        return fail(pvMissingText(path));
    const QString program = media::findFfmpegExecutable();
    if (program.isEmpty())
        return fail(kFfmpegMissing);
    QProcess process;
    startPvProcess(process, program, ffmpegArguments(path, seconds, maximumEdge));
    // Each wait has the full limit, so the call can block for about twice kBlockingWaitMs, plus
    // the wait after the kill.
    if (!process.waitForStarted(kBlockingWaitMs) || !process.waitForFinished(kBlockingWaitMs)) {
        process.kill();
        process.waitForFinished(kKillWaitMs);
        return fail(u"ffmpeg PV frame decode timed out"_s);
    }
    const QImage image = decodeFrameImage(process.readAllStandardOutput());
    // ffmpeg can exit with 0 and write no picture, for instance when the time lies past the end,
    // so the image is tested too.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || image.isNull())
        return fail(u"ffmpeg PV frame decode failed: %1"_s.arg(trimmedErrorOutput(process)));
    return image;
}

} // namespace vorlane::cover_export
