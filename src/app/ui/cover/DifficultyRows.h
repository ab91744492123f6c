#pragma once

#include <QList>
#include <QVariantList>

namespace vorlane::ui {

// One row {"id", "name"} per difficulty index, in the given order; the name is
// the chart's display name ("Easy" ... "Utage", else "Difficulty N").
QVariantList difficultyRows(const QList<int>& ids);

} // namespace vorlane::ui
