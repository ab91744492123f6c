#include "core/chart/analysis/SlideJudgeData.h"

#include "core/chart/transform/SlideData.h"
#include "task/CancellationScope.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

void judgeSequenceFromJson(const QJsonArray& array, MuriJudgeSequence* out)
{
    if (!out)
        return;
    out->clear();
    for (const QJsonValue& stepValue : array) {
        QStringList step;
        for (const QJsonValue& name : stepValue.toArray()) {
            const QString text = name.toString();
            if (!text.isEmpty())
                step.append(text);
        }
        if (!step.isEmpty())
            out->append(std::move(step));
    }
}

void laneJudgeSequencesFromJson(const QJsonArray& array, QList<MuriJudgeSequence>* lanes)
{
    if (!lanes)
        return;
    lanes->clear();
    for (const QJsonValue& lane : array) {
        MuriJudgeSequence sequence;
        judgeSequenceFromJson(lane.toArray(), &sequence);
        lanes->append(std::move(sequence));
    }
}

bool slideJudgeSequence(const TimelineNoteMarker& note, MuriJudgeSequence* steps, QList<int>* segmentFirstSteps,
    QList<int>* segmentLastSteps, bool* isL, bool* isSpecialL)
{
    if (!steps || !segmentFirstSteps || !segmentLastSteps)
        return false;
    const QJsonObject slides = simai::slideDataJson().value(u"slides"_s).toObject();
    if (slides.isEmpty())
        return false;
    steps->clear();
    segmentFirstSteps->clear();
    segmentLastSteps->clear();
    if (isL)
        *isL = false;
    if (isSpecialL)
        *isSpecialL = false;
    for (qsizetype i = 0; i < note.segmentShapeKeys.size(); ++i) {
        task::pollCancellation();
        const QJsonObject entry = slides.value(note.segmentShapeKeys.at(i)).toObject();
        if (entry.isEmpty())
            return false;
        MuriJudgeSequence sequence;
        judgeSequenceFromJson(entry.value(u"judge_sequence"_s).toArray(), &sequence);
        if (sequence.isEmpty())
            return false;
        qsizetype from = 0;
        if (i == 0) {
            segmentFirstSteps->append(0);
        } else if (!steps->isEmpty() && steps->constLast() == sequence.constFirst()) {
            segmentFirstSteps->append(int(steps->size() - 1));
            from = 1;
        } else {
            segmentFirstSteps->append(int(steps->size()));
        }
        for (qsizetype k = from; k < sequence.size(); ++k) {
            task::pollCancellation();
            steps->append(sequence.at(k));
        }
        segmentLastSteps->append(int(steps->size() - 1));
        if (i == 0 && note.segmentShapeKeys.size() == 1) {
            if (isL)
                *isL = entry.value(u"is_l"_s).toBool();
            if (isSpecialL)
                *isSpecialL = entry.value(u"is_special_l"_s).toBool();
        }
    }
    return !steps->isEmpty();
}

bool wifiTriJudgeSequence(const TimelineNoteMarker& note, QList<MuriJudgeSequence>* lanes, bool* centreSatisfied,
    const MuriAnalysisOptions& options)
{
    if (!lanes)
        return false;
    const QJsonObject entry
        = simai::slideDataJson().value(u"wifi"_s).toObject().value(note.shapeKey).toObject();
    if (entry.isEmpty())
        return false;
    laneJudgeSequencesFromJson(entry.value(u"tri_judge_sequence"_s).toArray(), lanes);
    if (lanes->size() != 3 || lanes->at(1).isEmpty())
        return false;
    for (const MuriJudgeSequence& lane : std::as_const(*lanes)) {
        task::pollCancellation();
        if (lane.size() != lanes->at(1).size())
            return false;
    }
    if (centreSatisfied)
        *centreSatisfied = !options.wifiNeedC;
    return true;
}

} // namespace vorlane::muri
