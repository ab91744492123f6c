#pragma once

#include "net/chartlist/NetChartListItem.h"

#include <QJsonArray>
#include <QSet>
#include <QString>

namespace vorlane::net {

// The working state of one suggestion build.
struct SuggestionState {
    QString needle;
    QJsonArray prefixList; // labels that begin with the needle
    QJsonArray containsList; // labels that only contain it
    QSet<QString> keys; // kind, U+0000, folded label
};

inline constexpr qsizetype kMaxSuggestions = 8;

// Offers one candidate: kept when its trimmed text contains the needle (ignoring
// case), its key is new and its list has room; a full list does not take the key.
void offerSuggestion(SuggestionState& state, const QString& kind, const QString& candidate, const QString& valuePrefix);

// At most eight {"label", "kind", "value"} for the typed text: "uploader:" text
// suggests uploaders, "tag:" text tags (in any letter case), other text all five
// kinds; labels beginning with the needle first.
QJsonArray buildQuerySuggestions(const QString& text, const NetChartList& records);

} // namespace vorlane::net
