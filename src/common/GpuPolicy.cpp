/*
 * Turns a wish for a certain GPU into a concrete adapter, or into a stated reason why the wish
 * could not be met. The request is read from the command line and the environment, then resolved
 * against a list of hardware adapters taken from a DXGI snapshot. The outcome is cached for the
 * process, can be logged, and its request half can be handed to a child process through
 * environment variables. Failures are recorded as text in the resolution and leave it at the
 * platform default. Enumeration is passed in as a function, so the decision itself does not depend
 * on the real hardware.
 */
#include "common/GpuPolicy.h"

#include "common/Logging.h"
#include "platform/DxgiAdapters.h"

#include <QCoreApplication>

namespace vorlane::gpu {

namespace {

// Entries past this count are not looked at, so a LUID found only there counts as not found.
constexpr int kMaxEnumeratedAdapters = 64;

// Both fields are empty when neither the option nor the variable has text.
struct TextWithSource {
    QString text;
    QString source;
};

// Option value first, environment variable second; each trimmed.
TextWithSource requestText(const QStringList& arguments, const QString& option, const char* variable)
{
    const QString fromOption = commandLineOptionValue(arguments, option).trimmed();
    // An option given with a blank value counts as absent, so the environment variable still gets
    // its turn.
    if (!fromOption.isEmpty())
        return { fromOption, QStringLiteral("cli:") + option };
    const QString fromEnvironment = qEnvironmentVariable(variable).trimmed();
    if (!fromEnvironment.isEmpty())
        return { fromEnvironment, QStringLiteral("env:") + QLatin1String(variable) };
    return {};
}

// Reads one half as an unsigned 32-bit number: "0x1F" gives 31, while "1F" without the prefix,
// "-1" and values over 32 bits give nothing.
std::optional<quint32> parseLuidHalf(const QString& text)
{
    const QString half = text.trimmed();
    bool ok = false;
    quint32 value = 0;
    if (half.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = half.mid(2).toUInt(&ok, 16);
    else
        value = half.toUInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QString bracketed(const QString& reason, const QString& diagnostic)
{
    return diagnostic.isEmpty() ? reason : QStringLiteral("%1[%2]").arg(reason, diagnostic);
}

QString luidText(const std::optional<GpuAdapterLuid>& luid)
{
    return luid ? formatAdapterLuid(*luid) : QStringLiteral("(none)");
}

QString orNone(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("(none)") : text;
}

} // namespace

const GpuPolicyResolution& resolvedGpuPolicy()
{
    // The static is initialized once even when threads race for the first call. Later changes to
    // the environment have no effect on it.
    static const GpuPolicyResolution resolution = resolveGpuPolicy(readGpuPolicyRequest(QCoreApplication::arguments()));
    return resolution;
}

QString commandLineOptionValue(const QStringList& arguments, const QString& optionName)
{
    if (arguments.size() < 2)
        return {};
    // The '=' belongs to the prefix, so an option whose name merely starts with optionName does
    // not match.
    const QString prefix = optionName + QLatin1Char('=');
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
        // An option in last place has no value and ends the search with an empty text, which
        // callers cannot tell from an absent option.
        if (argument == optionName)
            return i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
    }
    return {};
}

GpuPolicyRequest readGpuPolicyRequest(const QStringList& arguments)
{
    GpuPolicyRequest request;
    const TextWithSource policyText = requestText(arguments, QStringLiteral("--gpu-policy"), "VORLANE_GPU_POLICY");
    const TextWithSource luidText
        = requestText(arguments, QStringLiteral("--gpu-adapter-luid"), "VORLANE_GPU_ADAPTER_LUID");

    // Parsed whatever the policy says, though resolving uses it only for adapter_luid. A malformed
    // text leaves the LUID absent.
    if (!luidText.text.isEmpty())
        request.luid = parseAdapterLuid(luidText.text);

    if (!policyText.text.isEmpty()) {
        if (const auto policy = parseGpuPolicyName(policyText.text)) {
            request.policy = *policy;
            request.source = policyText.source;
        } else {
            // An unknown name keeps the default policy, even when a LUID was given, and the
            // rejected text goes into the source so the log shows it.
            request.source = QStringLiteral("default(invalid_policy='%1')").arg(policyText.text);
        }
    } else if (!luidText.text.isEmpty()) {
        // A LUID text alone implies this policy. That holds for a malformed one too, so the
        // resolution reports adapter_luid_missing_or_invalid instead of quietly picking another
        // adapter.
        request.policy = GpuPolicy::adapter_luid;
        request.source = luidText.source;
    }
    return request;
}

GpuPolicyResolution resolveGpuPolicy(const GpuPolicyRequest& request)
{
    return resolveGpuPolicy(request, [](QString* diagnostic) { return enumerateHardwareAdapters(diagnostic); });
}

GpuPolicyResolution resolveGpuPolicy(const GpuPolicyRequest& request, const HardwareAdapterEnumerator& enumerate)
{
    // Starts out as platform_default with no adapter; branches that find nothing leave it that way
    // and only add a reason.
    GpuPolicyResolution resolution;
    resolution.requestedPolicy = request.policy;
    resolution.requestedLuid = request.luid;
    resolution.requestSource = request.source;

    // Sets policy, LUID and description together so that they describe the same adapter.
    const auto choose = [&resolution](GpuPolicy policy, const GpuAdapterInfo& adapter) {
        resolution.resolvedPolicy = policy;
        resolution.resolvedLuid = adapter.luid;
        resolution.resolvedAdapterDescription = adapter.description;
    };

    switch (request.policy) {
    case GpuPolicy::auto_high_performance: {
        QString diagnostic;
        const QList<GpuAdapterInfo> adapters = enumerate(&diagnostic);
        // Takes the first entry without comparing memory or vendor, so the choice is only as good
        // as the order of the enumeration.
        if (!adapters.isEmpty())
            choose(GpuPolicy::auto_high_performance, adapters.constFirst());
        else
            resolution.fallbackReason = bracketed(QStringLiteral("no_hardware_adapter_enumerated"), diagnostic);
        break;
    }
    case GpuPolicy::platform_default:
        break;
    case GpuPolicy::adapter_luid: {
        // Tested before enumerating, since no adapter could match.
        if (!request.luid || !request.luid->valid) {
            resolution.fallbackReason = QStringLiteral("adapter_luid_missing_or_invalid");
            break;
        }
        QString diagnostic;
        const QList<GpuAdapterInfo> adapters = enumerate(&diagnostic);
        bool found = false;
        for (const GpuAdapterInfo& adapter : adapters) {
            if (adapter.luid.valid && adapter.luid.high == request.luid->high
                && adapter.luid.low == request.luid->low) {
                choose(GpuPolicy::adapter_luid, adapter);
                found = true;
                break;
            }
        }
        // The enumeration trace goes along with the reason, so the log shows which adapters were
        // there to choose from.
        if (!found)
            resolution.fallbackReason
                = bracketed(QStringLiteral("adapter_luid_not_found_among_hw_adapters"), diagnostic);
        break;
    }
    case GpuPolicy::software:
        resolution.resolvedPolicy = GpuPolicy::software;
        break;
    }
    return resolution;
}

QList<GpuAdapterInfo> enumerateHardwareAdapters(QString* diagnostic)
{
    return hardwareAdaptersFromSnapshot(platform::snapshotDxgiAdapters(), diagnostic);
}

QList<GpuAdapterInfo> hardwareAdaptersFromSnapshot(const platform::DxgiAdapterSnapshot& snapshot, QString* diagnostic)
{
    QList<GpuAdapterInfo> result;
    if (!snapshot.factoryCreated) {
        if (diagnostic)
            *diagnostic = QStringLiteral("create_dxgi_factory_failed");
        return result;
    }
    // Grows beside the result, one part per adapter kept or skipped as software, and is joined at
    // the end, as in "factory6=1; skip[0]=software:...; hw[1]=...".
    QStringList trace;
    trace.append(QStringLiteral("factory6=%1").arg(snapshot.preferenceOrder ? 1 : 0));
    const qsizetype count = std::min<qsizetype>(snapshot.adapters.size(), kMaxEnumeratedAdapters);
    for (qsizetype index = 0; index < count; ++index) {
        const platform::DxgiAdapterEntry& entry = snapshot.adapters.at(index);
        // Leaves no trace part. The numbers in the trace are snapshot positions, so a gap in them
        // points to such an entry.
        if (!entry.descriptionReadable)
            continue;
        if (entry.software) {
            // Both values go into one arg call, so a "%1" inside a description stays literal.
            trace.append(QStringLiteral("skip[%1]=software:%2").arg(QString::number(index), entry.description));
            continue;
        }
        GpuAdapterInfo info;
        info.description = entry.description;
        info.vendorId = entry.vendorId;
        info.deviceId = entry.deviceId;
        info.luid = { entry.luidHigh, entry.luidLow, true };
        info.dedicatedVideoMemory = entry.dedicatedVideoMemory;
        info.sharedSystemMemory = entry.sharedSystemMemory;
        result.append(info);
        // The shift by 20 turns bytes into whole MiB: 8589934592 becomes 8192.
        trace.append(QStringLiteral("hw[%1]=%2(luid=%3,vram_mb=%4)")
                         .arg(QString::number(index), info.description, formatAdapterLuid(info.luid),
                             QString::number(info.dedicatedVideoMemory >> 20)));
    }
    if (diagnostic)
        *diagnostic = trace.join(QLatin1String("; "));
    return result;
}

std::optional<GpuAdapterLuid> defaultAdapterLuid()
{
    const platform::DxgiAdapterSnapshot snapshot = platform::snapshotDefaultDxgiAdapter();
    // The order matters: constFirst may be called only after the list is known not to be empty.
    if (!snapshot.factoryCreated || snapshot.adapters.isEmpty() || !snapshot.adapters.constFirst().descriptionReadable)
        return std::nullopt;
    const platform::DxgiAdapterEntry& entry = snapshot.adapters.constFirst();
    return GpuAdapterLuid { entry.luidHigh, entry.luidLow, true };
}

QString gpuPolicyName(GpuPolicy policy)
{
    switch (policy) {
    case GpuPolicy::auto_high_performance:
        return QStringLiteral("auto_high_performance");
    case GpuPolicy::platform_default:
        return QStringLiteral("platform_default");
    case GpuPolicy::adapter_luid:
        return QStringLiteral("adapter_luid");
    case GpuPolicy::software:
        return QStringLiteral("software");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QStringLiteral("platform_default");
}

std::optional<GpuPolicy> parseGpuPolicyName(const QString& text)
{
    // The names written by gpuPolicyName are among those accepted here, so an exported policy
    // reads back as the same one.
    const QString name = text.trimmed().toLower();
    if (name == QLatin1String("auto_high_performance") || name == QLatin1String("auto")
        || name == QLatin1String("high_performance") || name == QLatin1String("hp"))
        return GpuPolicy::auto_high_performance;
    if (name == QLatin1String("platform_default") || name == QLatin1String("platform")
        || name == QLatin1String("default"))
        return GpuPolicy::platform_default;
    if (name == QLatin1String("adapter_luid") || name == QLatin1String("luid"))
        return GpuPolicy::adapter_luid;
    if (name == QLatin1String("software") || name == QLatin1String("sw"))
        return GpuPolicy::software;
    return std::nullopt;
}

std::optional<GpuAdapterLuid> parseAdapterLuid(const QString& text)
{
    const QString luid = text.trimmed();
    const qsizetype colon = luid.indexOf(QLatin1Char(':'));
    // Both halves need at least one character, so ":5" and "5:" are refused. A second colon ends
    // up in the low half and fails there as a number.
    if (colon <= 0 || colon >= luid.size() - 1)
        return std::nullopt;
    const auto high = parseLuidHalf(luid.left(colon));
    const auto low = parseLuidHalf(luid.mid(colon + 1));
    if (!high || !low)
        return std::nullopt;
    // The high half is read as unsigned and then cast, so 0xffffffff becomes -1. formatAdapterLuid
    // casts back, which makes the text form survive a round trip.
    return GpuAdapterLuid { static_cast<qint32>(*high), *low, true };
}

QString formatAdapterLuid(const GpuAdapterLuid& luid)
{
    if (!luid.valid)
        return QStringLiteral("(none)");
    // Without the unsigned cast a negative high half would print with a minus sign, which
    // parseLuidHalf refuses.
    return QStringLiteral("0x%1:0x%2")
        .arg(QString::number(static_cast<quint32>(luid.high), 16), QString::number(luid.low, 16));
}

void exportGpuPolicyEnvironment(QProcessEnvironment& environment, const GpuPolicyResolution& resolution)
{
    // A default request writes no variable. When a LUID is present the policy must go along even
    // if it is the default, because readGpuPolicyRequest takes a LUID on its own as a wish for
    // adapter_luid.
    if (resolution.requestedPolicy != GpuPolicy::auto_high_performance || resolution.requestedLuid)
        environment.insert(QStringLiteral("VORLANE_GPU_POLICY"), gpuPolicyName(resolution.requestedPolicy));
    if (resolution.requestedLuid && resolution.requestedLuid->valid)
        environment.insert(QStringLiteral("VORLANE_GPU_ADAPTER_LUID"), formatAdapterLuid(*resolution.requestedLuid));
}

QString gpuPolicyResolutionLogMessage(const GpuPolicyResolution& resolution, const QString& processRole)
{
    // One pass over all placeholders: a "%N" inside a value (the request source
    // carries user text) stays literal instead of being filled by a later value.
    return QStringLiteral("process_role=%1 requested_policy=%2 request_source=%3 requested_luid=%4 "
                          "resolved_policy=%5 resolved_adapter=\"%6\" resolved_luid=%7 fallback_reason=%8 "
                          "note=diagnostic_skeleton_no_device_binding_yet")
        .arg(processRole, gpuPolicyName(resolution.requestedPolicy), resolution.requestSource,
            luidText(resolution.requestedLuid), gpuPolicyName(resolution.resolvedPolicy),
            orNone(resolution.resolvedAdapterDescription), luidText(resolution.resolvedLuid),
            orNone(resolution.fallbackReason));
}

void logGpuPolicyResolution(const GpuPolicyResolution& resolution, const QString& processRole)
{
    // Tested first so that no message is built while the output is off.
    if (!logging::LogSwitches::runtimeDebugOutput)
        return;
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("startup/gpu_policy"),
        gpuPolicyResolutionLogMessage(resolution, processRole));
}

} // namespace vorlane::gpu
