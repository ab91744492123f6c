#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vorlane::platform {

struct PhysicalMemory {
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0;
};

// Installed and available physical memory from the kernel's memory table
// ("MemTotal" and "MemAvailable", in kB); none when either cannot be read.
std::optional<PhysicalMemory> readPhysicalMemory(const QString& meminfoPath = QStringLiteral("/proc/meminfo"));

} // namespace vorlane::platform
