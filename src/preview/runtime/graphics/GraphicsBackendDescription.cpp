/*
 * Describes the graphics API and device behind a Quick window as a set of fields and one key=value
 * line of detail. The API name and the hardware flag come from the window's renderer interface;
 * the device comes from a probe that depends on the API. On Windows the Direct3D probes find the
 * DXGI adapter and share one formatter, and OpenGL is asked through the current context. A
 * Direct3D probe that fails leaves deviceKnown false, which sends control on to the general
 * fallback.
 */
#include "preview/runtime/graphics/GraphicsBackendDescription.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#ifdef Q_OS_WIN
#include <d3d11.h>
#include <d3d12.h>
#include <dxgi1_4.h>
#endif

using namespace Qt::StringLiterals;

namespace vorlane::preview {

namespace {

// Qt 6.4 has no enumerator for Direct3D 12; the later value is compared as a number.
constexpr int kDirect3D12 = 8;

#ifdef Q_OS_WIN
QString hex(quint64 value, int width)
{
    // The width is a minimum: a shorter value gets leading zeros, and a longer one is not cut.
    return u"%1"_s.arg(value, width, 16, QLatin1Char('0'));
}

// Fills device, device-known and detail from an adapter's description.
void describeAdapter(IDXGIAdapter* adapter, const QString& api, const QString& featureLevel,
    GraphicsBackendDescription& description)
{
    DXGI_ADAPTER_DESC desc {};
    if (FAILED(adapter->GetDesc(&desc)))
        return;
    const QString device = QString::fromWCharArray(desc.Description).trimmed();
    // Returning before any field is set keeps deviceKnown false, so the caller still writes its
    // fallback detail.
    if (device.isEmpty())
        return;
    LARGE_INTEGER umd {};
    QString driver = u"(unavailable)"_s;
    if (SUCCEEDED(adapter->CheckInterfaceSupport(__uuidof(IDXGIDevice), &umd))) {
        // The version packs four 16-bit numbers, highest first: 0x001F000F00101234 reads as
        // 31.15.16.4660.
        const quint64 v = quint64(umd.QuadPart);
        driver = u"%1.%2.%3.%4"_s.arg((v >> 48) & 0xFFFF).arg((v >> 32) & 0xFFFF).arg((v >> 16) & 0xFFFF).arg(v & 0xFFFF);
    }
    description.deviceName = device;
    description.deviceKnown = true;
    // Each arg call fills the lowest-numbered markers still left, so the calls must keep the order
    // of the markers: five values take %1 to %5, the revision %6, the LUID halves %7 and %8.
    // Memory sizes are divided down from bytes, so 8589934592 shows as 8192. An empty feature
    // level removes its whole key.
    description.detail
        = u"rhi_api=%1 adapter=\"%2\" vendor_id=0x%3 device_id=0x%4 subsys_id=0x%5 revision=%6 luid=0x%7:0x%8 "
          u"dedicated_video_mb=%9 shared_system_mb=%10 dedicated_system_mb=%11 umd_driver_version=%12%13"_s
              .arg(api, device, hex(desc.VendorId, 4), hex(desc.DeviceId, 4), hex(desc.SubSysId, 8))
              .arg(desc.Revision)
              .arg(QString::number(quint32(desc.AdapterLuid.HighPart), 16),
                  QString::number(quint32(desc.AdapterLuid.LowPart), 16))
              .arg(quint64(desc.DedicatedVideoMemory) / 1048576)
              .arg(quint64(desc.SharedSystemMemory) / 1048576)
              .arg(quint64(desc.DedicatedSystemMemory) / 1048576)
              .arg(driver, featureLevel.isEmpty() ? QString() : u" feature_level="_s + featureLevel);
}

void describeDirect3D11(QSGRendererInterface* renderer, GraphicsBackendDescription& description)
{
    // The device is borrowed from the renderer and is not released here. QueryInterface and
    // GetAdapter each add a reference, which this function must give back.
    auto* device = static_cast<ID3D11Device*>(renderer->getResource(nullptr, QSGRendererInterface::DeviceResource));
    if (device == nullptr)
        return;
    IDXGIDevice* dxgiDevice = nullptr;
    if (FAILED(device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgiDevice))))
        return;
    IDXGIAdapter* adapter = nullptr;
    if (SUCCEEDED(dxgiDevice->GetAdapter(&adapter)) && adapter != nullptr) {
        // Feature level 11_0 appears as 0xb000.
        const QString level = u"0x"_s + hex(quint64(device->GetFeatureLevel()), 4);
        describeAdapter(adapter, description.apiName, level, description);
        adapter->Release();
    }
    dxgiDevice->Release();
}

