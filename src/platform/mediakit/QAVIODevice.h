#pragma once

#include <QIODevice>
#include <QSharedPointer>

// A caller-supplied byte source for a player. The player reads only local files,
// so a source given with a device is refused as invalid media.
class QAVIODevice
{
public:
    explicit QAVIODevice(const QSharedPointer<QIODevice>& device) : m_device(device) {}
    QSharedPointer<QIODevice> device() const { return m_device; }

private:
    QSharedPointer<QIODevice> m_device;
};
