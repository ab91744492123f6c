// The OpenGL session's asynchronous readback: two pixel-pack buffers with
// fences, and a conversion thread with one job slot.
#include "export/video_export/render/PreviewQuickExportSession.h"

#include "common/Logging.h"

#include <QElapsedTimer>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <cstring>

namespace vorlane::video_export {

namespace {

// Two seconds, in the nanoseconds glClientWaitSync takes.
constexpr GLuint64 kFenceTimeoutNs = 2000000000;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Formats a GL code for the log; 1282 becomes 0x502.
QString hexText(quint64 value)
{
    return QStringLiteral("0x%1").arg(value, 0, 16);
}

} // namespace

// Makes no GL call, so it works without a context. A pending index of -1 means that no drawn frame
// is waiting to be mapped.
void PreviewQuickExportSession::forgetPixelPackBuffers()
{
    m_pboNames = {};
    m_pboFences = {};
    m_pboSize = QSize();
    m_pboBytes = 0;
    m_writeIndex = 0;
    m_pendingIndex = -1;
}

void PreviewQuickExportSession::releasePixelPackBuffers()
{
    // Names belong to one context, so they are deleted only when this session's own context is
    // current; in another context the same numbers could be someone else's buffers. Otherwise they
    // are just forgotten.
    QOpenGLExtraFunctions* extra
        = m_gl.context() != nullptr && QOpenGLContext::currentContext() == m_gl.context() ? m_gl.context()->extraFunctions() : nullptr;
    if (extra != nullptr) {
        for (GLsync& fence : m_pboFences) {
            if (fence != nullptr)
                extra->glDeleteSync(fence);
        }
        // glDeleteBuffers ignores zero names, so a half-failed allocation can be passed as it is.
        if (m_pboNames[0] != 0 || m_pboNames[1] != 0)
            extra->glDeleteBuffers(2, m_pboNames.data());
    }
    forgetPixelPackBuffers();
}

// Keeps the two buffers while the size is unchanged and otherwise replaces both. Replacing them
// also discards a frame that is drawn but not yet mapped, so drain before changing the frame size.
// The context must be current.
bool PreviewQuickExportSession::ensurePixelPackBuffers(QSize size, QString* error)
{
    // Computed in 64 bits at four bytes per pixel; 3840x2160 gives 33177600 bytes for each buffer.
    const qint64 bytes = qint64(std::max(1, size.height())) * std::max(1, size.width()) * 4;
    if (m_pboNames[0] != 0 && m_pboNames[1] != 0 && m_pboSize == size && m_pboBytes == bytes)
        return true;
    if (!probePboCapability(error))
        return false;
    QOpenGLExtraFunctions* extra = m_gl.context()->extraFunctions();
    if (extra == nullptr) {
        setError(error, QStringLiteral("OpenGL extra functions are unavailable for PBO readback"));
        return false;
    }
    releasePixelPackBuffers();
    extra->glGenBuffers(2, m_pboNames.data());
    if (m_pboNames[0] == 0 || m_pboNames[1] == 0) {
        releasePixelPackBuffers();
        setError(error, QStringLiteral("failed to allocate pixel pack buffers"));
        return false;
    }
    for (const GLuint name : m_pboNames) {
        extra->glBindBuffer(GL_PIXEL_PACK_BUFFER, name);
        // The null pointer reserves storage without uploading anything; glReadPixels fills it
        // later.
        extra->glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(bytes), nullptr, GL_STREAM_READ);
    }
    // While a pack buffer stays bound, glReadPixels treats its pointer as an offset into that
    // buffer, which would break reads into ordinary memory.
    extra->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    m_pboSize = size;
    m_pboBytes = bytes;
    m_writeIndex = 0;
    m_pendingIndex = -1;
    return true;
}

// Waits for the one outstanding conversion and takes its image. With no job in flight it returns
// true and leaves the frame null, which the caller reports as not ready.
bool PreviewQuickExportSession::collectConversion(QImage* frame, QString* error)
{
    std::unique_lock lock(m_jobLock);
    if (!m_jobInFlight)
        return true;
    m_resultCondition.wait(lock, [this] { return m_resultReady; });
    // Both flags are cleared before the outcome is looked at, so a failed conversion is reported
    // once and the next step doesn't wait for it again.
    m_resultReady = false;
    m_jobInFlight = false;
    if (!m_resultOk) {
        setError(error, m_resultError);
        return false;
    }
    *frame = std::move(m_resultImage);
    m_resultImage = QImage();
    return true;
}

