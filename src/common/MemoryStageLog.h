#pragma once

#include <cstdint>

namespace vorlane::diag {

// Logs how much private memory the scope's stage added (negative when it freed some),
// as "stage=<stage> private_mb=<mb> delta_kb=<kb>" under the tag. Both texts are
// borrowed and must outlive the probe. Inert while runtime debug output is off.
class MemoryStageLog {
public:
    MemoryStageLog(const char* tag, const char* stage);
    ~MemoryStageLog();
    MemoryStageLog(const MemoryStageLog&) = delete;
    MemoryStageLog& operator=(const MemoryStageLog&) = delete;

private:
    const char* tag_;
    const char* stage_;
    std::int64_t baselinePrivateBytes_ = -1;
};

} // namespace vorlane::diag
