#pragma once

#include <QString>

namespace vorlane::runtime {

// One video of a batch: a difficulty of a chart folder.
struct BatchExportJob {
    QString chartFolder; // the folder entry as the caller listed it
    int difficultyId = 0;
    QString difficultyShortName; // "ESY" ... "UTG"
    QString label; // "<title, else folder name> [<short name>]"
};

} // namespace vorlane::runtime
