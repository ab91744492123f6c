#pragma once

#include <QString>

namespace vorlane::simai {

// Difficulty indexes run from 1 (Easy) to 7 (Utage).
bool isValidDifficultyIndex(int index);

// "Easy" ... "Utage"; "Difficulty N" for any other index.
QString difficultyDisplayName(int index);

// "ESY" ... "UTG"; "Difficulty N" for any other index.
QString difficultyShortName(int index);

} // namespace vorlane::simai
