#pragma once

#include "net/chartlist/NetChartListItem.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vorlane::net {

// The value under `key` as strings: string elements unchanged, any other element
// as "", a missing or non-array value as an empty list.
QStringList jsonStringList(const QJsonObject& object, const QString& key);

// The records of one list reply, in array order. Elements that are not objects,
// lack a string id or a valid timestamp, or would not fit a chart summary (an id
// outside the reference syntax, over-long texts, too many levels or tags) are
// dropped. `errorMessage`, when given, is set only when the whole reply is
// refused ("Net returned an invalid chart list."). `elementCount`, when given,
// receives the length of the top-level array (0 for a refused reply).
NetChartList parseNetChartList(
    const QByteArray& body, QString* errorMessage = nullptr, qsizetype* elementCount = nullptr);

// True for 1 to 128 characters, a letter or digit first, then letters, digits and "_.:-".
bool isChartReferenceSyntax(QStringView text);

} // namespace vorlane::net
