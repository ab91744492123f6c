#pragma once

#include "common/GpuPolicy.h"

#include <QRunnable>
#include <QString>

#include <optional>

class QQuickWindow;

namespace vorlane::app::entry {

// Decides, before a Qt Quick window is first shown, which graphics device it renders
// with: the preview's shared video device, the GPU policy's adapter, or Qt's own
// choice. True when a device was bound. Each decision is logged (runtime output on).
bool applyGpuPolicyToWindow(QQuickWindow* window, const QString& surfaceName, bool videoSurface);

// The same decision against a given policy resolution and default adapter.
bool applyGpuPolicyToWindow(QQuickWindow* window, const QString& surfaceName, bool videoSurface,
    const gpu::GpuPolicyResolution& resolution, const std::optional<gpu::GpuAdapterLuid>& defaultLuid);

// Logs, after the window's next rendered frame, what it really renders with.
void scheduleGpuAdapterProbe(QQuickWindow* window, const QString& surfaceName);

// "surface=<name> <decision>" on the runtime channel, tag "startup/gpu_provider".
void logGpuBinding(const QString& surfaceName, const QString& decision);

// Runs on the window's render thread after rendering; deleted by the render loop.
class GpuAdapterProbeRenderJob : public QRunnable {
public:
    GpuAdapterProbeRenderJob(QQuickWindow* window, QString surfaceName);
    void run() override;

private:
    QQuickWindow* window_;
    QString surfaceName_;
};

} // namespace vorlane::app::entry