// A frame passes through three stages, one per step. Step 1 draws A into buffer 0; step 2 draws B
// into buffer 1 and hands A to the thread; step 3 collects A, draws C into buffer 0 and hands over
// B. The first two steps therefore succeed with ready false.
bool PreviewQuickExportSession::renderWithPboReadback(QImage* image, bool* ready, bool drainOnly, QString* error)
{
    if (image)
        *image = QImage();
    if (ready)
        *ready = false;
    m_timings = {};
    if (!makeContextCurrent(error))
        return false;
    if (!ensureFramebuffer(error) || !ensurePixelPackBuffers(m_gl.framebuffer()->size(), error)) {
        doneCurrent();
        return false;
    }
    const QSize size = m_gl.framebuffer()->size();
    QElapsedTimer timer;
    timer.start();

    QImage frame;
    // This must come before any mapping: the thread reads m_pboStagingBytes and there is a single
    // job slot, so both have to be free before the next frame is copied in.
    if (!collectConversion(&frame, error)) {
        doneCurrent();
        return false;
    }
    // readbackNs covers the whole step from the start of the wait, including the draw when there
    // is one. The image and ready are set only if a conversion was collected.
    const auto finish = [&] {
        m_timings.readbackNs = timer.nsecsElapsed();
        if (!frame.isNull()) {
            if (image)
                *image = frame;
            if (ready)
                *ready = true;
        }
        doneCurrent();
        return true;
    };

    // After drawing A, B and C, the first drain returns B and hands over C, the second returns C,
    // and a third reports nothing ready. Callers repeat the drain until ready stays false.
    if (drainOnly) {
        if (m_pendingIndex >= 0) {
            if (!mapPixelPackBuffer(m_pendingIndex, size, error)) {
                doneCurrent();
                return false;
            }
            // Cleared only after a successful mapping, so after a failure the frame is still
            // marked as pending.
            m_pendingIndex = -1;
        }
        return finish();
    }

    if (!renderFrame(error)) {
        doneCurrent();
        return false;
    }
    QOpenGLFunctions* functions = m_gl.context()->functions();
    QOpenGLExtraFunctions* extra = m_gl.context()->extraFunctions();
    if (functions == nullptr || extra == nullptr) {
        m_gl.framebuffer()->release();
        doneCurrent();
        setError(error, QStringLiteral("OpenGL functions are unavailable for PBO readback"));
        return false;
    }
    // Rows have to be packed without padding because the stride is taken as width times four. An
    // alignment of 8 would pad a 3 pixel row from 12 to 16 bytes. The old value is put back since
    // Qt Quick draws in the same context.
    GLint alignment = 4;
    functions->glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    functions->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const int index = m_writeIndex;
    extra->glBindBuffer(GL_PIXEL_PACK_BUFFER, m_pboNames[std::size_t(index)]);
    // With a pack buffer bound, the null pointer means offset 0 in it, and the copy is queued on
    // the GPU rather than finished here.
    functions->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    extra->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    functions->glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    m_gl.framebuffer()->release();
    // A fence is still here if an earlier step drew into this buffer and then failed before moving
    // on to the other one.
    if (m_pboFences[std::size_t(index)] != nullptr)
        extra->glDeleteSync(m_pboFences[std::size_t(index)]);
    // Signals once the queued copy into this buffer is complete; mapPixelPackBuffer waits on it.
    m_pboFences[std::size_t(index)] = extra->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);

    // The previous frame is mapped only after the new draw is queued, so the GPU has work while
    // this thread waits and copies. The pending buffer is never the one just written.
    if (m_pendingIndex >= 0 && !mapPixelPackBuffer(m_pendingIndex, size, error)) {
        doneCurrent();
        return false;
    }
    // The indices alternate 0, 1, 0, 1 and advance only when the whole step worked.
    m_writeIndex = (index + 1) % 2;
    m_pendingIndex = index;
    return finish();
}

