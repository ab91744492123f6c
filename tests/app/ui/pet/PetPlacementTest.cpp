// Where the pet window goes: the screen it belongs to, margins, snapping and
// its first place.

#include "app/ui/pet/PetPlacement.h"

#include <gtest/gtest.h>

using namespace vorlane::ui;
using namespace vorlane::ui::pet_placement;

namespace {

const PetScreenAreas kOneScreen{ { QRect(0, 0, 1920, 1040) }, 0 };
const QSize kPet(220, 220);

} // namespace

TEST(PetPlacementTest, PositionsSnapToTheMarginLinesOrAreClampedBetweenThem)
{
    const struct {
        QPoint in;
        QPoint out;
    } cases[] = {
        { { 500, 400 }, { 500, 400 } },
        { { 1680, 400 }, { 1692, 400 } }, // 12 from the right margin line
        { { 32, 400 }, { 8, 400 } }, // exactly 24 from the left one
        { { 33, 400 }, { 33, 400 } },
        { { -50, 400 }, { 8, 400 } },
        { { 5000, 400 }, { 1692, 400 } },
        { { 500, 790 }, { 500, 812 } },
        { { 500, -16 }, { 500, 8 } },
        { { 500, 835 }, { 500, 812 } }, // 23 below the bottom line
        { { 500, 837 }, { 500, 812 } }, // clamped
        { { 1692, 812 }, { 1692, 812 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(correctedPosition(kOneScreen, c.in, kPet), c.out) << c.in.x() << "," << c.in.y();
}

TEST(PetPlacementTest, AWindowLargerThanItsAreaKeepsTheTopMargin)
{
    const PetScreenAreas low{ { QRect(100, 50, 1920, 400) }, 0 };
    for (int y : { -300, 50, 58, 200, 900 })
        EXPECT_EQ(correctedPosition(low, QPoint(600, y), QSize(440, 440)).y(), 58) << y;
}

TEST(PetPlacementTest, TheFirstPlaceIsTheLowerRightOfTheAnchorsScreen)
{
    EXPECT_EQ(initialPosition(kOneScreen, kPet, QRect(100, 100, 800, 600), std::nullopt), QPoint(1651, 747));
    // A remembered place is only corrected.
    EXPECT_EQ(initialPosition(kOneScreen, kPet, QRect(100, 100, 800, 600), QPoint(20, 300)), QPoint(8, 300));
    // On the second screen, which holds most of the main window.
    const PetScreenAreas two{ { QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 984) }, 0 };
    EXPECT_EQ(initialPosition(two, kPet, QRect(1800, 100, 1000, 600), std::nullopt),
        QPoint(1920 + 1279 - 48 - 220, 983 - 72 - 220));
    // No screens at all: the arithmetic runs on the null rectangle, uncorrected.
    EXPECT_EQ(initialPosition({}, kPet, QRect(0, 0, 10, 10), std::nullopt), QPoint(-49 - 220, -73 - 220));
    EXPECT_EQ(correctedPosition({}, QPoint(-5, 7), kPet), QPoint(-5, 7));
}

TEST(PetPlacementTest, TheScreenIsTheOneOverlappedMostOrElseTheNearest)
{
    const PetScreenAreas two{ { QRect(0, 0, 1920, 1040), QRect(1920, 0, 1920, 1040) }, 1 };
    const struct {
        QRect rect;
        int screen;
    } cases[] = {
        { QRect(1800, 100, 220, 220), 0 }, // 120 columns on the first, 100 on the second
        { QRect(1810, 100, 220, 220), 0 }, // 110 on each: the first in the list wins the tie
        { QRect(1830, 100, 220, 220), 1 },
        { QRect(-900, 100, 220, 220), 0 }, // off every screen: the nearest centre
        { QRect(5000, 100, 220, 220), 1 },
        { QRect(1910, 5000, 20, 20), 0 }, // equally near both centres: the first
    };
    for (const auto& c : cases)
        EXPECT_EQ(screenForRect(two, c.rect), c.screen) << c.rect.x() << "," << c.rect.y();
    EXPECT_EQ(screenForRect({}, QRect(0, 0, 10, 10)), -1);
    // Correction then happens on the chosen screen's margins.
    EXPECT_EQ(correctedPosition(two, QPoint(1830, 100), kPet), QPoint(1928, 100));
}
