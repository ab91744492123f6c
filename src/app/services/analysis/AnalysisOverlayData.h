#pragma once

#include "core/chart/analysis/ValidationMarker.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace vorlane {

// The playability overlay of one analysed difficulty as the validation host
// hands it to the preview: its findings, a summary text and a revision that
// changes whenever the content does. Default-constructed it is empty with
// revision 0.
struct AnalysisOverlayData {
    QList<runtime::ValidationMarker> markers;
    QString text;
    quint64 revision = 0;

    friend bool operator==(const AnalysisOverlayData&, const AnalysisOverlayData&) = default;
};

} // namespace vorlane
