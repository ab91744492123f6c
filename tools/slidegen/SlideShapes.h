#pragma once

#include "StagePath.h"

#include <QList>
#include <QString>

namespace vorlane::slidegen {

// One slide shape between two buttons, with the path the star travels.
struct SlideShape {
    QString key; // start digit, notation, end digit ("1-3", "1pp1", "1V35")
    int start = 1;
    int end = 1;
    bool isL = false; // the "V" shapes
    bool isSpecialL = false; // "V" shapes whose end is four buttons from the start
    // For "^": the key of the "<" or ">" entry that takes the shorter arc; the
    // entry is that one's copy. Empty for every other shape.
    QString sameAs;
    StagePath path;
};

// Every slide shape of the stage, "^" after the arcs they copy.
QList<SlideShape> allSlideShapes();

// ">" runs clockwise from these starts and counter-clockwise from the others.
bool arcRunsClockwise(int start);

namespace shape_sizes {
// Radius of the circle that "p" and "q" wind around the centre.
double centreLoopRadius();
// Radius of the circle that "pp" and "qq" loop around; it passes the centre.
double sideLoopRadius();
// Radius of the two corners of "s" and "z".
constexpr double kZigzagCorner = 98.2;
} // namespace shape_sizes

} // namespace vorlane::slidegen
