#pragma once

#include <QString>

#include <memory>

namespace vorlane::muri {

// A frozen summary of one note, shared by every static pair that names it so
// that the pairs outlive the note list.
struct MuriStaticReferenceNote {
    QString noteKey;
    QString kind;
    QString positionLabel;
    QString slideText;
    QString shapeKey;
    qint32 sourceLine = 1;
    qint32 sourceColumn = 1;
    qint32 startPosition = 1;
    qint32 endPosition = 1;
    double time = 0.0;
    double endTime = -1.0;
    double slideStart = -1.0;
    bool isEx = false;
    bool isSlideHeadStar = false;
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
