/*
 * Supplies random ids and UTC times as ready text for the JSON records of jobs and items.
 */
#include "app/services/jobs/JobIds.h"

#include <QDateTime>
#include <QUuid>

namespace vorlane {

QString makePrefixedId(const QString& prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128);
}

QString currentJobTimestamp()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

} // namespace vorlane
