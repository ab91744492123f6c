/*
 * Checks the memory and resource figures that the program writes to its runtime log or keeps in
 * counters. The gauge and stage tests turn on LogSwitches::runtimeDebugOutput, let the code log,
 * then read vorlane_runtime_debug.log back and pick numbers out of its lines with field(). The two
 * tests at the end need no log: one formats an adapter sample, the other calls the counter
 * functions directly. Those counters are shared by the whole process, so the steps of that test
 * depend on their order.
 */
#include "LogTestSupport.h"

#include "common/MemoryStageLog.h"
#include "common/ResourceGauge.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTimer>

#include <cstring>
#include <memory>

using namespace vorlane::diag;
using vorlane::logging::LogSwitches;
using vorlane::test::LogFolderTest;

namespace {

using ResourceGaugeTest = LogFolderTest;

// The \b keeps a key from matching inside a longer one, since an underscore counts as a word
// character: in "peak_working_set_mb=80 working_set_mb=75" the key working_set_mb gives 75, not
// 80. A missing key fails the test but does not stop it; the empty capture then converts to 0.
std::int64_t field(const QString& line, const char* key)
{
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("\\b%1=(-?\\d+)").arg(QString::fromLatin1(key))).match(line);
    EXPECT_TRUE(m.hasMatch()) << key << " in " << line.toStdString();
    return m.captured(1).toLongLong();
}

TEST_F(ResourceGaugeTest, FirstSampleComesAtOnceWithLinuxFigures)
{
    QObject owner;
    startResourceGauge(&owner);
    EXPECT_EQ(owner.findChild<QTimer*>(), nullptr) << "off without runtime output";

    LogSwitches::runtimeDebugOutput = true;
    startResourceGauge(&owner);
    // A repeated start on the same owner must add neither a second timer nor a second first
    // sample; the two log lines expected below are one sample's worth.
    startResourceGauge(&owner);
    EXPECT_EQ(owner.findChildren<QTimer*>(QStringLiteral("VorlanePeriodicResourceGauge")).size(), 1);
    QEventLoop loop;
    // The first sample comes through the event loop. 50 ms leaves time to deliver it and is far
    // too short for the 30 s timer to add another.
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();

    const QStringList lines = readLogLines(QStringLiteral("vorlane_runtime_debug.log"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("[runtime/idle/resource_gauge] action=sample sample=0 uptime_ms=")));
    EXPECT_LT(field(lines[0], "uptime_ms"), 30000);
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" app_state=not_gui gdi_objects=0 user_objects=0 kernel_handles=")));
    EXPECT_GE(field(lines[0], "kernel_handles"), 3) << "at least the three standard descriptors";
    EXPECT_GT(field(lines[0], "working_set_mb"), 0);
    EXPECT_GE(field(lines[0], "peak_working_set_mb"), field(lines[0], "working_set_mb"));
    EXPECT_GT(field(lines[0], "page_faults"), 0);
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" paged_pool_kb=0 nonpaged_pool_kb=0 ")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("[runtime/idle/vram_gauge] action=adapter_scan sample=0 uptime_ms=")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" adapter_count=0")));
}

// The gauge's timer runs at 30 s and each of its timeouts logs the next
// numbered sample after the first one.
TEST_F(ResourceGaugeTest, EachTimeoutOfTheThirtySecondTimerLogsTheNextSample)
{
    LogSwitches::runtimeDebugOutput = true;
    QObject owner;
    startResourceGauge(&owner);
    auto* timer = owner.findChild<QTimer*>(QStringLiteral("VorlanePeriodicResourceGauge"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 30000);
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
    QCoreApplication::processEvents(); // the first sample
    // Emits the signal by name through the meta-object, as QTimer::timeout is private to QTimer,
    // and spares the test two waits of 30 s.
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));

    const QStringList lines = readLogLines(QStringLiteral("vorlane_runtime_debug.log"));
    // Cuts each line to the part that does not vary between runs. A line of another form gives an
    // empty string, so it would fail the comparison rather than go unnoticed.
    static const QRegularExpression head(QStringLiteral("\\[runtime/\\S+\\] action=\\S+ sample=\\d+"));
    QStringList samples;
    for (const QString& line : lines)
        samples.append(head.match(line).captured());
    EXPECT_EQ(samples,
        (QStringList { QStringLiteral("[runtime/idle/resource_gauge] action=sample sample=0"),
            QStringLiteral("[runtime/idle/vram_gauge] action=adapter_scan sample=0"),
            QStringLiteral("[runtime/idle/resource_gauge] action=sample sample=1"),
            QStringLiteral("[runtime/idle/vram_gauge] action=adapter_scan sample=1"),
            QStringLiteral("[runtime/idle/resource_gauge] action=sample sample=2"),
            QStringLiteral("[runtime/idle/vram_gauge] action=adapter_scan sample=2") }));
    // Each sample writes two lines, so index 4 is the resource line of sample 2. Equal times are
    // allowed because both may fall in the same millisecond.
    EXPECT_GE(field(lines.at(4), "uptime_ms"), field(lines.at(0), "uptime_ms"));
}

