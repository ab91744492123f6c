#pragma once

// Allocation-free appends for the keys and signatures built once per note.

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>

#include <charconv>
#include <cmath>

namespace vorlane::muri::internal {

// Fixed notation with six decimals, as QString::number(value, 'f', 6) writes it.
inline QLatin1StringView formatSeconds(double value, char (&buffer)[400])
{
    if (!std::isfinite(value)) {
        const char* text = std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
        return QLatin1StringView(text);
    }
    // Times below a million seconds: whole microseconds by integer arithmetic,
    // unless the scaled value lies so near a half that the product's rounding
    // could decide; those and larger values take the exact conversion.
    const double magnitude = std::abs(value);
    if (magnitude < 1e6) {
        const double scaled = magnitude * 1e6;
        const double floorScaled = std::floor(scaled);
        const double fraction = scaled - floorScaled;
        if (std::abs(fraction - 0.5) > 1e-3) {
            qint64 micro = qint64(floorScaled) + (fraction > 0.5 ? 1 : 0);
            char* out = buffer;
            if (std::signbit(value))
                *out++ = '-';
            const qint64 whole = micro / 1000000;
            qint64 frac = micro % 1000000;
            out = std::to_chars(out, buffer + 32, whole).ptr;
            *out++ = '.';
            for (int i = 5; i >= 0; --i) {
                out[i] = char('0' + frac % 10);
                frac /= 10;
            }
            out += 6;
            return QLatin1StringView(buffer, out - buffer);
        }
    }
    // A value exactly halfway between two sixth decimals is an odd multiple of
    // 1/128: it has exactly seven decimals, the last a 5 after a 2 or a 7, and
    // rounds away from zero where std::to_chars would round it to even.
    const double eighths = value * 128.0;
    if (std::floor(eighths) == eighths && std::fmod(std::abs(eighths), 2.0) == 1.0) {
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 7);
        char* const last = result.ptr - 1;
        ++last[-1];
        return QLatin1StringView(buffer, last - buffer);
    }
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 6);
    return QLatin1StringView(buffer, result.ptr - buffer);
}

inline QLatin1StringView formatInteger(qint64 value, char (&buffer)[24])
{
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return QLatin1StringView(buffer, result.ptr - buffer);
}

inline void appendSeconds(QString& out, double value)
{
    char buffer[400];
    out += formatSeconds(value, buffer);
}

inline void appendInteger(QString& out, qint64 value)
{
    char buffer[24];
    out += formatInteger(value, buffer);
}

inline void appendSeconds(QByteArray& out, double value)
{
    char buffer[400];
    const QLatin1StringView text = formatSeconds(value, buffer);
    out.append(text.data(), text.size());
}

inline void appendInteger(QByteArray& out, qint64 value)
{
    char buffer[24];
    const QLatin1StringView text = formatInteger(value, buffer);
    out.append(text.data(), text.size());
}

// UTF-8 of a text, without a temporary for plain ASCII.
inline void appendUtf8(QByteArray& out, const QString& text)
{
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i].unicode() >= 0x80) {
            out += text.toUtf8();
            return;
        }
    }
    const qsizetype start = out.size();
    out.resize(start + size);
    char* target = out.data() + start;
    for (qsizetype i = 0; i < size; ++i)
        target[i] = char(data[i].unicode());
}

} // namespace vorlane::muri::internal
