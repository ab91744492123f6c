#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace vorlane::platform {

// One adapter as the graphics infrastructure reports it, before any filtering.
struct DxgiAdapterEntry {
    bool descriptionReadable = true;
    QString description;
    quint32 vendorId = 0;
    quint32 deviceId = 0;
    qint32 luidHigh = 0;
    quint32 luidLow = 0;
    quint64 dedicatedVideoMemory = 0;
    quint64 sharedSystemMemory = 0;
    bool software = false;
};

// What one walk over the adapter factory saw. `factoryCreated` false means no
// factory exists (the list is then empty); `preferenceOrder` tells whether the
// list is in high-performance preference order.
struct DxgiAdapterSnapshot {
    bool factoryCreated = false;
    bool preferenceOrder = false;
    QList<DxgiAdapterEntry> adapters;
};

// Adapters in high-performance order where the platform offers that order,
// at most 64. This platform has no DXGI: the factory is never created.
DxgiAdapterSnapshot snapshotDxgiAdapters();

// The plain enumeration's first adapter (the system default), software ones
// included. Empty snapshot here for the same reason.
DxgiAdapterSnapshot snapshotDefaultDxgiAdapter();

} // namespace vorlane::platform
