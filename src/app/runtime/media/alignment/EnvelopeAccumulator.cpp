/*
 * Bytes become samples in addBytes, addSample sums their squares, and a full window turns into one
 * envelope value in closeWindow. A shorter tail stays pending until closeWindow is called directly
 * after the last read.
 */
#include "app/runtime/media/alignment/EnvelopeAccumulator.h"

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstring>

namespace vorlane::media {
namespace {

constexpr int kEnvelopeRate = 50;
constexpr qint64 kCancelCheckSamples = 4096;

float sampleAt(const char* bytes)
{
    return std::bit_cast<float>(qFromLittleEndian<quint32>(bytes));
}

} // namespace

EnvelopeAccumulator::EnvelopeAccumulator(double expectedSeconds)
{
    // The range test also skips the reservation for NaN and keeps the cast within range.
    const double expected = std::ceil(expectedSeconds * kEnvelopeRate);
    if (expected > 0.0 && expected < 2147483647.0)
        values.reserve(qsizetype(expected));
}

void EnvelopeAccumulator::addSample(float sample)
{
    windowSumSquares += double(sample) * double(sample);
    ++windowCount;
    ++totalSamples;
    if (windowCount == kWindow)
        closeWindow();
}

void EnvelopeAccumulator::closeWindow()
{
    if (windowCount == 0)
        return;
    const double rms = std::sqrt(windowSumSquares / windowCount);
    // Steady sound nearly cancels out: 0.40 after 0.40 gives 0.06, and 0.40 after 0.50 gives 0.
    values.append(std::max(0.0, rms - 0.85 * previousRms));
    previousRms = rms;
    windowSumSquares = 0.0;
    windowCount = 0;
}

bool EnvelopeAccumulator::addBytes(const char* bytes, qsizetype size, const std::function<bool()>& cancelled)
{
    qsizetype at = 0;
    const auto added = [&] {
        // totalSamples runs on across calls, so the split of the reads does not change how often
        // this asks.
        return !(cancelled && totalSamples % kCancelCheckSamples == 0 && cancelled());
    };
    if (carryCount > 0) {
        while (carryCount < 4 && at < size)
            carry[carryCount++] = bytes[at++];
        // A tiny read may still leave the sample unfinished.
        if (carryCount < 4)
            return true;
        addSample(sampleAt(carry));
        carryCount = 0;
        if (!added())
            return false;
    }
    for (; at + 4 <= size; at += 4) {
        addSample(sampleAt(bytes + at));
        if (!added())
            return false;
    }
    while (at < size)
        carry[carryCount++] = bytes[at++];
    return true;
}

} // namespace vorlane::media
