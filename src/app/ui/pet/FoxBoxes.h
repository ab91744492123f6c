#pragma once

#include "app/ui/pet/PetBox.h"

#include <array>

// The fox's boxes and where its texture holds each one. Header only: the
// texture generator in tools/ paints the same regions.
namespace vorlane::ui::fox {

// Texture regions (column U, row T) of the 64 × 32 skin.
inline constexpr int kHeadU = 0, kHeadT = 0;
inline constexpr int kSleepingHeadU = 0, kSleepingHeadT = 12;
inline constexpr int kBodyU = 28, kBodyT = 0;
inline constexpr int kTailU = 28, kTailT = 16;
inline constexpr int kLegPlusXU = 50, kLegPlusXT = 0;
inline constexpr int kLegMinusXU = 50, kLegMinusXT = 8;
inline constexpr int kSnoutU = 44, kSnoutT = 16;
inline constexpr int kEarU = 44, kEarT = 21;

// In the head bone's frame; the face looks towards −z.
inline constexpr PetBox kHead{ -4.0f, -4.0f, -6.0f, 8, 6, 6, kHeadU, kHeadT };
inline constexpr PetBox kSleepingHead{ -4.0f, -4.0f, -6.0f, 8, 6, 6, kSleepingHeadU, kSleepingHeadT };
inline constexpr PetBox kEarPlusX{ 1.0f, 2.0f, -3.5f, 3, 3, 1, kEarU, kEarT };
inline constexpr PetBox kEarMinusX{ -4.0f, 2.0f, -3.5f, 3, 3, 1, kEarU, kEarT };
inline constexpr PetBox kSnout{ -1.5f, -4.0f, -9.0f, 3, 2, 3, kSnoutU, kSnoutT };

// In the body bone's frame, stored upright and turned −90° about x: its y1
// face becomes the chest, z1 the back and z0 the belly.
inline constexpr PetBox kBody{ -3.0f, -7.0f, -3.0f, 6, 11, 5, kBodyU, kBodyT, -90.0f, 0.0f, 0.0f };

// In each leg bone's frame, hanging from the pivot; shifted 0.005 away from
// the centre line.
inline constexpr PetBox kLegPlusX{ -1.995f, -6.0f, -1.0f, 2, 6, 2, kLegPlusXU, kLegPlusXT };
inline constexpr PetBox kLegMinusX{ -2.005f, -6.0f, -1.0f, 2, 6, 2, kLegMinusXU, kLegMinusXT };

// In the tail bone's frame, stored hanging and turned −80° about x, so it
// reaches backwards and droops towards the tip (its y0 face).
inline constexpr PetBox kTail{ -2.0f, -8.0f, -1.5f, 4, 9, 4, kTailU, kTailT, -80.0f, 0.0f, 0.0f };

inline constexpr std::array<PetBox, 4> kAwakeHeadBoxes{ kHead, kEarPlusX, kEarMinusX, kSnout };
inline constexpr std::array<PetBox, 4> kSleepingHeadBoxes{ kSleepingHead, kEarPlusX, kEarMinusX, kSnout };

} // namespace vorlane::ui::fox
