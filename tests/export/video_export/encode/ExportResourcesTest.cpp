/*
 * Checks the settings a video export fixes before it encodes: environment overrides, a snapshot of
 * physical memory, and the thread counts for encoder and filters. The override cases go through
 * readWith, which rebuilds a known environment for each case and hands back the parsed struct for
 * a predicate to judge. Memory figures come first from a table written to a temporary directory
 * and then from the running machine. Thread plans get their ideal count, encoder and overrides as
 * plain arguments, so those expectations are fixed numbers.
 */
#include "export/video_export/encode/ExportResources.h"
#include "export/video_export/encode/ExportEnvironmentOverrides.h"

#include "platform/SystemMemory.h"
#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <list>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// Every variable the cases below set must be listed here. A name left out would keep whatever
// value the calling shell gave it, and could change the result of a case that does not mention it.
const char* const kVariables[] = { "VORLANE_EXPORT_FORCE_ENCODER", "VORLANE_EXPORT_SKIP_ENCODER_RUNTIME_PROBE",
    "VORLANE_EXPORT_ENCODER_THREADS", "VORLANE_EXPORT_FILTER_THREADS", "VORLANE_EXPORT_ENABLE_GPU_RENDER",
    "VORLANE_EXPORT_ENABLE_OFFSCREEN_PBO", "VORLANE_EXPORT_DISABLE_OFFSCREEN_PBO", "VORLANE_EXPORT_DIAG_REPEAT",
    "VORLANE_EXPORT_DIAG_CROP_BOTTOM", "VORLANE_EXPORT_DIAG_MAX_LINES", "VORLANE_EXPORT_DIAG_LOG_ALL_REPEATS",
    "VORLANE_EXPORT_DIAG_OBJECT_HASH", "VORLANE_EXPORT_DIAG_OBJECT_TRACE", "VORLANE_EXPORT_DIAG_OBJECT_TRACE_MAX_LINES",
    "VORLANE_EXPORT_DIAG_OBJECT_DIFF_THRESHOLD", "VORLANE_EXPORT_DIAG_COMPARE_RENDER_PATHS",
    "VORLANE_EXPORT_DIAG_PIPE_HASH", "VORLANE_EXPORT_DIAG_PIPE_HASH_MAX_LINES", "VORLANE_EXPORT_DIAG_RAW_DUMP_PATH" };

// The overrides read with only the given variables set.
ExportEnvironmentOverrides readWith(const std::vector<std::pair<const char*, const char*>>& values)
{
    // A list builds each guard in place and never relocates it, as a growing vector would.
    std::list<test::ScopedEnv> scoped;
    // Clearing comes before setting: in the other order this loop would wipe out the values of the
    // case.
    for (const char* name : kVariables)
        scoped.emplace_back(name, std::nullopt);
    for (const auto& [name, value] : values)
        scoped.emplace_back(name, QByteArray(value));
    // The result is built before the guards are destroyed, so the variables are still in place
    // while they are read.
    return readExportEnvironmentOverrides();
}

} // namespace

