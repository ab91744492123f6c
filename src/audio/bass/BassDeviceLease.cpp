/*
 * Shares two audio devices among threads by counting holders per slot. Acquiring selects the
 * device for the calling thread and initialises it only when that selection finds it
 * uninitialised; the last counted release runs the stored free step. The slot's mutex is held
 * across those engine calls, so a new holder cannot meet a device halfway through being freed. The
 * scoped decode device wraps such a lease and puts the thread's earlier device back.
 */
#include "audio/bass/BassDeviceLease.h"

#include "platform/audio/AudioEngine.h"

#include <array>
#include <mutex>

namespace vorlane::audio_decode {

namespace {

struct DeviceSlot {
    std::mutex mutex;
    std::int32_t refCount = 0;
    std::function<void()> freeDevice;
};

// Created on first use and never destroyed: a free step still stored at exit is
// discarded without being called.
std::array<DeviceSlot, 2>& deviceSlots()
{
    static auto* table = new std::array<DeviceSlot, 2>();
    return *table;
}

constexpr std::uint32_t kNoDevice = 0xFFFFFFFFu;

} // namespace

BassDeviceLease::~BassDeviceLease()
{
    release();
}

BassDeviceLease::BassDeviceLease(BassDeviceLease&& other) noexcept
    : state(other.state)
    , slot(other.slot)
{
    // The hold moves over; a source left Counted would drop the count a second time in its
    // destructor.
    other.state = Empty;
}

BassDeviceLease& BassDeviceLease::operator=(BassDeviceLease&& other) noexcept
{
    if (this != &other) {
        release();
        state = other.state;
        slot = other.slot;
        other.state = Empty;
    }
    return *this;
}

BassDeviceLease BassDeviceLease::acquire(BassDeviceLeaseRequest request)
{
    BassDeviceLease lease;
    if (!request.selectDevice || !request.initializeDevice || !request.freeDevice || request.slot > 1)
        return lease;
    DeviceSlot& slot = deviceSlots()[request.slot];
    const std::lock_guard lock(slot.mutex);
    lease.slot = request.slot;
    if (slot.refCount > 0) {
        // Device selection belongs to a thread, so a later holder must select it too; if that
        // fails, the lease stays Empty and is not counted.
        if (request.selectDevice() == kNoDevice)
            return lease;
        ++slot.refCount;
        lease.state = Counted;
        return lease;
    }
    if (request.selectDevice() != kNoDevice) {
        lease.state = Borrowed; // initialised by someone outside the leases
        return lease;
    }
    if (!request.initializeDevice())
        return lease;
    slot.refCount = 1;
    slot.freeDevice = std::move(request.freeDevice);
    lease.state = Counted;
    return lease;
}

void BassDeviceLease::release()
{
    if (state != Counted) {
        state = Empty;
        return;
    }
    DeviceSlot& holder = deviceSlots()[slot];
    const std::lock_guard lock(holder.mutex);
    // Marks this lease as done, so a second release, such as the destructor's, changes no count.
    state = Empty;
    if (holder.refCount > 0 && --holder.refCount == 0) {
        std::function<void()> free = std::move(holder.freeDevice);
        holder.freeDevice = nullptr;
        if (free)
            free();
    }
}

std::int32_t bassDeviceSlotHolders(std::uint8_t slot)
{
    if (slot > 1)
        return 0;
    DeviceSlot& holder = deviceSlots()[slot];
    const std::lock_guard lock(holder.mutex);
    return holder.refCount;
}

ScopedBassDecodeDevice::ScopedBassDecodeDevice()
    : previousDevice(bass::BASS_GetDevice())
{
    BassDeviceLeaseRequest request;
    request.slot = 1;
    request.selectDevice = [] { return bass::BASS_SetDevice(0) ? 0u : kNoDevice; };
    request.initializeDevice = [] { return bass::BASS_Init(0, 48000, bass::BASS_DEVICE_NOSPEAKER); };
    request.freeDevice = [] {
        bass::BASS_SetDevice(0);
        bass::BASS_Free();
    };
    lease = BassDeviceLease::acquire(std::move(request));
}

ScopedBassDecodeDevice::~ScopedBassDecodeDevice()
{
    // Released before the restore, since the free step itself selects device 0 and would otherwise
    // override the thread's earlier device; the member's own destructor then finds nothing to do.
    lease.release();
    if (previousDevice != kNoDevice)
        bass::BASS_SetDevice(previousDevice);
}

} // namespace vorlane::audio_decode
