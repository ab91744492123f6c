#pragma once

#include <QString>

#include <memory>

namespace vorlane::muri {

quint16 rowNameCode(const QString& name);
const QString& rowName(quint16 code);

// A frozen summary of one note, shared by every static pair that names it so
// that the pairs outlive the note list. Its kind and area are codes into the
// rows' name table.
struct MuriStaticReferenceNote {
    QString noteKey;
    QString slideText;
    QString shapeKey;
    double time = 0.0;
    double endTime = -1.0;
    double slideStart = -1.0;
    qint32 sourceLine = 1;
    qint32 sourceColumn = 1;
    qint32 startPosition = 1;
    qint32 endPosition = 1;
    quint16 kindCode = 0; // rowNameCode of the kind
    quint16 positionCode = 0; // of the position label
    bool isEx = false;
    bool isSlideHeadStar = false;

    const QString& kind() const { return rowName(kindCode); }
    // The area the note occupies (staticPositionLabel).
    const QString& positionLabel() const { return rowName(positionCode); }
    void setKind(const QString& text) { kindCode = rowNameCode(text); }
    void setPositionLabel(const QString& text) { positionCode = rowNameCode(text); }
};

using MuriStaticReferenceNotePtr = std::shared_ptr<const MuriStaticReferenceNote>;

// One pair found by the static checks.
struct MuriStaticReferencePair {
    qint32 kind = 3; // MuriIssueKind: SlideHeadTap, TapOnSlide or Overlap
    qint32 likelihood = 0; // 1: may happen
    MuriStaticReferenceNotePtr noteA;
    MuriStaticReferenceNotePtr noteB;
    double gap = 0.0; // seconds, signed
    bool hasGap = false;
    bool startMatched = false;
};

} // namespace vorlane::muri
