#pragma once

#include "app/services/analysis/AnalysisOverlayRecords.h"
#include "core/chart/analysis/ValidationMarker.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace vorlane {

// The playability overlay of one analysed difficulty as the validation host
// hands it to the preview: its findings, a summary text and a revision that
// changes whenever the content does. Default-constructed it is empty with
// revision 0. The simulated player's records feed the stage's overlay layers.
struct AnalysisOverlayData {
    QList<runtime::ValidationMarker> markers;
    QString text;
    quint64 revision = 0;
    QHash<QString, SlideJudgeRecord> slideJudgeRecords; // by the slide's note identity key
    QList<DxJudgeEvent> judgeEvents;
    QList<PadPress> padPresses;
    QList<TouchTrail> touchTrails;

    friend bool operator==(const AnalysisOverlayData&, const AnalysisOverlayData&) = default;
};

} // namespace vorlane
