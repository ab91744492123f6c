#pragma once

#include <cstdint>
#include <functional>

namespace vorlane::audio_decode {

// What a holder of an audio device slot brings: how to select the device for
// the calling thread (its index, or 0xFFFFFFFF when it is not initialised), how
// to initialise it, and how to free it once nobody holds it any more.
struct BassDeviceLeaseRequest {
    std::function<std::uint32_t()> selectDevice;
    std::function<bool()> initializeDevice;
    std::function<void()> freeDevice;
    std::uint8_t slot = 0;
};

// A counted hold on one of the two process-wide device slots: slot 0 is the
// preview's output device, slot 1 the no-sound device used for decoding. The
// first holder initialises the device and leaves its free step; the last
// release runs it. A device that was already initialised outside any lease is
// borrowed: held, but never counted or freed. Move-only.
class BassDeviceLease {
public:
    enum State : std::int32_t { Empty = 0, Counted = 1, Borrowed = 2 };

    BassDeviceLease() = default;
    ~BassDeviceLease();
    BassDeviceLease(BassDeviceLease&& other) noexcept;
    BassDeviceLease& operator=(BassDeviceLease&& other) noexcept;
    BassDeviceLease(const BassDeviceLease&) = delete;
    BassDeviceLease& operator=(const BassDeviceLease&) = delete;

    static BassDeviceLease acquire(BassDeviceLeaseRequest request);
    void release();
    bool isHeld() const { return state != Empty; }

    std::int32_t state = Empty;
    std::uint8_t slot = 0;
};

// The holders counted in a slot now (for diagnostics and tests).
std::int32_t bassDeviceSlotHolders(std::uint8_t slot);

// Selects the no-sound device for the calling thread for the scope's length,
// through a lease on slot 1, and restores the thread's device afterwards.
class ScopedBassDecodeDevice {
public:
    ScopedBassDecodeDevice();
    ~ScopedBassDecodeDevice();
    ScopedBassDecodeDevice(const ScopedBassDecodeDevice&) = delete;
    ScopedBassDecodeDevice& operator=(const ScopedBassDecodeDevice&) = delete;

    bool isHeld() const { return lease.isHeld(); }

    std::uint32_t previousDevice = 0xFFFFFFFFu;
    BassDeviceLease lease;
};

} // namespace vorlane::audio_decode
