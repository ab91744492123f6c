#pragma once

#include "core/chart/analysis/MuriNoteKeys.h"
#include "core/chart/analysis/MuriSlideTiming.h"
#include "core/chart/analysis/ValidationMarker.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSharedData>
#include <QString>

namespace vorlane::muri {

// Area and note-kind names of the rows below as small codes. The stage's
// areas and the note kinds have fixed codes; any other name is given one on
// first use and keeps it for the program's life.
quint16 rowNameCode(const QString& name);
const QString& rowName(quint16 code);

// Where and when the simulation judged a note late or outside its window.
struct MuriActionRow {
    double start = 0.0;
    double end = 0.0;
    QString noteKey; // shared with the key lists it was taken from
    qint8 shape = 0; // 0 action at an area, 1 slide, 2/3 arc slide by direction, 4/5 wifi by end button
    qint8 uncertain = 0; // 1 when the finding used the may-phrasing
    qint8 button = 1;
    quint16 areaCode = 0; // rowNameCode of the area, empty for slides and wifis

    const QString& area() const { return rowName(areaCode); }
    void setArea(const QString& text) { areaCode = rowNameCode(text); }

    friend bool operator==(const MuriActionRow&, const MuriActionRow&) = default;
};

// One span in which one note keeps one area pressed. The note is named by
// its position in the analysed notes: its identity key is the result's key
// at that position (`MuriAnalysisResult::noteKey`).
struct MuriTimingRow {
    MuriTimingRow() = default;
    MuriTimingRow(const QString& area, double start, double end, qint32 note, const QString& kind)
        : start(start)
        , end(end)
        , note(note)
        , m_area(rowNameCode(area))
        , m_kind(rowNameCode(kind))
    {
    }

    const QString& area() const { return rowName(m_area); }
    quint16 areaCode() const { return m_area; }
    const QString& kind() const { return rowName(m_kind); }

    double start = 0.0;
    double end = 0.0; // never below start
    qint32 note = -1;

    friend bool operator==(const MuriTimingRow&, const MuriTimingRow&) = default;

private:
    quint16 m_area = 0;
    quint16 m_kind = 0;
};

// A hand path's points and the hand's radius in one block that every row on
// the same path shares.
class MuriHandPathPoints {
public:
    MuriHandPathPoints() = default;
    MuriHandPathPoints(const QList<QPointF>& points, double radius);

    const QList<QPointF>& list() const;
    double radius() const { return m_data ? m_data->radius : 0.0; }

    // Equal points and radius, shared or not.
    friend bool operator==(const MuriHandPathPoints& a, const MuriHandPathPoints& b)
    {
        return a.m_data == b.m_data || (a.radius() == b.radius() && a.list() == b.list());
    }

private:
    struct Data : QSharedData {
        QList<QPointF> points;
        double radius = 0.0;
    };
    QExplicitlySharedDataPointer<const Data> m_data;
};

// Where a hand of the given radius has to be during a span; the note is
// named as in a timing row.
struct MuriHandPathRow {
    MuriHandPathRow() = default;
    MuriHandPathRow(qint32 note, const QString& kind, double start, double end, const MuriHandPathPoints& path)
        : start(start)
        , end(end)
        , note(note)
        , m_kind(rowNameCode(kind))
        , m_points(path)
    {
    }

    const QString& kind() const { return rowName(m_kind); }
    // Stage coordinates in path order.
    const QList<QPointF>& points() const { return m_points.list(); }
    double radius() const { return m_points.radius(); } // stage units

    double start = 0.0;
    double end = 0.0;
    qint32 note = -1;

    friend bool operator==(const MuriHandPathRow&, const MuriHandPathRow&) = default;

private:
    quint16 m_kind = 0;
    MuriHandPathPoints m_points;
};

// Everything one playability analysis returns.
struct MuriAnalysisResult {
    // In note order, one per identity key (of notes with equal keys the last);
    // a timing's key is noteKeys.at(timing.note).
    QList<MuriSlideTiming> slideTimings;
    QList<runtime::ValidationMarker> markers;
    QList<MuriActionRow> actionRows;
    QList<MuriTimingRow> timingRows;
    QList<MuriHandPathRow> handPathRows;
    MuriNoteKeys noteKeys; // identity keys of the prepared notes, in note order
    qint64 resultStamp = 0; // set by the runtime when it stores the result

    // The identity keys joined by ";".
    QString noteKeySignature() const { return noteKeys.joined(u';'); }
    // The identity key of a row's note.
    QString noteKey(const MuriTimingRow& row) const { return noteKeys.at(row.note); }
    QString noteKey(const MuriHandPathRow& row) const { return noteKeys.at(row.note); }

    friend bool operator==(const MuriAnalysisResult&, const MuriAnalysisResult&) = default;
};

} // namespace vorlane::muri
