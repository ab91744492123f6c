/*
 * Checks which adapter decision applyGpuPolicyToWindow logs for a window, and what
 * scheduleGpuAdapterProbe reports once the window draws. The outcome is mostly read back from the
 * runtime debug log: the fixture sends the log to a temporary folder, and its helpers flush the
 * asynchronous writer before they open the file. The graphics API is a setting of the whole
 * process, so each test chooses it before it creates its window.
 */
#include "app/entry/binding/WindowGraphicsBinding.h"
#include "common/Logging.h"
#include "common/internal/AsyncLogWriter.h"

#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vorlane::app::entry;
using vorlane::gpu::GpuAdapterLuid;
using vorlane::gpu::GpuPolicy;
using vorlane::gpu::GpuPolicyResolution;
using vorlane::logging::LogSwitches;

namespace {

// The test library makes a new fixture object for each test, and with it a new folder, so the log
// of one test is never counted in another.
class WindowGraphicsBindingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here ends SetUp and keeps the test body from running, so nothing is logged to
        // a folder that was not made.
        ASSERT_TRUE(dir.isValid());
        qputenv("VORLANE_LOG_DIR", QFile::encodeName(dir.path()));
        // A value inherited from the session could switch binding off and change the logged
        // reason.
        qunsetenv("VORLANE_GPU_BIND_HIGH_PERFORMANCE");
        LogSwitches::runtimeDebugOutput = true;
    }
    void TearDown() override
    {
        // Flushes and stops the writer while the folder still exists: the dir member removes it
        // only when the fixture is destroyed, after TearDown.
        vorlane::logging::flushAsyncLog(-1);
        vorlane::logging::AsyncLogWriter::instance().stop(false);
        qunsetenv("VORLANE_LOG_DIR");
        qunsetenv("VORLANE_GPU_BIND_HIGH_PERFORMANCE");
        LogSwitches::runtimeDebugOutput = false;
    }
    // The message of the last line, from "surface=" on.
    QString lastLine()
    {
        // Log lines are written asynchronously, so without this flush the file could still lack
        // the newest one. The whole line is returned, which is why callers compare its end only.
        vorlane::logging::flushAsyncLog(-1);
        QFile file(dir.path() + QStringLiteral("/vorlane_runtime_debug.log"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }
    int lineCount()
    {
        vorlane::logging::flushAsyncLog(-1);
        QFile file(dir.path() + QStringLiteral("/vorlane_runtime_debug.log"));
        // A file that does not exist yet counts as no lines, so a test can ask before anything has
        // been logged.
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return int(file.readAll().count('\n'));
    }
    static GpuPolicyResolution resolution(
        GpuPolicy policy, std::optional<GpuAdapterLuid> luid = {}, QString fallback = QString())
    {
        GpuPolicyResolution r;
        r.resolvedPolicy = policy;
        r.resolvedLuid = luid;
        r.fallbackReason = std::move(fallback);
        r.resolvedAdapterDescription = QStringLiteral("Fast GPU");
        return r;
    }
    QTemporaryDir dir;
};

// The numbers show up in the log as hexadecimal, here luid=0x0:0x2a. The last member marks the id
// as valid; with false there, the id is treated as if none had been found.
const GpuAdapterLuid kFast { 0, 0x2a, true };
const GpuAdapterLuid kDefault { 0, 0x10, true };

TEST_F(WindowGraphicsBindingTest, AnExplicitNonDirect3DApiDecidesFirst)
{
    // A null window is refused with false and without a log line, as the count of 0 shows.
    EXPECT_FALSE(applyGpuPolicyToWindow(nullptr, QStringLiteral("qml_ui_root_window"), false));
    EXPECT_EQ(lineCount(), 0);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QQuickWindow window;
    // The video flag is set and an adapter other than the default is asked for. Under Direct3D 11
    // the video flag alone would give a different reason, so the logged one proves that the OpenGL
    // request is looked at first.
    EXPECT_FALSE(applyGpuPolicyToWindow(&window, QStringLiteral("quick_shell_preview_composite"), true,
        resolution(GpuPolicy::adapter_luid, kFast), kDefault));
    EXPECT_TRUE(
        lastLine().endsWith(QStringLiteral("[runtime/startup/gpu_provider] surface=quick_shell_preview_composite "
                                           "action=selected source=qt_requested_rhi "
                                           "reason=explicit_non_d3d11_rhi api=OpenGL")))
        << lastLine().toStdString();
}

TEST_F(WindowGraphicsBindingTest, DecisionsUnderEachPolicy)
{
    // A Direct3D 11 request as on the program's home platform; the window is never shown.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Direct3D11);
    QQuickWindow window;
    struct Case {
        const char* what;
        bool video;
        // Trimmed and read without regard to case: "  OfF " switches binding off, while "maybe",
        // "1" and an empty value leave it on.
        const char* bindFlag; // null: unset
        GpuPolicyResolution resolution;
        std::optional<GpuAdapterLuid> defaultLuid;
        const char* decision;
    };
    // The first two rows carry a usable adapter id on purpose: the video flag and the switched-off
    // binding must decide before the id is considered. An id equal to the default is logged as
    // selected, since there is nothing to change.
    const Case cases[] = {
        { "video surface never asks the policy", true, nullptr, resolution(GpuPolicy::adapter_luid, kFast), kDefault,
            "action=selected source=qt_default reason=video_surface_uses_default_adapter_for_decode_bridge" },
        { "binding switched off", false, "  OfF ", resolution(GpuPolicy::auto_high_performance, kFast), kDefault,
            "action=skip source=qt_default reason=bind_disabled_by_env flag=VORLANE_GPU_BIND_HIGH_PERFORMANCE" },
        { "no adapter found", false, "maybe",
            resolution(GpuPolicy::auto_high_performance, {}, QStringLiteral("no_adapters")), kDefault,
            "action=skip source=qt_default reason=no_high_perf_luid resolved_policy=auto_high_performance "
            "fallback=no_adapters" },
        { "invalid adapter id", false, "", resolution(GpuPolicy::adapter_luid, GpuAdapterLuid { 1, 2, false }),
            kDefault,
            "action=skip source=qt_default reason=no_high_perf_luid resolved_policy=adapter_luid fallback=(none)" },
        { "already the default", false, "1", resolution(GpuPolicy::auto_high_performance, kFast), kFast,
            "action=selected source=qt_default reason=selected_adapter_already_default luid=0x0:0x2a" },
        { "another adapter", false, nullptr, resolution(GpuPolicy::adapter_luid, kFast), kDefault,
            "action=skip source=qt_default reason=from_adapter_null luid=0x0:0x2a" },
        { "software", false, nullptr, resolution(GpuPolicy::software), kDefault,
            "action=skip source=qt_default reason=policy_software" },
        { "platform default", false, nullptr, resolution(GpuPolicy::platform_default, {}, QStringLiteral("requested")),
            kDefault,
            "action=skip source=qt_default reason=policy_not_adapter_binding resolved_policy=platform_default "
            "fallback=requested" },
    };
    for (const Case& c : cases) {
        if (c.bindFlag)
            qputenv("VORLANE_GPU_BIND_HIGH_PERFORMANCE", c.bindFlag);
        else
            qunsetenv("VORLANE_GPU_BIND_HIGH_PERFORMANCE");
        // The result is false in all rows, even where the log says action=selected, because the
        // default adapter stays in use. The log line is what tells the decisions apart.
        EXPECT_FALSE(applyGpuPolicyToWindow(&window, QStringLiteral("s"), c.video, c.resolution, c.defaultLuid))
            << c.what;
        // The expected text runs from the surface name to the end of the line, so an extra field
        // at the end would fail the row too.
        EXPECT_TRUE(lastLine().endsWith(QStringLiteral("surface=s ") + QString::fromLatin1(c.decision)))
            << c.what << ": " << lastLine().toStdString();
    }

    LogSwitches::runtimeDebugOutput = false;
    // Counts only after the switch is off. The count flushes first, so lines still pending from
    // the rows above are included and cannot look like new ones.
    const int before = lineCount();
    EXPECT_FALSE(
        applyGpuPolicyToWindow(&window, QStringLiteral("s"), false, resolution(GpuPolicy::software), kDefault));
    scheduleGpuAdapterProbe(&window, QStringLiteral("s"));
    EXPECT_EQ(lineCount(), before);
}

TEST_F(WindowGraphicsBindingTest, ProbeReportsTheBackendAfterAFrame)
{
    // The software backend needs no graphics driver, and its renderer name is known in advance.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(32, 32);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    scheduleGpuAdapterProbe(&window, QStringLiteral("qml_ui_root_window"));
    const QString expected = QStringLiteral("[runtime/quick_shell/device] surface=qml_ui_root_window rhi_api=Software "
                                            "renderer=\"Qt Quick Software Renderer\"");
    // The report comes only after a frame, so the test polls for up to five seconds. qWaitFor
    // keeps processing events meanwhile, which lets the window draw, and the log is read afresh on
    // each try.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastLine().endsWith(expected); }, 5000)) << lastLine().toStdString();
}

} // namespace
