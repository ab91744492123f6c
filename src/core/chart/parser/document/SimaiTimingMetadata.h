#pragma once

#include "core/chart/parser/document/SimaiProperties.h"

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace vorlane::simai {

class SimaiDocument;

// The chart-wide time signature, from the "whole_time_signature" property.
struct SimaiTimingMetadata {
    // "%1/%2" of a valid value; the trimmed raw value when the chart's first
    // "whole_time_signature" does not parse; empty when the chart has none.
    QString signature;
    qint32 numerator = 4;
    qint32 denominator = 4;
    bool present = false; // a valid value was read

    // Reads the first "whole_time_signature" (key ignoring case); later ones are ignored.
    static SimaiTimingMetadata fromProperties(const PropertyList& properties);

    friend bool operator==(const SimaiTimingMetadata& a, const SimaiTimingMetadata& b)
    {
        return a.signature == b.signature && a.numerator == b.numerator && a.denominator == b.denominator
            && a.present == b.present;
    }
    friend bool operator!=(const SimaiTimingMetadata& a, const SimaiTimingMetadata& b) { return !(a == b); }
};

SimaiTimingMetadata timingMetadataFromDocument(const SimaiDocument& document);

// Accepts "N/D" with optional ASCII white space around and between the parts,
// both positive 32-bit decimals. Outputs (each may be null) are written only
// on success; normalized receives "N/D" without blanks or leading zeros.
bool parseTimeSignature(
    QStringView text, qint32* numerator = nullptr, qint32* denominator = nullptr, QString* normalized = nullptr);

// For a "||" at position in a line of chart text: skips any run of "||"
// markers separated by white space and accepts when the rest of the line is a
// time signature ("||3/4", "|| || 7/8"; not "|| 3/4 swing").
bool parseTimeSignatureComment(QStringView text, qsizetype position, qint32* numerator = nullptr,
    qint32* denominator = nullptr, QString* normalized = nullptr);

QDebug operator<<(QDebug debug, const SimaiTimingMetadata& metadata);

} // namespace vorlane::simai
