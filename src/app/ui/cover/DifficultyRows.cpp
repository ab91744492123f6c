/*
 * Pairs each difficulty index with its display name in a variant map, keeping order and
 * duplicates; an empty list gives no rows.
 */
#include "app/ui/cover/DifficultyRows.h"

#include "core/chart/parser/document/DifficultyNames.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

QVariantList difficultyRows(const QList<int>& ids)
{
    QVariantList rows;
    rows.reserve(ids.size());
    for (const int id : ids)
        rows.append(QVariantMap { { u"id"_s, id }, { u"name"_s, simai::difficultyDisplayName(id) } });
    return rows;
}

} // namespace vorlane::ui
