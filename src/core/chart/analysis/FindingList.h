#pragma once

#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/analysis/MuriFindingText.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/ValidationMarker.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QString>

namespace vorlane::muri {

// The runtime findings of one analysis and the action rows of the preview.
struct MuriFindingList {
    QList<runtime::ValidationMarker> markers;
    QList<MuriActionRow> actionRows;
};

// A finding's marker keeps its code and text; its sentence is made from them.
void appendSlideFindingMarker(MuriFindingList& list, MuriIssueKind kind, MuriSeverity severity,
    const TimelineNoteMarker& note, const QString& noteKey, const MuriSourceKey& anchor, MuriFindingTextCode code,
    double time, const MuriFindingText& text);
void appendActionFindingMarker(MuriFindingList& list, MuriIssueKind kind, MuriSeverity severity,
    const MuriJudgeAction& action, const MuriSourceKey& anchor, MuriFindingTextCode code, const MuriFindingText& text,
    double time);
// A row for an action judged outside its window at an area.
void appendActionRow(MuriFindingList& list, const MuriJudgeAction& action, const MuriJudgeOutcome& outcome,
    int uncertain);
// The same for an action the replay judged at `judgeTime`, outside its window.
void appendJudgedActionRow(MuriFindingList& list, const MuriJudgeAction& action, double judgeTime, int uncertain);
// `key`, when given, is the note's identity key, which the row shares.
void appendSlideActionRow(MuriFindingList& list, const TimelineNoteMarker& note, double time,
    const QString* key = nullptr);

// Sorts the markers by time (fuzzily equal times form one run), line and
// column, keeps the first overlap per microsecond, and sorts the action rows.
void finalizeFindingList(MuriFindingList& list);

} // namespace vorlane::muri
