#pragma once

#include <QString>
#include <QtGlobal>

#include <cmath>

// The number forms of the stage media host's log lines.
namespace vorlane::preview::stage_media {

// "1" or "0".
inline QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Seconds with 6 decimals.
inline QString sec6(double value)
{
    return QString::number(value, 'f', 6);
}

// Seconds as milliseconds, rounded half away from zero.
inline qint64 roundedMs(double seconds)
{
    return qint64(std::llround(seconds * 1000.0));
}

} // namespace vorlane::preview::stage_media
