#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlane::bass::detail {

// Interleaved float samples of a whole file at its own rate.
struct DecodedPcm {
    std::vector<float> samples;
    std::uint32_t freq = 0;
    std::uint32_t chans = 0;

    std::uint64_t frames() const { return chans == 0 ? 0 : samples.size() / chans; }
};

enum class DecodeStatus { Ok, Format, TooLong };

// Decodes the first audio stream of the bytes with FFmpeg. Only the containers
// of the whitelist (mp3, wav, flac, ogg, aac, m4a) are opened and a container
// that asks to open further files is refused, so a playlist named like a track
// yields nothing. Encoder delay and padding the container declares are removed.
// At most 8 channels are kept (more are mixed down); more than `maxSeconds` of
// audio gives TooLong.
DecodeStatus decodeWholeFile(const void* data, std::size_t size, double maxSeconds, DecodedPcm* out);

// The exact length in frames of the first audio stream, from its packets alone
// (their durations less the declared delay and padding); no sample is decoded.
DecodeStatus scanLength(
    const void* data, std::size_t size, std::uint64_t* frames, std::uint32_t* freq, std::uint32_t* chans);

// True when FFmpeg can decode this codec family ("flac", "aac", "opus").
bool hasDecoderFor(const char* family);

} // namespace vorlane::bass::detail
