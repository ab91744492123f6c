#pragma once

#include "core/chart/analysis/MuriFindingText.h"

#include <QString>

namespace vorlane::muri {

// One finding row for the user interface, built from a runtime marker or a
// static-check reference.
struct MuriFinding {
    quint8 fromStaticCheck = 0;
    int kind = 0; // MuriIssueKind
    int severity = 0; // MuriSeverity
    double anchorTime = -1.0;
    double time = 0.0;
    int line = 1;
    int column = 1;
    QString message; // stored sentence; shown only when the localised one is empty
    int textCode = 0; // MuriFindingTextCode
    MuriFindingText text;

    friend bool operator==(const MuriFinding&, const MuriFinding&) = default;
};

} // namespace vorlane::muri
