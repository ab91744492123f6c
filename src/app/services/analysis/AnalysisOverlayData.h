#pragma once

#include "app/services/analysis/AnalysisOverlayRecords.h"
#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/analysis/ValidationMarker.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace vorlane {

// The playability overlay of one analysed difficulty as the validation host
// hands it to the preview: its findings, a summary text and a revision that
// changes whenever the content does. Default-constructed it is empty with
// revision 0. The simulated player's records feed the stage's overlay layers;
// its sensor presses and hand paths are the analysis result's own rows, shared.
struct AnalysisOverlayData {
    QList<runtime::ValidationMarker> markers;
    QString text;
    quint64 revision = 0;
    QHash<QString, SlideJudgeRecord> slideJudgeRecords; // by the slide's note identity key
    QList<DxJudgeEvent> judgeEvents;
    QList<muri::MuriTimingRow> padPresses; // a touch-sensor press each
    QList<muri::MuriHandPathRow> touchTrails; // a hand action's path each, evenly spaced over its time

    friend bool operator==(const AnalysisOverlayData&, const AnalysisOverlayData&) = default;
};

} // namespace vorlane
