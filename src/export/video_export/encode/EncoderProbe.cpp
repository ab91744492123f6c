/*
 * Tests an encoder candidate by running ffmpeg on a short synthetic clip and judging the exit
 * status. The frame plan fixes size, rate and length, the argument builder turns it into a command
 * line with the candidate's own codec options, and the probe runs that command under time limits.
 * It blocks the calling thread, so it does not belong on one that must stay responsive.
 */
#include "export/video_export/encode/EncoderProbe.h"

#include "export/video_export/ExportLog.h"

#include <QProcess>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

constexpr int kStartMs = 3000;
constexpr int kFinishMs = 6000;
constexpr int kKillMs = 1000;
// Longest piece of ffmpeg's output handed on in a failure detail.
constexpr int kOutputLimit = 280;

} // namespace

EncoderProbeFrames encoderProbeFrames(int width, int height, int fps)
{
    EncoderProbeFrames frames;
    frames.width = std::max(1, width);
    frames.height = std::max(1, height);
    frames.fps = std::max(1, fps);
    // At 60 fps this gives 12 frames and "0.200" seconds; at 24 fps 4 is raised to 6, giving
    // "0.250"; at 240 fps 48 is cut to 12 and the duration is raised to "0.100".
    frames.frames = std::clamp(frames.fps / 5, 6, 12);
    frames.durationText = QString::number(std::max(0.1, double(frames.frames) / double(frames.fps)), 'f', 3);
    return frames;
}

QStringList encoderProbeArguments(const EncoderSelection& candidate, const EncoderProbeFrames& frames)
{
    QStringList arguments { u"-hide_banner"_s, u"-loglevel"_s, u"error"_s };
    // The device is named "va" so that the filter option can refer to it; hwupload in the filter
    // chain below needs that device.
    if (candidate.usesVaapi)
        arguments << u"-init_hw_device"_s << u"vaapi=va:%1"_s.arg(candidate.vaapiDevice) << u"-filter_hw_device"_s
                  << u"va"_s;
    arguments << u"-f"_s << u"lavfi"_s << u"-i"_s
              << u"color=c=black:s=%1x%2:r=%3:d=%4"_s.arg(frames.width)
                     .arg(frames.height)
                     .arg(frames.fps)
                     .arg(frames.durationText);
    arguments << u"-an"_s << u"-frames:v"_s << QString::number(frames.frames);
    if (candidate.usesVaapi)
        arguments << u"-vf"_s << u"format=nv12,hwupload"_s;
    else
        arguments << u"-pix_fmt"_s << candidate.pixelFormat;
    arguments << u"-c:v"_s << candidate.codec << candidate.arguments;
    arguments << u"-f"_s << u"null"_s << u"-"_s;
    return arguments;
}

bool probeEncoderRuntime(
    const QString& ffmpegPath, const EncoderSelection& candidate, int width, int height, int fps, QString* detail)
{
    const EncoderProbeFrames frames = encoderProbeFrames(width, height, fps);
    const auto say = [detail](const QString& text) {
        if (detail)
            *detail = text;
    };
    if (candidate.usesVaapi && candidate.vaapiDevice.isEmpty()) {
        say(u"vaapi_device_missing"_s);
        return false;
    }
    const QString head = u"probe=%1x%2 frames=%3"_s.arg(frames.width).arg(frames.height).arg(frames.frames);
    QProcess process;
    // ffmpeg reports errors on stderr, so the channels are merged for readAll to pick them up.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ffmpegPath, encoderProbeArguments(candidate, frames));
    if (!process.waitForStarted(kStartMs)) {
        say(u"start_failed:%1"_s.arg(process.errorString()));
        process.kill();
        process.waitForFinished(kKillMs);
        return false;
    }
    if (!process.waitForFinished(kFinishMs)) {
        // The kill is followed by a short wait so that the QProcess is not destroyed while its
        // child still runs.
        process.kill();
        process.waitForFinished(kKillMs);
        say(head + u" timeout"_s);
        return false;
    }
    const QString output = QString::fromUtf8(process.readAll()).trimmed();
    // Both tests are needed, because the exit code means nothing after a crash.
    const bool passed = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (passed)
        say(head);
    else
        say(head
            + u" status=%1 code=%2 output=%3"_s.arg(int(process.exitStatus()))
                  .arg(process.exitCode())
                  .arg(truncateForLog(output, kOutputLimit)));
    return passed;
}

} // namespace vorlane::video_export
