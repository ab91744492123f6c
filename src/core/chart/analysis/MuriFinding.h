#pragma once

#include "core/chart/analysis/MuriFindingText.h"

#include <QString>

namespace vorlane::muri {

// One finding row for the user interface, built from a runtime marker or a
// static-check reference.
struct MuriFinding {
    double anchorTime = -1.0;
    double time = 0.0;
    qint32 line = 1;
    qint32 column = 1;
    quint8 fromStaticCheck = 0;
    qint8 kind = 0; // MuriIssueKind
    qint8 severity = 0; // MuriSeverity
    qint8 textCode = 0; // MuriFindingTextCode
    QString message; // stored sentence; shown only when the localised one is empty
    MuriFindingText text;

    friend bool operator==(const MuriFinding&, const MuriFinding&) = default;
};

} // namespace vorlane::muri
