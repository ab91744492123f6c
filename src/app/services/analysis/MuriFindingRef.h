#pragma once

#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/analysis/MuriFinding.h"
#include "core/chart/analysis/MuriStaticReference.h"

#include <QList>

namespace vorlane::muri {

// One entry of the snapshot's ordered list of findings: a static reference pair
// or a runtime marker of the analysis result, with the values the list shows.
struct MuriFindingRef {
    bool fromStaticCheck = false; // index into the static pairs, else into the markers
    qint32 index = 0;
    qint32 kind = 0; // MuriIssueKind
    qint32 severity = 0; // MuriSeverity
    double time = 0.0;
    qint32 line = 1;
    qint32 column = 1;

    friend bool operator==(const MuriFindingRef&, const MuriFindingRef&) = default;
};

// The finding a reference names; a reference outside its list gives a finding
// that carries only the reference's own values.
inline MuriFinding resolveFindingRef(
    const MuriFindingRef& ref, const MuriAnalysisResult& result, const QList<MuriStaticReferencePair>& staticPairs)
{
    MuriFinding finding;
    finding.fromStaticCheck = ref.fromStaticCheck ? 1 : 0;
    finding.kind = ref.kind;
    finding.severity = ref.severity;
    finding.anchorTime = ref.time;
    finding.time = ref.time;
    finding.line = ref.line;
    finding.column = ref.column;
    if (!ref.fromStaticCheck && ref.index >= 0 && ref.index < result.markers.size()) {
        const runtime::ValidationMarker& marker = result.markers.at(ref.index);
        finding.kind = marker.kind;
        finding.severity = marker.severity;
        finding.anchorTime = marker.anchorTime;
        finding.time = marker.time;
        finding.line = marker.line;
        finding.column = marker.column;
        finding.textCode = marker.textCode;
        finding.text = marker.text;
        finding.message = marker.message.isEmpty() ? localizeFindingText(marker.textCode, marker.text, English)
                                                   : marker.message;
    } else if (ref.fromStaticCheck && ref.index >= 0 && ref.index < staticPairs.size()) {
        const MuriStaticReferencePair& pair = staticPairs.at(ref.index);
        finding.kind = pair.kind;
        finding.severity = pair.likelihood;
        if (pair.noteA) {
            finding.anchorTime = pair.noteA->time;
            finding.time = pair.noteA->time;
            finding.line = pair.noteA->sourceLine;
            finding.column = pair.noteA->sourceColumn;
        }
    }
    return finding;
}

} // namespace vorlane::muri
