#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorlane::platform {
struct DxgiAdapterSnapshot;
}

namespace vorlane::gpu {

// Which adapter the process's Direct3D 11 work should run on. The text names
// (gpuPolicyName) are the only form used in options, environment and logs.
enum class GpuPolicy : qint32 {
    auto_high_performance = 0,
    platform_default = 1,
    adapter_luid = 2,
    software = 3,
};

// An adapter's locally unique identifier.
struct GpuAdapterLuid {
    qint32 high = 0;
    quint32 low = 0;
    bool valid = false;

    friend bool operator==(const GpuAdapterLuid&, const GpuAdapterLuid&) = default;
};

struct GpuAdapterInfo {
    QString description;
    quint32 vendorId = 0;
    quint32 deviceId = 0;
    GpuAdapterLuid luid;
    quint64 dedicatedVideoMemory = 0;
    quint64 sharedSystemMemory = 0;
    bool software = false;
};

struct GpuPolicyRequest {
    GpuPolicy policy = GpuPolicy::auto_high_performance;
    std::optional<GpuAdapterLuid> luid;
    QString source = QStringLiteral("default");
};

struct GpuPolicyResolution {
    GpuPolicy requestedPolicy = GpuPolicy::auto_high_performance;
    std::optional<GpuAdapterLuid> requestedLuid;
    QString requestSource;
    GpuPolicy resolvedPolicy = GpuPolicy::platform_default;
    std::optional<GpuAdapterLuid> resolvedLuid;
    QString resolvedAdapterDescription;
    QString fallbackReason;
};

// Hardware adapters in enumeration order; fills `diagnostic` (when given) with
// the enumeration trace.
using HardwareAdapterEnumerator = std::function<QList<GpuAdapterInfo>(QString* diagnostic)>;

// The process-wide resolution, built on the first call from the application's
// arguments and the environment; read-only afterwards. Call only once the
// application object exists.
const GpuPolicyResolution& resolvedGpuPolicy();

// Request from the process arguments (program path first) and the environment.
GpuPolicyRequest readGpuPolicyRequest(const QStringList& arguments);

// Resolves a request against the platform's hardware adapters.
GpuPolicyResolution resolveGpuPolicy(const GpuPolicyRequest& request);
// Same against a given enumeration (enumerated at most once, only when needed).
GpuPolicyResolution resolveGpuPolicy(const GpuPolicyRequest& request, const HardwareAdapterEnumerator& enumerate);

// Hardware adapters of the platform; software adapters are left out.
QList<GpuAdapterInfo> enumerateHardwareAdapters(QString* diagnostic = nullptr);
// The filtering and trace over one snapshot of the adapter factory.
QList<GpuAdapterInfo> hardwareAdaptersFromSnapshot(const platform::DxgiAdapterSnapshot& snapshot, QString* diagnostic);

// LUID of the system's default adapter, absent when it cannot be had.
std::optional<GpuAdapterLuid> defaultAdapterLuid();

QString gpuPolicyName(GpuPolicy policy);
std::optional<GpuPolicy> parseGpuPolicyName(const QString& text);
// "high:low" in decimal or 0x-hexadecimal halves; absent when malformed.
std::optional<GpuAdapterLuid> parseAdapterLuid(const QString& text);
// "0x%1:0x%2" in lower-case hexadecimal, or "(none)" for an invalid LUID.
QString formatAdapterLuid(const GpuAdapterLuid& luid);

// Passes the request (not the resolution) on to a child process.
void exportGpuPolicyEnvironment(QProcessEnvironment& environment, const GpuPolicyResolution& resolution);

// The message of the resolution's log line for a process role.
QString gpuPolicyResolutionLogMessage(const GpuPolicyResolution& resolution, const QString& processRole);

// The resolution's runtime line for a process role ("gui", "cli_export",
// "export_worker"); nothing while runtime debug output is off.
void logGpuPolicyResolution(const GpuPolicyResolution& resolution, const QString& processRole);

// Value of "--name=value" or "--name value" (first match), empty when absent.
QString commandLineOptionValue(const QStringList& arguments, const QString& optionName);

} // namespace vorlane::gpu
