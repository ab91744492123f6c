#pragma once

#include <QString>

#include <memory>

namespace vorlane::video_export {

// Remembers across runs which hardware encoder an earlier probe chose.
class EncoderProbeCache {
public:
    virtual ~EncoderProbeCache();
    // Empty when none is remembered.
    virtual QString preferredHardwareEncoder() = 0;
    virtual void setPreferredHardwareEncoder(const QString& encoder) = 0;
};

// The process-wide cache; null while none is installed. Safe from any thread.
std::shared_ptr<EncoderProbeCache> encoderProbeCache();
// Replaces the installed cache; the previous one is released outside the lock.
void setEncoderProbeCache(std::shared_ptr<EncoderProbeCache> cache);

} // namespace vorlane::video_export
