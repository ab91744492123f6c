/*
 * Checks the switch for the shared D3D11 device through the returned device and the lines that
 * creation leaves in the runtime log. Values that do not turn the switch on must leave no line at
 * all; with it on, two requests must leave one failure line between them, return a null device and
 * publish nothing.
 */
#include "preview/stage_media/PreviewD3D11Device.h"

#include "common/Logging.h"
#include "platform/mediakit/QAVPreviewDiag.h"
#include "support/ScopedEnv.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace vorlane;

namespace {

// This process's lines of the shared device tag in the runtime log.
QStringList deviceLines()
{
    // The log is written asynchronously, so it is flushed first; otherwise a line just logged
    // could be absent from the file.
    logging::flushAsyncLog(5000);
    QFile log(logging::channelLogPath(logging::LogChannel::Runtime));
    QStringList lines;
    if (!log.open(QIODevice::ReadOnly))
        return lines;
    const QString ownPid = QStringLiteral(" pid=%1 ").arg(QCoreApplication::applicationPid());
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QString text = QString::fromUtf8(line);
        // Cutting at "event=" drops the prefix, whose contents differ from run to run, so whole
        // lines can be compared.
        if (text.contains(QStringLiteral("[runtime/preview/shared_d3d11_device]")) && text.contains(ownPid))
            lines << text.mid(text.indexOf(QStringLiteral("event=")));
    }
    return lines;
}

} // namespace

TEST(PreviewD3D11DeviceTest, SwitchTriesCreationOnceAndKeepsQtsDevice)
{
    logging::LogSwitches::runtimeDebugOutput = true;
    for (const char* off : {"", "0", "off", "maybe"}) {
        test::ScopedEnv env("VORLANE_PREVIEW_SINGLE_D3D11_DEVICE", QByteArray(off));
        EXPECT_TRUE(preview::previewQuickGraphicsDevice().isNull()) << off;
    }
    EXPECT_TRUE(deviceLines().isEmpty()) << "no creation without the switch";

    test::ScopedEnv env("VORLANE_PREVIEW_SINGLE_D3D11_DEVICE", QByteArray(" On "));
    EXPECT_TRUE(preview::previewQuickGraphicsDevice().isNull());
    // The second request must not try again: the log still holds a single create_failed line after
    // it.
    EXPECT_TRUE(preview::previewQuickGraphicsDevice().isNull());
    EXPECT_EQ(deviceLines(), QStringList{QStringLiteral("event=create_failed stage=D3D11CreateDevice hr=0x80004001")});
    EXPECT_FALSE(preview::isPreviewD3D11DevicePublished());
    EXPECT_EQ(qavSharedRenderD3D11Device(), nullptr);
    preview::drainPreviewD3D11DebugMessages();
    EXPECT_EQ(deviceLines().size(), 1);
}
