/*
 * Parses the kernel's "Name: value kB" lines and converts the two wanted ones to bytes. Both must
 * be found, or the caller gets nothing.
 */
#include "platform/SystemMemory.h"

#include <QFile>

namespace vorlane::platform {

std::optional<PhysicalMemory> readPhysicalMemory(const QString& meminfoPath)
{
    QFile file(meminfoPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> available;
    // /proc files report size 0: read to the end rather than by the size.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const auto field = [&line](const char* name) -> std::optional<std::uint64_t> {
            // The name includes its colon, so a longer field name with the same beginning does not
            // match.
            if (!line.startsWith(name))
                return std::nullopt;
            QByteArray value = line.mid(qsizetype(qstrlen(name))).trimmed();
            if (!value.endsWith(" kB"))
                return std::nullopt;
            bool ok = false;
            // "MemTotal:   2048 kB" is trimmed to "2048 kB", loses its last three characters and
            // yields 2048 * 1024 = 2097152 bytes. Text that is no number counts as a missing
            // field.
            const std::uint64_t kb = value.chopped(3).trimmed().toULongLong(&ok);
            return ok ? std::optional<std::uint64_t>(kb * 1024) : std::nullopt;
        };
        if (const auto value = field("MemTotal:"))
            total = value;
        else if (const auto value = field("MemAvailable:"))
            available = value;
    }
    if (!total || !available)
        return std::nullopt;
    return PhysicalMemory { *total, *available };
}

} // namespace vorlane::platform
