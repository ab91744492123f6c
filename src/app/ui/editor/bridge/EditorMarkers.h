#pragma once

#include <QDebug>

namespace vorlane::ui {

// A diagnostic range of one line: 1-based line and UTF-16 columns, the last
// column inclusive (one below `column` counts as `column`).
struct DiagnosticMarker {
    int line = 0;
    int column = 0;
    int endColumn = 0;
    bool warning = false;

    friend bool operator==(const DiagnosticMarker&, const DiagnosticMarker&) = default;
};

// A mark of the overview ruler: lane 0 warning, 1 bookmark, 2 error; display
// lines 0-based and inclusive.
struct OverviewMarker {
    int lane = 0;
    int startDisplayLine = 0;
    int endDisplayLine = 0;

    friend bool operator==(const OverviewMarker&, const OverviewMarker&) = default;
};

inline QDebug operator<<(QDebug debug, const DiagnosticMarker& m)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "DiagnosticMarker(" << m.line << ':' << m.column << '-' << m.endColumn
                    << (m.warning ? " warning)" : " error)");
    return debug;
}

} // namespace vorlane::ui
