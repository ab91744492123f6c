#pragma once

#include "core/chart/parser/document/SimaiParseDiagnostic.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>

namespace vorlane::simai {

// Ordered (key, value) pairs as they stand in a chart file.
using PropertyList = QList<QPair<QString, QString>>;

// Splits text into its properties. A value runs from just after its "=" up to
// the start of the next property line (or the end) with trailing white space
// removed. With keepLeadingText, text before the first property line becomes
// the value of a "dummy" property; without it that text is dropped.
// Byte-order marks at the very start are not part of any property.
PropertyList splitProperties(const QString& text, bool keepLeadingText);

// Keeps exactly one "clock_count" entry (key compared ignoring case): the first
// survives as written, later ones go; ("clock_count", "4") is appended when
// none is present. True when the list changed.
bool ensureSingleClockCount(PropertyList& properties);

// True for keys that have a field of their own in the document (metadata,
// lv_N/des_N/inote_N with N 1..7, "vorlane_bookmarks") and for "clock_count".
bool isReservedPropertyKey(const QString& key);

// splitProperties without the reserved keys, order kept.
PropertyList extraPropertiesFromText(const QString& text, bool keepLeadingText);

// Reports every line of the extra-fields text that is neither blank nor a
// single "&key=value" line, as "invalid_property" diagnostics in line order.
QList<SimaiParseDiagnostic> checkPropertyLines(const QString& text);

// "&key=value", substituted in one pass.
QString formatPropertyLine(const QString& key, const QString& value);

// One formatted line per pair with a non-empty key, joined by LF, no final LF.
QString propertiesToText(const PropertyList& properties);

} // namespace vorlane::simai
