/*
 * Runs a fixed order of checks to decide whether a Qt Quick window gets a particular graphics
 * device, and logs the outcome. A requested API other than Direct3D 11 ends the decision first; a
 * video surface then takes the shared device or Qt's default. Other windows pass an environment
 * switch before the resolved GPU policy may choose an adapter. A separate render job later logs
 * what the window really uses, so that decision and result can be compared.
 */
#include "app/entry/binding/WindowGraphicsBinding.h"

#include "preview/runtime/graphics/GraphicsBackendDescription.h"
#include "common/FlagText.h"
#include "common/Logging.h"
#include "preview/stage_media/PreviewD3D11Device.h"

#include <QQuickGraphicsDevice>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace vorlane::app::entry {

namespace {

// Adapter choice by LUID is a Direct3D notion; elsewhere there is no such device.
QQuickGraphicsDevice graphicsDeviceFromAdapter(const gpu::GpuAdapterLuid& luid)
{
#ifdef Q_OS_WIN
    // Feature level 0 leaves that choice to Qt.
    return QQuickGraphicsDevice::fromAdapter(luid.low, luid.high, 0);
#else
    Q_UNUSED(luid);
    return QQuickGraphicsDevice();
#endif
}

QString orNone(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

} // namespace

void logGpuBinding(const QString& surfaceName, const QString& decision)
{
    // Checked here so that the decision code can report its outcomes without testing the switch
    // itself.
    if (!logging::LogSwitches::runtimeDebugOutput.load())
        return;
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("startup/gpu_provider"),
        QStringLiteral("surface=%1 %2").arg(surfaceName, decision));
}

// Supplies the process's resolved policy and default adapter; the overload below makes the
// decision.
bool applyGpuPolicyToWindow(QQuickWindow* window, const QString& surfaceName, bool videoSurface)
{
    if (!window)
        return false;
    return applyGpuPolicyToWindow(
        window, surfaceName, videoSurface, gpu::resolvedGpuPolicy(), gpu::defaultAdapterLuid());
}

