#pragma once

#include "platform/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlane::test {

// Pulls `seconds` of the offline device's stereo output in 10 ms blocks, as an
// output would pull them.
inline std::vector<float> renderOfflineSeconds(double seconds, std::uint32_t rate)
{
    const auto frames = std::uint32_t(std::llround(seconds * rate));
    const std::uint32_t block = rate / 100;
    std::vector<float> out(std::size_t(frames) * 2);
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t count = std::min<std::uint32_t>(block, frames - done);
        EXPECT_EQ(bass::renderOffline(out.data() + std::size_t(done) * 2, count), count);
        done += count;
    }
    return out;
}

} // namespace vorlane::test
