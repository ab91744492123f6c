#pragma once

#include "core/chart/parser/SimaiParser.h"
#include "support/QStringPrinting.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Compact renderings of parse output, so table cases compare one readable line.
namespace vorlane::test {

// "kind@start>end t=.. end=.. L:C" plus modifier and relation flags.
QString describeNote(const TimelineNoteMarker& note);
QString describeNotes(const SimaiParseResult& result);
// "L:C-E message" per diagnostic, joined by " | ".
QString describeDiagnostics(const QList<SimaiParseDiagnostic>& diagnostics);

} // namespace vorlane::test

