#pragma once

#include <QList>
#include <QString>

#include <cstdint>

class QObject;

namespace vorlane::diag {

// One graphics adapter's video memory figures (MiB). Linux has no adapter
// enumeration of this kind, so scans come back empty there.
struct AdapterVideoMemorySample {
    std::int64_t index = -1;
    QString description;
    QString luidText;
    std::uint32_t vendorId = 0;
    std::uint32_t deviceId = 0;
    bool software = false;
    bool queried = false;
    std::uint64_t dedicatedMb = 0;
    std::uint64_t sharedMb = 0;
    std::uint64_t localBudgetMb = 0;
    std::uint64_t localUsageMb = 0;
    std::uint64_t localReservedMb = 0;
    std::uint64_t nonlocalBudgetMb = 0;
    std::uint64_t nonlocalUsageMb = 0;
    std::uint64_t nonlocalReservedMb = 0;
};

// Figures this platform does not measure stay -1.
struct ProcessMemoryFootprint {
    std::int64_t residentBytes = -1;
    std::int64_t footprintBytes = -1;
    std::int64_t internalBytes = -1;
    std::int64_t compressedBytes = -1;
};

// Logs a resource sample right away and then every 30 s, under `parent` (the
// application when null); once per parent, only while runtime debug output is on.
void startResourceGauge(QObject* parent);

// Anonymous resident memory of the process (RssAnon), -1 when unreadable.
std::int64_t processPrivateBytes();

// "gdi_objects=... page_faults=..." of this process; figures without a source are 0.
QString processResourceSummary();

// "not_gui", or the GUI application's state word.
QString applicationStateName();

QList<AdapterVideoMemorySample> scanAdapterVideoMemory();
QString formatAdapterVideoMemory(const AdapterVideoMemorySample& sample);
// KiB of video memory the process uses on the adapter; -1 when it cannot be measured.
std::int64_t adapterVideoMemoryUsageKb(void* adapter);
ProcessMemoryFootprint processMemoryFootprint();

// Counters shared by the playback code and the render thread.
void countPresent();
void markPresentBaseline();
std::uint64_t presentsSinceBaseline();
void setPlayStartPrivateBytes(std::int64_t bytes);
std::int64_t playStartPrivateBytes();
void setPlaybackResourceBaseline(std::int64_t privateBytes, std::uint64_t transaction);
// Hands the last published baseline over once; false when none is pending.
bool takePlaybackResourceBaseline(std::int64_t* privateBytes, std::uint64_t* transaction);
// The last published baseline without handing it over; false until one was
// published. Lock-free, for the render thread.
bool readPlaybackResourceBaseline(std::int64_t* privateBytes, std::uint64_t* transaction);
// Counts one paint pass of a scene-graph item; the periodic gauge reports the total.
void notePaintPass();
std::uint64_t paintPassCount();
std::int32_t inflightCount();
std::int32_t inflightPeak();

} // namespace vorlane::diag
