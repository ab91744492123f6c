/*
 * Checks the API name, device and hardware flag that describeGraphicsBackend() reports for a null
 * window and for a window that is really shown. describeShownWindow() selects an API, shows a
 * small window and schedules a DescribeJob, which writes its result from the render thread while
 * the GUI thread polls for it under a shared mutex. VORLANE_DESCRIBE_BACKEND selects which one of
 * the three backend tests is compiled in.
 */
#include "preview/runtime/graphics/GraphicsBackendDescription.h"

#include <QMutex>
#include <QQuickWindow>
#include <QRunnable>
#include <QSGRendererInterface>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using vorlane::preview::GraphicsBackendDescription;
using vorlane::preview::describeGraphicsBackend;

namespace {

// Describes the window on its render thread after a frame, as the HUD does while painting.
class DescribeJob : public QRunnable {
public:
    // The job borrows all three pointers, so window, mutex and result must outlive it. The window
    // owns the job once it is scheduled and deletes it after the run.
    DescribeJob(QQuickWindow* window, QMutex* mutex, std::optional<GraphicsBackendDescription>* out)
        : m_window(window)
        , m_mutex(mutex)
        , m_out(out)
    {
    }
    void run() override
    {
        // Described before the lock is taken, so that the polling GUI thread is held up only for
        // the assignment.
        const GraphicsBackendDescription description = describeGraphicsBackend(m_window);
        const QMutexLocker lock(m_mutex);
        *m_out = description;
    }

private:
    QQuickWindow* m_window;
    QMutex* m_mutex;
    std::optional<GraphicsBackendDescription>* m_out;
};

GraphicsBackendDescription describeShownWindow(QSGRendererInterface::GraphicsApi api)
{
    // Has to precede the first window, since Qt fixes the API when the scene graph is set up.
    QQuickWindow::setGraphicsApi(api);
    QQuickWindow window;
    window.resize(32, 32);
    window.show();
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMutex mutex;
    std::optional<GraphicsBackendDescription> result;
    window.scheduleRenderJob(new DescribeJob(&window, &mutex, &result), QQuickWindow::AfterRenderingStage);
    // Asks for another frame: the job runs only after one is rendered, and an idle window might
    // draw none.
    window.update();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QMutexLocker lock(&mutex);
            return result.has_value();
        },
        10000));
    const QMutexLocker lock(&mutex);
    // If the wait timed out, a default description is returned, so the test fails on its
    // expectations and not on an empty optional.
    return result.value_or(GraphicsBackendDescription {});
}

TEST(GraphicsBackendDescription, NamesEveryApiAndOnlyRealDevicesAsHardware)
{
    struct Case {
        // An int and not the enum, so that bare numbers such as 8 and 42 can be passed.
        int api;
        const char* name;
    };
    const Case cases[] = {
        { QSGRendererInterface::Unknown, "Unknown" }, { QSGRendererInterface::Software, "Software" },
        { QSGRendererInterface::OpenVG, "Unknown" }, { QSGRendererInterface::OpenGL, "OpenGL" },
        { QSGRendererInterface::Direct3D11, "Direct3D11" }, { QSGRendererInterface::Vulkan, "Vulkan" },
        { QSGRendererInterface::Metal, "Metal" }, { QSGRendererInterface::Null, "Null" }, { 8, "Direct3D12" },
        { 42, "Unknown" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(vorlane::preview::graphicsApiName(c.api), QString::fromLatin1(c.name)) << c.api;

    const GraphicsBackendDescription none = describeGraphicsBackend(nullptr);
    EXPECT_EQ(none.apiName, u"Unknown"_s);
    EXPECT_FALSE(none.hardwareRendering);
    EXPECT_FALSE(none.deviceKnown);
    EXPECT_EQ(none.detail, u"rhi_api=Unknown note=renderer_interface_unavailable"_s);
}

// One scene graph per process: each build of this file describes one backend.
#if VORLANE_DESCRIBE_BACKEND == 0
TEST(GraphicsBackendDescription, TheSoftwareRendererIsItsOwnDevice)
{
    const GraphicsBackendDescription d = describeShownWindow(QSGRendererInterface::Software);
    EXPECT_EQ(d.apiName, u"Software"_s);
    EXPECT_FALSE(d.hardwareRendering);
    EXPECT_TRUE(d.deviceKnown);
    EXPECT_EQ(d.deviceName, u"Qt Quick Software Renderer"_s);
    EXPECT_EQ(d.detail, u"rhi_api=Software renderer=\"Qt Quick Software Renderer\""_s);
}
#elif VORLANE_DESCRIBE_BACKEND == 1
TEST(GraphicsBackendDescription, OpenGlReadsVendorAndRendererOnTheRenderThread)
{
    const GraphicsBackendDescription d = describeShownWindow(QSGRendererInterface::OpenGL);
    EXPECT_EQ(d.apiName, u"OpenGL"_s);
    EXPECT_TRUE(d.hardwareRendering);
    EXPECT_TRUE(d.deviceKnown);
    // llvmpipe rasterises on the CPU, yet hardwareRendering is expected to be true: for OpenGL the
    // flag follows the API and not the device.
    EXPECT_TRUE(d.deviceName.contains(u"llvmpipe"_s, Qt::CaseInsensitive)) << qPrintable(d.deviceName);
    EXPECT_TRUE(d.detail.startsWith(u"rhi_api=OpenGL gl_vendor=\""_s)) << qPrintable(d.detail);
    EXPECT_TRUE(d.detail.endsWith(u"gl_renderer=\""_s + d.deviceName + u"\""_s)) << qPrintable(d.detail);
}
#else
TEST(GraphicsBackendDescription, TheNullRhiHasNoDeviceToProbe)
{
    const GraphicsBackendDescription d = describeShownWindow(QSGRendererInterface::Null);
    EXPECT_EQ(d.apiName, u"Null"_s);
    EXPECT_FALSE(d.hardwareRendering);
    EXPECT_FALSE(d.deviceKnown);
    EXPECT_EQ(d.detail, u"rhi_api=Null note=device_probe_unavailable"_s);
}
#endif

} // namespace