// Copies one finished buffer into m_pboStagingBytes and queues its conversion. The copy lets the
// buffer be unmapped right away and keeps the thread away from OpenGL. The context must be current
// and the previous conversion already collected.
bool PreviewQuickExportSession::mapPixelPackBuffer(int index, QSize size, QString* error)
{
    if (index < 0 || index > 1 || m_pboNames[std::size_t(index)] == 0) {
        setError(error, QStringLiteral("invalid Quick export readback PBO index"));
        return false;
    }
    QOpenGLExtraFunctions* extra = m_gl.context()->extraFunctions();
    if (extra == nullptr) {
        setError(error, QStringLiteral("OpenGL extra functions are unavailable while mapping PBO"));
        return false;
    }
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
    // The staging buffer only grows, so later frames of the same or a smaller size don't allocate.
    if (m_pboStagingBytes.size() < bytes)
        m_pboStagingBytes.resize(bytes);
    if (m_pboStagingBytes.size() < bytes) {
        setError(error, QStringLiteral("failed to allocate Quick export PBO staging buffer"));
        return false;
    }
    extra->glBindBuffer(GL_PIXEL_PACK_BUFFER, m_pboNames[std::size_t(index)]);
    if (GLsync fence = m_pboFences[std::size_t(index)]) {
        // The flush bit pushes queued commands to the GPU; without it the wait could be for a
        // fence that was never submitted.
        const GLenum result = extra->glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceTimeoutNs);
        // A failed wait is logged but doesn't end the step, because the mapping below is a
        // synchronized one and waits for the copy itself.
        if (result == GL_TIMEOUT_EXPIRED || result == GL_WAIT_FAILED) {
            logging::writeLogLine(logging::LogChannel::Export, QStringLiteral("pbo_fence_wait_failed"),
                QStringLiteral("pboIndex=%1 result=0x%2 timeoutNs=%3")
                    .arg(index)
                    .arg(result, 0, 16)
                    .arg(quint64(kFenceTimeoutNs)));
        }
        extra->glDeleteSync(fence);
        m_pboFences[std::size_t(index)] = nullptr;
    }
    const void* mapped = extra->glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(m_pboBytes), GL_MAP_READ_BIT);
    if (mapped == nullptr) {
        extra->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        setError(error, QStringLiteral("failed to map Quick export readback PBO"));
        return false;
    }
    std::memcpy(m_pboStagingBytes.data(), mapped, std::size_t(bytes));
    const GLboolean unmapped = extra->glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    extra->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // glUnmapBuffer returns false when the buffer contents were lost while mapped, so the bytes
    // just copied can't be used.
    if (unmapped != GL_TRUE) {
        setError(error, QStringLiteral("failed to unmap Quick export readback PBO"));
        return false;
    }

    // The thread starts with the first mapped frame, and again after stopConversionWorker. No
    // other thread exists at this point, so the flags are reset without the lock.
    if (!m_worker.joinable()) {
        m_stop = false;
        m_jobAvailable = m_resultReady = m_jobInFlight = m_resultOk = false;
        m_resultError.clear();
        m_resultImage = QImage();
        m_worker = std::thread([this] { runConversionWorker(); });
    }
    {
        const std::lock_guard lock(m_jobLock);
        m_jobSource = reinterpret_cast<const uchar*>(m_pboStagingBytes.constData());
        m_jobStride = qint64(size.width()) * 4;
        m_jobSize = size;
        m_resultImage = QImage();
        m_resultOk = false;
        m_resultError.clear();
        m_jobAvailable = true;
        m_resultReady = false;
        // Stays set until collectConversion takes the result, whereas m_resultReady only says that
        // the thread has finished.
        m_jobInFlight = true;
    }
    m_jobCondition.notify_one();
    return true;
}

// Takes one job at a time and publishes its image, outcome and error text together under the lock.
// The lock is released during the conversion, so the owning thread can go on drawing.
void PreviewQuickExportSession::runConversionWorker()
{
    std::unique_lock lock(m_jobLock);
    for (;;) {
        m_jobCondition.wait(lock, [this] { return m_jobAvailable || m_stop.load(); });
        // Stopping wins over a job that is waiting but hasn't been started.
        if (m_stop.load())
            return;
        // Copied while the lock is held, since the slot isn't read again once it is released. The
        // bytes behind the pointer stay unchanged until the result has been collected.
        const uchar* source = m_jobSource;
        const qint64 stride = m_jobStride;
        const QSize size = m_jobSize;
        m_jobAvailable = false;
        lock.unlock();
        QImage image;
        QString error;
        const bool ok = m_conversion ? m_conversion(source, stride, size, &image, &error)
                                     : convertReadbackToImage(source, stride, size, &image, &error);
        lock.lock();
        m_resultImage = std::move(image);
        m_resultOk = ok;
        m_resultError = error;
        m_resultReady = true;
        // Unlocked before notifying so that the woken thread doesn't block on the lock straight
        // away.
        lock.unlock();
        m_resultCondition.notify_one();
        lock.lock();
    }
}