// Pins the parsing rules: text is trimmed, switch words ignore case, a word that is neither yes
// nor no leaves a switch at its default, and numbers are clamped or replaced by a default.
TEST(ExportEnvironmentOverrides, DefaultsAndRules)
{
    const ExportEnvironmentOverrides defaults = readWith({});
    EXPECT_EQ(defaults, ExportEnvironmentOverrides());
    EXPECT_EQ(defaults.diagObjectTraceMaxLines, 5000);
    EXPECT_TRUE(defaults.gpuRenderRequested);
    EXPECT_TRUE(defaults.offscreenPbo);

    using O = ExportEnvironmentOverrides;
    // Each row is a small environment, a predicate on the parsed result and a label for the
    // failure message. Some rows set two variables to pin precedence: asking for the offscreen PBO
    // turns GPU rendering on even when that is "off", while the disable variable beats the enable
    // one and leaves GPU rendering requested.
    const struct {
        std::vector<std::pair<const char*, const char*>> values;
        std::function<bool(const O&)> holds;
        const char* what;
    } cases[] = {
        { { { "VORLANE_EXPORT_FORCE_ENCODER", "  h264_nvenc\t" } },
            [](const O& o) { return o.forceEncoder == u"h264_nvenc"_s; }, "force trimmed" },
        { { { "VORLANE_EXPORT_SKIP_ENCODER_RUNTIME_PROBE", " Yes " } },
            [](const O& o) { return o.skipEncoderRuntimeProbe; }, "skip truthy" },
        { { { "VORLANE_EXPORT_ENCODER_THREADS", "six" }, { "VORLANE_EXPORT_FILTER_THREADS", " 3 " } },
            [](const O& o) { return o.encoderThreads == -1 && o.filterThreads == 3; }, "threads" },
        { { { "VORLANE_EXPORT_ENABLE_GPU_RENDER", "off" }, { "VORLANE_EXPORT_ENABLE_OFFSCREEN_PBO", "1" } },
            [](const O& o) { return o.gpuRenderRequested && o.offscreenPbo; }, "pbo forces gpu" },
        { { { "VORLANE_EXPORT_ENABLE_GPU_RENDER", "off" } }, [](const O& o) { return !o.gpuRenderRequested; },
            "gpu off" },
        { { { "VORLANE_EXPORT_ENABLE_GPU_RENDER", "maybe" } }, [](const O& o) { return o.gpuRenderRequested; },
            "gpu neither" },
        { { { "VORLANE_EXPORT_ENABLE_OFFSCREEN_PBO", "1" }, { "VORLANE_EXPORT_DISABLE_OFFSCREEN_PBO", "true" } },
            [](const O& o) { return !o.offscreenPbo && o.gpuRenderRequested; }, "disable wins" },
        { { { "VORLANE_EXPORT_ENABLE_OFFSCREEN_PBO", "no" } }, [](const O& o) { return !o.offscreenPbo; }, "pbo off" },
        { { { "VORLANE_EXPORT_DIAG_CROP_BOTTOM", "-7" }, { "VORLANE_EXPORT_DIAG_MAX_LINES", "-1" } },
            [](const O& o) {
                // The general limit of -1 becomes 0 and the pipe hash limit follows it, but the
                // object trace limit stays at its own default of 5000. With 9000 in the next row,
                // both follow.
                return o.diagCropBottom == 0 && o.diagMaxLines == 0 && o.diagPipeHashMaxLines == 0
                    && o.diagObjectTraceMaxLines == 5000;
            },
            "negatives" },
        { { { "VORLANE_EXPORT_DIAG_MAX_LINES", "9000" } },
            [](const O& o) { return o.diagObjectTraceMaxLines == 9000 && o.diagPipeHashMaxLines == 9000; },
            "line limits follow" },
        { { { "VORLANE_EXPORT_DIAG_OBJECT_TRACE_MAX_LINES", "-2" },
              { "VORLANE_EXPORT_DIAG_PIPE_HASH_MAX_LINES", "12" } },
            [](const O& o) { return o.diagObjectTraceMaxLines == 0 && o.diagPipeHashMaxLines == 12; }, "own limits" },
        { { { "VORLANE_EXPORT_DIAG_OBJECT_DIFF_THRESHOLD", "5000" } },
            [](const O& o) { return o.diagObjectDiffThreshold == 1020; }, "threshold high" },
        { { { "VORLANE_EXPORT_DIAG_OBJECT_DIFF_THRESHOLD", "-3" } },
            [](const O& o) { return o.diagObjectDiffThreshold == 0; }, "threshold low" },
        { { { "VORLANE_EXPORT_DIAG_OBJECT_DIFF_THRESHOLD", "many" } },
            [](const O& o) { return o.diagObjectDiffThreshold == 8; }, "threshold text" },
        { { { "VORLANE_EXPORT_DIAG_OBJECT_HASH", "off" } }, [](const O& o) { return !o.diagObjectHash; }, "hash off" },
        { { { "VORLANE_EXPORT_DIAG_OBJECT_HASH", "sure" } }, [](const O& o) { return o.diagObjectHash; },
            "hash neither" },
        { { { "VORLANE_EXPORT_DIAG_REPEAT", "ON" }, { "VORLANE_EXPORT_DIAG_LOG_ALL_REPEATS", "1" },
              { "VORLANE_EXPORT_DIAG_OBJECT_TRACE", "true" }, { "VORLANE_EXPORT_DIAG_COMPARE_RENDER_PATHS", "yes" },
              { "VORLANE_EXPORT_DIAG_PIPE_HASH", "on" }, { "VORLANE_EXPORT_DIAG_RAW_DUMP_PATH", " /tmp/raw " } },
            [](const O& o) {
                // Yes-words come in several spellings here (ON, 1, true, yes, on), and the dump
                // path loses its surrounding blanks just as the encoder name does.
                return o.diagRepeat && o.diagLogAllRepeats && o.diagObjectTrace && o.diagCompareRenderPaths
                    && o.diagPipeHash && o.diagRawDumpPath == u"/tmp/raw"_s;
            },
            "switches" },
    };
    // Each row gets a freshly cleared environment, so the rows are independent of their order.
    for (const auto& c : cases)
        EXPECT_TRUE(c.holds(readWith(c.values))) << c.what;
}

