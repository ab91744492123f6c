#pragma once

#include <QString>

#include <functional>
#include <memory>

class QThreadPool;

namespace vorlane::waveform {
struct WaveformData;
using WaveformReadyCallback = std::function<void(std::shared_ptr<const WaveformData>)>;
} // namespace vorlane::waveform

namespace vorlane::runtime {

// The track waveform cache: answers from memory, the chart's cache file or a
// decode on the pool. GUI thread only; callbacks run on the GUI thread.
class WaveformServicePort {
public:
    virtual ~WaveformServicePort() = default;

    virtual void setThreadPool(QThreadPool* pool) = 0;
    // The callback gets the waveform (null when none), later or before the
    // call returns for a memory hit or a missing file.
    virtual void request(
        const QString& trackPath, const QString& cacheDirectory, waveform::WaveformReadyCallback callback)
        = 0;
    virtual void clearMemoryCache() = 0;
};

} // namespace vorlane::runtime
