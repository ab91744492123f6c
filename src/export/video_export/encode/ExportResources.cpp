/*
 * Takes a reading of physical memory, derives ffmpeg's thread counts from the processor count, the
 * chosen encoder and the overrides, and formats both for the log. Memory is only reported; it does
 * not influence the thread counts.
 */
#include "export/video_export/encode/ExportResources.h"

#include "platform/SystemMemory.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {

MemorySnapshot takeMemorySnapshot()
{
    const std::optional<platform::PhysicalMemory> memory = platform::readPhysicalMemory();
    if (!memory)
        return {};
    return MemorySnapshot { true, memory->totalBytes, memory->availableBytes };
}

QString describeMemorySnapshot(const MemorySnapshot& snapshot)
{
    // A failed reading is told apart by its flag, so zero bytes are not logged as a measurement.
    if (!snapshot.valid)
        return u"memory_snapshot unavailable"_s;
    return u"memory_snapshot totalMiB=%1 availMiB=%2"_s.arg(snapshot.totalBytes >> 20)
        .arg(snapshot.availableBytes >> 20);
}

ExportThreadPlan planExportThreads(
    int idealThreads, const EncoderSelection& selection, const ExportEnvironmentOverrides& overrides)
{
    ExportThreadPlan plan;
    plan.ideal = std::max(1, idealThreads);
    // An override replaces the ideal count but obeys the same ceiling: 64 becomes 32.
    plan.encoderThreads = std::clamp(overrides.encoderThreads > 0 ? overrides.encoderThreads : plan.ideal, 1, 32);
    const int half = std::max(1, plan.ideal / 2);
    // With 16 ideal threads, half is 8: a hardware encoder gets 4 filter threads and a software
    // one 8. With 1, hardware still gets 2.
    const int defaultFilters = selection.hardware ? std::clamp(half, 2, 4) : std::clamp(half, 1, 8);
    // An override may raise software filtering to 16 threads, beyond the default's 8, but hardware
    // stays at 4.
    plan.filterThreads = std::clamp(
        overrides.filterThreads > 0 ? overrides.filterThreads : defaultFilters, 1, selection.hardware ? 4 : 16);
    return plan;
}

QString describeThreadPlan(
    const ExportThreadPlan& plan, const EncoderSelection& selection, const MemorySnapshot& memory)
{
    return u"ideal=%1 encoderThreads=%2 effectiveEncoderThreads=%3 filterThreads=%4 encoder=%5 hw=%6 availMiB=%7 "
           u"rate=%8"_s.arg(plan.ideal)
               .arg(plan.encoderThreads)
               .arg(plan.encoderThreads)
               .arg(plan.filterThreads)
               .arg(selection.codec)
               .arg(selection.hardware ? 1 : 0)
               .arg(memory.valid ? QString::number(memory.availableBytes >> 20) : u"na"_s)
               .arg(rateControlToken(selection.rateControl));
}

} // namespace vorlane::video_export
