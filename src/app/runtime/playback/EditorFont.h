#pragma once

#include <QFont>
#include <QString>

namespace vorlane::runtime {

// Extra pixels between editor lines: 18 % of the point size (1..6), times the
// factor, rounded; never negative.
int editorExtraLineSpacing(int pointSize, double factor);

// The editor font: the named family when it is installed, else the bundled
// editor font, else the system's fixed-pitch font. A size of 0 or less keeps
// the default size.
QFont editorFont(const QString& family, int pointSize);

// editorFont with the family stored in the global preferences ("ui"/"editor_text_font_family").
QFont preferredEditorFont(int pointSize);

// The nearest allowed line-spacing factor; a tie goes to the earlier (smaller) one.
double snapEditorLineSpacingFactor(double factor);

} // namespace vorlane::runtime
