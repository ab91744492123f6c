#pragma once

#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// Readers and strict checks for slide tokens: head modifiers, durations,
// segment chains, catalogue keys and judge counts.
namespace vorlane::simai {

struct SlideHeadModifiers {
    bool ok = false;
    qsizetype count = 0; // modifier characters after the head digit
    QString text;
    bool breakHead = false;
    bool exHead = false;
    bool mineHead = false;
    bool tapHead = false;
    int headMode = 0; // 0 star head, 1 "?" (no star), 2 "!" (no star, no fade)
};

SlideHeadModifiers parseSlideHeadModifiers(const QString& text);

struct SlideDuration {
    bool ok = false;
    double wait = 0.0;
    double movement = 0.0;
};

// The slide duration grammar (N:M, T#N:M, T#S, W##S, W##N:M, W##T#N:M). Every
// number must be finite and the movement must come out greater than 0.
SlideDuration parseSlideDuration(QStringView text, double bpm);

struct SlideSegmentEntry;

struct SlideChain {
    bool ok = false;
    // One per segment: its slide entry in the catalogue, null when it has none.
    QVarLengthArray<const SlideSegmentEntry*, 8> entries;
    // Empty while every segment has an entry; otherwise one per segment: the
    // key text of a segment without an entry, empty for the others (their
    // text is their entry's key).
    QList<QString> unknownKeys;
    double wait = 0.0;
    QList<double> movements; // one per segment
};

// Reads a chain of segments with their durations from a clean body (no "b"/"m").
SlideChain parseSlideChain(const QString& body, double bpm);

struct PositiveSeconds {
    bool ok = false;
    double seconds = 0.0;
};

// M * 240 / (N * tempo) for "N:M"; fails unless tempo, N and the result are positive.
PositiveSeconds positiveBeatFractionSeconds(QStringView text, double tempo);

// Head digit followed by the shape characters and digits before the first "[".
QString slideShapeText(const QString& body);

// A three-character "^" key is replaced by the "<" or ">" key whose catalogue
// entry is identical; any other key is returned unchanged.
QString canonicalSlideKey(const QString& key);

// Strict: a head digit followed only by well-formed segments and bracketed texts.
bool isValidSlideChain(const QString& body);

// Strict duration placement: 0 fine, 1 one duration on every segment (warning),
// 2 misplaced (error).
int slideDurationPlacement(const QString& body);

// Index after the segment starting at position, or -1 when none can be read.
qsizetype skipSlideSegment(const QString& body, qsizetype position);

// Gives the note the end position and the shape (key, geometry and judge
// counts) of the catalogue template of key for its kind, shared with the
// template.
bool applySlideGeometry(const QString& key, TimelineNoteMarker& note);

} // namespace vorlane::simai
