/*
 * Answers for device sharing on a platform without Direct3D 11: the creation attempt logs its
 * failure and returns false, so the published flag stays false and callers get a null
 * QQuickGraphicsDevice.
 */
#include "preview/stage_media/PreviewD3D11Device.h"

#include "common/FlagText.h"
#include "common/Logging.h"

#include <atomic>

namespace vorlane::preview {

namespace {

std::atomic<bool> g_attempted{false};
std::atomic<bool> g_published{false};

// E_NOTIMPL: no Direct3D 11 on this platform.
constexpr unsigned kNotImplemented = 0x80004001u;

} // namespace

bool createPreviewD3D11Device()
{
    logSharedD3D11DeviceEvent(QStringLiteral("event=create_failed stage=D3D11CreateDevice hr=0x%1")
                                  .arg(QString::number(kNotImplemented, 16)));
    return false;
}

QQuickGraphicsDevice previewQuickGraphicsDevice()
{
    if (!app::entry::isTruthyFlagText(qEnvironmentVariable("VORLANE_PREVIEW_SINGLE_D3D11_DEVICE")))
        return QQuickGraphicsDevice();
    // exchange sets the flag and returns its old value in one atomic step, so among concurrent
    // callers just one sees false and reaches the creation attempt with its log line.
    if (!g_attempted.exchange(true) && createPreviewD3D11Device())
        g_published.store(true);
    // Nothing can be published here, so the window always keeps Qt's device.
    return QQuickGraphicsDevice();
}

bool isPreviewD3D11DevicePublished() { return g_published.load(); }

void drainPreviewD3D11DebugMessages() {}

void logSharedD3D11DeviceEvent(const QString& text)
{
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("preview/shared_d3d11_device"), text,
        logging::LogFlag::None, logging::LogLevel::Info);
}

} // namespace vorlane::preview