// Returns once the thread has ended; a conversion already running is finished first and its image
// dropped. Does nothing if no thread was started.
void PreviewQuickExportSession::stopConversionWorker()
{
    if (!m_worker.joinable())
        return;
    {
        const std::lock_guard lock(m_jobLock);
        // Set under the lock so that the thread can't check its condition, miss the change and
        // then sleep through the notification.
        m_stop = true;
    }
    m_jobCondition.notify_all();
    m_worker.join();
    m_jobAvailable = m_resultReady = m_jobInFlight = false;
    m_resultImage = QImage();
}

// Every first-time outcome of the probe ends here: it is remembered, logged and returned. An empty
// reason means the buffers can be used.
bool PreviewQuickExportSession::recordPboProbe(const QString& detail, const QString& reason, QString* error)
{
    m_probed = true;
    m_probeResult = reason.isEmpty();
    m_probeReason = reason;
    logging::writeLogLine(logging::LogChannel::Export, QStringLiteral("pbo_capability_probe"), detail);
    if (!m_probeResult)
        setError(error, reason);
    return m_probeResult;
}

// Checks the context's version, extensions and entry point, then tries a small buffer for real.
// The answer, with its reason on failure, is kept until resetState, so later calls cost nothing.
bool PreviewQuickExportSession::probePboCapability(QString* error)
{
    if (m_probed) {
        if (!m_probeResult)
            setError(error, m_probeReason);
        return m_probeResult;
    }
    if (error)
        error->clear();
    // Has the same fields as the full log line below, for failures that occur before the context
    // can be queried.
    const QString unknown = QStringLiteral(
        "version=unknown extra=0 pixelPack=0 mapRange=0 mapProc=0 extPbo=0 extMapRange=0 smoke=skipped result=disable "
        "reason=%1");
    if (m_gl.context() == nullptr || m_gl.surface() == nullptr) {
        return recordPboProbe(unknown.arg(QStringLiteral("context_unavailable")),
            QStringLiteral("Quick export OpenGL context is unavailable"), error);
    }
    // ensurePixelPackBuffers calls this with the context current and goes on using it, so the
    // context is released at the end only if it was made current here.
    const bool wasCurrent = QOpenGLContext::currentContext() == m_gl.context();
    if (!wasCurrent && (!contextUsable() || !m_gl.context()->makeCurrent(m_gl.surface()))) {
        return recordPboProbe(unknown.arg(QStringLiteral("makeCurrent_failed")),
            QStringLiteral("failed to make Quick export context current for PBO detection"), error);
    }

    const QSurfaceFormat format = m_gl.context()->format();
    // Pixel-pack buffers and glMapBufferRange are both part of OpenGL 3.0; older contexts need the
    // two extensions.
    const bool gl3 = format.version() >= qMakePair(3, 0);
    const bool extPbo = m_gl.context()->hasExtension(QByteArrayLiteral("GL_ARB_pixel_buffer_object"));
    const bool extMapRange = m_gl.context()->hasExtension(QByteArrayLiteral("GL_ARB_map_buffer_range"));
    const bool pixelPack = gl3 || extPbo;
    const bool mapRange = gl3 || extMapRange;
    const bool mapProc = m_gl.context()->getProcAddress("glMapBufferRange") != nullptr
        || m_gl.context()->getProcAddress("glMapBufferRangeARB") != nullptr;
    QOpenGLFunctions* functions = m_gl.context()->functions();
    QOpenGLExtraFunctions* extra = m_gl.context()->extraFunctions();
    QString smoke = QStringLiteral("skipped");
    QString reason;
    if (functions == nullptr)
        reason = QStringLiteral("Quick export OpenGL functions are unavailable for PBO detection");
    else if (extra == nullptr)
        reason = QStringLiteral("OpenGL extra functions are unavailable for PBO readback");
    else if (!pixelPack)
        reason = QStringLiteral("OpenGL context does not expose pixel pack buffer support");
    else if (!mapRange)
        reason = QStringLiteral("OpenGL context does not expose map buffer range support required for PBO readback");
    else if (!mapProc)
        reason = QStringLiteral("OpenGL context does not expose a glMapBufferRange entry point for PBO readback");

    if (reason.isEmpty()) {
        // Older errors are cleared first, so that an error read below belongs to the probe's own
        // calls.
        while (functions->glGetError() != GL_NO_ERROR) { }
        GLint previous = 0;
        // The current binding is remembered and restored after the trial, leaving the context's
        // state as the caller had it.
        functions->glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &previous);
        GLuint buffer = 0;
        extra->glGenBuffers(1, &buffer);
        if (buffer == 0) {
            reason = QStringLiteral("failed to allocate smoke probe pixel pack buffer");
            smoke = QStringLiteral("glGenBuffers=0");
        } else {
            extra->glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
            extra->glBufferData(GL_PIXEL_PACK_BUFFER, 16, nullptr, GL_STREAM_READ);
            GLenum glError = functions->glGetError();
            if (glError != GL_NO_ERROR) {
                reason = QStringLiteral("failed to allocate smoke probe pixel pack buffer storage");
                smoke = QStringLiteral("glBufferData_error=%1").arg(hexText(glError));
            } else {
                // Allocates, maps and unmaps 16 bytes, checking after each step, because a driver
                // can advertise the feature and still fail to map.
                void* mapped = extra->glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, 16, GL_MAP_READ_BIT);
                glError = functions->glGetError();
                if (mapped == nullptr || glError != GL_NO_ERROR) {
                    reason = QStringLiteral("failed to map smoke probe pixel pack buffer");
                    smoke = QStringLiteral("glMapBufferRange_error=%1 mapped=%2")
                                .arg(hexText(glError))
                                .arg(mapped != nullptr ? 1 : 0);
                } else {
                    const GLboolean unmapped = extra->glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
                    glError = functions->glGetError();
                    if (unmapped != GL_TRUE || glError != GL_NO_ERROR) {
                        reason = QStringLiteral("failed to unmap smoke probe pixel pack buffer");
                        smoke = QStringLiteral("glUnmapBuffer_error=%1 ok=%2")
                                    .arg(hexText(glError))
                                    .arg(unmapped == GL_TRUE ? 1 : 0);
                    } else {
                        smoke = QStringLiteral("pass");
                    }
                }
            }
            extra->glBindBuffer(GL_PIXEL_PACK_BUFFER, GLuint(std::max(0, previous)));
            extra->glDeleteBuffers(1, &buffer);
        }
    }

    const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    // The first arg call fills %1 to %9 in one pass; the second fills the two that remain, %10 and
    // %11.
    const QString detail
        = QStringLiteral("version=%1.%2 extra=%3 pixelPack=%4 mapRange=%5 mapProc=%6 extPbo=%7 extMapRange=%8 "
                         "smoke=%9 result=%10 reason=%11")
              .arg(QString::number(format.majorVersion()), QString::number(format.minorVersion()),
                  bit(extra != nullptr), bit(pixelPack), bit(mapRange), bit(mapProc), bit(extPbo), bit(extMapRange),
                  smoke)
              .arg(reason.isEmpty() ? QStringLiteral("enable") : QStringLiteral("disable"),
                  reason.isEmpty() ? QStringLiteral("ok") : reason);
    if (!wasCurrent)
        m_gl.context()->doneCurrent();
    return recordPboProbe(detail, reason, error);
}

// Drops both buffers and any frame still pending in them. A context that was already current stays
// current; one made current here is released again.
void PreviewQuickExportSession::resetPboReadback()
{
    const bool current = m_gl.context() != nullptr && QOpenGLContext::currentContext() == m_gl.context();
    if (current) {
        releasePixelPackBuffers();
        return;
    }
    if (contextUsable() && m_gl.context()->makeCurrent(m_gl.surface())) {
        releasePixelPackBuffers();
        m_gl.context()->doneCurrent();
        return;
    }
    // The context can't be made current, so the names are logged and forgotten without being
    // deleted. With no buffers there is nothing to report.
    if (m_pboNames[0] != 0 || m_pboNames[1] != 0) {
        logging::writeLogLine(logging::LogChannel::Export, QStringLiteral("pbo_cleanup_deferred"),
            QStringLiteral("trigger=reset makeCurrent=0 skipExplicitDelete=1"));
        forgetPixelPackBuffers();
    }
}

} // namespace vorlane::video_export
