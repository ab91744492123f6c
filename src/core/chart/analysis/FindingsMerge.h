#pragma once

#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/analysis/MuriFinding.h"
#include "core/chart/analysis/MuriStaticReference.h"

#include <QList>
#include <utility>

namespace vorlane::muri {

// One row of the merged finding list: where it comes from and where it points.
struct MuriFindingRef {
    double time = 0.0;
    qint32 index = 0;
    qint32 line = 1;
    qint32 column = 1;
    bool fromStaticCheck = false; // index into the static pairs, else into the markers
    qint8 kind = 0;
    qint8 severity = 0; // the marker's severity, or the pair's likelihood

    friend bool operator==(const MuriFindingRef&, const MuriFindingRef&) = default;
};

// Static pairs first, then the markers, each shown once per source position
// and kind, and one overlap per microsecond.
QList<MuriFindingRef> mergeFindingRefs(const MuriAnalysisResult& result, const QList<MuriStaticReferencePair>& pairs);
QList<MuriFinding> buildMuriFindings(const MuriAnalysisResult& result, const QList<MuriStaticReferencePair>& pairs);
MuriFinding findingForRef(const MuriFindingRef& ref, const QList<runtime::ValidationMarker>& markers,
    const QList<MuriStaticReferencePair>& pairs);
MuriFinding findingFromMarker(const runtime::ValidationMarker& marker);
MuriFinding findingFromStaticPair(const MuriStaticReferencePair& pair);
std::pair<MuriFindingText, MuriFindingTextCode> staticPairText(const MuriStaticReferencePair& pair);
// One static pair as a marker: its first note's key and the Chinese category word.
runtime::ValidationMarker staticPairMarker(const MuriStaticReferencePair& pair);
// The merged findings as markers, in merge order: static pairs first, then
// the given markers, each once.
QList<runtime::ValidationMarker> mergedFindingMarkers(
    const QList<runtime::ValidationMarker>& markers, const QList<MuriStaticReferencePair>& pairs);

// The English label of a static reference note ("tap 3", "protected hold 5xh", "star 7").
QString staticNoteLabel(const MuriStaticReferenceNote& note);

} // namespace vorlane::muri
