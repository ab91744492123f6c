/*
 * Assembles the judge steps of a slide or wifi from the catalogue entries of its shapes. A slide's
 * segments are joined into one list, with the first and last step of each segment recorded as
 * indexes into it; a wifi gets its three lanes as they are. Callers must check the result, because
 * a failed call can leave the outputs partly filled.
 */
#include "core/chart/analysis/SlideJudgeData.h"

#include "core/chart/analysis/PathSamples.h"
#include "core/chart/transform/SlideData.h"
#include "task/CancellationScope.h"

using namespace Qt::StringLiterals;

namespace vorlane::muri {

bool slideJudgeSequence(const TimelineNoteMarker& note, MuriJudgeSequence* steps, QList<int>* segmentFirstSteps,
    QList<int>* segmentLastSteps, bool* isL, bool* isSpecialL)
{
    if (!steps || !segmentFirstSteps || !segmentLastSteps)
        return false;
    // This return and the one above come before the clearing, so the outputs keep their old
    // contents.
    if (simai::slideCatalogue().isEmpty())
        return false;
    steps->clear();
    segmentFirstSteps->clear();
    segmentLastSteps->clear();
    if (isL)
        *isL = false;
    if (isSpecialL)
        *isSpecialL = false;
    segmentFirstSteps->reserve(note.slide().segmentShapeKeys().size());
    segmentLastSteps->reserve(note.slide().segmentShapeKeys().size());
    for (qsizetype i = 0; i < note.slide().segmentShapeKeys().size(); ++i) {
        task::pollCancellation();
        const simai::SlideCatalogueEntry* entry = slideCatalogueEntry(note.slide().segmentShapeKeys().at(i));
        if (!entry || !entry->hasGeometry)
            return false;
        const MuriJudgeSequence& sequence = entry->judgeSteps;
        if (sequence.isEmpty())
            return false;
        qsizetype from = 0;
        if (i == 0) {
            segmentFirstSteps->append(0);
        } else if (!steps->isEmpty() && steps->constLast() == sequence.constFirst()) {
            // The joint step is shared, not repeated. Steps A, B, C followed by C, D give A, B, C,
            // D: the second segment starts at index 2 and ends at 3. The two steps must hold the
            // same areas in the same order.
            segmentFirstSteps->append(int(steps->size() - 1));
            from = 1;
        } else {
            segmentFirstSteps->append(int(steps->size()));
        }
        if (i == 0) {
            *steps = sequence; // shared with the catalogue until a later segment is joined on
        } else {
            if (i == 1) {
                // Room for every later segment's steps once, on the first join.
                qsizetype total = steps->size();
                for (qsizetype j = 1; j < note.slide().segmentShapeKeys().size(); ++j) {
                    const simai::SlideCatalogueEntry* later = slideCatalogueEntry(note.slide().segmentShapeKeys().at(j));
                    // Shared joint steps are counted twice, so this is an upper bound. An unknown
                    // shape adds nothing here and fails the call when its turn comes.
                    total += later ? later->judgeSteps.size() : 0;
                }
                steps->reserve(total);
            }
            for (qsizetype k = from; k < sequence.size(); ++k) {
                task::pollCancellation();
                steps->append(sequence.at(k));
            }
        }
        segmentLastSteps->append(int(steps->size() - 1));
        // The L flags describe a single shape, so a chain of segments leaves both false.
        if (i == 0 && note.slide().segmentShapeKeys().size() == 1) {
            if (isL)
                *isL = entry->isL;
            if (isSpecialL)
                *isSpecialL = entry->isSpecialL;
        }
    }
    // A note without segment keys skips the loop and ends here with false.
    return !steps->isEmpty();
}

bool wifiTriJudgeSequence(const TimelineNoteMarker& note, QList<MuriJudgeSequence>* lanes, bool* centreSatisfied,
    const MuriAnalysisOptions& options)
{
    if (!lanes)
        return false;
    const simai::SlideCatalogueEntry* entry = wifiCatalogueEntry(note.slide().shapeKey());
    if (!entry || !entry->hasGeometry)
        return false;
    *lanes = entry->laneJudgeSteps;
    // Exactly three lanes are accepted, all as long as the middle one, so one step index fits all
    // of them. The lanes are already copied out when this check fails.
    if (lanes->size() != 3 || lanes->at(1).isEmpty())
        return false;
    for (const MuriJudgeSequence& lane : std::as_const(*lanes)) {
        task::pollCancellation();
        if (lane.size() != lanes->at(1).size())
            return false;
    }
    // Written on success alone; after a failure the caller's value is unchanged.
    if (centreSatisfied)
        *centreSatisfied = !options.wifiNeedC;
    return true;
}

} // namespace vorlane::muri
