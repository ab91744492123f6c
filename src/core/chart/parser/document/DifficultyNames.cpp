/*
 * Turns a difficulty index into its long or short name through a table, with a numbered text for
 * an index outside 1 to 7.
 */
#include "core/chart/parser/document/DifficultyNames.h"

#include <array>

using namespace Qt::StringLiterals;

namespace vorlane::simai {

namespace {

struct DifficultyName {
    QLatin1StringView display;
    QLatin1StringView shortName;
};

// Row order is the index order, one lower: index 5 reads row 4, "Master". A new row also needs the
// upper bound in isValidDifficultyIndex() raised.
constexpr std::array<DifficultyName, 7> kNames { {
    { "Easy"_L1, "ESY"_L1 },
    { "Basic"_L1, "BAS"_L1 },
    { "Advanced"_L1, "ADV"_L1 },
    { "Expert"_L1, "EXP"_L1 },
    { "Master"_L1, "MAS"_L1 },
    { "Re:Master"_L1, "REM"_L1 },
    { "Utage"_L1, "UTG"_L1 },
} };

QString fallbackName(int index)
{
    return u"Difficulty %1"_s.arg(index);
}

} // namespace

bool isValidDifficultyIndex(int index)
{
    return index >= 1 && index <= 7;
}

QString difficultyDisplayName(int index)
{
    return isValidDifficultyIndex(index) ? QString(kNames[index - 1].display) : fallbackName(index);
}

QString difficultyShortName(int index)
{
    return isValidDifficultyIndex(index) ? QString(kNames[index - 1].shortName) : fallbackName(index);
}

} // namespace vorlane::simai
