#include "common/ResourceGauge.h"

#include "common/Logging.h"
#include "common/MemoryStageLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>

namespace vorlane::diag {

namespace {

std::atomic<std::uint64_t> g_presentCount { 0 };
std::atomic<std::uint64_t> g_presentBaseline { 0 };
std::atomic<std::int64_t> g_playStartPrivateBytes { -1 };
std::atomic<std::int64_t> g_baselinePrivateBytes { -1 };
std::atomic<std::uint64_t> g_baselineTransaction { 0 };
std::atomic<bool> g_baselineReady { false };
std::atomic<bool> g_baselinePublished { false };
std::atomic<std::uint64_t> g_paintPasses { 0 };
std::int32_t g_inflightCount = 0;
std::int32_t g_inflightPeak = 0;

struct StatusFigures {
    bool ok = false;
    std::int64_t rssKb = 0;
    std::int64_t peakRssKb = 0;
    std::int64_t anonKb = 0;
    std::int64_t dataKb = 0;
};

// Memory figures of /proc/self/status, in KiB.
StatusFigures readStatus()
{
    StatusFigures figures;
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return figures;
    bool anonSeen = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        auto value = [&](const char* key, std::int64_t& target) {
            if (!line.startsWith(key))
                return false;
            target = line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
            return true;
        };
        value("VmRSS:", figures.rssKb);
        value("VmHWM:", figures.peakRssKb);
        value("VmData:", figures.dataKb);
        if (value("RssAnon:", figures.anonKb))
            anonSeen = true;
    }
    figures.ok = anonSeen;
    return figures;
}

std::int64_t pageFaultCount()
{
    QFile file(QStringLiteral("/proc/self/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = file.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    // After the name: state is field 3, minflt field 10, majflt field 12.
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 10)
        return 0;
    return fields[7].toLongLong() + fields[9].toLongLong();
}

std::int64_t openDescriptorCount()
{
    // One entry is the listing's own descriptor.
    const qsizetype n = QDir(QStringLiteral("/proc/self/fd"))
                            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                            .size();
    return n > 0 ? n - 1 : 0;
}

void logRuntime(const QString& tag, const QString& message)
{
    logging::writeLogLine(logging::LogChannel::Runtime, tag, message, logging::LogFlag::None, logging::LogLevel::Info);
}

struct GaugeState {
    std::int64_t startNs = 0;
    std::int64_t samples = 0;
};

std::int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sampleResourceGauge(GaugeState& state)
{
    const std::int64_t sample = state.samples++;
    const std::int64_t uptimeMs = std::max<std::int64_t>(0, (steadyNs() - state.startNs) / 1000000);
    logRuntime(QStringLiteral("idle/resource_gauge"),
        QStringLiteral("action=sample sample=%1 uptime_ms=%2 app_state=%3 %4 paint_passes=%5")
            .arg(sample)
            .arg(uptimeMs)
            .arg(applicationStateName(), processResourceSummary())
            .arg(paintPassCount()));
    const QList<AdapterVideoMemorySample> adapters = scanAdapterVideoMemory();
    logRuntime(QStringLiteral("idle/vram_gauge"),
        QStringLiteral("action=adapter_scan sample=%1 uptime_ms=%2 adapter_count=%3")
            .arg(sample)
            .arg(uptimeMs)
            .arg(adapters.size()));
    for (const AdapterVideoMemorySample& adapter : adapters) {
        logRuntime(QStringLiteral("idle/vram_gauge"),
            QStringLiteral("action=sample sample=%1 uptime_ms=%2 %3")
                .arg(sample)
                .arg(uptimeMs)
                .arg(formatAdapterVideoMemory(adapter)));
    }
}

} // namespace

void startResourceGauge(QObject* parent)
{
    if (!logging::LogSwitches::runtimeDebugOutput.load())
        return;
    QObject* owner = parent ? parent : QCoreApplication::instance();
    if (!owner)
        return;
    const QString name = QStringLiteral("VorlanePeriodicResourceGauge");
    if (owner->findChild<QTimer*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setInterval(30000);
    auto state = std::make_shared<GaugeState>();
    state->startNs = steadyNs();
    QObject::connect(timer, &QTimer::timeout, timer, [state] { sampleResourceGauge(*state); });
    QTimer::singleShot(0, timer, [state] { sampleResourceGauge(*state); });
    timer->start();
}

std::int64_t processPrivateBytes()
{
    const StatusFigures figures = readStatus();
    return figures.ok ? figures.anonKb * 1024 : -1;
}

QString processResourceSummary()
{
    const StatusFigures figures = readStatus();
    // GDI/USER objects and the kernel pools have no Linux counterpart: they stay 0.
    return QStringLiteral("gdi_objects=0 user_objects=0 kernel_handles=%1 working_set_mb=%2 peak_working_set_mb=%3 "
                          "private_mb=%4 commit_mb=%5 paged_pool_kb=0 nonpaged_pool_kb=0 page_faults=%6")
        .arg(openDescriptorCount())
        .arg(figures.ok ? figures.rssKb >> 10 : 0)
        .arg(figures.ok ? figures.peakRssKb >> 10 : 0)
        .arg(figures.ok ? figures.anonKb >> 10 : 0)
        .arg(figures.ok ? figures.dataKb >> 10 : 0)
        .arg(figures.ok ? pageFaultCount() : 0);
}

QString applicationStateName()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QStringLiteral("not_gui");
    switch (QGuiApplication::applicationState()) {
    case Qt::ApplicationSuspended:
        return QStringLiteral("suspended");
    case Qt::ApplicationHidden:
        return QStringLiteral("hidden");
    case Qt::ApplicationInactive:
        return QStringLiteral("inactive");
    case Qt::ApplicationActive:
        return QStringLiteral("active");
    }
    return QStringLiteral("unknown");
}

QList<AdapterVideoMemorySample> scanAdapterVideoMemory()
{
    return {};
}

QString formatAdapterVideoMemory(const AdapterVideoMemorySample& s)
{
    auto hex4 = [](std::uint32_t value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')); };
    auto over = [](std::uint64_t budget, std::uint64_t usage) { return budget != 0 && budget < usage ? 1 : 0; };
    return QStringLiteral("adapter=%1 desc=\"%2\" luid=%3 vendor=0x%4 device=0x%5 software=%6 queried=%7 "
                          "dedicated_mb=%8 shared_mb=%9 local_budget_mb=%10 local_usage_mb=%11 local_reserved_mb=%12 "
                          "local_over_budget=%13 nonlocal_budget_mb=%14 nonlocal_usage_mb=%15 nonlocal_reserved_mb=%16 "
                          "nonlocal_over_budget=%17")
        .arg(QString::number(s.index), s.description.isEmpty() ? QStringLiteral("(unknown)") : s.description,
            s.luidText.isEmpty() ? QStringLiteral("(none)") : s.luidText, hex4(s.vendorId), hex4(s.deviceId),
            QString::number(s.software ? 1 : 0), QString::number(s.queried ? 1 : 0), QString::number(s.dedicatedMb),
            QString::number(s.sharedMb))
        .arg(QString::number(s.localBudgetMb), QString::number(s.localUsageMb), QString::number(s.localReservedMb),
            QString::number(over(s.localBudgetMb, s.localUsageMb)), QString::number(s.nonlocalBudgetMb),
            QString::number(s.nonlocalUsageMb), QString::number(s.nonlocalReservedMb),
            QString::number(over(s.nonlocalBudgetMb, s.nonlocalUsageMb)));
}

std::int64_t adapterVideoMemoryUsageKb(void*)
{
    return -1;
}

ProcessMemoryFootprint processMemoryFootprint()
{
    return {};
}

void countPresent()
{
    g_presentCount.fetch_add(1, std::memory_order_relaxed);
}

void markPresentBaseline()
{
    g_presentBaseline.store(g_presentCount.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

std::uint64_t presentsSinceBaseline()
{
    const std::uint64_t count = g_presentCount.load(std::memory_order_relaxed);
    const std::uint64_t baseline = g_presentBaseline.load(std::memory_order_relaxed);
    return count < baseline ? 0 : count - baseline;
}

void setPlayStartPrivateBytes(std::int64_t bytes)
{
    g_playStartPrivateBytes.store(bytes, std::memory_order_relaxed);
}

std::int64_t playStartPrivateBytes()
{
    return g_playStartPrivateBytes.load(std::memory_order_relaxed);
}

void setPlaybackResourceBaseline(std::int64_t privateBytes, std::uint64_t transaction)
{
    g_baselinePrivateBytes.store(privateBytes, std::memory_order_relaxed);
    g_baselineTransaction.store(transaction, std::memory_order_relaxed);
    g_baselinePublished.store(true, std::memory_order_release);
    g_baselineReady.store(true, std::memory_order_release);
}

bool readPlaybackResourceBaseline(std::int64_t* privateBytes, std::uint64_t* transaction)
{
    if (!g_baselinePublished.load(std::memory_order_acquire))
        return false;
    if (privateBytes)
        *privateBytes = g_baselinePrivateBytes.load(std::memory_order_relaxed);
    if (transaction)
        *transaction = g_baselineTransaction.load(std::memory_order_relaxed);
    return true;
}

void notePaintPass()
{
    g_paintPasses.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t paintPassCount()
{
    return g_paintPasses.load(std::memory_order_relaxed);
}

bool takePlaybackResourceBaseline(std::int64_t* privateBytes, std::uint64_t* transaction)
{
    if (!g_baselineReady.exchange(false, std::memory_order_acquire))
        return false;
    if (privateBytes)
        *privateBytes = g_baselinePrivateBytes.load(std::memory_order_relaxed);
    if (transaction)
        *transaction = g_baselineTransaction.load(std::memory_order_relaxed);
    return true;
}

std::int32_t inflightCount()
{
    return g_inflightCount;
}

std::int32_t inflightPeak()
{
    return g_inflightPeak;
}

MemoryStageLog::MemoryStageLog(const char* tag, const char* stage)
    : tag_(tag)
    , stage_(stage)
    , baselinePrivateBytes_(logging::LogSwitches::runtimeDebugOutput.load() ? processPrivateBytes() : -1)
{
}

MemoryStageLog::~MemoryStageLog()
{
    if (baselinePrivateBytes_ < 0)
        return;
    const std::int64_t current = processPrivateBytes();
    if (current < 0)
        return;
    logRuntime(QString::fromUtf8(tag_ ? tag_ : ""),
        QStringLiteral("stage=%1 private_mb=%2 delta_kb=%3")
            .arg(QString::fromUtf8(stage_ ? stage_ : ""))
            .arg(current / 1048576)
            .arg((current - baselinePrivateBytes_) / 1024));
}

} // namespace vorlane::diag
