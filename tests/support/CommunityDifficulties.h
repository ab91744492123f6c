#pragma once

#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QList>
#include <QString>

#include <string>

namespace vorlane::test {

// One difficulty of a community chart that has note text.
struct CommunityDifficulty {
    std::string where; // "<chart folder name> inote_<n>", for failure messages
    QString folder;
    QString chart;
    simai::SimaiTimingMetadata timing; // of the chart's document
};

// Every difficulty with note text of the community charts, in folder order,
// then difficulty order; empty when the charts are not available.
QList<CommunityDifficulty> communityDifficulties();

} // namespace vorlane::test