void describeDirect3D12(QSGRendererInterface* renderer, GraphicsBackendDescription& description)
{
    auto* device = static_cast<ID3D12Device*>(renderer->getResource(nullptr, QSGRendererInterface::DeviceResource));
    if (device == nullptr)
        return;
    // A Direct3D 12 device does not offer IDXGIDevice, so its adapter is found by comparing LUIDs
    // with those the factory lists. Both halves must match.
    const LUID luid = device->GetAdapterLuid();
    IDXGIFactory1* factory = nullptr;
    if (FAILED(CreateDXGIFactory1(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory))))
        return;
    IDXGIAdapter1* adapter = nullptr;
    for (UINT i = 0; factory->EnumAdapters1(i, &adapter) != DXGI_ERROR_NOT_FOUND; ++i) {
        DXGI_ADAPTER_DESC1 desc {};
        const bool match = SUCCEEDED(adapter->GetDesc1(&desc)) && desc.AdapterLuid.LowPart == luid.LowPart
            && desc.AdapterLuid.HighPart == luid.HighPart;
        if (match)
            describeAdapter(adapter, description.apiName, QString(), description);
        // Each listed adapter carries its own reference. Releasing before the break covers the
        // matching one too, whose details have been copied into the description by then.
        adapter->Release();
        if (match)
            break;
    }
    factory->Release();
}
#endif

} // namespace

QString graphicsApiName(int graphicsApi)
{
    // The parameter is an int so that the Direct3D 12 value can be a case beside the enumerators.
    switch (graphicsApi) {
    case QSGRendererInterface::Software:
        return u"Software"_s;
    case QSGRendererInterface::OpenGL:
        return u"OpenGL"_s;
    case QSGRendererInterface::Direct3D11:
        return u"Direct3D11"_s;
    case QSGRendererInterface::Vulkan:
        return u"Vulkan"_s;
    case QSGRendererInterface::Metal:
        return u"Metal"_s;
    case QSGRendererInterface::Null:
        return u"Null"_s;
    case kDirect3D12:
        return u"Direct3D12"_s;
    default:
        return u"Unknown"_s;
    }
}

GraphicsBackendDescription describeGraphicsBackend(QQuickWindow* window)
{
    GraphicsBackendDescription description;
    QSGRendererInterface* renderer = window != nullptr ? window->rendererInterface() : nullptr;
    // A null window ends here as well, with the device unknown and the hardware flag left at its
    // default.
    if (renderer == nullptr) {
        description.apiName = u"Unknown"_s;
        description.detail = u"rhi_api=Unknown note=renderer_interface_unavailable"_s;
        return description;
    }
    const int api = int(renderer->graphicsApi());
    description.apiName = graphicsApiName(api);
    description.hardwareRendering
        = api != QSGRendererInterface::Unknown && api != QSGRendererInterface::Software && api != QSGRendererInterface::Null;

    // There is no adapter to probe for software rendering, so the renderer's own name stands as
    // the device.
    if (api == QSGRendererInterface::Software) {
        description.deviceName = u"Qt Quick Software Renderer"_s;
        description.deviceKnown = true;
        description.detail = u"rhi_api=Software renderer=\"Qt Quick Software Renderer\""_s;
        return description;
    }
#ifdef Q_OS_WIN
    if (api == QSGRendererInterface::Direct3D11)
        describeDirect3D11(renderer, description);
    else if (api == kDirect3D12)
        describeDirect3D12(renderer, description);
    // After a failed probe the OpenGL lookup below is skipped, because context stays null for
    // other APIs, and the detail says that the probe was unavailable.
    if (description.deviceKnown)
        return description;
#endif
    // currentContext is per thread, so an OpenGL device is found only when this runs on the thread
    // where the context is current. Vulkan and Metal take the fallback too.
    QOpenGLContext* context = api == QSGRendererInterface::OpenGL ? QOpenGLContext::currentContext() : nullptr;
    QOpenGLFunctions* functions = context != nullptr ? context->functions() : nullptr;
    if (functions == nullptr) {
        description.detail = u"rhi_api=%1 note=device_probe_unavailable"_s.arg(description.apiName);
        return description;
    }
    const auto* glRenderer = reinterpret_cast<const char*>(functions->glGetString(GL_RENDERER));
    const auto* glVendor = reinterpret_cast<const char*>(functions->glGetString(GL_VENDOR));
    description.deviceName = glRenderer != nullptr ? QString::fromUtf8(glRenderer).trimmed() : QString();
    // A null or blank renderer string leaves the device unknown, while the detail line is still
    // written with (unknown) in its place.
    description.deviceKnown = !description.deviceName.isEmpty();
    description.detail = u"rhi_api=OpenGL gl_vendor=\"%1\" gl_renderer=\"%2\""_s.arg(
        glVendor != nullptr ? QString::fromUtf8(glVendor) : u"(unknown)"_s,
        description.deviceKnown ? description.deviceName : u"(unknown)"_s);
    return description;
}

} // namespace vorlane::preview
