#pragma once

#include <QString>

namespace vorlane::media {

// The first tempo mark of a chart text: the first "( digits[.digits] )" (blanks
// allowed inside) whose number is finite and above 0; 0 when there is none.
double firstChartBpm(const QString& chartText);

} // namespace vorlane::media
