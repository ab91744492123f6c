#pragma once

#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/analysis/MuriAnalysisOptions.h"
#include "core/chart/analysis/ValidationMarker.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace vorlane::muri {

// Coinciding touch points counted as one hand: the first member's point and
// index, and whether touch targets and other targets are among the members.
struct MuriContactGroup {
    MuriTouchPoint point;
    qint32 first = -1;
    bool touch = false;
    bool nonTouch = false;
};

// Whether a kind text (trimmed, any case) is "touch", "touch_hold" or "touch_group".
bool isTouchKind(const QString& kind);

// Point targets within 0.001 units and of the same radius share a group;
// every path point forms its own. Fills `groups` (cleared first);
// `touchTargets` flags the targets whose kind is a touch kind.
void groupContacts(const QList<MuriTouchPoint>& points, const QList<MuriNoteTarget>& targets,
    const std::vector<bool>& touchTargets, QList<MuriContactGroup>& groups);

// The multi-touch findings of one walk, held compact until their markers are
// written: each finding's tick, severity and named targets, and the labels
// they show, each once.
class MuriMultiTouchFindings {
public:
    struct Data;

    MuriMultiTouchFindings();
    // `namedSlots` by dense slot of `index`, `namedTexts` the named keys it does not hold.
    MuriMultiTouchFindings(std::unique_ptr<Data> data, MuriNoteKeyIndexPtr index, std::vector<bool> namedSlots,
        QSet<QString> namedTexts);
    ~MuriMultiTouchFindings();
    MuriMultiTouchFindings(MuriMultiTouchFindings&&) noexcept;
    MuriMultiTouchFindings& operator=(MuriMultiTouchFindings&&) noexcept;

    qsizetype size() const; // the number of markers appendMarkersTo appends
    // Whether a finding named a target of this key; also after the markers
    // are written.
    bool namesKey(const QString& key) const;

    // Appends one MultiTouch marker per finding, in the order found, and
    // lets the findings go. The labels are made here: the notes and the
    // actions the findings were found for must still be there.
    void appendMarkersTo(QList<runtime::ValidationMarker>& markers);

private:
    std::unique_ptr<Data> m_data;
    // The named keys: by dense slot of the notes' key index, and by text
    // those the index does not hold.
    MuriNoteKeyIndexPtr m_index;
    std::vector<bool> m_namedSlots;
    QSet<QString> m_namedTexts;
};

// Replays the judge targets on the 180-tick clock and finds each set of notes
// that needs more than two hands, or two while two slides leave one star head.
// Keys of every named target go into `multiTouchKeys`, when given, and are
// told by the findings' namesKey. `targets`, when given,
// are what buildNoteTargets gives for these actions with paths and the
// options' hand radius.
MuriMultiTouchFindings findMultiTouch(const QList<TimelineNoteMarker>& notes, const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QHash<qint32, qint32>& groupByAction,
    const MuriNotesByKey& notesByKey, const MuriHeadStarKeys& headStarNoteKeys,
    const MuriAnalysisOptions& options, QSet<QString>* multiTouchKeys, const QList<QString>* keys = nullptr,
    const QList<MuriNoteTarget>* targets = nullptr);

// The same, appending one MultiTouch marker per finding to `markers`.
// Nothing happens without a marker list.
void detectMultiTouch(const QList<TimelineNoteMarker>& notes, const QList<MuriJudgeAction>& actions,
    const QList<MuriKeyedIndexes>& touchGroups, const QHash<qint32, qint32>& groupByAction,
    const MuriNotesByKey& notesByKey, const MuriHeadStarKeys& headStarNoteKeys,
    const MuriAnalysisOptions& options, QList<runtime::ValidationMarker>* markers, QSet<QString>* multiTouchKeys,
    const QList<QString>* keys = nullptr, const QList<MuriNoteTarget>* targets = nullptr);

} // namespace vorlane::muri
