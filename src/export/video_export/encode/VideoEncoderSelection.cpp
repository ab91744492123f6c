/*
 * Asks ffmpeg which encoders it has, then walks a fixed preference order until one can carry the
 * plan's rate control. selectVideoEncoder drives the rest: the queried table feeds
 * isEncoderListed, each listed name is turned into one candidate per rate control, and the first
 * accepted candidate leaves through finishEncoderSelection. Listed hardware encoders must pass a
 * test encode unless the overrides skip it; forced and software ones are taken without it. A
 * failure returns a default-constructed selection and leaves its reason in the summary.
 */
#include "export/video_export/encode/VideoEncoderSelection.h"

#include "export/video_export/ExportLog.h"
#include "export/video_export/encode/EncoderProbe.h"
#include "export/video_export/probe/EncoderProbeCache.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

// The explicit waits of one query add up to at most 16 s: 5 s to start, 10 s to finish and 1 s to
// end after a kill.
constexpr int kQueryStartMs = 5000;
constexpr int kQueryFinishMs = 10000;
constexpr int kKillMs = 1000;
constexpr int kQueryOutputLimit = 1000;
// Twelve hardware names with two rate controls make up to 24 attempts; at 180 each that is 4320,
// so the joined text is limited once more.
constexpr int kAttemptDetailLimit = 180;
constexpr int kAttemptsLimit = 2400;

// Order is preference: every H.264 encoder comes before the HEVC ones.
const char* const kHardwareEncoders[] = { "h264_videotoolbox", "h264_vaapi", "h264_nvenc", "h264_qsv", "h264_amf",
    "h264_mf", "hevc_videotoolbox", "hevc_vaapi", "hevc_nvenc", "hevc_qsv", "hevc_amf", "hevc_mf" };
const char* const kSoftwareEncoders[] = { "libx264", "libopenh264", "mpeg4" };

void say(QString* summary, const QString& text)
{
    if (summary)
        *summary = text;
}

// A Cq plan gives Cq then Abr, any other plan only its own control. Callers loop over this inside
// the loop over names, so an encoder gets its Abr try before the next name is considered.
QList<RateControl> rateSequence(const ExportRatePlan& plan)
{
    QList<RateControl> sequence { plan.control };
    if (plan.control == RateControl::Cq)
        sequence << RateControl::Abr;
    return sequence;
}

} // namespace

bool queryEncoderList(const QString& ffmpegPath, QString* list, QString* summary)
{
    QProcess process;
    // With stderr merged in, a failed query's summary carries ffmpeg's own error text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(ffmpegPath, { u"-hide_banner"_s, u"-encoders"_s });
    if (!process.waitForStarted(kQueryStartMs)) {
        // The error is read before the kill and the wait, which may set another one.
        say(summary, u"encoder_query_start_failed error=%1"_s.arg(process.errorString()));
        process.kill();
        process.waitForFinished(kKillMs);
        return false;
    }
    if (!process.waitForFinished(kQueryFinishMs)) {
        process.kill();
        process.waitForFinished(kKillMs);
        say(summary, u"encoder_query_timeout"_s);
        return false;
    }
    const QString output = QString::fromUtf8(process.readAll());
    // The exit code means nothing after a crash, so the exit status is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        say(summary, u"encoder_query_failed output=%1"_s.arg(truncateForLog(output, kQueryOutputLimit)));
        return false;
    }
    if (list)
        *list = output;
    return true;
}

bool isEncoderListed(const QString& listText, const QString& name)
{
    // A row is six flag characters, the name, then a space or the line's end. "V....D h264_nvenc
    // NVIDIA" matches h264_nvenc but not h264, because "_" follows it. The match is
    // case-sensitive.
    const QRegularExpression pattern(u"(?m)^\\s*\\S{6}\\s+%1(?:\\s|$)"_s.arg(QRegularExpression::escape(name)));
    return pattern.match(listText).hasMatch();
}

// Empty when the encoder cannot take this rate control. A VAAPI candidate is still returned when
// no render node is found, with vaapiDevice left empty.
std::optional<EncoderSelection> prepareEncoderCandidate(
    const ExportRatePlan& plan, const QString& name, RateControl control)
{
    std::optional<EncoderSelection> candidate = buildEncoderCandidate(name, control, plan);
    if (candidate && candidate->usesVaapi)
        candidate->vaapiDevice = findVaapiRenderNode();
    return candidate;
}

EncoderSelection finishEncoderSelection(const EncoderSelection& candidate, const QString& label, int width, int height,
    const QStringList& attempts, QString* summary)
{
    // The attempts go in by the last arg() because they may quote ffmpeg's output: a "%1" inside
    // them would otherwise be replaced by a later call.
    say(summary,
        u"encoder_probe selected=%1 hw=%2 rate=%3 selection=%4 size=%5x%6 runtime=%7"_s.arg(candidate.codec)
            .arg(candidate.hardware ? 1 : 0)
            .arg(rateControlToken(candidate.rateControl), label)
            .arg(width)
            .arg(height)
            .arg(truncateForLog(attempts.join(u';'), kAttemptsLimit)));
    return candidate;
}