bool applyGpuPolicyToWindow(QQuickWindow* window, const QString& surfaceName, bool videoSurface,
    const gpu::GpuPolicyResolution& resolution, const std::optional<gpu::GpuAdapterLuid>& defaultLuid)
{
    if (!window)
        return false;
    // The API is a Qt Quick setting for the whole process, not for this window. Unknown passes
    // because it does not rule out Direct3D 11, while OpenGL, for example, returns here and is
    // logged as api=OpenGL.
    const int api = int(QQuickWindow::graphicsApi());
    if (api != QSGRendererInterface::Unknown && api != QSGRendererInterface::Direct3D11) {
        logGpuBinding(surfaceName,
            QStringLiteral("action=selected source=qt_requested_rhi reason=explicit_non_d3d11_rhi api=%1")
                .arg(preview::graphicsApiName(api)));
        return false;
    }
    // Both branches return, so neither the environment switch nor the adapter policy below affects
    // a video surface.
    if (videoSurface) {
        const QQuickGraphicsDevice shared = preview::previewQuickGraphicsDevice();
        if (shared.isNull()) {
            logGpuBinding(surfaceName,
                QStringLiteral("action=selected source=qt_default "
                               "reason=video_surface_uses_default_adapter_for_decode_bridge"));
            return false;
        }
        // Qt takes the device only when the scene graph is initialised, so this must happen before
        // the window is first shown.
        window->setGraphicsDevice(shared);
        logGpuBinding(surfaceName, QStringLiteral("action=bound source=h2_shared reason=single_device_video_share"));
        return true;
    }
    const QString bindFlag = qEnvironmentVariable("VORLANE_GPU_BIND_HIGH_PERFORMANCE").trimmed();
    // Only a value recognised as false turns binding off. A blank value, a true one or text that
    // neither helper recognises goes on to the policy.
    if (!bindFlag.isEmpty() && !isTruthyFlagText(bindFlag) && isFalsyFlagText(bindFlag)) {
        logGpuBinding(surfaceName,
            QStringLiteral("action=skip source=qt_default reason=bind_disabled_by_env "
                           "flag=VORLANE_GPU_BIND_HIGH_PERFORMANCE"));
        return false;
    }
    const QString policy = gpu::gpuPolicyName(resolution.resolvedPolicy);
    switch (resolution.resolvedPolicy) {
    case gpu::GpuPolicy::auto_high_performance:
    case gpu::GpuPolicy::adapter_luid: {
        // The LUID may be absent or present but marked invalid; either way the window keeps Qt's
        // default.
        if (!resolution.resolvedLuid || !resolution.resolvedLuid->valid) {
            logGpuBinding(surfaceName,
                QStringLiteral("action=skip source=qt_default reason=no_high_perf_luid "
                               "resolved_policy=%1 fallback=%2")
                    .arg(policy, orNone(resolution.fallbackReason)));
            return false;
        }
        const gpu::GpuAdapterLuid luid = *resolution.resolvedLuid;
        const QString luidText = gpu::formatAdapterLuid(luid);
        // Both halves must match: high 0, low 5 against high 0, low 7 is another adapter and goes
        // on to be bound. An unknown default adapter also goes on, since nothing shows that the
        // choice is already in force.
        if (defaultLuid && defaultLuid->valid && defaultLuid->high == luid.high && defaultLuid->low == luid.low) {
            logGpuBinding(surfaceName,
                QStringLiteral("action=selected source=qt_default "
                               "reason=selected_adapter_already_default luid=%1")
                    .arg(luidText));
            return false;
        }
        const QQuickGraphicsDevice device = graphicsDeviceFromAdapter(luid);
        // Outside Windows graphicsDeviceFromAdapter() returns a null device, so this path ends
        // here with reason=from_adapter_null.
        if (device.isNull()) {
            logGpuBinding(surfaceName,
                QStringLiteral("action=skip source=qt_default reason=from_adapter_null luid=%1").arg(luidText));
            return false;
        }
        window->setGraphicsDevice(device);
        logGpuBinding(surfaceName,
            QStringLiteral("action=bound source=from_adapter resolved_policy=%1 adapter=\"%2\" "
                           "luid=%3 default_luid=%4")
                .arg(policy,
                    resolution.resolvedAdapterDescription.isEmpty() ? QStringLiteral("(unknown)")
                                                                    : resolution.resolvedAdapterDescription,
                    luidText, defaultLuid ? gpu::formatAdapterLuid(*defaultLuid) : QStringLiteral("(unknown)")));
        return true;
    }
    case gpu::GpuPolicy::software:
        logGpuBinding(surfaceName, QStringLiteral("action=skip source=qt_default reason=policy_software"));
        return false;
    // Leaves the switch for the log line after it, which also names the fallback reason.
    case gpu::GpuPolicy::platform_default:
        break;
    }
    logGpuBinding(surfaceName,
        QStringLiteral("action=skip source=qt_default reason=policy_not_adapter_binding "
                       "resolved_policy=%1 fallback=%2")
            .arg(policy, orNone(resolution.fallbackReason)));
    return false;
}

// Holds the window without owning it, so the window must still exist when the job runs.
GpuAdapterProbeRenderJob::GpuAdapterProbeRenderJob(QQuickWindow* window, QString surfaceName)
    : window_(window)
    , surfaceName_(std::move(surfaceName))
{
    setAutoDelete(true);
}

void GpuAdapterProbeRenderJob::run()
{
    const preview::GraphicsBackendDescription description = preview::describeGraphicsBackend(window_);
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("quick_shell/device"),
        QStringLiteral("surface=%1 %2").arg(surfaceName_, description.detail));
}

void scheduleGpuAdapterProbe(QQuickWindow* window, const QString& surfaceName)
{
    // run() does not test the debug switch again, so with it off no job is made and no extra frame
    // is requested.
    if (!window || !logging::LogSwitches::runtimeDebugOutput.load())
        return;
    // At this stage the frame's rendering commands are recorded and an OpenGL context is still
    // current, which the renderer name depends on.
    window->scheduleRenderJob(new GpuAdapterProbeRenderJob(window, surfaceName), QQuickWindow::AfterRenderingStage);
    // The job runs only as part of a frame; without this request an idle window might not log for
    // a long time.
    window->update();
}

} // namespace vorlane::app::entry