// Reads a hand-written table so that the exact byte counts are known, then checks the failure
// paths and the real machine.
TEST(ExportResources, MemoryFigures)
{
    QTemporaryDir dir;
    const QString table = dir.filePath(u"meminfo"_s);
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("MemTotal:       16318480 kB\nMemFree:          500000 kB\nMemAvailable:    8159240 kB\n");
    // Closing flushes QFile's buffer; without it the reader could find an empty table.
    file.close();
    const std::optional<platform::PhysicalMemory> memory = platform::readPhysicalMemory(table);
    ASSERT_TRUE(memory);
    // The table counts in units of 1024 bytes. 16318480 kB is 15936.02 MiB and 8159240 kB is
    // 7968.01 MiB, which the snapshot text below prints as whole numbers.
    EXPECT_EQ(memory->totalBytes, 16318480ull * 1024);
    EXPECT_EQ(memory->availableBytes, 8159240ull * 1024);
    EXPECT_EQ(describeMemorySnapshot({ true, memory->totalBytes, memory->availableBytes }),
        u"memory_snapshot totalMiB=15936 availMiB=7968"_s);
    EXPECT_FALSE(platform::readPhysicalMemory(dir.filePath(u"missing"_s)));
    // Truncating drops the MemAvailable line. A table with only the total gives no result at all,
    // not a total with zero available.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("MemTotal:       16318480 kB\n");
    file.close();
    EXPECT_FALSE(platform::readPhysicalMemory(table));
    EXPECT_EQ(describeMemorySnapshot({}), u"memory_snapshot unavailable"_s);

    // These figures differ from host to host, so only their relation is checked: something is
    // available, and less than the total.
    const MemorySnapshot live = takeMemorySnapshot();
    ASSERT_TRUE(live.valid);
    EXPECT_GT(live.totalBytes, live.availableBytes);
    EXPECT_GT(live.availableBytes, 0u);
}

// Encoder threads follow the ideal count within 1 to 32. Filter threads follow half of it, within
// 1 to 8 for software and 2 to 4 for hardware.
TEST(ExportResources, ThreadPlans)
{
    EncoderSelection hardware;
    hardware.codec = u"h264_nvenc"_s;
    hardware.hardware = true;
    EncoderSelection software;
    software.codec = u"libx264"_s;
    // An override of zero or less counts as unset: 0 and -4 on 8 cores give the derived 8 and 4.
    // Larger ones are capped, 48 encoder threads to 32 and 40 filter threads to 16. A filter
    // override of 12 holds for software but is ignored for hardware, which stays at 4.
    const struct {
        int ideal, encoderOverride, filterOverride;
        bool hw;
        int encoderThreads, filterThreads;
    } cases[] = {
        { 8, -1, -1, true, 8, 4 },
        { 8, -1, -1, false, 8, 4 },
        { 2, -1, -1, true, 2, 2 },
        { 2, -1, -1, false, 2, 1 },
        { 64, -1, -1, true, 32, 4 },
        { 64, -1, -1, false, 32, 8 },
        { 8, -1, 12, true, 8, 4 },
        { 8, -1, 12, false, 8, 12 },
        { 8, 0, -4, false, 8, 4 },
        { 8, -4, 40, false, 8, 16 },
        { 8, 48, -1, false, 32, 4 },
        { 0, -1, -1, false, 1, 1 },
        { 1, -1, -1, true, 1, 2 },
    };
    for (const auto& c : cases) {
        ExportEnvironmentOverrides overrides;
        overrides.encoderThreads = c.encoderOverride;
        overrides.filterThreads = c.filterOverride;
        const ExportThreadPlan plan = planExportThreads(c.ideal, c.hw ? hardware : software, overrides);
        EXPECT_EQ(plan.encoderThreads, c.encoderThreads) << c.ideal << " " << c.hw;
        EXPECT_EQ(plan.filterThreads, c.filterThreads) << c.ideal << " " << c.hw << " " << c.filterOverride;
    }
    const ExportThreadPlan plan = planExportThreads(8, hardware, {});
    // 3ull << 30 is 3 GiB, printed as 3072 MiB. A default snapshot is not valid, so the software
    // line below prints "na" instead of a number.
    EXPECT_EQ(describeThreadPlan(plan, hardware, { true, 1ull << 34, 3ull << 30 }),
        u"ideal=8 encoderThreads=8 effectiveEncoderThreads=8 filterThreads=4 encoder=h264_nvenc hw=1 availMiB=3072 "
        u"rate=cq"_s);
    EXPECT_TRUE(describeThreadPlan(plan, software, {}).contains(u" hw=0 availMiB=na rate=cq"_s));
}