QString findVaapiRenderNode()
{
    const QString configured = qEnvironmentVariable("VORLANE_EXPORT_VAAPI_DEVICE").trimmed();
    // A configured path that does not exist ends the search; it does not fall back to another
    // device.
    if (!configured.isEmpty())
        return QFileInfo::exists(configured) ? configured : QString();
    for (const QString& node : { u"/dev/dri/renderD128"_s, u"/dev/dri/renderD129"_s }) {
        if (QFileInfo::exists(node))
            return node;
    }
    const QDir dri(u"/dev/dri"_s);
    // Device nodes are neither regular files nor folders, so QDir lists them only with the System
    // filter.
    const QFileInfoList nodes = dri.entryInfoList({ u"renderD*"_s }, QDir::System, QDir::Name);
    return nodes.isEmpty() ? QString() : nodes.first().absoluteFilePath();
}

EncoderSelection selectVideoEncoder(const QString& ffmpegPath, const ExportRatePlan& plan, int width, int height,
    int fps, const ExportEnvironmentOverrides& overrides, QString* summary)
{
    QString list;
    if (!queryEncoderList(ffmpegPath, &list, summary))
        return {};
    const QList<RateControl> sequence = rateSequence(plan);

    // A forced encoder is final: if it is not listed or cannot carry the rate, no other encoder is
    // tried.
    if (!overrides.forceEncoder.isEmpty()) {
        const QString forced = overrides.forceEncoder.toLower();
        if (!isEncoderListed(list, forced)) {
            say(summary, u"encoder_probe forced=%1 unavailable"_s.arg(forced));
            return {};
        }
        for (const RateControl control : sequence) {
            if (const auto candidate = prepareEncoderCandidate(plan, forced, control))
                return finishEncoderSelection(*candidate, u"explicit"_s, width, height, {}, summary);
        }
        say(summary, u"encoder_probe forced=%1 cannot_carry rate=%2"_s.arg(forced, rateControlToken(plan.control)));
        return {};
    }

    QStringList hardware;
    for (const char* name : kHardwareEncoders) {
        if (isEncoderListed(list, QLatin1String(name)))
            hardware << QLatin1String(name);
    }
    const std::shared_ptr<EncoderProbeCache> cache = encoderProbeCache();
    if (cache) {
        const QString remembered = cache->preferredHardwareEncoder().trimmed().toLower();
        const qsizetype at = hardware.indexOf(remembered);
        // indexOf gives -1 for a name that is empty or not listed and 0 for one already in front;
        // neither needs a move. The others keep their order: vaapi, nvenc, qsv with qsv remembered
        // becomes qsv, vaapi, nvenc.
        if (at > 0)
            hardware.move(at, 0);
    }
    QStringList attempts;
    for (const QString& name : std::as_const(hardware)) {
        for (const RateControl control : sequence) {
            const QString label = u"%1/%2"_s.arg(name, rateControlToken(control));
            const std::optional<EncoderSelection> candidate = prepareEncoderCandidate(plan, name, control);
            if (!candidate) {
                attempts << label + u":unsupported"_s;
                continue;
            }
            if (!overrides.skipEncoderRuntimeProbe) {
                QString detail;
                if (!probeEncoderRuntime(ffmpegPath, *candidate, width, height, fps, &detail)) {
                    attempts << u"%1:unavailable(%2)"_s.arg(label, truncateForLog(detail, kAttemptDetailLimit));
                    continue;
                }
            }
            // Only the name is stored, so a later selection tries this encoder first but starts
            // again from its own plan's rate control.
            if (cache)
                cache->setPreferredHardwareEncoder(name);
            attempts << label + (overrides.skipEncoderRuntimeProbe ? u":probe_skipped"_s : u":ready"_s);
            return finishEncoderSelection(*candidate, u"hardware"_s, width, height, attempts, summary);
        }
    }
    // Reached when no hardware candidate was accepted; the attempts passed on keep the reasons in
    // the summary.
    for (const char* name : kSoftwareEncoders) {
        if (!isEncoderListed(list, QLatin1String(name)))
            continue;
        for (const RateControl control : sequence) {
            if (const auto candidate = prepareEncoderCandidate(plan, QLatin1String(name), control))
                return finishEncoderSelection(*candidate, u"software_fallback"_s, width, height, attempts, summary);
        }
    }
    say(summary,
        u"encoder_probe no_available_encoder rate=%1 runtime=%2"_s.arg(
            rateControlToken(plan.control), truncateForLog(attempts.join(u';'), kAttemptsLimit)));
    return {};
}

} // namespace vorlane::video_export
