#pragma once

#include "core/chart/parser/TimelineNoteMarker.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace vorlane::runtime {

class TimelineBridgePort;
class TimelineChartIndexPort;

// The timeline's share of the runtime state.
struct TimelineRuntimeState {
    TimelineBridgePort* bridge = nullptr; // filled by the session once the timeline exists
    TimelineChartIndexPort* chartIndex = nullptr; // owned by the session; null until the timeline exists
    bool timelineReady = false;
    bool pendingCursorSync = false;
    double pendingCursorSecond = 0.0;
    bool pendingCursorCenter = false;
    quint64 cursorSyncSerial = 0; // only the latest queued cursor sync runs
    bool timelineSync = false;
    int frameRateMode = 3; // display refresh rate
    quint64 chartRevision = 0;
    quint64 waveformGeneration = 0; // every track refresh makes earlier completions stale

    // A parse the coordinator waits for (requestId 0: none) and the parse it applied.
    struct ParseRequest {
        quint64 requestId = 0;
        int difficulty = 0;
        QString chartText;
        double offsetSeconds = 0.0;
        vorlane::simai::SimaiTimingMetadata timing;
        int validationLocale = 0;
    };
    ParseRequest pendingParse;
    quint64 lastParseRequestId = 0;
    // The analysis the coordinator waits for, of the same shape (requestId 0: none).
    ParseRequest pendingAnalysis;
    quint64 lastAnalysisRequestId = 0;
    int appliedDifficulty = 0;
    QString appliedChartText;
    vorlane::simai::SimaiTimingMetadata appliedTiming;
    QList<TimelineNoteMarker> appliedNotes;
    QByteArray contentHash;
    quint64 appliedRequestId = 0;
    bool appliedValid = false;
};

} // namespace vorlane::runtime