TEST_F(ResourceGaugeTest, StageProbeLogsGrowthAndShrinkage)
{
    // 64 MB is 65536 KB. The checks ask for 60 * 1024 = 61440 KB, which leaves 4096 KB for other
    // memory the process gains or gives up meanwhile.
    constexpr std::size_t kBytes = 64u << 20;
    {
        MemoryStageLog off("preview/mem_stage", "ignored");
    }
    LogSwitches::runtimeDebugOutput = true;
    auto* block = static_cast<char*>(nullptr);
    {
        MemoryStageLog grow("preview/mem_stage", "analysis_apply");
        block = new char[kBytes];
        // Writing to the block makes the kernel back its pages with memory; without it a fresh
        // allocation this large may take up address space only.
        std::memset(block, 1, kBytes);
    }
    {
        MemoryStageLog shrink("preview/mem_stage", "preview_state_push");
        delete[] block;
    }
    const QStringList lines = readLogLines(QStringLiteral("vorlane_runtime_debug.log"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("[runtime/preview/mem_stage] stage=analysis_apply private_mb=")));
    EXPECT_GE(field(lines[0], "delta_kb"), 60 * 1024);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("stage=preview_state_push")));
    EXPECT_LE(field(lines[1], "delta_kb"), -60 * 1024);
    EXPECT_GT(processPrivateBytes(), 0);
}

TEST(ResourceGaugeText, AdapterLineFlagsOverBudgetOnlyWithABudget)
{
    AdapterVideoMemorySample sample;
    EXPECT_EQ(formatAdapterVideoMemory(sample),
        QStringLiteral("adapter=-1 desc=\"(unknown)\" luid=(none) vendor=0x0000 device=0x0000 software=0 queried=0 "
                       "dedicated_mb=0 shared_mb=0 local_budget_mb=0 local_usage_mb=0 local_reserved_mb=0 "
                       "local_over_budget=0 nonlocal_budget_mb=0 nonlocal_usage_mb=0 nonlocal_reserved_mb=0 "
                       "nonlocal_over_budget=0"));
    sample.index = 1;
    sample.description = QStringLiteral("GPU");
    sample.luidText = QStringLiteral("0x0000000000001234");
    sample.vendorId = 0x10de;
    sample.deviceId = 0x1f;
    sample.software = true;
    sample.queried = true;
    sample.localBudgetMb = 100;
    // One above the budget of 100, so the local flag is 1. The nonlocal usage of 500 stands
    // against a budget of 0, which does not count as exceeded, so that flag stays 0.
    sample.localUsageMb = 101;
    sample.nonlocalBudgetMb = 0;
    sample.nonlocalUsageMb = 500;
    const QString text = formatAdapterVideoMemory(sample);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("adapter=1 desc=\"GPU\" luid=0x0000000000001234 vendor=0x10de device=0x001f "
                                       "software=1 queried=1 ")));
    EXPECT_TRUE(text.contains(
        QStringLiteral(" local_budget_mb=100 local_usage_mb=101 local_reserved_mb=0 local_over_budget=1 ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(" nonlocal_usage_mb=500 nonlocal_reserved_mb=0 nonlocal_over_budget=0")));
}

TEST(ResourceCounters, BaselineHandOffAndPresentCounts)
{
    std::int64_t bytes = 0;
    std::uint64_t transaction = 0;
    EXPECT_FALSE(takePlaybackResourceBaseline(&bytes, &transaction));
    EXPECT_FALSE(readPlaybackResourceBaseline(&bytes, &transaction)) << "nothing published yet";
    setPlaybackResourceBaseline(1, 2);
    setPlaybackResourceBaseline(4096, 7);
    // Reading leaves the hand-over in place, as often as it is asked.
    for (int i = 0; i < 2; ++i) {
        bytes = 0;
        transaction = 0;
        EXPECT_TRUE(readPlaybackResourceBaseline(&bytes, &transaction));
        EXPECT_EQ(bytes, 4096);
        EXPECT_EQ(transaction, 7u);
    }
    EXPECT_TRUE(takePlaybackResourceBaseline(&bytes, nullptr));
    EXPECT_EQ(bytes, 4096);
    // The baseline can be taken once, though reads go on. transaction still holds 7 from the loop
    // above because the take before this one passed null for it.
    EXPECT_FALSE(takePlaybackResourceBaseline(&bytes, &transaction));
    EXPECT_EQ(transaction, 7u) << "a refused hand-over writes nothing";
    transaction = 0;
    EXPECT_TRUE(readPlaybackResourceBaseline(nullptr, &transaction)) << "taking does not unpublish it";
    EXPECT_EQ(transaction, 7u);
    transaction = 0;

    // Compared as a difference, since painting elsewhere in the process may have raised the count
    // already.
    const std::uint64_t passes = paintPassCount();
    notePaintPass();
    notePaintPass();
    EXPECT_EQ(paintPassCount(), passes + 2);

    markPresentBaseline();
    EXPECT_EQ(presentsSinceBaseline(), 0u);
    countPresent();
    countPresent();
    EXPECT_EQ(presentsSinceBaseline(), 2u);
    EXPECT_EQ(playStartPrivateBytes(), -1);
    setPlayStartPrivateBytes(12);
    EXPECT_EQ(playStartPrivateBytes(), 12);
    const ProcessMemoryFootprint footprint = processMemoryFootprint();
    EXPECT_EQ(footprint.residentBytes, -1);
    EXPECT_EQ(footprint.compressedBytes, -1);
    EXPECT_EQ(adapterVideoMemoryUsageKb(nullptr), -1);
}

} // namespace
