#pragma once

#include "net/ChartFolderLookup.h"

#include <QJsonObject>
#include <QList>
#include <QPair>

namespace vorlane::net {

// One item of an upload plan: the chart folder and its "UploadMaterial" object.
struct UploadPlanItem {
    ChartFolderEntry entry;
    QJsonObject item;
};

// An item's files in upload order: chart, image, track, and the video when there is one.
QList<QPair<QString, QString>> uploadMaterials(const UploadPlanItem& item);

} // namespace vorlane::net
